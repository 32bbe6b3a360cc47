#pragma once

#include "platform/Core.h"
#include "platform/TextureStore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace QLMPlatform
{

// Where a picture of the given size sits in an area of another size: as large as fits without
// changing its shape, centred, the rest left for black bars.
SPixelRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// Draws the core's quads and lines with OpenGL 3.3 core and one small shader. A picture's vertices
// are collected into batches that share texture, blend, filtering and clipping, and streamed to the
// device in one buffer when the picture ends (or something must be read or cleared). A primitive
// joins an earlier batch of its kind when nothing drawn in between overlaps it, so the picture is
// the same as drawing in order. Quads that come out opaque in every pixel are drawn without
// blending, which gives the same pixels without reading back what lies under them. Textures are
// uploaded from the store when first drawn or as soon as their decode is done, and then held at
// their image size only on the device (grey ones as grey and alpha, two bytes a texel), which gives
// their alpha back when the store's lock asks; the game's texture coordinates, which count in the
// padded stored size, are scaled here. The picture has a fixed logical size and is letterboxed into
// the window's drawable area. The GL context must be current from Init until after destruction.
class CGlRenderer
{
public:
    CGlRenderer(int width, int height, CTextureStore& textures);
    ~CGlRenderer();
    CGlRenderer(const CGlRenderer&) = delete;
    CGlRenderer& operator=(const CGlRenderer&) = delete;

    // Builds the shader, buffers, samplers and the white texture. False with the reason in *error.
    bool Init(std::string* error);

    // Starts a picture in the default framebuffer of the given drawable size; the bars go black.
    // Textures decoded meanwhile go to the device.
    void BeginScene(int drawableWidth, int drawableHeight);
    // Draws what is pending and hands the picture to the driver; the swap may follow.
    void EndScene();
    // Fills the current clip rectangle.
    void Clear(std::uint32_t color);
    void DrawQuad(const SQuad& quad);
    void DrawLine(float x1, float y1, float x2, float y2, std::uint32_t color);
    // Logical coordinates; a width of 0 resets to the whole picture. Kept across scenes.
    void SetClipping(int x, int y, int width, int height);
    void SetFiltering(bool linear);
    // Draws every pending batch.
    void Flush();

    void FreeTexture(HTEXTURE tex);

    // 0xFFRRGGBB at a logical coordinate of the picture drawn so far (pending quads included).
    // Only meaningful before the buffers are swapped.
    std::uint32_t ReadPixel(int x, int y);
    // ReadPixel of every logical pixel, rows top first, read from the device at once.
    std::vector<std::uint32_t> ReadPicture();

    // Draw calls the last finished picture took.
    int GetLastPictureBatches() const { return m_nLastPictureBatches; }
    // Those of them drawn without blending; the rest blended.
    int GetLastPictureOpaqueBatches() const { return m_nLastPictureOpaqueBatches; }
    // Bytes the textures take on the graphics device.
    std::size_t GetTextureBytes() const { return m_nTextureBytes; }

private:
    struct SGlVertex
    {
        float x, y;
        std::uint32_t col;
        float tx, ty;
    };
    struct SGlTexture
    {
        unsigned int name = 0;
        float scaleX = 1.0f, scaleY = 1.0f; // stored size over image size
        std::size_t bytes = 0;
        int width = 0, height = 0; // the image's size
        bool grey = false;         // held as grey and alpha
        bool opaque = false;       // every texel of the image is opaque
    };
    // What a batch's primitives share.
    struct SBatchKey
    {
        const SGlTexture* texture = nullptr; // null for plain colour
        int blend = BLEND_DEFAULT;
        bool lines = false;
        bool linear = true;
        // Every pixel drawn covers what lay under it, so blending would only read it back.
        bool opaque = false;
        SPixelRect clip;

        bool operator==(const SBatchKey& other) const;
    };
    struct SBox
    {
        float x1, y1, x2, y2;
        bool Overlaps(const SBox& other) const
        {
            return x1 < other.x2 && other.x1 < x2 && y1 < other.y2 && other.y1 < y2;
        }
    };
    struct SBatch
    {
        SBatchKey key;
        SBox box{};
        std::vector<SGlVertex> vertices;
    };

    // Copies the texture's texels to the device and lets the store drop its colours; waits for
    // the decode. Null when the texture has no texels to give.
    const SGlTexture* Upload(HTEXTURE tex);
    // Whether every fragment of the quad, drawn with the key, comes out fully opaque.
    static bool CoversOpaquely(const SQuad& quad, const SBatchKey& key);
    // The store's alpha reader: the uploaded texture's alpha, one byte a texel.
    bool ReadAlpha(HTEXTURE tex, std::uint8_t* alpha);
    // The batch a primitive of this key and box goes into: an earlier one of the same key when no
    // batch after it overlaps the box, else a new one.
    SBatch& BatchFor(const SBatchKey& key, const SBox& box);
    void ApplyScissor(const SPixelRect& clip);
    int ToDrawableX(int x) const;
    int ToDrawableY(int y) const;

    int m_nWidth, m_nHeight;
    CTextureStore& m_Store;
    int m_nDrawableWidth = 0, m_nDrawableHeight = 0;
    SPixelRect m_Picture; // in drawable pixels
    SPixelRect m_Clip;    // in logical pixels
    bool m_bLinear = true;

    unsigned int m_nProgram = 0, m_nVertexArray = 0, m_nVertexBuffer = 0;
    unsigned int m_nWhiteTexture = 0, m_nLinearSampler = 0, m_nNearestSampler = 0;
    int m_nColorAddLocation = -1, m_nTexturedLocation = -1, m_nTexScaleLocation = -1;
    std::unordered_map<HTEXTURE, SGlTexture> m_Textures;
    std::size_t m_nTextureBytes = 0;

    // Batches in use come first; the rest keep their memory for the next picture.
    std::vector<SBatch> m_Batches;
    std::size_t m_nBatchCount = 0;
    std::vector<SGlVertex> m_Stream;
    int m_nBatches = 0, m_nLastPictureBatches = 0;
    int m_nOpaqueBatches = 0, m_nLastPictureOpaqueBatches = 0;
};

} // namespace QLMPlatform
