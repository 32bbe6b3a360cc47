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

std::vector<unsigned char> FileBytes(const std::string& path)
{
    const std::string text = QLMTest::ReadFile(path);
    return {text.begin(), text.end()};
}

// A 16 x 8 image of one colour.
std::vector<unsigned char> Image(const QLMTest::CTempFolder& folder, std::uint32_t argb)
{
    const std::string path = folder.Path() + "image.tga";
    const std::vector<std::uint32_t> texels(16 * 8, argb);
    QLMTest::WriteTga(path, 16, 8, texels.data());
    return FileBytes(path);
}

// A valid header over data cut short.
std::vector<unsigned char> BrokenPng(const QLMTest::CTempFolder& folder)
{
    const std::string path = folder.Path() + "broken.png";
    const std::vector<std::uint32_t> texels(64 * 64, 0xFF336699);
    if (!stbi_write_png(path.c_str(), 64, 64, 4, texels.data(), 64 * 4))
        return {};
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
        const std::uint32_t color = 0x80000000u | (i * 0x030507u);
        const HTEXTURE tex = store.Add(Image(folder, color));
        ASSERT_NE(tex, 0u);
        // The sizes are known before the texels.
        EXPECT_EQ(store.Find(tex)->nWidth, 16);
        EXPECT_EQ(store.Find(tex)->nImageHeight, 8);
        if (i % 3 == 0)
            EXPECT_TRUE(store.Free(tex));
        else
            loaded.push_back({tex, color});
    }
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        EXPECT_EQ(store.Lock(it->tex).Texel(15, 7), it->color) << it->tex;
    EXPECT_EQ(store.Decoded().size(), loaded.size());
    EXPECT_EQ(store.MemoryBytes(), loaded.size() * 16 * 8 * 4);

    // With the colours dropped only the alpha stays, and the texture leaves the decoded list.
    store.DropColors(loaded.front().tex);
    EXPECT_EQ(store.Lock(loaded.front().tex).Texel(3, 3), 0x80FFFFFFu);
    EXPECT_EQ(store.Decoded().size(), loaded.size() - 1);
    EXPECT_EQ(store.MemoryBytes(), (loaded.size() - 1) * 16 * 8 * 4 + 16 * 8);
}

TEST(TextureStoreTest, AnImageBrokenPastItsHeaderIsRefusedAtOnceOrFailsInTheBackground)
{
    QLMTest::CTempFolder folder;
    const std::vector<unsigned char> broken = BrokenPng(folder);
    ASSERT_FALSE(broken.empty());

    CTextureStore now;
    EXPECT_EQ(now.Add(broken), 0u);
    EXPECT_EQ(now.Add({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}), 0u);

    CTextureStore later;
    later.DecodeInBackground();
    const HTEXTURE tex = later.Add(broken);
    ASSERT_NE(tex, 0u);
    const CTextureStore::STexture* texture = later.Resolve(tex);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->bFailed);
    EXPECT_EQ(later.Lock(tex).Texel(0, 0), 0u);
    EXPECT_TRUE(later.Decoded().empty());
}

} // namespace
