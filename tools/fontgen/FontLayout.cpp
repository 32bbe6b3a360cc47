#include "fontgen/FontLayout.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace QLMFontGen
{

namespace
{

// The widest texture we are willing to make; every font fits with room to spare.
constexpr int kMaxAtlasSide = 4096;

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Lays the cells out in rows across the given width; the height used, or -1 when a cell does not
// fit across.
int PlaceRows(const std::vector<int>& cellWidths, int cellHeight, int gap, int width,
              std::vector<SCellPlace>* places)
{
    int x = gap, y = gap;
    for (int cellWidth : cellWidths)
    {
        if (cellWidth + 2 * gap > width)
            return -1;
        if (x + cellWidth + gap > width)
        {
            x = gap;
            y += cellHeight + gap;
        }
        if (places)
            places->push_back({x, y});
        x += cellWidth + gap;
    }
    return y + cellHeight + gap;
}

} // namespace

SGlyphSpacing GlyphSpacing(int inkLeft, int inkWidth, int advance, int pad, float tracking)
{
    SGlyphSpacing s;
    s.nPre = inkLeft - pad;
    s.nWidth = inkWidth + 2 * pad;
    s.nPost = advance - s.nPre - s.nWidth - static_cast<int>(std::lround(tracking));
    return s;
}

int CellHeight(int inkHeight, int lineHeight, float spacing)
{
    if (spacing == 0.0f)
        return inkHeight;
    int height = inkHeight;
    // Evaluated in float, the way the game computes its line step.
    while (std::fabs(std::trunc(static_cast<float>(height) * spacing)) < static_cast<float>(lineHeight))
        ++height;
    return height;
}

SAtlasLayout PackCells(const std::vector<int>& cellWidths, int cellHeight, int gap)
{
    SAtlasLayout best;
    long long bestArea = 0;
    for (int width = 1; width <= kMaxAtlasSide; width *= 2)
    {
        int used = PlaceRows(cellWidths, cellHeight, gap, width, nullptr);
        if (used < 0 || used > kMaxAtlasSide)
            continue;
        int height = NextPowerOfTwo(used);
        long long area = static_cast<long long>(width) * height;
        bool squarer = std::abs(width - height) < std::abs(best.nWidth - best.nHeight);
        if (bestArea == 0 || area < bestArea || (area == bestArea && squarer))
        {
            best.nWidth = width;
            best.nHeight = height;
            bestArea = area;
        }
    }
    if (bestArea == 0)
        throw std::runtime_error("the glyphs do not fit in a texture of 4096 x 4096");
    PlaceRows(cellWidths, cellHeight, gap, best.nWidth, &best.places);
    return best;
}

} // namespace QLMFontGen
