// Writes the game's bitmap fonts into the folder named on the command line (created if missing).
// The typeface files are fixed at build time; see CMakeLists.txt.

#include "fontgen/FontBuilder.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace
{

using QLMFontGen::SFontStyle;

// Tracking and spacing are the values the game sets on each font when it registers it ("Main"
// is a resource script font and keeps the script's defaults). Registry fonts are drawn at scales
// from about 0.4 to 1.5, so their base sizes lean large and their outlines keep small text legible;
// "zombi_1" is the exception: it names people and objects in the bottom band a hand's breadth above
// the text under it, so it is small and set in the plain bold face that stays crisp at that size.
// "main" writes white lines on the parchment of lists and on the menu's pale sky, so it has an
// outline too.
const SFontStyle kFonts[] = {
    {"zombi_0", FONTGEN_DISPLAY_FACE, FONTGEN_BODY_BOLD_FACE, 26, -8.0f, -0.7f, 1.5f},
    {"zombi_1", FONTGEN_BODY_BOLD_FACE, FONTGEN_BODY_BOLD_FACE, 13, -17.0f, -0.5f, 1.0f},
    {"small", FONTGEN_BODY_BOLD_FACE, FONTGEN_BODY_BOLD_FACE, 15, -8.0f, -0.7f, 0.0f},
    {"history", FONTGEN_DISPLAY_FACE, FONTGEN_BODY_BOLD_FACE, 20, -9.0f, -0.5f, 1.5f},
    {"main", FONTGEN_BODY_FACE, FONTGEN_BODY_FACE, 16, 0.0f, 1.0f, 1.0f},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: fontgen <output folder>\n");
        return 2;
    }
    try
    {
        std::filesystem::create_directories(argv[1]);
        for (const SFontStyle& style : kFonts)
            QLMFontGen::BuildFont(style, argv[1]);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "fontgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
