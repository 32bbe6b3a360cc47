// Writes the game's textures, particle files and resource scripts from the art manifest.
// Usage: artgen <manifest folder> <game folder>. Faults are printed as "file:line: message" and
// end the run with status 1.

#include "artgen/ArtGenerator.h"
#include "artgen/TextureCanvas.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: artgen <manifest folder> <game folder>\n");
        return 2;
    }
    std::vector<std::string> errors;
    const bool ok = QLMArtGen::GenerateArt(argv[1], argv[2], errors);
    QLMArtGen::ReleaseFontCaches();
    for (const std::string& error : errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!ok)
    {
        std::fprintf(stderr, "artgen: %zu fault(s)\n", errors.size());
        return 1;
    }
    return 0;
}
