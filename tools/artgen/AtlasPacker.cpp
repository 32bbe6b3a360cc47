#include "artgen/AtlasPacker.h"

#include <algorithm>
#include <limits>

namespace QLMArtGen
{

namespace
{

// Between pictures, so sampling at the edge of one never blends in another.
constexpr int GAP = 1;

} // namespace

CAtlasPacker::CAtlasPacker(int width) : m_nWidth(width), m_Skyline(static_cast<std::size_t>(width), 0) {}

std::vector<CAtlasPacker::SSpan> CAtlasPacker::Shape(int frameWidth, int frameHeight, int frames, int x,
                                                     int y) const
{
    const int firstRow = (m_nWidth - x) / frameWidth;
    if (firstRow < 1)
        return {};
    if (firstRow >= frames)
        return {{x, y, frames * frameWidth, frameHeight}};
    // The rest of the frames fill whole rows from the left edge, the last row maybe in part.
    const int columns = m_nWidth / frameWidth;
    const int rest = frames - firstRow;
    const int wholeRows = rest / columns, lastRow = rest % columns;
    std::vector<SSpan> shape = {{x, y, firstRow * frameWidth, frameHeight}};
    if (wholeRows > 0)
        shape.push_back({0, y + frameHeight, columns * frameWidth, wholeRows * frameHeight});
    if (lastRow > 0)
        shape.push_back({0, y + (1 + wholeRows) * frameHeight, lastRow * frameWidth, frameHeight});
    return shape;
}

int CAtlasPacker::FreeRow(int left, int right) const
{
    return *std::max_element(m_Skyline.begin() + left, m_Skyline.begin() + right);
}

bool CAtlasPacker::Place(int frameWidth, int frameHeight, int frames, int& x, int& y)
{
    if (frameWidth < 1 || frameWidth > m_nWidth || frameHeight < 1 || frames < 1)
        return false;
    // Candidates: the left edge and every column where the skyline steps.
    int bestX = 0, bestY = std::numeric_limits<int>::max();
    for (int candidate = 0; candidate < m_nWidth; ++candidate)
    {
        if (candidate > 0 && m_Skyline[candidate] == m_Skyline[candidate - 1])
            continue;
        // The lowest top for which every part of the shape lies on free rows, its gap included.
        int top = 0;
        const std::vector<SSpan> shape = Shape(frameWidth, frameHeight, frames, candidate, 0);
        if (shape.empty())
            break;
        for (const SSpan& span : shape)
            top = std::max(top, FreeRow(span.nX, std::min(span.nX + span.nW + GAP, m_nWidth)) - span.nY);
        if (top < bestY)
        {
            bestX = candidate;
            bestY = top;
        }
    }
    std::vector<int> raised = m_Skyline;
    for (const SSpan& span : Shape(frameWidth, frameHeight, frames, bestX, bestY))
    {
        const int bottom = span.nY + span.nH;
        for (int column = span.nX; column < std::min(span.nX + span.nW + GAP, m_nWidth); ++column)
            raised[column] = std::max(raised[column], bottom + GAP);
        m_nHeight = std::max(m_nHeight, bottom);
    }
    m_Skyline = std::move(raised);
    x = bestX;
    y = bestY;
    return true;
}

} // namespace QLMArtGen
