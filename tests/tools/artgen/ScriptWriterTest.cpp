#include "artgen/ScriptWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMArtGen;

TEST(ScriptWriterTest, NumbersNeverTakeAnExponentOrStrayDigits)
{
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
    EXPECT_EQ(GamePath("Textures/Ui/ok.png"), "data\\Textures\\Ui\\ok.png");
    EXPECT_EQ(GamePath(ArtScriptFile("common")), "data\\Resource\\art\\common.res");
}

TEST(ScriptWriterTest, EveryKindWritesItsBlocksWithQuotedNames)
{
    std::vector<std::string> errors;
    // Names beginning with keywords of the script language ("sprite", "Include", "rect") would be
    // split if they were written bare.
    const SArtFile file = ParseArtFile("texture spriteSheet\n    group = 2\n    size = 64x64\n"
                                       "sprite Include\n    group = 2\n    texture = spriteSheet\n"
                                       "    rect = 8, 16, 24, 32\n    hotspot = 12.5, -3\n"
                                       "    blend = COLORADD, ALPHAADD\n"
                                       "animation rectWalk\n    group = 2\n    size = 40x50\n    frames = 6\n"
                                       "    fps = 7.5\n    mode = PINGPONG, NOLOOP\n    hotspot = center\n"
                                       "particle fx\n    group = 2\n    sprite = Include\n    emission = 3\n"
                                       "    lifetime = 1\n    life = 1\n",
                                       "dir/ui.art", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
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
    EXPECT_EQ(WriteArtScript(file), expected);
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
    EXPECT_EQ(WriteMainScript({"common", "island"}), expected);
}

} // namespace
