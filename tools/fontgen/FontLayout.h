#pragma once

#include <vector>

namespace QLMFontGen
{

// Where a glyph's cell sits relative to the pen, in whole pixels, as the font file stores it.
struct SGlyphSpacing
{
    int nPre = 0;   // from the pen to the cell's left edge
    int nWidth = 0; // the cell
    int nPost = 0;  // from the cell's right edge to the next pen position, before tracking
};

// The game draws a glyph cell at pen + pre and then moves the pen by width + post + tracking.
// Registry fonts carry a negative tracking, so post gives that back: the net step is the face's
// own advance and text reads as the typeface intends. The cell keeps `pad` transparent pixels on
// each side of the ink (room for an outline and for filtering).
SGlyphSpacing GlyphSpacing(int inkLeft, int inkWidth, int advance, int pad, float tracking);

// The cell height of a font. The game's line step is |trunc(tallest cell x spacing)|, so with a
// spacing below 1 (or negative) the cells must be taller than a line for lines not to overlap.
// The smallest height that holds the ink and gives a line step of at least lineHeight; with a
// spacing of 0 every line step is 0 whatever the height, so only the ink counts.
int CellHeight(int inkHeight, int lineHeight, float spacing);

// Glyph cells of one height packed into rows, each cell and row `gap` apart and away from the
// edges. The atlas is the power-of-two rectangle of the least area, the squarer on a tie.
struct SCellPlace
{
    int x = 0, y = 0;
};
struct SAtlasLayout
{
    int nWidth = 0, nHeight = 0;
    std::vector<SCellPlace> places; // one per cell, in the order given
};
SAtlasLayout PackCells(const std::vector<int>& cellWidths, int cellHeight, int gap);

} // namespace QLMFontGen
