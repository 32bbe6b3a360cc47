/*
 * Loads campaign tasks from small pieces of task XML and checks what they hold and what their
 * commands do to a running island. Two helpers turn text into a task; the tests then read its
 * texts, picture and command lists, or run its start commands and step the game session before
 * looking, because the effects are checked in the frames that follow. The profile, the world and
 * the entity list are shared by the cases inside a test, so a looping test has to set up, restore
 * or measure again what an earlier case changed. The later tests also read the profile file back,
 * to check that progress reached the disk and not only memory.
 */
#include "campaign/Task.h"

#include "campaign/HistoryScreen.h"
#include "campaign/TaskManager.h"
#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/tails/TailsScreen.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/NewPairHumanScreen.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// A task read from the text of a task file.
std::unique_ptr<CTask> TaskFrom(const std::string& xml)
{
    TiXmlDocument document;
    // The parse result is not checked. A text without a "task" root gives a task as constructed,
    // never null, so a mistyped snippet shows up as empty texts and lists in the checks.
    document.Parse(xml.c_str());
    auto task = std::make_unique<CTask>();
    if (const TiXmlElement* root = document.FirstChildElement("task"))
        task->Load(*root);
    return task;
}

// The commands of a "start" list holding the one "cell" element given.
std::unique_ptr<CTask> TaskStarting(const std::string& cell)
{
    // The text is pasted in as it stands, so it may hold several "cell" elements in a row, as the
    // doubled hint and the long family lists below do.
    return TaskFrom("<task type=\"build\"><start>" + cell + "</start></task>");
}

// A new game on the starting island, as the controller opens it, with its world bound to the tasks
// made from now on.
class TaskTest : public QLMTest::CSeededIslandGameTest<36>
{
protected:
    // Counts the live entities that are a T or derived from it. Entities marked dead can still be
    // in the manager's list, so they are skipped here.
    template <class T> int Count()
    {
        const auto& entities = m_Session.Engine().m_pEntityManager->GetEntities();
        return static_cast<int>(std::count_if(entities.begin(), entities.end(),
                                              [](CEntity* entity)
                                              { return !entity->m_bDead && dynamic_cast<T*>(entity); }));
    }
};

TEST_F(TaskTest, TheSharedPartOfATaskFileReadsItsTextsItsCommandsAndTheirNames)
{
    // The odd elements are deliberate: a "note" among the start cells, a bare "cell" in the
    // victory list and a second "text_task" at the end, which must not replace the first.
    const std::unique_ptr<CTask> task = TaskFrom(R"(<task type="build">
        <text_task>T</text_task><text_win>W</text_win>
        <text_task_hint>TH</text_task_hint><text_win_hint>WH</text_win_hint>
        <start>
          <cell command="OPEN_TOOLS" tools="TOOLS_LASSO"/>
          <note command="OPEN_BUILD" cell="HUT_1"/>
          <cell command="OPEN_WANT_EAT" want_eat="WANT_EAT_FISH" hint="HINT_FAST_BTTN_MAP" state="WALK_STATE"/>
        </start>
        <victory>
          <cell command="MINI_GAME" cell="MAGIC_PLACE_PUZZLE" offset_x="-12.5" offset_y="40" param="3"/>
          <cell command="OPEN_BUILD" cell="NO_SUCH_KIND" tools="NO_TOOL" want_eat="" hint="NO_HINT" state="NO_STATE"/>
          <cell/>
        </victory>
        <text_task>ignored</text_task>
      </task>)");
    // The flag chooses between the task's own text (false) and its victory's (true), here and for
    // the hint texts. Getting "T" also shows that the first "text_task" wins.
    EXPECT_EQ(task->GetText(false), "T");
    EXPECT_EQ(task->GetText(true), "W");
    EXPECT_EQ(task->GetHintText(false), "TH");
    EXPECT_EQ(task->GetHintText(true), "WH");
    // The file says type="build", but the helper always makes a plain CTask, and the name depends
    // on the class of the object, not on the attribute.
    EXPECT_EQ(task->GetTypeName(), "") << "only a build task names its type";

    const std::vector<STaskCommand>& start = task->GetStartCommands();
    // Fatal, because the elements are indexed below. With the "note" skipped, index 1 is the
    // OPEN_WANT_EAT command, the third element of the list.
    ASSERT_EQ(start.size(), 2u) << "only \"cell\" elements are commands";
    EXPECT_EQ(start[0].command, "OPEN_TOOLS");
    EXPECT_EQ(start[0].tools, TOOLS_LASSO);
    EXPECT_EQ(start[1].wantEat, WANT_EAT_FISH);
    EXPECT_EQ(start[1].hint, HINT_FAST_BTTN_MAP);
    EXPECT_EQ(start[1].state, WALK_STATE);

    const std::vector<STaskCommand>& victory = task->GetVictoryCommands();
    ASSERT_EQ(victory.size(), 3u);
    EXPECT_EQ(victory[0].cell, MAGIC_PLACE_PUZZLE);
    // Both numbers are exact in binary floating point, so a plain equality is enough.
    EXPECT_EQ(victory[0].offset, CVector(-12.5f, 40.0f));
    EXPECT_EQ(victory[0].param, 3);
    // Names no table knows give the tables' fallbacks, as does a missing attribute.
    for (const STaskCommand& unknown : {victory[1], victory[2]})
    {
        // After loading, a misspelt name can't be told from an attribute left out: both commands
        // carry the same fallback in each of these fields.
        EXPECT_EQ(unknown.cell, 500);
        EXPECT_EQ(unknown.tools, 7);
        EXPECT_EQ(unknown.wantEat, 6);
        EXPECT_EQ(unknown.hint, 60);
        EXPECT_EQ(unknown.state, 100);
    }
    // A cell without attributes is still kept as a command with an empty word; that is why the
    // victory list has three entries.
    EXPECT_EQ(victory[2].command, "");
}

// A picture with a rectangle is cut from the named sprite's texture with the hot spot given; one
// without is the named sprite itself, hot spot and all.
TEST_F(TaskTest, APictureIsTheNamedSpriteOrACutOfItsTexture)
{
    // The expected size and hot spot come from the loaded sprite itself, so the test doesn't
    // depend on the dimensions of the artwork.
    const CSprite* icon = m_Session.Engine().m_pResourceManager->GetSprite("Shaman_Icon");
    ASSERT_NE(icon, nullptr);
    struct SCase
    {
        const char* what;
        const char* sprite;
        float scale;
        float width, height;
        float hotX, hotY;
    };
    float iconHotX = 0.0f, iconHotY = 0.0f;
    icon->GetHotSpot(&iconHotX, &iconHotY);
    // The first case gives no rectangle, so its hot_spot_x of 9 is ignored and the sprite's own
    // hot spot is expected. The second leaves out the scale and hot_spot_y, which fall back to 1
    // and 0.
    const SCase cases[] = {
        {"the sprite", "<texture>Shaman_Icon</texture><scale>0.6</scale><hot_spot_x>9</hot_spot_x>", 0.6f,
         icon->GetWidth(), icon->GetHeight(), iconHotX, iconHotY},
        {"its texture's corner",
         "<texture>Shaman_Icon</texture><width>64</width><height>64</height><hot_spot_x>32</hot_spot_x>",
         1.0f, 64.0f, 64.0f, 32.0f, 0.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<CTask> task =
            TaskFrom(std::string("<task type=\"build\"><sprite>") + c.sprite + "</sprite></task>");
        const CSprite* picture = task->GetPicture();
        ASSERT_NE(picture, nullptr);
        // A cut shares the texture of the sprite it comes from, so this holds for both cases.
        EXPECT_EQ(picture->GetTexture(), icon->GetTexture());
        EXPECT_FLOAT_EQ(task->GetPictureScale(), c.scale);
        EXPECT_FLOAT_EQ(picture->GetWidth(), c.width);
        EXPECT_FLOAT_EQ(picture->GetHeight(), c.height);
        float hotX = 0.0f, hotY = 0.0f;
        picture->GetHotSpot(&hotX, &hotY);
        EXPECT_FLOAT_EQ(hotX, c.hotX);
        EXPECT_FLOAT_EQ(hotY, c.hotY);
    }
    EXPECT_EQ(
        TaskFrom("<task type=\"build\"><sprite><texture>NoSuchIcon</texture></sprite></task>")->GetPicture(),
        nullptr);
}

// Each word on what it changes; the words are compared exactly.
TEST_F(TaskTest, EachCommandWordChangesWhatItNamesAndNothingElse)
{
    // Where a command should change something, arrange first sets the opposite state, so the check
    // can't pass by itself. The lower-case word starts with HUT_1 forbidden and must leave it so.
    struct SCase
    {
        const char* what;
        std::string cell;
        std::function<void()> arrange;
        std::function<void()> check;
    };
    // A copy, not a reference: the cases write to the profile's permissions, and this is both what
    // they are compared with and what they are restored from.
    const std::map<std::int32_t, bool> permissions = m_pProfile->GetBuildPermissions();
    // Taken once before the loop, so no case placed before CREATE_FAMILY may add people to the
    // island.
    const std::size_t people = m_pWorld->m_Humans.size();
    // The order matters, as the cases share one island. The hidden-tool case asserts that the
    // lasso is still hidden, so it must run before the one that shows it.
    const SCase cases[] = {
        {"OPEN_BUILD", R"(<cell command="OPEN_BUILD" cell="HUT_1"/>)",
         [this] { m_pProfile->SetBuildPermission(HUT_1, false); },
         [this] { EXPECT_TRUE(m_pProfile->IsBuildPermitted(HUT_1)); }},
        {"CLOSE_BUILD", R"(<cell command="CLOSE_BUILD" cell="HUT_1"/>)",
         [this] { m_pProfile->SetBuildPermission(HUT_1, true); },
         [this] { EXPECT_FALSE(m_pProfile->IsBuildPermitted(HUT_1)); }},
        {"lower case", R"(<cell command="open_build" cell="HUT_1"/>)",
         [this] { m_pProfile->SetBuildPermission(HUT_1, false); },
         [this] { EXPECT_FALSE(m_pProfile->IsBuildPermitted(HUT_1)); }},
        {"a kind the permissions lack", R"(<cell command="OPEN_BUILD" cell="PALM_1_EMPTY"/>)", [] {},
         [&] { EXPECT_EQ(m_pProfile->GetBuildPermissions().size(), permissions.size()); }},
        {"a name that is no kind", R"(<cell command="OPEN_BUILD" cell="HUT_ONE"/>)", [] {},
         [&] { EXPECT_EQ(m_pProfile->GetBuildPermissions().size(), permissions.size()); }},
        {"OPEN_WANT_EAT", R"(<cell command="OPEN_WANT_EAT" want_eat="WANT_EAT_FISH"/>)",
         [this] { m_pProfile->m_Cargo.SetWantEat(WANT_EAT_FISH, false); },
         [this] { EXPECT_TRUE(m_pProfile->m_Cargo.GetWantEat().at(WANT_EAT_FISH)); }},
        {"FAST_HINT, twice", R"(<cell command="FAST_HINT" hint="HINT_FAST_BTTN_MAP"/>
                                <cell command="FAST_HINT" hint="HINT_FAST_BTTN_MAP"/>)",
         [this] { m_pWorld->m_PendingHints.clear(); },
         [this] { EXPECT_EQ(m_pWorld->m_PendingHints, std::vector<std::int32_t>(2, HINT_FAST_BTTN_MAP)); }},
        {"OPEN_TOOLS on a hidden tool", R"(<cell command="OPEN_TOOLS" tools="TOOLS_LASSO"/>)",
         [this] { ASSERT_TRUE(m_pWorld->FindToolsById(TOOLS_LASSO)->m_bHidden); },
         [this] { EXPECT_FALSE(m_pWorld->FindToolsById(TOOLS_LASSO)->m_bHidden); }},
        {"OPEN_TOOLS on a shown tool", R"(<cell command="OPEN_TOOLS" tools="TOOLS_LASSO"/>)",
         [this]
         {
             // Puts the lasso on the last of its spawn cells, so that a command moving it to
             // another one would be noticed by the check.
             m_pWorld->FindToolsById(TOOLS_LASSO)
                 ->ShowAtCell(m_pWorld->FindToolsById(TOOLS_LASSO)->m_SpawnPositions.back());
         },
         [this]
         {
             CToolsEntity* lasso = m_pWorld->FindToolsById(TOOLS_LASSO);
             EXPECT_EQ(lasso->m_Cell, lasso->m_SpawnPositions.back()) << "it stays where it is";
         }},
        {"CREATE_FAMILY", R"(<cell command="CREATE_FAMILY"/>)", [] {},
         [&]
         {
             EXPECT_EQ(m_pWorld->m_Humans.size(), people + 2);
             EXPECT_EQ(Count<CNewPairHumanScreen>(), 1);
         }},
        {"MINI_GAME", R"(<cell command="MINI_GAME" cell="TOTEM_1" offset_x="10"/>)",
         [this] { ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, TOTEM_1), nullptr); },
         [this] { EXPECT_EQ(Count<CHintScreenTotem>(), 1); }},
        {"an unknown word", R"(<cell command="OPEN_ALL" cell="HUT_1" tools="TOOLS_AX"/>)", [] {},
         [&] { EXPECT_EQ(m_pProfile->GetBuildPermissions(), permissions); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A failed ASSERT inside one of these lambdas leaves only the lambda; the command and the
        // check still run.
        c.arrange();
        const std::unique_ptr<CTask> task = TaskStarting(c.cell);
        task->RunStartCommands();
        // What comes to the player's eyes comes in its turn, after a glide to a tool turned up.
        m_Session.Advance(3.0f);
        c.check();
        // Puts back what the case changed. The last case compares the whole map with the snapshot,
        // so a permission left flipped by an earlier one would fail it.
        for (const auto& [kind, allowed] : permissions)
            m_pProfile->SetBuildPermission(kind, allowed);
        // Closes the new couple's message, so that the next case doesn't start with it open.
        for (CNewPairHumanScreen* message : m_Session.Live<CNewPairHumanScreen>())
            message->Kill();
    }
}

// Every family is two people and a window more: a file with hundreds of them once froze the island.
TEST_F(TaskTest, ACommandListIsBoundedAndTheRestIsRefusedWithALogLine)
{
    std::string families, hints;
    for (int i = 0; i < 300; ++i)
        families += R"(<cell command="CREATE_FAMILY"/>)";
    for (int i = 0; i < 40; ++i)
        hints += R"(<cell command="FAST_HINT" hint="HINT_FAST_BTTN_MAP"/>)";
    const std::string log = GetGameDataManager().m_sUserFolder + "app.log";
    // One family cell is 31 characters long, so the third list holds 10 families and then 40
    // hints. Of the families 4 are kept and 6 refused, and 28 hints fill the list up to 32. Had
    // the refused families used up places, only 26 commands would remain.
    const struct
    {
        const char* what;
        std::string start;
        std::size_t kept;
        const char* logged;
    } cases[] = {
        {"families", families, 4, "296 CREATE_FAMILY commands past the first 4 are refused"},
        {"hints", hints, 32, "8 commands past the first 32 are refused"},
        {"families among hints", families.substr(0, 10 * 31) + hints, 32,
         "6 CREATE_FAMILY commands past the first 4 are refused"},
    };
    for (const auto& c : cases)
    {
        // Counted anew for each case, since the families of an earlier one stay on the island.
        const std::size_t people = m_pWorld->m_Humans.size();
        const std::unique_ptr<CTask> task = TaskStarting(c.start);
        EXPECT_EQ(task->GetStartCommands().size(), c.kept) << c.what;
        // Nothing empties the log between the cases, so the prefix is needed: "6 CREATE_FAMILY
        // commands" alone would also be found within the "296 CREATE_FAMILY commands" of the first
        // case.
        EXPECT_NE(QLMTest::ReadFile(log).find(std::string("ERROR: Task's start list at line 1: ") + c.logged),
                  std::string::npos)
            << c.what;
        task->RunStartCommands();
        m_Session.Step();
        // An upper bound of two people for each family allowed; it does not ask that all of them
        // have arrived after a single step.
        EXPECT_LE(m_pWorld->m_Humans.size(), people + 2 * CTask::kMaxFamilies) << c.what;
    }
}

// The checks after the step go through the controller, the profile and the entity list, and not
// through the fixture's world, because the island has been left by then.
TEST_F(TaskTest, FastMiniGameLeavesTheIslandSavedForTheGame)
{
    const std::unique_ptr<CTask> task =
        TaskStarting(R"(<cell command="FAST_MINI_GAME" cell="MAGIC_PLACE_TAILS"/>)");
    CPlayScreen* controller = GetGameDataManager().m_pGameController;
    ASSERT_NE(controller, nullptr);
    task->RunStartCommands();
    m_Session.Step();
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    EXPECT_TRUE(m_pProfile->HasSave());
    EXPECT_EQ(Count<CTailsScreen>(), 1);
}

// The mini-game's leaving saves before the campaign moves on, and then there is no island left to
// save: the profile file keeps the advance.
TEST_F(TaskTest, AVictoryThatLeavesForAMiniGameKeepsTheCampaignsAdvance)
{
    QLMTest::WriteTextFile(m_Session.Folder() + "won.xml", R"(<task type="collection">
        <victory><cell command="FAST_MINI_GAME" cell="MAGIC_PLACE_TAILS"/></victory></task>)");
    QLMTest::WriteTextFile(m_Session.Folder() + "list.xml",
                           "<locations><task>" + m_Session.Folder() + "won.xml</task></locations>");
    CTaskManager& tasks = GetTaskManager();
    ASSERT_TRUE(tasks.LoadLocations(m_Session.Folder() + "list.xml"));
    // The added task is the last in the list, so its index is the size less one, and the advance
    // to won + 1 goes just past the end.
    const auto won = static_cast<std::int32_t>(tasks.GetTaskPaths().size()) - 1;
    m_pProfile->SetTask(won);
    // A known start: the victory adds 50, so 150 must appear both in the profile and in its file.
    m_pProfile->SetExperience(100);
    // Its window seen, as a band only hails a task announced.
    m_pProfile->SetShowTask(true);
    ASSERT_TRUE(tasks.LoadTask(won));
    ASSERT_TRUE(tasks.GetCurrentTask()->Complete());
    m_Session.Step();

    // Enter answers the OK of the victory band. The advance and the victory's command follow it
    // and must be done within the time given here.
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    m_Session.Advance(1.5f);

    EXPECT_EQ(Count<CTailsScreen>(), 1);
    EXPECT_EQ(GetGameDataManager().m_pGameController->m_pTerrainScreen, nullptr);
    EXPECT_EQ(m_pProfile->GetTask(), won + 1);
    EXPECT_EQ(m_pProfile->GetExperience(), 150);
    // The profile in memory would look right even if the file had been written before the advance,
    // so the file is read as well.
    const std::string users = QLMTest::ReadFile(GetGameDataManager().GetProfileFilePath());
    EXPECT_NE(users.find("<task>" + std::to_string(won + 1) + "</task>"), std::string::npos) << users;
    EXPECT_NE(users.find("<experience>150</experience>"), std::string::npos) << users;
}

// The campaign is won when its last command runs: a player who leaves during the closing story or
// the credits does not meet the command again.
TEST_F(TaskTest, EndGameWinsTheCampaignAndTellsTheClosingStory)
{
    // Cleared first, so that only the command can account for the true found below.
    m_pProfile->win = false;
    const std::unique_ptr<CTask> task = TaskStarting(R"(<cell command="END_GAME"/>)");
    task->RunStartCommands();
    m_Session.Step();
    EXPECT_TRUE(m_pProfile->win);
    // Read after a single step, while the story has only begun: the win must not wait for its end
    // to be saved.
    const std::string users = QLMTest::ReadFile(GetGameDataManager().GetProfileFilePath());
    EXPECT_NE(users.find("<win>1</win>"), std::string::npos) << users;
    const CHistoryScreen* story = nullptr;
    for (CEntity* entity : m_Session.Engine().m_pEntityManager->GetEntities())
    {
        if (auto* found = dynamic_cast<CHistoryScreen*>(entity))
            story = found;
    }
    ASSERT_NE(story, nullptr);
    // The name tells the closing story from any other shown by the same screen class.
    EXPECT_EQ(story->GetName(), "end_history");
}

} // namespace
