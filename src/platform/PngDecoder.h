#pragma once

#include <cstddef>
#include <memory>

namespace QLMPlatform
{

// The only image format textures come in. The decoder is built into the game with PNG alone, so
// no other format a file's content could claim is ever parsed.

// The largest side a texture may have; bigger images are refused before anything is decoded.
constexpr int kMaxTextureSide = 4096;

// The size a PNG's header gives; false when the bytes do not start like a PNG.
bool ReadPngSize(const unsigned char* data, std::size_t size, int& width, int& height);

struct SPngFree
{
    void operator()(unsigned char* pixels) const;
};
using PngPixels = std::unique_ptr<unsigned char[], SPngFree>;

// RGBA bytes, row by row, of a PNG no larger than kMaxTextureSide either way; null when the bytes
// are not a whole, sound PNG of that size.
PngPixels DecodePng(const unsigned char* data, std::size_t size, int& width, int& height);

} // namespace QLMPlatform
