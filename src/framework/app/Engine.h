#pragma once

#include "platform/AudioDevice.h"
#include "platform/Core.h"

#include <cstdint>
#include <functional>
#include <string>

namespace QLMFramework
{

class AudioManager;
class EntityManager;
class ResourceManager;
class StringManager;

// The one engine of the process: owns the core and the managers, starts the core, runs the frame
// and render passes from the core's callbacks and tears everything down in a fixed order. The
// application derives from it and overrides the hooks. Members are public: the whole game reads them.
class CEngine
{
public:
    CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;
    virtual ~CEngine();

    // Called at the end of every frame with the scaled frame time; the result is not used.
    virtual bool OnFrame(float dt);
    // Called inside the scene, after the entities are drawn.
    virtual bool OnRender();
    virtual bool OnGfxRestore();
    virtual bool OnFocusLost();
    virtual bool OnFocusGain();
    // The window is being closed while the application handles exits: true closes at once.
    virtual bool OnExit();
    // A window-mode switch by the player: the game warns when the desktop cannot show the window.
    // The bare engine has nothing to say.
    virtual bool WarnWindowedMode();

    // Configures and starts the core and creates the managers. False when the core cannot start or
    // the resource script cannot be read (the player is told): the caller then ends the program
    // without running the loop.
    bool Init();
    // Seeds the core's random numbers from the clock and runs the loop until quit.
    void Run();
    bool DoFrame();
    bool DoRender();
    // A debugging aid: rings of one-pixel rectangle outlines centred on (x, y).
    void DrawDebugRect(float x, float y, float width, float height, int rings, std::uint32_t color);
    // The HTML log beside the core's: "Log.html" beside the game's "app.log", and beside another
    // core log (a program that may run beside the game) its name with ".html" for ".log".
    std::string GetHtmlLogFile() const;

    int m_nIcon = 0;
    std::string m_sIniFile = "app.ini";
    std::string m_sLogFile = "app.log";
    std::string m_sResourceScript;
    std::string m_sCursorSprite = "Cursor";
    std::string m_sTitle = "QLM Application";
    std::string m_sVersion = "1.0";
    std::string m_sSaveFolder; // ends in a path separator; empty: the working directory
    bool m_bQuit = false;
    bool m_bSoftwareCursor = true;
    QLMPlatform::CCore* m_pCore = nullptr;
    float m_fFrameRate = 300.0f;
    float m_fWidth = 800.0f;
    float m_fHeight = 600.0f;
    float m_fMouseX = 0.0f, m_fMouseY = 0.0f;
    float m_fTimeScale = 1.0f;
    std::uint32_t m_nClearColor = 0xFF000000;
    ResourceManager* m_pResourceManager = nullptr; // only when a resource script is set
    EntityManager* m_pEntityManager = nullptr;
    AudioManager* m_pAudioManager = nullptr;
    StringManager* m_pStringManager = nullptr;

    // Makes the core in Init; the game opens a window, tests and tools pass a headless core.
    std::function<QLMPlatform::CCore*()> m_CreateCore = QLMPlatform::CreateSdlCore;
    // Opens the audio device in Init; tests pass a loopback device, or none to run silent.
    std::function<QLMPlatform::AudioDevicePtr()> m_OpenAudioDevice = QLMPlatform::OpenDevice;
};

CEngine* GetEngine();

// While false (the boot screens), closing the window ends the program at once, asking no one.
extern bool g_AppHandlesExit;

// Core callbacks: forward to the engine that GetEngine returns.
bool OnEngineFrame();
bool OnEngineRender();
bool OnEngineGfxRestore();
bool OnEngineFocusLost();
bool OnEngineFocusGain();
bool OnEngineExit();

} // namespace QLMFramework
