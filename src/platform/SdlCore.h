#pragma once

#include "platform/Core.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace QLMPlatform
{

class CGlRenderer;

// The windowed core: an SDL2 window, its event loop and timing, drawing through OpenGL 3.3 core.
// The logical picture (800 x 600) fills the window when windowed and is letterboxed full screen.
class CSdlCore : public CCore
{
public:
    CSdlCore();
    // Shuts down first when the window is still open.
    ~CSdlCore() override;

    bool System_Initiate() override;
    // Returns when the frame callback returns true or a close request is allowed; false without
    // a window. Focus callbacks and the exit callback are called from inside, between frames.
    bool System_Start() override;
    void System_Shutdown() override;
    void System_MessageBox(const std::string& text, const std::string& caption) override;
    void System_GetDesktopSize(int* width, int* height) const override;

    bool Gfx_BeginScene() override;
    void Gfx_Clear(std::uint32_t color) override;
    void Gfx_EndScene() override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float z) override;
    void Gfx_RenderQuad(const SQuad* quad) override;
    void Gfx_SetClipping(int x, int y, int width, int height) override;

    // 0xFFRRGGBB at a picture coordinate, of what this scene has drawn so far. Call it between
    // Gfx_BeginScene and Gfx_EndScene: after the swap the back buffer's contents are undefined.
    std::uint32_t ReadPixel(int x, int y);
    // Every pixel of the picture as ReadPixel gives it, rows top first; the same rules apply.
    std::vector<std::uint32_t> ReadPicture();
    int GetLastPictureBatches() const;
    // Of the last picture's batches, those drawn without blending.
    int GetLastPictureOpaqueBatches() const;
    std::size_t GetGpuTextureBytes() const;
    // Times the heaps were trimmed since the core was made.
    int GetHeapTrims() const { return m_nHeapTrims; }
    // A positive delta stands for the clock: every frame then moves the game on by it however long
    // the frame took, so a picture is taken at a chosen moment of game time, and seed 0 is taken from
    // the game time so stepped, so a run draws the same numbers every time. 0 returns to the clock.
    void SetFrameDelta(float dt) { m_fFrameDelta = dt; }

protected:
    std::uint32_t ClockSeed() const override;
    void OnTextureFreed(HTEXTURE tex) override;
    // Settings changed while the window is open apply to it at once.
    void OnStateChanged(BoolState state) override;

private:
    bool FailInitiate(const char* what);
    void CloseWindow();
    // Drains the event queue into the input state. True when a close request was allowed.
    bool PumpEvents();
    bool HandleEvent(const SDL_Event& event);
    void OnKey(int sdlKey, int modifiers, bool down);
    void OnText(const char* utf8);
    void PressPendingKey(int chr);
    void MoveMouseFromWindow(int x, int y);
    void SetActive(bool active);
    void ApplyWindowMode();
    // Called after each picture.
    void TrimHeapOnceTexturesSettle();

    SDL_Window* m_pWindow = nullptr;
    void* m_pGlContext = nullptr;
    std::unique_ptr<CGlRenderer> m_pRenderer;
    bool m_bActive = true;
    // A key that types a character waits for the text event that follows it.
    int m_nPendingKey = 0;
    float m_fFrameDelta = 0.0f;
    // The game time that frames of the fixed delta moved on, in seconds.
    double m_dSteppedTime = 0.0;
    // Bytes of texture on the device after the last picture.
    std::size_t m_nDeviceBytes = 0;
    // They changed since the last trim.
    bool m_bTrimDue = false;
    // Frame time since they last changed, in seconds.
    double m_dTexturesStill = 0.0;
    int m_nHeapTrims = 0;
};

} // namespace QLMPlatform
