/*
 * Draws a textured rectangle by keeping one prepared quad per sprite and rewriting its corner
 * positions on each draw. The setters put texture coordinates, colours and depths into the quad
 * ahead of time, so the render methods fill in only the positions and, with a second texture, its
 * shift. They all end in DrawQuad, which hands the quad to the core and then to an optional
 * watcher. Texture coordinates are texels divided by the texture's size, so the size kept beside
 * them has to change together with them.
 */
#include "kit/Sprite.h"

#include "kit/TextWatch.h"

#include <cmath>
#include <utility>

namespace QLMFramework
{

namespace
{
// One watcher shared by all sprites; while it is empty, DrawQuad skips the call.
std::function<void(const SQuad&)> g_SpriteWatcher;

// One coordinate pair of the four corners from the rectangle's top-left and bottom-right.
void SetCornerCoords(SQuad& quad, float SVertex::*u, float SVertex::*v, float u1, float v1, float u2,
                     float v2)
{
    // Corners run top-left, top-right, bottom-right, bottom-left, the order every render method
    // uses for positions too. The member pointers let the same code fill the coordinates of either
    // texture.
    quad.v[0].*u = u1;
    quad.v[0].*v = v1;
    quad.v[1].*u = u2;
    quad.v[1].*v = v1;
    quad.v[2].*u = u2;
    quad.v[2].*v = v2;
    quad.v[3].*u = u1;
    quad.v[3].*v = v2;
}
} // namespace

CSprite::CSprite(HTEXTURE texture, float x, float y, float w, float h)
    : pCore(QLMPlatform::CCore::Acquire()), tx(x), ty(y), width(w), height(h)
{
    // Must come before SetTexCoords, which divides by the size stored here.
    GetTextureSize(texture, &tex_width, &tex_height);
    quad.tex = texture;
    quad.blend = BLEND_DEFAULT;
    for (SVertex& v : quad.v)
    {
        v.col = 0xFFFFFFFF;
        v.z = 0.5f;
    }
    SetTexCoords(x, y, w, h);
}

// Takes its own hold on the core instead of copying the pointer, because each sprite's destructor
// releases once. A new field has to be added both here and in the assignment.
CSprite::CSprite(const CSprite& other)
    : pCore(QLMPlatform::CCore::Acquire()), quad(other.quad), tx(other.tx), ty(other.ty), width(other.width),
      height(other.height), tex_width(other.tex_width), tex_height(other.tex_height), hotX(other.hotX),
      hotY(other.hotY), bXFlip(other.bXFlip), bYFlip(other.bYFlip), bHSFlip(other.bHSFlip),
      fTex2OffsetX(other.fTex2OffsetX), fTex2OffsetY(other.fTex2OffsetY)
{
}

// Leaves pCore alone: this sprite already holds the core from its own construction, and that hold
// is matched by its one release.
CSprite& CSprite::operator=(const CSprite& other)
{
    quad = other.quad;
    tx = other.tx;
    ty = other.ty;
    width = other.width;
    height = other.height;
    tex_width = other.tex_width;
    tex_height = other.tex_height;
    hotX = other.hotX;
    hotY = other.hotY;
    bXFlip = other.bXFlip;
    bYFlip = other.bYFlip;
    bHSFlip = other.bHSFlip;
    fTex2OffsetX = other.fTex2OffsetX;
    fTex2OffsetY = other.fTex2OffsetY;
    return *this;
}

CSprite::~CSprite()
{
    if (pCore)
        pCore->Release();
}

void CSprite::GetTextureSize(HTEXTURE texture, float* w, float* h) const
{
    *w = 1.0f;
    *h = 1.0f;
    // With no texture or no core the size stays 1 by 1, so coordinates are stored as plain texels.
    // SetTexture can still convert them later: texel 64 stored as 64 becomes 64 * 1 / 256 = 0.25
    // on a 256-wide texture.
    if (!texture || !pCore)
        return;
    const int tw = pCore->Texture_GetWidth(texture), th = pCore->Texture_GetHeight(texture);
    // A handle the core does not know reports 0; dividing by it would fill the quad with NaN.
    if (tw > 0 && th > 0)
    {
        *w = static_cast<float>(tw);
        *h = static_cast<float>(th);
    }
}

void CSprite::SetTexCoords(float x, float y, float w, float h)
{
    SetCornerCoords(quad, &SVertex::tx, &SVertex::ty, x / tex_width, y / tex_height, (x + w) / tex_width,
                    (y + h) / tex_height);
}

void CSprite::ReapplyFlip()
{
    // Expects freshly written, unmirrored coordinates. Clearing the flags makes SetFlip see a
    // change for each axis that was mirrored and swap it again, and also keeps SetFlip from
    // touching the hot spot.
    const bool bX = bXFlip, bY = bYFlip, bHotSpot = bHSFlip;
    bXFlip = false;
    bYFlip = false;
    SetFlip(bX, bY, bHotSpot);
}

void WatchSprites(std::function<void(const SQuad&)> watcher)
{
    g_SpriteWatcher = std::move(watcher);
}

void CSprite::DrawQuad()
{
    if (!pCore)
        return;
    pCore->Gfx_RenderQuad(&quad);
    // The watcher gets a reference to the sprite's own quad, which the next draw overwrites, so it
    // has to copy what it wants to keep.
    if (g_SpriteWatcher)
        g_SpriteWatcher(quad);
}

void CSprite::Render(float x, float y)
{
    if (quad.tex2)
    {
        float w2 = 1.0f, h2 = 1.0f;
        GetTextureSize(quad.tex2, &w2, &h2);
        quad.tex2u = (fTex2OffsetX / quad.scale1) / w2;
        quad.tex2v = (fTex2OffsetY / quad.scale1) / h2;
    }
    // The hot spot lands on (x, y): with width 32 and hotX 16, drawing at x = 100 covers 84 to
    // 116.
    const float x1 = x - hotX, y1 = y - hotY;
    // Grouped as RenderEx groups them, so both place an unscaled sprite on the same floats.
    const float x2 = x + (width - hotX), y2 = y + (height - hotY);
    quad.v[0].x = x1;
    quad.v[0].y = y1;
    quad.v[1].x = x2;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x1;
    quad.v[3].y = y2;
    DrawQuad();
}

// Corners are relative to the hot spot, so turning them about the origin turns the sprite about
// its hot spot. The angle is in radians. Without rotation the trigonometry is skipped and the
// scaled values stay exact.
void CSprite::GetCornersEx(float rot, float hscale, float vscale, CVector corners[4]) const
{
    const float x1 = -hotX * hscale, y1 = -hotY * vscale;
    const float x2 = (width - hotX) * hscale, y2 = (height - hotY) * vscale;
    corners[0] = CVector(x1, y1);
    corners[1] = CVector(x2, y1);
    corners[2] = CVector(x2, y2);
    corners[3] = CVector(x1, y2);
    if (rot == 0.0f)
        return;
    const float c = std::cos(rot), s = std::sin(rot);
    for (int i = 0; i < 4; ++i)
    {
        const float a = corners[i].x, b = corners[i].y;
        corners[i] = CVector(a * c - b * s, a * s + b * c);
    }
}

void CSprite::RenderEx(float x, float y, float rot, float hscale, float vscale)
{
    // A zero vscale means "same as hscale": scales 2 and 0 draw the sprite at twice its size both
    // ways.
    if (vscale == 0.0f)
        vscale = hscale;
    if (quad.tex2)
    {
        float w2 = 1.0f, h2 = 1.0f;
        GetTextureSize(quad.tex2, &w2, &h2);
        CVector offset(fTex2OffsetX / w2 * hscale, fTex2OffsetY / h2 * vscale);
        if (rot != 0.0f)
            offset.Rotate(rot);
        quad.tex2u = offset.x;
        quad.tex2v = offset.y;
    }
    CVector corners[4];
    GetCornersEx(rot, hscale, vscale, corners);
    for (int i = 0; i < 4; ++i)
    {
        quad.v[i].x = x + corners[i].x;
        quad.v[i].y = y + corners[i].y;
    }
    DrawQuad();
}

// The corners are given directly, so neither the hot spot nor the sprite's own size plays a part.
void CSprite::RenderStretch(float x1, float y1, float x2, float y2)
{
    Render4V(x1, y1, x2, y1, x2, y2, x1, y2);
}

void CSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    if (quad.tex2)
    {
        float w2 = 1.0f, h2 = 1.0f;
        GetTextureSize(quad.tex2, &w2, &h2);
        quad.tex2u = fTex2OffsetX / w2;
        quad.tex2v = fTex2OffsetY / h2;
    }
    quad.v[0].x = x0;
    quad.v[0].y = y0;
    quad.v[1].x = x1;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x3;
    quad.v[3].y = y3;
    DrawQuad();
}

void CSprite::SetTexture(HTEXTURE texture)
{
    quad.tex = texture;
    float tw = 1.0f, th = 1.0f;
    GetTextureSize(texture, &tw, &th);
    if (tw == tex_width && th == tex_height)
        return;
    // Back to texels over the old size, then over the new one; corners 0 and 2 carry any mirroring.
    const float tx1 = quad.v[0].tx * tex_width / tw, ty1 = quad.v[0].ty * tex_height / th;
    // Going from a 256-wide to a 512-wide texture turns 0.25 into 0.25 * 256 / 512 = 0.125, still
    // texel 64. The old size is needed for this, so it is replaced only afterwards.
    const float tx2 = quad.v[2].tx * tex_width / tw, ty2 = quad.v[2].ty * tex_height / th;
    tex_width = tw;
    tex_height = th;
    SetCornerCoords(quad, &SVertex::tx, &SVertex::ty, tx1, ty1, tx2, ty2);
}

void CSprite::SetTextureRect(float x, float y, float w, float h, bool adjustSize)
{
    tx = x;
    ty = y;
    // Without adjustSize the new region is stretched or squeezed into the old size: a 64-wide
    // region on a 32-wide sprite is still drawn 32 wide by Render.
    if (adjustSize)
    {
        width = w;
        height = h;
    }
    SetTexCoords(x, y, w, h);
    ReapplyFlip();
}

void CSprite::SetColor(std::uint32_t color, int corner)
{
    // Corner -1 means all four, 0 to 3 a single one; other values are ignored.
    if (corner == -1)
    {
        for (SVertex& v : quad.v)
            v.col = color;
    }
    else if (corner >= 0 && corner < 4)
        quad.v[corner].col = color;
}

void CSprite::SetZ(float z, int corner)
{
    if (corner == -1)
    {
        for (SVertex& v : quad.v)
            v.z = z;
    }
    else if (corner >= 0 && corner < 4)
        quad.v[corner].z = z;
}

void CSprite::SetHotSpot(float x, float y)
{
    hotX = x;
    hotY = y;
}

void CSprite::SetFlip(bool bX, bool bY, bool bHotSpot)
{
    if (bHSFlip)
    {
        if (bXFlip)
            hotX = width - hotX;
        if (bYFlip)
            hotY = height - hotY;
    }
    bHSFlip = bHotSpot;
    if (bHSFlip)
    {
        if (bXFlip)
            hotX = width - hotX;
        if (bYFlip)
            hotY = height - hotY;
    }
    // Swapping is a toggle, so it runs only when the requested state differs from the current one;
    // repeating a call leaves the coordinates as they are. Only the first texture's coordinates
    // are mirrored, not the second's.
    if (bX != bXFlip)
    {
        std::swap(quad.v[0].tx, quad.v[1].tx);
        std::swap(quad.v[0].ty, quad.v[1].ty);
        std::swap(quad.v[3].tx, quad.v[2].tx);
        std::swap(quad.v[3].ty, quad.v[2].ty);
        bXFlip = !bXFlip;
    }
    if (bY != bYFlip)
    {
        std::swap(quad.v[0].tx, quad.v[3].tx);
        std::swap(quad.v[0].ty, quad.v[3].ty);
        std::swap(quad.v[1].tx, quad.v[2].tx);
        std::swap(quad.v[1].ty, quad.v[2].ty);
        bYFlip = !bYFlip;
    }
}

void CSprite::GetTextureRect(float* x, float* y, float* w, float* h) const
{
    *x = tx;
    *y = ty;
    *w = width;
    *h = height;
}

void CSprite::GetHotSpot(float* x, float* y) const
{
    *x = hotX;
    *y = hotY;
}

std::uint32_t CSprite::GetColor(int corner) const
{
    // Unlike in the setter, -1 is not accepted here: it gives 0 like any other bad index, which a
    // caller can't tell from a stored 0.
    return corner >= 0 && corner < 4 ? quad.v[corner].col : 0;
}

float CSprite::GetZ(int corner) const
{
    return corner >= 0 && corner < 4 ? quad.v[corner].z : 0.0f;
}

void CSprite::GetFlip(bool* bX, bool* bY, bool* bHotSpot) const
{
    *bX = bXFlip;
    *bY = bYFlip;
    // Only this pointer may be null; the other two are written unconditionally.
    if (bHotSpot)
        *bHotSpot = bHSFlip;
}

CRect* CSprite::GetBoundingBox(float x, float y, CRect* rect) const
{
    rect->Set(x - hotX, y - hotY, x - hotX + width, y - hotY + height);
    return rect;
}

// Gives the upright box around the turned corners, so it can be larger than the sprite: a 32 by 32
// sprite turned by 45 degrees needs about 45.3 each way.
CRect* CSprite::GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, CRect* rect) const
{
    CVector corners[4];
    GetCornersEx(rot, hscale, vscale, corners);
    rect->Clear();
    for (const CVector& c : corners)
        rect->Encapsulate(x + c.x, y + c.y);
    return rect;
}

void CSprite::SetSecondTexture(HTEXTURE texture, float x, float y, float w, float h)
{
    quad.tex2 = texture;
    quad.blend2 = BLEND_DEFAULT;
    // Any earlier shift is dropped, so SetSecondTextureOffset has to be called after this method,
    // not before.
    fTex2OffsetX = 0.0f;
    fTex2OffsetY = 0.0f;
    float w2 = 1.0f, h2 = 1.0f;
    GetTextureSize(texture, &w2, &h2);
    SetCornerCoords(quad, &SVertex::tx2, &SVertex::ty2, x / w2, y / h2, (x + w) / w2, (y + h) / h2);
}

// Only stores the shift; the next render call converts it using the second texture's size.
void CSprite::SetSecondTextureOffset(float x, float y)
{
    fTex2OffsetX = x;
    fTex2OffsetY = y;
}

void CSprite::GetSecondTextureOffset(float* x, float* y) const
{
    *x = fTex2OffsetX;
    *y = fTex2OffsetY;
}

} // namespace QLMFramework
