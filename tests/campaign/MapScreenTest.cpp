#include "campaign/MapScreen.h"

#include "campaign/CampaignWindowFixture.h"
#include "frontend/PlayScreen.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_LBUTTON;
using QLMPlatform::SDrawCall;

// Long enough for the map's fade, or the view rectangle's, to end.
constexpr float kSettled = 1.0f;

// A running game: the controller holds an island screen with its world, whose six background
// tiles the map shrinks. The world stays paused, as the island screen keeps it under a window, and
// hidden, so every tile drawn is the map's.
class MapScreenTest : public QLMTest::CCampaignWindowTest
{
protected:
    void SetUp() override
    {
        QLMTest::CCampaignWindowTest::SetUp();
        auto* controller = new CPlayScreen();
        Manager().AddEntity(controller);
        auto* island = new CTerrainScreen();
        Manager().AddEntity(island);
        m_pWorld = new CTerrainEntity();
        m_pWorld->HideAndPause();
        Manager().AddEntity(m_pWorld);
        island->m_pWorld = m_pWorld;
        controller->m_pTerrainScreen = island;
        m_pWorld->SetScrollOffset(CVector(-1000, -500));
        m_Session.Step();
    }

    // As the island screen opens it.
    CMapScreen* OpenMap()
    {
        auto* map = new CMapScreen();
        map->SetLayer(35);
        Manager().AddEntity(map);
        return map;
    }
    // The lines of the last picture.
    std::vector<SDrawCall> Lines()
    {
        std::vector<SDrawCall> lines;
        for (const SDrawCall& call : m_Session.Core().GetDrawCalls())
            if (call.kind == SDrawCall::LINE)
                lines.push_back(call);
        return lines;
    }

    CTerrainEntity* m_pWorld = nullptr;
};

TEST_F(MapScreenTest, MapOpensOnTheStackFadesInAndShowsTheIslandShrunkInItsFrame)
{
    CMapScreen* map = OpenMap();
    EXPECT_EQ(Manager().GetScreenStack().back(), map);
    EXPECT_EQ(m_pIsland->m_nDeactivations, 1);
    EXPECT_TRUE(IsMade("WindowMap")) << "the map's group is loaded as it opens";
    EXPECT_FLOAT_EQ(map->GetWorldAlpha(), 0.0f);
    m_Session.Advance(0.25f);
    EXPECT_GT(map->GetWorldAlpha(), 0.0f);
    EXPECT_LT(map->GetWorldAlpha(), 1.0f);
    m_Session.Advance(kSettled);
    EXPECT_FLOAT_EQ(map->GetWorldAlpha(), 1.0f);
    EXPECT_FALSE(map->IsFading());

    const std::vector<SQuad> frames = QuadsOf("WindowMap");
    ASSERT_EQ(frames.size(), 1u);
    ExpectBox(frames[0], {0, 0, 800, 600});
    // 1024-pixel tiles at 0.24 from the map area's corner (35, 40): 245.76 pixels each.
    const std::vector<SQuad> tiles = QuadsOf("BG_Island__1");
    ASSERT_EQ(tiles.size(), 6u);
    const QLMTest::SBox expected[] = {
        {35, 40, 280.76f, 285.76f},           {280.76f, 40, 526.52f, 285.76f},
        {526.52f, 40, 772.28f, 285.76f},      {35, 285.76f, 280.76f, 531.52f},
        {280.76f, 285.76f, 526.52f, 531.52f}, {526.52f, 285.76f, 772.28f, 531.52f},
    };
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectBox(tiles[i], expected[i]);
        EXPECT_EQ(tiles[i].v[0].col, 0xFFFFFFFFu);
    }
    // "map" at 1.1 centred on x 400 at the top, and "ok" on the button below the map area.
    int heading = 0, caption = 0;
    for (const SQuad& glyph : GlyphsIn(0xFFFFFFFF))
    {
        const QLMTest::SBox box = BoxOf(glyph);
        if (box.y1 == 0.0f && box.x1 >= 386.0f && box.x2 <= 414.0f)
            ++heading;
        else if (box.y1 > 540.0f)
            ++caption;
    }
    EXPECT_EQ(heading, 3);
    EXPECT_EQ(caption, 2);
    const std::vector<SQuad> looks = QuadsOf("ButtonWhite");
    ASSERT_EQ(looks.size(), 1u);
    ExpectBox(looks[0], {332, 535, 468, 595});
    EXPECT_EQ(looks[0].v[0].col, 0xFFB0DE18u);
}

TEST_F(MapScreenTest, MapDoneButtonFadesItOutAndTheIslandGoesOn)
{
    CMapScreen* map = OpenMap();
    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(map->IsClosing());
    EXPECT_LT(map->GetWorldAlpha(), 1.0f);
    EXPECT_TRUE(IsOnStack(map)) << "the island waits while the map fades out";

    m_Session.Advance(kSettled);
    EXPECT_FALSE(IsHeld(map));
    EXPECT_EQ(Manager().GetScreenStack().back(), m_pIsland);
    EXPECT_EQ(m_pIsland->m_nActivations, 1);
    EXPECT_FALSE(IsMade("WindowMap")) << "the map's group goes with it";
    EXPECT_FLOAT_EQ(m_pWorld->m_fX, -1000.0f) << "closing alone leaves the view where it was";
    EXPECT_FLOAT_EQ(m_pWorld->m_fY, -500.0f);
}

TEST_F(MapScreenTest, MapClickMovesTheViewToThatPlaceAndCloses)
{
    struct SCase
    {
        const char* where;
        float x, y;
        float wait; // after opening
        bool moves;
        float offsetX, offsetY;
    };
    const SCase cases[] = {
        {"inside the click area", 700, 300, kSettled, true, -2165.77f, -747.10f},
        {"at the map area's corner, clamped to the island's top left", 35, 40, kSettled, true, 0, 0},
        {"right of the click area, where the view rectangle still shows", 760, 300, kSettled, false, -1000,
         -500},
        {"below the click area", 400, 520, kSettled, false, -1000, -500},
        {"while the map is still fading in", 700, 300, 0.125f, false, -1000, -500},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.where);
        m_pWorld->SetScrollOffset(CVector(-1000, -500));
        CMapScreen* map = OpenMap();
        m_Session.Advance(c.wait);
        m_Session.Press(KEY_LBUTTON);
        m_Session.MoveMouse(c.x, c.y);
        m_Session.Step();
        m_Session.Release(KEY_LBUTTON);
        m_Session.Step();

        EXPECT_EQ(map->IsClosing(), c.moves);
        EXPECT_NEAR(m_pWorld->m_fX, c.offsetX, 0.01f);
        EXPECT_NEAR(m_pWorld->m_fY, c.offsetY, 0.01f);
        map->Close();
        m_Session.Advance(kSettled);
        ASSERT_FALSE(IsHeld(map));
    }
}

TEST_F(MapScreenTest, MapViewRectangleFollowsTheMouseInsideTheMapArea)
{
    struct SCase
    {
        const char* where;
        float x, y;
        bool shown;
        float left, top; // of the 192 x 144 rectangle
    };
    const SCase cases[] = {
        {"in the middle", 400, 300, true, 304, 228},
        {"near the map area's top left", 50, 50, true, 35, 40},
        {"near its far corner", 770, 535, true, 580, 396},
        {"beside the map area", 790, 300, false, 0, 0},
        {"below it, on the button", 400, 560, false, 0, 0},
    };
    OpenMap();
    m_Session.Advance(kSettled);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.where);
        m_Session.MoveMouse(c.x, c.y);
        m_Session.Advance(kSettled);
        const std::vector<SDrawCall> lines = Lines();
        if (!c.shown)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Two outlines, each inset by a pixel: the rectangle in black, the one a pixel larger in
        // paler black.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0].color, 0xFF000000u);
        EXPECT_FLOAT_EQ(lines[0].x1, c.left + 1);
        EXPECT_FLOAT_EQ(lines[0].y1, c.top + 1);
        EXPECT_FLOAT_EQ(lines[0].x2, c.left + 191);
        EXPECT_FLOAT_EQ(lines[2].y1, c.top + 143);
        EXPECT_EQ(lines[4].color, 0x9B000000u);
        EXPECT_FLOAT_EQ(lines[4].x1, c.left);
        EXPECT_FLOAT_EQ(lines[4].y1, c.top);
        EXPECT_FLOAT_EQ(lines[4].x2, c.left + 192);
        EXPECT_FLOAT_EQ(lines[6].y1, c.top + 144);
    }
}

} // namespace
