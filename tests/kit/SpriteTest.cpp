/*
 * Tests the numbers a CSprite hands to the core: corner positions, texture coordinates, colours,
 * depth and blend mode. The headless core keeps the quads it receives, and DrawOnce runs one
 * drawing call and returns the quad for comparison. Expected values are worked out by hand in
 * pixels and texels, with texture coordinates divided by the stored texture size, or left as raw
 * texels when there is no texture. Further tests cover bounding boxes, copying and the reference
 * each sprite holds on the core.
 */
#include "kit/Sprite.h"

#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CRect;
using QLMFramework::CSprite;
using QLMPlatform::CHeadlessCore;

// A pair of numbers, used for corner positions as well as for texture coordinates.
struct SPoint
{
    float x, y;
};

// Corner order: top-left, top-right, bottom-right, bottom-left.
void ExpectPositions(const SQuad& quad, const SPoint (&expected)[4], float tolerance = 0.0f)
{
    for (int i = 0; i < 4; ++i)
    {
        // With the default tolerance of 0 the values have to be equal.
        EXPECT_NEAR(quad.v[i].x, expected[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(quad.v[i].y, expected[i].y, tolerance) << "corner " << i;
    }
}

void ExpectTexCoords(const SQuad& quad, const SPoint (&expected)[4])
{
    for (int i = 0; i < 4; ++i)
    {
        // Compares with a margin of a few rounding steps, as the coordinates come from divisions.
        EXPECT_FLOAT_EQ(quad.v[i].tx, expected[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(quad.v[i].ty, expected[i].y) << "corner " << i;
    }
}

class SpriteTest : public ::testing::Test
{
protected:
    void SetUp() override { m_pCore = new CHeadlessCore(); }
    void TearDown() override { m_pCore->Release(); }

    // A texture whose image is w x h; the core stores it padded to powers of two.
    HTEXTURE LoadTexture(int w, int h)
    {
        // The counter gives each image its own file name, so a second load in one test is not a
        // second load of the same path.
        const std::string path = m_Folder.Path() + "t" + std::to_string(++m_nTextures) + ".png";
        const std::vector<std::uint32_t> texels(static_cast<size_t>(w * h), 0xFFFFFFFF);
        QLMTest::WritePng(path, w, h, texels.data());
        return m_pCore->Texture_Load(path);
    }

    // The one quad a drawing call handed to the core.
    template <class F> SQuad DrawOnce(F draw)
    {
        // Called on each use. The count of one below holds for repeated calls only if this starts
        // a new list of quads.
        m_pCore->Gfx_BeginScene();
        draw();
        const std::vector<SQuad> quads = m_pCore->GetQuads();
        // EXPECT, because ASSERT cannot be used in a function that returns a value. An empty list
        // yields a default quad, and the test goes on to fail in its comparisons.
        EXPECT_EQ(quads.size(), 1u);
        return quads.empty() ? SQuad() : quads.front();
    }

    QLMTest::CTempFolder m_Folder;
    CHeadlessCore* m_pCore = nullptr;
    int m_nTextures = 0;
};

// Without a texture there is no size to divide by, so the rectangle at (10, 20) of 30 x 40 gives
// coordinates from 10 to 40 and from 20 to 60. The quad covers 30 x 40 pixels from the drawing
// point, as the hot spot starts at (0, 0).
TEST_F(SpriteTest, NewSpriteWithoutTextureUsesRawTexelsAndDefaults)
{
    CSprite sprite(0, 10, 20, 30, 40);
    const SQuad quad = DrawOnce([&] { sprite.Render(100, 200); });
    ExpectPositions(quad, {{100, 200}, {130, 200}, {130, 240}, {100, 240}});
    ExpectTexCoords(quad, {{10, 20}, {40, 20}, {40, 60}, {10, 60}});
    EXPECT_EQ(quad.tex, 0u);
    EXPECT_EQ(quad.blend, BLEND_ALPHABLEND);
    EXPECT_EQ(quad.tex2, 0u);
    for (const SVertex& v : quad.v)
    {
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
        EXPECT_EQ(v.z, 0.5f);
    }

    float x, y, w, h;
    sprite.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(sprite.GetWidth(), 30);
    EXPECT_EQ(sprite.GetHeight(), 40);
    sprite.GetHotSpot(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Start as true, so a getter that left them unwritten would be noticed.
    bool bX = true, bY = true, bHotSpot = true;
    sprite.GetFlip(&bX, &bY, &bHotSpot);
    EXPECT_FALSE(bX);
    EXPECT_FALSE(bY);
    EXPECT_FALSE(bHotSpot);
}

TEST_F(SpriteTest, TextureCoordinatesDivideByThePaddedTextureSize)
{
    // A 48 x 20 image is stored as 64 x 32.
    const HTEXTURE tex = LoadTexture(48, 20);
    ASSERT_NE(tex, 0u);
    // Divided by 64 x 32, the left edge is 16 / 64 = 0.25 and the right edge 48 / 64 = 0.75; the
    // top is 4 / 32 = 0.125 and the bottom 20 / 32 = 0.625. Dividing by the image size 48 x 20
    // would give other values.
    CSprite sprite(tex, 16, 4, 32, 16);
    EXPECT_EQ(sprite.GetTexture(), tex);
    const SQuad quad = DrawOnce([&] { sprite.Render(0, 0); });
    EXPECT_EQ(quad.tex, tex);
    ExpectTexCoords(quad, {{0.25f, 0.125f}, {0.75f, 0.125f}, {0.75f, 0.625f}, {0.25f, 0.625f}});
    // The drawn size is the rectangle's, not the texture's.
    ExpectPositions(quad, {{0, 0}, {32, 0}, {32, 16}, {0, 16}});
}

TEST_F(SpriteTest, UnknownTextureHandleDoesNotFillTheQuadWithNaN)
{
    // The core reports 0 x 0 for a handle it does not know; the sprite falls back to raw texels.
    CSprite sprite(4711, 8, 4, 16, 16);
    const SQuad quad = DrawOnce([&] { sprite.Render(0, 0); });
    ExpectTexCoords(quad, {{8, 4}, {24, 4}, {24, 20}, {8, 20}});
}

// The hot spot is subtracted from the drawing point: 100 - 16 = 84 and 50 - 8 = 42. With the hot
// spot at (32, 16), the bottom-right corner itself lies on the point.
TEST_F(SpriteTest, RenderPlacesTheHotSpotAtTheDrawingPoint)
{
    CSprite sprite(0, 0, 0, 32, 16);
    sprite.SetHotSpot(16, 8);
    ExpectPositions(DrawOnce([&] { sprite.Render(100, 50); }), {{84, 42}, {116, 42}, {116, 58}, {84, 58}});
    sprite.SetHotSpot(32, 16);
    ExpectPositions(DrawOnce([&] { sprite.Render(0, 0); }), {{-32, -16}, {0, -16}, {0, 0}, {-32, 0}});
}

// Corners are taken relative to the hot spot, scaled, turned and then moved to the drawing point.
// For the half turn at scale 0.5 the top-left corner (-16, -8) shrinks to (-8, -4), turns to (8,
// 4) and lands on (108, 54). A vertical scale of 0 means the same as the horizontal one.
TEST_F(SpriteTest, RenderExScalesAndTurnsAboutTheHotSpot)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    const struct
    {
        const char* name;
        float rot, hscale, vscale;
        SPoint corners[4];
    } cases[] = {
        {"unscaled", 0, 1, 1, {{84, 42}, {116, 42}, {116, 58}, {84, 58}}},
        {"vscale 0 follows hscale", 0, 2, 0, {{68, 34}, {132, 34}, {132, 66}, {68, 66}}},
        {"own vscale", 0, 2, 0.5f, {{68, 46}, {132, 46}, {132, 54}, {68, 54}}},
        {"negative hscale mirrors", 0, -1, 1, {{116, 42}, {84, 42}, {84, 58}, {116, 58}}},
        // A quarter turn clockwise: the top-left corner goes to the top-right.
        {"quarter turn", quarter, 1, 0, {{108, 34}, {108, 66}, {92, 66}, {92, 34}}},
        {"half turn scaled", 2 * quarter, 0.5f, 0, {{108, 54}, {92, 54}, {92, 46}, {108, 46}}},
    };
    CSprite sprite(0, 0, 0, 32, 16);
    sprite.SetHotSpot(16, 8);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The tolerance absorbs the rounding of sine and cosine, which are not exact for a float
        // quarter turn.
        ExpectPositions(DrawOnce([&] { sprite.RenderEx(100, 50, c.rot, c.hscale, c.vscale); }), c.corners,
                        1e-4f);
    }
}

// Compares for equality with sizes and positions that have no exact float form. RenderEx therefore
// has to round as Render does, and a changed order of its additions could already fail this test.
TEST_F(SpriteTest, RenderExWithoutTurnOrScaleMatchesRenderExactly)
{
    CSprite sprite(0, 0, 0, 31.7f, 15.3f);
    sprite.SetHotSpot(3.3f, 7.9f);
    const SQuad plain = DrawOnce([&] { sprite.Render(101.1f, 47.9f); });
    const SQuad ex = DrawOnce([&] { sprite.RenderEx(101.1f, 47.9f, 0, 1, 0); });
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ex.v[i].x, plain.v[i].x) << i;
        EXPECT_EQ(ex.v[i].y, plain.v[i].y) << i;
    }
}

// Both calls receive the corners directly, Render4V as four points clockwise from the top left, so
// a hot spot that is set must have no effect.
TEST_F(SpriteTest, StretchAndFreeCornersIgnoreTheHotSpot)
{
    CSprite sprite(0, 0, 0, 32, 16);
    sprite.SetHotSpot(16, 8);
    ExpectPositions(DrawOnce([&] { sprite.RenderStretch(10, 20, 110, 70); }),
                    {{10, 20}, {110, 20}, {110, 70}, {10, 70}});
    ExpectPositions(DrawOnce([&] { sprite.Render4V(1, 2, 30, 4, 28, 40, 3, 35); }),
                    {{1, 2}, {30, 4}, {28, 40}, {3, 35}});
}

// SetFlip receives the wanted state. Mirroring x exchanges the left and right coordinates 10 and
// 40, and repeating the same flags, as the third step does, must not exchange them back. The steps
// build on each other, so their order matters.
TEST_F(SpriteTest, FlipSwapsTextureCoordinatesAndUndoesItself)
{
    CSprite sprite(0, 10, 20, 30, 40);
    sprite.SetHotSpot(5, 6);
    const struct
    {
        bool bX, bY;
        SPoint coords[4];
    } steps[] = {
        {true, false, {{40, 20}, {10, 20}, {10, 60}, {40, 60}}},
        {true, true, {{40, 60}, {10, 60}, {10, 20}, {40, 20}}},
        {true, true, {{40, 60}, {10, 60}, {10, 20}, {40, 20}}},
        {false, true, {{10, 60}, {40, 60}, {40, 20}, {10, 20}}},
        {false, false, {{10, 20}, {40, 20}, {40, 60}, {10, 60}}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.bX << step.bY);
        sprite.SetFlip(step.bX, step.bY, false);
        ExpectTexCoords(DrawOnce([&] { sprite.Render(0, 0); }), step.coords);
        bool bX, bY;
        sprite.GetFlip(&bX, &bY);
        EXPECT_EQ(bX, step.bX);
        EXPECT_EQ(bY, step.bY);
        // With hot-spot mirroring off the hot spot never moves.
        float hx, hy;
        sprite.GetHotSpot(&hx, &hy);
        EXPECT_EQ(hx, 5);
        EXPECT_EQ(hy, 6);
    }
}

// SetFlip first undoes the hot-spot mirroring if it was on, then applies it if it is now asked
// for, and both parts go by the x and y flags from before the call. Mirroring means size minus hot
// spot: 30 - 5 = 25 and 40 - 6 = 34. That is why step 0 moves nothing and step 1 moves x although
// it switches everything off.
TEST_F(SpriteTest, HotSpotFollowsOnlyMirroringsAlreadyInForce)
{
    // 30 x 40 sprite with hot spot (5, 6): mirrored it would sit at (25, 34).
    const struct
    {
        bool bX, bY, bHotSpot;
        float hotX, hotY;
    } steps[] = {
        {true, false, true, 5, 6},    // x mirroring was not yet in force: the hot spot stays
        {false, false, false, 25, 6}, // undoing the hot-spot mirroring mirrors it now
        {false, true, false, 25, 6},
        {false, true, true, 25, 34}, // y mirroring in force: the hot spot follows
        {false, true, true, 25, 34}, // the same flags again change nothing
        {true, true, true, 25, 34},  // x was not in force as the call began
        {true, true, true, 25, 34},  // both in force: the undo and the redo cancel out
        {false, false, false, 5, 6}, // the undo mirrors x although x was never mirrored
    };
    CSprite sprite(0, 0, 0, 30, 40);
    sprite.SetHotSpot(5, 6);
    int n = 0;
    // One sprite goes through all steps, and each result depends on the state the previous step
    // left.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        sprite.SetFlip(step.bX, step.bY, step.bHotSpot);
        float hx, hy;
        sprite.GetHotSpot(&hx, &hy);
        EXPECT_EQ(hx, step.hotX);
        EXPECT_EQ(hy, step.hotY);
    }
}

// A corner index limits the change to that corner, counted from the top left; without an index all
// four are set.
TEST_F(SpriteTest, ColourAndDepthGoToOneCornerOrAll)
{
    CSprite sprite(0, 0, 0, 8, 8);
    sprite.SetColor(0x80112233, 2);
    sprite.SetZ(0.25f, 3);
    SQuad quad = DrawOnce([&] { sprite.Render(0, 0); });
    const std::uint32_t colours[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0x80112233, 0xFFFFFFFF};
    const float depths[4] = {0.5f, 0.5f, 0.5f, 0.25f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad.v[i].col, colours[i]) << i;
        EXPECT_EQ(sprite.GetColor(i), colours[i]) << i;
        EXPECT_EQ(quad.v[i].z, depths[i]) << i;
        EXPECT_EQ(sprite.GetZ(i), depths[i]) << i;
    }

    // Colours stay after drawing until the next call.
    sprite.SetColor(0x10203040);
    sprite.SetZ(1.0f);
    sprite.SetBlendMode(BLEND_COLORADD | BLEND_ZWRITE);
    quad = DrawOnce([&] { sprite.Render(0, 0); });
    // Only this second quad is examined, which shows that the first drawing did not use up the
    // colours.
    quad = DrawOnce([&] { sprite.Render(5, 5); });
    for (const SVertex& v : quad.v)
    {
        EXPECT_EQ(v.col, 0x10203040u);
        EXPECT_EQ(v.z, 1.0f);
    }
    EXPECT_EQ(quad.blend, BLEND_COLORADD | BLEND_ZWRITE);
    EXPECT_EQ(sprite.GetBlendMode(), BLEND_COLORADD | BLEND_ZWRITE);
}

// An index outside 0..3 is ignored when setting and reads as 0. The values written are 0 as well,
// unlike the defaults, so a write that strayed into a real corner would show in the last loop.
TEST_F(SpriteTest, CornerIndexOutsideTheQuadIsNotWrittenOrRead)
{
    CSprite sprite(0, 0, 0, 8, 8);
    for (int corner : {4, -2, 100})
    {
        sprite.SetColor(0x00000000, corner);
        sprite.SetZ(0.0f, corner);
        EXPECT_EQ(sprite.GetColor(corner), 0u);
        EXPECT_EQ(sprite.GetZ(corner), 0.0f);
    }
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sprite.GetColor(i), 0xFFFFFFFFu);
        EXPECT_EQ(sprite.GetZ(i), 0.5f);
    }
}

TEST_F(SpriteTest, TextureRectKeepsMirroringAndHotSpot)
{
    CSprite sprite(0, 0, 0, 30, 40);
    sprite.SetHotSpot(5, 6);
    sprite.SetFlip(true, false, false);
    sprite.SetFlip(true, false, true); // the hot spot now follows: (25, 6)
    // The hot spot stays at 25 although the new width is only 10; a new rectangle does not mirror
    // it afresh. The coordinates are exchanged again, running from 110 down to 100.
    sprite.SetTextureRect(100, 200, 10, 20);
    ExpectTexCoords(DrawOnce([&] { sprite.Render(0, 0); }), {{110, 200}, {100, 200}, {100, 220}, {110, 220}});
    float x, y, w, h;
    // Reports the rectangle as it was set, without the exchange that mirroring makes.
    sprite.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    sprite.GetHotSpot(&x, &y);
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 6);
    bool bX, bY, bHotSpot;
    sprite.GetFlip(&bX, &bY, &bHotSpot);
    EXPECT_TRUE(bX);
    EXPECT_FALSE(bY);
    EXPECT_TRUE(bHotSpot);
}

// The last argument false changes only which texels are shown: 3 x 4 texels are stretched over the
// old 30 x 40 pixels, and GetWidth and GetHeight report the drawn size.
TEST_F(SpriteTest, TextureRectWithoutAdjustKeepsTheDrawnSize)
{
    CSprite sprite(0, 0, 0, 30, 40);
    sprite.SetTextureRect(1, 2, 3, 4, false);
    const SQuad quad = DrawOnce([&] { sprite.Render(0, 0); });
    ExpectTexCoords(quad, {{1, 2}, {4, 2}, {4, 6}, {1, 6}});
    ExpectPositions(quad, {{0, 0}, {30, 0}, {30, 40}, {0, 40}});
    EXPECT_EQ(sprite.GetWidth(), 30);
    EXPECT_EQ(sprite.GetHeight(), 40);
}

// The rectangle is kept in texels and converted again for each texture. Its left edge 16 is 16 /
// 64 = 0.25 on the wide texture and 16 / 128 = 0.125 on the square one, and its right edge 48
// gives 0.75 and 0.375. Left and right stay exchanged throughout.
TEST_F(SpriteTest, NewTextureKeepsTheRectangleInTexelsAndTheMirroring)
{
    const HTEXTURE wide = LoadTexture(64, 32), square = LoadTexture(128, 128);
    CSprite sprite(0, 16, 4, 32, 16);
    sprite.SetFlip(true, false, false);
    sprite.SetTexture(wide);
    EXPECT_EQ(sprite.GetTexture(), wide);
    ExpectTexCoords(DrawOnce([&] { sprite.Render(0, 0); }),
                    {{0.75f, 0.125f}, {0.25f, 0.125f}, {0.25f, 0.625f}, {0.75f, 0.625f}});
    sprite.SetTexture(square);
    ExpectTexCoords(DrawOnce([&] { sprite.Render(0, 0); }),
                    {{0.375f, 0.03125f}, {0.125f, 0.03125f}, {0.125f, 0.15625f}, {0.375f, 0.15625f}});
    // Back to no texture: raw texels again.
    sprite.SetTexture(0);
    const SQuad quad = DrawOnce([&] { sprite.Render(0, 0); });
    EXPECT_EQ(quad.tex, 0u);
    ExpectTexCoords(quad, {{48, 4}, {16, 4}, {16, 20}, {48, 20}});
}

// For the quarter turn the half sizes 16 and 8 change places, so the box is 100 ± 8 by 50 ± 16.
// Unlike RenderEx, the box takes a vertical scale of 0 literally and becomes a line at y 50, so
// callers have to pass the real scale.
TEST_F(SpriteTest, BoundingBoxesFollowRenderAndRenderEx)
{
    CSprite sprite(0, 0, 0, 32, 16);
    sprite.SetHotSpot(16, 8);
    const float quarter = std::numbers::pi_v<float> / 2;
    const struct
    {
        const char* name;
        bool ex;
        float rot, hscale, vscale;
        CRect box;
    } cases[] = {
        {"plain", false, 0, 0, 0, {84, 42, 116, 58}},
        {"unscaled", true, 0, 1, 1, {84, 42, 116, 58}},
        {"vscale 0 is flat here", true, 0, 2, 0, {68, 50, 132, 50}},
        {"scaled", true, 0, 2, 0.5f, {68, 46, 132, 54}},
        {"quarter turn", true, quarter, 1, 1, {92, 34, 108, 66}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A box that already holds points is replaced, not grown.
        CRect box(-1000, -1000, 1000, 1000);
        const CRect* result = c.ex ? sprite.GetBoundingBoxEx(100, 50, c.rot, c.hscale, c.vscale, &box)
                                   : sprite.GetBoundingBox(100, 50, &box);
        // The box passed in is filled and returned, so no new object is handed out.
        EXPECT_EQ(result, &box);
        EXPECT_FALSE(box.bClean);
        EXPECT_NEAR(box.x1, c.box.x1, 1e-4f);
        EXPECT_NEAR(box.y1, c.box.y1, 1e-4f);
        EXPECT_NEAR(box.x2, c.box.x2, 1e-4f);
        EXPECT_NEAR(box.y2, c.box.y2, 1e-4f);
    }
}

TEST_F(SpriteTest, SecondTextureOffsetIsWrittenPerDrawingKind)
{
    const HTEXTURE first = LoadTexture(16, 16), second = LoadTexture(64, 32);
    CSprite sprite(first, 0, 0, 16, 16);
    sprite.SetHotSpot(8, 8);
    // Set too early on purpose: choosing the second texture below puts the offset back to 0.
    sprite.SetSecondTextureOffset(5, 5);
    sprite.SetSecondTexture(second, 8, 8, 32, 16);
    float ox = -1, oy = -1;
    sprite.GetSecondTextureOffset(&ox, &oy);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    sprite.SetSecondTextureOffset(16, 8);

    SQuad quad = DrawOnce([&] { sprite.Render(50, 50); });
    EXPECT_EQ(quad.tex2, second);
    EXPECT_EQ(quad.blend2, BLEND_ALPHABLEND);
    // The second rectangle divided by the second texture's 64 x 32: 8 / 64, 8 / 32, 40 / 64 and 24
    // / 32.
    const SPoint coords2[4] = {{0.125f, 0.25f}, {0.625f, 0.25f}, {0.625f, 0.75f}, {0.125f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quad.v[i].tx2, coords2[i].x) << i;
        EXPECT_FLOAT_EQ(quad.v[i].ty2, coords2[i].y) << i;
    }
    // The first coordinates are the first texture's.
    EXPECT_FLOAT_EQ(quad.v[2].tx, 1.0f);

    const float quarter = std::numbers::pi_v<float> / 2;
    // The offset (16, 8) becomes (0.25, 0.25) on the 64 x 32 texture. Only RenderEx scales and
    // turns it, and it does so after the division: a quarter turn gives (-0.25, 0.25), while
    // turning the texels first would give (-0.125, 0.5).
    const struct
    {
        const char* name;
        std::function<void()> draw;
        float u, v;
    } cases[] = {
        {"render", [&] { sprite.Render(50, 50); }, 0.25f, 0.25f},
        {"stretch", [&] { sprite.RenderStretch(0, 0, 100, 100); }, 0.25f, 0.25f},
        {"four corners", [&] { sprite.Render4V(0, 0, 9, 0, 9, 9, 0, 9); }, 0.25f, 0.25f},
        {"ex scaled", [&] { sprite.RenderEx(50, 50, 0, 2, 0); }, 0.5f, 0.5f},
        {"ex own vscale", [&] { sprite.RenderEx(50, 50, 0, 2, 3); }, 0.5f, 0.75f},
        {"ex quarter turn", [&] { sprite.RenderEx(50, 50, quarter, 1, 0); }, -0.25f, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        quad = DrawOnce(c.draw);
        EXPECT_NEAR(quad.tex2u, c.u, 1e-6f);
        EXPECT_NEAR(quad.tex2v, c.v, 1e-6f);
    }
    float x, y;
    // Still the texels that were set; scaling and turning during drawing leave the stored offset
    // alone.
    sprite.GetSecondTextureOffset(&x, &y);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 8);
}

// Uses RenderEx with a turn and a scale, so an offset written regardless of the missing texture
// would not be 0.
TEST_F(SpriteTest, WithoutSecondTextureTheOffsetIsNotWritten)
{
    CSprite sprite(0, 0, 0, 16, 16);
    sprite.SetSecondTextureOffset(16, 8);
    const SQuad quad = DrawOnce([&] { sprite.RenderEx(0, 0, 1, 2, 0); });
    EXPECT_EQ(quad.tex2, 0u);
    EXPECT_EQ(quad.tex2u, 0);
    EXPECT_EQ(quad.tex2v, 0);
}

TEST_F(SpriteTest, EverySpriteHoldsOneCoreReference)
{
    // The one reference is the fixture's own.
    EXPECT_EQ(m_pCore->GetRefCount(), 1);
    {
        CSprite a(0, 1, 2, 3, 4);
        EXPECT_EQ(m_pCore->GetRefCount(), 2);
        CSprite b(a);
        EXPECT_EQ(m_pCore->GetRefCount(), 3);
        CSprite c(0, 0, 0, 1, 1);
        // Assignment must leave the count alone, since both sprites already hold a reference. The
        // count is checked after the self-assignment, so it covers both.
        c = a;
        // Through a reference, as self-assignment happens in real code.
        const CSprite& same = c;
        c = same;
        EXPECT_EQ(m_pCore->GetRefCount(), 4);
        auto* d = new CSprite(c);
        EXPECT_EQ(m_pCore->GetRefCount(), 5);
        delete d;
        EXPECT_EQ(m_pCore->GetRefCount(), 4);
    }
    // Leaving the block destroys a, b and c, and each gives its reference back.
    EXPECT_EQ(m_pCore->GetRefCount(), 1);
}

TEST_F(SpriteTest, CopiesAreIndependentOfTheirSource)
{
    CSprite source(0, 10, 20, 30, 40);
    source.SetHotSpot(3, 4);
    source.SetColor(0x11223344);
    source.SetFlip(true, false, false);
    CSprite copy(source);
    CSprite assigned(0, 0, 0, 1, 1);
    assigned = source;
    // The source is changed only after both copies were made, so a state shared between them would
    // show up below: the copies must keep hot spot (3, 4), the colour and the mirrored x.
    source.SetColor(0xFFFFFFFF);
    source.SetHotSpot(0, 0);
    source.SetFlip(false, false, false);
    for (CSprite* sprite : {&copy, &assigned})
    {
        const SQuad quad = DrawOnce([&] { sprite->Render(100, 100); });
        ExpectPositions(quad, {{97, 96}, {127, 96}, {127, 136}, {97, 136}});
        ExpectTexCoords(quad, {{40, 20}, {10, 20}, {10, 60}, {40, 60}});
        EXPECT_EQ(quad.v[0].col, 0x11223344u);
    }
}

} // namespace
