#include "campaign/NewTaskScreen.h"

#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "campaign/VictoryTaskScreen.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Object.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/MenuGame.h"
#include "support/PlayerBot.h"
#include "ui/NewPairHumanScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

namespace fs = std::filesystem;

constexpr float kTaskWindowSeconds = 9.0f;

GameDataManager& Data()
{
    return GetGameDataManager();
}

// A new game begun from the main menu with the tutorial's hints declined, so nothing but the
// campaign holds the task windows back.
class CampaignEndToEndTest : public QLMTest::CMenuGameTest
{
protected:
    void SetUp() override
    {
        CMenuGameTest::SetUp();
        StartNewGame();
        ASSERT_FALSE(Profile().use_hint);
    }
    // The game quit as the window's close button quits it.
    void Quit()
    {
        m_Session.Engine().OnExit();
        m_Session.Step();
        m_Session.Shutdown();
    }
    // Started again, and the saved game continued from the menu.
    void Continue()
    {
        CMenuGameTest::TearDown();
        Boot(VELMORIN_GAME_DIR);
        ContinueGame();
        ASSERT_NE(World(), nullptr);
    }

    CTask* Task() { return GetTaskManager().GetCurrentTask(); }
    // Game seconds until the test holds, -1 when it did not within the limit.
    float SecondsUntil(const std::function<bool()>& done, float limit)
    {
        const int frames = m_Session.StepUntil(done, static_cast<int>(limit / kDt));
        return frames < 0 ? -1.0f : static_cast<float>(frames) * kDt * m_Session.Engine().m_fTimeScale;
    }
    bool IsNewTaskWindowOpen() { return TopIs<CNewTaskScreen>() != nullptr; }
    // Shown or sliding away: its OK hands the island back at once.
    bool IsVictoryOpen() { return !m_Session.Live<CVictoryTaskScreen>().empty(); }
    // Enter on the window on top, then the frames its fade or slide takes.
    void CloseTheWindow()
    {
        m_Session.Tap(KEY_ENTER);
        m_Session.Advance(1.5f);
    }
    // The builders' work on the shaman hut's last stage, all at once.
    // The hut finished by the builders' steps called directly, not by people sent to it.
    void FinishTheShamanHutByHand()
    {
        CObject* stage = World()->FindObjectOfKind(HUT_SHAMAN_BASIS_2);
        ASSERT_NE(stage, nullptr);
        std::string idea;
        for (int step = 0; step < 1000 && stage->GetKind() == HUT_SHAMAN_BASIS_2; ++step)
        {
            if (CObject* next = stage->BuildStep(1.0f, idea))
                stage = next;
        }
        ASSERT_EQ(World()->CountObjectsOfKind(HUT_SHAMAN), 1);
    }
    std::string UsersFile() { return QLMTest::ReadFile(Data().GetProfileFilePath()); }
    // The first three tasks in turn: each window closed with Enter once it came, its building set
    // down finished by hand, its band closed with Enter, up to the food store's band, which
    // stays.
    void WinTheFirstTasksUpToTheFoodStoresBandByHand()
    {
        const std::int32_t buildings[] = {HUT_SHAMAN, HUT_DEPOT_WOOD, HUT_DEPOT_EAT};
        for (const std::int32_t building : buildings)
        {
            SCOPED_TRACE(building);
            if (IsVictoryOpen())
                CloseTheWindow();
            ASSERT_TRUE(StepUntil([this] { return IsNewTaskWindowOpen(); }, kTaskWindowSeconds + 1.0f));
            CloseTheWindow();
            if (building == HUT_SHAMAN)
                FinishTheShamanHutByHand();
            else
                ASSERT_NE(QLMTest::BuildNearMiddle(*World(), building), nullptr);
            ASSERT_TRUE(StepUntil([this] { return IsVictoryOpen(); }, 2.0f));
        }
    }
};

TEST_F(CampaignEndToEndTest, TheOpeningTasksAreAnnouncedWonAndSavedInTurnWithTheHutFinishedByHand)
{
    // Task 0 loads when the island first asks for its window.
    EXPECT_EQ(Task(), nullptr);
    ASSERT_GE(SecondsUntil([this] { return IsNewTaskWindowOpen(); }, kTaskWindowSeconds + 1.0f), 0.0f);
    ASSERT_NE(Task(), nullptr);
    EXPECT_EQ(Task()->GetTypeName(), "build");
    EXPECT_EQ(Profile().GetTask(), 0);
    EXPECT_FALSE(Profile().IsBuildPermitted(HUT_SHAMAN_BASIS_2));

    CloseTheWindow();
    EXPECT_TRUE(Profile().IsBuildPermitted(HUT_SHAMAN_BASIS_2)) << "its start opens the hut to building";
    EXPECT_TRUE(Profile().HasSave()) << "and the game is saved";

    FinishTheShamanHutByHand();
    m_Session.Step(2);
    EXPECT_TRUE(IsVictoryOpen()) << "the finished hut wins the task at once";
    EXPECT_TRUE(Task()->IsDone());

    const std::int32_t experience = Profile().GetExperience();
    fs::remove(Profile().GetSaveFile());
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return !IsVictoryOpen(); }, 2.0f));
    m_Session.Step();
    EXPECT_EQ(Profile().GetTask(), 1);
    EXPECT_EQ(Profile().GetExperience(), experience + 50);
    EXPECT_TRUE(fs::exists(Profile().GetSaveFile()));
    EXPECT_NE(UsersFile().find("<task>1</task>"), std::string::npos) << UsersFile();
    EXPECT_EQ(Task(), nullptr) << "the next task loads when its window is asked for";

    // The next window comes 9 seconds later, not before.
    const float waited = SecondsUntil([this] { return IsNewTaskWindowOpen(); }, kTaskWindowSeconds + 1.0f);
    EXPECT_NEAR(waited, kTaskWindowSeconds, 0.2f);
    ASSERT_NE(Task(), nullptr);
    EXPECT_EQ(Task()->GetTypeName(), "build") << "the wood store comes second";
    CloseTheWindow();
    EXPECT_TRUE(Profile().IsBuildPermitted(HUT_DEPOT_WOOD_BASIS_1));
    const CToolsEntity* axe = World()->FindToolsById(TOOLS_AX);
    ASSERT_NE(axe, nullptr);
    EXPECT_FALSE(axe->m_bHidden) << "the axe turns up for the woodcutters the store will take";
    m_Session.Step(3);
    EXPECT_FALSE(IsVictoryOpen()) << "no store stands yet";
}

// The quit has saved; the windows' closing steps do not run as the program ends, so the game goes
// on where it was.
TEST_F(CampaignEndToEndTest, QuittingWithATaskWindowOpenResumesTheSameTaskWithTheHutFinishedByHand)
{
    ASSERT_TRUE(StepUntil([this] { return IsNewTaskWindowOpen(); }, kTaskWindowSeconds + 1.0f));
    Quit();
    EXPECT_FALSE(Profile().IsBuildPermitted(HUT_SHAMAN_BASIS_2)) << "its start does not run at the end";
    Continue();
    EXPECT_EQ(Profile().GetTask(), 0);
    EXPECT_FALSE(Profile().IsBuildPermitted(HUT_SHAMAN_BASIS_2));
    ASSERT_TRUE(StepUntil([this] { return IsNewTaskWindowOpen(); }, kTaskWindowSeconds + 1.0f));
    CloseTheWindow();

    FinishTheShamanHutByHand();
    ASSERT_TRUE(StepUntil([this] { return IsVictoryOpen(); }, 1.0f));
    const std::int32_t experience = Profile().GetExperience();
    Quit();
    EXPECT_EQ(Profile().GetTask(), 0) << "the band's closing steps do not run at the end";
    EXPECT_EQ(Profile().GetExperience(), experience);
    Continue();
    EXPECT_EQ(Profile().GetTask(), 0) << "not won until the band is closed";
    EXPECT_EQ(Profile().GetExperience(), experience);
    ASSERT_TRUE(StepUntil([this] { return IsNewTaskWindowOpen(); }, kTaskWindowSeconds + 1.0f));
    CloseTheWindow();
    ASSERT_TRUE(StepUntil([this] { return IsVictoryOpen(); }, 1.0f)) << "the saved hut wins it again";
}

// Where the player's hand is after the new couple's message, while the island owes the fruit task's
// window.
struct SHandAfterTheCouple
{
    const char* name;
    // The button the mouse rests on, by its entity's name; none for the island.
    const char* restsOn;
    // Seconds between clicks on the island, each a second before a multiple of them, so one comes a
    // second before each round of the timer; 0 for none.
    float clickEvery;
    // Game seconds of the island after the band in which the window comes.
    float earliest, latest;
};

void PrintTo(const SHandAfterTheCouple& hand, std::ostream* out)
{
    *out << hand.name;
}

class TheFruitTasksWindowAfterTheNewCoupleTest : public CampaignEndToEndTest,
                                                 public ::testing::WithParamInterface<SHandAfterTheCouple>
{
protected:
    // The centre of the island screen's button of that name, paused or not.
    CVector ButtonCentre(const std::string& name)
    {
        for (CEntity* entity : Manager().GetEntities())
        {
            if (auto* button = dynamic_cast<CMyButtonEntity*>(entity); button && button->GetName() == name)
                return CVector((button->m_Rect.x1 + button->m_Rect.x2) / 2.0f,
                               (button->m_Rect.y1 + button->m_Rect.y2) / 2.0f);
        }
        ADD_FAILURE() << "no button " << name;
        return CVector(400.0f, 200.0f);
    }
};

// The food store's band brings a new couple; the fruit task's window then comes by itself, but it
// came only when the timer's round fell in a moment the mouse rested: a player clicking about the
// island every few seconds, each time just before the round, never got it. It now comes at the
// first rest after a round that found the player busy. And the mouse resting where a selected
// person's portrait shows, with nobody selected, held it for good, as if over a button there.
TEST_P(TheFruitTasksWindowAfterTheNewCoupleTest, ComesOnceTheMouseRestsWithTheStoresBuiltByHand)
{
    const SHandAfterTheCouple& hand = GetParam();
    ASSERT_NO_FATAL_FAILURE(WinTheFirstTasksUpToTheFoodStoresBandByHand());
    m_Session.Tap(KEY_ENTER);
    // The task's timer starts as the band goes and runs on until the message comes over the island.
    ASSERT_TRUE(StepUntil([this] { return !IsVictoryOpen(); }, 2.0f));
    const float beforeTheMessage =
        SecondsUntil([this] { return !m_Session.Live<CNewPairHumanScreen>().empty(); }, 4.0f);
    ASSERT_GE(beforeTheMessage, 0.0f) << "the new couple's message";
    ASSERT_TRUE(
        StepUntil([this] { return TopIs<CNewPairHumanScreen>() && Top()->GetWorldAlpha() == 1.0f; }, 3.0f))
        << "the new couple's message";
    ASSERT_NO_FATAL_FAILURE(ClickButtonOnTop("OK"));
    ASSERT_TRUE(StepUntil([this] { return TopIs<CTerrainScreen>() != nullptr; }, 2.0f));
    EXPECT_EQ(Profile().GetTask(), 3);
    ASSERT_FALSE(Data().GetTerrainScreen()->IsAnyHumanSelected());

    QLMTest::CPlayerBot hands(m_Session);
    const CVector rest = hand.restsOn ? ButtonCentre(hand.restsOn) : CVector(400.0f, 200.0f);
    // The island is back with the release on OK; the hand then goes to rest.
    const float start = hands.GameSeconds();
    hands.MoveTo(rest.x, rest.y);
    const auto now = [&] { return hands.GameSeconds() - start; };
    float nextClick = hand.clickEvery > 0.0f ? hand.clickEvery - 1.0f : -1.0f;
    float lastClick = -100.0f;
    while (!IsNewTaskWindowOpen() && now() < 6.0f * kTaskWindowSeconds)
    {
        if (nextClick >= 0.0f && now() >= nextClick)
        {
            lastClick = now();
            hands.Note("a click on the island");
            hands.Click(rest.x, rest.y);
            nextClick += hand.clickEvery;
        }
        else
            hands.Frames();
    }
    ASSERT_TRUE(IsNewTaskWindowOpen()) << "the window never came\n" << hands.Journal();
    EXPECT_GE(now(), hand.earliest - beforeTheMessage);
    EXPECT_LE(now(), hand.latest - beforeTheMessage);
    EXPECT_GE(now() - lastClick, 2.0f) << "it waits for the mouse to rest";
    ASSERT_NE(Task(), nullptr);
    EXPECT_EQ(Task()->GetText(false), "TASK_FRUIT");
}

INSTANTIATE_TEST_SUITE_P(
    Hands, TheFruitTasksWindowAfterTheNewCoupleTest,
    ::testing::Values(SHandAfterTheCouple{"ClickingAboutTheIslandEveryThreeSecondsJustBeforeEachRound",
                                          nullptr, 3.0f, kTaskWindowSeconds, kTaskWindowSeconds + 1.5f},
                      SHandAfterTheCouple{"RestingOnThePortraitsPlaceWithNobodySelected", "CurrHuman", 0.0f,
                                          kTaskWindowSeconds - 0.2f, kTaskWindowSeconds + 0.2f}),
    [](const ::testing::TestParamInfo<SHandAfterTheCouple>& info) { return std::string(info.param.name); });

} // namespace
