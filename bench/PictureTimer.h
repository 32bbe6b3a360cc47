#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

// The CPU time of the whole process so far: the game, the image decoders and the software
// rasteriser's threads.
inline double ProcessCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Times the pictures the real core draws of a scene: the CPU time of the whole process (the game,
// the image decoders and the software rasteriser's threads) and the wall time per picture. The
// first pictures of the shown scene are left out while its textures still go to the device.
class CPictureTimer
{
public:
    static constexpr int kSettling = 60;
    static constexpr int kTimed = 300;
    // A scene not shown by then never will be.
    static constexpr int kLongestWait = 3000;

    // Called once a picture, with whether the scene is shown; true once the timing is over or
    // given up.
    bool OnPicture(bool shown)
    {
        ++m_nPictures;
        if (shown && ++m_nShown == kSettling)
        {
            m_fCpuStartMs = ProcessCpuMs();
            m_WallStart = std::chrono::steady_clock::now();
        }
        if (m_nShown == kSettling + kTimed)
        {
            m_fCpuMs = ProcessCpuMs() - m_fCpuStartMs;
            m_fWallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_WallStart)
                    .count();
            return true;
        }
        return m_nPictures >= kLongestWait;
    }

    // The figures per picture as "cpu_ms" and "wall_ms"; the run is marked skipped when the scene
    // was not shown long enough.
    void Report(benchmark::State& state) const
    {
        if (m_nShown < kSettling + kTimed)
        {
            state.SkipWithError("the scene was not shown");
            return;
        }
        state.counters["cpu_ms"] = m_fCpuMs / kTimed;
        state.counters["wall_ms"] = m_fWallMs / kTimed;
    }

private:
    int m_nPictures = 0, m_nShown = 0;
    double m_fCpuStartMs = 0.0, m_fCpuMs = 0.0, m_fWallMs = 0.0;
    std::chrono::steady_clock::time_point m_WallStart;
};

// The game on the real core, its pictures timed once it reports itself shown.
template <class TGame> class TTimedPictures : public TGame
{
public:
    using TGame::TGame;

    bool OnRender() override
    {
        if (m_Timer.OnPicture(this->IsShown()))
            this->m_bQuit = true;
        return false;
    }

    CPictureTimer m_Timer;
};

// Runs the game until its pictures are timed, reports them and deletes the game.
template <class TGame> void TimePictures(benchmark::State& state, TTimedPictures<TGame>* game)
{
    if (game->Init())
    {
        game->Run();
        game->m_Timer.Report(state);
    }
    else
        state.SkipWithError("the game did not start");
    delete game;
}
