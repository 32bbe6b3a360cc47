/*
 * Draws text with a font whose atlas the test paints itself, then reads single screen pixels back
 * to prove that glyphs, gaps, colour and alignment land where the numbers say. The fixture writes
 * the atlas and the font file into its temporary folder; a test starts the core, builds the font
 * from the returned path, and draws and probes inside one scene. As the glyphs are plain blocks, a
 * probe's expected colour follows from glyph size, scale and start point.
 */
#include "kit/Font.h"

#include "support/SdlFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kOrange = 0xFFFF8000;
constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

class FontPixelTest : public QLMTest::CSdlCoreTest
{
protected:
    // A 16 x 8 atlas: "A" is a solid 6 x 8 block, "B" a 6 x 8 block whose right half is clear.
    std::string WriteFont()
    {
        // Starts clear, so columns 6, 7 and 11 to 15 need no painting.
        std::vector<std::uint32_t> texels(16 * 8, kClear);
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 6; ++x)
                texels[y * 16 + x] = kWhite;
            for (int x = 8; x < 11; ++x)
                texels[y * 16 + x] = kWhite;
        }
        QLMTest::WritePng(m_Folder.Path() + "glyphs.png", 16, 8, texels.data());
        const std::string file = m_Folder.Path() + "pixel.fnt";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(file)
            << "[HGEFONT]\nBitmap=glyphs.png\nChar=\"A\",0,0,6,8,0,4\nChar=\"B\",8,0,6,8,0,0\n";
        return file;
    }
};

TEST_F(FontPixelTest, LineOfTextShowsGlyphsAndGaps)
{
    ASSERT_TRUE(Initiate());
    CFont font(WriteFont());
    ASSERT_NE(font.GetSprite('A'), nullptr);
    font.SetScale(4.0f);
    font.SetColor(kOrange);

    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(kBlack);
    // At scale 4: "A" covers x 100-123, the gap 124-139, "B" 140-163 (solid to 151); lines 32 apart.
    font.Render(100, 100, TEXT_LEFT, "AB\nB");
    // The second line covers y 132 to 163, so y 140 hits it and y 170 misses. Its "B" is solid
    // from x 100 to 111, hence orange at 110 and black at 120.
    const struct
    {
        int x, y;
        std::uint32_t expected;
        const char* where;
    } probes[] = {
        {110, 110, kOrange, "inside A"},
        {130, 110, kBlack, "gap after A"},
        {145, 110, kOrange, "solid half of B"},
        {158, 110, kBlack, "clear half of B"},
        {110, 140, kOrange, "B of the second line"},
        {120, 140, kBlack, "clear half of the second B"},
        {110, 170, kBlack, "below the text"},
        {96, 110, kBlack, "before the text"},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(QLMTest::ColorNear(m_pCore->ReadPixel(p.x, p.y), p.expected)) << p.where;
    m_pCore->Gfx_EndScene();
}

TEST_F(FontPixelTest, CentredTextSitsAroundItsPoint)
{
    ASSERT_TRUE(Initiate());
    CFont font(WriteFont());
    font.SetScale(4.0f);

    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(kBlack);
    // "AA" is 2 x (6 + 4) x 4 = 80 wide: drawn from x 360, the glyphs at 360-383 and 400-423.
    font.Render(400, 300, TEXT_CENTER, "AA");
    EXPECT_TRUE(QLMTest::ColorNear(m_pCore->ReadPixel(365, 310), kWhite));
    EXPECT_TRUE(QLMTest::ColorNear(m_pCore->ReadPixel(390, 310), kBlack));
    EXPECT_TRUE(QLMTest::ColorNear(m_pCore->ReadPixel(405, 310), kWhite));
    EXPECT_TRUE(QLMTest::ColorNear(m_pCore->ReadPixel(355, 310), kBlack));
    m_pCore->Gfx_EndScene();
}

} // namespace
