/*
 * Runs the font tool as a separate process and checks the files it writes. The suite runs it once
 * into a temporary folder and keeps the exit code in a static, which SetUp asserts before each
 * test of the suite, so no test reads the output of a failed run. The tests parse the .fnt text
 * with ParseFont, load the .png atlases through the headless core, and compare the bytes with a
 * second run and with the shipped folder. The two tests at the end need no finished run and cover
 * the failures: bad arguments and a missing typeface.
 */
#include "fontgen/FontBuilder.h"

#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

using QLMPlatform::CHeadlessCore;

// The metrics in a font file only make sense together with the tracking and spacing set at run
// time, so each row carries them beside the pixel size the results are measured against.
struct SFontCase
{
    const char* stem;
    float tracking, spacing; // what the game sets on the font
    int pixelSize;
    bool outlined;
};

const SFontCase kFonts[] = {
    {"zombi_0", -8.0f, -0.7f, 26, true}, {"zombi_1", -17.0f, -0.5f, 13, true},
    {"small", -8.0f, -0.7f, 15, false},  {"history", -9.0f, -0.5f, 20, true},
    {"main", 0.0f, 1.0f, 16, true},
};

struct SCharRect
{
    int x = 0, y = 0, w = 0, h = 0, pre = 0, post = 0;
};

struct SFontFile
{
    std::string firstLine, bitmap;
    std::map<int, SCharRect> chars;
    // Counts unknown lines, malformed Char lines and repeated codes alike, so one comparison with
    // 0 covers them.
    int badLines = 0;
};

// Reads the file the way the game does: lines split at any run of "\n" and "\r"; "Char" codes in
// quotes or in hex, then six numbers.
SFontFile ParseFont(const std::string& text)
{
    SFontFile font;
    std::vector<std::string> lines;
    std::string line;
    // The added newline flushes a last line that has no line end of its own.
    for (char c : text + "\n")
    {
        if (c == '\n' || c == '\r')
        {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        }
        else
            line += c;
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& l = lines[i];
        if (i == 0)
            font.firstLine = l;
        else if (l.rfind("Bitmap=", 0) == 0)
            font.bitmap = l.substr(7);
        else if (l.rfind("Char=", 0) == 0)
        {
            int code = -1;
            std::size_t used = 0;
            // In Char="A",... the quotes sit at 5 and 7 and the numbers start at 8; in Char=E9,...
            // the comma sits at 7. A line of neither form keeps code -1 and is counted as bad.
            if (l.size() > 8 && l[5] == '"' && l[7] == '"')
            {
                // Where char is signed, a byte from 0x80 up would turn negative without the cast
                // and be taken for a missing code.
                code = static_cast<unsigned char>(l[6]);
                used = 8;
            }
            else if (l.size() > 7 && l[7] == ',')
            {
                // Text that is no hex number gives 0, a code that ExpectedCodes lacks, so it still
                // shows up in the comparison of codes.
                code = static_cast<int>(std::strtol(l.substr(5, 2).c_str(), nullptr, 16));
                used = 7;
            }
            SCharRect r;
            char tail = 0;
            // The final %c matches only if something follows the sixth number; n is then 7 and the
            // line counts as bad.
            const int n = std::sscanf(l.c_str() + used, ",%d,%d,%d,%d,%d,%d%c", &r.x, &r.y, &r.w, &r.h,
                                      &r.pre, &r.post, &tail);
            if (code < 0 || n != 6 || font.chars.count(code))
                ++font.badLines;
            else
                font.chars[code] = r;
        }
        else
            ++font.badLines;
    }
    return font;
}

std::set<int> ExpectedCodes()
{
    std::set<int> codes;
    // 224 codes from 0x20 to 0xFF, less the six below, leave 218.
    for (int code = 0x20; code <= 0xFF; ++code)
        codes.insert(code);
    for (int none : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D})
        codes.erase(none);
    return codes;
}

// The arguments reach the shell as they stand, so callers put quotes around each path. A process
// that did not exit normally gives -1, which no exit code can equal.
int RunTool(const std::string& arguments)
{
    const int status =
        std::system((std::string("'") + FONTGEN_TOOL + "' " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How far the pen moves for one glyph once the tracking is added. With pre -1, width 14, post 7
// and tracking -8 it is 12.
int NetAdvance(const SCharRect& r, float tracking)
{
    return r.w + r.pre + r.post + static_cast<int>(tracking);
}

bool IsPowerOfTwo(int n)
{
    // Clearing the lowest set bit leaves 0 only for a power of two: 32 & 31 is 0, 48 & 47 is 32.
    // Zero would pass that test, hence the check before it.
    return n > 0 && (n & (n - 1)) == 0;
}

// One run of the tool for the whole suite: rendering five fonts takes a moment.
class FontOutputTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pFolder = std::make_unique<QLMTest::CTempFolder>();
        // Nothing here creates the Font folder; the tool has to do it.
        s_nStatus = RunTool("'" + s_pFolder->Path() + "Font'");
    }
    static void TearDownTestSuite() { s_pFolder.reset(); }
    void SetUp() override { ASSERT_EQ(s_nStatus, 0); }

    static std::string Folder() { return s_pFolder->Path() + "Font/"; }

    static std::unique_ptr<QLMTest::CTempFolder> s_pFolder;
    static int s_nStatus;
};

std::unique_ptr<QLMTest::CTempFolder> FontOutputTest::s_pFolder;
// Stays -1 until the tool has run, so SetUp cannot pass without a run.
int FontOutputTest::s_nStatus = -1;

TEST_F(FontOutputTest, EveryFontFileHasTheFormatAndAGlyphForEveryCharacter)
{
    for (const SFontCase& c : kFonts)
    {
        SCOPED_TRACE(c.stem);
        const SFontFile font = ParseFont(QLMTest::ReadFile(Folder() + c.stem + ".fnt"));
        EXPECT_EQ(font.firstLine, "[HGEFONT]");
        EXPECT_EQ(font.bitmap, std::string(c.stem) + ".png");
        EXPECT_EQ(font.badLines, 0);
        std::set<int> codes;
        for (const auto& [code, rect] : font.chars)
            codes.insert(code);
        EXPECT_EQ(codes, ExpectedCodes());
        EXPECT_TRUE(font.chars.count('?'));
        EXPECT_TRUE(font.chars.count('A'));
    }
}

TEST_F(FontOutputTest, TextKeepsNaturalSpacingUnderTheGamesTrackingAndLineSpacing)
{
    for (const SFontCase& c : kFonts)
    {
        SCOPED_TRACE(c.stem);
        const SFontFile font = ParseFont(QLMTest::ReadFile(Folder() + c.stem + ".fnt"));
        ASSERT_FALSE(font.chars.empty());
        // One cell height for all: it is the font's line height in the game.
        const int height = font.chars.begin()->second.h;
        for (const auto& [code, rect] : font.chars)
        {
            EXPECT_EQ(rect.h, height) << "code " << code;
            // A glyph whose net advance is zero or less would let the next one be drawn over it.
            EXPECT_GT(NetAdvance(rect, c.tracking), 0) << "code " << code;
        }
        // The step drops the fraction and the sign: a height of 25 with spacing -0.7 gives -17.5,
        // so 17 pixels.
        const int lineStep = static_cast<int>(std::fabs(std::trunc(height * c.spacing)));
        EXPECT_GE(lineStep, c.pixelSize);
        EXPECT_LE(lineStep, c.pixelSize * 3 / 2);

        // For the 26 pixel font this asks for 13 to 26 pixels for 'A', and at least 5 for the
        // space.
        const int a = NetAdvance(font.chars.at('A'), c.tracking);
        EXPECT_GE(a, c.pixelSize / 2);
        EXPECT_LE(a, c.pixelSize);
        EXPECT_LT(NetAdvance(font.chars.at('i'), c.tracking), NetAdvance(font.chars.at('W'), c.tracking));
        EXPECT_GE(NetAdvance(font.chars.at(' '), c.tracking), c.pixelSize / 5);
    }
}

TEST_F(FontOutputTest, AtlasesLoadThroughTheCoreAndHoldTheGlyphs)
{
    auto* core = new CHeadlessCore();
    for (const SFontCase& c : kFonts)
    {
        SCOPED_TRACE(c.stem);
        const SFontFile font = ParseFont(QLMTest::ReadFile(Folder() + c.stem + ".fnt"));
        const HTEXTURE tex = core->Texture_Load(Folder() + font.bitmap);
        ASSERT_NE(tex, 0u);
        // Both ways of asking for the size must agree, so the rectangles of the file can be used
        // directly as texels of the loaded texture.
        const int width = core->Texture_GetWidth(tex, true), height = core->Texture_GetHeight(tex, true);
        EXPECT_TRUE(IsPowerOfTwo(width));
        EXPECT_TRUE(IsPowerOfTwo(height));
        EXPECT_EQ(core->Texture_GetWidth(tex), width);
        EXPECT_EQ(core->Texture_GetHeight(tex), height);
        for (const auto& [code, r] : font.chars)
        {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.x + r.w <= width && r.y + r.h <= height)
                << "code " << code;
        }

        const auto lock = core->Texture_Lock(tex);
        const SCharRect& a = font.chars.at('A');
        std::uint32_t strongest = 0;
        int clear = 0, darkShade = 0, tinted = 0;
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x)
            {
                const std::uint32_t t = lock.Texel(x, y);
                // Alpha is the top byte of a texel and the colour the lower three.
                const std::uint32_t alpha = t >> 24, rgb = t & 0xFFFFFF;
                if (alpha > (strongest >> 24))
                    strongest = t;
                clear += alpha == 0;
                // Counts texels of more than a quarter opacity whose lowest colour byte is dark,
                // which only an outlined font must have. A plain font must instead have no visible
                // texel that is not pure white.
                darkShade += alpha > 0x40 && (rgb & 0xFF) < 0x40;
                tinted += alpha > 0 && rgb != 0xFFFFFF;
            }
        EXPECT_GE(strongest >> 24, 0xF0u);
        EXPECT_EQ(strongest & 0xFFFFFF, 0xFFFFFFu); // full ink is white, for tinting
        EXPECT_GT(clear, 0);
        if (c.outlined)
            EXPECT_GT(darkShade, 0);
        else
            EXPECT_EQ(tinted, 0);

        const SCharRect& space = font.chars.at(' ');
        // The space has a cell of its own, with a width above 0, and each texel in it must be
        // fully transparent.
        for (int y = space.y; y < space.y + space.h; ++y)
            for (int x = space.x; x < space.x + space.w; ++x)
                ASSERT_EQ(lock.Texel(x, y) >> 24, 0u);
        core->Texture_Free(tex);
    }
    core->Release();
}

TEST_F(FontOutputTest, TwoRunsWriteTheSameBytesAndTheBuildShipsThem)
{
    QLMTest::CTempFolder again;
    // This run gets a folder that already exists, and a different path, so neither may influence
    // the bytes.
    ASSERT_EQ(RunTool("'" + again.Path() + "'"), 0);
    for (const SFontCase& c : kFonts)
        for (const char* extension : {".fnt", ".png"})
        {
            const std::string name = std::string(c.stem) + extension;
            SCOPED_TRACE(name);
            const std::string first = QLMTest::ReadFile(Folder() + name);
            // Two empty reads would compare equal, so that is ruled out first.
            ASSERT_FALSE(first.empty());
            EXPECT_TRUE(first == QLMTest::ReadFile(again.Path() + name));
            EXPECT_TRUE(first == QLMTest::ReadFile(std::string(FONTGEN_SHIPPED_FOLDER) + "/" + name));
        }
}

TEST(FontToolTest, FailsWithoutAFolderOrWhenItCannotWrite)
{
    QLMTest::CTempFolder folder;
    // The tool tells its failures apart: 2 for a missing argument, 1 when the output folder cannot
    // be used, here because a plain file has its name.
    EXPECT_EQ(RunTool(""), 2);
    const std::string file = folder.Path() + "not_a_folder";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(RunTool("'" + file + "'"), 1);
}

TEST(FontBuilderTest, AMissingTypefaceIsAnError)
{
    QLMTest::CTempFolder folder;
    QLMFontGen::SFontStyle style;
    style.sStem = "broken";
    style.sFace = folder.Path() + "no_such_face.ttf";
    // The fallback is missing as well, so it cannot stand in for the first face.
    style.sFallbackFace = style.sFace;
    EXPECT_THROW(QLMFontGen::BuildFont(style, folder.Path()), std::runtime_error);
}

} // namespace
