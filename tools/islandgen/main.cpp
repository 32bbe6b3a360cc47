// Writes the starting island's document from the terrain and the list of things in the data folder.
// Usage: islandgen <data folder> <island file>. Run by the build; prints only on failure, and then
// ends with status 1 without writing the file.

#include "islandgen/IslandGenerator.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: islandgen <data folder> <island file>\n");
        return 2;
    }
    std::string error;
    if (!QLMIslandGen::GenerateIsland(argv[1], argv[2], error))
    {
        std::fprintf(stderr, "islandgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
