/*
 * Checks a resizable two-dimensional array and the exceptions it throws for a bad index. Number
 * and Cells fill and read a grid row by row through At, so a test can compare the whole grid with
 * a flat list, and ThrownMessage turns a failed access into text. The last tests use the exception
 * classes alone, for long, null and copied messages.
 */
#include "framework/util/d2dArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using QLMFramework::d2dArray;

// Stands in for a cell type whose new cells are not zero, like the island's "kind 500, no object".
struct SCell
{
    int kind = 500;
};

// Groups a column and a row so that a test can write an index as a short pair such as {3, 0}.
struct SIndex
{
    std::uint32_t x;
    std::uint32_t y;
};

// Writes a different number into every cell, row by row from 1.
void Number(d2dArray<int>& grid)
{
    int n = 1;
    for (std::uint32_t y = 0; y < grid.m_nHeight; ++y)
    {
        for (std::uint32_t x = 0; x < grid.m_nWidth; ++x)
            grid.At(x, y) = n++;
    }
}

// The cells read row by row.
std::vector<int> Cells(const d2dArray<int>& grid)
{
    std::vector<int> cells;
    for (std::uint32_t y = 0; y < grid.m_nHeight; ++y)
    {
        for (std::uint32_t x = 0; x < grid.m_nWidth; ++x)
            cells.push_back(grid.At(x, y));
    }
    return cells;
}

std::string ThrownMessage(const d2dArray<int>& grid, SIndex index)
{
    try
    {
        // The result is dropped because only the throw matters. The text returned when nothing is
        // thrown differs from the expected message, so a missing throw fails the caller's
        // comparison.
        grid.At(index.x, index.y);
    }
    catch (const QLM_Exception::Out_of_range& e)
    {
        return e.GetMessage();
    }
    return "nothing thrown";
}

TEST(D2dArrayTest, NewArrayIsEmptyAndThrows)
{
    d2dArray<int> grid;
    EXPECT_EQ(grid.m_nWidth, 0u);
    EXPECT_EQ(grid.m_nHeight, 0u);
    // With no cells, even (0, 0) is outside.
    EXPECT_EQ(ThrownMessage(grid, {0, 0}), "d2dArray");
}

TEST(D2dArrayTest, EveryCellOfThreeByTwoIsItsOwn)
{
    d2dArray<int> grid;
    grid.Resize(3, 2);
    EXPECT_EQ(grid.m_nWidth, 3u);
    EXPECT_EQ(grid.m_nHeight, 2u);
    Number(grid);
    EXPECT_EQ(Cells(grid), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // (2, 1) is the last cell, number 5 counted from 0.
    EXPECT_EQ(grid.At(2, 1), 6);
}

TEST(D2dArrayTest, IndexOutsideThrowsAndChangesNothing)
{
    // Each axis has to be checked on its own. In a 3 x 2 grid, (3, 0) would give the flat position
    // 0 * 3 + 3 = 3, which is below 6 and would silently reach cell (0, 1). A -1 becomes
    // 4294967295 as an unsigned number, so the upper limit also catches negative indexes.
    const SIndex outside[] = {
        {3, 0}, {0, 2}, {3, 2}, {static_cast<std::uint32_t>(-1), 0}, {0, static_cast<std::uint32_t>(-1)},
    };
    d2dArray<int> grid;
    grid.Resize(3, 2);
    Number(grid);
    for (const SIndex& index : outside)
    {
        SCOPED_TRACE(std::to_string(index.x) + ", " + std::to_string(index.y));
        EXPECT_EQ(ThrownMessage(grid, index), "d2dArray");
        EXPECT_THROW(grid.At(index.x, index.y), QLM_Exception::Out_of_range);
        EXPECT_THROW(grid.CheckIndex(index.x, index.y), QLM_Exception::Out_of_range);
    }
    // CheckIndex applies the same limits as At without reading a cell; (2, 1) is the last valid
    // index.
    EXPECT_NO_THROW(grid.CheckIndex(2, 1));
    EXPECT_EQ(grid.m_nWidth, 3u);
    EXPECT_EQ(grid.m_nHeight, 2u);
    EXPECT_EQ(grid.At(2, 1), 6);
}

TEST(D2dArrayTest, ResizeKeepsTheSharedPartAtItsPlace)
{
    struct SCase
    {
        std::uint32_t width;
        std::uint32_t height;
        // Row by row; 0 is a new cell.
        std::vector<int> cells;
    };
    // Numbered 3 x 2 before each resize: 1 2 3 / 4 5 6.
    const SCase cases[] = {
        {2, 3, {1, 2, 4, 5, 0, 0}},
        {4, 2, {1, 2, 3, 0, 4, 5, 6, 0}},
        {1, 1, {1}},
        {3, 3, {1, 2, 3, 4, 5, 6, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        d2dArray<int> grid;
        grid.Resize(3, 2);
        Number(grid);
        grid.Resize(c.width, c.height);
        ASSERT_EQ(grid.m_nWidth, c.width);
        ASSERT_EQ(grid.m_nHeight, c.height);
        EXPECT_EQ(Cells(grid), c.cells);
    }
}

TEST(D2dArrayTest, NewCellsTakeTheTypesDefault)
{
    d2dArray<SCell> cells;
    cells.Resize(2, 1);
    cells.At(0, 0).kind = 7;
    // Only the second row is new. It must start with kind 500, not zero, while the changed 7 and
    // the untouched 500 of the first row stay.
    cells.Resize(2, 2);
    EXPECT_EQ(cells.At(0, 0).kind, 7);
    EXPECT_EQ(cells.At(1, 0).kind, 500);
    EXPECT_EQ(cells.At(1, 1).kind, 500);

    int object = 0;
    d2dArray<int*> objects;
    objects.Resize(1, 1);
    objects.At(0, 0) = &object;
    // A new pointer cell must be null, not an uninitialised value.
    objects.Resize(2, 1);
    EXPECT_EQ(objects.At(0, 0), &object);
    EXPECT_EQ(objects.At(1, 0), nullptr);
}

TEST(D2dArrayTest, ResizeToTheSameSizeKeepsChangedCells)
{
    d2dArray<int> grid;
    grid.Resize(3, 2);
    grid.At(1, 1) = 42;
    // Resizing to the current size must not reset cells to their default.
    grid.Resize(3, 2);
    EXPECT_EQ(grid.At(1, 1), 42);
}

TEST(D2dArrayTest, ResizeToNothingDropsEveryCell)
{
    d2dArray<int> grid;
    grid.Resize(3, 2);
    Number(grid);
    grid.Resize(0, 0);
    EXPECT_EQ(grid.m_nWidth, 0u);
    EXPECT_EQ(grid.m_nHeight, 0u);
    EXPECT_THROW(grid.At(0, 0), QLM_Exception::Out_of_range);
    // Before the grid was emptied these cells held 1 and 5. Zeros here show that the old values do
    // not come back when it grows again.
    grid.Resize(2, 2);
    EXPECT_EQ(grid.At(0, 0), 0);
    EXPECT_EQ(grid.At(1, 1), 0);
}

TEST(ExceptionTest, MessageIsCutToTheBuffer)
{
    struct SCase
    {
        std::string text;
        std::string message;
    };
    // The longest text kept whole is 79 characters. With three more added, the message is cut back
    // to the first 79 and still ends properly.
    const std::string exact(79, 'a');
    const SCase cases[] = {
        {"d2dArray", "d2dArray"},
        {"", ""},
        {exact, exact},
        {exact + "bcd", exact},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        QLM_Exception::Out_of_range thrown(c.text.c_str());
        // Reads the message through the base class, as a handler that catches Exception would.
        const QLM_Exception::Exception& base = thrown;
        EXPECT_EQ(std::string(base.GetMessage()), c.message);
    }
}

TEST(ExceptionTest, NullMessageIsEmpty)
{
    // A null pointer is accepted and gives an empty message, so GetMessage can still be used as a
    // string.
    QLM_Exception::Exception e(nullptr);
    EXPECT_STREQ(e.GetMessage(), "");
}

TEST(ExceptionTest, CopyKeepsTheMessage)
{
    QLM_Exception::Out_of_range original("first");
    QLM_Exception::Out_of_range copy(original);
    EXPECT_STREQ(copy.GetMessage(), "first");
    QLM_Exception::Out_of_range other("a longer second message");
    // The longer message is overwritten by a shorter one, and none of its remaining letters may
    // show behind it.
    other = original;
    EXPECT_STREQ(other.GetMessage(), "first");
}

} // namespace
