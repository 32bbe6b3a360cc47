#include "ui/HintGlobalScreen.h"

#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/Sprite.h"
#include "objects/MouseBuildObject.h"
#include "objects/Object.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "ui/BuildScreen.h"
#include "ui/DeadHumanScreen.h"
#include "ui/QuestionHintScreen.h"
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

constexpr unsigned kSeed = 31;

// Where the build window's hut card and the island screen's buttons are on the screen.
const CVector kHutCard(270.0f, 200.0f);
const CVector kSwingCard(530.0f, 390.0f);
const CVector kBuildButton(631.0f, 586.0f);
const CVector kToolsButton(736.0f, 586.0f);
const CVector kToolsDone(400.0f, 560.0f);

// The starting island as a new game opens it, the island faded in, hints on and no hint pending
// unless a test queues one.
class GuidanceOnAPreparedIslandTest : public QLMTest::CIslandGameTest
{
protected:
    void SetUp() override
    {
        CIslandGameTest::SetUp();
        if (HasFatalFailure())
            return;
        StartNewGameWithEveryTool(kSeed);
        m_pProfile->use_hint = true;
        m_pWorld->m_PendingHints.clear();
        ASSERT_TRUE(StepUntil([this] { return m_pScreen->GetWorldAlpha() == 1.0f; }, 3.0f));
    }

    template <class T> T* TopScreen()
    {
        const auto& stack = m_Session.Engine().m_pEntityManager->GetScreenStack();
        return stack.empty() ? nullptr : dynamic_cast<T*>(stack.back());
    }

    void ClickAt(const CVector& point)
    {
        m_Session.MoveMouse(point.x, point.y);
        m_Session.Step();
        m_Session.Click(point.x, point.y);
        m_Session.Step(2);
    }

    // The hint window the world keeps open, or the only click-to-continue one.
    std::int32_t OpenHintId() const
    {
        const CHintGlobalScreen* current = m_pWorld->GetCurrentHint();
        return current ? current->m_nHintId : HINT_NONE;
    }

    // Aims at the person over its body's box until the world sees the mouse on it, then clicks.
    bool ClickOn(CHumanEntity& person)
    {
        for (float up = 10.0f; up <= 60.0f; up += 10.0f)
        {
            m_Session.MoveMouse(person.GetWorldX(), person.GetWorldY() - up);
            m_Session.Step();
            if (person.IsMouseOver())
            {
                m_Session.Click(person.GetWorldX(), person.GetWorldY() - up);
                m_Session.Step(2);
                return true;
            }
        }
        return false;
    }

    std::int32_t PrototypeId(std::int32_t kind) const
    {
        const SUniqueObject* prototype = GetGameDataManager().GetPrototypeByKind(kind);
        return prototype ? prototype->m_nId : -1;
    }
};

TEST_F(GuidanceOnAPreparedIslandTest, ANewGameFlaggedByHandAsksForHelpOnceTheIslandHasFadedIn)
{
    m_pProfile->use_hint = false;
    m_pScreen->SetAlpha(0.5f);
    m_pWorld->m_bNewGame = true;
    m_Session.Step(2);
    EXPECT_EQ(TopScreen<CQuestionHintScreen>(), nullptr) << "asked before the island showed";

    m_pScreen->SetAlpha(1.0f);
    ASSERT_TRUE(StepUntil([this] { return TopScreen<CQuestionHintScreen>() != nullptr; }, 1.0f));
    EXPECT_EQ(TopScreen<CQuestionHintScreen>()->GetName(), "USE_HINT");
    EXPECT_FALSE(m_pWorld->m_bNewGame);
    // Enter is the help button's key.
    ASSERT_TRUE(
        StepUntil([this] { return TopScreen<CQuestionHintScreen>()->GetWorldAlpha() == 1.0f; }, 2.0f));
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    m_Session.Step(2);
    EXPECT_TRUE(m_pProfile->use_hint);
    EXPECT_EQ(TopScreen<CQuestionHintScreen>(), nullptr);
    m_Session.Step(60);
    EXPECT_EQ(TopScreen<CQuestionHintScreen>(), nullptr) << "asked once";
}

TEST_F(GuidanceOnAPreparedIslandTest,
       TheBuildWindowTeachesTheSwingAndBuildsTheHutStylesInTurnWithHutsBuiltByHand)
{
    m_pProfile->SetBuildPermission(SWING, true);
    m_pProfile->SetBuildPermission(HUT_1, true);
    m_pWorld->m_PendingHints = {HINT_FAST_BUILD_SWING};
    ClickAt(kBuildButton);
    ASSERT_NE(TopScreen<CBuildScreen>(), nullptr);
    ASSERT_TRUE(StepUntil([this] { return OpenHintId() == HINT_FAST_BUILD_SWING; }, 2.0f));

    // Choosing the swing ends its lesson and hands its ghost to the island.
    ClickAt(kSwingCard);
    EXPECT_NE(dynamic_cast<CMouseBuildSwing*>(m_pWorld->m_pPlacementGhost), nullptr);
    EXPECT_FALSE(m_pWorld->IsHintPending(HINT_FAST_BUILD_SWING));
    m_pWorld->m_pPlacementGhost->Kill();
    m_pWorld->m_pPlacementGhost = nullptr;
    m_Session.Step(40);

    // The one hut card builds the style the island has fewest of.
    struct SStep
    {
        std::int32_t built; // put up before the window opens
        std::int32_t ghost;
    };
    const SStep steps[] = {{HUT_1, HUT_2}, {HUT_2, HUT_3}, {HUT_3, HUT_1}};
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.built);
        ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, step.built), nullptr);
        ClickAt(kBuildButton);
        ASSERT_TRUE(StepUntil(
            [this]
            { return TopScreen<CBuildScreen>() && TopScreen<CBuildScreen>()->GetWorldAlpha() == 1.0f; },
            2.0f));
        ClickAt(kHutCard);
        auto* ghost = dynamic_cast<CMouseBuildHut*>(m_pWorld->m_pPlacementGhost);
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->m_nUniqueId, PrototypeId(step.ghost));
        ghost->Kill();
        m_pWorld->m_pPlacementGhost = nullptr;
        m_Session.Step(40);
    }
}

TEST_F(GuidanceOnAPreparedIslandTest, TheToolsWindowStaysUntilItsLessonHasBeenRead)
{
    m_pWorld->m_PendingHints = {HINT_FAST_TOOL_SCREEN};
    ClickAt(kToolsButton);
    ASSERT_NE(TopScreen<CToolsScreen>(), nullptr);
    ASSERT_TRUE(StepUntil([] { return CHintGlobalScreen::GetOpenCount() == 1; }, 2.0f));
    ClickAt(kToolsDone);
    EXPECT_NE(TopScreen<CToolsScreen>(), nullptr) << "closed before the lesson was read";

    // A click once the board has faded in puts it away; then Done closes the window.
    m_Session.Advance(1.0f);
    ClickAt(CVector(400.0f, 300.0f));
    ASSERT_TRUE(StepUntil([] { return CHintGlobalScreen::GetOpenCount() == 0; }, 2.0f));
    ClickAt(kToolsDone);
    EXPECT_TRUE(StepUntil([this] { return TopScreen<CToolsScreen>() == nullptr; }, 1.0f));
}

TEST_F(GuidanceOnAPreparedIslandTest, ADeathCausedByHandIsAnnouncedFromTheTopAndEnterPutsTheNewsAway)
{
    ASSERT_FALSE(m_pWorld->m_Humans.empty());
    CHumanEntity* person = m_pWorld->m_Humans.back();
    person->Die();
    ASSERT_TRUE(person->IsDying());
    auto* news = TopScreen<CDeadHumanScreen>();
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->m_fLayer, 35.0f);
    EXPECT_EQ(news->GetWorldY(), -130.0f);
    EXPECT_GE(GameSecondsUntil([news] { return news->GetWorldY() == 0.0f; }, 2.0f), 0.9f);

    m_Session.Tap(QLMPlatform::KEY_ENTER);
    EXPECT_TRUE(StepUntil([this] { return TopScreen<CDeadHumanScreen>() == nullptr; }, 2.0f));
}

TEST_F(GuidanceOnAPreparedIslandTest,
       ATotemHintOpenedByHandLeadsToTheFirstTotemAndItsGameAfterTheSparksFlight)
{
    CObject* totem = QLMTest::BuildNearMiddle(*m_pWorld, TOTEM_1);
    ASSERT_NE(totem, nullptr);
    CPlayScreen* game = GetGameDataManager().m_pGameController;
    ASSERT_NE(game, nullptr);
    auto* hint = new CHintScreenTotem(TOTEM_1, 0.0f, -60.0f);
    m_Session.Engine().m_pEntityManager->AddEntity(hint);
    ASSERT_GE(GameSecondsUntil([hint] { return hint->GetMarker() != nullptr; }, 20.0f), 0.0f);
    EXPECT_EQ(TopScreen<CHintScreenTotem>(), hint);
    EXPECT_NEAR(totem->GetWorldX(), 400.0f, 1.0f);
    EXPECT_NEAR(totem->GetWorldY(), 360.0f, 1.0f);

    const float flight = GameSecondsUntil([game] { return game->m_pTerrainScreen == nullptr; }, 10.0f);
    EXPECT_NEAR(flight, 7.5f, 0.1f);
    EXPECT_TRUE(m_pProfile->GetLevelProgress(61)->open);
}

// A long arrow grows its shaft only: its head is drawn as large as a short one's, so it hides no more
// of what lies beside the thing it points at.
TEST_F(GuidanceOnAPreparedIslandTest,
       AStretchedArrowKeepsItsHeadsSizeAndReachesAsFarAsAsked_WindowOpenedByHand)
{
    for (const float length : {1.0f, 3.0f, 8.0f})
    {
        SCOPED_TRACE(length);
        auto* window = new CHintGlobalScreen();
        m_Session.Engine().m_pEntityManager->AddEntity(window);
        window->SetWindowPosition(CVector(400.0f, 300.0f));
        window->ShowPointer(CVector(0.0f, 50.0f), 0.0f, length);
        m_Session.Step();
        CSpriteEntity* pointer = window->GetPointer();
        ASSERT_NE(pointer, nullptr);
        const CSprite* sprite = pointer->GetSprite();
        float hotX = 0.0f, hotY = 0.0f;
        sprite->GetHotSpot(&hotX, &hotY);
        float top = 1e9f, bottom = -1e9f, headTop = 0.0f;
        for (const SQuad& quad : m_Session.QuadsOf(sprite->GetTexture()))
        {
            top = std::min(top, quad.v[0].y);
            if (quad.v[3].y > bottom)
            {
                bottom = quad.v[3].y;
                headTop = quad.v[0].y;
            }
        }
        // The board 140 above the window, the tail 50 below the board; the head is the picture's
        // last 36 rows, from its shoulders down.
        const float tail = 300.0f - 140.0f + 50.0f;
        EXPECT_NEAR(top, tail - hotY, 0.5f);
        EXPECT_NEAR(bottom, tail + (sprite->GetHeight() - hotY) * pointer->GetWorldScaleY(), 0.5f);
        EXPECT_NEAR(bottom - headTop, 36.0f, 0.5f);
        window->Remove();
        m_Session.Step();
    }
}

// A lesson that glides the view waits while the player sends people about, so the next click lands
// where it was aimed.
TEST_F(GuidanceOnAPreparedIslandTest, AGlidingLessonWaitsWhileThePlayerClicksAboutWithAPersonSelected)
{
    CHumanEntity* shaman = m_pWorld->FindShaman();
    ASSERT_NE(shaman, nullptr);
    ASSERT_TRUE(ClickOn(*shaman));
    ASSERT_TRUE(shaman->IsSelected());
    m_pWorld->m_PendingHints = {HINT_FAST_SELECT_HUMAN};
    const CVector view(m_pWorld->m_fX, m_pWorld->m_fY);
    for (int order = 0; order < 6; ++order)
    {
        ClickAt(CVector(250.0f + 40.0f * static_cast<float>(order), 350.0f));
        m_Session.Advance(1.0f);
        EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "order " << order;
        EXPECT_EQ(CVector(m_pWorld->m_fX, m_pWorld->m_fY), view) << "order " << order;
    }
    EXPECT_TRUE(StepUntil([] { return CHintGlobalScreen::GetOpenCount() == 1; }, 2.5f))
        << "once the player rests a moment, the lesson comes";
}

// The lesson on coming back to the first totem came during the totem's own task, before its game
// had opened, once the campaign was reordered: it follows that task by name. The totem is built and
// the tasks are set by hand.
TEST_F(GuidanceOnAPreparedIslandTest, TheComeBackToTheTotemLessonWaitsUntilTheTotemsTaskIsWonOnABuiltTotem)
{
    const std::vector<std::string>& paths = GetTaskManager().GetTaskPaths();
    const auto totemTask =
        std::find_if(paths.begin(), paths.end(),
                     [](const std::string& path) { return path.ends_with("task_totem_1.xml"); });
    ASSERT_NE(totemTask, paths.end());
    ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, TOTEM_1), nullptr);
    m_pWorld->m_PendingHints = {HINT_TOTEM_1_RETURN_TO_GAME};
    m_pProfile->SetTask(static_cast<std::int32_t>(totemTask - paths.begin()));
    m_Session.Advance(3.0f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "came during the totem's task";

    m_pProfile->SetTask(m_pProfile->GetTask() + 1);
    EXPECT_TRUE(StepUntil([] { return CHintGlobalScreen::GetOpenCount() == 1; }, 3.0f));
}

// A lesson's board drawn as it fades out leaves no faint alpha in the shared sprite: after the tools
// window's lesson every later board and arrow still shows. The lessons are queued by hand,
// everything else is clicked.
TEST_F(GuidanceOnAPreparedIslandTest, LessonsAfterTheToolsWindowsLessonStillShowTheirBoardAndArrow)
{
    m_pWorld->m_PendingHints = {HINT_FAST_TOOL_SCREEN};
    ClickAt(kToolsButton);
    ASSERT_TRUE(StepUntil([] { return CHintGlobalScreen::GetOpenCount() == 1; }, 2.0f));
    m_Session.Advance(1.0f);
    ClickAt(CVector(400.0f, 300.0f));
    ASSERT_TRUE(StepUntil([] { return CHintGlobalScreen::GetOpenCount() == 0; }, 2.0f));
    ClickAt(kToolsDone);
    ASSERT_TRUE(StepUntil([this] { return TopScreen<CToolsScreen>() == nullptr; }, 1.0f));

    m_pWorld->m_PendingHints = {HINT_FAST_BTTN_TOOL};
    CHintGlobalScreen* hint = nullptr;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            const std::vector<CHintGlobalScreen*> open = m_Session.Live<CHintGlobalScreen>();
            hint = open.empty() ? nullptr : open.front();
            return hint && hint->GetWorldAlpha() == 1.0f;
        },
        3.0f));
    EXPECT_EQ(hint->m_nHintId, HINT_FAST_BTTN_TOOL);
    for (const CSpriteEntity* part : {hint->GetBackground(), hint->GetPointer()})
    {
        ASSERT_NE(part, nullptr);
        const std::vector<SQuad> quads = m_Session.QuadsOf(part->GetSprite()->GetTexture());
        ASSERT_FALSE(quads.empty());
        for (const SQuad& quad : quads)
            EXPECT_EQ(quad.v[0].col >> 24, 0xFFu) << "drawn see-through";
    }
    EXPECT_EQ(m_Session.TakeResourceFaults(), std::vector<std::string>{});
}

} // namespace
