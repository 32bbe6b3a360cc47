// A texture file: read and decoded by the core as the resource manager and the fonts load their
// pictures, then looked at texel by texel as hit tests and outlines do.

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include <cstdint>
#include <string>

namespace
{

// Only keeps the texel reads from being optimised away.
std::uint32_t g_nTexelSum = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMFuzz::StartFuzzCore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("texture.png", data, size);
    QLMPlatform::CHeadlessCore& core = QLMFuzz::StartFuzzCore();
    const HTEXTURE texture = core.Texture_Load(path);
    QLMFuzz::ReportRead(texture != 0 && core.Texture_GetWidth(texture) > 0);
    if (!texture)
        return 0;
    core.Texture_GetWidth(texture);
    core.Texture_GetHeight(texture, true);
    const QLMPlatform::STexelView texels = core.Texture_Lock(texture);
    // Every texel, and a border one texel wide outside the image, which must read as clear.
    for (int y = -1; y <= texels.nHeight; ++y)
    {
        for (int x = -1; x <= texels.nWidth; ++x)
            g_nTexelSum += texels.Texel(x, y);
    }
    core.Texture_Free(texture);
    return 0;
}
