#pragma once

#include "platform/Core.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace QLMPlatform
{

// One drawing call as the headless core saw it.
struct SDrawCall
{
    enum Kind
    {
        QUAD,
        LINE,
        CLIP,
        CLEAR
    };
    Kind kind = QUAD;
    SQuad quad;                                  // QUAD
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, z = 0; // LINE end points; CLIP x, y, width, height in x1..y2
    std::uint32_t color = 0;                     // LINE and CLEAR
};

// A core without a window, for tests and tools. The caller scripts input between frames through
// Input(), sets each frame's dt and steps frames one at a time; every drawing call of the current
// picture is recorded in order, and message boxes are kept instead of shown.
class CHeadlessCore : public CCore
{
public:
    CHeadlessCore() = default;

    bool System_Initiate() override;
    // Runs frames at the set dt until the frame callback or a close request ends the loop.
    bool System_Start() override;
    void System_Shutdown() override;
    void System_MessageBox(const std::string& text, const std::string& caption) override;
    void System_GetDesktopSize(int* width, int* height) const override;

    bool Gfx_BeginScene() override;
    void Gfx_Clear(std::uint32_t color) override;
    void Gfx_EndScene() override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF,
                        float z = 0.5f) override;
    void Gfx_RenderQuad(const SQuad* quad) override;
    void Gfx_SetClipping(int x = 0, int y = 0, int width = 0, int height = 0) override;
    void Resource_ReportMissing(const std::string& kind, const std::string& name) override;

    // One pass of the loop: frame callback, render callback, per-frame input cleared. True when
    // the frame callback ended the loop.
    bool StepFrame();
    // The window's close button: asks the exit callback; true when the loop would end.
    bool RequestClose();
    void SetFrameDelta(float dt) { SetDeltaTime(dt); }
    void SetDesktopSize(int width, int height);
    // Images are decoded when their texels are first read, not as they load; see CTextureStore.
    void DecodeTexturesWhenRead() { m_Textures.DecodeWhenRead(); }
    CInputState& Input() { return m_Input; }

    bool IsInitiated() const { return m_bInitiated; }
    const std::vector<SDrawCall>& GetDrawCalls() const { return m_DrawCalls; }
    std::vector<SQuad> GetQuads() const;
    struct SMessage
    {
        std::string text, caption;
    };
    const std::vector<SMessage>& GetMessages() const { return m_Messages; }

    // Names whoever draws or asks for a resource at the moment (a screen, say), for the reports
    // below; without it they name nobody.
    void SetReportSubject(std::function<std::string()> subject) { m_ReportSubject = std::move(subject); }
    // The quads drawn from textures that are not loaded (freed, or never loaded at all) and the
    // resources asked for by names that give nothing, since the last call: one line per resource
    // and subject, counted with the pictures it happened in, such as
    // "texture data\Textures\Board.png (freed) drawn by CHintGlobalScreen: 12 times in 3 pictures"
    // or "sprite Board asked for by CToolsScreen: 1 time in 1 picture". Empty when every picture
    // was whole; the list starts afresh.
    std::vector<std::string> TakeResourceFaults();

protected:
    void OnTextureLoaded(HTEXTURE tex, const std::string& filename) override;
    // The time of the frames stepped, in milliseconds: a session replays its random draws however
    // fast the machine runs it.
    std::uint32_t ClockSeed() const override;

private:
    struct SFault
    {
        int nCount = 0; // quads drawn or requests made
        int nPictures = 0;
        int nLastPicture = -1;
    };
    void NoteFault(const std::string& what, const char* verb);

    bool m_bInitiated = false;
    bool m_bCloseRequested = false;
    std::vector<SDrawCall> m_DrawCalls;
    std::vector<SMessage> m_Messages;
    int m_nDesktopWidth = 1280, m_nDesktopHeight = 1024;
    std::function<std::string()> m_ReportSubject;
    // Every texture's file, kept after it was freed, so a quad drawn from it names it.
    std::unordered_map<HTEXTURE, std::string> m_TextureFiles;
    std::map<std::string, SFault> m_Faults;
    int m_nPicture = 0;
    double m_dElapsed = 0.0; // seconds of the frames stepped
};

} // namespace QLMPlatform
