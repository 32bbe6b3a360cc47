#pragma once

#include "artgen/ArtCatalog.h"

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace QLMArtGen
{

// One texture being painted with cairo: the picture of each cell of a plan is painted layer by
// layer, clipped to its own rectangle, and laid on at the cell; the texture is written as a PNG
// with straight alpha.
class CTextureCanvas
{
public:
    CTextureCanvas(int width, int height);
    ~CTextureCanvas();
    CTextureCanvas(const CTextureCanvas&) = delete;
    CTextureCanvas& operator=(const CTextureCanvas&) = delete;

    // Paints every cell of the plan; the canvas has the plan's size.
    void PaintPlan(const STexturePlan& plan);
    void PaintCell(const SCell& cell);
    // Makes every texel transparent, so one canvas serves picture after picture.
    void Clear();
    // The whole picture of the cell's entry, frame and state at the canvas's top-left.
    void PaintPicture(const SCell& cell);
    bool WritePng(const std::string& path) const;
    // Straight (not premultiplied) ARGB; transparent outside the picture.
    std::uint32_t Texel(int x, int y) const;
    // The smallest rectangle holding every texel with some alpha; false when there is none.
    bool FindVisibleBox(SRect& box) const;
    // Red, green and blue are equal in every texel: the game holds such a texture in two bytes a
    // texel, grey and alpha.
    bool IsGrey() const;

private:
    // Premultiplied ARGB texels of row y, after any painting so far.
    const std::uint32_t* Row(int y) const;
    // Lays the cut of the cell's picture, painted on a cleared canvas of the entry's size, on here.
    void LayOn(const SCell& cell, CTextureCanvas& picture);
    // A terrain layer is written texel by texel, inside the picture and its box.
    void PaintTerrain(const SArtEntry& entry, const SDrawOp& op);

    cairo_surface_t* m_pSurface = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
};

// cairo and fontconfig keep their font caches for the life of the process. Call once when done
// drawing (no canvas may be used afterwards), so leak checks see only real leaks.
void ReleaseFontCaches();

} // namespace QLMArtGen
