/*
 * Drives the screen-edge arrows through a headless game session and checks when each one shows,
 * how it fades and how far it moves the island view. The fixture builds a world, a controller and
 * an island screen; the tests then move the mouse, step frames and read back alpha, scroll time
 * and the world's offset. They follow one chain: the mouse enters a zone, the arrow fades in over
 * at most 0.2 s, and the view moves once the arrow is fully opaque. Hints, a drag, a lost
 * selection or a paused screen then break that chain. Tests name arrows by index, so the order of
 * m_Arrows matters.
 */
#include "world/MovePointerEntity.h"

#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanLook.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/ChooseRegionEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CEngine;
using QLMFramework::CHintGlobalScreen;
using QLMFramework::CMovePointerEntity;
using QLMFramework::CTerrainEntity;
using QLMFramework::CVector;
using QLMFramework::SEdgeZone;

constexpr float kPi = 3.1415927f;
// Lies below the valid indices of m_Arrows, so a result can carry either an index or this in one
// int.
constexpr int kNoArrow = -1;
// Room to scroll every way.
const CVector kMidView(-1000.0f, -700.0f);

// A booted engine with the arrow picture (20 x 32, pointing down from its hot spot at the top
// middle), a game controller whose island screen holds one world, and the ten edge arrows on that
// screen. The arrow over the middle of the bottom bar waits for a selected person of the world.
class MovePointerTest : public ::testing::Test
{
protected:
    // The old folder is saved first because TearDown runs even after a failed ASSERT here and
    // needs it. The folder changes before Boot so that the bare names arrow.res and arrow.png can
    // resolve against the session's folder, and both files have to exist by then.
    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        QLMTest::WriteWhiteTexture(m_Session.Folder() + "arrow.png", 20, 32);
        QLMTest::WriteTextFile(m_Session.Folder() + "arrow.res",
                               "Texture Arrow { filename = \"arrow.png\" }\n"
                               "Sprite PointerMove { texture = Arrow rect = 0, 0, 20, 32 "
                               "hotspot = 10, 0 }\n");
        ASSERT_TRUE(m_Session.Boot<CEngine>([](CEngine& engine) { engine.m_sResourceScript = "arrow.res"; }));

        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        QLMTest::BuildIsland(*m_pWorld, {"....", "...."});
        m_pController = new QLMFramework::CPlayScreen();
        m_pScreen = new QLMFramework::CTerrainScreen();
        m_pScreen->m_pWorld = m_pWorld;
        m_pController->m_pTerrainScreen = m_pScreen;
        Manager().AddEntity(m_pController);
        Manager().AddEntity(m_pScreen);
        // The condition is evaluated later, not here, so it follows the selection as a test
        // changes it. It captures the fixture and reads m_pWorld at that moment.
        m_Arrows = QLMFramework::CreateEdgeArrows(
            *m_pScreen, *m_pWorld, [this] { return m_pWorld->FindSelectedHuman() != nullptr; });
        // The mouse at (400, 300) lies in none of the ten zones. One frame passes in that state,
        // so a test begins with a resting view and no arrow shown.
        m_pWorld->SetScrollOffset(kMidView);
        m_Session.MoveMouse(400.0f, 300.0f);
        m_Session.Step();
    }

    void TearDown() override { std::filesystem::current_path(m_OldCwd); }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CVector Offset() const { return CVector(m_pWorld->m_fX, m_pWorld->m_fY); }

    // A hint window of the world, first in its open list.
    CHintGlobalScreen* OpenWorldHint(std::int32_t id)
    {
        auto* hint = new CHintGlobalScreen();
        hint->m_nHintId = id;
        Manager().AddEntity(hint);
        m_pWorld->m_OpenHints.push_back(hint);
        return hint;
    }

    // The first arrow whose alpha is above 0, or kNoArrow.
    int ShownArrow()
    {
        // Reports the lowest index alone, so a second visible arrow goes unnoticed here; a test
        // that needs exactly one has to check the later arrows itself.
        for (std::size_t i = 0; i < m_Arrows.size(); ++i)
            if (m_Arrows[i]->GetWorldAlpha() > 0.0f)
                return static_cast<int>(i);
        return kNoArrow;
    }

    // Steps until the arrow has scrolled that long in its current stay; false when it never does.
    bool StepUntilScrolled(const CMovePointerEntity& arrow, float seconds)
    {
        // The cap keeps an arrow that never scrolls from hanging the test: 1000 frames of 0.01 s
        // are 10 s, far more than the 0.45 s asked for below.
        for (int frame = 0; frame < 1000 && arrow.GetScrollTime() < seconds; ++frame)
            m_Session.Step();
        return arrow.GetScrollTime() >= seconds;
    }

    std::vector<SQuad> ArrowQuads()
    {
        // Arrow quads are told from the rest of the frame by their texture. If the sprite is not
        // found, the null check leaves the list empty instead of reading through a null pointer.
        const QLMFramework::CSprite* picture =
            m_Session.Engine().m_pResourceManager->GetSprite("PointerMove");
        std::vector<SQuad> quads;
        for (const SQuad& quad : m_Session.Core().GetQuads())
            if (picture && quad.tex == picture->GetTexture())
                quads.push_back(quad);
        return quads;
    }

    std::filesystem::path m_OldCwd;
    QLMTest::CHeadlessSession m_Session;
    CTerrainEntity* m_pWorld = nullptr;
    QLMFramework::CPlayScreen* m_pController = nullptr;
    QLMFramework::CTerrainScreen* m_pScreen = nullptr;
    std::vector<CMovePointerEntity*> m_Arrows;
};

TEST_F(MovePointerTest, TenArrowsSitOnTheScreenWithTheirZonesPlacesAndAngles)
{
    // Rows stand in the order of m_Arrows, which other tests rely on: 0 is the top bar, 7 the
    // conditional band. The picture points down at angle 0, so kPi turns it up, and 3.926991 is
    // five quarters of pi for the top right corner. The bottom bar is split into three zones, x 30
    // to 230, 230 to 570 and 570 to 770, whose arrows share the place (420, 420).
    const struct
    {
        SEdgeZone zone;
        float x, y, angle;
        bool conditional;
    } cases[] = {
        {{100, 0, 670, 30}, 400, 37, kPi, false},        {{770, 0, 30, 30}, 770, 27, 3.9269910f, false},
        {{770, 30, 30, 420}, 762, 250, -kPi / 2, false}, {{770, 450, 30, 30}, 772, 450, -kPi / 4, false},
        {{30, 450, 200, 30}, 420, 420, 0, false},        {{570, 450, 200, 30}, 420, 420, 0, false},
        {{230, 450, 340, 30}, 420, 420, 0, false},       {{230, 420, 340, 30}, 420, 420, 0, true},
        {{0, 450, 30, 30}, 27, 450, kPi / 4, false},     {{0, 40, 30, 410}, 35, 250, kPi / 2, false},
    };
    ASSERT_EQ(m_Arrows.size(), std::size(cases));
    for (std::size_t i = 0; i < m_Arrows.size(); ++i)
    {
        const auto& c = cases[i];
        CMovePointerEntity& arrow = *m_Arrows[i];
        EXPECT_EQ(arrow.m_pParent, m_pScreen) << i;
        EXPECT_EQ(arrow.m_fDepth, 10.0f) << i;
        EXPECT_FLOAT_EQ(arrow.GetWorldAngle(), c.angle) << i;
        EXPECT_FLOAT_EQ(arrow.GetWorldX(), c.x) << i;
        EXPECT_FLOAT_EQ(arrow.GetWorldY(), c.y) << i;
        EXPECT_EQ(arrow.m_Zone.x, c.zone.x) << i;
        EXPECT_EQ(arrow.m_Zone.y, c.zone.y) << i;
        EXPECT_EQ(arrow.m_Zone.width, c.zone.width) << i;
        EXPECT_EQ(arrow.m_Zone.height, c.zone.height) << i;
        EXPECT_EQ(static_cast<bool>(arrow.m_EnableCondition), c.conditional) << i;
        EXPECT_TRUE(static_cast<bool>(arrow.m_ScrollStep)) << i;
        EXPECT_EQ(arrow.GetScrollTime(), 0.0f) << i;
        EXPECT_EQ(arrow.GetWorldAlpha(), 0.0f) << i;
    }
}

TEST_F(MovePointerTest, ZoneHoldsItsLeftAndTopEdgesButNotItsRightAndBottom)
{
    // Arrow 0 covers x 100 to 770 and y 0 to 30. The point (770, 10) must fall outside it because
    // the corner zone of arrow 1 begins at x 770; with half-open edges neighbouring zones share no
    // point.
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {
        {100.0f, 0.0f, true},   {769.9f, 29.9f, true},  {400.0f, 15.0f, true}, {99.9f, 10.0f, false},
        {770.0f, 10.0f, false}, {400.0f, 30.0f, false}, {99.9f, 29.9f, false},
    };
    for (const auto& c : cases)
    {
        m_Session.MoveMouse(c.x, c.y);
        m_Session.Step();
        EXPECT_EQ(m_Arrows[0]->IsMouseInZone(), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(MovePointerTest, EachZoneShowsOnlyItsArrowWhichScrollsTheViewItsWay)
{
    // 350 pixels a second in frames of 0.01 s.
    const float s = 3.5f;
    // The world moves against the view: scrolling up raises m_fY, scrolling left raises m_fX. The
    // points without an arrow include (50, 20), left of the top bar and above the left one, and
    // (300, 430), which lies in the conditional band while nobody is selected.
    const struct
    {
        float x, y;
        int arrow;
        float dx, dy;
    } cases[] = {
        {400, 10, 0, 0, s},         {785, 10, 1, -s, s},        {785, 200, 2, -s, 0},
        {785, 460, 3, -s, -s},      {100, 460, 4, 0, -s},       {600, 460, 5, 0, -s},
        {300, 460, 6, 0, -s},       {10, 460, 8, s, -s},        {10, 200, 9, s, 0},
        {50, 20, kNoArrow, 0, 0},   {400, 490, kNoArrow, 0, 0}, {799, 599, kNoArrow, 0, 0},
        {300, 430, kNoArrow, 0, 0},
    };
    for (const auto& c : cases)
    {
        m_Session.MoveMouse(c.x, c.y);
        // Longer than the 0.2 s fade, so the arrow is fully opaque and already scrolling when the
        // checks run.
        m_Session.Advance(0.3f);
        EXPECT_EQ(ShownArrow(), c.arrow) << c.x << ", " << c.y;
        if (c.arrow != kNoArrow)
        {
            EXPECT_EQ(m_Arrows[static_cast<std::size_t>(c.arrow)]->GetWorldAlpha(), 1.0f)
                << c.x << ", " << c.y;
            // ShownArrow has ruled out the lower indices, so checking the higher ones proves that
            // a single arrow is visible.
            for (std::size_t i = static_cast<std::size_t>(c.arrow) + 1; i < m_Arrows.size(); ++i)
                EXPECT_EQ(m_Arrows[i]->GetWorldAlpha(), 0.0f) << c.x << ", " << c.y << " arrow " << i;
        }

        // The wait has already moved the view by an amount that depends on the fade. Starting
        // again from a known offset lets one frame be measured alone.
        m_pWorld->SetScrollOffset(kMidView);
        m_Session.Step();
        EXPECT_NEAR(m_pWorld->m_fX, kMidView.x + c.dx, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(m_pWorld->m_fY, kMidView.y + c.dy, 1e-3f) << c.x << ", " << c.y;
    }
}

TEST_F(MovePointerTest, TopArrowFadesInByScaledTimeThenScrollsByRealTimeUntilClamped)
{
    // With the scale at 2, a frame of 0.01 s counts as 0.02 s for the fade but stays 0.01 s for
    // the scrolling. The first step below only starts the fade; the next five add 0.1 s of the 0.2
    // s, hence alpha 0.5.
    m_Session.Engine().m_fTimeScale = 2.0f;
    m_pWorld->SetScrollOffset(CVector(-1000.0f, -100.0f));
    m_Session.MoveMouse(400.0f, 10.0f);
    m_Session.Step();

    // 0.1 s of scaled time: half way in, not scrolling yet.
    m_Session.Step(5);
    EXPECT_NEAR(m_Arrows[0]->GetWorldAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ(m_pWorld->m_fY, -100.0f);
    EXPECT_EQ(m_Arrows[0]->GetScrollTime(), 0.0f);

    // Five of these ten frames finish the fade, and the rest already scroll. The position is
    // therefore read here and the next stretch measured from it, at 10 x 3.5 = 35 pixels.
    m_Session.Step(10);
    ASSERT_EQ(m_Arrows[0]->GetWorldAlpha(), 1.0f);
    const float y = m_pWorld->m_fY;
    EXPECT_GT(y, -100.0f);
    // Ten real hundredths of a second move 35 pixels, though the scaled time doubles them.
    m_Session.Step(10);
    EXPECT_NEAR(m_pWorld->m_fY, y + 35.0f, 1e-3f);
    EXPECT_EQ(m_pWorld->m_fX, -1000.0f);
    EXPECT_GT(m_Arrows[0]->GetScrollTime(), 0.0f);

    // Long enough to carry the view past its top edge, where the offset has to stop at 0.
    m_Session.Advance(1.0f);
    EXPECT_EQ(m_pWorld->m_fY, 0.0f);
}

TEST_F(MovePointerTest, ArrowVanishesAtOnceWhenTheMouseLeavesAndItsScrollTimeStartsAgain)
{
    m_Session.MoveMouse(400.0f, 10.0f);
    m_Session.Advance(0.4f);
    ASSERT_EQ(m_Arrows[0]->GetWorldAlpha(), 1.0f);
    ASSERT_GT(m_Arrows[0]->GetScrollTime(), 0.0f);

    m_Session.MoveMouse(400.0f, 300.0f);
    m_Session.Step();
    EXPECT_EQ(m_Arrows[0]->GetWorldAlpha(), 0.0f);
    EXPECT_EQ(m_Arrows[0]->GetScrollTime(), 0.0f);
    const CVector still = Offset();
    m_Session.Advance(0.3f);
    EXPECT_EQ(Offset(), still);
}

TEST_F(MovePointerTest, FadeRunsFromTheAlphaItHasForOneMinusThatAlphaTimesAFifthOfASecond)
{
    // The time depends on the starting alpha in the same way for both directions: (1 - from) x 0.2
    // s. Fading out from 0.5 takes 0.1 s, so 5 frames of 0.01 s are half of it and leave 0.25.
    // From 1.0 the time is 0, so the arrow is gone after the first step.
    const struct
    {
        float from;
        bool in;
        int frames;
        float alpha;
    } cases[] = {
        {0.0f, true, 10, 0.5f},  // 0.2 s in all
        {0.5f, true, 5, 0.75f},  // 0.1 s
        {0.5f, false, 5, 0.25f}, // 0.1 s, not 0.5 x 0.2
        {1.0f, false, 0, 0.0f},  // at once
        {0.0f, false, 5, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Not handed to the manager, so only the fade itself changes the alpha.
        CMovePointerEntity arrow(nullptr, SEdgeZone{0.0f, 0.0f, 10.0f, 10.0f});
        arrow.SetAlpha(c.from);
        arrow.StartFade(c.in);
        // Exactly one of the two fades may be running; with both alive they would pull the alpha
        // in opposite directions.
        ASSERT_NE(c.in ? arrow.m_pFadeIn : arrow.m_pFadeOut, nullptr);
        EXPECT_EQ(c.in ? arrow.m_pFadeOut : arrow.m_pFadeIn, nullptr);
        // The extra step is the one that starts the fade without advancing it.
        m_Session.Step(c.frames + 1);
        EXPECT_NEAR(arrow.GetWorldAlpha(), c.alpha, 1e-4f) << c.from << (c.in ? " in" : " out");
    }
}

TEST_F(MovePointerTest, MiddleBandScrollsDownOnlyWhileAPersonIsSelected)
{
    QLMFramework::CHumanEntity* person =
        m_pWorld->AddHuman(CVector(1.0f, 1.0f), 1, 20.0f, false, QLMFramework::SHumanLook(), "Ann", 1);
    ASSERT_NE(person, nullptr);
    // Inside the conditional band, x 230 to 570 and y 420 to 450, and above the bottom bar, so no
    // other arrow can answer for this point.
    m_Session.MoveMouse(300.0f, 430.0f);
    m_Session.Advance(0.4f);
    EXPECT_EQ(ShownArrow(), kNoArrow);
    EXPECT_EQ(Offset(), kMidView);

    person->SetSelected(true);
    m_Session.Advance(0.4f);
    EXPECT_EQ(ShownArrow(), 7);
    EXPECT_LT(m_pWorld->m_fY, kMidView.y);
    EXPECT_EQ(m_pWorld->m_fX, kMidView.x);

    // The mouse stays in the band. Losing the selection alone must hide the arrow within one frame
    // and reset its scroll time, just as leaving the zone does.
    person->SetSelected(false);
    m_Session.Step();
    EXPECT_EQ(m_Arrows[7]->GetWorldAlpha(), 0.0f);
    EXPECT_EQ(m_Arrows[7]->GetScrollTime(), 0.0f);
}

TEST_F(MovePointerTest, SwingHintsKeepEveryArrowAway)
{
    for (const std::int32_t id : {QLMFramework::HINT_FAST_SELECT_SWING, QLMFramework::HINT_FAST_DELETE_SWING})
    {
        CHintGlobalScreen* hint = OpenWorldHint(id);
        m_Session.MoveMouse(400.0f, 10.0f);
        m_Session.Advance(0.4f);
        EXPECT_FALSE(m_Arrows[0]->IsScrollAllowed()) << id;
        EXPECT_EQ(ShownArrow(), kNoArrow) << id;
        EXPECT_EQ(Offset(), kMidView) << id;

        // The list holds a plain pointer, so the hint leaves it before being killed. Moving the
        // mouse away then puts the arrow back to rest for the next id.
        m_pWorld->m_OpenHints.clear();
        hint->Kill();
        m_Session.MoveMouse(400.0f, 300.0f);
        m_Session.Step(2);
    }
}

TEST_F(MovePointerTest, HintWindowOutsideTheWorldKeepsEveryArrowAway)
{
    // This window never enters m_OpenHints, so the arrows have to notice it by some way other than
    // the world's own list.
    Manager().AddEntity(new CHintGlobalScreen());
    m_Session.MoveMouse(400.0f, 10.0f);
    m_Session.Advance(0.4f);

    EXPECT_FALSE(m_Arrows[0]->IsScrollAllowed());
    EXPECT_EQ(ShownArrow(), kNoArrow);
    EXPECT_EQ(Offset(), kMidView);
}

TEST_F(MovePointerTest, DuringADragNoArrowScrollsAndWithoutAHintNoneAppears)
{
    m_Session.MoveMouse(400.0f, 10.0f);
    // The mouse is in the zone for one frame before the drag exists, so the drag also has to stop
    // a fade that has begun.
    m_Session.Step();
    auto* drag = new QLMFramework::CChooseRegionEntity(m_pWorld);
    Manager().AddEntity(drag);
    drag->SetParent(m_pWorld);

    m_Session.Advance(0.4f);
    EXPECT_FALSE(m_Arrows[0]->IsScrollAllowed());
    EXPECT_EQ(ShownArrow(), kNoArrow);
    EXPECT_EQ(Offset(), kMidView);

    // With a fast hint open the arrow shows, but waits for the drag to end.
    OpenWorldHint(QLMFramework::HINT_FAST_HOLD_LEFT_CLICK);
    m_Session.Advance(0.4f);
    EXPECT_EQ(ShownArrow(), 0);
    EXPECT_EQ(m_Arrows[0]->GetWorldAlpha(), 1.0f);
    EXPECT_EQ(m_Arrows[0]->GetScrollTime(), 0.0f);
    EXPECT_EQ(Offset(), kMidView);

    // The arrow is still opaque, so scrolling resumes without another fade. The 0.1 s wait is
    // shorter than a full fade of 0.2 s and would show no movement if the arrow started over.
    drag->Kill();
    m_Session.Advance(0.1f);
    EXPECT_GT(m_pWorld->m_fY, kMidView.y);
    EXPECT_GT(m_Arrows[0]->GetScrollTime(), 0.0f);
}

TEST_F(MovePointerTest, EdgeHintClosesAfterMoreThanHalfASecondOfScrollingInOneStay)
{
    m_pWorld->SetScrollOffset(CVector(-1000.0f, -1500.0f));
    CHintGlobalScreen* hint = OpenWorldHint(QLMFramework::HINT_FAST_EDGE_SCREEN);
    m_Session.MoveMouse(400.0f, 10.0f);

    // Two stays of 0.4 s each do not add up.
    for (int stay = 0; stay < 2; ++stay)
    {
        // Added together the stays would make 0.8 s and close the hint. The single step with the
        // mouse outside resets the scroll time, so the second stay counts from 0.
        ASSERT_TRUE(StepUntilScrolled(*m_Arrows[0], 0.4f)) << stay;
        EXPECT_EQ(m_pWorld->GetCurrentHint(), hint) << stay;
        m_Session.MoveMouse(400.0f, 300.0f);
        m_Session.Step();
        m_Session.MoveMouse(400.0f, 10.0f);
    }

    // At about 0.45 s the hint is still open; another 0.1 s brings the stay to about 0.55 s, past
    // the limit of half a second.
    ASSERT_TRUE(StepUntilScrolled(*m_Arrows[0], 0.45f));
    EXPECT_EQ(m_pWorld->GetCurrentHint(), hint);
    m_Session.Advance(0.1f);
    EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr);
    EXPECT_TRUE(m_pWorld->m_OpenHints.empty());
}

TEST_F(MovePointerTest, ArrowDrawsAtItsAlphaTurnedByItsAngleAndNotWhileTheScreenIsPaused)
{
    m_Session.MoveMouse(400.0f, 10.0f);
    m_Session.Step();
    m_Session.Step(10);

    const std::vector<SQuad> quads = ArrowQuads();
    // Hidden arrows are drawn too, with alpha 0, so the count is ten and the visible one has to be
    // picked by the top byte of its colour.
    ASSERT_EQ(quads.size(), m_Arrows.size());
    std::vector<SQuad> seen;
    for (const SQuad& quad : quads)
        if ((quad.v[0].col >> 24) != 0)
            seen.push_back(quad);
    ASSERT_EQ(seen.size(), 1u);
    // Half way in: 0.5 x 255 cut to 127. Turned half a circle about (400, 37), the arrow's tip
    // points up to y 5.
    EXPECT_EQ(seen.front().v[0].col, 0x7FFFFFFFu);
    // Corner 0 is the picture's top left, (-10, 0) from the hot spot; half a turn makes it (10,
    // 0), so x is 410. Corner 2, at (10, 32), becomes (-10, -32) and lands on (390, 5).
    EXPECT_NEAR(seen.front().v[0].x, 410.0f, 1e-3f);
    EXPECT_NEAR(seen.front().v[0].y, 37.0f, 1e-3f);
    EXPECT_NEAR(seen.front().v[2].x, 390.0f, 1e-3f);
    EXPECT_NEAR(seen.front().v[2].y, 5.0f, 1e-3f);

    // The mouse has not moved, so the pause alone removes the quads, including those with alpha 0.
    m_pScreen->Pause();
    m_Session.Step();
    EXPECT_TRUE(ArrowQuads().empty());
}

} // namespace
