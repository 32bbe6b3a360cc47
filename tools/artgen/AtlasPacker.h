#pragma once

#include <vector>

namespace QLMArtGen
{

// Lays pictures out on an atlas of a fixed width, each as high up as it fits and then as far
// left, with a gap of at least one texel between any two of them. A picture is a run of equal
// frames that adjoin as the game steps through an animation: on to the atlas's right edge, then
// row by row from its left edge.
class CAtlasPacker
{
public:
    explicit CAtlasPacker(int width);

    // Where the first frame goes; false when a frame is wider than the atlas.
    bool Place(int frameWidth, int frameHeight, int frames, int& x, int& y);
    // The rows the pictures placed so far reach down to.
    int Height() const { return m_nHeight; }

private:
    struct SSpan
    {
        int nX, nY, nW, nH;
    };
    // The rectangles a run of frames covers with its first frame at (x, y); none when not even
    // the first frame fits in the row.
    std::vector<SSpan> Shape(int frameWidth, int frameHeight, int frames, int x, int y) const;
    // The first row free in every column from left to right (excluded).
    int FreeRow(int left, int right) const;

    int m_nWidth;
    // Per column, the first row below everything placed and its gap.
    std::vector<int> m_Skyline;
    int m_nHeight = 0;
};

} // namespace QLMArtGen
