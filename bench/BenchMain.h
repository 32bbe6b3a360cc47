#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

// The benchmarks run from the build's game folder, drawing offscreen and silent, as the game would
// start there.
inline int RunBenchmarksInTheGameFolder(int argc, char** argv)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    std::filesystem::current_path(VELMORIN_GAME_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
