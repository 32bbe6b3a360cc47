#include "campaign/TaskManager.h"

#include "framework/util/Conversions.h"
#include "framework/xml/XmlDocumentFile.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "kit/StringTable.h"
#include "platform/FilePath.h"
#include "support/GameArtTest.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Every check names the file and the element it found wrong, one line each.
using Problems = std::vector<std::string>;

const char* const kTaskList = "data\\Task\\locations_task.xml";
const char* const kEnglish = "data\\Text\\English.txt";

const std::set<std::string> kTaskKinds = {"collection", "build", "fire", "clear_maize", "gather_all"};

// The resource words each kind reads: a collection task has no term for skins, and a gather-all
// task never tests grass, so a task on either would never be won or always be.
const std::set<std::string> kCollectionWords = {"banan", "coco",   "fish",  "grass",
                                                "woods", "stones", "bread", "eggs"};
const std::set<std::string> kGatherAllWords = {"banan",  "coco",   "fish",  "woods",
                                               "stones", "skines", "bread", "eggs"};

// A command attribute that holds a name, and the code a name the table lacks turns into.
struct SNameAttribute
{
    const char* attribute;
    std::int32_t (*convert)(const std::string& name);
    std::int32_t fallback;
};
const SNameAttribute kNameAttributes[] = {
    {"cell",
     [](const std::string& name) -> std::int32_t { return GetGameDataManager().GetObjectKindByName(name); },
     NONE},
    {"tools",
     [](const std::string& name) -> std::int32_t { return GetGameDataManager().GetToolByName(name); },
     NO_TOOL},
    {"want_eat",
     [](const std::string& name) -> std::int32_t { return GetGameDataManager().GetWantEatByName(name); },
     WANT_EAT_NONE},
    {"hint", [](const std::string& name) -> std::int32_t { return GetGameDataManager().GetHintByName(name); },
     HINT_NONE},
    {"state",
     [](const std::string& name) -> std::int32_t { return GetGameDataManager().GetHumanStateByName(name); },
     NONE_STATE},
};
// The other attributes a command reads: its word and its numbers.
const std::set<std::string> kOtherAttributes = {"command", "param", "offset_x", "offset_y"};

// The ten words the game runs, each with the attribute it reads (none for two): without it the
// command quietly does nothing.
struct SCommandWord
{
    const char* word;
    const char* reads;
};
const SCommandWord kCommandWords[] = {
    {"OPEN_TOOLS", "tools"},
    {"OPEN_BUILD", "cell"},
    {"CLOSE_BUILD", "cell"},
    {"CREATE_FAMILY", nullptr},
    {"OPEN_PRECIOUS_STONE", "param"},
    {"OPEN_WANT_EAT", "want_eat"},
    {"FAST_HINT", "hint"},
    {"MINI_GAME", "cell"},
    {"FAST_MINI_GAME", "cell"},
    {"END_GAME", nullptr},
};
// A start list runs again each time the player reopens its window, so it holds only commands that
// do no more the second time.
const std::set<std::string> kRepeatableWords = {"OPEN_BUILD", "CLOSE_BUILD", "OPEN_TOOLS", "OPEN_WANT_EAT"};
// These take the player away from the island or its view, so a victory list ends with them.
const std::set<std::string> kLastWords = {"FAST_MINI_GAME", "MINI_GAME", "END_GAME"};

// The panel frames the picture in a box about 150 pixels high and a little wider; smaller than 60
// pixels it no longer reads.
constexpr float kPictureHighest = 150.0f;
constexpr float kPictureWidest = 170.0f;
constexpr float kPictureSmallest = 60.0f;

const char* const kTextElements[] = {"text_task", "text_win", "text_task_hint", "text_win_hint"};

std::string TextOf(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

// The goal's entries as the kinds read them: from the first child node of "types", which must be
// an element, or none is read.
std::vector<const TiXmlElement*> GoalEntries(const std::string& file, const TiXmlElement& task,
                                             Problems& problems)
{
    std::vector<const TiXmlElement*> entries;
    const TiXmlElement* types = task.FirstChildElement("types");
    const TiXmlNode* first = types ? types->FirstChild() : nullptr;
    if (!first || !first->ToElement())
    {
        problems.push_back(file + ": <types> does not open with an element, so the task reads no goal");
        return entries;
    }
    for (const TiXmlElement* entry = first->ToElement(); entry; entry = entry->NextSiblingElement())
        entries.push_back(entry);
    return entries;
}

// The root's kind, and the goal that kind reads.
void CheckKindAndGoal(const std::string& file, const TiXmlElement& task, Problems& problems)
{
    const char* type = task.Attribute("type");
    if (!type || !kTaskKinds.contains(type))
    {
        problems.push_back(file + ": <task> type \"" + (type ? type : "") + "\" is none of the five kinds");
        return;
    }
    const std::string kind = type;
    if (kind == "fire" || kind == "clear_maize")
        return;
    for (const TiXmlElement* entry : GoalEntries(file, task, problems))
    {
        const std::string where = file + ": <types> <" + entry->Value() + "> ";
        const std::string text = TextOf(entry);
        if (kind == "build" && GetGameDataManager().GetObjectKindByName(text) == NONE)
            problems.push_back(where + "\"" + text + "\" is no object kind");
        if (kind == "collection" && !kCollectionWords.contains(text))
            problems.push_back(where + "\"" + text + "\" is no resource word a collection task counts");
        if (kind == "gather_all")
        {
            const char* word = entry->Attribute("type");
            if (!word || !kGatherAllWords.contains(word))
                problems.push_back(where + "type \"" + (word ? word : "") +
                                   "\" is no resource word a gather-all task tests");
            const char* amount = entry->Attribute("value");
            if (!amount || StringToFloat(amount) <= 0.0f)
                problems.push_back(where + "has no amount above 0");
        }
    }
    if (kind == "build" || kind == "collection")
    {
        // A build task counts whole buildings.
        const std::string value = TextOf(task.FirstChildElement("value"));
        if (kind == "build" ? StringToInt(value) <= 0 : StringToFloat(value) <= 0.0f)
            problems.push_back(file + ": <value> \"" + value +
                               "\" is no amount above 0, so the task is won at once");
    }
}

// Every command of both lists is read and run as the file means it.
void CheckCommands(const std::string& file, const TiXmlElement& task, Problems& problems)
{
    for (const char* listName : {"start", "victory"})
    {
        const TiXmlElement* list = task.FirstChildElement(listName);
        int number = 0;
        for (const TiXmlElement* element = list ? list->FirstChildElement() : nullptr; element;
             element = element->NextSiblingElement())
        {
            const char* word = element->Attribute("command");
            const std::string where = file + ": <" + listName + "> <" + element->Value() + "> " +
                                      std::to_string(++number) + " (" + (word ? word : "") + ")";
            if (std::strcmp(element->Value(), "cell") != 0)
            {
                problems.push_back(where + ": only <cell> elements are read, this one is skipped");
                continue;
            }
            for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
                 attribute = attribute->Next())
            {
                const std::string name = attribute->Name();
                const auto named =
                    std::find_if(std::begin(kNameAttributes), std::end(kNameAttributes),
                                 [&name](const SNameAttribute& a) { return name == a.attribute; });
                if (named == std::end(kNameAttributes) && !kOtherAttributes.contains(name))
                    problems.push_back(where + ": attribute " + name + " is not read");
                else if (named != std::end(kNameAttributes) &&
                         named->convert(attribute->ValueStr()) == named->fallback)
                    problems.push_back(where + ": " + name + " \"" + attribute->ValueStr() +
                                       "\" is no name the game knows");
            }
            const auto known = std::find_if(std::begin(kCommandWords), std::end(kCommandWords),
                                            [word](const SCommandWord& c)
                                            { return word && std::strcmp(word, c.word) == 0; });
            if (known == std::end(kCommandWords))
                problems.push_back(where + ": command \"" + (word ? word : "") +
                                   "\" is none of the ten words");
            else if (known->reads && !element->Attribute(known->reads))
                problems.push_back(where + ": has no " + known->reads + ", so it does nothing");
        }
    }
}

// A start list only holds commands that may run again; a victory list ends with the ones that
// leave.
void CheckCommandOrder(const std::string& file, const TiXmlElement& task, Problems& problems)
{
    if (const TiXmlElement* start = task.FirstChildElement("start"))
    {
        for (const TiXmlElement* cell = start->FirstChildElement("cell"); cell;
             cell = cell->NextSiblingElement("cell"))
        {
            const char* word = cell->Attribute("command");
            if (word && !kRepeatableWords.contains(word))
                problems.push_back(file + ": <start> <cell> " + word +
                                   " runs again each time the task's window is reopened");
        }
    }
    if (const TiXmlElement* victory = task.FirstChildElement("victory"))
    {
        std::string last;
        for (const TiXmlElement* cell = victory->FirstChildElement("cell"); cell;
             cell = cell->NextSiblingElement("cell"))
        {
            const std::string word = cell->Attribute("command") ? cell->Attribute("command") : "";
            if (!last.empty() && !kLastWords.contains(word))
                problems.push_back(file + ": <victory> <cell> " + word + " comes after " + last);
            if (last.empty() && kLastWords.contains(word))
                last = word;
        }
    }
}

std::string Join(const Problems& problems)
{
    std::string lines;
    for (const std::string& problem : problems)
        lines += problem + "\n";
    return lines;
}

void Report(const Problems& problems)
{
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
}

// One task file of the list, as the game reads it.
struct STaskFile
{
    std::string path;
    TiXmlDocument document;
    bool read = false;
};

// The list and its task files in the game folder the build wrote, read as the game reads them,
// with the game's art and English texts beside them.
class TaskFilesTest : public QLMTest::CGameArtTest
{
protected:
    TaskFilesTest() : CGameArtTest(TASK_GAME_FOLDER) {}

    void SetUp() override
    {
        CGameArtTest::SetUp();
        if (HasFatalFailure())
            return;
        CTaskManager list;
        ASSERT_TRUE(list.LoadLocations(kTaskList)) << kTaskList << " cannot be read";
        ASSERT_FALSE(list.GetTaskPaths().empty())
            << kTaskList << " names no task (a comment in front of the first task hides them all)";
        for (const std::string& path : list.GetTaskPaths())
        {
            auto& file = m_Files.emplace_back(std::make_unique<STaskFile>());
            file->path = path;
            std::string problem;
            file->read =
                ReadXmlDocument(QLMPlatform::ResolvePath(path), file->document, TIXML_DEFAULT_ENCODING,
                                QLMPlatform::kMaxFileBytes, &problem) == XML_FILE_PARSED;
            if (!file->read)
                ADD_FAILURE() << path << ": " << problem;
        }
    }

    // Calls check with each read file's "task" root; a file without one is a failure of its own.
    template <class Check> void ForEachTask(Check check)
    {
        for (const auto& file : m_Files)
        {
            if (!file->read)
                continue;
            const TiXmlElement* task = file->document.FirstChildElement("task");
            if (task)
                check(file->path, *task);
            else
                ADD_FAILURE() << file->path << ": no <task> root";
        }
    }

    std::vector<std::unique_ptr<STaskFile>> m_Files;
};

TEST_F(TaskFilesTest, EveryTaskOfTheListIsOneOfTheFiveKindsWithAGoalItsKindReads)
{
    Problems problems;
    ForEachTask([&](const std::string& file, const TiXmlElement& task)
                { CheckKindAndGoal(file, task, problems); });
    Report(problems);
}

TEST_F(TaskFilesTest, EveryCommandIsOneOfTheTenWordsWithNamesTheGameKnows)
{
    Problems problems;
    ForEachTask([&](const std::string& file, const TiXmlElement& task)
                { CheckCommands(file, task, problems); });
    Report(problems);
}

TEST_F(TaskFilesTest, StartListsCanRunAgainAndVictoryListsEndWithWhatLeavesTheIsland)
{
    Problems problems;
    ForEachTask([&](const std::string& file, const TiXmlElement& task)
                { CheckCommandOrder(file, task, problems); });
    Report(problems);
}

TEST_F(TaskFilesTest, EveryPictureIsASpriteOfTheGamesArtThatFitsTheTaskPanel)
{
    ForEachTask(
        [&](const std::string& file, const TiXmlElement& task)
        {
            const TiXmlElement* picture = task.FirstChildElement("sprite");
            if (!picture)
            {
                ADD_FAILURE() << file << ": no <sprite>";
                return;
            }
            // Read as the task reads it: a repeated child overrides the earlier one.
            std::string texture;
            float scale = 1.0f, width = 0.0f, height = 0.0f;
            for (const TiXmlElement* child = picture->FirstChildElement(); child;
                 child = child->NextSiblingElement())
            {
                const std::string name = child->Value();
                if (name == "texture")
                    texture = TextOf(child);
                else if (name == "scale")
                    scale = StringToFloat(TextOf(child));
                else if (name == "width")
                    width = StringToFloat(TextOf(child));
                else if (name == "height")
                    height = StringToFloat(TextOf(child));
            }
            const CSprite* sprite = Resources().GetSprite(texture);
            if (!sprite)
            {
                ADD_FAILURE() << file << ": <sprite> <texture> \"" << texture
                              << "\" is no sprite of the game's art";
                return;
            }
            const float shownWidth = (width != 0.0f ? width : sprite->GetWidth()) * scale;
            const float shownHeight = (height != 0.0f ? height : sprite->GetHeight()) * scale;
            EXPECT_LE(shownWidth, kPictureWidest) << file << ": <sprite> <scale> " << scale;
            EXPECT_LE(shownHeight, kPictureHighest) << file << ": <sprite> <scale> " << scale;
            EXPECT_GE(std::max(shownWidth, shownHeight), kPictureSmallest)
                << file << ": <sprite> <scale> " << scale;
        });
}

TEST_F(TaskFilesTest, EveryTextOfATaskHasAnEnglishText)
{
    const CStringTable english(QLMPlatform::ResolvePath(kEnglish));
    ForEachTask(
        [&](const std::string& file, const TiXmlElement& task)
        {
            for (const char* element : kTextElements)
            {
                const std::string key = TextOf(task.FirstChildElement(element));
                const char* text = english.GetString(key);
                EXPECT_TRUE(text && *text)
                    << file << ": <" << element << "> \"" << key << "\" has no English text";
            }
        });
}

// A build task that asks for a building none of whose stages the player may build yet can never
// be won. The lists run in the order the campaign runs them, on a new game's profile.
TEST_F(TaskFilesTest, EveryBuildingABuildTaskAsksForIsOpenOnceTheTaskHasStarted)
{
    SPlayerProfile profile;
    profile.ResetProgress();
    auto run = [&profile](const TiXmlElement* list)
    {
        for (const TiXmlElement* cell = list ? list->FirstChildElement("cell") : nullptr; cell;
             cell = cell->NextSiblingElement("cell"))
        {
            const std::string word = cell->Attribute("command") ? cell->Attribute("command") : "";
            const char* kind = cell->Attribute("cell");
            if (kind && (word == "OPEN_BUILD" || word == "CLOSE_BUILD"))
                profile.SetBuildPermission(GetGameDataManager().GetObjectKindByName(kind),
                                           word == "OPEN_BUILD");
        }
    };
    ForEachTask(
        [&](const std::string& file, const TiXmlElement& task)
        {
            run(task.FirstChildElement("start"));
            const char* type = task.Attribute("type");
            if (type && std::strcmp(type, "build") == 0)
            {
                Problems ignored;
                for (const TiXmlElement* entry : GoalEntries(file, task, ignored))
                {
                    // A building's two construction stages take the two codes after it; only the
                    // kinds the profile keeps are ever closed.
                    const std::int32_t kind = GetGameDataManager().GetObjectKindByName(TextOf(entry));
                    bool kept = false, open = false;
                    for (std::int32_t stage = kind; stage <= kind + 2; ++stage)
                    {
                        const auto permission = profile.GetBuildPermissions().find(stage);
                        kept = kept || permission != profile.GetBuildPermissions().end();
                        open =
                            open || (permission != profile.GetBuildPermissions().end() && permission->second);
                    }
                    EXPECT_TRUE(!kept || open) << file << ": <types> \"" << TextOf(entry)
                                               << "\" is closed to build when the task starts";
                }
            }
            run(task.FirstChildElement("victory"));
        });
}

// What gathering each resource word needs on the island: the buildings that receive it (any one
// of them, or each of "all") and the tools the work takes.
struct SGathering
{
    const char* word;
    std::vector<std::int32_t> anyOf;
    std::vector<std::int32_t> all;
    std::vector<std::int32_t> tools;
};
const SGathering kGathering[] = {
    {"banan", {HUT_DEPOT_EAT}, {}, {TOOLS_BASKET}},
    {"coco", {HUT_DEPOT_EAT}, {}, {TOOLS_BASKET}},
    // Fish is carried home only once a well stands.
    {"fish", {HUT_DEPOT_EAT}, {WELL}, {TOOLS_BASKET, TOOLS_LANCE}},
    {"eggs", {HUT_DEPOT_EAT}, {STABLE}, {TOOLS_LASSO}},
    // Maize from the garden, ground at the mill, baked in the oven.
    {"bread", {OVEN}, {GARTEN, MILL}, {TOOLS_BAG}},
    {"woods", {HUT_DEPOT_WOOD}, {}, {TOOLS_AX, TOOLS_BASKET}},
    {"stones", {HUT_DEPOT_WOOD}, {}, {TOOLS_PICK, TOOLS_BASKET}},
    {"skines", {HUT_DEPOT_WOOD}, {}, {TOOLS_BASKET}},
};

// The campaign walked in its order on a new game's island: each collection and gather-all task
// can be won only if, when it starts, the buildings that receive its goods stand (built by an
// earlier build task) or may be built, the tools for the work have turned up, and the stores
// standing then hold the amounts it asks for.
TEST_F(TaskFilesTest, EveryGatheringTaskFindsItsStoresToolsAndRoomInPlaceWhenItStarts)
{
    GameDataManager& data = GetGameDataManager();
    if (!data.GetPrototypeByKind(HUT_SHAMAN))
    {
        ASSERT_TRUE(data.LoadObjectPrototypes("data\\Map\\map_hut.xml"));
    }
    // The hammer and the basket lie by the village from the start.
    std::set<std::int32_t> tools = {TOOLS_MOLOT, TOOLS_BASKET};
    std::set<std::int32_t> standing;
    // A building may go up once any of its two construction stages is open to build.
    std::set<std::int32_t> open;
    const auto available = [&](std::int32_t kind)
    { return standing.contains(kind) || open.contains(kind + 1) || open.contains(kind + 2); };
    const auto roomFor = [&](const std::string& word)
    {
        SCargo stores;
        for (const std::int32_t store : {HUT_SHAMAN, HUT_DEPOT_EAT, HUT_DEPOT_WOOD})
        {
            const SUniqueObject* prototype = data.GetPrototypeByKind(store);
            if (prototype && standing.contains(store))
                stores.Add(prototype->m_Resources);
        }
        const std::map<std::string, float> room = {
            {"banan", stores.GetBananas()},
            {"coco", stores.GetCoco()},
            {"fish", stores.GetFish()},
            {"eggs", stores.GetEggs()},
            {"bread", stores.GetBake()},
            {"woods", static_cast<float>(stores.GetWood())},
            {"stones", static_cast<float>(stores.GetStones())},
            {"skines", static_cast<float>(stores.GetSkins())},
        };
        const auto found = room.find(word);
        return found != room.end() ? found->second : 0.0f;
    };
    const auto checkGathering = [&](const std::string& file, const std::string& word)
    {
        for (const SGathering& gathering : kGathering)
        {
            if (word != gathering.word)
                continue;
            const bool received = std::any_of(gathering.anyOf.begin(), gathering.anyOf.end(), available);
            EXPECT_TRUE(received) << file << ": \"" << word << "\" has no building to go to yet";
            for (const std::int32_t kind : gathering.all)
                EXPECT_TRUE(available(kind))
                    << file << ": \"" << word << "\" needs " << data.GetObjectKindName(kind) << " standing";
            for (const std::int32_t tool : gathering.tools)
                EXPECT_TRUE(tools.contains(tool)) << file << ": \"" << word << "\" needs tool " << tool;
        }
    };
    ForEachTask(
        [&](const std::string& file, const TiXmlElement& task)
        {
            const auto run = [&](const TiXmlElement* list)
            {
                for (const TiXmlElement* cell = list ? list->FirstChildElement("cell") : nullptr; cell;
                     cell = cell->NextSiblingElement("cell"))
                {
                    const char* word = cell->Attribute("command");
                    const char* tool = cell->Attribute("tools");
                    const char* kind = cell->Attribute("cell");
                    if (word && tool && std::strcmp(word, "OPEN_TOOLS") == 0)
                        tools.insert(data.GetToolByName(tool));
                    if (word && kind && std::strcmp(word, "OPEN_BUILD") == 0)
                        open.insert(data.GetObjectKindByName(kind));
                }
            };
            run(task.FirstChildElement("start"));
            const std::string type = task.Attribute("type") ? task.Attribute("type") : "";
            Problems ignored;
            if (type == "collection")
            {
                float held = 0.0f;
                for (const TiXmlElement* entry : GoalEntries(file, task, ignored))
                {
                    checkGathering(file, TextOf(entry));
                    held += roomFor(TextOf(entry));
                }
                EXPECT_LE(StringToFloat(TextOf(task.FirstChildElement("value"))), held) << file;
            }
            else if (type == "gather_all")
            {
                for (const TiXmlElement* entry : GoalEntries(file, task, ignored))
                {
                    const char* word = entry->Attribute("type");
                    const char* amount = entry->Attribute("value");
                    checkGathering(file, word ? word : "");
                    EXPECT_LE(StringToFloat(amount ? amount : ""), roomFor(word ? word : ""))
                        << file << ": " << (word ? word : "");
                }
            }
            else if (type == "build")
            {
                for (const TiXmlElement* entry : GoalEntries(file, task, ignored))
                    standing.insert(data.GetObjectKindByName(TextOf(entry)));
            }
            run(task.FirstChildElement("victory"));
        });
}

// The checks above find each kind of fault they look for, and say where it lies.
TEST(TaskFileCheckTest, AFaultIsReportedWithTheFileAndTheElement)
{
    struct SCase
    {
        const char* task;
        const char* reported; // null: no fault
    };
    const SCase cases[] = {
        {R"(<task type="build"><start><cell command="OPEN_BUILD" cell="HUT_1"/></start>
            <victory><cell command="CREATE_FAMILY"/><cell command="END_GAME"/></victory>
            <types><t>HUT_1</t></types><value>1</value></task>)",
         nullptr},
        {R"(<task type="Build"/>)", "<task> type \"Build\""},
        {R"(<task type="build"><types><t>HUT_SHAMEN</t></types><value>1</value></task>)",
         "<types> <t> \"HUT_SHAMEN\""},
        {R"(<task type="build"><types><!-- a hut --><t>HUT_1</t></types><value>1</value></task>)",
         "<types> does not"},
        {R"(<task type="build"><types><t>HUT_1</t></types></task>)", "<value> \"\""},
        {R"(<task type="collection"><types><t>skines</t></types><value>5</value></task>)",
         "<types> <t> \"skines\""},
        {R"(<task type="gather_all"><types><t type="grass" value="3"/></types></task>)",
         "<types> <t> type \"grass\""},
        {R"(<task type="fire"><start><open command="OPEN_BUILD" cell="HUT_1"/></start></task>)",
         "<start> <open> 1"},
        {R"(<task type="fire"><start><cell command="OPEN_BUILD" cell="HUT_11"/></start></task>)",
         "cell \"HUT_11\""},
        {R"(<task type="fire"><start><cell command="OPEN_TOOLS" tool="TOOLS_AX"/></start></task>)",
         "attribute tool"},
        {R"(<task type="fire"><start><cell command="OPEN_TOOLS"/></start></task>)", "has no tools"},
        {R"(<task type="fire"><victory><cell command="open_tools" tools="TOOLS_AX"/></victory></task>)",
         "<victory> <cell> 1 (open_tools): command"},
        {R"(<task type="fire"><start><cell command="CREATE_FAMILY"/></start></task>)",
         "<start> <cell> CREATE_FAMILY"},
        {R"(<task type="fire"><victory><cell command="MINI_GAME" cell="MAGIC_PLACE_PUZZLE"/>
            <cell command="OPEN_BUILD" cell="HUT_1"/></victory></task>)",
         "<victory> <cell> OPEN_BUILD comes after MINI_GAME"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.task);
        TiXmlDocument document;
        document.Parse(c.task);
        const TiXmlElement* task = document.FirstChildElement("task");
        ASSERT_NE(task, nullptr);
        Problems problems;
        CheckKindAndGoal("case.xml", *task, problems);
        CheckCommands("case.xml", *task, problems);
        CheckCommandOrder("case.xml", *task, problems);
        if (!c.reported)
        {
            EXPECT_TRUE(problems.empty()) << Join(problems);
            continue;
        }
        const std::string lines = Join(problems);
        EXPECT_NE(lines.find(c.reported), std::string::npos) << lines;
        for (const std::string& problem : problems)
            EXPECT_EQ(problem.rfind("case.xml: ", 0), 0u) << problem;
    }
}

} // namespace
