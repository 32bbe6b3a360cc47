/*
 * Keeps loaded PNG images by handle and decodes them on background threads, inside Add, or at the
 * first read. Until its texels are taken over, an image lives in a shared SDecode record:
 * whichever thread claims the record decodes it, and Finish moves the result into the texture.
 * DropColors later frees the colours, and the alpha is either kept or read back through KeepAlpha
 * when Lock needs it. Only the decode records have a mutex; the texture map and the fresh list
 * have none.
 */
#include "platform/TextureStore.h"

#include "platform/JobThread.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace QLMPlatform
{

// One image on its way through a decoder thread. The thread only touches this record, so a texture
// freed meanwhile leaves it behind harmlessly. Whoever needs the image first decodes it: a thread
// that would wait for a decode not yet begun does the work itself.
struct CTextureStore::SDecode
{
    std::mutex mutex;
    std::condition_variable done;
    bool bStarted = false;
    bool bDone = false;
    std::vector<char> file;
    PngPixels pixels;
    int nWidth = 0, nHeight = 0;
    bool bOpaque = false;
    bool bGrey = false;

    // True for the first caller alone, as exchange returns the old flag; this is what keeps Run
    // from being called twice on a record.
    bool Claim()
    {
        std::lock_guard lock(mutex);
        return !std::exchange(bStarted, true);
    }

    // RGBA bytes decoded, then turned into ARGB words in the decoder's own buffer.
    void Run()
    {
        int w = 0, h = 0;
        // The slow part runs without the mutex, which is taken only to publish the result, so a
        // check of bDone is not held up by a decode.
        PngPixels rgba = DecodePng(reinterpret_cast<const unsigned char*>(file.data()), file.size(), w, h);
        std::uint8_t alphaAll = 0xFF;
        bool grey = true;
        if (rgba)
        {
            const std::size_t count = static_cast<std::size_t>(w) * h;
            for (std::size_t i = 0; i < count; ++i)
            {
                unsigned char* p = rgba.get() + i * 4;
                // The four bytes are read before the word overwrites them. Red 0x11, green 0x22,
                // blue 0x33 and alpha 0x80 give 0x80112233.
                const std::uint32_t argb = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                                           (std::uint32_t(p[1]) << 8) | p[2];
                // The running AND stays 0xFF only if every alpha is 0xFF. A failed decode skips
                // the loop and so also counts as opaque, which is why Lock checks bFailed too.
                alphaAll &= p[3];
                grey = grey && p[0] == p[1] && p[1] == p[2];
                std::memcpy(p, &argb, sizeof(argb));
            }
        }
        std::lock_guard lock(mutex);
        // The compressed bytes are not needed again, so their memory goes back now.
        file = {};
        pixels = std::move(rgba);
        nWidth = w;
        nHeight = h;
        bOpaque = alphaAll == 0xFF;
        bGrey = grey;
        bDone = true;
        done.notify_all();
    }
};

// The smallest power of two not below n: 600 gives 1024, 512 stays 512, and zero or less gives 1.
int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

std::size_t CTextureStore::STexture::MemoryBytes() const
{
    std::size_t bytes = (texels ? ImageTexels() * sizeof(std::uint32_t) : 0) + (alpha ? ImageTexels() : 0);
    // A decode that is done but not yet taken over still has its pixels in the record. Finish
    // moves them out, so they are not counted twice.
    if (pending)
    {
        std::lock_guard lock(pending->mutex);
        bytes += pending->file.size() + (pending->pixels ? ImageTexels() * sizeof(std::uint32_t) : 0);
    }
    return bytes;
}

CTextureStore::CTextureStore() = default;

CTextureStore::~CTextureStore() = default;

void CTextureStore::DecodeInBackground()
{
    if (!m_Decoders.empty())
        return;
    // The game's own thread draws; the others decode.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < std::min(cores - 1, 3u); ++i)
        m_Decoders.push_back(std::make_unique<CJobThread>());
}

HTEXTURE CTextureStore::Add(std::vector<char> file, std::string* error)
{
    int w = 0, h = 0;
    // Only the size is read here, so the texture's dimensions are known before anything is
    // decoded.
    if (!ReadPngSize(reinterpret_cast<const unsigned char*>(file.data()), file.size(), w, h))
    {
        if (error)
            *error = "not a PNG image";
        return 0;
    }
    if (w > kMaxTextureSide || h > kMaxTextureSide)
    {
        if (error)
            *error = std::to_string(w) + " x " + std::to_string(h) + " texels, larger than " +
                     std::to_string(kMaxTextureSide) + " a side";
        return 0;
    }
    STexture texture;
    texture.nImageWidth = w;
    texture.nImageHeight = h;
    texture.nWidth = NextPowerOfTwo(w);
    texture.nHeight = NextPowerOfTwo(h);
    texture.pending = std::make_shared<SDecode>();
    texture.pending->file = std::move(file);
    if (!m_Decoders.empty())
    {
        // Decoders take turns. The job holds its own reference to the record, so freeing the
        // texture does not pull it away from a running decode.
        m_Decoders[m_nNextDecoder++ % m_Decoders.size()]->Post(
            [job = texture.pending]
            {
                // Resolve may have claimed the record while the job was still queued; then nothing
                // is left to do.
                if (job->Claim())
                    job->Run();
            });
    }
    else if (!m_bDecodeWhenRead)
    {
        // No other thread knows this record yet, so the claim cannot fail.
        texture.pending->Claim();
        texture.pending->Run();
        Finish(texture);
        if (texture.bFailed)
        {
            if (error)
                *error = "a broken PNG image";
            return 0;
        }
    }
    // Handles start at 1, which leaves 0 to mean failure.
    const HTEXTURE id = m_nNextId++;
    m_Textures.emplace(id, std::move(texture));
    m_Fresh.push_back(id);
    return id;
}

// Call it only once bDone has been seen under the mutex: the record is read here without locking.
void CTextureStore::Finish(STexture& texture)
{
    SDecode& decode = *texture.pending;
    // Texels of another size than the header promised would not fit the texture.
    if (decode.pixels && decode.nWidth == texture.nImageWidth && decode.nHeight == texture.nImageHeight)
        texture.texels = std::move(decode.pixels);
    texture.bOpaque = decode.bOpaque;
    texture.bGrey = decode.bGrey;
    texture.bFailed = !texture.texels;
    texture.pending.reset();
}

bool CTextureStore::Free(HTEXTURE tex)
{
    // CollectFinished and Decoded look up each fresh handle with at(), which throws for one that
    // is no longer in the map.
    std::erase(m_Fresh, tex);
    return m_Textures.erase(tex) > 0;
}

const CTextureStore::STexture* CTextureStore::Find(HTEXTURE tex) const
{
    auto it = m_Textures.find(tex);
    return it == m_Textures.end() ? nullptr : &it->second;
}

const CTextureStore::STexture* CTextureStore::Resolve(HTEXTURE tex) const
{
    auto it = m_Textures.find(tex);
    if (it == m_Textures.end())
        return nullptr;
    STexture& texture = it->second;
    if (texture.pending)
    {
        // If a decoder thread has already claimed the record, the wait below covers the rest of
        // its work; otherwise the image is decoded here and the wait ends at once.
        if (texture.pending->Claim())
            texture.pending->Run();
        {
            // The lock must be gone before Finish, which drops the texture's reference and may
            // destroy the mutex with the record.
            std::unique_lock lock(texture.pending->mutex);
            texture.pending->done.wait(lock, [&] { return texture.pending->bDone; });
        }
        Finish(texture);
    }
    return &texture;
}

void CTextureStore::CollectFinished() const
{
    for (HTEXTURE tex : m_Fresh)
    {
        STexture& texture = m_Textures.at(tex);
        if (!texture.pending)
            continue;
        bool done = false;
        {
            std::lock_guard lock(texture.pending->mutex);
            done = texture.pending->bDone;
        }
        if (done)
            Finish(texture);
    }
}

std::vector<HTEXTURE> CTextureStore::Decoded() const
{
    CollectFinished();
    std::vector<HTEXTURE> decoded;
    for (HTEXTURE tex : m_Fresh)
    {
        // Textures still decoding and failed ones have no texels and are passed over.
        if (m_Textures.at(tex).texels)
            decoded.push_back(tex);
    }
    return decoded;
}

void CTextureStore::DropColors(HTEXTURE tex)
{
    const STexture* found = Resolve(tex);
    if (!found || !found->texels)
        return;
    STexture& texture = m_Textures.at(tex);
    // With a reader the device's copy serves as the store of the alpha. Without one it is saved
    // now: a 100 x 50 image goes from 20000 bytes to 5000.
    if (!texture.bOpaque && !m_AlphaReader)
    {
        const std::size_t count = texture.ImageTexels();
        texture.alpha = std::make_unique_for_overwrite<std::uint8_t[]>(count);
        for (std::size_t i = 0; i < count; ++i)
            texture.alpha[i] = static_cast<std::uint8_t>(texture.Texels()[i] >> 24);
    }
    texture.texels.reset();
    texture.bDropped = true;
    std::erase(m_Fresh, tex);
}

void CTextureStore::SetAlphaReader(FAlphaReader reader)
{
    m_AlphaReader = std::move(reader);
}

void CTextureStore::KeepAlpha(HTEXTURE tex) const
{
    auto it = m_Textures.find(tex);
    if (it == m_Textures.end() || !m_AlphaReader)
        return;
    STexture& texture = it->second;
    if (!texture.bDropped || texture.bOpaque || texture.alpha)
        return;
    // Read into a separate buffer first, so a failed read leaves alpha null and the next lock
    // tries again.
    auto alpha = std::make_unique_for_overwrite<std::uint8_t[]>(texture.ImageTexels());
    if (m_AlphaReader(tex, alpha.get()))
        texture.alpha = std::move(alpha);
}

// The view points into the texture's own memory, so it must not be used after Free or DropColors.
// Its size is the image's own, not the padded one.
STexelView CTextureStore::Lock(HTEXTURE tex) const
{
    STexelView view;
    KeepAlpha(tex);
    if (const STexture* t = Resolve(tex))
    {
        view.pTexels = t->Texels();
        view.pAlpha = t->alpha.get();
        view.bOpaque = t->bOpaque && !t->bFailed;
        view.nPitch = t->nImageWidth;
        view.nWidth = t->nImageWidth;
        view.nHeight = t->nImageHeight;
    }
    return view;
}

std::size_t CTextureStore::MemoryBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [id, texture] : m_Textures)
        bytes += texture.MemoryBytes();
    return bytes;
}

} // namespace QLMPlatform
