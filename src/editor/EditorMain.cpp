#include "framework/app/GameApp.h"
#include "framework/log/CrashReporter.h"

// The map editor: the game's application, opening on the editor instead of the boot screens.
int main()
{
    QLMFramework::InstallCrashFilter();
    auto* app = new QLMFramework::CGameApp(QLMFramework::CGameApp::EFirstScreen::MapEditor);
    const bool started = app->Init();
    if (started)
        app->Run();
    delete app;
    return started ? 0 : 1;
}
