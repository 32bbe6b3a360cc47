#include "platform/PngDecoder.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>

namespace
{

// A decoded picture is freed as soon as it reaches the device. The heap would keep its pages once
// freed, so the decoder's large buffers are mappings of their own and go back to the system then.
// Under the address sanitizer they stay on the heap, where it watches their bounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
#else
constexpr bool kMapLargeBlocks = true;
#endif
constexpr std::size_t kMappedBytes = 128 * 1024;

struct alignas(std::max_align_t) SBlockHeader
{
    std::size_t mapped; // bytes mapped, 0 for a block from the heap
    std::size_t size;
};

void* DecoderAllocate(std::size_t size)
{
    const std::size_t total = sizeof(SBlockHeader) + size;
    void* base = nullptr;
    std::size_t mapped = 0;
    if (kMapLargeBlocks && total >= kMappedBytes)
    {
        base = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            return nullptr;
        mapped = total;
    }
    else
    {
        base = std::malloc(total);
        if (!base)
            return nullptr;
    }
    auto* header = static_cast<SBlockHeader*>(base);
    header->mapped = mapped;
    header->size = size;
    return header + 1;
}

void DecoderFree(void* block)
{
    if (!block)
        return;
    SBlockHeader* header = static_cast<SBlockHeader*>(block) - 1;
    if (header->mapped)
        ::munmap(header, header->mapped);
    else
        std::free(header);
}

void* DecoderReallocate(void* block, std::size_t size)
{
    if (!block)
        return DecoderAllocate(size);
    void* grown = DecoderAllocate(size);
    if (!grown)
        return nullptr;
    std::memcpy(grown, block, std::min(size, (static_cast<SBlockHeader*>(block) - 1)->size));
    DecoderFree(block);
    return grown;
}

} // namespace

// The image decoder's code, compiled here with PNG alone and kept private to this file.
#define STBI_MALLOC(size) DecoderAllocate(size)
#define STBI_REALLOC(block, size) DecoderReallocate(block, size)
#define STBI_FREE(block) DecoderFree(block)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS QLMPlatform::kMaxTextureSide
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace QLMPlatform
{

namespace
{

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const unsigned char* data, std::size_t size)
{
    return data && size >= sizeof(kSignature) && size <= INT_MAX &&
           std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

std::uint32_t BigEndian(const unsigned char* at)
{
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) | at[3];
}

// Walks the chunks up to the image's end. The decoder grows its buffer to the length a chunk claims
// before reading it, gigabytes from a few bytes, so a chunk claiming more than the file holds refuses
// the file. The decoder also copies an image-data chunk of no bytes into a buffer it has not made
// yet (a null pointer), undefined even for nothing; such chunks carry no data and are left out of
// `kept`, which stays empty when there are none.
bool CheckChunks(const unsigned char* data, std::size_t size, std::vector<unsigned char>& kept)
{
    constexpr std::size_t kHead = 8;   // length and type
    constexpr std::size_t kFrame = 12; // and the check sum after the data
    std::size_t copied = 0;
    for (std::size_t at = sizeof(kSignature); size - at >= kHead;)
    {
        const std::uint32_t length = BigEndian(data + at);
        if (size - at < kFrame || length > size - at - kFrame)
            return false;
        const unsigned char* type = data + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (length == 0 && std::memcmp(type, "IDAT", 4) == 0)
        {
            kept.insert(kept.end(), data + copied, data + at);
            copied = at + kFrame;
        }
        at += kFrame + length;
    }
    if (copied > 0)
        kept.insert(kept.end(), data + copied, data + size);
    return true;
}

} // namespace

void SPngFree::operator()(unsigned char* pixels) const
{
    stbi_image_free(pixels);
}

// Read here rather than by the decoder, which refuses to size an image larger than it would decode.
bool ReadPngSize(const unsigned char* data, std::size_t size, int& width, int& height)
{
    // The signature, then the header chunk: length, "IHDR", width and height big-endian.
    constexpr std::size_t kHeaderEnd = sizeof(kSignature) + 16;
    if (!IsPng(data, size) || size < kHeaderEnd || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t w = BigEndian(data + 16), h = BigEndian(data + 20);
    if (w == 0 || h == 0 || w > INT_MAX || h > INT_MAX)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

PngPixels DecodePng(const unsigned char* data, std::size_t size, int& width, int& height)
{
    int w = 0, h = 0;
    if (!ReadPngSize(data, size, w, h) || w > kMaxTextureSide || h > kMaxTextureSide)
        return nullptr;
    std::vector<unsigned char> kept;
    if (!CheckChunks(data, size, kept))
        return nullptr;
    if (!kept.empty())
    {
        data = kept.data();
        size = kept.size();
    }
    int channels = 0;
    PngPixels pixels(stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4));
    // The header was read twice; the decoder's own size is the one its texels have.
    if (pixels && (width != w || height != h))
        return nullptr;
    return pixels;
}

} // namespace QLMPlatform
