#include "SoundGenerator.h"

#include <cstdio>
#include <string>

// Writes every sound effect and music track of the game under the data folder named on the command
// line. Run by the build; prints only on failure.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: soundgen <data folder>\n");
        return 2;
    }
    std::string error;
    if (!QLMSoundGen::GenerateAll(argv[1], error))
    {
        std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
