#include "campaign/VictoryTaskScreen.h"

#include "campaign/NewTaskScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/MenuScreen.h"
#include "frontend/QuestionContScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/bricks/StartBrickScreen.h"
#include "minigames/gomoku/GomokuScreen.h"
#include "minigames/match3/StartMiniGameScreen.h"
#include "minigames/sprout/StartSproutScreen.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/MenuGame.h"
#include "support/PlayerBot.h"
#include "ui/HintGlobalScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Far enough from the view that the lead glides to the building for seconds.
constexpr float kFarFromTheView = 600.0f;

// The moment of a victory at which the player leaves the game through the in-game menu.
enum class EMoment
{
    BandShowing,   // before the band's OK
    BandAside,     // a press on Menu as the band came sent it aside
    JustAfterOk,   // the band starts to slide away
    HalfASecondOn, // the band half way out
    AllButOut,     // the band all but out
    LeadUnderWay,  // the band gone, the view gliding to the totem or the stable
};

const char* NameOf(EMoment moment)
{
    switch (moment)
    {
    case EMoment::BandShowing:
        return "WhileTheBandShows";
    case EMoment::BandAside:
        return "WithTheBandSentAsideByThePressOnMenu";
    case EMoment::JustAfterOk:
        return "JustAfterTheBandsOk";
    case EMoment::HalfASecondOn:
        return "HalfASecondAfterTheBandsOk";
    case EMoment::AllButOut:
        return "AsTheBandIsAllButOut";
    case EMoment::LeadUnderWay:
        return "WhileTheLeadToItsGameGlides";
    }
    return "";
}

// The campaign's progress that a victory changes.
struct SProgress
{
    std::int32_t task;
    std::int32_t experience;
    std::size_t people;
};

// A new game begun from the main menu with the tutorial's hints declined. The test sets the
// campaign at the task it wins and stands that task's building on the island, finished, by hand;
// the player does the rest with the mouse and the keys.
class CVictoryLeftTest : public QLMTest::CMenuGameTest
{
protected:
    void SetUp() override
    {
        CMenuGameTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartNewGame());
        ASSERT_TRUE(m_Hands.WaitUntil([this] { return IsIslandShown(); }, 5.0f, "the island"));
    }

    bool IsIslandShown() { return World() && World()->GetWorldAlpha() == 1.0f; }
    std::int32_t TaskIndex(const std::string& file)
    {
        const std::vector<std::string>& paths = GetTaskManager().GetTaskPaths();
        const auto found = std::find_if(paths.begin(), paths.end(),
                                        [&file](const std::string& path) { return path.ends_with(file); });
        EXPECT_NE(found, paths.end()) << file;
        return static_cast<std::int32_t>(found - paths.begin());
    }
    SProgress Progress()
    {
        return {Profile().GetTask(), Profile().GetExperience(), World() ? World()->m_Humans.size() : 0u};
    }
    static bool IsOpen(const SPlayerProfile& profile, std::int32_t miniGame)
    {
        const SLevelProgress* game = profile.GetLevelProgress(miniGame);
        return game && game->open;
    }
    // The player as the profile file last written keeps it.
    SPlayerProfile Saved()
    {
        SPlayerProfile saved;
        TiXmlDocument document;
        EXPECT_TRUE(
            document.LoadFile(GetGameDataManager().GetProfileFilePath().c_str(), TIXML_ENCODING_LEGACY));
        const TiXmlElement* main = document.FirstChildElement("Main");
        const TiXmlElement* users = main ? main->FirstChildElement("AllUsers") : nullptr;
        const TiXmlElement* player = users ? users->FirstChildElement("player") : nullptr;
        EXPECT_NE(player, nullptr);
        if (player)
            saved.LoadFromXml(*player);
        return saved;
    }

    // The task of the file becomes the profile's, announced and loaded, and its building stands
    // finished far from the view; once the mouse rests, the task is won and its band comes in, or
    // for the moment the band is sent aside, starts to.
    void WinTheTaskWithItsBuildingSetDownByHand(const std::string& file, std::int32_t building,
                                                EMoment moment)
    {
        const std::int32_t task = TaskIndex(file);
        Profile().SetTask(task);
        Profile().SetShowTask(true);
        ASSERT_TRUE(GetTaskManager().LoadTask(task));
        const CVector view(400.0f - World()->GetWorldX(), 230.0f - World()->GetWorldY());
        const auto far = [&view](const CVector& cell) {
            return (cell * static_cast<float>(CTerrainEntity::kCellSize) - view).GetLength() >
                   kFarFromTheView;
        };
        ASSERT_NE(QLMTest::BuildNearMiddle(*World(), building, far), nullptr);
        m_Hands.MoveTo(400.0f, 200.0f);
        if (moment == EMoment::BandAside)
        {
            ASSERT_TRUE(m_Hands.WaitUntil([this] { return m_Hands.TopIs<CVictoryTaskScreen>() != nullptr; },
                                          5.0f, "the band"));
            return;
        }
        ASSERT_TRUE(m_Hands.WaitUntil(
            [this] { return m_Hands.TopIs<CVictoryTaskScreen>() && m_Hands.FindButton("OK"); }, 5.0f,
            "the band"))
            << m_Hands.Journal();
        m_Hands.Wait(1.0f);
    }

    // The band's OK, or for the band sent aside the press on Menu as it comes, then the moment's
    // wait.
    void ComeToTheMoment(EMoment moment)
    {
        if (moment == EMoment::BandShowing)
            return;
        if (moment == EMoment::BandAside)
        {
            ASSERT_NO_FATAL_FAILURE(ClickWhereMenuIsDrawn());
            ASSERT_FALSE(m_Hands.TopIs<CVictoryTaskScreen>()) << "the band went aside";
            return;
        }
        ASSERT_TRUE(m_Hands.ClickButton("OK")) << m_Hands.Journal();
        switch (moment)
        {
        case EMoment::HalfASecondOn:
            WaitForTheNextPressToLand(0.5f);
            break;
        case EMoment::AllButOut:
            WaitForTheNextPressToLand(0.8f);
            break;
        case EMoment::LeadUnderWay:
            ASSERT_TRUE(m_Hands.WaitUntil(
                [this]
                {
                    const std::vector<CHintScreenTotem*> leads = m_Session.Live<CHintScreenTotem>();
                    return m_Session.Live<CVictoryTaskScreen>().empty() && !leads.empty() &&
                           !leads.front()->GetMarker() && World()->GetGlideEffector();
                },
                3.0f, "the view gliding to the building"))
                << m_Hands.Journal();
            break;
        default:
            break;
        }
    }

    // The panel's buttons wait under the band: the player aims at where Menu is drawn.
    void ClickWhereMenuIsDrawn()
    {
        const std::vector<CMyButtonEntity*> buttons = m_Session.Live<CMyButtonEntity>();
        const auto menu =
            std::find_if(buttons.begin(), buttons.end(),
                         [](const CMyButtonEntity* button) { return button->GetName() == "Menu"; });
        ASSERT_NE(menu, buttons.end());
        const CRect box = (*menu)->m_Rect;
        m_Hands.Click((box.x1 + box.x2) / 2.0f, (box.y1 + box.y2) / 2.0f);
    }

    // Real frames until a click begun then presses that many game seconds from now: its mouse move
    // and its press take a frame each. The band slides away in one game second.
    void WaitForTheNextPressToLand(float gameSeconds)
    {
        m_Hands.Wait(gameSeconds / m_Session.Engine().m_fTimeScale - 2.0f * m_Session.GetDt());
    }

    // Esc or the panel's Menu (but for the band sent aside, where it was pressed already), then the
    // in-game menu's EXIT, up to the main menu.
    void LeaveThroughTheMenu(EMoment moment, bool byKey)
    {
        if (moment == EMoment::BandAside)
            m_Hands.Note("Menu pressed as the band came");
        else if (byKey)
        {
            m_Hands.Note("Esc");
            m_Hands.Key(QLMPlatform::KEY_ESCAPE);
        }
        else if (moment == EMoment::BandShowing)
            ASSERT_NO_FATAL_FAILURE(ClickWhereMenuIsDrawn());
        else
            ASSERT_TRUE(m_Hands.ClickButton("Menu")) << m_Hands.Journal();
        ASSERT_TRUE(
            m_Hands.WaitUntil([this] { return m_Hands.FindButton("4") != nullptr; }, 5.0f, "the game's menu"))
            << m_Hands.Journal();
        ASSERT_TRUE(m_Hands.ClickButton("4")) << m_Hands.Journal();
        ASSERT_TRUE(m_Hands.WaitUntil([this]
                                      { return m_Hands.TopIs<CMenuScreen>() && m_Hands.FindButton("Play"); },
                                      5.0f, "the main menu"))
            << m_Hands.Journal();
    }

    // Play on the main menu, nothing of the game left standing over it, and yes to the continue
    // question, up to the island.
    void ContinueFromTheMainMenu()
    {
        ASSERT_TRUE(m_Hands.ClickButton("Play")) << m_Hands.Journal();
        ASSERT_TRUE(m_Hands.WaitUntil(
            [this] { return m_Hands.TopIs<CQuestionContScreen>() && m_Hands.FindButtonOnTop("YES"); }, 5.0f,
            "the continue question"))
            << m_Hands.Journal();
        ASSERT_TRUE(m_Hands.ClickButton("YES")) << m_Hands.Journal();
        ASSERT_TRUE(m_Hands.WaitUntil([this] { return IsIslandShown(); }, 5.0f, "the continued island"))
            << m_Hands.Journal();
    }

    // The task won, the moment of its victory come and the game left through the menu, by key or
    // by Menu; before is the progress the victory started from.
    void LeaveAtTheMoment(const std::string& file, std::int32_t building, EMoment moment, bool byKey,
                          SProgress& before)
    {
        ASSERT_NO_FATAL_FAILURE(WinTheTaskWithItsBuildingSetDownByHand(file, building, moment));
        before = Progress();
        ASSERT_NO_FATAL_FAILURE(ComeToTheMoment(moment));
        ASSERT_NO_FATAL_FAILURE(LeaveThroughTheMenu(moment, byKey));
    }

    QLMTest::CPlayerBot m_Hands{m_Session};
};

// A case's name: its task file without the extension and the underscores, then its moment.
std::string CaseName(std::string file, EMoment moment)
{
    file = file.substr(0, file.find('.'));
    file.erase(std::remove(file.begin(), file.end(), '_'), file.end());
    return file + NameOf(moment);
}

// A task whose victory opens a mini-game through a lead to its building.
struct SLeadingTask
{
    const char* file;
    std::int32_t building;
    std::int32_t miniGame;
    // Whether the screen is the one the game opens with.
    bool (*opensWith)(const CEntity* screen);
};

template <class TScreen> bool Is(const CEntity* screen)
{
    return dynamic_cast<const TScreen*>(screen) != nullptr;
}

struct SLeadCase
{
    SLeadingTask task;
    EMoment moment;
};

void PrintTo(const SLeadCase& c, std::ostream* out)
{
    *out << c.task.file << " " << NameOf(c.moment);
}

class AVictoryThatLeadsToAGameLeftThroughTheMenuTest : public CVictoryLeftTest,
                                                       public ::testing::WithParamInterface<SLeadCase>
{
};

// A player who left through the menu while the stable's band slid away continued in the next task,
// but the five-in-a-row game never opened: the lead to the stable had died with the island. Every
// moment of the victory now keeps all it gives: the next task, the experience, the game open, in
// the saved profile too, and the lead to the game comes again on the continued island.
TEST_P(AVictoryThatLeadsToAGameLeftThroughTheMenuTest, KeepsAllItGivesWithTheBuildingSetDownByHand)
{
    const SLeadCase& c = GetParam();
    SProgress before{};
    ASSERT_NO_FATAL_FAILURE(
        LeaveAtTheMoment(c.task.file, c.task.building, c.moment,
                         c.moment == EMoment::JustAfterOk || c.moment == EMoment::BandShowing, before));

    const SPlayerProfile saved = Saved();
    EXPECT_EQ(saved.GetTask(), before.task + 1) << "the saved task";
    EXPECT_EQ(saved.GetExperience(), before.experience + 50) << "the saved experience";
    EXPECT_TRUE(IsOpen(saved, c.task.miniGame)) << "the game saved open";
    EXPECT_NE(saved.GetOwedLead(), nullptr) << "the lead to it saved as owed";

    ASSERT_NO_FATAL_FAILURE(ContinueFromTheMainMenu());
    const SProgress after = Progress();
    EXPECT_EQ(after.task, before.task + 1);
    EXPECT_EQ(after.experience, before.experience + 50);
    EXPECT_TRUE(IsOpen(Profile(), c.task.miniGame)) << "open in the games list";
    EXPECT_TRUE(m_Hands.WaitUntil([&] { return World() == nullptr && c.task.opensWith(Top()); }, 20.0f,
                                  "the lead to open the game on the continued island"))
        << m_Hands.Journal();
    EXPECT_EQ(Profile().GetOwedLead(), nullptr) << "reached, the game is owed no more";
}

constexpr SLeadingTask kLeadingTasks[] = {
    {"task_stable.xml", STABLE, MAGIC_PLACE_GOMOKU, Is<CGomokuScreen>},
    {"task_totem_1.xml", TOTEM_1, MAGIC_PLACE_REPLACE, Is<CStartMiniGameScreen>},
    {"task_totem_2.xml", TOTEM_2, MAGIC_PLACE_SPROUT, Is<CStartSproutScreen>},
    {"task_totem_3.xml", TOTEM_3, MAGIC_PLACE_BRICK, Is<CStartBrickScreen>},
};

std::vector<SLeadCase> LeadCases()
{
    std::vector<SLeadCase> cases;
    for (const SLeadingTask& task : kLeadingTasks)
    {
        for (const EMoment moment : {EMoment::BandShowing, EMoment::BandAside, EMoment::JustAfterOk,
                                     EMoment::HalfASecondOn, EMoment::LeadUnderWay})
            cases.push_back({task, moment});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Moments, AVictoryThatLeadsToAGameLeftThroughTheMenuTest,
                         ::testing::ValuesIn(LeadCases()),
                         [](const ::testing::TestParamInfo<SLeadCase>& info)
                         { return CaseName(info.param.task.file, info.param.moment); });

// A task whose victory does no more than advance, and one that brings a new couple.
struct SWindowCase
{
    const char* file;
    std::int32_t building;
    // The next task's text, as its window shows it.
    const char* next;
    std::size_t newcomers;
    EMoment moment;
};

void PrintTo(const SWindowCase& c, std::ostream* out)
{
    *out << c.file << " " << NameOf(c.moment);
}

class TheNextTasksWindowAfterAVictoryLeftTest : public CVictoryLeftTest,
                                                public ::testing::WithParamInterface<SWindowCase>
{
};

// The band's end ran whenever its slide ended, before or after the player had left: the victory
// could be lost, so that the continued game announced the won task again instead of the next one,
// or its new couple's message stood over the in-game menu or the main menu. Continued, the game is
// in the next task with what the victory gave, and the next task's window comes once the mouse
// rests.
TEST_P(TheNextTasksWindowAfterAVictoryLeftTest, ComesByItselfWithTheBuildingSetDownByHand)
{
    const SWindowCase& c = GetParam();
    SProgress before{};
    ASSERT_NO_FATAL_FAILURE(
        LeaveAtTheMoment(c.file, c.building, c.moment, c.moment == EMoment::HalfASecondOn, before));
    ASSERT_NO_FATAL_FAILURE(ContinueFromTheMainMenu());

    const SProgress after = Progress();
    EXPECT_EQ(after.task, before.task + 1);
    EXPECT_EQ(after.experience, before.experience + 50);
    EXPECT_EQ(after.people, before.people + c.newcomers);
    m_Hands.MoveTo(400.0f, 200.0f);
    ASSERT_TRUE(m_Hands.WaitUntil([this] { return m_Hands.TopIs<CNewTaskScreen>() != nullptr; },
                                  2.0f * CTerrainScreen::kTaskTimerSeconds, "the next task's window"))
        << m_Hands.Journal();
    ASSERT_NE(GetTaskManager().GetCurrentTask(), nullptr);
    EXPECT_EQ(GetTaskManager().GetCurrentTask()->GetText(false), c.next);
}

std::vector<SWindowCase> WindowCases()
{
    std::vector<SWindowCase> cases;
    for (const EMoment moment : {EMoment::BandShowing, EMoment::BandAside, EMoment::JustAfterOk,
                                 EMoment::HalfASecondOn, EMoment::AllButOut})
    {
        cases.push_back({"task_depot_wood.xml", HUT_DEPOT_WOOD, "TASK_DEPOT_EAT", 0, moment});
        cases.push_back({"task_depot_eat.xml", HUT_DEPOT_EAT, "TASK_FRUIT", 2, moment});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Moments, TheNextTasksWindowAfterAVictoryLeftTest, ::testing::ValuesIn(WindowCases()),
                         [](const ::testing::TestParamInfo<SWindowCase>& info)
                         { return CaseName(info.param.file, info.param.moment); });

} // namespace
