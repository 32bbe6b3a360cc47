// The island document of CTerrainEntity: saved games and island maps, written and read back.

#include "world/TerrainEntity.h"

#include "framework/log/GameLog.h"
#include "framework/util/Conversions.h"
#include "framework/util/Exceptions.h"
#include "framework/xml/XmlChecksum.h"
#include "framework/xml/XmlDocumentFile.h"
#include "gamedata/AtomicFileWriter.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/RecordXml.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "platform/FilePath.h"
#include "tribe/HumanEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace QLMFramework
{

namespace
{

const char* const kRootElement = "Base";
const char* const kIslandElement = "Main";
const char* const kCommandsElement = "commands";
const char* const kCommandElement = "com";
const char* const kPointListElement = "VecPositionTools";

// The document is untrusted input. The game's own islands are 153 x 106 cells and their saves stay
// far below a megabyte; these bounds leave room for bigger maps and refuse anything absurd before
// it can take the memory.
constexpr std::size_t kMaxDocumentSize = 4 * 1024 * 1024;
constexpr int kMaxColumns = 153 * 4;
constexpr int kMaxRows = 106 * 4;
constexpr std::size_t kMaxListLength = 4096;
constexpr std::size_t kMaxNameLength = 64;
constexpr float kMaxAge = 1000.0f;
// Ids count up from the largest one, which must not overflow.
constexpr std::int32_t kMaxHumanId = 1000000;
constexpr std::int32_t kMaxDirection = 7;
constexpr float kDefaultLifeSpan = 43.0f;
constexpr std::size_t kShoreCellReserve = 500;

// What makes the reader give up: the whole document counts as damaged.
struct SDamagedDocument
{
    std::string reason;
    // The reason names the innermost element being read when it happened, which dies with the
    // document before the problem is logged.
    bool placed = false;
};

void Require(bool condition, const std::string& reason)
{
    if (!condition)
        throw SDamagedDocument{reason};
}

// Whoever has to mend the file by hand needs to find the place.
std::string DescribeProblem(const std::string& reason, const TiXmlElement* element)
{
    if (!element)
        return reason;
    return reason + " (element \"" + element->Value() + "\" at line " + std::to_string(element->Row()) + ")";
}

// Into both logs: the core's for the developer, "Log.html" for whoever reads what went wrong.
void LogIslandProblem(const std::string& message)
{
    LogDataProblem("ERROR: " + message);
    GetGameLog().LogError(message);
}

CVector CellOf(int x, int y)
{
    return CVector(static_cast<float>(x), static_cast<float>(y));
}

TiXmlElement& AppendElement(TiXmlNode& parent, const char* name)
{
    return *parent.InsertEndChild(TiXmlElement(name))->ToElement();
}

// Every child of that name (any name for null), at most limit of them. A child of another name
// (but the one list it may also hold) is damage: a list moved into another would otherwise be
// left unread, and the next save would drop it.
template <class TVisit>
void ForEachChild(const TiXmlElement* parent, const char* name, TVisit visit,
                  std::size_t limit = kMaxListLength, const char* alsoHeld = nullptr)
{
    if (!parent)
        return;
    for (const TiXmlElement* child = name ? parent->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
    {
        const bool expected = child->ValueStr() == name || (alsoHeld && child->ValueStr() == alsoHeld);
        if (!expected)
            throw SDamagedDocument{DescribeProblem(std::string("unexpected \"") + child->Value() +
                                                       "\" in \"" + parent->Value() + "\"",
                                                   child),
                                   true};
    }
    std::size_t count = 0;
    const TiXmlElement* child = name ? parent->FirstChildElement(name) : parent->FirstChildElement();
    for (; child; child = name ? child->NextSiblingElement(name) : child->NextSiblingElement())
    {
        try
        {
            Require(++count <= limit, std::string("too many \"") + child->Value() + "\" elements");
            visit(*child);
        }
        catch (SDamagedDocument& damaged)
        {
            if (!damaged.placed)
                damaged = SDamagedDocument{DescribeProblem(damaged.reason, child), true};
            throw;
        }
    }
}

// Writing ---------------------------------------------------------------------------------------

// Vertical runs of unowned impassable or water cells; every other cell comes back from the
// footprints and from the people and animals.
void WriteMap(CTerrainEntity& world, TiXmlElement& map)
{
    const int rows = world.GetRows();
    for (int x = 0; x < world.GetColumns(); ++x)
    {
        std::int32_t runKind = NONE;
        int first = 0;
        int length = 0;
        for (int y = 0; y < rows; ++y)
        {
            const STerrainCell& cell =
                world.m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            const bool recorded = (cell.kind == IMPASSABILITY || cell.kind == DEEP_WATER) && !cell.owner;
            if (recorded && cell.kind == runKind)
            {
                ++length;
                continue;
            }
            if (length != 0)
                world.WriteMapLine(map, first, y - 1, x, runKind);
            runKind = recorded ? cell.kind : NONE;
            first = y;
            length = recorded ? 1 : 0;
        }
        if (length != 0)
            world.WriteMapLine(map, first, rows - 1, x, runKind);
    }
}

void WriteHuman(CHumanEntity& person, TiXmlElement& element)
{
    element.SetAttribute("x", FloatToString(person.GetCell().x));
    element.SetAttribute("y", FloatToString(person.GetCell().y));
    element.SetAttribute("Id", IntToString(person.GetId()));
    element.SetAttribute("Sleeping", BoolToString(person.m_bHidden));
    element.SetAttribute("Year", FloatToString(person.GetAge()));
    element.SetAttribute("EndYear", FloatToString(person.GetLifeSpan()));
    person.GetLook().SaveToXml(element);
    element.SetAttribute("Name", person.GetName());
    person.SaveToXml(element);
    AppendTextChild(element, "select", BoolToString(person.IsSelected()));
    AppendTextChild(element, "body_state", IntToString(person.GetDirection()));
    TiXmlElement& commands = AppendElement(element, kCommandsElement);
    for (const auto& command : person.GetCommands())
        command->SaveToXml(AppendElement(commands, kCommandElement));
}

void WriteIsland(CTerrainEntity& world, TiXmlElement& island)
{
    TiXmlElement& terrain = AppendElement(AppendElement(island, "Settings"), "Terrain");
    terrain.SetAttribute("x", IntToString(CutToInt(world.m_fX)));
    terrain.SetAttribute("y", IntToString(CutToInt(world.m_fY)));
    terrain.SetAttribute("width", IntToString(world.GetColumns()));
    terrain.SetAttribute("height", IntToString(world.GetRows()));

    // Ferns are saved with their own list.
    TiXmlElement& objects = AppendElement(island, "Objects");
    for (CObject* object : world.m_Objects)
    {
        if (object->GetKind() != FERN_HEALTH)
            object->SaveToXml(AppendElement(objects, "object"));
    }
    WriteMap(world, AppendElement(island, "Map"));

    TiXmlElement& ferns = AppendElement(island, "GrassHealth");
    for (CGrassEntity* fern : world.m_Grass)
        fern->SaveToXml(AppendElement(ferns, "grass"));
    TiXmlElement& tools = AppendElement(island, "Tools");
    for (CToolsEntity* tool : world.m_Tools)
        tool->SaveToXml(AppendElement(tools, "tools"));
    TiXmlElement& humans = AppendElement(island, "Humans");
    for (CHumanEntity* person : world.m_Humans)
        WriteHuman(*person, AppendElement(humans, "human"));
    TiXmlElement& dinosaurs = AppendElement(island, "Dinosaur");
    for (CDinoEntity* dinosaur : world.m_Dinos)
        dinosaur->SaveToXml(AppendElement(dinosaurs, "dino"));

    // These items append their own elements.
    TiXmlElement& stones = AppendElement(island, "PreciousStone");
    for (CPuzzlePartEntity* stone : world.m_PuzzleParts)
        stone->SaveToXml(stones);
    TiXmlElement& skins = AppendElement(island, "Skines");
    for (CSkinesEntity* pile : world.m_Skins)
        pile->SaveToXml(skins);
    TiXmlElement& gophers = AppendElement(island, "Gopher");
    for (CGopherEntity* gopher : world.m_Gophers)
        gopher->SaveToXml(gophers);
    TiXmlElement& points = AppendElement(gophers, kPointListElement);
    for (const CVector& point : GetGopherSpawnPoints())
    {
        TiXmlElement& saved = AppendElement(points, "pos");
        saved.SetAttribute("x", FloatToString(point.x));
        saved.SetAttribute("y", FloatToString(point.y));
    }
    TiXmlElement& pterodactyls = AppendElement(island, "Pterodactyl");
    for (CPterodactylEntity* pterodactyl : world.m_Pterodactyls)
        pterodactyl->SaveToXml(pterodactyls);
    TiXmlElement& waves = AppendElement(island, "Wave");
    for (CWaveEntity* wave : world.m_Waves)
        wave->SaveToXml(waves);

    const GameDataManager& data = GetGameDataManager();
    TiXmlElement& hints = AppendElement(island, "FastHints");
    for (const std::int32_t hint : world.m_PendingHints)
    {
        const std::string name = data.GetHintName(hint);
        if (!name.empty())
            AppendElement(hints, "hint").SetAttribute("Value", name);
    }
}

// The reader sums the island as it parses it, and parsing condenses white space in texts: the sum
// is taken over the island read back from the printed text, which is what the file will hold.
bool PrintDocument(CTerrainEntity& world, std::string& text)
{
    TiXmlDocument built;
    built.InsertEndChild(TiXmlDeclaration("1.0", "", ""));
    WriteIsland(world, AppendElement(AppendElement(built, kRootElement), kIslandElement));
    std::string problem;
    if (!PrintWithXmlByteSum(built, kRootElement, kIslandElement, text, problem))
    {
        LogDataProblem("ERROR: Can't read back the island to write: " + problem);
        return false;
    }
    return true;
}

// Reading ---------------------------------------------------------------------------------------

// Read as bytes, like every text of the game: names need not be UTF-8.
void ParseFile(const std::string& path, TiXmlDocument& document)
{
    std::string problem;
    const EXmlFileRead read = ReadXmlDocument(QLMPlatform::ResolvePath(path), document, TIXML_ENCODING_LEGACY,
                                              kMaxDocumentSize, &problem);
    Require(read != XML_FILE_UNREADABLE, "can't be read: " + problem);
    Require(read != XML_FILE_MALFORMED,
            "can't be parsed at line " + std::to_string(document.ErrorRow()) + ": " + problem);
}

std::int32_t RequireInt(const TiXmlElement& element, const char* name)
{
    std::int32_t value = 0;
    Require(ReadDocumentInt(element, name, value),
            std::string("\"") + element.Value() + "\" without \"" + name + "\"");
    return value;
}

float RequireFloat(const TiXmlElement& element, const char* name)
{
    float value = 0.0f;
    Require(ReadDocumentFloat(element, name, value),
            std::string("\"") + element.Value() + "\" without a sound \"" + name + "\"");
    return value;
}

float ReadOptionalFloat(const TiXmlElement& element, const char* name, float fallback)
{
    return element.Attribute(name) ? RequireFloat(element, name) : fallback;
}

void ReadTerrain(CTerrainEntity& world, const TiXmlElement& terrain)
{
    const std::int32_t width = RequireInt(terrain, "width");
    const std::int32_t height = RequireInt(terrain, "height");
    Require(width >= 1 && width <= kMaxColumns && height >= 1 && height <= kMaxRows,
            "island size out of bounds");
    // The view offset is never positive: island point (0, 0) cannot lie inside the window.
    std::int32_t x = 0;
    std::int32_t y = 0;
    ReadDocumentInt(terrain, "x", x);
    ReadDocumentInt(terrain, "y", y);
    world.ResizeGrids(width * CTerrainEntity::kCellSize, height * CTerrainEntity::kCellSize);
    world.m_fX = static_cast<float>(std::min(x, 0));
    world.m_fY = static_cast<float>(std::min(y, 0));
    world.OnPositionChanged();
}

// Objects skipped while the island loads, told in one log line at the end however many there are.
struct SSkippedObjects
{
    int count = 0;
    const TiXmlElement* first = nullptr;
};

void ReadObject(CTerrainEntity& world, const TiXmlElement& element, SSkippedObjects& skipped)
{
    const std::int32_t i = RequireInt(element, "i");
    const std::int32_t j = RequireInt(element, "j");
    const std::int32_t id = RequireInt(element, "id");
    Require(GetGameDataManager().GetPrototypeById(id) != nullptr,
            "object of unknown prototype " + IntToString(id));
    Require(world.IsCellInside(i, j), "object outside the island");
    // The placement never puts two objects on one anchor; the second would hide the first. One
    // such object costs the island that object, not the whole island.
    if (world.GetObjectAt(i, j))
    {
        if (skipped.count++ == 0)
            skipped.first = &element;
        return;
    }
    CObject* object = world.PlaceObject(id, CellOf(i, j), false);
    Require(object != nullptr && object->LoadFromXml(element), "damaged object");
}

void ReadMapLine(CTerrainEntity& world, const TiXmlElement& line)
{
    const char* types = line.Attribute("types");
    if (!types)
        return;
    const std::int32_t first = RequireInt(line, "Y1");
    const std::int32_t last = RequireInt(line, "Y2");
    const std::int32_t x = RequireInt(line, "X");
    Require(world.IsCellInside(x, first) && world.IsCellInside(x, last), "map line outside the island");
    const std::int32_t kind = GetGameDataManager().GetObjectKindByName(types);
    for (std::int32_t y = first; y <= last; ++y)
        world.m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind = kind;
}

// Loaded commands are handed back last to first; needs are queued again as the person chooses.
void RestoreCommands(CHumanEntity& person, std::vector<std::unique_ptr<SHumanCommand>>& commands)
{
    for (auto it = commands.rbegin(); it != commands.rend(); ++it)
    {
        SHumanCommand& command = **it;
        switch (command.humanState)
        {
        case EAT_STATE:
            person.QueueEat(&command.pos);
            break;
        case DRINK_STATE:
            person.QueueDrink(&command.pos);
            break;
        case SLEEPING_STATE:
            person.AddCommand(std::make_unique<SHumanCommand>(0, SLEEPING_STATE, command.pos));
            break;
        case DIVERT_STATE:
            break;
        case INTERCOURSE_STATE:
            person.QueueIntercourse(nullptr);
            break;
        default:
            person.AddCommand(std::move(*it));
            break;
        }
    }
}

// A person's saved commands, handed back once everybody is on the island: a courting command
// finds its partner among all the people, also those saved after it.
struct SSavedCommands
{
    CHumanEntity* person;
    std::vector<std::unique_ptr<SHumanCommand>> commands;
};

void ReadHuman(CTerrainEntity& world, const TiXmlElement& element, std::vector<SSavedCommands>& saved)
{
    const CVector cell(ReadOptionalFloat(element, "x", 0.0f), ReadOptionalFloat(element, "y", 0.0f));
    Require(IsDocumentGridCell(&world, cell), "person outside the island");
    const std::int32_t id = RequireInt(element, "Id");
    Require(id >= 1 && id <= kMaxHumanId && !world.FindHumanById(id), "person with a bad or repeated id");
    const char* sleeping = element.Attribute("Sleeping");
    Require(sleeping != nullptr, "person without \"Sleeping\"");
    const float age = RequireFloat(element, "Year");
    const float lifeSpan = ReadOptionalFloat(element, "EndYear", kDefaultLifeSpan);
    Require(age >= 0.0f && age <= kMaxAge && lifeSpan >= 0.0f && lifeSpan <= kMaxAge,
            "person of an impossible age");
    // A name ends at its first zero byte, as every text of the game does.
    const char* name = element.Attribute("Name");
    Require(name && std::strlen(name) <= kMaxNameLength, "person without a fitting name");
    std::int32_t voice = -1;
    ReadDocumentInt(element, "Music", voice);
    SHumanLook look;
    look.LoadFromXml(element);

    // Without an entity manager nobody could own the person; the world then has no people.
    CHumanEntity* person = world.AddHuman(cell, id, age, StringToBool(sleeping), look, name, voice);
    if (!person)
        return;
    person->SetLifeSpan(lifeSpan);
    Require(person->LoadFromXml(element), "damaged person");
    if (const char* selected = FindChildText(element, "select"))
        person->SetSelected(StringToBool(selected));
    if (const char* facing = FindChildText(element, "body_state"))
    {
        const std::int32_t direction = StringToInt(facing);
        Require(direction >= 0 && direction <= kMaxDirection, "person with an impossible facing");
        person->SetDirection(direction);
    }
    SSavedCommands& queue = saved.emplace_back(SSavedCommands{person, {}});
    ForEachChild(element.FirstChildElement(kCommandsElement), kCommandElement,
                 [&queue](const TiXmlElement& command)
                 {
                     auto read = std::make_unique<SHumanCommand>();
                     Require(ReadDocumentCommand(command, *read), "damaged command");
                     queue.commands.push_back(std::move(read));
                 });
}

void ReadDinosaur(CTerrainEntity& world, const TiXmlElement& element)
{
    const CVector cell(RequireFloat(element, "x"), RequireFloat(element, "y"));
    const float type = RequireFloat(element, "type");
    Require(IsDocumentGridCell(&world, cell), "dinosaur outside the island");
    CDinoEntity* dinosaur = world.AddDino(cell, CutToInt(type));
    Require(dinosaur->LoadFromXml(element), "damaged dinosaur");
}

// The gopher marks its cell as it is made, so it is made on its own cell: made elsewhere first, it
// would leave that cell marked over whatever the map had there.
void ReadGopher(CTerrainEntity& world, const TiXmlElement& element)
{
    const CVector cell(RequireFloat(element, "x"), RequireFloat(element, "y"));
    Require(IsDocumentGridCell(&world, cell), "damaged gopher");
    Require(world.AddGopher(cell)->LoadFromXml(element), "damaged gopher");
}

void ReadGopherPoint(CTerrainEntity& world, const TiXmlElement& element)
{
    const CVector cell(RequireFloat(element, "x"), RequireFloat(element, "y"));
    Require(IsDocumentGridCell(&world, cell), "gopher point outside the island");
    AddGopherSpawnPoint(cell);
}

// A later hint of the tutorial needs the window that leads to it; a save from the middle of the
// tutorial may have lost that one.
void RestoreHintPrerequisites(std::vector<std::int32_t>& pending)
{
    struct SPrerequisite
    {
        std::int32_t needed;
        std::vector<std::int32_t> laterHints;
    };
    const SPrerequisite prerequisites[] = {
        {HINT_FAST_INFORMATION_BUTTON,
         {HINT_FAST_INFO_MAIN_HUMAN_SCREEN, HINT_FAST_RENAME_HUMAN, HINT_FAST_SKILLS}},
        {HINT_FAST_BTTN_MAP, {HINT_FAST_MAP_QUICKLY_MOVE, HINT_FAST_MAP_QUICKLY_GO}},
        {HINT_FAST_BTTN_TOOL, {HINT_FAST_TOOL_SCREEN}},
        {HINT_BTTN_TASK, {HINT_FAST_NEW_TASK_SCREEN, HINT_FAST_CERTAIN_MATERAIL}},
    };
    const auto isPending = [&pending](std::int32_t hint)
    { return std::find(pending.begin(), pending.end(), hint) != pending.end(); };
    for (const SPrerequisite& rule : prerequisites)
    {
        if (!isPending(rule.needed) && std::any_of(rule.laterHints.begin(), rule.laterHints.end(), isPending))
            pending.push_back(rule.needed);
    }
}

void ReadIsland(CTerrainEntity& world, const TiXmlDocument& document, const std::string& path)
{
    const TiXmlElement* root = document.FirstChildElement(kRootElement);
    const TiXmlElement* island = root ? root->FirstChildElement(kIslandElement) : nullptr;
    Require(island != nullptr, "no island in it");

    bool sized = false;
    ForEachChild(island->FirstChildElement("Settings"), "Terrain",
                 [&](const TiXmlElement& terrain)
                 {
                     ReadTerrain(world, terrain);
                     sized = true;
                 });
    Require(sized, "no island size");
    const std::size_t cells =
        static_cast<std::size_t>(world.GetColumns()) * static_cast<std::size_t>(world.GetRows());
    SSkippedObjects skipped;
    ForEachChild(
        island->FirstChildElement("Objects"), "object",
        [&world, &skipped](const TiXmlElement& element) { ReadObject(world, element, skipped); }, cells);
    if (skipped.count > 0)
        LogIslandProblem("The island document (" + path + ") has " +
                         (skipped.count == 1 ? std::string("an object that is")
                                             : std::to_string(skipped.count) + " objects that are") +
                         " skipped: " + DescribeProblem("two objects on one cell", skipped.first) +
                         (skipped.count == 1 ? "" : ", the first of them"));
    ForEachChild(
        island->FirstChildElement("Map"), "line",
        [&world](const TiXmlElement& line) { ReadMapLine(world, line); }, cells);
    world.CollectShoreCells();

    ForEachChild(island->FirstChildElement("GrassHealth"), "grass",
                 [&world](const TiXmlElement& element)
                 { Require(world.AddGrass()->LoadFromXml(element), "damaged fern"); });
    const bool shamanFern = std::any_of(world.m_Grass.begin(), world.m_Grass.end(),
                                        [](CGrassEntity* fern) { return fern->IsShamanFern(); });
    if (!world.m_Grass.empty() && !shamanFern)
        world.m_Grass.front()->MakeShamanFern();
    ForEachChild(island->FirstChildElement("Tools"), "tools",
                 [&world](const TiXmlElement& element)
                 { Require(world.GetOrAddTools(NO_TOOL)->LoadFromXml(element), "damaged tools"); });
    std::vector<SSavedCommands> saved;
    ForEachChild(island->FirstChildElement("Humans"), "human",
                 [&world, &saved](const TiXmlElement& element) { ReadHuman(world, element, saved); });
    for (SSavedCommands& queue : saved)
        RestoreCommands(*queue.person, queue.commands);
    ForEachChild(island->FirstChildElement("Dinosaur"), nullptr,
                 [&world](const TiXmlElement& element) { ReadDinosaur(world, element); });
    ForEachChild(island->FirstChildElement("PreciousStone"), "stone",
                 [&world](const TiXmlElement& element)
                 {
                     CPuzzlePartEntity* stone = world.AddPuzzlePart("", CVector(0.0f, 0.0f), false, false, 0);
                     Require(!stone || stone->LoadFromXml(element), "damaged precious stone");
                 });
    ForEachChild(island->FirstChildElement("Skines"), "skin",
                 [&world](const TiXmlElement& element)
                 { Require(world.AddSkins()->LoadFromXml(element), "damaged skins"); });
    const TiXmlElement* gophers = island->FirstChildElement("Gopher");
    ForEachChild(
        gophers, "gopher", [&world](const TiXmlElement& element) { ReadGopher(world, element); },
        kMaxListLength, kPointListElement);
    ForEachChild(gophers ? gophers->FirstChildElement(kPointListElement) : nullptr, "pos",
                 [&world](const TiXmlElement& element) { ReadGopherPoint(world, element); });
    ForEachChild(island->FirstChildElement("Pterodactyl"), "ptero",
                 [&world](const TiXmlElement& element)
                 { Require(world.AddPterodactyl()->LoadFromXml(element), "damaged pterodactyl"); });
    ForEachChild(island->FirstChildElement("Wave"), "wave",
                 [&world](const TiXmlElement& element)
                 {
                     CWaveEntity scratch;
                     Require(scratch.LoadFromXml(element), "damaged wave");
                     world.AddWave(scratch);
                 });
    const GameDataManager& data = GetGameDataManager();
    ForEachChild(island->FirstChildElement("FastHints"), "hint",
                 [&world, &data](const TiXmlElement& element)
                 {
                     const char* value = element.Attribute("Value");
                     Require(value != nullptr, "hint without \"Value\"");
                     world.m_PendingHints.push_back(data.GetHintByName(value));
                 });

    // Only now: a damaged island was built up to here all the same.
    if (!CheckXmlByteSum(*root, kIslandElement))
        throw SDamagedDocument{DescribeProblem("wrong checksum", root->FirstChildElement("crc")), true};
}

// Clears the world and reads the document that the parser fills; the name is the one the log gives it.
template <class TParse> bool LoadDocument(CTerrainEntity& world, const std::string& name, TParse parse)
{
    world.ClearWorld();
    std::string problem;
    try
    {
        TiXmlDocument document;
        parse(document);
        ReadIsland(world, document, name);
    }
    catch (const SDamagedDocument& damaged)
    {
        problem = damaged.reason;
    }
    catch (const QLM_Exception::Exception& error)
    {
        problem = error.GetMessage();
    }
    catch (const std::exception& error)
    {
        problem = error.what();
    }
    if (!problem.empty())
    {
        LogIslandProblem("The island document (" + name + ") is damaged: " + problem);
        return false;
    }
    if (world.m_pProfile && world.m_pProfile->use_hint)
        RestoreHintPrerequisites(world.m_PendingHints);
    // The stock is kept as it was saved, past the storage or not: a new game's gift and the
    // mini-games' rewards go past it by design, and a continued game must not lose them.
    return true;
}

} // namespace

bool CTerrainEntity::SaveToFile(const std::string& path)
{
    std::string text;
    const bool written = PrintDocument(*this, text) && CAtomicFileWriter().Write(path, text);
    GetGameDataManager().SaveUsers();
    return written;
}

bool CTerrainEntity::LoadFromFile(const std::string& path)
{
    std::error_code ignored;
    if (!std::filesystem::exists(QLMPlatform::ResolvePath(path), ignored))
    {
        ClearWorld();
        LogIslandProblem("The island document (" + path + ") is missing.");
        return false;
    }
    return LoadDocument(*this, path, [&path](TiXmlDocument& document) { ParseFile(path, document); });
}

bool CTerrainEntity::PrintToText(std::string& text)
{
    return PrintDocument(*this, text);
}

bool CTerrainEntity::LoadFromText(const std::string& text, const std::string& name)
{
    return LoadDocument(*this, name,
                        [&text](TiXmlDocument& document)
                        {
                            document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
                            Require(!document.Error(),
                                    std::string("can't be parsed: ") + document.ErrorDesc());
                        });
}

void CTerrainEntity::WriteMapLine(TiXmlElement& map, int firstRow, int lastRow, int column, std::int32_t kind)
{
    TiXmlElement& line = AppendElement(map, "line");
    line.SetAttribute("Y1", IntToString(firstRow));
    line.SetAttribute("Y2", IntToString(lastRow));
    line.SetAttribute("X", IntToString(column));
    line.SetAttribute("types", GetGameDataManager().GetObjectKindName(kind));
}

// A free cell between two water cells is listed twice.
void CTerrainEntity::CollectShoreCells()
{
    m_ShoreCells.clear();
    m_ShoreCells.reserve(kShoreCellReserve);
    for (int x = 0; x < GetColumns(); ++x)
    {
        for (int y = 0; y < GetRows(); ++y)
        {
            if (m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind !=
                DEEP_WATER)
                continue;
            for (const int side : {x - 1, x + 1})
            {
                if (IsCellInside(side, y) && IsCellKindFree(side, y))
                    m_ShoreCells.push_back(CellOf(side, y));
            }
        }
    }
}

} // namespace QLMFramework
