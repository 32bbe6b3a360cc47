/*
 * Checks the resource script reader on two levels. The tokenizer tests build a CScriptParser
 * straight over a string and compare the tokens, value readings and put-backs it gives. The other
 * tests write a script to disk, build a ResourceManager on it and then look up typed descriptors
 * by list and name. Both report problems through the core's log file, which the fixture places in
 * the temporary folder, so a test compares descriptors with what the script said and the log with
 * the exact messages expected. The core must therefore exist, with its log file set, before a
 * parser or manager is made.
 */
#include "kit/ResourceScript.h"

#include "kit/ResourceManager.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Scripts are read relative to the working directory, so the tests run inside the temporary folder
// and the error lines carry short script names.
class ResourceScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the change of directory, because TearDown needs the folder the process came
        // from.
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.Path());
        m_pCore = new QLMPlatform::CHeadlessCore;
        // Set before a test body runs, so messages from the first parser or manager already land
        // in this file.
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
    }
    void TearDown() override
    {
        // Gives up the fixture's own reference only. m_pManager is a member and is destroyed
        // later, together with the fixture.
        m_pCore->Release();
        // The working directory belongs to the whole process; without this line the next test
        // would start inside this test's folder.
        std::filesystem::current_path(m_OldCwd);
    }

    // Creates the folders named in the path first, since opening an output stream does not create
    // them. Binary mode keeps line ends exactly as the test spells them on every platform, which
    // matters to tests that count lines.
    void Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path folder = std::filesystem::path(name).parent_path();
        // A bare name such as main.res has an empty parent path, and there is no folder to create
        // for it.
        if (!folder.empty())
            std::filesystem::create_directories(folder);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the reader finds the complete text. An existing file of that name is replaced.
        std::ofstream(name, std::ios::binary) << text;
    }
    // Returns the log as it stands now. The fixture does not clear it between loads, so one check
    // at the end of a test covers every Load before it.
    std::string Log() const { return QLMTest::ReadFile(m_Folder.Path() + "core.log"); }

    // Reads the script into a fresh manager.
    ResourceManager& Load(const std::string& text)
    {
        Write("main.res", text);
        // The new manager is built completely before the assignment destroys the previous one. A
        // reference returned by an earlier Load dangles from here on.
        m_pManager = std::make_unique<ResourceManager>("main.res");
        return *m_pManager;
    }
    // The cast is unchecked, so T must fit the list, as RSprite fits RES_SPRITE. RSprite also fits
    // RES_ANIMATION because RAnimation derives from it. An unknown name gives null, so a test that
    // expects a descriptor asserts it or dereferences it at its own risk. Load must have run
    // before.
    template <class T> const T* Find(int list, const std::string& name) const
    {
        return static_cast<const T*>(m_pManager->FindDescriptor(list, name));
    }

    // Declared first and so destroyed last, after the manager that read its scripts from here.
    QLMTest::CTempFolder m_Folder;
    std::filesystem::path m_OldCwd;
    // Owned through its reference count: released in TearDown, not deleted.
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
    // Null until Load is called.
    std::unique_ptr<ResourceManager> m_pManager;
};

// One token as the parser reported it, in a form that can be listed in a table and compared as a
// whole.
struct SToken
{
    EScriptToken kind;
    std::string text;
    // The parser's line counter just after the token was read. Counting starts at 1.
    int line;
    // Lets EXPECT_EQ compare whole vectors of tokens, so a missing or an extra token fails as well
    // as a wrong one.
    bool operator==(const SToken&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of SToken. Without it a failed comparison would print raw bytes. The kind comes out as a number.
void PrintTo(const SToken& token, std::ostream* out)
{
    *out << '{' << token.kind << ", \"" << token.text << "\", line " << token.line << '}';
}

// Runs the tokenizer over a text until TOKEN_END and returns what it gave, the end token included.
std::vector<SToken> Tokens(const std::string& text)
{
    // The name serves the error lines only; no file t.res is written, since the text is passed in
    // directly.
    CScriptParser sp("t.res", text);
    std::vector<SToken> tokens;
    for (EScriptToken kind = sp.GetToken(); kind != TOKEN_END; kind = sp.GetToken())
        tokens.push_back({kind, sp.TokenAsString(), sp.GetLine()});
    // The loop stops before storing the end token. It is added here because its empty text and its
    // line are part of what the tests check.
    tokens.push_back({TOKEN_END, sp.TokenAsString(), sp.GetLine()});
    return tokens;
}

// Each row pairs a text with its full token list. Keywords are case-sensitive: texture is a
// parameter and Texture a statement. ALPHABLEND must win over ALPHA, which is its own beginning;
// otherwise the word would fall into ALPHA and BLEND. An unquoted string ends at a space, an
// equals sign, a colon or a comma, but a semicolon or quote inside it is plain text, so d;e"f
// stays whole. A semicolon where a token would begin starts a comment up to the line end.
TEST_F(ResourceScriptTest, TokenizerCutsTheTextAsTheScriptLanguageReadsIt)
{
    struct SCase
    {
        const char* text;
        std::vector<SToken> tokens;
    };
    // Example for the number rule: in 80FF00FF the digits 80 begin a number, the first F makes it
    // a string, and the 0 after the second F ends it. That leaves 80FF and 00FF as two strings.
    // FF00 begins with a letter, so its digits do not end it.
    const SCase cases[] = {
        {"", {{TOKEN_END, "", 1}}},
        {"Sprite Cursor{}",
         {{STMT_SPRITE, "Sprite", 1},
          {TOKEN_STRING, "Cursor", 1},
          {TOKEN_OPENBLOCK, "{", 1},
          {TOKEN_CLOSEBLOCK, "}", 1},
          {TOKEN_END, "", 1}}},
        // Keywords are prefixes: nothing needs to follow them.
        {"sizeX spritesheet.png truex",
         {{PARAM_SIZE, "size", 1},
          {TOKEN_STRING, "X", 1},
          {PARAM_SPRITE, "sprite", 1},
          {TOKEN_STRING, "sheet.png", 1},
          {TOKEN_TRUE, "true", 1},
          {TOKEN_STRING, "x", 1},
          {TOKEN_END, "", 1}}},
        {"texture Texture ALPHABLEND ALPHA RECT rect",
         {{PARAM_TEXTURE, "texture", 1},
          {STMT_TEXTURE, "Texture", 1},
          {CONST_ALPHABLEND, "ALPHABLEND", 1},
          {CONST_ALPHA, "ALPHA", 1},
          {CONST_RECT, "RECT", 1},
          {PARAM_RECT, "rect", 1},
          {TOKEN_END, "", 1}}},
        // A number turns into a string at a hexadecimal letter; the next digit ends it.
        {"12.5 -3 80FF00FF 12ab34 FF00",
         {{TOKEN_NUMBER, "12.5", 1},
          {TOKEN_NUMBER, "-3", 1},
          {TOKEN_STRING, "80FF", 1},
          {TOKEN_STRING, "00FF", 1},
          {TOKEN_STRING, "12ab", 1},
          {TOKEN_NUMBER, "34", 1},
          {TOKEN_STRING, "FF00", 1},
          {TOKEN_END, "", 1}}},
        {"a=b:c,d;e\"f",
         {{TOKEN_STRING, "a", 1},
          {TOKEN_EQUALS, "=", 1},
          {TOKEN_STRING, "b", 1},
          {TOKEN_COLON, ":", 1},
          {TOKEN_STRING, "c", 1},
          {TOKEN_COMMA, ",", 1},
          {TOKEN_STRING, "d;e\"f", 1},
          {TOKEN_END, "", 1}}},
        {"\"sprite sheet.png\" \"\"",
         {{TOKEN_STRING, "sprite sheet.png", 1}, {TOKEN_STRING, "", 1}, {TOKEN_END, "", 1}}},
        {"; a comment\r\n\tFont ;another\n\n  Include",
         {{STMT_FONT, "Font", 2}, {STMT_INCLUDE, "Include", 4}, {TOKEN_END, "", 4}}},
        // An unclosed string swallows its line end, which is then not counted.
        {"\"open\nMusic\n}",
         {{TOKEN_STRING, "open", 1},
          {STMT_MUSIC, "Music", 1},
          {TOKEN_CLOSEBLOCK, "}", 2},
          {TOKEN_END, "", 2}}},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the text is
    // printed to tell them apart.
    for (const SCase& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// Of 200 letters 127 are kept. The other 73 are thrown away and do not come back as a second
// token, which is why the next token is already the following word.
TEST_F(ResourceScriptTest, OverlongTokenIsCutAndLogged)
{
    const std::string word(200, 'w');
    const std::vector<SToken> expected = {
        {TOKEN_STRING, std::string(127, 'w'), 1}, {TOKEN_STRING, "next", 1}, {TOKEN_END, "", 1}};
    EXPECT_EQ(Tokens(word + " next"), expected);
    // The message quotes the shortened token, and it appears once for the whole word.
    EXPECT_EQ(Log(), "t.res, line 1: Token '" + std::string(127, 'w') + "' is too long and was cut.\n");
}

// Each token is read, put back and read again. For a quoted string the put-back has to return to
// the opening quote; returning to the first letter would yield the word two alone.
TEST_F(ResourceScriptTest, PutBackOfQuotedStringRereadsTheWholeString)
{
    // Three kinds of string in turn: quoted with a space, a number that became a string, and an
    // unclosed one that ends at the line break. The loop below depends on this order.
    CScriptParser sp("t.res", "  \"two words\" 42ab \"open\nx");
    for (const char* text : {"two words", "42ab", "open"})
    {
        sp.GetToken();
        sp.PutBack();
        EXPECT_EQ(sp.GetToken(), TOKEN_STRING) << text;
        EXPECT_EQ(sp.TokenAsString(), text);
    }
    // Reading x next shows that the repeated read of the unclosed string again ended behind its
    // line break, with nothing skipped or read twice.
    EXPECT_EQ(sp.GetToken(), TOKEN_STRING);
    EXPECT_EQ(sp.TokenAsString(), "x");
    EXPECT_EQ(sp.GetToken(), TOKEN_END);
    // Putting back the end token is allowed too, and the end is then reported again.
    sp.PutBack();
    EXPECT_EQ(sp.GetToken(), TOKEN_END);
}

// The readers interpret the text of the token whatever its kind, and stop at the first character
// that does not fit. So 12ab is 12 as an integer and 0x12AB as hexadecimal, -7.5 is cut to -7, and
// false gives 0xFA because f and a are hexadecimal digits while l is not. A minus sign gives 0 in
// hexadecimal. Integers out of range stop at INT_MAX or INT_MIN, while the float keeps the
// magnitude. The boolean accepts true in either spelling and quoted.
TEST_F(ResourceScriptTest, ValueReadersReadTheCurrentToken)
{
    struct SCase
    {
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
        std::uint32_t asHex;
    };
    const SCase cases[] = {
        {"42", 42, 42.0f, false, 0x42},
        {"-7.5", -7, -7.5f, false, 0},
        {"12ab", 12, 12.0f, false, 0x12AB},
        {"\"true\"", 0, 0.0f, true, 0},
        {"True", 0, 0.0f, true, 0},
        {"false", 0, 0.0f, false, 0xFA},
        {"FF00FF00", 0, 0.0f, false, 0xFF00FF00},
        {"\"80FF00ff\"", 80, 80.0f, false, 0x80FF00FF},
        {"99999999999", INT_MAX, 99999999999.0f, false, 0x99999999},
        {"-99999999999", INT_MIN, -99999999999.0f, false, 0},
    };
    for (const SCase& c : cases)
    {
        CScriptParser sp("t.res", c.text);
        // Read once only: the four readers below leave the current token in place, so they can be
        // called one after another.
        sp.GetToken();
        EXPECT_EQ(sp.TokenAsInt(), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(sp.TokenAsFloat(), c.asFloat) << c.text;
        EXPECT_EQ(sp.TokenAsBool(), c.asBool) << c.text;
        EXPECT_EQ(sp.TokenAsHex(), c.asHex) << c.text;
    }
}

// PostError puts the current token in single quotes between the two given pieces, after the script
// name and line. The percent sign in bad%s must arrive in the log unchanged, so the token may not
// be used as a format string.
TEST_F(ResourceScriptTest, PostErrorNamesScriptLineAndTokenOrEof)
{
    CScriptParser sp("data\\Resource\\main.res", "\n\nbad%s");
    sp.GetToken();
    sp.PostError("Unrecognized resource specificator ", ".");
    // Now at the end of the text, where the token is empty; the message shows <EOF> in its place.
    sp.GetToken();
    sp.PostError("'}' missed, ", " encountered.");
    EXPECT_EQ(Log(), "data\\Resource\\main.res, line 3: Unrecognized resource specificator 'bad%s'.\n"
                     "data\\Resource\\main.res, line 3: '}' missed, '<EOF>' encountered.\n");
}

// An unquoted file name works as long as no keyword begins it. Parameters may share one line and
// need no separator between them.
TEST_F(ResourceScriptTest, CursorSpriteOfABareFileName)
{
    Load("Sprite Cursor { texture = cursor.png rect = 0, 0, 32, 32 }\n");
    const RSprite* cursor = Find<RSprite>(RES_SPRITE, "Cursor");
    // ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->sprite.texture, "cursor.png");
    EXPECT_EQ(cursor->sprite.tx, 0.0f);
    EXPECT_EQ(cursor->sprite.ty, 0.0f);
    EXPECT_EQ(cursor->sprite.w, 32.0f);
    EXPECT_EQ(cursor->sprite.h, 32.0f);
    // Reading a script only declares the resource. No cursor.png exists in the folder, and the log
    // still stays empty.
    EXPECT_FALSE(cursor->IsMade());
    EXPECT_EQ(Log(), "");
}

// Declares one empty block of each of twelve kinds and checks the values a block has before a
// parameter changes it. Other tests build on these, above all blend 2 and animation mode 4, since
// the constant lists modify the start value instead of replacing it.
TEST_F(ResourceScriptTest, BlocksWithoutParametersTakeTheStartValues)
{
    Load("Resource r {}\nTexture t {}\nSound s {}\nMusic m {}\nStream st {}\nTarget tg {}\n"
         "Sprite sp {}\nAnimation a {}\nFont f {}\nParticle p {}\nDistortion d {}\nStringTable tb {}\n");
    EXPECT_EQ(Log(), "");
    struct SCase
    {
        int list;
        const char* name;
    };
    // The list does not always carry the keyword's name: a Sound block is stored in RES_EFFECT and
    // a Distortion block in RES_DISTORT.
    const SCase cases[] = {{RES_RESOURCE, "r"}, {RES_TEXTURE, "t"},   {RES_EFFECT, "s"},
                           {RES_MUSIC, "m"},    {RES_STREAM, "st"},   {RES_TARGET, "tg"},
                           {RES_SPRITE, "sp"},  {RES_ANIMATION, "a"}, {RES_FONT, "f"},
                           {RES_PARTICLE, "p"}, {RES_DISTORT, "d"},   {RES_STRTABLE, "tb"}};
    for (const SCase& c : cases)
    {
        const ResDesc* desc = m_pManager->FindDescriptor(c.list, c.name);
        // Ends the test on a missing descriptor, so the typed lookups after the loop can be
        // dereferenced without further checks.
        ASSERT_NE(desc, nullptr) << c.name;
        EXPECT_EQ(desc->resgroup, 0) << c.name;
        EXPECT_FALSE(desc->IsMade()) << c.name;
    }
    EXPECT_EQ(Find<RResource>(RES_RESOURCE, "r")->filename, "");
    EXPECT_FALSE(Find<RTexture>(RES_TEXTURE, "t")->mipmap);
    EXPECT_EQ(Find<RMusic>(RES_MUSIC, "m")->amplify, 50);
    const RTarget* target = Find<RTarget>(RES_TARGET, "tg");
    EXPECT_EQ(target->width, 256);
    EXPECT_EQ(target->height, 256);
    EXPECT_FALSE(target->zbuffer);

    const RAnimation* anim = Find<RAnimation>(RES_ANIMATION, "a");
    // The animation is viewed through its RSprite base, so one set of checks covers the sprite
    // values of both kinds. The cast gives both list elements the same pointer type.
    for (const RSprite* sprite : {Find<RSprite>(RES_SPRITE, "sp"), static_cast<const RSprite*>(anim)})
    {
        const RSprite::SValues& v = sprite->sprite;
        EXPECT_EQ(v.texture, "");
        // One sum stands for six checks against zero.
        EXPECT_EQ(v.tx + v.ty + v.w + v.h + v.hotx + v.hoty, 0.0f);
        EXPECT_EQ(v.blend, 2);
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
        EXPECT_EQ(v.z, 0.5f);
        EXPECT_FALSE(v.bXFlip || v.bYFlip);
    }
    EXPECT_EQ(anim->anim.frames, 1);
    EXPECT_EQ(anim->anim.fps, 12.0f);
    // Looping forward: the value that NOLOOP brings down to 0 in the mode list test.
    EXPECT_EQ(anim->anim.mode, 4);

    const RFont::SValues& f = Find<RFont>(RES_FONT, "f")->font;
    EXPECT_EQ(f.filename, "");
    EXPECT_FALSE(f.mipmap);
    EXPECT_EQ(f.blend, 2);
    EXPECT_EQ(f.color, 0xFFFFFFFFu);
    EXPECT_EQ(f.z, 0.5f);
    EXPECT_EQ(f.scale, 1.0f);
    EXPECT_EQ(f.proportion, 1.0f);
    EXPECT_EQ(f.rotation, 0.0f);
    EXPECT_EQ(f.tracking, 0.0f);
    EXPECT_EQ(f.spacing, 1.0f);

    EXPECT_EQ(Find<RParticle>(RES_PARTICLE, "p")->filename, "");
    EXPECT_EQ(Find<RParticle>(RES_PARTICLE, "p")->spritename, "");
    const RDistort::SValues& d = Find<RDistort>(RES_DISTORT, "d")->mesh;
    EXPECT_EQ(d.texture, "");
    EXPECT_EQ(d.tx + d.ty + d.w + d.h, 0.0f);
    EXPECT_EQ(d.cols, 2);
    EXPECT_EQ(d.rows, 2);
    EXPECT_EQ(d.blend, 2);
    EXPECT_EQ(d.color, 0xFFFFFFFFu);
    EXPECT_EQ(d.z, 0.5f);
    EXPECT_EQ(Find<RStringTable>(RES_STRTABLE, "tb")->filename, "");
}

// Gives the blocks values that mostly differ from their start values, so a parameter that is
// accepted but not stored would show. The resource groups run from 3 to 14, one for each block,
// which exposes a value stored in the wrong one. Quoted and unquoted names, fractions, negative
// numbers and blocks spread over two lines are mixed on purpose of coverage.
TEST_F(ResourceScriptTest, EveryBlockReadsEveryParameterItAccepts)
{
    Load("Resource r { filename = raw.bin resgroup = 3 }\n"
         "Texture t { filename = \"tex.png\" resgroup = 4 mipmap = true }\n"
         "Sound s { filename = click.wav resgroup = 5 }\n"
         "Music m { filename = song.ogg resgroup = 6 amplify = 70 }\n"
         "Stream st { filename = \"stream.ogg\" resgroup = 7 }\n"
         "Target tg { resgroup = 8 size = 128, 64 zbuffer = true }\n"
         "Sprite sp { texture = \"a.png\" rect = 1, 2.5, 3, 4 hotspot = 5, 6 blendmode = COLORADD\n"
         "  color = FF102030 zorder = 0.25 flip = true, false resgroup = 9 }\n"
         "Animation a { texture = \"b.png\" rect = 0, 0, 16, 8 frames = 6 fps = 24.5 mode = REVERSE, NOLOOP\n"
         "  hotspot = 8, 4 resgroup = 10 }\n"
         "Font f { filename = \"f.fnt\" resgroup = 11 mipmap = true blendmode = COLORADD color = 80FFFFFF\n"
         "  zorder = 0.1 scale = 2 proportion = 0.5 rotation = 1.5 tracking = -8 spacing = -0.7 }\n"
         "Particle p { filename = \"fire.psi\" resgroup = 12 sprite = \"spark\" }\n"
         "Distortion d { texture = \"water.png\" rect = 0, 0, 64, 32 mesh = 8, 4 blendmode = ZWRITE\n"
         "  color = \"C0FFFFFF\" zorder = 0.75 resgroup = 13 }\n"
         "StringTable tb { filename = \"English.txt\" resgroup = 14 }\n");
    // An empty log means that no parameter here was turned down as unsupported.
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Find<RResource>(RES_RESOURCE, "r")->filename, "raw.bin");
    EXPECT_EQ(Find<RResource>(RES_RESOURCE, "r")->resgroup, 3);
    EXPECT_EQ(Find<RTexture>(RES_TEXTURE, "t")->filename, "tex.png");
    EXPECT_TRUE(Find<RTexture>(RES_TEXTURE, "t")->mipmap);
    EXPECT_EQ(Find<REffect>(RES_EFFECT, "s")->filename, "click.wav");
    EXPECT_EQ(Find<REffect>(RES_EFFECT, "s")->resgroup, 5);
    EXPECT_EQ(Find<RMusic>(RES_MUSIC, "m")->filename, "song.ogg");
    EXPECT_EQ(Find<RMusic>(RES_MUSIC, "m")->amplify, 70);
    EXPECT_EQ(Find<RStream>(RES_STREAM, "st")->resgroup, 7);
    const RTarget* target = Find<RTarget>(RES_TARGET, "tg");
    EXPECT_EQ(target->resgroup, 8);
    EXPECT_EQ(target->width, 128);
    EXPECT_EQ(target->height, 64);
    EXPECT_TRUE(target->zbuffer);

    const RSprite::SValues& s = Find<RSprite>(RES_SPRITE, "sp")->sprite;
    EXPECT_EQ(s.texture, "a.png");
    EXPECT_EQ(s.tx, 1.0f);
    EXPECT_EQ(s.ty, 2.5f);
    EXPECT_EQ(s.w, 3.0f);
    EXPECT_EQ(s.h, 4.0f);
    EXPECT_EQ(s.hotx, 5.0f);
    EXPECT_EQ(s.hoty, 6.0f);
    // Start value 2, plus 1 for COLORADD.
    EXPECT_EQ(s.blend, 3);
    EXPECT_EQ(s.color, 0xFF102030u);
    EXPECT_EQ(s.z, 0.25f);
    EXPECT_TRUE(s.bXFlip);
    EXPECT_FALSE(s.bYFlip);
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "sp")->resgroup, 9);

    const RAnimation* anim = Find<RAnimation>(RES_ANIMATION, "a");
    EXPECT_EQ(anim->sprite.texture, "b.png");
    EXPECT_EQ(anim->sprite.w, 16.0f);
    EXPECT_EQ(anim->sprite.hotx, 8.0f);
    EXPECT_EQ(anim->anim.frames, 6);
    EXPECT_EQ(anim->anim.fps, 24.5f);
    // Starts at 4; REVERSE adds 1 to make 5, then NOLOOP takes away the 4 and leaves 1.
    EXPECT_EQ(anim->anim.mode, 1);
    EXPECT_EQ(anim->resgroup, 10);

    const RFont* font = Find<RFont>(RES_FONT, "f");
    EXPECT_EQ(font->font.filename, "f.fnt");
    EXPECT_EQ(font->resgroup, 11);
    EXPECT_TRUE(font->font.mipmap);
    EXPECT_EQ(font->font.blend, 3);
    // Unquoted but read whole, because no digit follows the first hexadecimal letter.
    EXPECT_EQ(font->font.color, 0x80FFFFFFu);
    EXPECT_EQ(font->font.z, 0.1f);
    EXPECT_EQ(font->font.scale, 2.0f);
    EXPECT_EQ(font->font.proportion, 0.5f);
    EXPECT_EQ(font->font.rotation, 1.5f);
    EXPECT_EQ(font->font.tracking, -8.0f);
    EXPECT_EQ(font->font.spacing, -0.7f);

    const RParticle* particle = Find<RParticle>(RES_PARTICLE, "p");
    EXPECT_EQ(particle->filename, "fire.psi");
    EXPECT_EQ(particle->spritename, "spark");
    EXPECT_EQ(particle->resgroup, 12);

    const RDistort* mesh = Find<RDistort>(RES_DISTORT, "d");
    EXPECT_EQ(mesh->mesh.texture, "water.png");
    EXPECT_EQ(mesh->mesh.w, 64.0f);
    EXPECT_EQ(mesh->mesh.h, 32.0f);
    EXPECT_EQ(mesh->mesh.cols, 8);
    EXPECT_EQ(mesh->mesh.rows, 4);
    // Start value 2, plus 4 for ZWRITE.
    EXPECT_EQ(mesh->mesh.blend, 6);
    EXPECT_EQ(mesh->mesh.color, 0xC0FFFFFFu);
    EXPECT_EQ(mesh->mesh.z, 0.75f);
    EXPECT_EQ(mesh->resgroup, 13);

    EXPECT_EQ(Find<RStringTable>(RES_STRTABLE, "tb")->filename, "English.txt");
    EXPECT_EQ(Find<RStringTable>(RES_STRTABLE, "tb")->resgroup, 14);
}

// Constants are applied from left to right to the value the block already has, each one setting or
// clearing its own bit. A list is therefore a series of changes, and the order counts when two
// constants touch the same bit.
TEST_F(ResourceScriptTest, BlendAndModeListsChangeTheValueConstantByConstant)
{
    struct SCase
    {
        const char* script;
        int list;
        int expected;
    };
    // First row: 2 becomes 3 with COLORADD, 1 with ALPHAADD, which clears the 2, and 5 with
    // ZWRITE. Second row: the sprite starts from its base's 3, and ALPHABLEND sets a bit that is
    // already set. Fourth row: 4 becomes 6 with PINGPONG and 7 with REVERSE.
    const SCase cases[] = {
        {"Sprite s { blendmode = COLORADD, ALPHAADD, ZWRITE }", RES_SPRITE, 5},
        {"Sprite b { blendmode = COLORADD }\nSprite s : b { blendmode = ALPHABLEND }", RES_SPRITE, 3},
        {"Sprite s { blendmode = ZWRITE, COLORMUL, NOZWRITE, ALPHABLEND }", RES_SPRITE, 2},
        {"Animation s { mode = PINGPONG, REVERSE }", RES_ANIMATION, 7},
        {"Animation s { mode = NOLOOP, PINGPONG, NOPINGPONG, FORWARD }", RES_ANIMATION, 0},
    };
    for (const SCase& c : cases)
    {
        Load(c.script);
        // Animations are found through their RSprite base here, so that one variable serves both
        // lists; the mode needs the cast down below.
        const auto* desc = Find<RSprite>(c.list, "s");
        ASSERT_NE(desc, nullptr) << c.script;
        const int value =
            c.list == RES_SPRITE ? desc->sprite.blend : static_cast<const RAnimation*>(desc)->anim.mode;
        EXPECT_EQ(value, c.expected) << c.script;
    }
    EXPECT_EQ(Log(), "");
}

// A constant of the wrong kind is logged and changes nothing, and the list goes on behind its
// comma. COLORADD between two rejected constants still turns 2 into 3, and REVERSE after one turns
// 4 into 5. The rejected last constant does not disturb the zorder that follows.
TEST_F(ResourceScriptTest, ConstantsAListDoesNotTakeAreReportedAndSkipped)
{
    Load("Sprite s { blendmode = LOOP, COLORADD, CIRCLE zorder = 0.25 }\n"
         "Animation a { mode = ALPHABLEND, REVERSE }\n");
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "s")->sprite.blend, 3);
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "s")->sprite.z, 0.25f);
    EXPECT_EQ(Find<RAnimation>(RES_ANIMATION, "a")->anim.mode, 5);
    EXPECT_EQ(Log(), "main.res, line 1: Unsupported value 'LOOP'.\n"
                     "main.res, line 1: Unsupported value 'CIRCLE'.\n"
                     "main.res, line 2: Unsupported value 'ALPHABLEND'.\n");
}

// A base named after the colon hands over its values, resource group included, before the block's
// own parameters are read, so D changes its group and keeps the rest. With an unknown base the
// block is still read, on top of the ordinary start values.
TEST_F(ResourceScriptTest, BaseResourceGivesAllItsValuesAndAnUndefinedBaseIsReported)
{
    Load("Sprite A { texture = a.png rect = 1, 2, 3, 4 hotspot = 5, 6 color = 80FFFFFF resgroup = 7 }\n"
         "Sprite B : A {}\n"
         "Sprite C : X { rect = 0, 0, 8, 8 }\n"
         "Sprite D : A { resgroup = 2 }\n");
    const RSprite* a = Find<RSprite>(RES_SPRITE, "A");
    const RSprite* b = Find<RSprite>(RES_SPRITE, "B");
    ASSERT_NE(b, nullptr);
    // The name is not inherited; the new resource keeps its own.
    EXPECT_EQ(b->name, "B");
    EXPECT_EQ(b->resgroup, 7);
    EXPECT_EQ(b->sprite.texture, "a.png");
    EXPECT_EQ(b->sprite.h, a->sprite.h);
    EXPECT_EQ(b->sprite.hoty, 6.0f);
    EXPECT_EQ(b->sprite.color, 0x80FFFFFFu);
    const RSprite* c = Find<RSprite>(RES_SPRITE, "C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sprite.texture, "");
    EXPECT_EQ(c->sprite.color, 0xFFFFFFFFu);
    EXPECT_EQ(c->sprite.w, 8.0f);
    EXPECT_EQ(c->resgroup, 0);
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "D")->resgroup, 2);
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "D")->sprite.tx, 1.0f);
    EXPECT_EQ(Log(), "main.res, line 3: Base resource 'X' is not defined.\n");
}

TEST_F(ResourceScriptTest, EveryProblemIsReportedWithItsLineAndReadingGoesOn)
{
    Load("Sprite A { rect = 0, 0, 4, 4 }\n"          // 1
         "Sprite A { rect = 0, 0, 9, 9 }\n"          // 2: duplicate, dropped whole
         "Texture A { filename = a.png }\n"          // 3: same name, another type
         "stray\n"                                   // 4
         "Sprite B [ rect = 0, 0, 1, 1 ]\n"          // 5: no "{"
         "Texture T { filename = t.png size = 2 }\n" // 6: unsupported parameter
         "Sprite C { zorder = 0.5\n"                 // 7
         "Font F { filename = f.fnt }\n"             // 8: the sprite's "}" is missing
         "Include missing.res\n"                     // 9
         "Sprite E { frames = 3 }\n"                 // 10: an animation parameter
         "Font G { filename = g.fnt");
    EXPECT_EQ(Log(), "main.res, line 2: Resource 'A' of the same type already has been defined.\n"
                     "main.res, line 4: Unrecognized resource specificator 'stray'.\n"
                     "main.res, line 5: Illegal resource syntax, '[' found; '{' expected.\n"
                     "main.res, line 6: Unsupported resource parameter 'size'.\n"
                     "main.res, line 8: '}' missed, 'Font' encountered.\n"
                     "main.res, line 9: Script 'missing.res' not found.\n"
                     "main.res, line 10: Unsupported resource parameter 'frames'.\n"
                     "main.res, line 11: '}' missed, '<EOF>' encountered.\n");
    // The first definition stays; the width 9 of the duplicate is not taken over.
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "A")->sprite.w, 4.0f);
    // Names have to be unique within one type only, so a texture may share the name of a sprite.
    EXPECT_NE(Find<RTexture>(RES_TEXTURE, "A"), nullptr);
    EXPECT_EQ(m_pManager->FindDescriptor(RES_SPRITE, "B"), nullptr);
    EXPECT_EQ(Find<RTexture>(RES_TEXTURE, "T")->filename, "t.png");
    // The block without its closing brace keeps the parameters read so far.
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "C")->sprite.z, 0.5f);
    // The word Font that ended the sprite is not lost: it goes on to open its own block.
    EXPECT_EQ(Find<RFont>(RES_FONT, "F")->font.filename, "f.fnt");
    EXPECT_NE(m_pManager->FindDescriptor(RES_SPRITE, "E"), nullptr);
    EXPECT_EQ(Find<RFont>(RES_FONT, "G")->font.filename, "g.fnt");
}

// A folder where a script should be is a script not found, not an exception out of the file reader.
TEST_F(ResourceScriptTest, AnIncludedScriptThatIsAFolderIsReportedAsNotFound)
{
    // The folder exists under the script's name, so a test for mere existence would not be enough
    // to tell it from a script.
    std::filesystem::create_directories("scripts.res");
    Load("Include scripts.res\nSprite After { rect = 0, 0, 2, 2 }\n");
    EXPECT_EQ(Log(), "main.res, line 1: Script 'scripts.res' not found.\n");
    EXPECT_NE(m_pManager->FindDescriptor(RES_SPRITE, "After"), nullptr);
}

// Shows the number rule at work in a block. The unquoted 80FF00FF is split after 80FF, the colour
// becomes 0x000080FF, and 00FF turns up where a parameter name is expected. Quotes keep such a
// colour whole, and so does a leading letter, as in FF00FF00.
TEST_F(ResourceScriptTest, ColourCutAtItsSecondDigitRunLeavesTheRestAsAStrayToken)
{
    Load("Sprite s { color = 80FF00FF zorder = 0.25 }\n"
         "Sprite q { color = \"80FF00FF\" }\n"
         "Sprite l { color = FF00FF00 }\n");
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "s")->sprite.color, 0x80FFu);
    // The stray token is reported and passed over, so the parameter behind it is still read.
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "s")->sprite.z, 0.25f);
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "q")->sprite.color, 0x80FF00FFu);
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "l")->sprite.color, 0xFF00FF00u);
    EXPECT_EQ(Log(), "main.res, line 1: Unsupported resource parameter '00FF'.\n");
}

// The tokenizer takes sprite off the front of spritesheet.png as a keyword. The file name accepts
// that token's text as its value, and sheet.png is left over as an unknown parameter.
TEST_F(ResourceScriptTest, NameStartingWithAKeywordIsSplitUnlessQuoted)
{
    Load("Texture a { filename = spritesheet.png }\n"
         "Texture b { filename = \"spritesheet.png\" }\n");
    EXPECT_EQ(Find<RTexture>(RES_TEXTURE, "a")->filename, "sprite");
    EXPECT_EQ(Find<RTexture>(RES_TEXTURE, "b")->filename, "spritesheet.png");
    EXPECT_EQ(Log(), "main.res, line 1: Unsupported resource parameter 'sheet.png'.\n");
}

// The token after the parameter name is taken as the place of the equals sign without a message,
// whatever it is. Here 0.25 stands in that place and 0.75 becomes the value.
TEST_F(ResourceScriptTest, ParameterWithoutEqualsSignTakesTheTokenAfterTheNumber)
{
    Load("Sprite s { zorder 0.25 0.75 }\n");
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "s")->sprite.z, 0.75f);
    EXPECT_EQ(Log(), "");
}

// Covers a script that includes its own includer, one that includes itself and one included twice.
// Each repeat is refused with a message, which also keeps the two scripts from including each
// other without end.
TEST_F(ResourceScriptTest, IncludedScriptIsReadInPlaceAndOnlyOnce)
{
    Write("sub/sprites.res", "Sprite FromSub { rect = 0, 0, 2, 2 }\nInclude \"main.res\"\n");
    // The backslash form names the file written above with a forward slash, and messages repeat
    // the name as the script spells it.
    Load("Texture Before { filename = b.png }\n"
         "Include \"sub\\sprites.res\"\n"
         "Include \"main.res\"\n"
         "Sprite FromSub { rect = 0, 0, 9, 9 }\n"
         "Include \"sub\\sprites.res\"\n");
    EXPECT_NE(m_pManager->FindDescriptor(RES_TEXTURE, "Before"), nullptr);
    EXPECT_EQ(Find<RSprite>(RES_SPRITE, "FromSub")->sprite.w, 2.0f);
    // The included script's message comes first, ahead of those for later lines of the main
    // script.
    EXPECT_EQ(Log(), "sub\\sprites.res, line 2: Script 'main.res' already has been parsed.\n"
                     "main.res, line 3: Script 'main.res' already has been parsed.\n"
                     "main.res, line 4: Resource 'FromSub' of the same type already has been defined.\n"
                     "main.res, line 5: Script 'sub\\sprites.res' already has been parsed.\n");
    // The list of scripts lasts one loading only.
    EXPECT_EQ(m_pManager->FindDescriptor(RES_SCRIPT, "main.res"), nullptr);
}

// Built directly and not through Load, which would write the script first.
TEST_F(ResourceScriptTest, MissingMainScriptIsLoggedAndDeclaresNothing)
{
    ResourceManager manager("data\\Resource\\none.res");
    EXPECT_EQ(manager.FindDescriptor(RES_SCRIPT, "data\\Resource\\none.res"), nullptr);
    // No script and line stand in front of the message, because no other script asked for this
    // one.
    EXPECT_EQ(Log(), "Script 'data\\Resource\\none.res' not found.\n");
}

} // namespace
