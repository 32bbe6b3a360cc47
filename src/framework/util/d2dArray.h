#pragma once

#include "framework/util/Exceptions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace QLMFramework
{

// A grid of cells stored row by row, with checked access. Every grid of the game (island cells,
// the match-three field, the sliding board) is one of these.
template <class T> class d2dArray
{
public:
    // Throws QLM_Exception::Out_of_range when x or y is outside. A negative index handed in by a
    // caller arrives as a huge unsigned one and throws too.
    T& At(std::uint32_t x, std::uint32_t y)
    {
        CheckIndex(x, y);
        return m_Cells[Index(x, y)];
    }
    const T& At(std::uint32_t x, std::uint32_t y) const
    {
        CheckIndex(x, y);
        return m_Cells[Index(x, y)];
    }

    void CheckIndex(std::uint32_t x, std::uint32_t y) const
    {
        if (x >= m_nWidth || y >= m_nHeight)
            throw QLM_Exception::Out_of_range("d2dArray");
    }

    // The part both sizes share keeps its cells at the same (x, y); new cells get T{}.
    void Resize(std::uint32_t width, std::uint32_t height)
    {
        if (width == m_nWidth && height == m_nHeight)
            return;
        // Built aside and swapped in, so a failed allocation leaves the old grid intact.
        std::vector<T> cells(static_cast<std::size_t>(width) * height, T{});
        std::uint32_t keptWidth = std::min(width, m_nWidth);
        std::uint32_t keptHeight = std::min(height, m_nHeight);
        for (std::uint32_t y = 0; y < keptHeight; ++y)
        {
            for (std::uint32_t x = 0; x < keptWidth; ++x)
                cells[static_cast<std::size_t>(y) * width + x] = std::move(m_Cells[Index(x, y)]);
        }
        m_Cells.swap(cells);
        m_nWidth = width;
        m_nHeight = height;
    }

    // Owners loop over the grid with these; only Resize may change them.
    std::uint32_t m_nWidth = 0;
    std::uint32_t m_nHeight = 0;

private:
    std::size_t Index(std::uint32_t x, std::uint32_t y) const
    {
        return static_cast<std::size_t>(y) * m_nWidth + x;
    }

    std::vector<T> m_Cells;
};

} // namespace QLMFramework
