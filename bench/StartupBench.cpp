#include "BenchMain.h"
#include "FreshHome.h"
#include "PictureTimer.h"
#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "frontend/MenuBGScreen.h"
#include "frontend/MenuScreen.h"
#include "platform/SdlCore.h"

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

// Ends its loop once the main menu has faded in, noting the process's CPU time by then.
class CMainMenuApp : public QLMFramework::CGameApp
{
public:
    // A start that has not shown the menu by then never will.
    static constexpr int kLongestStart = 5000;

    bool OnRender() override
    {
        ++m_nPictures;
        m_bShown = IsMenuShown();
        if (m_bShown)
            m_fCpuMs = ProcessCpuMs();
        if (m_bShown || m_nPictures == kLongestStart)
            m_bQuit = true;
        return false;
    }

    double m_fCpuMs = 0.0;
    int m_nPictures = 0;
    bool m_bShown = false;

private:
    bool IsMenuShown() const
    {
        for (QLMFramework::CEntity* entity : m_pEntityManager->GetEntities())
        {
            const auto* menu = dynamic_cast<QLMFramework::CMenuScreen*>(entity);
            if (menu && !menu->m_bDead && menu->GetBackground()->GetWorldAlpha() == 1.0f)
                return true;
        }
        return false;
    }
};

// In-process, on the real core: from creating the application to the first picture of the main
// menu faded in, through the boot logos and the loading screen left to run their time. Each frame
// moves the game on by a sixtieth of a second however long it took, so every run draws the same
// pictures, and the CPU time of the whole process is compared over the same work.
void BM_StartToMainMenu(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        CFreshHome home;
        state.ResumeTiming();
        const double cpuStartMs = ProcessCpuMs();
        auto* app = new CMainMenuApp();
        const bool started = app->Init();
        if (started)
        {
            auto* core = static_cast<QLMPlatform::CSdlCore*>(app->m_pCore);
            core->SetFrameDelta(1.0f / 60.0f);
            app->Run();
            state.counters["cpu_ms"] = app->m_fCpuMs - cpuStartMs;
            state.counters["pictures"] = app->m_nPictures;
            state.counters["heap_trims"] = core->GetHeapTrims();
        }
        state.PauseTiming();
        const bool shown = app->m_bShown;
        delete app;
        if (!started || !shown)
            state.SkipWithError("the game did not reach its main menu");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(1);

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
