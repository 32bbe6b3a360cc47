#include "platform/TextureStore.h"

#include <stb/stb_image.h>

namespace QLMPlatform
{

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

HTEXTURE CTextureStore::Decode(const unsigned char* data, std::size_t size)
{
    if (!data || size == 0 || size > 0x7FFFFFFF)
        return 0;
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!rgba)
        return 0;
    STexture texture;
    texture.nImageWidth = w;
    texture.nImageHeight = h;
    texture.nWidth = NextPowerOfTwo(w);
    texture.nHeight = NextPowerOfTwo(h);
    texture.texels.assign(static_cast<std::size_t>(texture.nWidth) * texture.nHeight, 0);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const stbi_uc* p = rgba + (static_cast<std::size_t>(y) * w + x) * 4;
            texture.texels[static_cast<std::size_t>(y) * texture.nWidth + x] =
                (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    stbi_image_free(rgba);
    return Add(std::move(texture));
}

HTEXTURE CTextureStore::Add(STexture texture)
{
    HTEXTURE id = m_nNextId++;
    m_Textures.emplace(id, std::move(texture));
    return id;
}

bool CTextureStore::Free(HTEXTURE tex)
{
    return m_Textures.erase(tex) > 0;
}

const CTextureStore::STexture* CTextureStore::Find(HTEXTURE tex) const
{
    auto it = m_Textures.find(tex);
    return it == m_Textures.end() ? nullptr : &it->second;
}

} // namespace QLMPlatform
