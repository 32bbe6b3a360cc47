#include "platform/SdlCore.h"

#include "platform/GlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include <malloc.h>

namespace QLMPlatform
{

namespace
{

constexpr int kKeySpace = 32;
// How long the textures on the device hold still, in frame time, before the heaps are trimmed.
constexpr double kTrimAfterStillSeconds = 1.0;

// SDL key codes to the Windows virtual-key numbers the game compares against; 0 for keys it
// never reads.
int TranslateKey(SDL_Keycode key, bool numLock)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return KEY_A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return KEY_0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return KEY_F1 + (key - SDLK_F1);
    // Without Num Lock the keypad is a cursor pad, which the game has no use for.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return numLock ? KEY_NUMPAD0 + 1 + (key - SDLK_KP_1) : 0;
    switch (key)
    {
    case SDLK_KP_0:
        return numLock ? KEY_NUMPAD0 : 0;
    case SDLK_BACKSPACE:
        return KEY_BACKSPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KEY_ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KEY_SHIFT;
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_SPACE:
        return kKeySpace;
    case SDLK_LEFT:
        return KEY_LEFT;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_NUMLOCKCLEAR:
        return KEY_NUMLOCK;
    default:
        return 0;
    }
}

// Keys whose character comes from the text event that follows them, so the layout and Shift
// decide it.
bool TypesText(int key)
{
    return (key >= KEY_A && key < KEY_A + 26) || (key >= KEY_0 && key < KEY_0 + 10) ||
           (key >= KEY_NUMPAD0 && key < KEY_NUMPAD0 + 10) || key == kKeySpace;
}

int ControlChar(int key)
{
    return (key == KEY_BACKSPACE || key == KEY_ENTER || key == KEY_ESCAPE) ? key : 0;
}

// The game's texts are single bytes, so only text that is one Latin-1 character gets through.
int Latin1FromUtf8(const char* utf8)
{
    const auto* b = reinterpret_cast<const unsigned char*>(utf8);
    if (b[0] != 0 && b[0] < 0x80 && b[1] == 0)
        return b[0];
    if ((b[0] == 0xC2 || b[0] == 0xC3) && (b[1] & 0xC0) == 0x80 && b[2] == 0)
        return ((b[0] & 0x1F) << 6) | (b[1] & 0x3F);
    return 0;
}

int MouseButtonKey(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return KEY_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return KEY_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return KEY_MBUTTON;
    default:
        return 0;
    }
}

} // namespace

CCore* CreateSdlCore()
{
    return new CSdlCore;
}

// Images decode on other threads while the game goes on; each goes to the device when done or
// first drawn, and main memory keeps only what hit tests read.
CSdlCore::CSdlCore()
{
    m_Textures.DecodeInBackground();
}

CSdlCore::~CSdlCore()
{
    if (m_pWindow)
        CloseWindow();
}

bool CSdlCore::System_Initiate()
{
    if (m_pWindow)
        return true;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return FailInitiate("Starting SDL video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    const int width = System_GetState(CORE_SCREENWIDTH), height = System_GetState(CORE_SCREENHEIGHT);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!System_GetState(CORE_WINDOWED))
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_pWindow = SDL_CreateWindow(System_GetState(CORE_TITLE).c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_pWindow)
        return FailInitiate("Creating the window");
    m_pGlContext = SDL_GL_CreateContext(m_pWindow);
    if (!m_pGlContext)
        return FailInitiate("Creating an OpenGL 3.3 core context");
    // Where the display syncs, each swap waits for it, so no picture is drawn that the screen
    // cannot show; adaptive sync first, which lets a late picture through at once rather than a
    // whole refresh later. Without it the loop's own clock keeps the pace.
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
    {
        System_Log("The display offers no vertical sync: %s", SDL_GetError());
        SDL_GL_SetSwapInterval(0);
    }

    m_pRenderer = std::make_unique<CGlRenderer>(width, height, m_Textures);
    std::string error;
    if (!m_pRenderer->Init(&error))
    {
        System_Log("Setting up OpenGL failed: %s", error.c_str());
        CloseWindow();
        return false;
    }
    m_pRenderer->SetFiltering(System_GetState(CORE_TEXTUREFILTER));

    SDL_ShowCursor(System_GetState(CORE_HIDEMOUSE) ? SDL_DISABLE : SDL_ENABLE);
    SDL_StartTextInput();
    m_bActive = true;
    m_nPendingKey = 0;
    m_Input.SetMouseOver(SDL_GetMouseFocus() == m_pWindow);
    return true;
}

bool CSdlCore::FailInitiate(const char* what)
{
    System_Log("%s failed: %s", what, SDL_GetError());
    CloseWindow();
    return false;
}

void CSdlCore::CloseWindow()
{
    // The renderer deletes its GL objects, so it goes while the context is still there.
    m_pRenderer.reset();
    if (m_pGlContext)
        SDL_GL_DeleteContext(m_pGlContext);
    if (m_pWindow)
        SDL_DestroyWindow(m_pWindow);
    m_pGlContext = nullptr;
    m_pWindow = nullptr;
    SDL_Quit();
}

bool CSdlCore::System_Start()
{
    if (!m_pWindow)
    {
        System_Log("System_Start: there is no window; System_Initiate must succeed first");
        return false;
    }
    std::uint64_t last = SDL_GetTicks64();
    for (;;)
    {
        if (PumpEvents())
            break;
        if (!m_bActive && !System_GetState(CORE_DONTSUSPEND))
        {
            SDL_WaitEvent(nullptr);
            continue;
        }
        const int fps = System_GetState(CORE_FPS);
        const std::uint64_t gap = fps > 0 ? 1000u / static_cast<unsigned>(fps) : 0u;
        const std::uint64_t now = SDL_GetTicks64();
        if (now - last < gap)
        {
            // Events are drained again after the sleep, so a frame sees the freshest input.
            SDL_Delay(static_cast<Uint32>(gap - (now - last)));
            continue;
        }
        float dt = static_cast<float>(now - last) / 1000.0f;
        // A long stall (a suspended window, a debugger) must not move the game in one leap.
        if (dt > 0.2f)
            dt = 0.003f;
        SetDeltaTime(m_fFrameDelta > 0.0f ? m_fFrameDelta : dt);
        if (m_fFrameDelta > 0.0f)
            m_dSteppedTime += m_fFrameDelta;
        last = now;
        if (RunFrame())
            break;
    }
    return true;
}

std::uint32_t CSdlCore::ClockSeed() const
{
    if (m_fFrameDelta > 0.0f)
        return static_cast<std::uint32_t>(m_dSteppedTime * 1000.0);
    return CCore::ClockSeed();
}

void CSdlCore::System_Shutdown()
{
    CloseWindow();
}

void CSdlCore::System_MessageBox(const std::string& text, const std::string& caption)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), m_pWindow) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void CSdlCore::System_GetDesktopSize(int* width, int* height) const
{
    *width = 800;
    *height = 600;
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    const int display = m_pWindow ? std::max(0, SDL_GetWindowDisplayIndex(m_pWindow)) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.w > 0 && mode.h > 0)
    {
        *width = mode.w;
        *height = mode.h;
    }
    if (!started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool CSdlCore::Gfx_BeginScene()
{
    if (!m_pRenderer)
        return false;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &width, &height);
    m_pRenderer->BeginScene(width, height);
    return true;
}

void CSdlCore::Gfx_Clear(std::uint32_t color)
{
    if (m_pRenderer)
        m_pRenderer->Clear(color);
}

void CSdlCore::Gfx_EndScene()
{
    if (!m_pRenderer)
        return;
    m_pRenderer->EndScene();
    SDL_GL_SwapWindow(m_pWindow);
    TrimHeapOnceTexturesSettle();
}

// Pictures pass through buffers of many megabytes on their way to the device, and glibc keeps
// them in its heaps once freed. They are given back once what the device holds has changed and then
// held still for a while. Not after every picture: the driver's own buffers are freed and taken
// again in each one, and giving those back would make every picture fault them in afresh. Nor after
// every picture that changed the textures: a trim walks the whole heap, up to tens of milliseconds,
// and a loading screen uploads in most of its pictures, each taking again what the last one freed.
// The wait is counted in frame time, never on the wall clock.
void CSdlCore::TrimHeapOnceTexturesSettle()
{
    const std::size_t deviceBytes = m_pRenderer->GetTextureBytes();
    if (deviceBytes != m_nDeviceBytes)
    {
        m_nDeviceBytes = deviceBytes;
        m_bTrimDue = true;
        m_dTexturesStill = 0.0;
        return;
    }
    m_dTexturesStill += Timer_GetDelta();
    if (m_bTrimDue && m_dTexturesStill >= kTrimAfterStillSeconds)
    {
        malloc_trim(0);
        m_bTrimDue = false;
        ++m_nHeapTrims;
    }
}

void CSdlCore::Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float)
{
    if (m_pRenderer)
        m_pRenderer->DrawLine(x1, y1, x2, y2, color);
}

void CSdlCore::Gfx_RenderQuad(const SQuad* quad)
{
    if (m_pRenderer)
        m_pRenderer->DrawQuad(*quad);
}

void CSdlCore::Gfx_SetClipping(int x, int y, int width, int height)
{
    if (m_pRenderer)
        m_pRenderer->SetClipping(x, y, width, height);
}

std::uint32_t CSdlCore::ReadPixel(int x, int y)
{
    return m_pRenderer ? m_pRenderer->ReadPixel(x, y) : 0;
}

std::vector<std::uint32_t> CSdlCore::ReadPicture()
{
    return m_pRenderer ? m_pRenderer->ReadPicture() : std::vector<std::uint32_t>();
}

int CSdlCore::GetLastPictureBatches() const
{
    return m_pRenderer ? m_pRenderer->GetLastPictureBatches() : 0;
}

int CSdlCore::GetLastPictureOpaqueBatches() const
{
    return m_pRenderer ? m_pRenderer->GetLastPictureOpaqueBatches() : 0;
}

std::size_t CSdlCore::GetGpuTextureBytes() const
{
    return m_pRenderer ? m_pRenderer->GetTextureBytes() : 0;
}

void CSdlCore::OnTextureFreed(HTEXTURE tex)
{
    if (m_pRenderer)
        m_pRenderer->FreeTexture(tex);
}

void CSdlCore::OnStateChanged(BoolState state)
{
    if (!m_pWindow)
        return;
    switch (state)
    {
    case CORE_WINDOWED:
        ApplyWindowMode();
        break;
    case CORE_HIDEMOUSE:
        SDL_ShowCursor(System_GetState(CORE_HIDEMOUSE) ? SDL_DISABLE : SDL_ENABLE);
        break;
    case CORE_TEXTUREFILTER:
        m_pRenderer->SetFiltering(System_GetState(CORE_TEXTUREFILTER));
        break;
    default:
        break;
    }
}

void CSdlCore::ApplyWindowMode()
{
    const bool windowed = System_GetState(CORE_WINDOWED);
    if (SDL_SetWindowFullscreen(m_pWindow, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    {
        System_Log("Switching to %s failed: %s", windowed ? "a window" : "full screen", SDL_GetError());
        return;
    }
    // Some drivers leave the window at the desktop size when it comes out of full screen.
    if (windowed)
        SDL_SetWindowSize(m_pWindow, System_GetState(CORE_SCREENWIDTH), System_GetState(CORE_SCREENHEIGHT));
}

bool CSdlCore::PumpEvents()
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        quit = HandleEvent(event) || quit;
    if (m_nPendingKey)
        PressPendingKey(0);
    return quit;
}

bool CSdlCore::HandleEvent(const SDL_Event& event)
{
    if (m_nPendingKey && event.type != SDL_TEXTINPUT)
        PressPendingKey(0);
    switch (event.type)
    {
    case SDL_QUIT:
        return AllowExit();
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetActive(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetActive(false);
            break;
        case SDL_WINDOWEVENT_ENTER:
            m_Input.SetMouseOver(true);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            m_Input.SetMouseOver(false);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!event.key.repeat)
            OnKey(event.key.keysym.sym, event.key.keysym.mod, event.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        OnText(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        // Outside the window the position only follows a drag (SDL captures the mouse for it).
        if (m_Input.IsMouseOver() || m_Input.AnyButtonHeld())
            MoveMouseFromWindow(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const int key = MouseButtonKey(event.button.button))
        {
            MoveMouseFromWindow(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN)
                m_Input.PressKey(key);
            else
                m_Input.ReleaseKey(key);
        }
        break;
    case SDL_MOUSEWHEEL:
    {
        const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (steps != 0)
            m_Input.Wheel(steps);
        break;
    }
    default:
        break;
    }
    return false;
}

void CSdlCore::OnKey(int sdlKey, int modifiers, bool down)
{
    // A release maps keypad digits whatever Num Lock says now, so a held digit always comes up.
    const int key = TranslateKey(sdlKey, !down || (modifiers & KMOD_NUM) != 0);
    if (down && key == KEY_ENTER && (modifiers & KMOD_ALT) != 0)
    {
        System_SetState(CORE_WINDOWED, !System_GetState(CORE_WINDOWED));
        return;
    }
    if (key == 0)
        return;
    if (!down)
    {
        // Both Shift keys are one key to the game: it comes up when the last one does.
        if (key != KEY_SHIFT || (modifiers & KMOD_SHIFT) == 0)
            m_Input.ReleaseKey(key);
        return;
    }
    if (TypesText(key))
        m_nPendingKey = key;
    else
        m_Input.PressKey(key, ControlChar(key));
}

void CSdlCore::OnText(const char* utf8)
{
    if (m_nPendingKey)
        PressPendingKey(Latin1FromUtf8(utf8));
}

void CSdlCore::PressPendingKey(int chr)
{
    m_Input.PressKey(m_nPendingKey, chr);
    m_nPendingKey = 0;
}

void CSdlCore::MoveMouseFromWindow(int x, int y)
{
    const int width = System_GetState(CORE_SCREENWIDTH), height = System_GetState(CORE_SCREENHEIGHT);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_pWindow, &windowWidth, &windowHeight);
    const SPixelRect picture = FitPicture(windowWidth, windowHeight, width, height);
    if (picture.width <= 0 || picture.height <= 0)
        return;
    m_Input.MoveMouse(static_cast<float>(x - picture.x) * width / picture.width,
                      static_cast<float>(y - picture.y) * height / picture.height);
}

void CSdlCore::SetActive(bool active)
{
    if (active == m_bActive)
        return;
    m_bActive = active;
    // Keys held while another window has the keyboard never see their release here.
    if (!active)
    {
        for (int key = 1; key < KEY_COUNT; ++key)
            m_Input.ReleaseKey(key);
    }
    if (CoreCallback callback = System_GetState(active ? CORE_FOCUSGAINFUNC : CORE_FOCUSLOSTFUNC))
        callback();
}

} // namespace QLMPlatform
