/*
 * Pins down how font files are read and how text is measured, aligned, wrapped and drawn, for both
 * CFont and CScriptFont. A test writes a small font file and atlas into a temporary folder, builds
 * a font from them on a headless core, draws inside one scene and compares the recorded quads with
 * positions worked out by hand. The core must exist before a font is made and outlive it, so fonts
 * are locals of the test body and the core is released in TearDown. Reading faults are checked
 * through the core's log file, which starts empty for each test.
 */
#include "kit/Font.h"
#include "kit/FontFile.h"

#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The glyphs every drawing test uses. Advances: blank 4, "A" 1 + 10 + 2, "B" 8, "?" 6.
const char* const kFontText = "[HGEFONT]\r\n"
                              "Bitmap = atlas.png\r\n"
                              "Char=\" \",0,0,4,16,0,0\r\n"
                              "Char=\"A\",4,0,10,16,1,2\r\n"
                              "Char=42, 14, 0, 8, 12, 0, 0\r\n"
                              "Char=3F,22,0,6,16,0,0\r\n";

// The top-left corner of a drawn glyph.
struct SPos
{
    float x, y;
    // The comparison is exact, so expected corners must be values a float holds exactly; tests
    // with rounding noise use EXPECT_NEAR instead.
    bool operator==(const SPos&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of SPos.
// With it a failed comparison of corner lists prints coordinates instead of raw bytes.
void PrintTo(const SPos& pos, std::ostream* out)
{
    *out << '(' << pos.x << ", " << pos.y << ')';
}

// Owns the temporary folder and the core for one test. GoogleTest calls TearDown before the
// members are destroyed, so the core is released while the folder with its log still exists.
class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new QLMPlatform::CHeadlessCore;
        // Set before a font is built, so that messages from reading its file end up where Log
        // looks for them.
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, LogPath());
    }
    void TearDown() override { m_pCore->Release(); }

    std::string LogPath() const { return m_Folder.Path() + "core.log"; }
    std::string Log() const { return QLMTest::ReadFile(LogPath()); }
    // Setting the log path again starts the log afresh. Tests that count log lines per case depend
    // on this between cases.
    void ClearLog() { m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, LogPath()); }

    // Writes a file under the temporary folder and returns its full name.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = m_Folder.Path() + name;
        // An output stream does not create folders, so names such as "fonts/sub/main.fnt" need
        // their parents made first.
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps "\r\n" and "\n" exactly as the test wrote them, whatever the platform.
        // The temporary stream closes at the end of the statement, so a font can read the file
        // straight away.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // An opaque white atlas.
    void WriteAtlas(const std::string& name, int width, int height)
    {
        std::filesystem::create_directories(std::filesystem::path(m_Folder.Path() + name).parent_path());
        const std::vector<std::uint32_t> texels(static_cast<std::size_t>(width * height), 0xFFFFFFFF);
        QLMTest::WritePng(m_Folder.Path() + name, width, height, texels.data());
    }
    // Uses the same two names at each call, so a later call in a test overwrites the earlier font
    // file. The atlas is written first and lies beside the font file, where "Bitmap=atlas.png" is
    // looked up.
    std::string WriteMainFont(const std::string& text = kFontText)
    {
        WriteAtlas("fonts/atlas.png", 32, 16);
        return Write("fonts/main.fnt", text);
    }
    // Returns the common base so that one loop body can put both kinds of font through the same
    // expectations.
    std::unique_ptr<CFontBase> MakeFont(bool script, const std::string& file)
    {
        if (script)
            return std::make_unique<CScriptFont>(file);
        return std::make_unique<CFont>(file);
    }

    // Runs the drawing in one scene and gives the quads it drew.
    std::vector<SQuad> Quads(const std::function<void()>& draw)
    {
        // The quads are fetched after the scene has ended and returned by value, so a caller can
        // keep them while it draws the next text.
        m_pCore->Gfx_BeginScene();
        draw();
        m_pCore->Gfx_EndScene();
        return m_pCore->GetQuads();
    }
    std::vector<SPos> Corners(const std::function<void()>& draw)
    {
        std::vector<SPos> corners;
        // Vertex 0 is the top-left corner; the tests also use 1 as top-right and 2 as
        // bottom-right. The list keeps drawing order, one entry per quad, including quads of
        // blanks.
        for (const SQuad& quad : Quads(draw))
            corners.push_back({quad.v[0].x, quad.v[0].y});
        return corners;
    }

    QLMTest::CTempFolder m_Folder;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
};

TEST_F(FontTest, ReadsGlyphRectanglesFromQuotedAndHexLines)
{
    const CFont font(WriteMainFont());
    struct SCase
    {
        int code;
        float x, y, w, h;
    };
    // The codes 42 and 3F in the font text are hexadecimal, so they are 'B' and '?'.
    const SCase cases[] = {{' ', 0, 0, 4, 16}, {'A', 4, 0, 10, 16}, {'B', 14, 0, 8, 12}, {'?', 22, 0, 6, 16}};
    for (const SCase& c : cases)
    {
        const CSprite* glyph = font.GetSprite(c.code);
        ASSERT_NE(glyph, nullptr) << c.code;
        float x = 0, y = 0, w = 0, h = 0;
        glyph->GetTextureRect(&x, &y, &w, &h);
        EXPECT_EQ(x, c.x) << c.code;
        EXPECT_EQ(y, c.y) << c.code;
        EXPECT_EQ(w, c.w) << c.code;
        EXPECT_EQ(h, c.h) << c.code;
        EXPECT_NE(glyph->GetTexture(), 0u) << c.code;
        // The width is that of the atlas written above, which shows that the glyph refers to this
        // image and not just to some texture.
        EXPECT_EQ(m_pCore->Texture_GetWidth(glyph->GetTexture(), true), 32) << c.code;
    }
    // 'C' is a code without a line, 'a' shows that letters are not folded to "A", and -1 and 256
    // lie just outside the range of one byte. They must give null rather than read past the glyph
    // table.
    for (int code : {int{'C'}, int{'a'}, -1, 256})
        EXPECT_EQ(font.GetSprite(code), nullptr) << code;
    // The font's height stays 16 although "B" is 12 high.
    EXPECT_EQ(font.GetHeight(), 16.0f);
    EXPECT_EQ(Log(), "");
}

// Covers hex codes in both cases and with leading zeros, quoted characters including the quote and
// the comma themselves, blanks and tabs around numbers, signs, and text after the last number. For
// example the spaced "B" line is 8 wide with 3 before and 4 after, which gives 15, and the
// negative pair gives 8 - 2 - 3 = 3.
TEST_F(FontTest, GlyphLinesOfEveryWrittenForm)
{
    struct SCase
    {
        const char* line;
        int code;
        float width; // glyph width + pre + post
    };
    const SCase cases[] = {
        {"Char=41,0,0,8,8,0,0", 'A', 8},
        {"Char=6a,0,0,8,8,0,0", 'j', 8},
        {"Char=6A,0,0,8,8,0,0", 'j', 8},
        {"Char=FF,0,0,8,8,0,0", 255, 8},
        {"Char=0041,0,0,8,8,0,0", 'A', 8},
        {"Char = \"B\" , 1 ,\t2 , 8 , 8 , 3 , 4", 'B', 15},
        {"Char=\"\"\",0,0,8,8,0,0", '"', 8},
        {"Char=\",\",0,0,8,8,0,0", ',', 8},
        {"Char=\"\xE9\",0,0,8,8,0,0", 0xE9, 8},
        {"Char=20,0,0,8,8,-2,-3", ' ', 3},
        {"Char=41,0,0,8,8,+1,0 trailing words", 'A', 9},
    };
    for (const SCase& c : cases)
    {
        const CFont font(WriteMainFont(std::string("[HGEFONT]\nBitmap=atlas.png\n") + c.line + "\n"));
        ASSERT_NE(font.GetSprite(c.code), nullptr) << c.line;
        // Where char is signed, codes 0xE9 and 255 become negative here. The font has to turn the
        // byte back into 0 to 255 before looking it up, or these two cases would measure something
        // else.
        EXPECT_EQ(font.GetStringWidth(std::string(1, static_cast<char>(c.code))), c.width) << c.line;
        EXPECT_EQ(font.GetHeight(), 8.0f) << c.line;
    }
    EXPECT_EQ(Log(), "");
}

// Lines that are no glyph or bitmap line in the expected spelling, or whose hex code does not fit
// a byte (100 is 256), are skipped in silence. The good "A" line after them shows that reading
// goes on.
TEST_F(FontTest, IgnoredLinesAreNotLogged)
{
    const char* const lines[] = {
        "Char=100,0,0,8,8,0,0",      "Char=FFFFFFFFFFFF,0,0,8,8,0,0",
        "Char 43,0,0,8,8,0,0",       "char=43,0,0,8,8,0,0",
        "; Char=\"C\" comment-like", "Bitmap",
        "Bitmap atlas.png",          "Font=atlas.png",
    };
    for (const char* line : lines)
    {
        const CFont font(
            WriteMainFont(std::string("[HGEFONT]\nBitmap=atlas.png\n") + line + "\nChar=\"A\",0,0,8,8,0,0"));
        EXPECT_NE(font.GetSprite('A'), nullptr) << line;
        EXPECT_EQ(font.GetSprite('C'), nullptr) << line;
        // A code that is too large must not end up in slot 0 either.
        EXPECT_EQ(font.GetSprite(0), nullptr) << line;
        // The log is not cleared between cases, so it has to stay empty through the whole loop.
        EXPECT_EQ(Log(), "") << line;
    }
}

// These lines start as proper glyph lines and then break off or hold a bad number, which is
// logged, unlike a code out of range. The last case has a height too large for a 32-bit integer.
// The broken line costs its own glyph, and the "A" after it is still read.
TEST_F(FontTest, MalformedGlyphLinesAreDroppedWithOneLogLineEach)
{
    const char* const lines[] = {
        "Char=43,0,0,8,8,0",     // five numbers
        "Char=43,0,0,8,x,0,0",   // a word for a number
        "Char=43 0,0,8,8,0,0,0", // no comma
        "Char=\"C,0,0,8,8,0,0",  // no closing quote
        "Char=,0,0,8,8,0,0",     // no code
        "Char=43,0,0,8,99999999999,0,0",
    };
    for (const char* line : lines)
    {
        const std::string file =
            WriteMainFont(std::string("[HGEFONT]\nBitmap=atlas.png\n") + line + "\nChar=\"A\",0,0,8,8,0,0\n");
        {
            const CFont font(file);
            EXPECT_EQ(font.GetSprite('C'), nullptr) << line;
            EXPECT_NE(font.GetSprite('A'), nullptr) << line;
        }
        const std::string log = Log();
        // Searching backwards from position 0 can match at the start alone, so this tests that the
        // log begins with the prefix naming the file.
        EXPECT_EQ(log.rfind("Font " + file + ": ", 0), 0u) << log;
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // Without this the next case would count this case's line as well.
        ClearLog();
    }
}

// The two atlases differ in width, so 32 or 8 tells which folder the texture came from. The cases
// mix separators and letter case in the font's path. The 8 x 8 atlas is smaller than the rectangle
// of "A", and the glyph is made all the same.
TEST_F(FontTest, TextureIsFoundBesideTheFontFile)
{
    WriteAtlas("fonts/atlas.png", 32, 16);
    WriteAtlas("fonts/sub/atlas.png", 8, 8);
    Write("fonts/main.fnt", kFontText);
    Write("fonts/sub/main.fnt", kFontText);
    struct SCase
    {
        std::string file;
        int atlasWidth;
    };
    const SCase cases[] = {
        {m_Folder.Path() + "fonts/main.fnt", 32},
        {m_Folder.Path() + "fonts\\main.fnt", 32},
        {m_Folder.Path() + "fonts/sub/main.fnt", 8},
        {m_Folder.Path() + "Fonts\\Sub\\MAIN.fnt", 8},
        // The last backslash wins over a later slash.
        {m_Folder.Path() + "fonts\\sub/main.fnt", 32},
    };
    for (const SCase& c : cases)
    {
        const CFont font(c.file);
        ASSERT_NE(font.GetSprite('A'), nullptr) << c.file;
        EXPECT_EQ(m_pCore->Texture_GetWidth(font.GetSprite('A')->GetTexture(), true), c.atlasWidth) << c.file;
    }
}

// The folder part ends at the last backslash if there is one, and at the last slash otherwise;
// with neither, the bare texture name is left. So "data\Font/zombi.fnt" is cut after "data\" and
// loses "Font", while "data/Font\zombi.fnt" keeps both folders.
TEST_F(FontTest, TexturePathJoinsTheFontFilesFolder)
{
    struct SCase
    {
        const char* file;
        const char* joined;
    };
    const SCase cases[] = {
        {"data\\Font\\zombi.fnt", "data\\Font\\atlas.png"},
        {"data/Font/zombi.fnt", "data/Font/atlas.png"},
        {"data/Font\\zombi.fnt", "data/Font\\atlas.png"},
        {"data\\Font/zombi.fnt", "data\\atlas.png"},
        {"zombi.fnt", "atlas.png"},
        {"\\zombi.fnt", "\\atlas.png"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(JoinFontPath(c.file, "atlas.png"), c.joined) << c.file;
}

// A glyph takes the texture in force when its line is read. A later "Bitmap" line does not reach
// back, so "B" exists with texture 0 while "A" has one.
TEST_F(FontTest, GlyphBeforeTheBitmapLineHasNoTexture)
{
    const CFont font(
        WriteMainFont("[HGEFONT]\nChar=\"B\",1,2,8,8,0,0\nBitmap=atlas.png\nChar=\"A\",0,0,8,8,0,0\n"));
    ASSERT_NE(font.GetSprite('B'), nullptr);
    ASSERT_NE(font.GetSprite('A'), nullptr);
    EXPECT_EQ(font.GetSprite('B')->GetTexture(), 0u);
    EXPECT_NE(font.GetSprite('A')->GetTexture(), 0u);
}

// A folder in the texture's place ends the reading like a missing file, not through an exception of
// the file reader.
TEST_F(FontTest, TextureThatCannotLoadEndsTheReading)
{
    std::filesystem::create_directories(m_Folder.Path() + "fonts/folder.png");
    for (const char* bitmap : {"missing.png", "folder.png"})
    {
        SCOPED_TRACE(bitmap);
        // "B" comes before the failing line and survives. "A" comes after it and is 20 high, so a
        // height of 8 proves a second time that its line was not read.
        const CFont font(WriteMainFont(std::string("[HGEFONT]\nChar=\"B\",0,0,8,8,0,0\nBitmap=") + bitmap +
                                       "\nChar=\"A\",0,0,8,20,0,0\n"));
        EXPECT_NE(font.GetSprite('B'), nullptr);
        EXPECT_EQ(font.GetSprite('A'), nullptr);
        EXPECT_EQ(font.GetHeight(), 8.0f);
    }
}

// A path that exists but cannot be read as a file must leave a usable font without glyphs, and no
// exception may leave the constructor.
TEST_F(FontTest, AFontFileThatIsAFolderGivesAnEmptyFont)
{
    std::filesystem::create_directories(m_Folder.Path() + "fonts/main.fnt");
    const CFont font(m_Folder.Path() + "fonts/main.fnt");
    EXPECT_EQ(font.GetHeight(), 0.0f);
    EXPECT_EQ(font.GetSprite('A'), nullptr);
}

// The first line that is not empty must be exactly "[HGEFONT]": lower case, a trailing blank or
// another line in front is refused, and then nothing of the file is used. An empty file and one of
// blank lines count as wrong format too, in contrast to a missing file, which logs nothing.
TEST_F(FontTest, WrongFirstLineLeavesAnEmptyFontAndOneLogLine)
{
    const char* const texts[] = {
        "[hgefont]\nBitmap=atlas.png\nChar=\"A\",0,0,8,8,0,0\n",
        "[HGEFONT] \nBitmap=atlas.png\nChar=\"A\",0,0,8,8,0,0\n",
        "Bitmap=atlas.png\n[HGEFONT]\nChar=\"A\",0,0,8,8,0,0\n",
        "",
        "\r\n\r\n",
    };
    for (const char* text : texts)
    {
        const std::string file = WriteMainFont(text);
        {
            const CFont font(file);
            EXPECT_EQ(font.GetSprite('A'), nullptr) << text;
            EXPECT_EQ(font.GetStringWidth("A"), 0.0f) << text;
        }
        // Compares the whole log, so a second message would fail here as well.
        EXPECT_EQ(Log(), "Font " + file + " has incorrect format.\n") << text;
        ClearLog();
    }
}

// Line ends are taken loosely: empty lines before the header and a doubled carriage return after
// it do no harm, and the last line needs no line end.
TEST_F(FontTest, EmptyLinesVanishBeforeAndBetweenLines)
{
    const CFont font(WriteMainFont("\r\n\n[HGEFONT]\r\r\n\nBitmap=atlas.png\n\n\nChar=\"A\",0,0,8,8,0,0"));
    EXPECT_NE(font.GetSprite('A'), nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(FontTest, MissingFileGivesAnEmptyFontWithoutALogLine)
{
    for (bool script : {false, true})
    {
        auto font = MakeFont(script, m_Folder.Path() + "fonts/none.fnt");
        EXPECT_EQ(font->GetStringWidth("AB"), 0.0f);
        EXPECT_EQ(font->GetTextWidth("AB\nA", true), 0.0f);
        EXPECT_EQ(font->GetHeight(), 0.0f);
        // Drawing and boxing must cope with a font that has neither glyphs nor height: no quad
        // comes out, whichever alignment is asked for.
        EXPECT_TRUE(Quads(
                        [&]
                        {
                            font->Render(10, 10, TEXT_LEFT, "AB");
                            font->RenderInBox(10, 10, 100, 100, TEXT_CENTER | TEXT_MIDDLE, "AB AB");
                        })
                        .empty());
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(FontTest, OverlongLinesAndTexturePathsAreDroppedAndLogged)
{
    // "Bitmap=" and this name make 247 characters, within the limit for a line. It is the path
    // joined with the font's folder that becomes too long, so this case reaches the path check and
    // not the line check.
    const std::string longName(240, 'n');
    // The glyph text is 20 characters, so the line has 260 and passes the limit of 255 through
    // trailing blanks alone. Cut short instead of dropped, it would still have made a "C".
    const std::string longLine = "Char=\"C\",0,0,8,8,0,0" + std::string(240, ' ');
    const std::string file = WriteMainFont("[HGEFONT]\nBitmap=" + longName + "\nChar=\"B\",0,0,8,8,0,0\n" +
                                           longLine + "\nBitmap=atlas.png\nChar=\"A\",0,0,8,8,0,0\n");
    {
        const CFont font(file);
        ASSERT_NE(font.GetSprite('B'), nullptr);
        // A texture path that is too long does not end the reading, unlike a texture that fails to
        // load: "B" is still made, without a texture.
        EXPECT_EQ(font.GetSprite('B')->GetTexture(), 0u);
        EXPECT_EQ(font.GetSprite('C'), nullptr);
        ASSERT_NE(font.GetSprite('A'), nullptr);
        EXPECT_NE(font.GetSprite('A')->GetTexture(), 0u);
    }
    const std::string log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find("texture path longer than 259 characters"), std::string::npos) << log;
    EXPECT_NE(log.find("line longer than 255 characters"), std::string::npos) << log;
}

TEST_F(FontTest, SecondBitmapLineTextureIsNotLeaked)
{
    WriteAtlas("fonts/other.png", 8, 8);
    const std::string file = WriteMainFont(
        "[HGEFONT]\nBitmap=atlas.png\nChar=\"A\",0,0,8,8,0,0\nBitmap=other.png\nChar=\"B\",0,0,8,8,0,0\n");
    // The handles are kept outside the inner block so that they can be asked about after the font
    // is destroyed.
    HTEXTURE first = 0, second = 0;
    {
        const CFont font(file);
        first = font.GetSprite('A')->GetTexture();
        second = font.GetSprite('B')->GetTexture();
        ASSERT_NE(first, 0u);
        ASSERT_NE(second, 0u);
        EXPECT_NE(first, second);
        // Glyphs of the first texture still draw from it.
        EXPECT_EQ(m_pCore->Texture_GetWidth(first, true), 32);
    }
    // A width of 0 means the core no longer knows the handle. Both must be gone, so the font has
    // to remember the first texture after the second "Bitmap" line replaced it.
    EXPECT_EQ(m_pCore->Texture_GetWidth(first), 0);
    EXPECT_EQ(m_pCore->Texture_GetWidth(second), 0);
}

TEST_F(FontTest, FontGivesBackEveryCoreReference)
{
    const std::string file = WriteMainFont();
    for (bool script : {false, true})
    {
        auto font = MakeFont(script, file);
        EXPECT_GT(m_pCore->GetRefCount(), 1);
        font.reset();
        // Back to the fixture's own single reference. A font that kept one would keep the core
        // alive past TearDown.
        EXPECT_EQ(m_pCore->GetRefCount(), 1);
    }
}

TEST_F(FontTest, LeftAlignedLineAdvancesByPreWidthPostAndTracking)
{
    const std::string file = WriteMainFont();
    for (bool script : {false, true})
    {
        auto font = MakeFont(script, file);
        const std::vector<SQuad> quads = Quads([&] { font->Render(100, 50, TEXT_LEFT, "AB A"); });
        ASSERT_EQ(quads.size(), 4u);
        // The pen starts at 100. "A" is drawn 1 further right at 101 and moves the pen by 1 + 10 +
        // 2 to 113; "B" moves it to 121, the blank to 125, and the last "A" is drawn at 126. The
        // blank has a glyph, so it is a quad too.
        const std::vector<SPos> expected = {{101, 50}, {113, 50}, {121, 50}, {126, 50}};
        for (std::size_t i = 0; i < quads.size(); ++i)
            EXPECT_EQ((SPos{quads[i].v[0].x, quads[i].v[0].y}), expected[i]) << i;
        // "A" spans its 10 x 16 texels, "B" its 8 x 12.
        EXPECT_EQ((SPos{quads[0].v[2].x, quads[0].v[2].y}), (SPos{111, 66}));
        EXPECT_EQ((SPos{quads[1].v[2].x, quads[1].v[2].y}), (SPos{121, 62}));
        // The same advances added up: 13 + 8 + 4 + 13.
        EXPECT_EQ(font->GetStringWidth("AB A"), 38.0f);
    }
}

// "C" has no glyph in either font. With "?" present it takes that glyph's place and width, 13 + 6
// + 8 = 27. Without it the character is skipped, so "B" moves up to 113 and the width is 13 + 8 =
// 21. Measuring and drawing must agree on this.
TEST_F(FontTest, MissingGlyphDrawsQuestionMarkOrTakesNoRoom)
{
    const std::string withFallback = WriteMainFont();
    const std::string withoutFallback =
        Write("fonts/nofallback.fnt",
              "[HGEFONT]\nBitmap=atlas.png\nChar=\"A\",4,0,10,16,1,2\nChar=42,14,0,8,12,0,0\n");
    {
        CFont font(withFallback);
        const std::vector<SQuad> quads = Quads([&] { font.Render(100, 50, TEXT_LEFT, "ACB"); });
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_EQ(quads[1].v[0].x, 113.0f);
        EXPECT_EQ(quads[1].v[1].x, 119.0f); // the 6 texel wide "?"
        EXPECT_EQ(quads[2].v[0].x, 119.0f);
        EXPECT_EQ(font.GetStringWidth("ACB"), 27.0f);
    }
    {
        CFont font(withoutFallback);
        EXPECT_EQ(Corners([&] { font.Render(100, 50, TEXT_LEFT, "ACB"); }),
                  (std::vector<SPos>{{101, 50}, {113, 50}}));
        EXPECT_EQ(font.GetStringWidth("ACB"), 21.0f);
    }
}

TEST_F(FontTest, TextIsDrawnAsItIsNeverAsAFormat)
{
    CFont font(WriteMainFont());
    // No "%" glyph: each of the six bytes draws the "?" fallback.
    EXPECT_EQ(Quads([&] { font.Render(0, 0, TEXT_LEFT, "%s%n%d"); }).size(), 6u);
    // One more than above, because the blank between the words is drawn from its own glyph.
    EXPECT_EQ(Quads([&] { font.RenderInBox(0, 0, 200, 100, TEXT_LEFT, "%s %n%d"); }).size(), 7u);
}

// Tracking counts after the last glyph too, so "AB" measures 21 + 2 x tracking, while "B" moves by
// one tracking only. At -20 the sum is -19: GetStringWidth gives 0 and GetTextWidth keeps the
// negative value. Drawing is not floored, so "B" then lies left of "A".
TEST_F(FontTest, TrackingAddsAfterEveryGlyphAndNegativeWidthsFloorOnlyInStringWidth)
{
    CFont font(WriteMainFont());
    struct SCase
    {
        float tracking;
        float secondX;
        float stringWidth;
        float textWidth;
    };
    const SCase cases[] = {
        {0.0f, 113.0f, 21.0f, 21.0f}, {3.0f, 116.0f, 27.0f, 27.0f}, {-0.5f, 112.5f, 20.0f, 20.0f},
        {-8.0f, 105.0f, 5.0f, 5.0f},  {-10.5f, 102.5f, 0.0f, 0.0f}, {-20.0f, 93.0f, 0.0f, -19.0f},
    };
    for (const SCase& c : cases)
    {
        font.SetTracking(c.tracking);
        EXPECT_EQ(Corners([&] { font.Render(100, 50, TEXT_LEFT, "AB"); }),
                  (std::vector<SPos>{{101, 50}, {c.secondX, 50}}))
            << c.tracking;
        EXPECT_EQ(font.GetStringWidth("AB"), c.stringWidth) << c.tracking;
        EXPECT_EQ(font.GetTextWidth("AB"), c.textWidth) << c.tracking;
        EXPECT_EQ(font.GetTextWidth("AB", true), c.textWidth) << c.tracking;
    }
}

// GetStringWidth and plain GetTextWidth stop at the first line break, so a text that begins with
// one measures 0. With true, GetTextWidth goes through the lines and gives the widest, here 24 for
// "BBB" against 21 for "AB".
TEST_F(FontTest, WidthsOfSeveralLines)
{
    CFont font(WriteMainFont());
    struct SCase
    {
        const char* text;
        float stringWidth, firstLine, widestLine;
    };
    const SCase cases[] = {
        {"", 0, 0, 0},      {"AB\nBBB", 21, 21, 24}, {"B\n\r\n\nAB", 8, 8, 21},
        {"\nAB", 0, 0, 21}, {"AB\n", 21, 21, 21},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(font.GetStringWidth(c.text), c.stringWidth) << c.text;
        EXPECT_EQ(font.GetTextWidth(c.text), c.firstLine) << c.text;
        EXPECT_EQ(font.GetTextWidth(c.text, true), c.widestLine) << c.text;
    }
    font.SetScale(2.0f);
    font.SetProportion(0.75f);
    // Scale and proportion multiply to 1.5 across: 21 x 1.5, and below 24 x 1.5 for the widest
    // line.
    EXPECT_EQ(font.GetStringWidth("AB\nBBB"), 31.5f);
    EXPECT_EQ(font.GetTextWidth("AB\nBBB", true), 36.0f);
}

// Scale acts on both directions, proportion on the horizontal alone. With 2 and 0.5 the factor
// across is 1, so "A" keeps its place and its width of 10, but is 32 high and ends at y 82. The
// room before and after a glyph is scaled as well: with 2 and 1 "A" starts at 102 and "B" at 100 +
// 26.
TEST_F(FontTest, ScaleAndProportionStretchGlyphsAndAdvances)
{
    CFont font(WriteMainFont());
    struct SCase
    {
        float scale, proportion;
        SPos firstTopLeft, firstBottomRight, secondTopLeft;
    };
    const SCase cases[] = {
        {2.0f, 1.0f, {102, 50}, {122, 82}, {126, 50}},
        {2.0f, 0.5f, {101, 50}, {111, 82}, {113, 50}},
        {0.5f, 1.0f, {100.5f, 50}, {105.5f, 58}, {106.5f, 50}},
    };
    for (const SCase& c : cases)
    {
        font.SetScale(c.scale);
        font.SetProportion(c.proportion);
        const std::vector<SQuad> quads = Quads([&] { font.Render(100, 50, TEXT_LEFT, "AB"); });
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ((SPos{quads[0].v[0].x, quads[0].v[0].y}), c.firstTopLeft) << c.scale << " " << c.proportion;
        EXPECT_EQ((SPos{quads[0].v[2].x, quads[0].v[2].y}), c.firstBottomRight)
            << c.scale << " " << c.proportion;
        EXPECT_EQ((SPos{quads[1].v[0].x, quads[1].v[0].y}), c.secondTopLeft)
            << c.scale << " " << c.proportion;
    }
}

// Lines are aligned one by one by their own widths. Right: "AB" is 21 wide and starts at 79, so
// "A" is drawn at 80, and "B" alone starts at 92. Centre: half of 21 is cut to 10, which puts "A"
// at 91, and half of 8 puts "B" at 96.
TEST_F(FontTest, HorizontalAlignmentOfEachLine)
{
    CFont font(WriteMainFont());
    struct SCase
    {
        int align;
        std::vector<SPos> corners;
    };
    const SCase cases[] = {
        {TEXT_LEFT, {{101, 50}, {113, 50}, {100, 66}}},
        {TEXT_RIGHT, {{80, 50}, {92, 50}, {92, 66}}},
        {TEXT_CENTER, {{91, 50}, {103, 50}, {96, 66}}},
        // Both bits are no alignment the font knows: left.
        {TEXT_RIGHT | TEXT_CENTER, {{101, 50}, {113, 50}, {100, 66}}},
        // Vertical bits do nothing outside a box.
        {TEXT_RIGHT | TEXT_BOTTOM, {{80, 50}, {92, 50}, {92, 66}}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Corners([&] { font.Render(100, 50, c.align, "AB\nB"); }), c.corners) << c.align;
}

// The two fonts turn half a width into whole pixels differently, and the half cases keep that
// apart. At tracking 1 the text is 23 wide: the game font moves left by 11 and draws "A" at 90,
// the script font moves by 12 and draws it at 89. At -20 the script font's negative width moves
// the text right instead, to 100 + 10 + 1.
TEST_F(FontTest, CentringTruncatesInTheGameFontAndRoundsHalvesToEvenInTheScriptFont)
{
    const std::string file = WriteMainFont();
    CFont game(file);
    CScriptFont script(file);
    struct SCase
    {
        float tracking; // "AB" is 21 + 2 x tracking wide
        float gameX, scriptX;
    };
    const SCase cases[] = {
        {0.0f, 91, 91},     // 10.5: both 10
        {1.0f, 90, 89},     // 11.5: 11 and 12
        {2.0f, 89, 89},     // 12.5: both 12
        {-0.25f, 91, 91},   // 10.25
        {-20.0f, 101, 111}, // game width floored at 0; script -9.5 rounds to -10
    };
    for (const SCase& c : cases)
    {
        game.SetTracking(c.tracking);
        script.SetTracking(c.tracking);
        EXPECT_EQ(Corners([&] { game.Render(100, 50, TEXT_CENTER, "AB"); }).at(0), (SPos{c.gameX, 50}))
            << c.tracking;
        EXPECT_EQ(Corners([&] { script.Render(100, 50, TEXT_CENTER, "AB"); }).at(0), (SPos{c.scriptX, 50}))
            << c.tracking;
    }
}

// At this tracking "AB" measures -19. The game font takes that as 0 and draws "A" at 101; the
// script font subtracts the negative width and lands at 100 + 19 + 1.
TEST_F(FontTest, RightAlignmentByFlooredWidthInTheGameFontOnly)
{
    const std::string file = WriteMainFont();
    CFont game(file);
    CScriptFont script(file);
    game.SetTracking(-20.0f);
    script.SetTracking(-20.0f);
    EXPECT_EQ(Corners([&] { game.Render(100, 50, TEXT_RIGHT, "AB"); }).at(0), (SPos{101, 50}));
    EXPECT_EQ(Corners([&] { script.Render(100, 50, TEXT_RIGHT, "AB"); }).at(0), (SPos{120, 50}));
}

// The step is glyph height times spacing, made whole. The game font drops the sign and cuts the
// fraction; the script font keeps the sign and rounds halves to even. So 9.5 gives 9 and 10, and
// -9.5 gives 9 and -10. The spacings for 8.5 and 9.5 are exact in binary, so they really are
// halves. At 0 the lines lie on top of each other.
TEST_F(FontTest, LineStepOfBothFonts)
{
    const std::string file = WriteMainFont();
    CFont game(file);
    CScriptFont script(file);
    struct SCase
    {
        float spacing;
        float gameStep, scriptStep; // the glyphs are 16 high
    };
    const SCase cases[] = {
        {1.0f, 16, 16},    {1.5f, 24, 24},      {0.53125f, 8, 8}, // 8.5
        {0.59375f, 9, 10}, {0.97f, 15, 16},     {-1.0f, 16, -16},
        {-0.7f, 11, -11},  {-0.59375f, 9, -10}, {0.0f, 0, 0},
    };
    for (const SCase& c : cases)
    {
        game.SetSpacing(c.spacing);
        script.SetSpacing(c.spacing);
        EXPECT_EQ(Corners([&] { game.Render(100, 50, TEXT_LEFT, "A\nA\nA"); }),
                  (std::vector<SPos>{{101, 50}, {101, 50 + c.gameStep}, {101, 50 + 2 * c.gameStep}}))
            << c.spacing;
        EXPECT_EQ(Corners([&] { script.Render(100, 50, TEXT_LEFT, "A\nA\nA"); }),
                  (std::vector<SPos>{{101, 50}, {101, 50 + c.scriptStep}, {101, 50 + 2 * c.scriptStep}}))
            << c.spacing;
    }
}

// After a quarter turn the game font's pen runs down the screen: "A" is 1 below the start at y 51
// and "B" 13 below it at 63. The script font turns the glyphs but keeps stepping along x, as
// without rotation.
TEST_F(FontTest, RotationTurnsTheBaselineOfTheGameFontOnly)
{
    const std::string file = WriteMainFont();
    CFont game(file);
    CScriptFont script(file);
    const float quarter = std::acos(-1.0f) / 2.0f;
    game.SetRotation(quarter);
    script.SetRotation(quarter);
    struct SCase
    {
        CFontBase* font;
        SPos first, second;
    };
    const SCase cases[] = {
        {&game, {100, 51}, {100, 63}},
        {&script, {101, 50}, {113, 50}},
    };
    for (const SCase& c : cases)
    {
        const std::vector<SQuad> quads = Quads([&] { c.font->Render(100, 50, TEXT_LEFT, "AB"); });
        ASSERT_EQ(quads.size(), 2u);
        // Compared with a tolerance because the cosine of a quarter turn is not exactly 0 in
        // float.
        EXPECT_NEAR(quads[0].v[0].x, c.first.x, 1e-4);
        EXPECT_NEAR(quads[0].v[0].y, c.first.y, 1e-4);
        EXPECT_NEAR(quads[1].v[0].x, c.second.x, 1e-4);
        EXPECT_NEAR(quads[1].v[0].y, c.second.y, 1e-4);
        // Each glyph is turned: its top edge points down the screen.
        EXPECT_NEAR(quads[0].v[1].x, c.first.x, 1e-4);
        EXPECT_NEAR(quads[0].v[1].y, c.first.y + 10, 1e-4);
    }
}

TEST_F(FontTest, ColourDepthAndBlendStayOnEveryGlyph)
{
    CFont font(WriteMainFont());
    EXPECT_EQ(font.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(font.GetZ(), 0.5f);
    EXPECT_EQ(font.GetBlendMode(), BLEND_DEFAULT);
    font.SetColor(0x80FF2010);
    font.SetZ(0.25f);
    font.SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
    // The second round draws without setting anything again, which shows that the settings last
    // beyond one scene.
    for (int frame = 0; frame < 2; ++frame)
    {
        const std::vector<SQuad> quads = Quads([&] { font.Render(0, 0, TEXT_LEFT, "AB C"); });
        ASSERT_EQ(quads.size(), 4u);
        for (const SQuad& quad : quads)
        {
            EXPECT_EQ(quad.blend, BLEND_COLORADD | BLEND_ALPHABLEND);
            for (const SVertex& v : quad.v)
            {
                EXPECT_EQ(v.col, 0x80FF2010u);
                EXPECT_EQ(v.z, 0.25f);
            }
        }
    }
    EXPECT_EQ(font.GetSprite('?')->GetColor(3), 0x80FF2010u);
}

// Settings made between texts reach every glyph drawn after them, whether the glyph was drawn before
// or not, and only the values set change.
TEST_F(FontTest, EachTextIsDrawnInTheSettingsInForceWhenItIsDrawn)
{
    // The optional members are what to set before drawing; an empty one leaves that value alone.
    // The drawn values are what must then be in force.
    struct SCase
    {
        std::optional<std::uint32_t> color;
        std::optional<float> z;
        std::optional<int> blend;
        const char* text;
        bool inBox;
        std::size_t quads;
        std::uint32_t drawnColor;
        float drawnZ;
        int drawnBlend;
    };
    // The cases build on each other, so their order matters. The third sets z alone and expects
    // the colour of the second; the one with the empty text sets and draws nothing but still
    // expects the values of the case before it.
    const SCase cases[] = {
        {{}, {}, {}, "AB", false, 2, 0xFFFFFFFF, 0.5f, BLEND_DEFAULT},
        {0x80FF2010, {}, {}, "A", false, 1, 0x80FF2010, 0.5f, BLEND_DEFAULT},
        // "B" was last drawn in the start colour; "C" falls back to "?", not drawn yet.
        {{}, 0.25f, {}, "BA C", false, 4, 0x80FF2010, 0.25f, BLEND_DEFAULT},
        {{},
         {},
         BLEND_COLORADD | BLEND_ZWRITE,
         "AB\nBA",
         false,
         4,
         0x80FF2010,
         0.25f,
         BLEND_COLORADD | BLEND_ZWRITE},
        {0x00000000, 1.0f, BLEND_DEFAULT, "A A", true, 3, 0x00000000, 1.0f, BLEND_DEFAULT},
        // Setting the value in force again changes nothing drawn.
        {0x00000000, {}, {}, "?", false, 1, 0x00000000, 1.0f, BLEND_DEFAULT},
        {0xFF00FF00, 0.0f, BLEND_ALPHABLEND | BLEND_ZWRITE, "BBA", true, 3, 0xFF00FF00, 0.0f,
         BLEND_ALPHABLEND | BLEND_ZWRITE},
        {{}, {}, {}, "", false, 0, 0xFF00FF00, 0.0f, BLEND_ALPHABLEND | BLEND_ZWRITE},
    };
    const std::string file = WriteMainFont();
    for (bool script : {false, true})
    {
        // One font goes through all the cases. Making a new one per case would lose the
        // carried-over settings that are under test.
        const std::unique_ptr<CFontBase> font = MakeFont(script, file);
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << (script ? "script font, " : "game font, ") << '"' << c.text << '"');
            if (c.color)
                font->SetColor(*c.color);
            if (c.z)
                font->SetZ(*c.z);
            if (c.blend)
                font->SetBlendMode(*c.blend);
            const std::vector<SQuad> quads = Quads(
                [&]
                {
                    if (c.inBox)
                        font->RenderInBox(0, 0, 200, 100, TEXT_LEFT | TEXT_TOP, c.text);
                    else
                        font->Render(0, 0, TEXT_LEFT, c.text);
                });
            ASSERT_EQ(quads.size(), c.quads);
            for (const SQuad& quad : quads)
            {
                EXPECT_EQ(quad.blend, c.drawnBlend);
                for (const SVertex& v : quad.v)
                {
                    EXPECT_EQ(v.col, c.drawnColor);
                    EXPECT_EQ(v.z, c.drawnZ);
                }
            }
            // Checked even when no quad was drawn, so the getters must report the settings and not
            // what was last drawn.
            EXPECT_EQ(font->GetColor(), c.drawnColor);
            EXPECT_EQ(font->GetZ(), c.drawnZ);
            EXPECT_EQ(font->GetBlendMode(), c.drawnBlend);
            // A glyph handed out shows the settings too, drawn or not.
            for (int code : {int{' '}, int{'B'}})
            {
                const CSprite* glyph = font->GetSprite(code);
                ASSERT_NE(glyph, nullptr);
                EXPECT_EQ(glyph->GetBlendMode(), c.drawnBlend);
                for (int corner = 0; corner < 4; ++corner)
                {
                    EXPECT_EQ(glyph->GetColor(corner), c.drawnColor);
                    EXPECT_EQ(glyph->GetZ(corner), c.drawnZ);
                }
            }
        }
    }
}

// A glyph's holder may change it: the change is drawn until the font's next setting of that value.
TEST_F(FontTest, AGlyphChangedByItsHolderKeepsTheChangeUntilTheFontSetsThatValueAgain)
{
    CFont font(WriteMainFont());
    font.SetColor(0xFF102030);
    font.SetZ(0.75f);
    CSprite* glyph = font.GetSprite('A');
    ASSERT_NE(glyph, nullptr);
    // Changes one corner of four, so that the checks can tell a kept change from a colour written
    // to the whole glyph.
    glyph->SetColor(0xFFFF0000, 2);
    glyph->SetZ(0.125f);
    const auto drawnA = [&] { return Quads([&] { font.Render(0, 0, TEXT_LEFT, "A"); }).at(0); };

    SQuad quad = drawnA();
    EXPECT_EQ(quad.v[1].col, 0xFF102030u);
    EXPECT_EQ(quad.v[2].col, 0xFFFF0000u);
    EXPECT_EQ(quad.v[0].z, 0.125f);

    // This is the colour the font already has, yet the call must still overwrite the glyph's own
    // change. A setter that returned early on an equal value would break this. The changed z
    // stays, as it is a separate setting.
    font.SetColor(0xFF102030);
    quad = drawnA();
    EXPECT_EQ(quad.v[2].col, 0xFF102030u);
    EXPECT_EQ(quad.v[0].z, 0.125f);

    font.SetZ(0.75f);
    EXPECT_EQ(drawnA().v[0].z, 0.75f);
}

TEST_F(FontTest, WordWrapInABox)
{
    CFont font(WriteMainFont());
    struct SCase
    {
        const char* text;
        float width;
        std::vector<SPos> corners;
    };
    // A blank where a line wraps is not drawn: the first case has seven quads for eight
    // characters, and the narrow one has six. "AA AA" measures 26 + 4 + 26 = 56; another blank and
    // word would make it 86, over 60.
    const SCase cases[] = {
        // "AA AA" is 56 wide, so the third word opens a new line.
        {"AA AA AA", 60, {{101, 50}, {114, 50}, {126, 50}, {131, 50}, {144, 50}, {101, 66}, {114, 66}}},
        // Narrower than every word: one word a line.
        {"AA AA AA", 10, {{101, 50}, {114, 50}, {101, 66}, {114, 66}, {101, 82}, {114, 82}}},
        // A word too wide for the box stays whole on its own line.
        {"A AAAAAA A",
         30,
         {{101, 50}, {101, 66}, {114, 66}, {127, 66}, {140, 66}, {153, 66}, {166, 66}, {101, 82}}},
        // Given line breaks are kept.
        {"AA\nAA", 100, {{101, 50}, {114, 50}, {101, 66}, {114, 66}}},
        {"AA AA", 100, {{101, 50}, {114, 50}, {126, 50}, {131, 50}, {144, 50}}},
        {"", 100, {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Corners([&] { font.RenderInBox(100, 50, c.width, 300, TEXT_LEFT | TEXT_TOP, c.text); }),
                  c.corners)
            << c.text << " in " << c.width;
}

// The offset comes from the box height less the block height, with 16 per line. One line in 100
// gives 84 for bottom, so y 134, and half of that for middle, so y 92. A block taller than its box
// gets a negative offset and starts above it: 10 - 16 = -6 gives y 44. The text of 56 in a width
// of 60 still counts as one line.
TEST_F(FontTest, VerticalAlignmentInABoxCountsWrappedLines)
{
    CFont font(WriteMainFont());
    struct SCase
    {
        const char* text;
        float width, height;
        int align;
        float firstY;
    };
    const SCase cases[] = {
        {"AA", 100, 100, TEXT_TOP, 50},
        {"AA", 100, 100, TEXT_BOTTOM, 134},
        {"AA", 100, 100, TEXT_MIDDLE, 92},
        {"AA\nAA", 100, 100, TEXT_MIDDLE, 84},
        {"AA AA", 60, 100, TEXT_BOTTOM, 134},
        // A word that overflows a line counts two lines: three words, six lines, 96 high.
        {"AA AA AA", 10, 200, TEXT_BOTTOM, 154},
        {"AA AA AA", 10, 200, TEXT_MIDDLE, 102},
        {"AA", 100, 10, TEXT_BOTTOM, 44},
        {"AA", 100, 10, TEXT_MIDDLE, 47},
        // Both vertical bits: top.
        {"AA", 100, 100, TEXT_VERTMASK, 50},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Corners([&] { font.RenderInBox(100, 50, c.width, c.height, c.align, c.text); }).at(0).y,
                  c.firstY)
            << c.text << " align " << c.align;
}

// Both axes use the rounding of the font's own kind. In a box 103 high the free room is 87, half
// is 43.5, and the fonts start at 50 + 43 and 50 + 44. In one 5 high the half is -5.5: cutting
// goes towards zero and gives 45, rounding to even gives 44.
TEST_F(FontTest, BoxCentringRoundsLikeEachFont)
{
    const std::string file = WriteMainFont();
    CFont game(file);
    CScriptFont script(file);
    struct SCase
    {
        float width, height;
        int align;
        SPos game, script;
    };
    const SCase cases[] = {
        // "AA" is 26 wide and 16 high.
        {103, 100, TEXT_RIGHT, {178, 50}, {178, 50}},
        {101, 100, TEXT_CENTER, {138, 50}, {138, 50}}, // 50.5: both 50
        {103, 100, TEXT_CENTER, {139, 50}, {140, 50}}, // 51.5: 51 and 52
        {100, 101, TEXT_MIDDLE, {101, 92}, {101, 92}}, // 42.5: both 42
        {100, 103, TEXT_MIDDLE, {101, 93}, {101, 94}}, // 43.5: 43 and 44
        {100, 5, TEXT_MIDDLE, {101, 45}, {101, 44}},   // -5.5: -5 and -6
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Corners([&] { game.RenderInBox(100, 50, c.width, c.height, c.align, "AA"); }).at(0), c.game)
            << c.width << " x " << c.height;
        EXPECT_EQ(Corners([&] { script.RenderInBox(100, 50, c.width, c.height, c.align, "AA"); }).at(0),
                  c.script)
            << c.width << " x " << c.height;
    }
}

// The game font steps down whatever the spacing's sign, so a negative spacing must not push a
// middle or bottom aligned block below its box; the script font stacks such lines upward.
TEST_F(FontTest, ANegativeSpacingKeepsABoxedBlockOfTheGameFontInsideItsBox)
{
    const std::string file = WriteMainFont();
    CFont game(file);
    CScriptFont script(file);
    game.SetSpacing(-0.5f);
    script.SetSpacing(-0.5f);
    // Two lines of 8 in a box 100 high from y 50.
    EXPECT_EQ(Corners([&] { game.RenderInBox(100, 50, 100, 100, TEXT_MIDDLE, "AA\nAA"); }),
              (std::vector<SPos>{{101, 92}, {114, 92}, {101, 100}, {114, 100}}));
    // The block starts at 50 + 100 - 16 = 134, so its second line is at 142 and ends at the lower
    // edge of the box, 150.
    EXPECT_EQ(Corners([&] { game.RenderInBox(100, 50, 100, 100, TEXT_BOTTOM, "AA\nAA"); }).back().y, 142);
    // The script font's block height is -16 here, so the middle offset is (100 + 16) / 2 = 58 and
    // the first line starts at 108.
    EXPECT_EQ(Corners([&] { script.RenderInBox(100, 50, 100, 100, TEXT_MIDDLE, "AA\nAA"); }).at(0).y, 108);
}

TEST_F(FontTest, BoxAlignsEveryWrappedLineAtTheBoxEdge)
{
    CFont font(WriteMainFont());
    // The right edge is 100 + 40 = 140. "AB AA" would need 51, so it wraps: "AB" starts at 119 and
    // draws "A" at 120, "AA" starts at 114 and draws at 115. The blank at the break takes no room,
    // or the first line would lie 4 further left.
    EXPECT_EQ(Corners([&] { font.RenderInBox(100, 50, 40, 100, TEXT_RIGHT, "AB AA"); }),
              (std::vector<SPos>{{120, 50}, {132, 50}, {115, 66}, {128, 66}}));
}

} // namespace
