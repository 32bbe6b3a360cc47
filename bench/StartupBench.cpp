#include "FreshHome.h"
#include "framework/app/GameApp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The game's start on the content the tools generated, from the build's game folder, in an
// offscreen window with OpenAL's null driver and a fresh per-user folder each time.
namespace
{

// Ends its loop once the first picture is drawn.
class CFirstPictureApp : public QLMFramework::CGameApp
{
public:
    bool OnRender() override
    {
        m_bQuit = true;
        return false;
    }
};

// In-process: from creating the application to the end of its first picture.
void BM_StartToFirstPicture(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CFreshHome home;
        state.ResumeTiming();
        auto* app = new CFirstPictureApp();
        const bool started = app->Init();
        if (started)
            app->Run();
        state.PauseTiming();
        delete app;
        if (!started)
            state.SkipWithError("the game did not start");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(10);

bool FileHolds(const std::string& path, const std::string& text)
{
    std::ifstream in(path);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(text) != std::string::npos;
}

// The real binary: from fork to the last line of its start-up in the log, polled every
// millisecond; the first picture follows at once.
void BM_BinaryStartToLoaded(benchmark::State& state)
{
    using namespace std::chrono_literals;
    for (auto _ : state)
    {
        state.PauseTiming();
        CFreshHome home;
        const std::string log = home.Path() + "QLM Brundt/Tuskvale/app.log";
        state.ResumeTiming();
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::execl("./velmorin", "velmorin", static_cast<char*>(nullptr));
            ::_exit(91);
        }
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        bool loaded = false;
        while (!(loaded = FileHolds(log, "----HINT: Fonts: ")) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        state.PauseTiming();
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        if (!loaded)
            state.SkipWithError("the game did not finish its start-up");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BinaryStartToLoaded)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    std::filesystem::current_path(VELMORIN_GAME_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
