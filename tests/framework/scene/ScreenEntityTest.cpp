/*
 * Checks the fades of a screen and the closing that ends in its death. The fixture adds a screen
 * named "menu" to the manager of a booted session, with a frame time that makes a fade move alpha
 * by exactly 0.125 a frame, so a full fade takes eight frames and values can be compared exactly.
 * A newly added screen spends its first frame being taken in, which is why many tests step once
 * before they start a fade.
 */
#include "framework/scene/ScreenEntity.h"

#include "framework/scene/EntityManager.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using QLMFramework::CEntity;
using QLMFramework::CScreenEntity;

// Kept outside the screen so that a test can learn of the deletion without touching a freed
// object.
bool g_bScreenDeleted = false;

class CWatchedScreen : public CScreenEntity
{
public:
    using CScreenEntity::CScreenEntity;
    ~CWatchedScreen() override { g_bScreenDeleted = true; }
};

class ScreenEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is global, so a deletion in an earlier test would otherwise still show here.
        g_bScreenDeleted = false;
        ASSERT_TRUE(m_Session.Boot());
        // 0.125 alpha a frame, exact in binary.
        m_Session.SetDt(0.0625f);
        // Created on the heap because the manager deletes it once it is dead; the pointer must not
        // be used after that.
        m_pScreen = new CWatchedScreen("menu");
        Manager().AddEntity(m_pScreen);
    }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    bool InRenderList(CEntity* e)
    {
        const auto& list = Manager().GetRenderList();
        return std::find(list.begin(), list.end(), e) != list.end();
    }

    QLMTest::CHeadlessSession m_Session;
    CWatchedScreen* m_pScreen = nullptr;
};

TEST_F(ScreenEntityTest, ConstructorsSetTheNameAndLeaveAlphaAndVisibilityAlone)
{
    EXPECT_EQ(m_pScreen->GetName(), "menu");
    EXPECT_EQ(m_pScreen->m_fAlpha, 1.0f);
    EXPECT_FALSE(m_pScreen->m_bHidden);
    EXPECT_FALSE(m_pScreen->m_bFadingIn || m_pScreen->m_bFadingOut || m_pScreen->m_bClosing);
    CScreenEntity unnamed;
    EXPECT_EQ(unnamed.GetName(), "");
}

TEST_F(ScreenEntityTest, FadeInAtTimeScale155TakesTwentyFramesAndLandsOnOne)
{
    m_Session.Engine().m_fTimeScale = 1.55f;
    m_Session.SetDt(1.0f / 60.0f);
    m_pScreen->SetAlpha(0);
    m_pScreen->FadeIn();
    m_Session.Step(); // taken in; first updated in the next frame
    // A frame adds 2 x 1.55 / 60, about 0.0517: nineteen make 0.982, and the twentieth would make
    // 1.033 but is cut to exactly 1.
    m_Session.Step(19);
    EXPECT_LT(m_pScreen->m_fAlpha, 1.0f);
    EXPECT_TRUE(m_pScreen->m_bFadingIn);
    m_Session.Step();
    EXPECT_EQ(m_pScreen->m_fAlpha, 1.0f);
    EXPECT_FALSE(m_pScreen->m_bFadingIn);
}

TEST_F(ScreenEntityTest, FadeOutLandsOnZeroAndHidesTheScreenAndItsSubtree)
{
    auto* child = new CEntity();
    child->SetParent(m_pScreen);
    Manager().AddEntity(child);
    m_Session.Step();
    ASSERT_TRUE(InRenderList(m_pScreen));
    ASSERT_TRUE(InRenderList(child));

    m_pScreen->FadeOut();
    // Seven frames leave 1 - 7 x 0.125 = 0.125; the eighth reaches zero and hides the screen in
    // that same frame.
    m_Session.Step(7);
    EXPECT_EQ(m_pScreen->m_fAlpha, 0.125f);
    EXPECT_FALSE(m_pScreen->m_bHidden);
    m_Session.Step();
    EXPECT_EQ(m_pScreen->m_fAlpha, 0.0f);
    EXPECT_TRUE(m_pScreen->m_bHidden);
    EXPECT_FALSE(m_pScreen->m_bFadingOut);
    EXPECT_FALSE(InRenderList(m_pScreen));
    EXPECT_FALSE(InRenderList(child));
    // A plain fade out hides the screen and leaves it alive, so it can be shown again.
    EXPECT_FALSE(m_pScreen->m_bDead);
}

TEST_F(ScreenEntityTest, CloseFadesOutThenKillsTheSubtreeWhichGoesNextFrame)
{
    auto* child = new CEntity();
    child->SetName("ok");
    child->SetParent(m_pScreen);
    Manager().AddEntity(child);
    m_Session.Step();

    m_pScreen->Close();
    EXPECT_TRUE(m_pScreen->m_bClosing);
    EXPECT_TRUE(m_pScreen->m_bFadingOut);
    m_Session.Step(7);
    EXPECT_FALSE(m_pScreen->m_bDead);
    m_Session.Step();
    // Must come before the reads below: they are valid only while the killed screen waits for the
    // next frame's sweep.
    ASSERT_FALSE(g_bScreenDeleted);
    EXPECT_TRUE(m_pScreen->m_bDead);
    EXPECT_TRUE(child->m_bDead);
    m_Session.Step();
    EXPECT_TRUE(g_bScreenDeleted);
    EXPECT_EQ(Manager().FindEntityByPath("menu.ok"), nullptr);
}

TEST_F(ScreenEntityTest, CloseAtAlphaZeroWaitsUntilTheAlphaIsRaised)
{
    m_pScreen->SetAlpha(0);
    m_Session.Step();
    m_pScreen->Close();
    // The end of a fade is acted on when a step brings alpha down to zero. Here it is zero
    // already, so twenty frames neither hide nor kill the screen.
    m_Session.Step(20);
    EXPECT_FALSE(m_pScreen->m_bHidden);
    EXPECT_FALSE(m_pScreen->m_bDead);

    m_pScreen->SetAlpha(0.25f);
    // 0.25 takes two frames to reach zero. The screen is then dead but not yet deleted, so its
    // fields can be read.
    m_Session.Step(2);
    EXPECT_TRUE(m_pScreen->m_bHidden);
    EXPECT_TRUE(m_pScreen->m_bDead);
}

TEST_F(ScreenEntityTest, FadeStartsFromTheWorldAlphaUnderAHalfTransparentParent)
{
    auto* parent = new CEntity();
    parent->SetAlpha(0.5f);
    Manager().AddEntity(parent);
    m_pScreen->SetParent(parent);
    m_Session.Step();
    m_pScreen->FadeOut();
    m_Session.Step();
    // The step starts from the world alpha 1 x 0.5 and stores 0.5 - 0.125 in the screen's own
    // alpha; starting from its own 1 would give 0.875.
    EXPECT_EQ(m_pScreen->m_fAlpha, 0.375f);
}

TEST_F(ScreenEntityTest, FadeInAtFullAlphaKeepsItsFlagAndLiftsALaterDrop)
{
    m_pScreen->FadeIn();
    m_Session.Step(3);
    EXPECT_EQ(m_pScreen->m_fAlpha, 1.0f);
    // Alpha was at 1 from the start, so no step landed on it and the flag stays set. That is why
    // the later drop to 0.5 is raised again to 0.625.
    EXPECT_TRUE(m_pScreen->m_bFadingIn);
    m_pScreen->SetAlpha(0.5f);
    m_Session.Step();
    EXPECT_EQ(m_pScreen->m_fAlpha, 0.625f);
}

TEST_F(ScreenEntityTest, FadeInTurnsAFadeOutAroundAndShowsAHiddenScreenAtOnce)
{
    m_Session.Step();
    m_pScreen->FadeOut();
    m_Session.Step(3);
    EXPECT_EQ(m_pScreen->m_fAlpha, 0.625f);
    m_pScreen->FadeIn();
    EXPECT_FALSE(m_pScreen->m_bFadingOut);
    m_Session.Step();
    EXPECT_EQ(m_pScreen->m_fAlpha, 0.75f);

    m_pScreen->Hide();
    m_pScreen->SetAlpha(0);
    ASSERT_FALSE(InRenderList(m_pScreen));
    // No frame is run after this call: FadeIn itself must clear the hidden flag and put the screen
    // back in the render list.
    m_pScreen->FadeIn();
    EXPECT_FALSE(m_pScreen->m_bHidden);
    EXPECT_TRUE(InRenderList(m_pScreen));
}

TEST_F(ScreenEntityTest, ClosingScreenFadedBackInIsKilledByItsNextFullFadeOut)
{
    m_Session.Step();
    m_pScreen->Close();
    m_Session.Step(3);
    m_pScreen->FadeIn();
    // Three frames lift alpha from 0.625 to 1. The rest show that a closing screen stays alive
    // while it is not fading out.
    m_Session.Step(10);
    EXPECT_EQ(m_pScreen->m_fAlpha, 1.0f);
    EXPECT_TRUE(m_pScreen->m_bClosing);
    EXPECT_FALSE(m_pScreen->m_bDead);
    // FadeOut is enough here, since the closing flag set by Close has outlived the fade in.
    m_pScreen->FadeOut();
    m_Session.Step(8);
    EXPECT_TRUE(m_pScreen->m_bDead);
}

} // namespace
