/*
 * Feeds encoded image bytes to CTextureStore and checks sizes, texels, failure marks and memory
 * figures in each of its decoding modes. Helpers either write a real PNG to a temporary folder and
 * read it back, or put the bytes together by hand where the size or a chunk must be false. The
 * mode decides where a broken image shows: by default Add itself returns 0, while after
 * DecodeInBackground or DecodeWhenRead it returns a handle and the failure appears later in
 * bFailed. The mode is chosen before the first Add.
 */
#include "platform/TextureStore.h"

#include "support/HeadlessSession.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using QLMPlatform::CTextureStore;

std::vector<char> FileBytes(const std::string& path)
{
    const std::string text = QLMTest::ReadFile(path);
    return {text.begin(), text.end()};
}

// A 16 x 8 image of one colour.
std::vector<char> Image(const QLMTest::CTempFolder& folder, std::uint32_t argb)
{
    // Calls sharing a folder overwrite the same file, which is fine because the bytes are read
    // back before returning.
    const std::string path = folder.Path() + "image.png";
    const std::vector<std::uint32_t> texels(16 * 8, argb);
    QLMTest::WritePng(path, 16, 8, texels.data());
    return FileBytes(path);
}

// A valid header over data cut short.
std::vector<char> BrokenPng(const QLMTest::CTempFolder& folder)
{
    const std::string path = folder.Path() + "broken.png";
    const std::vector<std::uint32_t> texels(64 * 64, 0xFF336699);
    if (!stbi_write_png(path.c_str(), 64, 64, 4, texels.data(), 64 * 4))
        return {};
    // Half the file still holds the signature and header chunk, so the 64 x 64 size can be read
    // although the texel data ends early.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    return FileBytes(path);
}

TEST(TextureStoreTest, BackgroundDecodesGiveEveryTextureItsOwnTexelsWhateverIsFreedOrAskedFirst)
{
    QLMTest::CTempFolder folder;
    CTextureStore store;
    store.DecodeInBackground();
    struct SLoaded
    {
        HTEXTURE tex;
        std::uint32_t color;
    };
    std::vector<SLoaded> loaded;
    for (std::uint32_t i = 0; i < 48; ++i)
    {
        // The largest product, 47 * 0x030507 = 0x8DEC49, stays below the top byte, so alpha is
        // 0x80 throughout and no two textures share a colour.
        const std::uint32_t color = 0x80000000u | (i * 0x030507u);
        const HTEXTURE tex = store.Add(Image(folder, color));
        ASSERT_NE(tex, 0u);
        // The sizes are known before the texels.
        EXPECT_EQ(store.Find(tex)->nWidth, 16);
        EXPECT_EQ(store.Find(tex)->nImageHeight, 8);
        // Frees 16 of the 48 right after adding them, when their decoding may not have finished;
        // 32 stay.
        if (i % 3 == 0)
            EXPECT_TRUE(store.Free(tex));
        else
            loaded.push_back({tex, color});
    }
    // Reading backwards asks first for the texture added last, so a result given to the wrong
    // handle would show as a wrong colour.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        EXPECT_EQ(store.Lock(it->tex).Texel(15, 7), it->color) << it->tex;
    EXPECT_EQ(store.Decoded().size(), loaded.size());
    // Four bytes a texel: 32 * 16 * 8 * 4 = 16384.
    EXPECT_EQ(store.MemoryBytes(), loaded.size() * 16 * 8 * 4);

    // With the colours dropped only the alpha stays, and the texture leaves the decoded list.
    store.DropColors(loaded.front().tex);
    EXPECT_EQ(store.Lock(loaded.front().tex).Texel(3, 3), 0x80FFFFFFu);
    EXPECT_EQ(store.Decoded().size(), loaded.size() - 1);
    // The stripped texture now costs one byte a texel: 31 * 512 + 128 = 16000.
    EXPECT_EQ(store.MemoryBytes(), (loaded.size() - 1) * 16 * 8 * 4 + 16 * 8);
}

// The start of a PNG whose header claims the given size; nothing after the header.
std::vector<char> PngHeader(std::uint32_t width, std::uint32_t height)
{
    std::vector<char> bytes = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n',
                               0,      0,   0,   13,  'I',  'H',  'D',    'R'};
    // PNG numbers are big-endian, so 4097 becomes 00 00 10 01.
    for (std::uint32_t value : {width, height})
        for (int shift : {24, 16, 8, 0})
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    // Eight bits a channel, colour type 6 (RGBA), three zero method bytes, then four zero bytes in
    // the place of the CRC.
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

// Takes a std::string so that a caller can pass an explicit length and keep embedded zero bytes,
// as the TGA case does.
std::vector<char> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A 16 x 16 header, then an image-data chunk that claims almost 2 GB and holds four bytes.
std::vector<char> PngWithOverlongChunk()
{
    std::vector<char> bytes = PngHeader(16, 16);
    // The length 0x7FFFFFF0 is still positive as a signed 32-bit number.
    bytes.insert(bytes.end(), {'\x7F', '\xFF', '\xFF', '\xF0', 'I', 'D', 'A', 'T', 0x78, '\x9C', 0, 0});
    return bytes;
}

TEST(TextureStoreTest, OnlyPngsUpToTheLargestSideAreTakenAndNothingElseIsDecoded)
{
    QLMTest::CTempFolder folder;
    // Each reason is a part of the expected error text. 16385 x 32760 at four bytes a texel is
    // 2147090400, just under 2^31, so a check for signed 32-bit overflow alone would let it
    // through.
    const struct
    {
        const char* what;
        std::vector<char> file;
        const char* reason;
    } cases[] = {
        {"an image cut short after its header", BrokenPng(folder), "broken"},
        {"a TGA", Bytes(std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x20\x28", 18) + "\xFF\xFF\xFF\xFF"),
         "not a PNG"},
        {"a 16-bit PNM of 29 bytes", Bytes(std::string("P5\n1 1\n65535\n") + std::string(15, '\x7F')),
         "not a PNG"},
        {"a PNM that claims gigabytes", Bytes("P6\n60000 60000\n255\n"), "not a PNG"},
        {"a PNG that claims 16385 x 32760", PngHeader(16385, 32760), "larger than 4096"},
        {"a PNG one texel too wide", PngHeader(4097, 1), "larger than 4096"},
        {"a PNG whose chunk claims more than the file holds", PngWithOverlongChunk(), "broken"},
        {"text", Bytes("not an image"), "not a PNG"},
        {"nothing", {}, "not a PNG"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTextureStore store;
        std::string error;
        EXPECT_EQ(store.Add(c.file, &error), 0u);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(store.Count(), 0u);
    }
}

// An image-data chunk of no bytes is legal and carries nothing; the decoder mishandled one that
// came before the first real one.
TEST(TextureStoreTest, AnEmptyImageDataChunkLeavesTheImageAsItIs)
{
    QLMTest::CTempFolder folder;
    const std::vector<char> plain = Image(folder, 0x80336699);
    // After the signature (8 bytes) and the header chunk (25 bytes).
    const std::size_t afterHeader = 33;
    ASSERT_GT(plain.size(), afterHeader);
    const char emptyData[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, '\xAF', 0x06, 0x1E};
    // The closing IEND chunk takes 12 bytes, so the second position lies after the real image data
    // and the first before it.
    for (std::size_t at : {afterHeader, plain.size() - 12})
    {
        SCOPED_TRACE(at);
        std::vector<char> file = plain;
        file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), std::begin(emptyData),
                    std::end(emptyData));
        CTextureStore store;
        const HTEXTURE tex = store.Add(file);
        ASSERT_NE(tex, 0u);
        EXPECT_EQ(store.Lock(tex).Texel(15, 7), 0x80336699u);
    }
}

TEST(TextureStoreTest, AnImageBrokenPastItsHeaderFailsInTheBackgroundAndReadsTransparent)
{
    QLMTest::CTempFolder folder;
    CTextureStore store;
    store.DecodeInBackground();
    const HTEXTURE tex = store.Add(BrokenPng(folder));
    ASSERT_NE(tex, 0u);
    // The flag is read with no further wait, so the decode must be settled once Resolve returns.
    const CTextureStore::STexture* texture = store.Resolve(tex);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->bFailed);
    EXPECT_EQ(store.Lock(tex).Texel(0, 0), 0u);
    EXPECT_TRUE(store.Decoded().empty());
}

TEST(TextureStoreTest, AnImageDecodedWhenReadKeepsItsFileUntilALockAndABrokenOneFailsThen)
{
    QLMTest::CTempFolder folder;
    CTextureStore store;
    store.DecodeWhenRead();
    const std::vector<char> plain = Image(folder, 0x80336699);
    const HTEXTURE good = store.Add(plain);
    const HTEXTURE broken = store.Add(BrokenPng(folder));
    ASSERT_NE(good, 0u);
    ASSERT_NE(broken, 0u);
    EXPECT_EQ(store.Find(good)->nImageWidth, 16);
    EXPECT_FALSE(store.Find(good)->texels);
    EXPECT_TRUE(store.Decoded().empty());
    // Until a Lock, each texture counts as the size of its encoded file; calling BrokenPng again
    // gives the same size.
    EXPECT_EQ(store.MemoryBytes(), plain.size() + BrokenPng(folder).size());

    EXPECT_EQ(store.Lock(good).Texel(15, 7), 0x80336699u);
    EXPECT_EQ(store.Lock(broken).Texel(0, 0), 0u);
    EXPECT_TRUE(store.Find(broken)->bFailed);
    // The broken texture was locked too, but a failed decode doesn't enter the list.
    EXPECT_EQ(store.Decoded(), std::vector<HTEXTURE>{good});
}

} // namespace
