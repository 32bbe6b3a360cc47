#include "kit/Font.h"

#include "platform/HeadlessCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CFont;
using QLMFramework::CScriptFont;

struct SShippedFont
{
    const char* file;
    float tracking, spacing; // what the game sets on it; "Main" keeps the script's defaults
    int pixelSize;
};

const SShippedFont kFonts[] = {
    {"zombi_0.fnt", -8.0f, -0.7f, 26}, {"zombi_1.fnt", -17.0f, -0.5f, 13}, {"small.fnt", -8.0f, -0.7f, 15},
    {"history.fnt", -9.0f, -0.5f, 20}, {"main.fnt", 0.0f, 1.0f, 16},
};

std::string ShippedPath(const char* file)
{
    return std::string(FONTGEN_SHIPPED_FOLDER) + "/" + file;
}

class FontKitTest : public ::testing::Test
{
protected:
    void SetUp() override { m_pCore = new QLMPlatform::CHeadlessCore; }
    void TearDown() override { m_pCore->Release(); }

    // The top edges of the glyphs drawn for the text, in order.
    std::vector<float> GlyphTops(CFont& font, const char* text)
    {
        m_pCore->Gfx_BeginScene();
        font.Render(100.0f, 50.0f, QLMFramework::TEXT_LEFT, text);
        m_pCore->Gfx_EndScene();
        std::vector<float> tops;
        for (const auto& quad : m_pCore->GetQuads())
            tops.push_back(quad.v[0].y);
        return tops;
    }

    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
};

TEST_F(FontKitTest, TheGamesFontClassReadsEveryShippedFont)
{
    for (const SShippedFont& f : kFonts)
    {
        SCOPED_TRACE(f.file);
        CFont font(ShippedPath(f.file));
        font.SetTracking(f.tracking);
        font.SetSpacing(f.spacing);
        for (int code : {0x20, 0x3F, 0x41, 0x7A, 0x80, 0xE9, 0xFF})
        {
            ASSERT_NE(font.GetSprite(code), nullptr) << "code " << code;
            EXPECT_NE(font.GetSprite(code)->GetTexture(), 0u) << "code " << code;
        }
        EXPECT_EQ(font.GetSprite(0x81), nullptr);

        // A word of eight letters spans several ems but not a whole line of them, tracking included.
        const float word = font.GetStringWidth("Velmorin");
        EXPECT_GT(word, 3.0f * f.pixelSize);
        EXPECT_LT(word, 7.0f * f.pixelSize);
        EXPECT_GT(font.GetStringWidth("Velmorin Island"), word + 0.2f * f.pixelSize);

        // The next line starts at least an em lower, however negative the spacing.
        const std::vector<float> tops = GlyphTops(font, "A\nA");
        ASSERT_EQ(tops.size(), 2u);
        EXPECT_GE(tops[1] - tops[0], static_cast<float>(f.pixelSize));
        EXPECT_LE(tops[1] - tops[0], 1.5f * f.pixelSize);
    }
}

TEST_F(FontKitTest, TheScriptFontClassReadsTheMainFont)
{
    CScriptFont font(ShippedPath("main.fnt"));
    ASSERT_NE(font.GetSprite('A'), nullptr);
    EXPECT_GE(font.GetHeight(), 16.0f);
    EXPECT_GT(font.GetStringWidth("List item"), 4.0f * 16);
}

} // namespace
