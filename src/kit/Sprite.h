#pragma once

#include "kit/Geometry.h"
#include "platform/Core.h"
#include "platform/Quad.h"

#include <cstdint>

namespace QLMFramework
{

// A rectangle cut from a texture, with a hot spot, mirroring and per-corner colour and depth,
// drawn as one quad: placed, rotated and scaled, stretched, or on four free corners. Holds a core
// reference for its lifetime; never owns its texture.
class CSprite
{
public:
    // x, y, w, h in texels; texture 0 draws in the vertex colours.
    CSprite(HTEXTURE texture, float x, float y, float w, float h);
    CSprite(const CSprite& other);
    // Copies the drawing state; each sprite keeps its own core reference.
    CSprite& operator=(const CSprite& other);
    virtual ~CSprite();

    // Hot spot at (x, y), unscaled, unrotated.
    void Render(float x, float y);
    // Rotated (radians, clockwise on screen) and scaled about the hot spot; vscale 0 means hscale.
    void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
    // Stretched to the rectangle; the hot spot is ignored.
    void RenderStretch(float x1, float y1, float x2, float y2);
    // On four free corners in corner order (top-left, top-right, bottom-right, bottom-left).
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

    // Keeps the rectangle in texels, so the coordinates follow the new texture's size.
    void SetTexture(HTEXTURE texture);
    // With adjustSize the sprite takes the new width and height too; the mirroring is kept.
    void SetTextureRect(float x, float y, float w, float h, bool adjustSize = true);
    // Corner -1 sets all four.
    void SetColor(std::uint32_t color, int corner = -1);
    void SetZ(float z, int corner = -1);
    void SetBlendMode(int blend) { quad.blend = blend; }
    void SetHotSpot(float x, float y);
    // The hot spot follows a mirroring only when it was in force as hot-spot mirroring is set.
    void SetFlip(bool bX, bool bY, bool bHotSpot = false);

    HTEXTURE GetTexture() const { return quad.tex; }
    void GetTextureRect(float* x, float* y, float* w, float* h) const;
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    void GetHotSpot(float* x, float* y) const;
    // 0 for a corner outside 0 to 3.
    std::uint32_t GetColor(int corner = 0) const;
    float GetZ(int corner = 0) const;
    int GetBlendMode() const { return quad.blend; }
    void GetFlip(bool* bX, bool* bY, bool* bHotSpot = nullptr) const;

    // The rectangle Render covers at (x, y).
    CRect* GetBoundingBox(float x, float y, CRect* rect) const;
    // The box around RenderEx's corners; here vscale 0 gives a box of zero height.
    CRect* GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, CRect* rect) const;

    // A second texture layer over x, y, w, h of it, moved by the offset at every drawing.
    void SetSecondTexture(HTEXTURE texture, float x, float y, float w, float h);
    void SetSecondTextureOffset(float x, float y);
    void GetSecondTextureOffset(float* x, float* y) const;

protected:
    // The first texture coordinates of the four corners from a rectangle in texels.
    void SetTexCoords(float x, float y, float w, float h);
    // Mirrors freshly set coordinates again by the flags in force; the hot spot stays.
    void ReapplyFlip();

    QLMPlatform::CCore* pCore = nullptr;
    SQuad quad;
    float tx = 0.0f, ty = 0.0f;
    float width = 0.0f, height = 0.0f;
    float tex_width = 1.0f, tex_height = 1.0f;
    float hotX = 0.0f, hotY = 0.0f;
    bool bXFlip = false, bYFlip = false;
    bool bHSFlip = false;
    float fTex2OffsetX = 0.0f, fTex2OffsetY = 0.0f;

private:
    // The core's stored size of a texture; 1 x 1 without a texture (or one the core does not know).
    void GetTextureSize(HTEXTURE texture, float* w, float* h) const;
    // The four corner offsets of RenderEx from the drawing point, in corner order.
    void GetCornersEx(float rot, float hscale, float vscale, CVector corners[4]) const;
    void DrawQuad();
};

} // namespace QLMFramework
