// Writes the game's textures, particle files and resource scripts from the art manifest, and
// prints the texture bytes each resource group takes.
// Usage: artgen [--loose] <manifest folder> <game folder>. With --loose every picture gets a
// texture of its own, untrimmed, whatever atlas and trim settings it has: the same pictures on
// screen, for comparing with the packed output. Faults are printed as "file:line: message" and
// end the run with status 1.

#include "artgen/ArtGenerator.h"
#include "artgen/TextureCanvas.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const bool loose = argc == 4 && std::string(argv[1]) == "--loose";
    if (argc != 3 && !loose)
    {
        std::fprintf(stderr, "usage: artgen [--loose] <manifest folder> <game folder>\n");
        return 2;
    }
    const int first = loose ? 2 : 1;
    std::vector<std::string> errors;
    std::string textureBytes;
    const bool ok = QLMArtGen::GenerateArt(argv[first], argv[first + 1],
                                           loose ? QLMArtGen::EPacking::LOOSE : QLMArtGen::EPacking::ATLASES,
                                           errors, textureBytes);
    QLMArtGen::ReleaseFontCaches();
    for (const std::string& error : errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!ok)
    {
        std::fprintf(stderr, "artgen: %zu fault(s)\n", errors.size());
        return 1;
    }
    std::fputs(textureBytes.c_str(), stdout);
    return 0;
}
