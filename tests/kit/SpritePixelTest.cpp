/*
 * Draws sprites through the SDL core and reads single pixels back, so it tests the path from
 * sprite geometry to the finished picture and not just the numbers handed over. Each test loads a
 * small image with marked corners, calls Initiate, sets up a CSprite and passes a drawing lambda
 * with a list of probes to the fixture, which runs it inside one scene.
 */
#include "kit/Sprite.h"

#include "platform/SdlCore.h"
#include "support/SdlFixture.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace
{

using QLMFramework::CSprite;
using QLMTest::ColorNear;

// Colours are written as alpha, red, green, blue; all five are fully opaque.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// A screen pixel and the colour expected there.
struct SProbe
{
    int x, y;
    std::uint32_t expected;
};

// A 20 x 10 image (stored padded to 32 x 16): left half red, right half green, with a blue
// top-left and a white bottom-right texel to pin the edges.
class SpritePixelTest : public QLMTest::CSdlCoreTest
{
protected:
    HTEXTURE LoadImage()
    {
        std::vector<std::uint32_t> texels(20 * 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                texels[static_cast<size_t>(y * 20 + x)] = x < 10 ? kRed : kGreen;
        // Texels are stored row by row, so the first is (0, 0) and the last is (19, 9).
        texels.front() = kBlue;
        texels.back() = kWhite;
        return LoadTexture(20, 10, texels);
    }

    template <class F> void ExpectPixels(F draw, const std::vector<SProbe>& probes)
    {
        // ASSERT returns from this helper only, which is why it must be void.
        ASSERT_TRUE(m_pCore->Gfx_BeginScene());
        // Also wipes what an earlier call in the same test drew, so black means untouched.
        m_pCore->Gfx_Clear(kBlack);
        draw();
        // Pixels are read while the scene is still open.
        for (const SProbe& p : probes)
            EXPECT_TRUE(ColorNear(m_pCore->ReadPixel(p.x, p.y), p.expected)) << p.x << "," << p.y;
        m_pCore->Gfx_EndScene();
    }
};

// Probes sit on both sides of each edge to catch a shift by one pixel. Column 106 shows texel 9,
// the last red one, and 107 shows texel 10, the first green one.
TEST_F(SpritePixelTest, UnscaledSpriteLandsPixelForPixelAroundItsHotSpot)
{
    const HTEXTURE tex = LoadImage();
    ASSERT_NE(tex, 0u);
    ASSERT_TRUE(Initiate());
    CSprite sprite(tex, 0, 0, 20, 10);
    sprite.SetHotSpot(3, 2);
    // Hot spot at (100, 50): the image covers pixels 97..116 and 48..57.
    ExpectPixels([&] { sprite.Render(100, 50); },
                 {
                     {97, 48, kBlue},
                     {98, 48, kRed},
                     {106, 53, kRed},
                     {107, 53, kGreen},
                     {116, 57, kWhite},
                     {96, 48, kBlack},
                     {97, 47, kBlack},
                     {117, 57, kBlack},
                     {116, 58, kBlack},
                 });
}

// An offset (x, y) from the hot spot turns into (-y, x). The top-left corner (-10, -5) becomes (5,
// -10), that is (205, 190), so its blue texel fills pixel (204, 190).
TEST_F(SpritePixelTest, RotatedSpriteTurnsClockwiseAboutItsHotSpot)
{
    const HTEXTURE tex = LoadImage();
    ASSERT_NE(tex, 0u);
    ASSERT_TRUE(Initiate());
    CSprite sprite(tex, 0, 0, 20, 10);
    // Half of 20 x 10, the centre of the image.
    sprite.SetHotSpot(10, 5);
    // A quarter turn about the centre at (200, 200): the image's width now runs down from y 190 to
    // 210 and its height from x 205 to 195, so the top-left texel sits at the top right.
    ExpectPixels([&] { sprite.RenderEx(200, 200, std::numbers::pi_v<float> / 2, 1, 0); },
                 {
                     {204, 190, kBlue},
                     {200, 195, kRed},
                     {200, 205, kGreen},
                     {195, 209, kWhite},
                     {206, 200, kBlack},
                     {194, 200, kBlack},
                     {200, 189, kBlack},
                     {200, 211, kBlack},
                 });
}

// The sprite stays on pixels 300..319 and 100..109; only the image inside it is mirrored.
TEST_F(SpritePixelTest, MirroredSpriteSwapsItsHalves)
{
    const HTEXTURE tex = LoadImage();
    ASSERT_NE(tex, 0u);
    ASSERT_TRUE(Initiate());
    CSprite sprite(tex, 0, 0, 20, 10);
    sprite.SetFlip(true, false, false);
    ExpectPixels([&] { sprite.Render(300, 100); },
                 {
                     {319, 100, kBlue},
                     {300, 109, kWhite},
                     {305, 105, kGreen},
                     {315, 105, kRed},
                     {299, 105, kBlack},
                     {320, 105, kBlack},
                 });
    // The flags state the wanted result and do not toggle: x stays mirrored, y is added.
    sprite.SetFlip(true, true, false);
    ExpectPixels([&] { sprite.Render(300, 100); },
                 {
                     {319, 109, kBlue},
                     {300, 100, kWhite},
                     {305, 102, kGreen},
                     {315, 102, kRed},
                 });
}

} // namespace
