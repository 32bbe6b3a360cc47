/*
 * Checks the data record SUniqueObject: its default values, its small helper methods and its
 * copying. Each test builds fresh records and shares nothing with the others, so they can run in
 * any order. The helpers are tried through the public fields they read or write, and a test may
 * fill such a field by hand without going through a setter.
 */
#include "gamedata/UniqueObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using QLMFramework::SUniqueObject;

TEST(UniqueObjectTest, NewRecordHoldsTheDefaults)
{
    const SUniqueObject object;
    EXPECT_EQ(object.m_nKind, 500);
    EXPECT_TRUE(object.m_sTexture.empty());
    EXPECT_EQ(object.m_nResGroup, -1);
    EXPECT_FLOAT_EQ(object.m_fMaxBuild, 1.0f);
    EXPECT_EQ(object.m_nCurrStateBuild, 0);
    EXPECT_EQ(object.m_nMaxStateBuild, 2);
    EXPECT_TRUE(object.m_Field.empty());
    EXPECT_EQ(object.m_nFieldRows, 0u);
    EXPECT_EQ(object.m_nFieldRowLength, 0u);
    EXPECT_FALSE(object.HasTextureRect());
    EXPECT_EQ(object.m_Resources.GetWood(), 0);
    EXPECT_FLOAT_EQ(object.m_Resources.GetBananas(), 0.0f);
    EXPECT_EQ(object.m_BuildCost.GetStones(), 0);
}

TEST(UniqueObjectTest, SetFieldSizeMakesRowsOfFill)
{
    SUniqueObject object;
    object.SetFieldSize(3, 2);
    EXPECT_EQ(object.m_Field, (std::vector<std::string>{"--", "--", "--"}));
    EXPECT_EQ(object.m_nFieldRows, 3u);
    EXPECT_EQ(object.m_nFieldRowLength, 2u);
    object.SetFieldSize(0, 0);
    EXPECT_TRUE(object.m_Field.empty());
}

// In the result x is the row and y the character within that row. Rows come before characters:
// {"00X", "X00"} gives (0, 2), although the second row has an X further left. A field without an
// X, or without rows, gives (0, 0), the same answer as an X in the very first cell.
TEST(UniqueObjectTest, AnchorIsTheFirstXRowByRow)
{
    struct SCase
    {
        std::vector<std::string> field;
        float row, character;
    } const cases[] = {
        {{}, 0, 0},
        {{"0G", "XG", "0T"}, 1, 0},
        {{"00X", "X00"}, 0, 2},
        {{"000", "0TT", "GGX"}, 2, 2},
        {{"GT0", "TT0"}, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SUniqueObject object;
        object.m_Field = c.field;
        const auto anchor = object.FindAnchorCell();
        EXPECT_FLOAT_EQ(anchor.x, c.row) << testing::PrintToString(c.field);
        EXPECT_FLOAT_EQ(anchor.y, c.character) << testing::PrintToString(c.field);
    }
}

TEST(UniqueObjectTest, AnyNonZeroRectangleValueMarksATexturePart)
{
    struct SCase
    {
        float x, y, width, height;
        bool expected;
    } const cases[] = {
        {0, 0, 0, 0, false},   {0.5f, 0, 0, 0, true}, {0, 0.5f, 0, 0, true},
        {0, 0, 0.5f, 0, true}, {0, 0, 0, -1, true},   {0, 0, 64, 32, true},
    };
    for (const SCase& c : cases)
    {
        SUniqueObject object;
        object.m_TextureRect.x1 = c.x;
        object.m_TextureRect.y1 = c.y;
        // Here x2 and y2 take the width and the height. What counts is that a value differs from
        // zero, not that it is positive: a height of -1 alone is enough.
        object.m_TextureRect.x2 = c.width;
        object.m_TextureRect.y2 = c.height;
        EXPECT_EQ(object.HasTextureRect(), c.expected)
            << c.x << " " << c.y << " " << c.width << " " << c.height;
    }
}

TEST(UniqueObjectTest, KindByNameUsesTheKindTable)
{
    SUniqueObject object;
    object.SetKindByName("HUT_SHAMAN");
    EXPECT_EQ(object.m_nKind, 18);
    // The lookup minds upper and lower case. A name it does not know writes the default 500 over
    // the 18 set before, instead of keeping it.
    object.SetKindByName("hut_shaman");
    EXPECT_EQ(object.m_nKind, 500);
    object.SetKindByName("MAGIC_PLACE_BRICK");
    EXPECT_EQ(object.m_nKind, 690);
}

TEST(UniqueObjectTest, CopyTakesEveryField)
{
    SUniqueObject object;
    object.m_nId = 5;
    object.m_sTexture = "Well";
    object.m_nKind = 28;
    object.m_Resources.AddWood(4);
    object.m_BuildCost.AddStones(9);
    object.m_TextureRect.x2 = 40;
    object.m_fMaxBuild = 0.5f;
    object.SetFieldSize(2, 1);
    object.m_Field[1] = "X";
    object.m_fOffProgressBuildY = -60;

    const SUniqueObject copy = object;
    EXPECT_EQ(copy.m_nId, 5);
    EXPECT_EQ(copy.m_sTexture, "Well");
    EXPECT_EQ(copy.m_nKind, 28);
    EXPECT_EQ(copy.m_Resources.GetWood(), 4);
    EXPECT_EQ(copy.m_BuildCost.GetStones(), 9);
    EXPECT_TRUE(copy.HasTextureRect());
    EXPECT_FLOAT_EQ(copy.m_fMaxBuild, 0.5f);
    EXPECT_EQ(copy.m_Field, (std::vector<std::string>{"-", "X"}));
    EXPECT_EQ(copy.m_nFieldRows, 2u);
    EXPECT_FLOAT_EQ(copy.m_fOffProgressBuildY, -60.0f);
}

} // namespace
