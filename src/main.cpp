#include "framework/app/GameApp.h"
#include "framework/log/CrashReporter.h"

int main()
{
    QLMFramework::InstallCrashFilter();
    auto* app = new QLMFramework::CGameApp();
    // A game that cannot start (no window, no resource script) must not look like it ended normally.
    const bool started = app->Init();
    if (started)
        app->Run();
    delete app;
    return started ? 0 : 1;
}
