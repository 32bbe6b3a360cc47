#pragma once

#include "platform/Quad.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace QLMPlatform
{

// Read-only view of a texture's texels as 32-bit ARGB. Reads outside the image are transparent.
struct STexelView
{
    const std::uint32_t* pTexels = nullptr;
    int nPitch = 0; // texels per row of the stored (padded) texture
    int nWidth = 0, nHeight = 0;

    std::uint32_t Texel(int x, int y) const
    {
        if (!pTexels || x < 0 || y < 0 || x >= nWidth || y >= nHeight)
            return 0;
        return pTexels[static_cast<std::size_t>(y) * nPitch + x];
    }
};

// CPU copies of every loaded texture, padded to powers of two with the image at the top-left and
// the rest transparent. The GPU back end mirrors them; the texel lock reads from here.
class CTextureStore
{
public:
    struct STexture
    {
        int nWidth = 0, nHeight = 0;           // stored (padded) size
        int nImageWidth = 0, nImageHeight = 0; // the image's own size
        std::vector<std::uint32_t> texels;     // ARGB, nWidth x nHeight
    };

    // Decodes any format stb_image knows, detected by content. 0 on failure.
    HTEXTURE Decode(const unsigned char* data, std::size_t size);
    HTEXTURE Add(STexture texture);
    bool Free(HTEXTURE tex);
    const STexture* Find(HTEXTURE tex) const;
    std::size_t Count() const { return m_Textures.size(); }
    template <class F> void ForEach(F f) const
    {
        for (const auto& [id, texture] : m_Textures)
            f(id, texture);
    }

private:
    std::unordered_map<HTEXTURE, STexture> m_Textures;
    HTEXTURE m_nNextId = 1;
};

int NextPowerOfTwo(int n);

} // namespace QLMPlatform
