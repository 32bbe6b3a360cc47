#include "fontgen/FontLayout.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using namespace QLMFontGen;

TEST(FontLayoutTest, PostSpaceGivesBackTheTrackingSoTheNetStepIsTheAdvance)
{
    const struct
    {
        int left, inkWidth, advance, pad;
        float tracking;
        int pre, width, post;
    } cases[] = {
        {1, 10, 12, 2, -8.0f, -1, 14, 7},  // registry font, outlined
        {1, 10, 12, 1, 0.0f, 0, 12, 0},    // no tracking: the cell just spans the advance
        {0, 0, 5, 1, -17.0f, -1, 2, 21},   // a blank glyph still advances
        {-2, 14, 11, 1, -9.0f, -3, 16, 7}, // ink overhanging the pen on the left
        {2, 9, 13, 3, 4.0f, -1, 15, -5},   // positive tracking is taken back as well
    };
    for (const auto& c : cases)
    {
        SGlyphSpacing s = GlyphSpacing(c.left, c.inkWidth, c.advance, c.pad, c.tracking);
        EXPECT_EQ(s.nPre, c.pre);
        EXPECT_EQ(s.nWidth, c.width);
        EXPECT_EQ(s.nPost, c.post);
    }
}

TEST(FontLayoutTest, CellsAreTallEnoughForTheGamesLineStep)
{
    const struct
    {
        int inkHeight, lineHeight;
        float spacing;
        int expected;
    } cases[] = {
        {20, 17, -0.7f, 25},                      // 24 x 0.7 = 16.8 would step only 16
        {20, 40, -0.5f, 80}, {90, 40, -0.5f, 90}, // the ink is taller than the line needs
        {19, 19, 1.0f, 19},  {22, 19, 1.0f, 22},
        {10, 30, 1.5f, 20},  {12, 30, 0.0f, 12}, // no height can make a step: only the ink counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellHeight(c.inkHeight, c.lineHeight, c.spacing), c.expected)
            << c.inkHeight << " " << c.lineHeight << " " << c.spacing;
}

TEST(FontLayoutTest, PackingPicksTheSmallestSquarestPowerOfTwo)
{
    // 16 x 64, 32 x 32 and 64 x 16 all hold three cells; the square one wins.
    SAtlasLayout layout = PackCells({10, 10, 10}, 10, 2);
    EXPECT_EQ(layout.nWidth, 32);
    EXPECT_EQ(layout.nHeight, 32);
    ASSERT_EQ(layout.places.size(), 3u);
    EXPECT_EQ(layout.places[0].x, 2);
    EXPECT_EQ(layout.places[0].y, 2);
    EXPECT_EQ(layout.places[1].x, 14);
    EXPECT_EQ(layout.places[1].y, 2);
    EXPECT_EQ(layout.places[2].x, 2);
    EXPECT_EQ(layout.places[2].y, 14);
}

TEST(FontLayoutTest, PackedCellsKeepTheirGapAndStayInside)
{
    std::vector<int> widths;
    for (int i = 0; i < 200; ++i)
        widths.push_back(3 + (i * 7) % 23);
    const int height = 30, gap = 2;
    SAtlasLayout layout = PackCells(widths, height, gap);
    ASSERT_EQ(layout.places.size(), widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i)
    {
        const SCellPlace& a = layout.places[i];
        ASSERT_GE(a.x, gap);
        ASSERT_GE(a.y, gap);
        ASSERT_LE(a.x + widths[i] + gap, layout.nWidth);
        ASSERT_LE(a.y + height + gap, layout.nHeight);
        for (std::size_t j = i + 1; j < widths.size(); ++j)
        {
            const SCellPlace& b = layout.places[j];
            const bool apart = a.x + widths[i] + gap <= b.x || b.x + widths[j] + gap <= a.x ||
                               a.y + height + gap <= b.y || b.y + height + gap <= a.y;
            ASSERT_TRUE(apart) << "cells " << i << " and " << j;
        }
    }
}

TEST(FontLayoutTest, ACellWiderThanAnyTextureIsRefused)
{
    EXPECT_THROW(PackCells({5000}, 10, 2), std::runtime_error);
}

} // namespace
