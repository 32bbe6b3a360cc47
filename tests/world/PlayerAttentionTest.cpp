#include "world/PlayerAttention.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/PlayerBot.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/NewPairHumanScreen.h"
#include "ui/ToolsScreen.h"
#include "world/ChooseRegionEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_LBUTTON;

// The owner of the player's attention on the starting island, asked directly: the island set by
// hand, the player's hands through the core's input.
class PlayerAttentionOnAPreparedIslandTest : public QLMTest::CPreparedIslandTest<41>
{
protected:
    void SetUp() override
    {
        CPreparedIslandTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pAttention = m_pScreen->GetAttention();
        ASSERT_NE(m_pAttention, nullptr);
        m_Session.MoveMouse(400.0f, 200.0f);
        m_Session.Advance(CPlayerAttention::kQuietSeconds + 0.1f);
    }
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CNewPairHumanScreen* OpenMessage()
    {
        auto* message = new CNewPairHumanScreen();
        Manager().AddEntity(message);
        return message;
    }
    // Brings a new couple's message in its turn; the message once it came, as a reference.
    void BringMessage(const std::string& key, std::vector<CEntityRef<CEntity>>& came)
    {
        m_pAttention->Bring(
            key,
            [this, &came]() -> CEntity*
            {
                CNewPairHumanScreen* message = OpenMessage();
                came.emplace_back(message);
                return message;
            },
            CPlayerAttention::kWindow);
    }

    CPlayerAttention* m_pAttention = nullptr;
};

// What keeps a thing that comes unasked away, for a window and for what moves the view: the player's
// hands at work or at rest a moment ago, something on the screen already, or a lesson the player acts
// on, which a window takes the place of.
TEST_F(PlayerAttentionOnAPreparedIslandTest, WhatKeepsAnUnaskedThingAway)
{
    struct SCase
    {
        const char* what;
        std::function<void()> arrange;
        bool window, movingView;
        std::function<void()> tidy;
    };
    CHumanEntity* person = m_pWorld->m_Humans.front();
    CEntityRef<CEntity> opened;
    const SCase cases[] = {
        {"nothing", [] {}, true, true, [] {}},
        {"the left button held", [this] { m_Session.Press(KEY_LBUTTON); }, false, false,
         [this] { m_Session.Release(KEY_LBUTTON); }},
        {"a click a second ago",
         [this]
         {
             m_Session.Tap(KEY_LBUTTON);
             m_Session.Advance(1.0f);
         },
         false, false, [] {}},
        {"a click a moment longer ago",
         [this]
         {
             m_Session.Tap(KEY_LBUTTON);
             m_Session.Advance(CPlayerAttention::kQuietSeconds + 0.1f);
         },
         true, true, [] {}},
        {"a key a second ago",
         [this]
         {
             m_Session.Tap(QLMPlatform::KEY_ENTER);
             m_Session.Advance(1.0f);
         },
         false, false, [] {}},
        {"an arrow key held", [this] { m_Session.Press(QLMPlatform::KEY_LEFT); }, false, false,
         [this] { m_Session.Release(QLMPlatform::KEY_LEFT); }},
        {"a building in hand",
         [this, &opened]
         {
             auto* ghost = new CEntity();
             Manager().AddEntity(ghost);
             m_pWorld->m_pPlacementGhost = ghost;
             opened = ghost;
         },
         false, false,
         [this, &opened]
         {
             m_pWorld->m_pPlacementGhost = nullptr;
             opened.Get()->Kill();
         }},
        {"a drag",
         [this]
         {
             m_pWorld->m_pDragController = new CChooseRegionEntity(m_pWorld);
             Manager().AddEntity(m_pWorld->m_pDragController);
         },
         false, false,
         [this]
         {
             m_pWorld->m_pDragController->Kill();
             m_pWorld->m_pDragController = nullptr;
         }},
        {"the mouse resting on Build", [this] { m_Session.MoveMouse(631.0f, 586.0f); }, false, false,
         [this] { m_Session.MoveMouse(400.0f, 200.0f); }},
        {"someone selected and the mouse moved a second ago",
         [this, person]
         {
             person->SetSelected(true);
             m_Session.MoveMouse(420.0f, 210.0f);
             m_Session.Advance(1.0f);
         },
         true, false, [person] { person->SetSelected(false); }},
        {"the view gliding at the player's wish",
         [this] { m_pAttention->GlideForPlayer(CVector(1500.0f, 1000.0f)); }, false, false,
         [this] { m_pAttention->StopGlide(); }},
        {"a window the player opened",
         [this, &opened]
         {
             auto* tools = new CToolsScreen();
             tools->SetLayer(35.0f);
             Manager().AddEntity(tools);
             opened = tools;
         },
         false, false, [&opened] { opened.Get()->Kill(); }},
        {"something unasked showing",
         [this, &opened]
         {
             CNewPairHumanScreen* message = OpenMessage();
             m_pAttention->Came(*message);
             opened = message;
         },
         false, false, [&opened] { opened.Get()->Kill(); }},
        {"a lesson the player acts on",
         [this]
         {
             m_pProfile->use_hint = true;
             m_pWorld->m_PendingHints = {HINT_FAST_BTTN_MAP};
             ASSERT_NE(m_pWorld->ShowHintWithPointer(HINT_FAST_BTTN_MAP, "TEXT_HINT_FAST_BTTN_MAP", {}, false,
                                                     0.55f, {400.0f, 400.0f}, {0.0f, 50.0f}, 0.0f),
                       nullptr);
         },
         true, false, [this] { m_pWorld->CloseHint(HINT_FAST_BTTN_MAP); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.arrange());
        m_Session.Step();
        EXPECT_EQ(m_pAttention->MayCome(CPlayerAttention::kWindow), c.window);
        EXPECT_EQ(m_pAttention->MayCome(CPlayerAttention::kMovingView), c.movingView);
        c.tidy();
        m_Session.Step();
        m_Session.Advance(CPlayerAttention::kQuietSeconds + 0.6f);
        ASSERT_TRUE(m_pAttention->MayCome(CPlayerAttention::kMovingView)) << "tidied";
    }
}

// Things asked for while the player works come one at a time, first asked first, once the player has
// rested; the same thing asked twice comes once.
TEST_F(PlayerAttentionOnAPreparedIslandTest, WaitingThingsComeOneAtATimeInTheirOrderOnceThePlayerRests)
{
    std::vector<CEntityRef<CEntity>> came;
    m_Session.Tap(KEY_LBUTTON);
    BringMessage("first", came);
    BringMessage("second", came);
    BringMessage("first", came);
    m_Session.Advance(1.0f);
    EXPECT_TRUE(came.empty()) << "while the player is at work";
    m_Session.Advance(1.0f);
    ASSERT_EQ(came.size(), 1u);
    EXPECT_EQ(m_pAttention->GetCurrent(), came[0].Get());
    EXPECT_TRUE(m_pAttention->IsWaiting("second"));
    EXPECT_FALSE(m_pAttention->IsWaiting("first"));

    // Its Okay hands the island back at once; the next waits for the message to be gone and for the
    // player to rest after the click.
    QLMTest::CPlayerBot hands(m_Session);
    hands.Wait(1.0f);
    ASSERT_TRUE(hands.ClickButton("OK")) << hands.Journal();
    hands.Frames(1);
    const auto& stack = Manager().GetScreenStack();
    EXPECT_EQ(stack.back(), m_pScreen) << "off the stack as it fades";
    EXPECT_TRUE(m_Session.Holds(came[0]));
    hands.Wait(1.0f);
    EXPECT_EQ(came.size(), 1u);
    hands.Wait(1.0f);
    EXPECT_EQ(came.size(), 2u);
}

// A lesson that glides the view to its place is taken back by a press of the player's before it
// showed: the view stops where it was, the lesson is still to come, and comes once the player rests.
TEST_F(PlayerAttentionOnAPreparedIslandTest, APressTakesBackALessonGlidingInAndItComesAgain)
{
    m_pProfile->use_hint = true;
    m_pWorld->m_PendingHints = {HINT_FAST_NO_BUILD};
    const CVector far(2500.0f, 1800.0f);
    int shows = 0;
    m_pWorld->BringLesson(HINT_FAST_NO_BUILD, true,
                          [this, far, &shows]
                          {
                              ++shows;
                              return m_pWorld->ShowHint(HINT_FAST_NO_BUILD, "TEXT_HINT_FAST_NO_BUILD", {},
                                                        true, 0.6f, far, {0.0f, 0.0f});
                          });
    ASSERT_EQ(shows, 1);
    m_Session.Step(5);
    ASSERT_NE(m_pWorld->GetGlideEffector(), nullptr) << "the view glides to the lesson's place";
    m_Session.Tap(KEY_LBUTTON);
    const CVector stopped(m_pWorld->m_fX, m_pWorld->m_fY);
    EXPECT_EQ(m_pWorld->GetGlideEffector(), nullptr);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "the lesson never showed";
    EXPECT_TRUE(m_pWorld->IsHintPending(HINT_FAST_NO_BUILD));
    m_Session.Advance(1.0f);
    EXPECT_EQ(CVector(m_pWorld->m_fX, m_pWorld->m_fY), stopped);
    EXPECT_EQ(shows, 1);
    m_Session.Advance(1.0f);
    EXPECT_EQ(shows, 2) << "it comes again once the player rests";
}

// A window that came by itself sends a press beside it in its first moments to what lay under it:
// it goes aside, unseen, and comes back once the player has rested; a press on it does nothing then.
// The island left meanwhile drops it without a word.
TEST_F(PlayerAttentionOnAPreparedIslandTest, AWindowAsideComesBackAfterTheClickOrGoesWithTheIsland)
{
    std::vector<CEntityRef<CEntity>> came;
    BringMessage("message", came);
    ASSERT_EQ(came.size(), 1u);
    m_Session.Step(2);
    m_Session.Click(100.0f, 300.0f);
    EXPECT_TRUE(came[0].Get()->IsWorldHidden()) << "aside";
    EXPECT_EQ(Manager().GetScreenStack().back(), m_pScreen);
    EXPECT_EQ(m_pAttention->GetCurrent(), nullptr);
    m_Session.Advance(CPlayerAttention::kQuietSeconds + 0.2f);
    EXPECT_FALSE(came[0].Get()->IsWorldHidden()) << "back";
    EXPECT_EQ(Manager().GetScreenStack().back(), came[0].Get());

    m_Session.Step(2);
    m_Session.Click(100.0f, 300.0f);
    ASSERT_TRUE(came[0].Get()->IsWorldHidden()) << "aside again";
    m_pAttention->Stop();
    m_Session.Step();
    EXPECT_FALSE(m_Session.Holds(came[0])) << "dropped";
}

} // namespace
