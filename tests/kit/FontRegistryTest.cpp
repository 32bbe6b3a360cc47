/*
 * Checks the font registry that GetFontRegistry hands out: lookup by name, replacement, fonts from
 * unreadable files, and clearing. The registry outlives a single test, so the fixture creates a
 * headless core before fonts are added and empties the registry before releasing that core. Fonts
 * are told apart by the width of their one glyph.
 */
#include "kit/FontRegistry.h"

#include "kit/Font.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CFont;
using QLMFramework::GetFontRegistry;

class FontRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new QLMPlatform::CHeadlessCore;
        const std::vector<std::uint32_t> texels(32 * 16, 0xFFFFFFFF);
        QLMTest::WritePng(m_Folder.Path() + "atlas.png", 32, 16, texels.data());
    }
    void TearDown() override
    {
        // Registered fonts hold references to the core, so they go before the fixture gives up its
        // own; left in place, they would also still be registered in the next test.
        GetFontRegistry().Clear();
        m_pCore->Release();
    }

    // A font file whose one glyph "A" is the given width.
    std::string WriteFont(const std::string& name, int glyphWidth)
    {
        const std::string path = m_Folder.Path() + name;
        // With zero room before and after the glyph, the measured width of "A" equals glyphWidth.
        std::ofstream(path) << "[HGEFONT]\nBitmap=atlas.png\nChar=\"A\",0,0," << glyphWidth << ",16,0,0\n";
        return path;
    }

    QLMTest::CTempFolder m_Folder;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
};

TEST_F(FontRegistryTest, FontsAreFoundByExactName)
{
    GetFontRegistry().AddFont("Zombi_0", WriteFont("zombi_0.fnt", 10));
    GetFontRegistry().AddFont("Small", WriteFont("small.fnt", 6));
    CFont* zombi = GetFontRegistry().GetFont("Zombi_0");
    ASSERT_NE(zombi, nullptr);
    EXPECT_EQ(zombi->GetStringWidth("A"), 10.0f);
    EXPECT_EQ(GetFontRegistry().GetFont("Small")->GetStringWidth("A"), 6.0f);
    EXPECT_EQ(GetFontRegistry().GetFont("Zombi_0"), zombi);
    // Near misses: other case, a name not added, an empty name and a trailing blank.
    for (const char* name : {"zombi_0", "Zombi_1", "", "Small "})
        EXPECT_EQ(GetFontRegistry().GetFont(name), nullptr) << name;
}

TEST_F(FontRegistryTest, AddingANameAgainReplacesTheFont)
{
    GetFontRegistry().AddFont("History", WriteFont("first.fnt", 10));
    GetFontRegistry().AddFont("History", WriteFont("second.fnt", 4));
    CFont* font = GetFontRegistry().GetFont("History");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetStringWidth("A"), 4.0f);
}

TEST_F(FontRegistryTest, UnreadableFileRegistersAnEmptyFont)
{
    GetFontRegistry().AddFont("Missing", m_Folder.Path() + "missing.fnt");
    CFont* font = GetFontRegistry().GetFont("Missing");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetSprite('A'), nullptr);
    EXPECT_EQ(font->GetStringWidth("A"), 0.0f);
}

TEST_F(FontRegistryTest, ClearDeletesEveryFontAndTheirCoreReferences)
{
    GetFontRegistry().AddFont("Zombi_0", WriteFont("zombi_0.fnt", 10));
    GetFontRegistry().AddFont("Zombi_1", WriteFont("zombi_1.fnt", 12));
    // One reference belongs to the fixture; anything above it is held by the fonts and must be
    // gone after Clear.
    EXPECT_GT(m_pCore->GetRefCount(), 1);
    GetFontRegistry().Clear();
    EXPECT_EQ(GetFontRegistry().GetFont("Zombi_0"), nullptr);
    EXPECT_EQ(GetFontRegistry().GetFont("Zombi_1"), nullptr);
    EXPECT_EQ(m_pCore->GetRefCount(), 1);
}

} // namespace
