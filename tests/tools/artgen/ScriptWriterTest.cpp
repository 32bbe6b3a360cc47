/*
 * Checks the text of the generated resource scripts, character for character. ScriptOf takes a
 * manifest text through parsing, catalog building and packing to the writer, in the order a script
 * needs, and the tests compare the result for both packings. Numbers, paths and the main script
 * are checked by calling their writers directly. Since the comparison is exact, a change to
 * spacing, block order or the header line has to be made in the expected text as well.
 */
#include "artgen/ScriptWriter.h"

#include "artgen/AtlasPlanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMArtGen;

// The script of one manifest file, resolved alone.
std::string ScriptOf(const std::string& text, EPacking packing)
{
    std::vector<std::string> errors;
    // Only the last part of the path shows up in the script: "dir/ui.art" becomes data/art/ui.art
    // in the header line.
    std::vector<SArtFile> files = {ParseArtFile(text, "dir/ui.art", errors)};
    SCatalog catalog = BuildCatalog(std::move(files), packing, errors);
    TrimAndPack(catalog, errors);
    // An EXPECT and not an ASSERT, because the fatal form returns without a value and cannot stand
    // in a function that returns a string. All three steps add to the same list, so one check
    // covers them.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return WriteArtScript(catalog.Files.at(0), catalog);
}

TEST(ScriptWriterTest, NumbersNeverTakeAnExponentOrStrayDigits)
{
    // The cases fix at most four decimals, rounded, with trailing zeros dropped: 0.33333 gives
    // 0.3333, and 2.99999 rounds up to 3.0000 and is written as 3. A tiny negative such as -1e-7
    // rounds to zero and must lose its sign too, and 1e7 must be spelled out in full.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},          {12.0, "12"},     {-3.0, "-3"},      {0.5, "0.5"},
        {12.5, "12.5"},      {-1.25, "-1.25"}, {1e-7, "0"},       {-1e-7, "0"},
        {0.33333, "0.3333"}, {2.99999, "3"},   {1e7, "10000000"}, {4096.0625, "4096.0625"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

TEST(ScriptWriterTest, PathsTakeTheGamesForm)
{
    // The game's form puts "data" in front and uses backslashes, which are doubled here only for
    // the C++ literal.
    EXPECT_EQ(GamePath("Textures/Ui/ok.png"), "data\\Textures\\Ui\\ok.png");
    EXPECT_EQ(GamePath(ArtScriptFile("common")), "data\\Resource\\art\\common.res");
}

TEST(ScriptWriterTest, EveryKindWritesItsBlocksWithQuotedNames)
{
    // Names beginning with keywords of the script language ("sprite", "Include", "rect") would be
    // split if they were written bare.
    const std::string text = "texture spriteSheet\n    group = 2\n    size = 64x64\n"
                             "sprite Include\n    group = 2\n    texture = spriteSheet\n"
                             "    rect = 8, 16, 24, 32\n    hotspot = 12.5, -3\n"
                             "    blend = COLORADD, ALPHAADD\n"
                             "animation rectWalk\n    group = 2\n    size = 40x50\n    frames = 6\n"
                             "    fps = 7.5\n    mode = PINGPONG, NOLOOP\n    hotspot = center\n"
                             "particle fx\n    group = 2\n    sprite = Include\n    emission = 3\n"
                             "    lifetime = 1\n    life = 1\n";
    // Several lines are not in the manifest text but derived from it. The animation names no
    // texture, so it gets one under its own name, starting at 0, 0 with its 40 x 50 size, and
    // "center" becomes 20, 25. FORWARD is put before the given modes and NOZWRITE after the given
    // blend words. The particle's emission, lifetime and life do not appear; its block only names
    // the .psi file.
    const std::string expected =
        "; Written by the art generator from data/art/ui.art: change that file, not this one.\n"
        "\n"
        "Texture \"spriteSheet\"\n"
        "{\n"
        "    filename = \"data\\Textures\\spriteSheet.png\"\n"
        "    resgroup = 2\n"
        "}\n"
        "\n"
        "Sprite \"Include\"\n"
        "{\n"
        "    texture = \"spriteSheet\"\n"
        "    rect = 8, 16, 24, 32\n"
        "    hotspot = 12.5, -3\n"
        "    blendmode = COLORADD, ALPHAADD, NOZWRITE\n"
        "    resgroup = 2\n"
        "}\n"
        "\n"
        "Texture \"rectWalk\"\n"
        "{\n"
        "    filename = \"data\\Textures\\rectWalk.png\"\n"
        "    resgroup = 2\n"
        "}\n"
        "\n"
        "Animation \"rectWalk\"\n"
        "{\n"
        "    texture = \"rectWalk\"\n"
        "    rect = 0, 0, 40, 50\n"
        "    hotspot = 20, 25\n"
        "    frames = 6\n"
        "    fps = 7.5\n"
        "    mode = FORWARD, PINGPONG, NOLOOP\n"
        "    resgroup = 2\n"
        "}\n"
        "\n"
        "Particle \"fx\"\n"
        "{\n"
        "    filename = \"data\\Particle\\fx.psi\"\n"
        "    sprite = \"Include\"\n"
        "    resgroup = 2\n"
        "}\n"
        "\n";
    // No entry names an atlas, so both packings must give the same text.
    for (const EPacking packing : {EPacking::LOOSE, EPacking::ATLASES})
        EXPECT_EQ(ScriptOf(text, packing), expected) << "nothing here is packed";
}

// Packed, a picture is a rectangle of its atlas and so is a sprite showing part of it; loose, the
// picture keeps its own texture and the atlas is not declared.
TEST(ScriptWriterTest, APackedPictureIsARectangleOfItsAtlas)
{
    // Big is 32 wide and sits at 0, 0; with one texel between them Small starts at 33, 0. Corner
    // is cut at 2, 2 inside Small, so in the atlas its rectangle moves to 33 + 2 = 35, 2.
    const std::string text =
        "atlas Sheet\n    group = 3\n    width = 64\n    file = Textures/Ui/sheet.png\n"
        "sprite Big\n    group = 3\n    size = 32x16\n    atlas = Sheet\n"
        "sprite Small\n    group = 3\n    size = 8x8\n    hotspot = center\n    atlas = Sheet\n"
        "sprite Corner\n    group = 3\n    texture = Small\n    rect = 2, 2, 4, 4\n";
    // Builds the expected block without a blendmode line, because the writer leaves that line out
    // when the manifest gives no blend.
    auto sprite = [](const char* name, const char* texture, const char* rect, const char* hotspot)
    {
        return std::string("Sprite \"") + name + "\"\n{\n    texture = \"" + texture +
               "\"\n    rect = " + rect + "\n    hotspot = " + hotspot + "\n    resgroup = 3\n}\n\n";
    };
    auto texture = [](const char* name, const char* file)
    {
        return std::string("Texture \"") + name + "\"\n{\n    filename = \"data\\Textures\\" + file +
               "\"\n    resgroup = 3\n}\n\n";
    };
    const std::string header =
        "; Written by the art generator from data/art/ui.art: change that file, not this one.\n\n";
    // The taller picture goes first, at the atlas's corner; the other follows one texel on.
    const std::string packed =
        header + texture("Sheet", "Ui\\sheet.png") + sprite("Big", "Sheet", "0, 0, 32, 16", "0, 0") +
        sprite("Small", "Sheet", "33, 0, 8, 8", "4, 4") + sprite("Corner", "Sheet", "35, 2, 4, 4", "0, 0");
    // Unpacked, Corner keeps its rectangle as written, 2, 2, and points at Small's own texture.
    // Small's hotspot is 4, 4 in both forms because it counts from the sprite's rectangle and not
    // from the texture.
    const std::string loose = header + texture("Big", "Big.png") +
                              sprite("Big", "Big", "0, 0, 32, 16", "0, 0") + texture("Small", "Small.png") +
                              sprite("Small", "Small", "0, 0, 8, 8", "4, 4") +
                              sprite("Corner", "Small", "2, 2, 4, 4", "0, 0");
    EXPECT_EQ(ScriptOf(text, EPacking::ATLASES), packed);
    EXPECT_EQ(ScriptOf(text, EPacking::LOOSE), loose);
}

TEST(ScriptWriterTest, TheMainScriptDeclaresTheFontAndIncludesEachArtScript)
{
    const std::string expected =
        "; The game's resources. Written by the art generator from data/art: change those "
        "files.\n"
        "\n"
        "Font \"Main\"\n"
        "{\n"
        "    filename = \"data\\Font\\main.fnt\"\n"
        "    resgroup = 1\n"
        "}\n"
        "\n"
        "Include \"data\\Resource\\art\\common.res\"\n"
        "Include \"data\\Resource\\art\\island.res\"\n";
    // The names are bare; the writer turns them into full script paths and keeps the order in
    // which they are given.
    EXPECT_EQ(WriteMainScript({"common", "island"}), expected);
}

} // namespace
