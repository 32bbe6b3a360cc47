#pragma once

#include "platform/HeadlessCore.h"

#include <benchmark/benchmark.h>

// Starts the game on the headless core, each frame lasting dt, and steps until it reports itself
// shown (at most 600 frames). False, with the benchmark marked skipped and the game deleted, when
// it did not start.
template <class TGame>
bool StartHeadless(benchmark::State& state, TGame* game, float dt, QLMPlatform::CHeadlessCore*& core)
{
    game->m_CreateCore = [&core, dt]()
    {
        core = new QLMPlatform::CHeadlessCore();
        core->SetFrameDelta(dt);
        return core;
    };
    if (!game->Init())
    {
        state.SkipWithError("the game did not start");
        delete game;
        return false;
    }
    for (int frame = 0; frame < 600 && !game->IsShown(); ++frame)
        core->StepFrame();
    return true;
}
