#include "campaign/NewTaskScreen.h"

#include "campaign/MapScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskButtonEntity.h"
#include "campaign/TaskManager.h"
#include "campaign/VictoryTaskScreen.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "kit/TextWatch.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/PlayerBot.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/NewPairHumanScreen.h"
#include "ui/ToolsScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;

// The starting island with the tutorial on and only the lessons a test names still to come; the
// player is at the campaign's first task.
class TaskWindowsOnAPreparedIslandTest : public QLMTest::CSeededIslandGameTest<37>
{
protected:
    void Teach(std::vector<std::int32_t> lessons)
    {
        m_pProfile->use_hint = true;
        m_pWorld->m_PendingHints = std::move(lessons);
        // Long answered: the question of a new game would hold every lesson back.
        m_pWorld->m_bNewGame = false;
        ASSERT_TRUE(StepUntil([this] { return m_pScreen->GetWorldAlpha() == 1.0f; }, 2.0f))
            << "the island has faded in";
    }
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    template <class T> T* TopIs()
    {
        const auto& stack = Manager().GetScreenStack();
        return stack.empty() ? nullptr : dynamic_cast<T*>(stack.back());
    }
    template <class T> T* Find()
    {
        for (CEntity* entity : Manager().GetEntities())
        {
            if (auto* found = dynamic_cast<T*>(entity); found && !found->m_bDead)
                return found;
        }
        return nullptr;
    }
    // The lessons a click takes away are not among the world's open hints.
    bool IsLessonOpen(std::int32_t lesson)
    {
        for (CEntity* entity : Manager().GetEntities())
        {
            auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
            if (hint && !hint->m_bDead && hint->m_nHintId == lesson && hint->GetWorldAlpha() == 1.0f)
                return true;
        }
        return false;
    }
    // The lesson's window answers a click anywhere once it is fully shown.
    void ClickAway(std::int32_t lesson)
    {
        ASSERT_TRUE(StepUntil([&] { return IsLessonOpen(lesson); }, 3.0f)) << lesson;
        m_Session.Click(400.0f, 100.0f);
        ASSERT_TRUE(StepUntil([&] { return !m_pWorld->IsHintPending(lesson); }, 2.0f)) << lesson;
    }
    // The island's Task button: the current task's window, loaded as the island loads it.
    CNewTaskScreen* OpenTaskWindow(std::int32_t task)
    {
        m_pProfile->SetTask(task);
        GetTaskManager().DeleteCurrentTask();
        m_pScreen->OpenTaskWindow(0, true);
        m_Session.Step();
        return TopIs<CNewTaskScreen>();
    }
    // Aims over the thing's picture, from its point up, until the world sees the mouse on it, then
    // clicks there.
    template <class T> bool ClickOn(T& thing)
    {
        for (float up = -10.0f; up <= 60.0f; up += 5.0f)
        {
            for (const float aside : {0.0f, -8.0f, 8.0f})
            {
                const float x = thing.GetWorldX() + aside, y = thing.GetWorldY() - up;
                m_Session.MoveMouse(x, y);
                m_Session.Step();
                if (thing.IsMouseOver())
                {
                    m_Session.Click(x, y);
                    m_Session.Step(2);
                    return true;
                }
            }
        }
        return false;
    }
    // Whether the next picture shows the text, not wholly faded out.
    bool Shows(const std::string& wanted)
    {
        bool found = false;
        WatchTexts([&found, &wanted](const STextDrawn& text)
                   { found = found || (text.text == wanted && (text.color >> 24) > 0x80u); });
        m_Session.Step();
        WatchTexts(nullptr);
        return found;
    }
    // A grown-up not selected yet whom the view shows clear of the screen's edges and panel.
    CHumanEntity* PersonInView()
    {
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            const float x = person->GetWorldX(), y = person->GetWorldY();
            if (person->GetAge() >= 18.0f && !person->m_bHidden && !person->IsSelected() && x > 60.0f &&
                x < 740.0f && y > 100.0f && y < 420.0f)
                return person;
        }
        return nullptr;
    }
    bool IsInView(CEntity& thing)
    {
        const float x = thing.GetWorldX(), y = thing.GetWorldY();
        return x > 20.0f && x < 780.0f && y > 40.0f && y < 450.0f;
    }
    // Whether the last picture drew a quad of the sprite's texture.
    bool Drew(const char* sprite)
    {
        const CSprite* picture = m_Session.Engine().m_pResourceManager->GetSprite(sprite);
        const std::vector<SQuad> quads = m_Session.Core().GetQuads();
        return picture &&
               std::any_of(quads.begin(), quads.end(),
                           [picture](const SQuad& quad) { return quad.tex == picture->GetTexture(); });
    }
};

TEST_F(TaskWindowsOnAPreparedIslandTest,
       TheFirstTasksWindowOpenedByHandTeachesItselfAndItsMaterialsBeforeOkCloses)
{
    Teach({HINT_FAST_NEW_TASK_SCREEN, HINT_FAST_CERTAIN_MATERAIL});
    CNewTaskScreen* window = OpenTaskWindow(0);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(StepUntil([window] { return window->GetWorldAlpha() == 1.0f; }, 1.0f));
    m_Session.Step();
    EXPECT_TRUE(Drew("Shaman_Icon")) << "the task's picture";
    for (const char* indicator : {"IndicatorBuildWood", "IndicatorBuildStone", "IndicatorBuildSkin"})
        EXPECT_TRUE(Drew(indicator)) << "the shaman hut's costs: " << indicator;

    ClickAway(HINT_FAST_NEW_TASK_SCREEN);
    ASSERT_TRUE(StepUntil([this] { return IsLessonOpen(HINT_FAST_CERTAIN_MATERAIL); }, 2.0f))
        << "the materials lesson comes second";
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(window->m_bClosing) << "OK waits for the lesson";
    ClickAway(HINT_FAST_CERTAIN_MATERAIL);
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(window->m_bClosing);
}

TEST_F(TaskWindowsOnAPreparedIslandTest,
       ACollectionTasksWindowOpenedByHandClosesOnOkWithTheMaterialsLessonStillToCome)
{
    Teach({HINT_FAST_CERTAIN_MATERAIL});
    // The fourth task gathers fruit.
    CNewTaskScreen* window = OpenTaskWindow(3);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(GetTaskManager().GetCurrentTask(), nullptr);
    EXPECT_EQ(GetTaskManager().GetCurrentTask()->GetTypeName(), "");
    m_Session.Advance(1.0f);
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(window->m_bClosing);
    EXPECT_TRUE(m_pWorld->IsHintPending(HINT_FAST_CERTAIN_MATERAIL));
}

// The band hails the first task with its win text between two smileys; a task without a win text
// gets neither.
TEST_F(TaskWindowsOnAPreparedIslandTest, TheVictoryBandHailsATaskCompletedByHandBetweenItsSmileys)
{
    QLMTest::WriteTextFile(m_Session.Folder() + "silent.xml", "<task type=\"collection\"/>");
    QLMTest::WriteTextFile(m_Session.Folder() + "list.xml",
                           "<locations><task>" + m_Session.Folder() + "silent.xml</task></locations>");
    CTaskManager& tasks = GetTaskManager();
    ASSERT_TRUE(tasks.LoadLocations(m_Session.Folder() + "list.xml"));
    const struct
    {
        const char* what;
        int task;
        int smileys;
    } cases[] = {{"the first task", 0, 2},
                 {"a task without a win text", static_cast<int>(tasks.GetTaskPaths().size()) - 1, 0}};
    const CSprite* smiley = m_Session.Engine().m_pResourceManager->GetSprite("SmileIntercourse");
    ASSERT_NE(smiley, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pProfile->SetTask(c.task);
        // Its window seen, as a band only hails a task announced.
        m_pProfile->SetShowTask(true);
        ASSERT_TRUE(tasks.LoadTask(c.task));
        // Hailed once the player has left the island alone a moment.
        ASSERT_TRUE(StepUntil([&] { return tasks.GetCurrentTask()->Complete(); }, 3.0f));
        m_Session.Advance(1.5f);
        ASSERT_NE(TopIs<CVictoryTaskScreen>(), nullptr);
        const std::vector<SQuad> quads = m_Session.Core().GetQuads();
        EXPECT_EQ(std::count_if(quads.begin(), quads.end(),
                                [smiley](const SQuad& quad) { return quad.tex == smiley->GetTexture(); }),
                  c.smileys);
        m_Session.Tap(KEY_ENTER);
        m_Session.Advance(1.5f);
    }
}

// The bread's and the fruit's victories queue a lesson that points at the next task's first stage,
// which an order to build it closes; but the stage may be built only once that task's window has
// started the task, and the window waited for the lesson: neither could ever come. The lesson now
// waits for the task's window and its OK.
TEST_F(TaskWindowsOnAPreparedIslandTest, AStagesLessonQueuedByAVictoryWaitsForTheNextTasksWindow)
{
    struct SCase
    {
        const char* won;
        std::int32_t lesson;
        std::int32_t stage;
    };
    const SCase cases[] = {{"task_bread.xml", HINT_FAST_WATER_TOWER, WATER_TOWER_BASIS_1},
                           {"task_fruit.xml", HINT_FAST_TOTEM_1, TOTEM_1_BASIS_1}};
    CTaskManager& tasks = GetTaskManager();
    const std::vector<std::string>& paths = tasks.GetTaskPaths();
    Teach({});
    m_Session.MoveMouse(400.0f, 200.0f);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.won);
        const auto won = std::find_if(paths.begin(), paths.end(),
                                      [&c](const std::string& path) { return path.ends_with(c.won); });
        ASSERT_NE(won, paths.end());
        const auto task = static_cast<std::int32_t>(won - paths.begin());
        m_pProfile->SetTask(task);
        m_pProfile->SetBuildPermission(c.stage, false);
        m_pProfile->SetShowTask(true);
        ASSERT_TRUE(tasks.LoadTask(m_pProfile->GetTask()));
        ASSERT_TRUE(tasks.GetCurrentTask()->Complete());
        ASSERT_TRUE(StepUntil([this] { return TopIs<CVictoryTaskScreen>() != nullptr; }, 2.0f));
        m_Session.Advance(1.0f);
        m_Session.Tap(KEY_ENTER);
        bool early = false;
        ASSERT_TRUE(StepUntil(
            [&]
            {
                early = early || IsLessonOpen(c.lesson);
                return m_pProfile->GetTask() == task + 1;
            },
            3.0f))
            << "the band goes and the campaign moves on";
        ASSERT_TRUE(m_pWorld->IsHintPending(c.lesson)) << "the victory queues the lesson";

        // A busy player clicks about the island when the window is due, and it waits for the mouse.
        for (int click = 0; click < 12; ++click)
        {
            m_Session.Click(400.0f, 200.0f);
            StepUntil(
                [&]
                {
                    early = early || IsLessonOpen(c.lesson);
                    return false;
                },
                1.0f);
        }
        ASSERT_TRUE(StepUntil(
            [&]
            {
                early = early || IsLessonOpen(c.lesson);
                return TopIs<CNewTaskScreen>() && TopIs<CNewTaskScreen>()->GetWorldAlpha() == 1.0f;
            },
            3.0f * CTerrainScreen::kTaskTimerSeconds))
            << "the next task's window comes";
        EXPECT_FALSE(early) << "the lesson came before the stage could be built";
        m_Session.Tap(KEY_ENTER);
        EXPECT_TRUE(StepUntil([&] { return m_pProfile->IsBuildPermitted(c.stage); }, 2.0f))
            << "the task opened its stage";
        EXPECT_TRUE(StepUntil([&] { return IsLessonOpen(c.lesson); }, 10.0f)) << "the lesson comes after OK";
        m_pWorld->CloseHint(c.lesson);
        m_Session.Advance(1.0f);
    }
}

// The lesson that points at the Tools button stays until the player presses it. A task won meanwhile
// opens its band in the lesson's place, never over it: the lesson hides while the band shows and
// comes back once it has gone.
TEST_F(TaskWindowsOnAPreparedIslandTest, TheVictoryBandTakesThePlaceOfAnOpenLessonWithTheTaskCompletedByHand)
{
    Teach({HINT_FAST_BTTN_TOOL});
    ASSERT_TRUE(StepUntil([this] { return IsLessonOpen(HINT_FAST_BTTN_TOOL); }, 3.0f));
    CTaskManager& tasks = GetTaskManager();
    m_pProfile->SetShowTask(true);
    ASSERT_TRUE(tasks.LoadTask(0));
    ASSERT_TRUE(StepUntil([&] { return tasks.GetCurrentTask()->Complete(); }, 3.0f));
    ASSERT_TRUE(StepUntil([this] { return TopIs<CVictoryTaskScreen>() != nullptr; }, 2.0f));
    bool both = false;
    QLMTest::CPlayerBot hands(m_Session);
    hands.Wait(1.0f);
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    ASSERT_TRUE(StepUntil(
        [&]
        {
            both = both || (Find<CVictoryTaskScreen>() && IsLessonOpen(HINT_FAST_BTTN_TOOL) &&
                            !Find<CHintGlobalScreen>()->IsWorldHidden());
            return !Find<CVictoryTaskScreen>();
        },
        3.0f));
    EXPECT_FALSE(both) << "the band over the lesson";
    EXPECT_TRUE(StepUntil(
        [&] { return IsLessonOpen(HINT_FAST_BTTN_TOOL) && !Find<CHintGlobalScreen>()->IsWorldHidden(); },
        1.0f))
        << "the lesson is back";
}

// The food store's victory brings a new couple, and the lesson on the banana palms comes after its
// message; that lesson waits for the player to send somebody to a palm. The fruit task's window,
// which waited for every lesson, then never came by itself: it comes over the waiting lesson, which
// hides meanwhile and is back once the window has gone.
TEST_F(TaskWindowsOnAPreparedIslandTest,
       TheNextTasksWindowComesAfterTheNewCoupleWhileTheBananasLessonWaits_StoreBuiltByHand)
{
    Teach({HINT_FAST_FRUIT_TREE});
    m_pProfile->SetTask(2);
    m_pProfile->SetShowTask(true);
    ASSERT_TRUE(GetTaskManager().LoadTask(2));
    // Never two at once: the lesson is never in sight with a window that came by itself.
    std::string both;
    struct SStopWatching
    {
        QLMTest::CHeadlessSession& session;
        ~SStopWatching() { session.SetFrameObserver(nullptr); }
    } stopWatching{m_Session};
    m_Session.SetFrameObserver(
        [&]
        {
            CHintGlobalScreen* lesson = Find<CHintGlobalScreen>();
            const bool lessonShown = lesson && lesson->GetWorldAlpha() > 0.0f && !lesson->m_bHidden;
            for (auto* window : {static_cast<CEntity*>(Find<CNewPairHumanScreen>()),
                                 static_cast<CEntity*>(Find<CNewTaskScreen>())})
            {
                if (lessonShown && window && window->GetWorldAlpha() > 0.0f && both.empty())
                    both = window->GetName() + " with the lesson";
            }
        });
    ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, HUT_DEPOT_EAT), nullptr);
    QLMTest::CPlayerBot hands(m_Session);
    ASSERT_TRUE(hands.WaitUntil([this] { return TopIs<CVictoryTaskScreen>() != nullptr; }, 4.0f, "the band"));
    hands.Wait(1.0f);
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    ASSERT_TRUE(hands.WaitUntil([&hands] { return hands.FindButtonOnTop("OK") != nullptr; }, 8.0f,
                                "the new couple's message"));
    hands.Wait(1.0f);
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    ASSERT_TRUE(
        hands.WaitUntil([this] { return IsLessonOpen(HINT_FAST_FRUIT_TREE); }, 8.0f, "the bananas lesson"));

    // The player leaves the island alone.
    ASSERT_TRUE(hands.WaitUntil([this] { return TopIs<CNewTaskScreen>() != nullptr; },
                                CTerrainScreen::kTaskTimerSeconds + 3.0f, "the fruit task's window"))
        << hands.Journal();
    EXPECT_EQ(m_pProfile->GetTask(), 3);
    CHintGlobalScreen* lesson = Find<CHintGlobalScreen>();
    ASSERT_NE(lesson, nullptr);
    EXPECT_TRUE(lesson->IsWorldHidden()) << "the lesson shows under the window";
    hands.Wait(1.0f);
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    EXPECT_TRUE(hands.WaitUntil(
        [this] { return IsLessonOpen(HINT_FAST_FRUIT_TREE) && !Find<CHintGlobalScreen>()->IsWorldHidden(); },
        2.0f, "the bananas lesson back"));
    EXPECT_TRUE(both.empty()) << both;
}

// The map over the island as the tutorial teaches it: the move lesson, then the go lesson, whose
// target a click must hit.
TEST_F(TaskWindowsOnAPreparedIslandTest, TheMapOpenedByHandShrinksTheIslandAndTeachesTheClickThatMovesTheView)
{
    Teach({HINT_FAST_MAP_QUICKLY_MOVE, HINT_FAST_MAP_QUICKLY_GO});
    const CVector offset(m_pWorld->m_fX, m_pWorld->m_fY);
    m_pScreen->OnButtonPress("Map");
    m_Session.Step();
    ASSERT_NE(Find<CMapScreen>(), nullptr);
    ASSERT_TRUE(StepUntil(
        [this] { return m_pWorld->GetWorldAlpha() == 1.0f && m_pWorld->GetScaleX() < 1.0f; }, 2.0f));
    EXPECT_FLOAT_EQ(m_pWorld->GetScaleX(), 0.24f);
    CTaskButtonEntity* taskButton = Find<CTaskButtonEntity>();
    ASSERT_NE(taskButton, nullptr);
    EXPECT_FALSE(taskButton->IsWorldVisible()) << "the island's buttons hide";

    ClickAway(HINT_FAST_MAP_QUICKLY_MOVE);
    ASSERT_TRUE(StepUntil([this] { return IsLessonOpen(HINT_FAST_MAP_QUICKLY_GO); }, 2.0f));
    m_Session.Click(600.0f, 300.0f);
    m_Session.Step();
    ASSERT_NE(Find<CMapScreen>(), nullptr);
    EXPECT_FALSE(Find<CMapScreen>()->IsClosing()) << "only the lesson's target takes the click";
    m_Session.Click(220.0f, 350.0f);
    m_Session.Step();
    EXPECT_NE(CVector(m_pWorld->m_fX, m_pWorld->m_fY), offset) << "the view went there";
    EXPECT_FLOAT_EQ(m_pWorld->GetScaleX(), 1.0f);
    m_Session.Advance(1.0f);
    EXPECT_FALSE(m_pWorld->IsHintPending(HINT_FAST_MAP_QUICKLY_GO)) << "the lesson is learnt";
    EXPECT_EQ(Find<CMapScreen>(), nullptr);
    EXPECT_TRUE(taskButton->IsWorldVisible()) << "and come back";
}

// Without lessons a task only says that its tool has turned up: after OK the view goes to it once
// the player leaves the mouse alone, and a person clicked there goes and picks it up.
TEST_F(TaskWindowsOnAPreparedIslandTest,
       OkOnTheWindowOfATaskSetByHandShowsWhereItsToolTurnedUpForAPersonToFetch_ViewCentredByHand)
{
    struct SCase
    {
        std::int32_t task;
        std::int32_t tool;
    };
    // The wood store's task brings an axe, the huts' a pick; both turn up far from the village.
    for (const SCase c : {SCase{1, TOOLS_AX}, SCase{5, TOOLS_PICK}})
    {
        SCOPED_TRACE(c.task);
        m_pProfile->SetToolOwned(c.tool, false);
        m_pWorld->CenterViewOn(CVector(100.0f, 68.0f) * static_cast<float>(CTerrainEntity::kCellSize));
        m_Session.Step();
        CHumanEntity* person = PersonInView();
        ASSERT_NE(person, nullptr);
        ASSERT_TRUE(ClickOn(*person));
        ASSERT_TRUE(person->IsSelected());

        CNewTaskScreen* window = OpenTaskWindow(c.task);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(StepUntil([window] { return window->GetWorldAlpha() == 1.0f; }, 2.0f));
        m_Session.Tap(KEY_ENTER);
        CToolsEntity* tool = m_pWorld->FindToolsById(c.tool);
        ASSERT_NE(tool, nullptr);
        // The view goes there once the player leaves the mouse alone.
        ASSERT_TRUE(StepUntil([&] { return m_pWorld->GetGlideEffector() != nullptr; }, 5.0f));
        ASSERT_TRUE(StepUntil(
            [&]
            { return !tool->m_bHidden && !m_pWorld->GetGlideEffector() && tool->GetWorldAlpha() == 1.0f; },
            10.0f));
        EXPECT_TRUE(IsInView(*tool)) << "the tool at (" << tool->m_Cell.x << ", " << tool->m_Cell.y
                                     << ") drawn at " << tool->GetWorldX() << ", " << tool->GetWorldY();

        ASSERT_TRUE(ClickOn(*tool));
        ASSERT_TRUE(StepUntil([&] { return m_pProfile->HasTool(c.tool); }, 240.0f)) << "fetched";
        // The window that hails the tool goes with its OK.
        ASSERT_TRUE(StepUntil(
            [this]
            { return TopIs<CTakeToolsScreen>() && TopIs<CTakeToolsScreen>()->GetWorldAlpha() == 1.0f; },
            3.0f));
        QLMTest::CPlayerBot hands(m_Session);
        ASSERT_TRUE(hands.WaitUntil([&] { return hands.FindButton("OK") != nullptr; }, 1.0f, "OK"));
        ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
        ASSERT_TRUE(StepUntil([this] { return TopIs<CTakeToolsScreen>() == nullptr; }, 3.0f));
    }
}

// A lesson open on the island shows the skip-tutorial button; the map opened over it by a click
// hides the button with the map's own lesson open, so it never sits on the map's frame.
TEST_F(TaskWindowsOnAPreparedIslandTest, TheSkipTutorialButtonHidesUnderTheMapOpenedByAClick)
{
    Teach({HINT_FAST_BTTN_MAP, HINT_FAST_MAP_QUICKLY_MOVE});
    ASSERT_TRUE(StepUntil([this] { return IsLessonOpen(HINT_FAST_BTTN_MAP); }, 3.0f));
    CMyButtonEntity* skip = m_pScreen->GetSkipTutorialButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(skip->IsWorldVisible());

    m_Session.Click(182.0f, 586.0f);
    ASSERT_TRUE(StepUntil([this] { return IsLessonOpen(HINT_FAST_MAP_QUICKLY_MOVE); }, 3.0f));
    ASSERT_NE(Find<CMapScreen>(), nullptr);
    EXPECT_FALSE(skip->IsWorldVisible());
}

// A tooltip shown over the panel goes when a window opens over the island: it stayed under the
// window, faded in.
TEST_F(TaskWindowsOnAPreparedIslandTest, ThePanelsTooltipGoesWhenEscapeOpensTheMenuOverIt)
{
    CHumanEntity* person = PersonInView();
    ASSERT_NE(person, nullptr);
    ASSERT_TRUE(ClickOn(*person));
    // "Find this person", over the person's portrait.
    m_Session.MoveMouse(543.0f, 547.0f);
    ASSERT_TRUE(StepUntil([this] { return Shows("Find this person"); }, 2.0f));

    m_Session.Tap(QLMPlatform::KEY_ESCAPE);
    m_Session.Step();
    ASSERT_NE(Manager().GetScreenStack().back(), static_cast<CEntity*>(m_pScreen)) << "a window opened";
    EXPECT_FALSE(Shows("Find this person"));
}

// A continued game whose task was met before its window was seen: a player clicking about the island
// as the window came due held it back after the task had been loaded, and the won task hailed itself
// with its band first. The task's window comes first, then its band.
TEST_F(TaskWindowsOnAPreparedIslandTest,
       ATaskMetBeforeItsWindowWasSeenShowsItsWindowBeforeItsVictory_StockFilledByHand)
{
    // The fourth task gathers 20 fruit; a continued game announces its task again.
    m_pProfile->SetTask(3);
    m_pProfile->SetShowTask(false);
    m_pProfile->m_Cargo.AddBananas(20.0f);
    const auto watch = [&] { return Find<CNewTaskScreen>() || Find<CVictoryTaskScreen>(); };
    m_Session.MoveMouse(400.0f, 200.0f);
    for (int click = 0; click < 14 && !watch(); ++click)
    {
        m_Session.Click(400.0f, 200.0f);
        StepUntil(watch, 1.0f);
    }
    ASSERT_TRUE(StepUntil(watch, 2.0f * CTerrainScreen::kTaskTimerSeconds));
    ASSERT_EQ(Find<CVictoryTaskScreen>(), nullptr) << "the band came before the task's window";
    ASSERT_TRUE(StepUntil(
        [this] { return TopIs<CNewTaskScreen>() && TopIs<CNewTaskScreen>()->GetWorldAlpha() == 1.0f; },
        2.0f));
    m_Session.Advance(1.0f);
    QLMTest::CPlayerBot hands(m_Session);
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    EXPECT_TRUE(StepUntil([this] { return TopIs<CVictoryTaskScreen>() != nullptr; }, 4.0f))
        << "then its band";
}

} // namespace
