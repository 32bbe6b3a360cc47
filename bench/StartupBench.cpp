#include "BenchMain.h"
#include "FreshHome.h"
#include "framework/app/GameApp.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// The environment of the game under watch: the caller's, with the probe preloaded and told where
// to write. A sanitized game would refuse a library loaded ahead of its runtime.
std::vector<std::string> WatchedEnvironment(int pictureFd)
{
    std::vector<std::string> environment;
    std::string asanOptions = "ASAN_OPTIONS=verify_asan_link_order=0";
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string_view variable = *entry;
        if (variable.starts_with("ASAN_OPTIONS="))
            asanOptions.append(":").append(variable.substr(13));
        else if (!variable.starts_with("LD_PRELOAD="))
            environment.emplace_back(variable);
    }
    environment.push_back(asanOptions);
    environment.push_back("LD_PRELOAD=" VELMORIN_FIRST_PICTURE_PROBE);
    environment.push_back("VELMORIN_FIRST_PICTURE_FD=" + std::to_string(pictureFd));
    return environment;
}

// The real binary: from fork and exec to the first picture it presents (the first logo), which the
// probe reports through a pipe.
void BM_BinaryStartToFirstPicture(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CFreshHome home;
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
        {
            state.SkipWithError("no pipe for the probe");
            break;
        }
        // Made before the fork: the child only execs.
        std::vector<std::string> environment = WatchedEnvironment(pipeFds[1]);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        char program[] = "velmorin";
        char* argv[] = {program, nullptr};
        state.ResumeTiming();
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::close(pipeFds[0]);
            ::execve("./velmorin", argv, envp.data());
            ::_exit(91);
        }
        ::close(pipeFds[1]);
        pollfd watch = {pipeFds[0], POLLIN, 0};
        char presented = 0;
        const bool shown = ::poll(&watch, 1, 30000) == 1 && ::read(pipeFds[0], &presented, 1) == 1;
        state.PauseTiming();
        ::close(pipeFds[0]);
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        if (!shown)
            state.SkipWithError("the game presented no picture");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BinaryStartToFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInTheGameFolder(argc, argv);
}
