#pragma once

#include "platform/Quad.h"

#include "platform/PngDecoder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace QLMPlatform
{

class CJobThread;

// Read-only view of a texture's texels as 32-bit ARGB. Reads outside the image are transparent.
// A texture whose colours went to the graphics device keeps only its alpha: its texels read white
// with their own alpha, which is all the game reads them for (hit tests and outlines).
struct STexelView
{
    const std::uint32_t* pTexels = nullptr; // ARGB, while the colours are kept
    const std::uint8_t* pAlpha = nullptr;   // the alpha alone, once the colours are gone
    bool bOpaque = false;                   // neither kept: every texel of the image is opaque
    int nPitch = 0;                         // texels per row
    int nWidth = 0, nHeight = 0;

    std::uint32_t Texel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= nWidth || y >= nHeight)
            return 0;
        const std::size_t i = static_cast<std::size_t>(y) * nPitch + x;
        if (pTexels)
            return pTexels[i];
        if (pAlpha)
            return (std::uint32_t(pAlpha[i]) << 24) | 0x00FFFFFFu;
        return bOpaque ? 0xFFFFFFFFu : 0u;
    }
};

// The textures the core has loaded: their sizes and what main memory keeps of their texels. The
// stored size is padded to powers of two, as the game's texture arithmetic expects; the texels are
// kept at the image's own size, row by row. Images can be decoded on threads of the store's own:
// a texture's sizes are known as soon as it is added, its texels once Resolve has waited for them.
// A back end that mirrors textures on the graphics device drops the colours once they are uploaded,
// and can give the alpha back when a lock first asks for it.
class CTextureStore
{
public:
    struct SDecode;
    struct STexture
    {
        int nWidth = 0, nHeight = 0;           // stored (padded) size
        int nImageWidth = 0, nImageHeight = 0; // the image's own size
        // ARGB words, nImageWidth x nImageHeight; null while decoding, once dropped, or when the
        // image turned out undecodable.
        PngPixels texels;
        // Alpha kept after the colours were dropped; null when every texel is opaque, or while
        // only the device holds it.
        std::unique_ptr<std::uint8_t[]> alpha;
        bool bOpaque = false;
        // Red, green and blue are equal in every texel.
        bool bGrey = false;
        bool bFailed = false;
        // The colours were dropped; the alpha is kept or can be read back.
        bool bDropped = false;
        std::shared_ptr<SDecode> pending;

        std::size_t ImageTexels() const { return static_cast<std::size_t>(nImageWidth) * nImageHeight; }
        const std::uint32_t* Texels() const { return reinterpret_cast<const std::uint32_t*>(texels.get()); }
        // Bytes of main memory the texture takes, its file included while that waits for decoding.
        std::size_t MemoryBytes() const;
    };

    // Reads the alpha of a texture whose colours were dropped from the graphics device: one byte a
    // texel, row by row at the image's size. False when the device does not hold the texture.
    using FAlphaReader = std::function<bool(HTEXTURE tex, std::uint8_t* alpha)>;

    CTextureStore();
    ~CTextureStore();
    CTextureStore(const CTextureStore&) = delete;
    CTextureStore& operator=(const CTextureStore&) = delete;

    // From now on images are decoded in the background (the caller's thread goes on at once).
    void DecodeInBackground();
    // From now on an image is decoded only when its texels are first read, on the reader's thread;
    // a broken one fails then instead of at Add.
    void DecodeWhenRead() { m_bDecodeWhenRead = true; }
    // A PNG no larger than kMaxTextureSide either way; 0, with the reason in *error, for anything
    // else. An image whose data turns out broken in the background decode ends up failed and
    // without texels.
    HTEXTURE Add(std::vector<char> file, std::string* error = nullptr);
    bool Free(HTEXTURE tex);
    // Sizes and what is kept; texels may still be decoding.
    const STexture* Find(HTEXTURE tex) const;
    // Waits for the texture's decode; null for an unknown handle.
    const STexture* Resolve(HTEXTURE tex) const;
    // The textures whose texels are decoded and kept whole, without waiting for decodes still
    // running.
    std::vector<HTEXTURE> Decoded() const;
    // Keeps only the alpha of the texture's texels (nothing when all are opaque); with an alpha
    // reader, not even that until a lock asks for it.
    void DropColors(HTEXTURE tex);
    // An empty reader makes dropped colours keep their alpha at once again.
    void SetAlphaReader(FAlphaReader reader);
    // Reads back and keeps the alpha of a texture whose colours were dropped, if it needs one.
    void KeepAlpha(HTEXTURE tex) const;
    STexelView Lock(HTEXTURE tex) const;
    std::size_t Count() const { return m_Textures.size(); }
    std::size_t MemoryBytes() const;

private:
    // Takes the texels of finished decodes without waiting.
    void CollectFinished() const;
    static void Finish(STexture& texture);

    // Resolving a decode or reading the alpha back fills in texels the texture always had; nothing
    // a caller sees changes.
    mutable std::unordered_map<HTEXTURE, STexture> m_Textures;
    // Textures whose whole colours are (or will be) in main memory.
    std::vector<HTEXTURE> m_Fresh;
    FAlphaReader m_AlphaReader;
    HTEXTURE m_nNextId = 1;
    std::vector<std::unique_ptr<CJobThread>> m_Decoders;
    std::size_t m_nNextDecoder = 0;
    bool m_bDecodeWhenRead = false;
};

int NextPowerOfTwo(int n);

} // namespace QLMPlatform
