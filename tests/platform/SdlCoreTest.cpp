#include "platform/SdlCore.h"

#include "platform/GlRenderer.h"
#include "support/SdlFixture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{

using namespace QLMPlatform;
using QLMTest::ColorNear;

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

SQuad MakeQuad(float x1, float y1, float x2, float y2, HTEXTURE tex, int blend, std::uint32_t color,
               float u2 = 1.0f, float v2 = 1.0f)
{
    SQuad quad;
    quad.tex = tex;
    quad.blend = blend;
    const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    const float us[4] = {0.0f, u2, u2, 0.0f}, vs[4] = {0.0f, 0.0f, v2, v2};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = {xs[i], ys[i], 0.5f, color, us[i], vs[i]};
    return quad;
}

class SdlCoreTest : public QLMTest::CSdlCoreTest
{
};

TEST_F(SdlCoreTest, TextureLoadedBeforeInitiateIsPaddedAndDrawnAfterIt)
{
    const std::uint32_t green = 0xFF20C040;
    HTEXTURE tex = LoadTexture(3, 3, std::vector<std::uint32_t>(9, green));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(m_pCore->Texture_GetWidth(tex), 4);
    EXPECT_EQ(m_pCore->Texture_GetHeight(tex), 4);
    EXPECT_EQ(m_pCore->Texture_GetWidth(tex, true), 3);
    EXPECT_EQ(m_pCore->Texture_GetHeight(tex, true), 3);
    ASSERT_TRUE(Initiate());

    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(kBlack);
    // The image covers three quarters of the stored texture; the rest is transparent padding.
    const SQuad image = MakeQuad(100, 100, 160, 160, tex, BLEND_DEFAULT, kWhite, 0.75f, 0.75f);
    SQuad padding = MakeQuad(300, 100, 340, 140, tex, BLEND_DEFAULT, kWhite);
    for (SVertex& v : padding.v)
    {
        v.tx = v.tx / 4 + 0.75f;
        v.ty = v.ty / 4 + 0.75f;
    }
    m_pCore->Gfx_RenderQuad(&image);
    m_pCore->Gfx_RenderQuad(&padding);
    const struct
    {
        int x, y;
        std::uint32_t expected;
    } probes[] = {
        {130, 130, green}, {100, 100, green}, {159, 159, green}, {160, 130, kBlack}, {320, 120, kBlack}};
    for (const auto& p : probes)
        EXPECT_EQ(m_pCore->ReadPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    m_pCore->Gfx_EndScene();
}

TEST_F(SdlCoreTest, BlendModesCombineTexelVertexColourAndBackground)
{
    ASSERT_TRUE(Initiate());
    const struct
    {
        const char* name;
        int blend;
        std::uint32_t texel; // 0 draws untextured
        std::uint32_t vertex;
        int draws;
        std::uint32_t background;
        std::uint32_t expected;
    } cases[] = {
        {"alpha blend multiplies the colours", 2, 0xFF808080, 0xFF80FF40, 1, 0xFF0000FF, 0xFF408020},
        {"z write changes nothing", 6, 0xFF808080, 0xFF80FF40, 1, 0xFF0000FF, 0xFF408020},
        {"vertex alpha mixes with the background", 2, 0xFFFFFFFF, 0x80FF0000, 1, 0xFF0000FF, 0xFF80007F},
        {"texel alpha mixes with the background", 2, 0x40FFFFFF, 0xFFFFFFFF, 1, kBlack, 0xFF404040},
        {"colour add adds the vertex colour", 3, 0xFF808080, 0xFFFF0000, 1, kBlack, 0xFFFF8080},
        {"additive drawn twice adds twice", 0, 0xFF404040, 0xFFFFFFFF, 2, 0xFF101010, 0xFF909090},
        {"transparent texels are dropped even when adding colour", 3, 0x00808080, 0xFFFF0000, 1, 0xFF0000FF,
         0xFF0000FF},
        {"texture 0 draws the vertex colour", 2, 0, 0xFF3366CC, 1, kBlack, 0xFF3366CC},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const HTEXTURE tex = c.texel ? LoadTexture(1, 1, {c.texel}) : 0;
        ASSERT_TRUE(m_pCore->Gfx_BeginScene());
        m_pCore->Gfx_Clear(c.background);
        const SQuad quad = MakeQuad(200, 200, 300, 260, tex, c.blend, c.vertex);
        for (int i = 0; i < c.draws; ++i)
            m_pCore->Gfx_RenderQuad(&quad);
        EXPECT_TRUE(ColorNear(m_pCore->ReadPixel(250, 230), c.expected));
        EXPECT_TRUE(ColorNear(m_pCore->ReadPixel(199, 230), c.background));
        m_pCore->Gfx_EndScene();
    }
}

TEST_F(SdlCoreTest, PendingQuadsKeepTheirBlendOrderAndTexture)
{
    ASSERT_TRUE(Initiate());
    const std::uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00;
    const HTEXTURE redTex = LoadTexture(1, 1, {red});

    // An additive quad right after an alpha-blended one of the same texture adds to it.
    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(kBlack);
    const SQuad blended = MakeQuad(100, 100, 200, 200, 0, BLEND_DEFAULT, red);
    const SQuad added = MakeQuad(100, 100, 200, 200, 0, 0, 0xFF404040);
    m_pCore->Gfx_RenderQuad(&blended);
    m_pCore->Gfx_RenderQuad(&added);
    EXPECT_TRUE(ColorNear(m_pCore->ReadPixel(150, 150), 0xFFFF4040));
    m_pCore->Gfx_EndScene();

    // A clear covers what was drawn before it.
    const SQuad under = MakeQuad(100, 100, 200, 200, redTex, BLEND_DEFAULT, kWhite);
    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_RenderQuad(&under);
    m_pCore->Gfx_Clear(blue);
    EXPECT_EQ(m_pCore->ReadPixel(150, 150), blue);
    m_pCore->Gfx_EndScene();

    // A texture freed while its quad waits, and a new one loaded in its place, leave that quad red.
    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(kBlack);
    m_pCore->Gfx_RenderQuad(&under);
    m_pCore->Texture_Free(redTex);
    const SQuad beside = MakeQuad(300, 100, 400, 200, LoadTexture(1, 1, {green}), BLEND_DEFAULT, kWhite);
    m_pCore->Gfx_RenderQuad(&beside);
    EXPECT_EQ(m_pCore->ReadPixel(150, 150), red);
    EXPECT_EQ(m_pCore->ReadPixel(350, 150), green);
    m_pCore->Gfx_EndScene();
}

TEST_F(SdlCoreTest, PrimitivesJoinAnEarlierBatchOnlyWhenNothingDrawnBetweenOverlapsThem)
{
    ASSERT_TRUE(Initiate());
    const std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00;
    const HTEXTURE a = LoadTexture(1, 1, {red}), b = LoadTexture(1, 1, {green});
    struct SDraw
    {
        HTEXTURE tex;
        float x1, y1, x2, y2;
        std::uint32_t color;
    };
    struct SProbe
    {
        int x, y;
        std::uint32_t expected;
    };
    const struct
    {
        const char* what;
        std::vector<SDraw> draws;
        int batches;
        std::vector<SProbe> probes;
    } cases[] = {
        {"apart, the third joins the first",
         {{a, 0, 0, 50, 50, kWhite}, {b, 100, 0, 150, 50, kWhite}, {a, 200, 0, 250, 50, kWhite}},
         2,
         {{25, 25, red}, {125, 25, green}, {225, 25, red}}},
        {"a chain of overlaps keeps three batches and the last on top",
         {{a, 0, 0, 100, 100, kWhite}, {b, 50, 50, 150, 150, kWhite}, {a, 100, 100, 200, 200, kWhite}},
         3,
         {{75, 75, green}, {125, 125, red}, {25, 25, red}}},
        {"the third passes the second it does not touch, under which the first stays",
         {{a, 0, 0, 100, 100, kWhite}, {b, 50, 50, 150, 150, kWhite}, {a, 300, 0, 350, 50, kWhite}},
         2,
         {{75, 75, green}, {325, 25, red}}},
        {"edges that touch count as overlapping",
         {{a, 0, 0, 100, 100, kWhite}, {b, 100, 0, 200, 100, kWhite}, {a, 200, 0, 300, 100, kWhite}},
         3,
         {{50, 50, red}, {150, 50, green}, {250, 50, red}}},
        {"plain colour and a texture are different batches",
         {{0, 0, 0, 50, 50, green}, {a, 100, 0, 150, 50, kWhite}, {0, 200, 0, 250, 50, green}},
         2,
         {{25, 25, green}, {125, 25, red}, {225, 25, green}}},
        {"off the screen or transparent at every corner, a quad costs no batch",
         {{a, 0, 0, 50, 50, kWhite},
          {b, 900, 0, 950, 50, kWhite},
          {b, 100, 0, 150, 50, 0x00FFFFFF},
          {b, -80, 700, -10, 800, kWhite}},
         1,
         {{25, 25, red}, {125, 25, kBlack}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_pCore->Gfx_BeginScene());
        m_pCore->Gfx_Clear(kBlack);
        for (const SDraw& d : c.draws)
        {
            const SQuad quad = MakeQuad(d.x1, d.y1, d.x2, d.y2, d.tex, BLEND_DEFAULT, d.color);
            m_pCore->Gfx_RenderQuad(&quad);
        }
        for (const SProbe& p : c.probes)
            EXPECT_EQ(m_pCore->ReadPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
        m_pCore->Gfx_EndScene();
        EXPECT_EQ(m_pCore->GetLastPictureBatches(), c.batches);
    }
}

TEST_F(SdlCoreTest, DrawnTexturesKeepOnlyTheirAlphaInMainMemory)
{
    const std::uint32_t seeThrough = 0x80102030, clear = 0x00FFFFFF;
    const HTEXTURE before = LoadTexture(3, 1, {seeThrough, clear, kWhite});
    const HTEXTURE opaque = LoadTexture(2, 2, std::vector<std::uint32_t>(4, 0xFF405060));
    // Not on the device yet: the colours are still there.
    EXPECT_EQ(m_pCore->Texture_Lock(before).Texel(0, 0), seeThrough);

    ASSERT_TRUE(Initiate());
    const HTEXTURE after = LoadTexture(1, 3, {clear, seeThrough, 0xFF000000});
    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(kBlack);
    float x = 0;
    for (HTEXTURE tex : {before, opaque, after})
    {
        const SQuad quad = MakeQuad(x, 0, x + 100, 100, tex, BLEND_DEFAULT, kWhite, 0.5f, 0.5f);
        m_pCore->Gfx_RenderQuad(&quad);
        x += 200;
    }
    EXPECT_EQ(m_pCore->ReadPixel(250, 50), 0xFF405060u);
    m_pCore->Gfx_EndScene();

    const struct
    {
        HTEXTURE tex;
        int x, y;
        std::uint32_t expected;
    } probes[] = {
        {before, 0, 0, 0x80FFFFFF}, {before, 1, 0, 0x00FFFFFF}, {before, 2, 0, kWhite},
        {before, 3, 0, 0},          {opaque, 1, 1, kWhite},     {opaque, 2, 0, 0},
        {after, 0, 1, 0x80FFFFFF},  {after, 0, 2, kWhite},
    };
    for (const auto& p : probes)
        EXPECT_EQ(m_pCore->Texture_Lock(p.tex).Texel(p.x, p.y), p.expected)
            << p.tex << ": " << p.x << "," << p.y;
    // One alpha byte a texel where some are not opaque; nothing for the opaque texture. The
    // device holds every texture at its image size.
    EXPECT_EQ(m_pCore->GetTextureCpuBytes(), 3u + 3u);
    EXPECT_EQ(m_pCore->GetGpuTextureBytes(), (3u + 4u + 3u) * 4u);
    m_pCore->Texture_Free(before);
    EXPECT_EQ(m_pCore->GetTextureCpuBytes(), 3u);
    EXPECT_EQ(m_pCore->GetGpuTextureBytes(), (4u + 3u) * 4u);
}

// A grey picture and its twin whose last texel is a step less grey: the grey one is held as grey
// and alpha, the twin as four channels, and both draw alike, filtered and blended.
TEST_F(SdlCoreTest, GreyTexturesTakeTwoBytesATexelOnTheDeviceAndDrawAsFourChannelsWould)
{
    const std::uint32_t halfDark = 0x80404040;
    const HTEXTURE grey = LoadTexture(3, 1, {halfDark, 0x00FFFFFF, 0xFFE0E0E0});
    const HTEXTURE twin = LoadTexture(3, 1, {halfDark, 0x00FFFFFF, 0xFFE0E0E1});
    ASSERT_TRUE(Initiate());
    m_pCore->System_SetState(CORE_TEXTUREFILTER, true);
    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(0xFF2050A0);
    const SQuad greyQuad = MakeQuad(0, 0, 300, 100, grey, BLEND_DEFAULT, 0xFFFFC080, 0.75f, 1.0f);
    const SQuad twinQuad = MakeQuad(0, 200, 300, 300, twin, BLEND_DEFAULT, 0xFFFFC080, 0.75f, 1.0f);
    m_pCore->Gfx_RenderQuad(&greyQuad);
    m_pCore->Gfx_RenderQuad(&twinQuad);
    for (int x = 0; x < 300; x += 7)
        EXPECT_TRUE(ColorNear(m_pCore->ReadPixel(x, 50), m_pCore->ReadPixel(x, 250), 1)) << x;
    m_pCore->Gfx_EndScene();

    EXPECT_EQ(m_pCore->GetGpuTextureBytes(), 3u * 2u + 3u * 4u);
    // Main memory keeps nothing until a lock reads the alpha back; then one byte a texel.
    EXPECT_EQ(m_pCore->GetTextureCpuBytes(), 0u);
    EXPECT_EQ(m_pCore->Texture_Lock(grey).Texel(0, 0), 0x80FFFFFFu);
    EXPECT_EQ(m_pCore->Texture_Lock(grey).Texel(1, 0), 0x00FFFFFFu);
    EXPECT_EQ(m_pCore->GetTextureCpuBytes(), 3u);
    // Closing the window keeps the alpha of what only the device held.
    m_pCore->System_Shutdown();
    EXPECT_EQ(m_pCore->Texture_Lock(twin).Texel(0, 0), 0x80FFFFFFu);
    EXPECT_EQ(m_pCore->Texture_Lock(twin).Texel(2, 0), kWhite);
}

// The whole picture read at once gives each pixel as a read of that pixel alone.
TEST_F(SdlCoreTest, ThePictureReadAtOnceHoldsEveryPixelAsReadAlone)
{
    ASSERT_TRUE(Initiate());
    const HTEXTURE tex = LoadTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF});
    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(0xFF203040);
    const SQuad quad = MakeQuad(13, 7, 613, 507, tex, BLEND_DEFAULT, kWhite, 0.5f, 0.5f);
    m_pCore->Gfx_RenderQuad(&quad);
    m_pCore->Gfx_RenderLine(0, 599, 799, 0, 0xFFFFFF00, 0.5f);
    const std::vector<std::uint32_t> picture = m_pCore->ReadPicture();
    ASSERT_EQ(picture.size(), 800u * 600u);
    for (int y = 0; y < 600; y += 13)
        for (int x = 0; x < 800; x += 11)
            ASSERT_EQ(picture[static_cast<std::size_t>(y * 800 + x)], m_pCore->ReadPixel(x, y))
                << x << "," << y;
    m_pCore->Gfx_EndScene();
}

TEST_F(SdlCoreTest, AnImageBrokenPastItsHeaderDrawsNothingAndReadsTransparent)
{
    ASSERT_TRUE(Initiate());
    // Its size is known from the header; the texels never come.
    const std::vector<std::uint32_t> white(64 * 64, kWhite);
    const std::string path = m_Folder.Path() + "broken.png";
    ASSERT_NE(stbi_write_png(path.c_str(), 64, 64, 4, white.data(), 64 * 4), 0);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    const HTEXTURE tex = m_pCore->Texture_Load(path);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(m_pCore->Texture_GetWidth(tex, true), 64);

    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(kBlack);
    const SQuad quad = MakeQuad(0, 0, 100, 100, tex, BLEND_DEFAULT, kWhite);
    m_pCore->Gfx_RenderQuad(&quad);
    EXPECT_EQ(m_pCore->ReadPixel(50, 50), kBlack);
    m_pCore->Gfx_EndScene();
    EXPECT_EQ(m_pCore->Texture_Lock(tex).Texel(0, 0), 0u);
    EXPECT_EQ(m_pCore->GetGpuTextureBytes(), 0u);
}

TEST_F(SdlCoreTest, ClippingKeepsDrawingInsideTheTrimmedRectangle)
{
    ASSERT_TRUE(Initiate());
    using Points = std::vector<std::pair<int, int>>;
    const struct
    {
        int x, y, width, height;
        Points inside, outside;
    } cases[] = {
        {100, 100, 50, 40, {{100, 100}, {149, 139}}, {{99, 120}, {150, 120}, {120, 99}, {120, 140}}},
        {-20, -10, 40, 30, {{0, 0}, {19, 19}}, {{20, 5}, {5, 20}}},
        {780, 590, 100, 100, {{799, 599}, {780, 590}}, {{779, 595}, {790, 589}}},
        {0, 0, 0, 0, {{0, 0}, {799, 599}, {400, 300}}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "clip " << c.x << "," << c.y << " " << c.width << "x" << c.height);
        ASSERT_TRUE(m_pCore->Gfx_BeginScene());
        m_pCore->Gfx_Clear(kBlack);
        // A small rectangle first, so the reset case has something to undo.
        m_pCore->Gfx_SetClipping(10, 10, 10, 10);
        m_pCore->Gfx_SetClipping(c.x, c.y, c.width, c.height);
        const SQuad screen = MakeQuad(-50, -50, 850, 650, 0, BLEND_DEFAULT, kWhite);
        m_pCore->Gfx_RenderQuad(&screen);
        for (const auto& [x, y] : c.inside)
            EXPECT_EQ(m_pCore->ReadPixel(x, y), kWhite) << x << "," << y;
        for (const auto& [x, y] : c.outside)
            EXPECT_EQ(m_pCore->ReadPixel(x, y), kBlack) << x << "," << y;
        m_pCore->Gfx_EndScene();
    }
}

TEST_F(SdlCoreTest, LinesColourTheirPixelsAndNotTheirNeighbours)
{
    ASSERT_TRUE(Initiate());
    const std::uint32_t red = 0xFFFF0000;
    ASSERT_TRUE(m_pCore->Gfx_BeginScene());
    m_pCore->Gfx_Clear(kBlack);
    m_pCore->Gfx_RenderLine(100, 200, 300, 200, red, 0.5f);
    m_pCore->Gfx_RenderLine(500, 100, 500, 300, red, 0.5f);
    const struct
    {
        int x, y;
        std::uint32_t expected;
    } probes[] = {
        {200, 200, red}, {200, 199, kBlack}, {200, 201, kBlack},
        {500, 200, red}, {499, 200, kBlack}, {501, 200, kBlack},
    };
    for (const auto& p : probes)
        EXPECT_EQ(m_pCore->ReadPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    m_pCore->Gfx_EndScene();
}

// An opaque picture and its twin with transparent rows below, which the twin's quads never sample
// but which make it need blending: every way of drawing the opaque one, without blending where it
// can be, gives the twin's picture to the pixel, at its edges too, where smoothing reads the
// transparent border. The twin is twice as tall, so that its coordinates are halved without
// rounding.
TEST_F(SdlCoreTest, OpaquePicturesDrawWithoutBlendingPixelForPixelAsTheirBlendedTwins)
{
    std::vector<std::uint32_t> texels;
    for (std::uint32_t i = 0; i < 16; ++i)
        texels.push_back(0xFF000000u | (i * 0x0F0000u) | ((15 - i) * 0x000F00u) | ((i * 7 % 16) * 0x11u));
    const HTEXTURE opaque = LoadTexture(4, 4, texels);
    texels.resize(32, 0x00000000u);
    const HTEXTURE twin = LoadTexture(4, 8, texels);
    ASSERT_TRUE(Initiate());
    const struct
    {
        const char* name;
        bool filter;
        int blend;
        std::uint32_t vertex;
        float x1, y1, x2, y2;
        float u1, v1, u2, v2; // in texels
        bool unblended;       // the opaque picture's batch
    } cases[] = {
        {"nearest, scaled off whole pixels", false, BLEND_DEFAULT, kWhite, 100.3f, 50.6f, 181.7f, 139.2f, 0,
         0, 4, 4, true},
        {"smoothed, whole image at whole pixels", true, BLEND_DEFAULT, kWhite, 100, 50, 104, 54, 0, 0, 4, 4,
         false},
        {"smoothed, whole image scaled", true, BLEND_DEFAULT, kWhite, 100.5f, 50.25f, 301, 250, 0, 0, 4, 4,
         false},
        {"smoothed, a texel inside the edge", true, BLEND_DEFAULT, 0xFFC0FF80, 100.5f, 50, 301, 250, 1, 1, 3,
         3, true},
        {"smoothed, just inside half a texel", true, BLEND_DEFAULT, kWhite, 100, 50, 300, 250, 0.52f, 0.52f,
         3.48f, 3.48f, true},
        {"colour added", true, BLEND_DEFAULT | BLEND_COLORADD, 0xFF402010, 100, 50, 300, 250, 1, 1, 3, 3,
         true},
        {"a corner not opaque", false, BLEND_DEFAULT, 0xF0FFFFFF, 100, 50, 300, 250, 0, 0, 4, 4, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pCore->System_SetState(CORE_TEXTUREFILTER, c.filter);
        std::vector<std::uint32_t> pictures[2];
        for (int i = 0; i < 2; ++i)
        {
            const HTEXTURE tex = i == 0 ? opaque : twin;
            const auto width = static_cast<float>(m_pCore->Texture_GetWidth(tex));
            const auto height = static_cast<float>(m_pCore->Texture_GetHeight(tex));
            SQuad quad = MakeQuad(c.x1, c.y1, c.x2, c.y2, tex, c.blend, c.vertex);
            const float us[4] = {c.u1, c.u2, c.u2, c.u1}, vs[4] = {c.v1, c.v1, c.v2, c.v2};
            for (int corner = 0; corner < 4; ++corner)
            {
                quad.v[corner].tx = us[corner] / width;
                quad.v[corner].ty = vs[corner] / height;
            }
            ASSERT_TRUE(m_pCore->Gfx_BeginScene());
            m_pCore->Gfx_Clear(0xFF2050A0);
            m_pCore->Gfx_RenderQuad(&quad);
            pictures[i] = m_pCore->ReadPicture();
            m_pCore->Gfx_EndScene();
            EXPECT_EQ(m_pCore->GetLastPictureBatches(), 1);
            EXPECT_EQ(m_pCore->GetLastPictureOpaqueBatches(), i == 0 && c.unblended ? 1 : 0)
                << (i == 0 ? "the opaque picture" : "the twin");
        }
        EXPECT_NE(pictures[0][static_cast<std::size_t>(52 * 800 + 102)], 0xFF2050A0u);
        for (std::size_t i = 0; i < pictures[0].size(); ++i)
            ASSERT_EQ(pictures[0][i], pictures[1][i]) << i % 800 << "," << i / 800;
    }
}

// Each batch of a picture is counted once, as drawn with blending or without.
TEST_F(SdlCoreTest, BatchesOfOpaquePicturesAreCountedUnblendedAndTheRestBlended)
{
    ASSERT_TRUE(Initiate());
    const HTEXTURE opaque = LoadTexture(2, 2, std::vector<std::uint32_t>(4, 0xFF405060));
    const HTEXTURE translucent = LoadTexture(2, 2, {0xFF405060, 0x80405060, 0xFF405060, 0xFF405060});
    struct SDraw
    {
        HTEXTURE tex;
        int blend;
        float x;
    };
    const struct
    {
        const char* what;
        std::vector<SDraw> draws;
        int batches, unblended;
    } cases[] = {
        {"an opaque picture", {{opaque, BLEND_DEFAULT, 0}}, 1, 1},
        {"a picture with translucent pixels", {{translucent, BLEND_DEFAULT, 0}}, 1, 0},
        {"opaque plain colour", {{0, BLEND_DEFAULT, 0}}, 1, 1},
        {"an opaque picture added to what lies under it", {{opaque, 0, 0}}, 1, 0},
        {"an opaque picture under a translucent one and again apart, in one batch",
         {{opaque, BLEND_DEFAULT, 0}, {translucent, BLEND_DEFAULT, 50}, {opaque, BLEND_DEFAULT, 300}},
         2,
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_pCore->Gfx_BeginScene());
        m_pCore->Gfx_Clear(kBlack);
        for (const SDraw& d : c.draws)
        {
            const SQuad quad = MakeQuad(d.x, 0, d.x + 100, 100, d.tex, d.blend, kWhite);
            m_pCore->Gfx_RenderQuad(&quad);
        }
        m_pCore->Gfx_EndScene();
        EXPECT_EQ(m_pCore->GetLastPictureBatches(), c.batches);
        EXPECT_EQ(m_pCore->GetLastPictureOpaqueBatches(), c.unblended);
    }
}

TEST_F(SdlCoreTest, TextureFilterStateSwitchesSamplingWhileRunning)
{
    ASSERT_TRUE(Initiate());
    HTEXTURE tex = LoadTexture(2, 1, {kBlack, kWhite});
    ASSERT_NE(tex, 0u);
    // Pixel 100 of 200 samples just right of the middle of the two texels.
    const struct
    {
        bool filter;
        std::uint32_t expected;
    } cases[] = {{true, 0xFF818181}, {false, kWhite}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.filter ? "linear" : "nearest");
        m_pCore->System_SetState(CORE_TEXTUREFILTER, c.filter);
        ASSERT_TRUE(m_pCore->Gfx_BeginScene());
        m_pCore->Gfx_Clear(kBlack);
        const SQuad quad = MakeQuad(0, 0, 200, 100, tex, BLEND_DEFAULT, kWhite);
        m_pCore->Gfx_RenderQuad(&quad);
        EXPECT_TRUE(ColorNear(m_pCore->ReadPixel(100, 50), c.expected, 3));
        m_pCore->Gfx_EndScene();
    }
}

TEST_F(SdlCoreTest, FullScreenSwitchesWhileRunningAndComesBackToAnExactWindow)
{
    ASSERT_TRUE(Initiate());
    using Points = std::vector<std::pair<int, int>>;
    // Headless drivers keep the GL surface at its first size when the window grows, so full
    // screen is probed only where the scaled picture stays inside that surface, measured from its
    // bottom-left corner as GL does.
    const struct
    {
        bool windowed;
        Points white, black;
    } cases[] = {
        {false, {{100, 200}, {199, 299}}, {{99, 250}, {200, 250}, {150, 199}, {150, 300}}},
        {true,
         {{100, 200}, {199, 299}, {700, 500}, {799, 599}},
         {{99, 250}, {200, 250}, {699, 599}, {799, 499}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.windowed ? "windowed" : "full screen");
        m_pCore->System_SetState(CORE_WINDOWED, c.windowed);
        EXPECT_EQ(m_pCore->System_GetState(CORE_WINDOWED), c.windowed);
        ASSERT_TRUE(m_pCore->Gfx_BeginScene());
        m_pCore->Gfx_Clear(kBlack);
        for (const SQuad& quad : {MakeQuad(100, 200, 200, 300, 0, BLEND_DEFAULT, kWhite),
                                  MakeQuad(700, 500, 800, 600, 0, BLEND_DEFAULT, kWhite)})
            m_pCore->Gfx_RenderQuad(&quad);
        for (const auto& [x, y] : c.white)
            EXPECT_EQ(m_pCore->ReadPixel(x, y), kWhite) << x << "," << y;
        for (const auto& [x, y] : c.black)
            EXPECT_EQ(m_pCore->ReadPixel(x, y), kBlack) << x << "," << y;
        m_pCore->Gfx_EndScene();
    }
}

TEST(FitPictureTest, ScalesToFitAndCentres)
{
    const struct
    {
        int areaWidth, areaHeight;
        int x, y, width, height;
    } cases[] = {
        {800, 600, 0, 0, 800, 600},      {1024, 768, 0, 0, 1024, 768}, {1920, 1080, 240, 0, 1440, 1080},
        {1000, 1000, 0, 125, 1000, 750}, {801, 600, 0, 0, 800, 600},   {0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        const SPixelRect r = FitPicture(c.areaWidth, c.areaHeight, 800, 600);
        EXPECT_EQ(r.x, c.x) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(r.y, c.y) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(r.width, c.width) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(r.height, c.height) << c.areaWidth << "x" << c.areaHeight;
    }
}

// Plain function pointers for callbacks: the loop tests keep their counts here.
CSdlCore* g_pLoopCore = nullptr;
int g_nFrames = 0;
int g_nRenders = 0;
int g_nExitAsks = 0;
std::vector<float> g_Deltas;

// Frame 3 stalls past the 0.2 s limit, so frame 4 must come with the short stand-in delta.
bool CountFrameUntilFiveStallingOnThree()
{
    g_Deltas.push_back(g_pLoopCore->Timer_GetDelta());
    if (++g_nFrames == 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return g_nFrames == 5;
}

// Each frame draws a number from the clock's seed.
std::vector<int> g_Draws;
bool DrawFromTheClockUntilFive()
{
    g_pLoopCore->Random_Seed(0);
    g_Draws.push_back(g_pLoopCore->Random_Int(0, 1 << 30));
    return ++g_nFrames == 5;
}

bool RenderBlackPicture()
{
    ++g_nRenders;
    if (g_pLoopCore->Gfx_BeginScene())
    {
        g_pLoopCore->Gfx_Clear(kBlack);
        g_pLoopCore->Gfx_EndScene();
    }
    return false;
}

// SDL turns SIGTERM into the same quit request that closing the window makes.
bool AskToCloseOnFramesOneAndThree()
{
    ++g_nFrames;
    if (g_nFrames == 1 || g_nFrames == 3)
        std::raise(SIGTERM);
    return g_nFrames == 50;
}

bool AllowSecondExit()
{
    return ++g_nExitAsks == 2;
}

// A loading screen: a texture loaded and drawn in each of the first frames, the last of them freed
// later, every loaded one drawn in each picture; the heap trims counted before each frame.
constexpr int kLoadingFrames = 12;
constexpr int kFreeFrame = 120;
constexpr int kLastFrame = 220;
std::vector<std::string> g_TexturePaths;
std::vector<HTEXTURE> g_Loaded;
std::vector<int> g_TrimsBefore;

bool LoadWhileLoadingAndFreeOnce()
{
    g_TrimsBefore.push_back(g_pLoopCore->GetHeapTrims());
    ++g_nFrames;
    if (g_nFrames <= kLoadingFrames)
        g_Loaded.push_back(
            g_pLoopCore->Texture_Load(g_TexturePaths[static_cast<std::size_t>(g_nFrames - 1)]));
    if (g_nFrames == kFreeFrame)
    {
        g_pLoopCore->Texture_Free(g_Loaded.back());
        g_Loaded.pop_back();
    }
    return g_nFrames == kLastFrame;
}

bool RenderLoaded()
{
    if (g_pLoopCore->Gfx_BeginScene())
    {
        g_pLoopCore->Gfx_Clear(kBlack);
        float x = 0;
        for (HTEXTURE tex : g_Loaded)
        {
            const SQuad quad = MakeQuad(x, 0, x + 32, 32, tex, BLEND_DEFAULT, kWhite);
            g_pLoopCore->Gfx_RenderQuad(&quad);
            x += 40;
        }
        g_pLoopCore->Gfx_EndScene();
    }
    return false;
}

class SdlCoreLoopTest : public SdlCoreTest
{
protected:
    void SetUp() override
    {
        SdlCoreTest::SetUp();
        g_pLoopCore = m_pCore;
        g_nFrames = g_nRenders = g_nExitAsks = 0;
        g_Deltas.clear();
        g_Draws.clear();
        g_TexturePaths.clear();
        g_Loaded.clear();
        g_TrimsBefore.clear();
    }

    // Runs the loop to its end with every frame a sixtieth of a second, however long it took.
    void RunSteppedLoop(CoreCallback frame, CoreCallback render)
    {
        m_pCore->System_SetState(CORE_FPS, 300);
        m_pCore->System_SetState(CORE_FRAMEFUNC, frame);
        m_pCore->System_SetState(CORE_RENDERFUNC, render);
        ASSERT_TRUE(Initiate());
        m_pCore->SetFrameDelta(1.0f / 60.0f);
        EXPECT_TRUE(m_pCore->System_Start());
    }
};

TEST_F(SdlCoreLoopTest, FramesRunAtLeastThreeMillisecondsApartAndLongStallsGiveAShortDelta)
{
    m_pCore->System_SetState(CORE_FPS, 300);
    m_pCore->System_SetState(CORE_FRAMEFUNC, CountFrameUntilFiveStallingOnThree);
    m_pCore->System_SetState(CORE_RENDERFUNC, RenderBlackPicture);
    ASSERT_TRUE(Initiate());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_pCore->System_Start());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(g_nFrames, 5);
    // The frame that ends the loop is not drawn.
    EXPECT_EQ(g_nRenders, 4);
    ASSERT_EQ(g_Deltas.size(), 5u);
    double total = 0.0;
    for (float dt : g_Deltas)
    {
        EXPECT_GE(dt, 0.003f);
        EXPECT_LE(dt, 0.2f);
        EXPECT_NEAR(dt * 1000.0f, std::round(dt * 1000.0f), 1e-3f) << dt;
        total += dt;
    }
    EXPECT_FLOAT_EQ(g_Deltas[3], 0.003f);
    // The clock counts whole milliseconds, so it may run up to one ahead of the wall clock.
    EXPECT_LE(total, seconds + 0.002);
    EXPECT_GE(seconds, 0.25);
}

// Frames of any length, the stall included, move the game on by the set delta; 0 gives the clock
// back.
TEST_F(SdlCoreLoopTest, AFixedFrameDeltaStandsForTheClockUntilItIsTakenBack)
{
    m_pCore->System_SetState(CORE_FPS, 300);
    m_pCore->System_SetState(CORE_FRAMEFUNC, CountFrameUntilFiveStallingOnThree);
    m_pCore->System_SetState(CORE_RENDERFUNC, RenderBlackPicture);
    ASSERT_TRUE(Initiate());
    m_pCore->SetFrameDelta(0.05f);
    EXPECT_TRUE(m_pCore->System_Start());
    ASSERT_EQ(g_Deltas.size(), 5u);
    for (float dt : g_Deltas)
        EXPECT_EQ(dt, 0.05f);

    m_pCore->SetFrameDelta(0.0f);
    g_nFrames = 0;
    g_Deltas.clear();
    EXPECT_TRUE(m_pCore->System_Start());
    ASSERT_EQ(g_Deltas.size(), 5u);
    EXPECT_FLOAT_EQ(g_Deltas[3], 0.003f) << "the clock's stand-in for the stall";
}

// Seed 0 taken from the wall clock made two runs of one test draw different numbers.
TEST_F(SdlCoreLoopTest, AFixedFrameDeltaSeedsFromGameTimeSoTwoRunsDrawAlike)
{
    std::vector<int> runs[2];
    for (std::vector<int>& draws : runs)
    {
        // A fresh core for each run, as a second run of the program starts with.
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(RunSteppedLoop(DrawFromTheClockUntilFive, RenderBlackPicture));
        draws = g_Draws;
    }
    ASSERT_EQ(runs[0].size(), 5u);
    EXPECT_EQ(runs[0], runs[1]);
    // The seed moves on with the game's time, a new one each frame.
    EXPECT_EQ(std::set<int>(runs[0].begin(), runs[0].end()).size(), 5u);
}

// Trimming the heap after every picture that uploaded stalled each picture of a loading screen by
// up to tens of milliseconds. It is trimmed once the textures on the device have held still for a
// while of frame time, so a fixed frame delta trims at the same frames in every run, and again only
// after they change.
TEST_F(SdlCoreLoopTest, TheHeapIsTrimmedOnceTheUploadsOfALoadingScreenHoldStillNotAfterEachOfThem)
{
    for (int i = 0; i < kLoadingFrames; ++i)
    {
        g_TexturePaths.push_back(m_Folder.Path() + "loaded" + std::to_string(i) + ".png");
        const std::vector<std::uint32_t> texels(16 * 16, 0xFF102030u + static_cast<std::uint32_t>(i * 0x100));
        QLMTest::WritePng(g_TexturePaths.back(), 16, 16, texels.data());
    }
    ASSERT_NO_FATAL_FAILURE(RunSteppedLoop(LoadWhileLoadingAndFreeOnce, RenderLoaded));
    EXPECT_EQ(m_pCore->GetGpuTextureBytes(), (kLoadingFrames - 1) * 16u * 16u * 4u);

    ASSERT_EQ(g_TrimsBefore.size(), static_cast<std::size_t>(kLastFrame));
    // Before frame n, the pictures of frames 1 to n - 1 are drawn.
    const struct
    {
        const char* when;
        int frame;
        int trims;
    } checks[] = {
        {"while loading", kLoadingFrames + 1, 0},
        {"half a second after the last upload", kLoadingFrames + 31, 0},
        {"a second and a half after it", kLoadingFrames + 91, 1},
        {"until the free", kFreeFrame, 1},
        {"half a second after the free", kFreeFrame + 31, 1},
        {"a second and a half after it", kLastFrame, 2},
    };
    for (const auto& c : checks)
        EXPECT_EQ(g_TrimsBefore[static_cast<std::size_t>(c.frame - 1)], c.trims)
            << c.when << ", frame " << c.frame;
    EXPECT_EQ(m_pCore->GetHeapTrims(), 2);
}

TEST_F(SdlCoreLoopTest, ExitCallbackDecidesWhetherACloseRequestEndsTheLoop)
{
    m_pCore->System_SetState(CORE_FPS, 300);
    m_pCore->System_SetState(CORE_FRAMEFUNC, AskToCloseOnFramesOneAndThree);
    m_pCore->System_SetState(CORE_EXITFUNC, AllowSecondExit);
    ASSERT_TRUE(Initiate());

    EXPECT_TRUE(m_pCore->System_Start());
    EXPECT_EQ(g_nExitAsks, 2);
    EXPECT_EQ(g_nFrames, 3);
}

TEST_F(SdlCoreTest, AVideoDriverThatCannotStartFailsInitiateWithALogLine)
{
    const std::string driver = std::getenv("SDL_VIDEODRIVER");
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    const bool started = m_pCore->System_Initiate();
    ::setenv("SDL_VIDEODRIVER", driver.c_str(), 1);

    EXPECT_FALSE(started);
    EXPECT_NE(Log().find("Starting SDL video failed"), std::string::npos) << Log();
    EXPECT_FALSE(m_pCore->System_Start());
    EXPECT_FALSE(m_pCore->Gfx_BeginScene());
}

} // namespace
