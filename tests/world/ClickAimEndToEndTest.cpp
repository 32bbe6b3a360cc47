#include "world/TerrainEntity.h"

#include "campaign/NewTaskScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "campaign/VictoryTaskScreen.h"
#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/LiveChild.h"
#include "frontend/PlayMenuScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Palm.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "support/PlayerBot.h"
#include "tribe/HumanEntity.h"
#include "ui/BuildScreen.h"
#include "ui/DeadHumanScreen.h"
#include "ui/HintGlobalScreen.h"
#include "ui/NewPairHumanScreen.h"
#include "ui/ToolsScreen.h"
#include "world/PlayerAttention.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_LBUTTON;

constexpr unsigned kSeed = 52;

// The starting island as a new game opens it with every tool owned and hints off, faded in; a test
// takes a tool away or queues a lesson by hand. The player's clicks come through the mouse.
class ClickAimOnAPreparedIslandTest : public QLMTest::CPreparedIslandTest<kSeed>
{
protected:
    CVector View() const { return CVector(m_pWorld->m_fX, m_pWorld->m_fY); }
    bool ViewIs(const CVector& view) const { return View().x == view.x && View().y == view.y; }

    // The thing is what a click at the mouse would mean: no person over it, nothing drawn in front.
    bool OnlyUnderMouse(CObject& thing) const
    {
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            if (person->IsMouseOver())
                return false;
        }
        for (CObject* object : m_pWorld->m_Objects)
        {
            if (object != &thing && object->IsMouseOver() && object->GetWorldDepth() > thing.GetWorldDepth())
                return false;
        }
        return thing.IsMouseOver();
    }

    // A point of the screen's island where only the ground lies, searched round the point; the
    // mouse ends there.
    bool FindGroundNear(const CVector& around, CVector& found)
    {
        const std::optional<CVector> ground =
            QLMTest::FindGroundNear(m_Session, *m_pWorld, around, CRect(-160.0f, -40.0f, 160.0f, 120.0f));
        if (ground)
            found = *ground;
        return ground.has_value();
    }

    // Selects the worker with a click on its body, the view centred on it by hand.
    void SelectWorker() { ASSERT_TRUE(QLMTest::SelectByClickOnBody(m_Session, *m_pWorld, *m_pWorker)); }

    // The worker's first command is the player's walk to that cell.
    ::testing::AssertionResult WalksTo(const CVector& cell) const
    {
        const auto& commands = m_pWorker->GetCommands();
        if (commands.empty())
            return ::testing::AssertionFailure() << "no command";
        const SHumanCommand& head = *commands.front();
        if (head.humanState == WALK_STATE && head.GetTargetPoint() == cell)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "state " << head.humanState << " to (" << head.GetTargetPoint().x << ", "
               << head.GetTargetPoint().y << ")";
    }

    CHintGlobalScreen* FindLesson(std::int32_t id)
    {
        for (CHintGlobalScreen* hint : m_Session.Live<CHintGlobalScreen>())
        {
            if (hint->m_nHintId == id)
                return hint;
        }
        return nullptr;
    }

    CEntity* Top()
    {
        const auto& stack = m_Session.Engine().m_pEntityManager->GetScreenStack();
        return stack.empty() ? nullptr : stack.back();
    }
    bool IsOnStack(CEntity& screen)
    {
        const auto& stack = m_Session.Engine().m_pEntityManager->GetScreenStack();
        return std::find(stack.begin(), stack.end(), &screen) != stack.end();
    }
    template <class T> T* FirstLive()
    {
        const std::vector<T*> live = m_Session.Live<T>();
        return live.empty() ? nullptr : live.front();
    }
    // The profile's task won by hand once the player has left the island alone a moment (a task is
    // hailed only then), and its band's Okay pressed once it has come in.
    void WinTheTaskByHandAndPressItsBandsOk(QLMTest::CPlayerBot& hands)
    {
        ASSERT_TRUE(GetTaskManager().LoadTask(m_pProfile->GetTask()));
        m_Session.Advance(2.5f);
        ASSERT_TRUE(GetTaskManager().GetCurrentTask()->Complete());
        ASSERT_TRUE(
            hands.WaitUntil([&] { return FirstLive<CVictoryTaskScreen>() != nullptr; }, 3.0f, "the band"));
        m_Session.Advance(1.0f);
        ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    }
    CMyButtonEntity* ButtonOn(CEntity& window, const std::string& name)
    {
        for (CMyButtonEntity* button : m_Session.Live<CMyButtonEntity>())
        {
            if (button->GetName() == name && IsDescendantOf(*button, window))
                return button;
        }
        return nullptr;
    }
    // Takes the tool away by hand and turns it up, selects the worker and points at the tool; the
    // tool, or null when a step failed.
    CToolsEntity* PointAtTurnedUp(std::int32_t id)
    {
        m_pProfile->SetToolOwned(id, false);
        CToolsEntity* tool = m_pWorld->FindToolsById(id);
        if (!tool)
            return nullptr;
        // Turned up by hand, so the test need not wait for it.
        tool->RelocateRandomly();
        if (!StepUntil([tool] { return !tool->IsAppearing(); }, 5.0f) ||
            !QLMTest::SelectByClickOnBody(m_Session, *m_pWorld, *m_pWorker))
            return nullptr;
        const bool over = QLMTest::PointAt(m_Session, *m_pWorld, *tool, 24.0f, 40.0f,
                                           [&] { return OnlyUnderMouse(*tool); });
        return over ? tool : nullptr;
    }
    // A grown-up other than the shaman whose body the screen's island shows.
    CHumanEntity* GrownUpInView()
    {
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            CRect body;
            if (person->IsShaman() || person->GetAge() < 16.0f || !person->GetBodyBox(body))
                continue;
            const CVector middle((body.x1 + body.x2) / 2.0f, (body.y1 + body.y2) / 2.0f);
            if (middle.x > 20.0f && middle.x < 780.0f && middle.y > 20.0f && middle.y < 440.0f)
                return person;
        }
        return nullptr;
    }
    CVector Mouse()
    {
        return CVector(m_Session.Core().Input().GetMouseX(), m_Session.Core().Input().GetMouseY());
    }
};

// A refused order used to glide the view to the refusing person, taking the next click with it:
// during the glide the island took no click, and after it the click landed elsewhere. The view
// stays; the lesson of the missing tool shows by the person, still on the screen where it stood,
// once the player has rested.
TEST_F(ClickAimOnAPreparedIslandTest, AnOrderRefusedForALackingToolLeavesTheViewUnderThePlayersNextClick)
{
    struct SCase
    {
        const char* what;
        bool lesson;
    };
    const SCase cases[] = {{"without lessons", false}, {"with the missing tool's lesson", true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pProfile->SetToolOwned(TOOLS_BASKET, false);
        m_pProfile->use_hint = c.lesson;
        m_pWorld->m_PendingHints.clear();
        if (c.lesson)
            m_pWorld->m_PendingHints.push_back(HINT_FAST_NO_TOOLS);
        ASSERT_NO_FATAL_FAILURE(SelectWorker());

        // A palm a few cells off, its bananas in reach of the screen once the view is on it.
        CPalmEntity* palm = nullptr;
        for (CObject* object : m_pWorld->m_Objects)
        {
            auto* candidate = dynamic_cast<CPalmEntity*>(object);
            if (candidate && candidate->GetYield() == CPalmEntity::YIELD_BANANAS &&
                candidate->m_fFruit > 0.0f && m_pWorker->GetCellDistance(candidate->m_Cell) >= 6 &&
                (!palm ||
                 m_pWorker->GetCellDistance(candidate->m_Cell) < m_pWorker->GetCellDistance(palm->m_Cell)))
                palm = candidate;
        }
        ASSERT_NE(palm, nullptr);
        const std::int32_t kind = palm->GetKind();
        ASSERT_TRUE(QLMTest::PointAt(m_Session, *m_pWorld, *palm, 24.0f, 80.0f,
                                     [&] { return OnlyUnderMouse(*palm); }));
        const CVector atPalm(m_Session.Core().Input().GetMouseX(), m_Session.Core().Input().GetMouseY());
        CVector ground;
        ASSERT_TRUE(FindGroundNear(atPalm, ground));
        const CVector groundCell = m_pWorld->GetMouseCell();

        const CVector view = View();
        m_Session.Click(atPalm.x, atPalm.y);
        ASSERT_EQ(m_pWorker->GetRefusal(), "REFUSED_NO_TOOL") << kind;
        // A player's next click comes a moment later.
        for (int frame = 0; frame < 15; ++frame)
        {
            m_Session.Step();
            ASSERT_TRUE(ViewIs(view)) << "frame " << frame << ": the view moved by " << View().x - view.x
                                      << ", " << View().y - view.y;
        }
        if (c.lesson)
        {
            EXPECT_EQ(FindLesson(HINT_FAST_NO_TOOLS), nullptr) << "not while the player is at it";
            ASSERT_TRUE(StepUntil([this] { return FindLesson(HINT_FAST_NO_TOOLS) != nullptr; }, 2.0f))
                << "once the player has rested";
            CHintGlobalScreen* lesson = FindLesson(HINT_FAST_NO_TOOLS);
            EXPECT_EQ(lesson->m_pTarget.Get(), m_pWorker);
            // The lesson takes the next click once it is fully shown, as every click-to-continue
            // board does.
            ASSERT_TRUE(StepUntil([lesson] { return lesson->GetWorldAlpha() == 1.0f; }, 1.0f));
            EXPECT_TRUE(ViewIs(view));
            m_Session.Click(ground.x, ground.y);
            ASSERT_TRUE(StepUntil([&] { return !FindLesson(HINT_FAST_NO_TOOLS); }, 2.0f));
        }
        m_Session.Click(ground.x, ground.y);
        EXPECT_TRUE(WalksTo(groundCell)) << "the click on the ground at (" << groundCell.x << ", "
                                         << groundCell.y << ") sends the worker there";
        EXPECT_TRUE(ViewIs(view));
        m_Session.Advance(3.0f);
    }
}

// A lesson that glides the view waits until the player has not clicked on the island for a while:
// the shaman's first lesson, due as the player clicks, comes only once the player has rested.
TEST_F(ClickAimOnAPreparedIslandTest, ALessonQueuedByHandWaitsForAQuietMomentAfterAClickOnTheIsland)
{
    CVector ground;
    ASSERT_TRUE(FindGroundNear(CVector(400.0f, 250.0f), ground));
    const CVector view = View();
    m_Session.MoveMouse(ground.x + 1.0f, ground.y);
    m_pProfile->use_hint = true;
    m_pWorld->m_PendingHints = {HINT_FAST_LEFT_BUTTON};
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    m_Session.Release(KEY_LBUTTON);
    m_Session.Step();
    // The player goes on moving the mouse about the island for more than a second of game time.
    for (int frame = 0; frame < 40; ++frame)
    {
        m_Session.MoveMouse(ground.x + static_cast<float>(frame % 7), ground.y);
        m_Session.Step();
        ASSERT_EQ(FindLesson(HINT_FAST_LEFT_BUTTON), nullptr) << "frame " << frame;
        ASSERT_TRUE(ViewIs(view)) << "frame " << frame;
    }
    // Once the island has been left alone long enough, the next move brings the lesson.
    m_Session.Advance(1.0f);
    m_Session.MoveMouse(ground.x, ground.y + 2.0f);
    m_Session.Step();
    EXPECT_NE(FindLesson(HINT_FAST_LEFT_BUTTON), nullptr);
}

// "A new tool!" opened in the middle of a click and paused the island under it: the release never
// came to the island and the order was lost. The window now waits for the click to end.
TEST_F(ClickAimOnAPreparedIslandTest, AToolTakenDuringAClickLetsTheClickOrderBeforeItsWindowOpens)
{
    CToolsEntity* axe = PointAtTurnedUp(TOOLS_AX);
    ASSERT_NE(axe, nullptr);
    const CVector atAxe = Mouse();
    CVector ground;
    ASSERT_TRUE(FindGroundNear(atAxe, ground));
    const CVector groundCell = m_pWorld->GetMouseCell();
    m_Session.Click(atAxe.x, atAxe.y);
    const CVector axeCell = axe->m_Cell;

    // The player presses on the ground as the worker is about to take the axe, and lets go once it
    // is taken: a slow click, but a click.
    m_Session.MoveMouse(ground.x, ground.y);
    ASSERT_TRUE(StepUntil([&] { return m_pWorker->GetCellDistance(axeCell) <= 1; }, 30.0f))
        << "the worker went for the axe";
    m_Session.Press(KEY_LBUTTON);
    ASSERT_TRUE(StepUntil([&] { return m_pProfile->HasTool(TOOLS_AX); }, 1.0f))
        << "taken while the button was down";
    m_Session.Release(KEY_LBUTTON);
    m_Session.Step();
    EXPECT_TRUE(WalksTo(groundCell)) << "the click on the ground at (" << groundCell.x << ", " << groundCell.y
                                     << ") sends the worker there";
    EXPECT_TRUE(StepUntil([this] { return !m_Session.Live<CTakeToolsScreen>().empty(); }, 4.0f))
        << "the window comes once the click is over";
}

// A window that opens by itself took the click a player had on its way as it appeared: on Menu,
// on Build, on the island. For a moment from its first picture a press beside it goes where it was
// aimed, the window standing aside until that is over, and a press on its button does nothing.
TEST_F(ClickAimOnAPreparedIslandTest,
       AWindowThatOpensByItselfLeavesTheClicksOfItsFirstMomentsToWhatTheyAimedAt_TasksSetByHand)
{
    CTaskManager& tasks = GetTaskManager();
    struct SCase
    {
        const char* what;
        // Brings the window about; it comes by itself.
        std::function<void()> bring;
        std::function<CEntity*()> window;
        // Where the player's click lands, found before the window comes.
        std::function<CVector()> aim;
        std::function<bool()> took;
        // The button that closes what took the click; none for the island.
        const char* leave;
    };
    CVector groundCell;
    const SCase cases[] = {
        {"A new tool!, its click on Build",
         [&]
         {
             ASSERT_NE(PointAtTurnedUp(TOOLS_AX), nullptr);
             m_Session.Click(Mouse().x, Mouse().y);
         },
         [&]() -> CEntity* { return FirstLive<CTakeToolsScreen>(); }, [] { return CVector(631.0f, 586.0f); },
         [&] { return dynamic_cast<CBuildScreen*>(Top()) != nullptr; }, "Ok"},
        {"the new task window, its click on Menu",
         [&]
         {
             m_pProfile->SetTask(0);
             m_pProfile->SetShowTask(false);
         },
         [&]() -> CEntity* { return FirstLive<CNewTaskScreen>(); }, [] { return CVector(75.0f, 586.0f); },
         [&] { return dynamic_cast<CPlayMenuScreen*>(Top()) != nullptr; }, "1"},
        {"the victory band, its click on the island",
         [&]
         {
             m_pProfile->SetShowTask(true);
             ASSERT_TRUE(tasks.LoadTask(m_pProfile->GetTask()));
             // A task is hailed once the island has been left alone a moment after the last OK.
             m_Session.Advance(2.5f);
             ASSERT_TRUE(tasks.GetCurrentTask()->Complete());
         },
         [&]() -> CEntity* { return FirstLive<CVictoryTaskScreen>(); },
         [&]
         {
             CVector ground;
             EXPECT_TRUE(FindGroundNear(CVector(400.0f, 330.0f), ground));
             groundCell = m_pWorld->GetMouseCell();
             return ground;
         },
         [&] { return WalksTo(groundCell); }, nullptr},
    };
    QLMTest::CPlayerBot hands(m_Session);
    ASSERT_NO_FATAL_FAILURE(SelectWorker());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CVector aim = c.aim();
        ASSERT_NO_FATAL_FAILURE(c.bring());
        ASSERT_TRUE(StepUntil([&] { return c.window() != nullptr; }, 40.0f));
        // Its first picture is drawn; the player's eyes have not caught up with it yet.
        CEntityRef<CEntity> window = c.window();
        CMyButtonEntity* ok = ButtonOn(*window.Get(), "OK");
        ASSERT_NE(ok, nullptr);
        m_Session.Step(5);
        m_Session.SoundPlayed("ButtonPress");
        m_Session.Click(ok->GetWorldX(), ok->GetWorldY());
        m_Session.Step();
        ASSERT_TRUE(window.Get() && Top() == window.Get());
        EXPECT_FALSE(m_Session.SoundPlayed("ButtonPress")) << "a press on its button does nothing";
        m_Session.MoveMouse(aim.x, aim.y);
        m_Session.Press(KEY_LBUTTON);
        m_Session.Step();
        EXPECT_FALSE(IsOnStack(*window.Get())) << "the window stands aside";
        m_Session.Release(KEY_LBUTTON);
        m_Session.Step();
        EXPECT_TRUE(c.took()) << "what lay under it took the click";
        EXPECT_TRUE(window.Get() && window.Get()->IsWorldHidden());
        if (c.leave)
        {
            ASSERT_TRUE(hands.WaitUntil([&] { return hands.FindButton(c.leave) != nullptr; }, 3.0f, c.leave));
            ASSERT_TRUE(hands.ClickButton(c.leave)) << hands.Journal();
        }
        // Once the click is over the window comes again, and after its moment it takes the player's
        // clicks.
        ASSERT_TRUE(StepUntil([&] { return window.Get() && Top() == window.Get(); }, 6.0f));
        EXPECT_FALSE(window.Get()->IsWorldHidden());
        m_Session.Advance(1.0f);
        ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
        EXPECT_TRUE(StepUntil([&] { return !m_Session.Holds(window); }, 3.0f)) << "OK closes it";
    }
}

// The band of a won task leaves the island to the player as it slides away, and its OK has moved
// the campaign on: the Task button then shows nothing of the task just won, but the next task.
TEST_F(ClickAimOnAPreparedIslandTest,
       TheTaskButtonWhileTheVictoryBandSlidesAwayShowsTheNextTask_TaskWonByHand)
{
    QLMTest::CPlayerBot hands(m_Session);
    m_pProfile->SetTask(1);
    m_pProfile->SetShowTask(true);
    ASSERT_NO_FATAL_FAILURE(WinTheTaskByHandAndPressItsBandsOk(hands));
    const CEntityRef<CEntity> band(FirstLive<CVictoryTaskScreen>());
    ASSERT_TRUE(m_Session.Holds(band)) << "the band still slides away";
    EXPECT_EQ(m_pProfile->GetTask(), 2);
    ASSERT_TRUE(hands.ClickButton("Task")) << hands.Journal();
    ASSERT_TRUE(StepUntil([&] { return FirstLive<CNewTaskScreen>() != nullptr; }, 0.3f));
    ASSERT_NE(GetTaskManager().GetCurrentTask(), nullptr);
    EXPECT_EQ(GetTaskManager().GetCurrentTask()->GetText(false), "TASK_DEPOT_EAT")
        << "the next task's window";
}

// The windows that open by themselves on the island.
enum class EWindow
{
    Task,
    NewTool,
    VictoryBand,
    NewCouple,
    DeathNotice
};
// A window as the game brings it, and a click on a tool right after its Okay.
struct SWindowCase
{
    const char* what;
    EWindow window;
    // A task window's task; with a victory, the task before it is won by hand and its band goes with
    // Okay first. The victory band hails this task.
    std::int32_t task;
    bool afterVictory;
    // Lying on the island, where the player aims.
    std::int32_t tool;
    // Hints on with these lessons to come; off without any.
    std::vector<std::int32_t> lessons;
    // The person is selected by a click after Okay, just before the click on the tool.
    bool selectAfter;
};
const SWindowCase kWindowCases[] = {
    {"TheFirstTask", EWindow::Task, 0, false, TOOLS_BASKET, {}, false},
    {"TheFirstTaskWithItsLessons",
     EWindow::Task,
     0,
     false,
     TOOLS_BASKET,
     {HINT_FAST_NEW_TASK_SCREEN, HINT_FAST_CERTAIN_MATERAIL},
     true},
    {"TheHutsTaskWhosePickTurnsUp", EWindow::Task, 5, false, TOOLS_AX, {}, false},
    {"TheHutsTaskWithItsLesson", EWindow::Task, 5, false, TOOLS_BASKET, {HINT_FAST_CERTAIN_MATERAIL}, true},
    {"TheFirstTotemsTaskWhoseStageLessonGlides",
     EWindow::Task,
     4,
     false,
     TOOLS_BASKET,
     {HINT_FAST_TOTEM_1},
     true},
    {"TheFoodStoresTaskAfterTheWoodStoresVictory", EWindow::Task, 2, true, TOOLS_AX, {}, false},
    {"ANewTool", EWindow::NewTool, 0, false, TOOLS_AX, {}, false},
    {"TheWoodStoresVictoryBand", EWindow::VictoryBand, 1, false, TOOLS_AX, {}, false},
    {"TheNewCouple", EWindow::NewCouple, 0, false, TOOLS_AX, {}, false},
    {"TheDeathNotice", EWindow::DeathNotice, 0, false, TOOLS_AX, {}, false},
};
struct SMoment
{
    const char* what;
    // Frames after the release on Okay; none: once the window has gone.
    int frames;
};
const SMoment kMoments[] = {{"AsTheWindowStartsGoing", 1},
                            {"AFifthOfASecondAfter", 10},
                            {"HalfASecondAfter", 25},
                            {"OnceItHasGone", 0}};

class ClickAimOnAPreparedIslandAfterOkTest : public ClickAimOnAPreparedIslandTest,
                                             public ::testing::WithParamInterface<std::tuple<int, int>>
{
protected:
    // Brings a window other than a task's as the game does; it comes unasked.
    void Bring(const SWindowCase& c)
    {
        EntityManager& manager = *m_Session.Engine().m_pEntityManager;
        switch (c.window)
        {
        case EWindow::NewTool:
            m_pScreen->OpenTakeToolsWindow(TOOLS_BASKET);
            break;
        case EWindow::VictoryBand:
            ASSERT_TRUE(GetTaskManager().LoadTask(m_pProfile->GetTask()));
            // A task is hailed once the player has left the island alone a moment.
            m_Session.Advance(2.5f);
            ASSERT_TRUE(GetTaskManager().GetCurrentTask()->Complete());
            break;
        case EWindow::NewCouple:
            m_pScreen->GetAttention()->Bring(
                "new couple",
                [&manager]() -> CEntity*
                {
                    auto* message = new CNewPairHumanScreen();
                    manager.AddEntity(message);
                    return message;
                },
                CPlayerAttention::kWindow);
            break;
        case EWindow::DeathNotice:
            m_pScreen->GetAttention()->Bring(
                "death notice",
                [&manager]() -> CEntity*
                {
                    auto* notice = new CDeadHumanScreen();
                    notice->SetLayer(35.0f);
                    manager.AddEntity(notice);
                    return notice;
                },
                CPlayerAttention::kWindow);
            break;
        case EWindow::Task:
            break;
        }
    }
    CEntity* LiveWindow(EWindow window)
    {
        switch (window)
        {
        case EWindow::Task:
            return FirstLive<CNewTaskScreen>();
        case EWindow::NewTool:
            return FirstLive<CTakeToolsScreen>();
        case EWindow::VictoryBand:
            return FirstLive<CVictoryTaskScreen>();
        case EWindow::NewCouple:
            return FirstLive<CNewPairHumanScreen>();
        case EWindow::DeathNotice:
            return FirstLive<CDeadHumanScreen>();
        }
        return nullptr;
    }
};

// Okay on a window that came by itself gave the island back only once the window had faded or slid
// out: a click aimed at a tool in that moment fell on the paused island and gave no order. Then the
// view glided to the tool a task turned up, or a lesson glided to its subject, carrying the island
// away from under the next clicks. The window leaves with its Okay, and the view keeps still for the
// clicks after; what came after the window still comes.
TEST_P(ClickAimOnAPreparedIslandAfterOkTest, AClickOnAToolRightAfterOkOnAWindowOrdersThePersonToIt)
{
    const SWindowCase& c = kWindowCases[std::get<0>(GetParam())];
    const SMoment& moment = kMoments[std::get<1>(GetParam())];
    QLMTest::CPlayerBot hands(m_Session);
    CToolsEntity* tool = PointAtTurnedUp(c.tool);
    ASSERT_NE(tool, nullptr);
    const CVector aim = Mouse() - CVector(tool->GetWorldX(), tool->GetWorldY());
    if (c.selectAfter)
    {
        m_Session.Press(QLMPlatform::KEY_RBUTTON);
        m_Session.Step();
        m_Session.Release(QLMPlatform::KEY_RBUTTON);
        m_Session.Step();
        ASSERT_FALSE(m_pWorker->IsSelected());
    }
    m_pProfile->use_hint = !c.lessons.empty();
    m_pWorld->m_PendingHints = c.lessons;
    m_pProfile->SetBuildPermission(TOTEM_1_BASIS_1, false);
    m_pProfile->SetTask(c.afterVictory ? c.task - 1 : c.task);
    m_pProfile->SetShowTask(c.afterVictory || c.window != EWindow::Task);
    if (c.afterVictory)
    {
        ASSERT_NO_FATAL_FAILURE(WinTheTaskByHandAndPressItsBandsOk(hands));
    }
    ASSERT_NO_FATAL_FAILURE(Bring(c));
    ASSERT_TRUE(StepUntil(
        [&]
        {
            CEntity* window = LiveWindow(c.window);
            return window && Top() == window && window->GetWorldAlpha() == 1.0f;
        },
        3.0f * CTerrainScreen::kTaskTimerSeconds))
        << "the window comes by itself";
    CEntityRef<CEntity> window = LiveWindow(c.window);
    // Fully in, its moment of grace over.
    m_Session.Advance(1.0f);
    // The lessons on the window are read with a click each.
    for (const std::int32_t lesson : c.lessons)
    {
        if (CHintGlobalScreen* open = FindLesson(lesson); open && open->GetWorldAlpha() == 1.0f)
        {
            m_Session.Click(400.0f, 100.0f);
            ASSERT_TRUE(StepUntil([&] { return !FindLesson(lesson); }, 2.0f)) << lesson;
            m_Session.Advance(0.5f);
        }
    }
    const std::int32_t task = m_pProfile->GetTask();
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    const CVector view = View();
    if (moment.frames > 0)
        m_Session.Step(moment.frames);
    else
        ASSERT_TRUE(StepUntil([&] { return !m_Session.Holds(window); }, 2.0f)) << "OK sends the window away";

    // The worker, or whoever the player selects now.
    CHumanEntity* person = m_pWorker;
    if (c.selectAfter)
    {
        person = GrownUpInView();
        ASSERT_NE(person, nullptr);
        CRect body;
        ASSERT_TRUE(person->GetBodyBox(body));
        m_Session.Click((body.x1 + body.x2) / 2.0f, (body.y1 + body.y2) / 2.0f);
        m_Session.Step(3);
        ASSERT_TRUE(person->IsSelected()) << "a click on the person selects them";
    }
    const CVector at(tool->GetWorldX() + aim.x, tool->GetWorldY() + aim.y);
    m_Session.Click(at.x, at.y);
    const auto& commands = person->GetCommands();
    EXPECT_TRUE(!commands.empty() && commands.front()->humanState == CURTSEY_TOOLS &&
                commands.front()->GetTargetPoint() == tool->m_Cell)
        << "the click at (" << at.x << ", " << at.y << ") sends the person for the tool";
    EXPECT_TRUE(ViewIs(view)) << "the view moved by " << View().x - view.x << ", " << View().y - view.y;
    EXPECT_TRUE(StepUntil([&] { return !m_Session.Holds(window); }, 2.0f)) << "the window goes";
    if (c.window == EWindow::VictoryBand)
    {
        EXPECT_EQ(m_pProfile->GetTask(), task + 1) << "the campaign moves on once";
        ASSERT_TRUE(hands.WaitUntil([&] { return FirstLive<CNewTaskScreen>() != nullptr; },
                                    3.0f * CTerrainScreen::kTaskTimerSeconds, "the next task's window"));
        m_Session.Advance(1.0f);
        ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    }
    EXPECT_TRUE(StepUntil([&] { return m_pProfile->HasTool(c.tool); }, 60.0f)) << "the person takes it";
}

INSTANTIATE_TEST_SUITE_P(WindowsSetByHand, ClickAimOnAPreparedIslandAfterOkTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kWindowCases))),
                                            ::testing::Range(0, static_cast<int>(std::size(kMoments)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(kWindowCases[std::get<0>(info.param)].what) +
                                    kMoments[std::get<1>(info.param)].what;
                         });

} // namespace
