/*
 * Runs the core's loop with no window: StepFrame adds the delta to the elapsed time and hands over
 * to RunFrame, and System_Start repeats that until a frame ends the loop or a close is granted.
 * Drawing calls go into one list that Gfx_BeginScene empties, so a picture can still be read after
 * Gfx_EndScene. Quads without a loaded texture and resources reported missing both go through
 * NoteFault, whose tallies stay until TakeResourceFaults turns them into text.
 */
#include "platform/HeadlessCore.h"

#include <algorithm>

namespace QLMPlatform
{

bool CHeadlessCore::System_Initiate()
{
    m_bInitiated = true;
    m_Input.SetMouseOver(true);
    return true;
}

bool CHeadlessCore::System_Start()
{
    if (!m_bInitiated)
        return false;
    // With a zero or negative delta the elapsed time, and so ClockSeed, would stand still or run
    // backwards.
    if (Timer_GetDelta() <= 0.0f)
        SetDeltaTime(0.01f);
    // A request granted before the start is forgotten; one granted inside a frame lets that frame
    // finish first.
    m_bCloseRequested = false;
    while (!m_bCloseRequested && !StepFrame())
    {
    }
    return true;
}

void CHeadlessCore::System_Shutdown()
{
    m_bInitiated = false;
}

void CHeadlessCore::System_MessageBox(const std::string& text, const std::string& caption)
{
    m_Messages.push_back({text, caption});
}

void CHeadlessCore::System_GetDesktopSize(int* width, int* height) const
{
    *width = m_nDesktopWidth;
    *height = m_nDesktopHeight;
}

void CHeadlessCore::SetDesktopSize(int width, int height)
{
    m_nDesktopWidth = width;
    m_nDesktopHeight = height;
}

bool CHeadlessCore::Gfx_BeginScene()
{
    ++m_nPicture;
    m_DrawCalls.clear();
    return true;
}

void CHeadlessCore::Gfx_Clear(std::uint32_t color)
{
    SDrawCall call;
    call.kind = SDrawCall::CLEAR;
    call.color = color;
    m_DrawCalls.push_back(call);
}

void CHeadlessCore::Gfx_EndScene() {}

void CHeadlessCore::Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float z)
{
    SDrawCall call;
    call.kind = SDrawCall::LINE;
    call.x1 = x1;
    call.y1 = y1;
    call.x2 = x2;
    call.y2 = y2;
    call.z = z;
    call.color = color;
    m_DrawCalls.push_back(call);
}

void CHeadlessCore::Gfx_RenderQuad(const SQuad* quad)
{
    SDrawCall call;
    call.kind = SDrawCall::QUAD;
    call.quad = *quad;
    m_DrawCalls.push_back(call);
    // Texture 0 is never reported as a fault.
    if (quad->tex == 0 || m_Textures.Find(quad->tex))
        return;
    const auto file = m_TextureFiles.find(quad->tex);
    NoteFault(file != m_TextureFiles.end() ? "texture " + file->second + " (freed)"
                                           : "texture #" + std::to_string(quad->tex) + " (never loaded)",
              "drawn by");
}

void CHeadlessCore::Resource_ReportMissing(const std::string& kind, const std::string& name)
{
    NoteFault(kind + " " + name, "asked for by");
}

void CHeadlessCore::OnTextureLoaded(HTEXTURE tex, const std::string& filename)
{
    m_TextureFiles[tex] = filename;
}

void CHeadlessCore::NoteFault(const std::string& what, const char* verb)
{
    const std::string subject = m_ReportSubject ? m_ReportSubject() : std::string("nobody");
    SFault& fault = m_Faults[what + " " + verb + " " + subject];
    ++fault.nCount;
    // Counts a picture once however many faults it holds: four draws in each of three pictures
    // give nCount 12 and nPictures 3. nLastPicture starts at -1, so a fault before the first
    // scene, at picture 0, counts too.
    if (fault.nLastPicture != m_nPicture)
    {
        fault.nLastPicture = m_nPicture;
        ++fault.nPictures;
    }
}

std::vector<std::string> CHeadlessCore::TakeResourceFaults()
{
    std::vector<std::string> lines;
    // The map is ordered by key, so the lines come out sorted by text.
    for (const auto& [key, fault] : m_Faults)
    {
        lines.push_back(key + ": " + std::to_string(fault.nCount) + (fault.nCount == 1 ? " time" : " times") +
                        " in " + std::to_string(fault.nPictures) +
                        (fault.nPictures == 1 ? " picture" : " pictures"));
    }
    m_Faults.clear();
    return lines;
}

void CHeadlessCore::Gfx_SetClipping(int x, int y, int width, int height)
{
    const SPixelRect clip = TrimClipping(x, y, width, height, System_GetState(CORE_SCREENWIDTH),
                                         System_GetState(CORE_SCREENHEIGHT));
    SDrawCall call;
    call.kind = SDrawCall::CLIP;
    call.x1 = static_cast<float>(clip.x);
    call.y1 = static_cast<float>(clip.y);
    call.x2 = static_cast<float>(clip.width);
    call.y2 = static_cast<float>(clip.height);
    m_DrawCalls.push_back(call);
}

bool CHeadlessCore::StepFrame()
{
    // Added before the frame runs, so a seed taken during the frame already includes its delta.
    m_dElapsed += Timer_GetDelta();
    return RunFrame();
}

std::uint32_t CHeadlessCore::ClockSeed() const
{
    return static_cast<std::uint32_t>(m_dElapsed * 1000.0);
}

bool CHeadlessCore::RequestClose()
{
    // A refusal also withdraws a request granted earlier.
    m_bCloseRequested = AllowExit();
    return m_bCloseRequested;
}

std::vector<SQuad> CHeadlessCore::GetQuads() const
{
    std::vector<SQuad> quads;
    for (const SDrawCall& call : m_DrawCalls)
    {
        if (call.kind == SDrawCall::QUAD)
            quads.push_back(call.quad);
    }
    return quads;
}

} // namespace QLMPlatform
