#pragma once

#include "platform/Core.h"
#include "platform/TextureStore.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace QLMPlatform
{

// A rectangle in pixels, origin at the top-left.

// Where a picture of the given size sits in an area of another size: as large as fits without
// changing its shape, centred, the rest left for black bars.
SPixelRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// Draws the core's quads and lines with OpenGL 3.3 core and one small shader, batching runs of
// quads that share texture and blend. The picture has a fixed logical size and is letterboxed into
// the window's drawable area. The GL context must be current from Init until after destruction.
class CGlRenderer
{
public:
    CGlRenderer(int width, int height);
    ~CGlRenderer();
    CGlRenderer(const CGlRenderer&) = delete;
    CGlRenderer& operator=(const CGlRenderer&) = delete;

    // Builds the shader, buffers and the white texture. False with the reason in *error.
    bool Init(std::string* error);

    // Starts a picture in the default framebuffer of the given drawable size; the bars go black.
    void BeginScene(int drawableWidth, int drawableHeight);
    // Fills the current clip rectangle.
    void Clear(std::uint32_t color);
    void DrawQuad(const SQuad& quad);
    void DrawLine(float x1, float y1, float x2, float y2, std::uint32_t color);
    // Logical coordinates; a width of 0 resets to the whole picture. Kept across scenes.
    void SetClipping(int x, int y, int width, int height);
    void Flush();

    void UploadTexture(HTEXTURE tex, const CTextureStore::STexture& texture);
    void FreeTexture(HTEXTURE tex);
    void SetFiltering(bool linear);

    // 0xFFRRGGBB at a logical coordinate of the picture drawn so far (pending quads included).
    // Only meaningful before the buffers are swapped.
    std::uint32_t ReadPixel(int x, int y);

private:
    struct SGlVertex
    {
        float x, y;
        std::uint32_t col;
        float tx, ty;
    };

    void StartBatch(bool lines, unsigned int texture, int blend);
    void ApplyScissor();
    int ToDrawableX(int x) const;
    int ToDrawableY(int y) const;

    int m_nWidth, m_nHeight;
    int m_nDrawableWidth = 0, m_nDrawableHeight = 0;
    SPixelRect m_Picture; // in drawable pixels
    SPixelRect m_Clip;    // in logical pixels

    unsigned int m_nProgram = 0, m_nVertexArray = 0, m_nVertexBuffer = 0;
    unsigned int m_nWhiteTexture = 0, m_nSampler = 0;
    int m_nColorAddLocation = -1;
    std::unordered_map<HTEXTURE, unsigned int> m_Textures;

    std::vector<SGlVertex> m_Batch;
    bool m_bBatchLines = false;
    unsigned int m_nBatchTexture = 0;
    int m_nBatchBlend = BLEND_DEFAULT;
};

} // namespace QLMPlatform
