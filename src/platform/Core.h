#pragma once

#include "platform/IniFile.h"
#include "platform/InputState.h"
#include "platform/Quad.h"
#include "platform/TextureStore.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace QLMPlatform
{

struct SPixelRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// A clipping rectangle as the core takes it: a width of 0 stands for the whole screen, and the
// rest is trimmed to the screen.
SPixelRect TrimClipping(int x, int y, int width, int height, int screenWidth, int screenHeight);

// Callbacks the core calls from inside System_Start, on the thread that called it.
using CoreCallback = bool (*)();

enum BoolState
{
    CORE_WINDOWED,
    CORE_HIDEMOUSE,
    CORE_DONTSUSPEND,
    CORE_SHOWSPLASH,
    CORE_USESOUND,
    CORE_TEXTUREFILTER,
    CORE_BOOLSTATE_COUNT
};

enum FuncState
{
    CORE_FRAMEFUNC,
    CORE_RENDERFUNC,
    CORE_GFXRESTOREFUNC,
    CORE_FOCUSLOSTFUNC,
    CORE_FOCUSGAINFUNC,
    CORE_EXITFUNC,
    CORE_FUNCSTATE_COUNT
};

enum IntState
{
    CORE_SCREENWIDTH,
    CORE_SCREENHEIGHT,
    CORE_FPS,
    CORE_ICON,
    CORE_INTSTATE_COUNT
};

enum StringState
{
    CORE_TITLE,
    CORE_INIFILE,
    CORE_LOGFILE,
    CORE_STRINGSTATE_COUNT
};

// The window, drawing, input, timing, ini, log and file services the game runs on. One object per
// process, reference counted: kit objects hold a reference for their lifetime (Acquire/Release).
// The shared services live here; the two back ends (SDL with OpenGL, and headless) add the window,
// the loop and the drawing.
class CCore
{
public:
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    // The process's current core with one more reference, or null when none exists.
    static CCore* Acquire();
    void Release();
    int GetRefCount() const { return m_nRefCount; }

    void System_SetState(BoolState state, bool value);
    void System_SetState(FuncState state, CoreCallback value);
    void System_SetState(IntState state, int value);
    void System_SetState(StringState state, const std::string& value);
    virtual bool System_GetState(BoolState state) const;
    CoreCallback System_GetState(FuncState state) const { return m_Funcs[state]; }
    int System_GetState(IntState state) const { return m_Ints[state]; }
    const std::string& System_GetState(StringState state) const { return m_Strings[state]; }

    // Opens the window (or nothing, headless). False with a log line when that fails.
    virtual bool System_Initiate() = 0;
    // Runs the loop until the frame callback returns true or the window closes.
    virtual bool System_Start() = 0;
    virtual void System_Shutdown() = 0;
    void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A blocking notice to the player (recorded when headless).
    virtual void System_MessageBox(const std::string& text, const std::string& caption) = 0;
    virtual void System_GetDesktopSize(int* width, int* height) const = 0;

    int Ini_GetInt(const std::string& section, const std::string& name, int def);
    void Ini_SetInt(const std::string& section, const std::string& name, int value);
    float Ini_GetFloat(const std::string& section, const std::string& name, float def);
    void Ini_SetFloat(const std::string& section, const std::string& name, float value);
    std::string Ini_GetString(const std::string& section, const std::string& name, const std::string& def);

    // Seed 0 takes the clock. Both ends of a range are included; b < a gives a.
    void Random_Seed(int seed = 0);
    int Random_Int(int min, int max);
    float Random_Float(float min, float max);
    // Numbers drawn since the core was made, whatever the seeds: two runs of one game draw alike.
    std::uint64_t GetRandomDraws() const { return m_nRandomDraws; }

    // Seconds since the previous frame, unscaled.
    float Timer_GetDelta() const { return m_fDeltaTime; }

    void Input_GetMousePos(float* x, float* y) const;
    bool Input_IsMouseOver() const { return m_Input.IsMouseOver(); }
    bool Input_KeyDown(int key) const { return m_Input.KeyDown(key); }
    bool Input_KeyUp(int key) const { return m_Input.KeyUp(key); }
    bool Input_GetKeyState(int key) const { return m_Input.GetKeyState(key); }
    int Input_GetChar() const { return m_Input.GetChar(); }
    bool Input_GetEvent(SInputEvent* event) { return m_Input.PopEvent(event); }

    virtual bool Gfx_BeginScene() = 0;
    virtual void Gfx_Clear(std::uint32_t color) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF,
                                float z = 0.5f) = 0;
    virtual void Gfx_RenderQuad(const SQuad* quad) = 0;
    // A width of 0 resets to the whole screen; the rectangle is trimmed to the screen.
    virtual void Gfx_SetClipping(int x = 0, int y = 0, int width = 0, int height = 0) = 0;

    // The file goes through the path rule; 0 when it cannot be read or decoded.
    HTEXTURE Texture_Load(const std::string& filename);
    void Texture_Free(HTEXTURE tex);
    // Stored (power-of-two) size, or the image's own size with original set; 0 for no texture.
    int Texture_GetWidth(HTEXTURE tex, bool original = false) const;
    int Texture_GetHeight(HTEXTURE tex, bool original = false) const;
    // The image's texels; a core that holds the colours on the graphics device keeps only their
    // alpha, and its texels read white.
    STexelView Texture_Lock(HTEXTURE tex) const;
    // Bytes the loaded textures take in main memory.
    std::size_t GetTextureCpuBytes() const;

    // Whole file through the path rule, or null. Free with Resource_Free.
    void* Resource_Load(const std::string& filename, std::uint32_t* size = nullptr);
    void Resource_Free(void* resource);
    // A resource asked for by a name that gives nothing: kind "sprite", "animation", "texture"...
    // The game's own log names missing texture files already, so only the headless core keeps
    // these, for the tests.
    virtual void Resource_ReportMissing(const std::string& kind, const std::string& name);

protected:
    CCore();
    virtual ~CCore();

    // Back ends that mirror textures on the graphics device let go of their copy.
    virtual void OnTextureFreed(HTEXTURE tex);
    virtual void OnTextureLoaded(HTEXTURE tex, const std::string& filename);
    virtual void OnStateChanged(BoolState state);

    // One pass of the loop after input was gathered: frame callback, render callback, then the
    // per-frame input is cleared. True when the frame callback asked to end the loop.
    bool RunFrame();
    // Asks the exit callback whether closing the window may close it.
    bool AllowExit();
    void SetDeltaTime(float dt) { m_fDeltaTime = dt; }
    // The clock that seed 0 is taken from.
    virtual std::uint32_t ClockSeed() const;
    void OpenLogFile();
    void CloseLogFile();

    CInputState m_Input;
    CTextureStore m_Textures;

private:
    int m_nRefCount = 1;
    bool m_Bools[CORE_BOOLSTATE_COUNT] = {};
    CoreCallback m_Funcs[CORE_FUNCSTATE_COUNT] = {};
    int m_Ints[CORE_INTSTATE_COUNT] = {};
    std::string m_Strings[CORE_STRINGSTATE_COUNT];
    CIniFile m_Ini;
    std::FILE* m_pLog = nullptr;
    std::uint32_t m_nRandomSeed = 0;
    std::uint64_t m_nRandomDraws = 0;
    float m_fDeltaTime = 0.0f;
};

// Creates the windowed back end over SDL2 and OpenGL; it becomes the current core.
CCore* CreateSdlCore();

// A notice to the player through the current core; before any core exists, a desktop message box
// (standard error when there is no display).
void ShowMessageBox(const std::string& text, const std::string& caption);

} // namespace QLMPlatform
