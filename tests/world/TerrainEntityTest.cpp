/*
 * Checks how a terrain world turns a pixel size into a grid of 20-pixel cells, keeps its path net
 * the same size, and answers whether cells and three-by-three blocks are free. The fixture tests
 * work on the world held in m_pWorld, and most call ResizeGrids first, because a new world has no
 * cells. They then write kinds straight into m_CellGrid, so the queries are tested against known
 * contents. The last test builds its own world without the fixture.
 */
#include "world/TerrainEntity.h"

#include "framework/util/Exceptions.h"
#include "gamedata/Enums.h"
#include "world/Net.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using QLMFramework::CNet;
using QLMFramework::CTerrainEntity;

class TerrainEntityTest : public QLMTest::CWorldFixture
{
};

TEST_F(TerrainEntityTest, ANewWorldHasEmptyGridsAndAChildNetThatIsNeverUpdated)
{
    EXPECT_EQ(m_pWorld->GetColumns(), 0);
    EXPECT_EQ(m_pWorld->GetRows(), 0);
    CNet* net = m_pWorld->m_pNet;
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->m_pParent, m_pWorld);
    EXPECT_EQ(net->m_pWorld, m_pWorld);
    EXPECT_EQ(net->m_fLayer, 15.0f);
    EXPECT_FALSE(net->m_bUpdatable);
    EXPECT_EQ(net->m_nWidth, 0);
    EXPECT_EQ(net->m_nHeight, 0);
}

TEST_F(TerrainEntityTest, ResizeGridsCutsPixelsIntoWholeCellsAndEmptiesEveryCell)
{
    m_pWorld->ResizeGrids(100, 60);
    // Leaves a mark that the second resize has to clear; (1, 1) lies inside both the old 5 by 3
    // grid and the new one.
    m_pWorld->m_CellGrid.At(1, 1).kind = QLMFramework::DEEP_WATER;

    // Neither size is a multiple of 20, so the remainder is dropped: 3075 / 20 gives 153 columns
    // and 2139 / 20 gives 106 rows.
    m_pWorld->ResizeGrids(3075, 2139);

    ASSERT_EQ(m_pWorld->GetColumns(), 153);
    ASSERT_EQ(m_pWorld->GetRows(), 106);
    for (std::uint32_t y = 0; y < 106; ++y)
    {
        for (std::uint32_t x = 0; x < 153; ++x)
        {
            const QLMFramework::STerrainCell& cell = m_pWorld->m_CellGrid.At(x, y);
            ASSERT_EQ(cell.kind, QLMFramework::NONE);
            ASSERT_EQ(cell.owner, nullptr);
        }
    }
    CNet* net = m_pWorld->m_pNet;
    EXPECT_EQ(net->m_nWidth, 153);
    EXPECT_EQ(net->m_nHeight, 106);
    // (152, 105) is the last cell of the net; column 153 is the first one outside, where GetNode
    // returns null.
    const QLMFramework::SNetNode* node = net->GetNode(152, 105);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type, QLMFramework::SNetNode::OPEN);
    EXPECT_EQ(node->distance, -1);
    EXPECT_EQ(node->x, 152);
    EXPECT_EQ(node->y, 105);
    EXPECT_EQ(net->GetNode(153, 0), nullptr);
}

TEST_F(TerrainEntityTest, NegativeIslandSizeDoesNotWrapIntoAHugeGrid)
{
    m_pWorld->ResizeGrids(100, 100);
    // Each axis is worked out by itself: the negative width gives 0 columns while the height still
    // gives 5 rows. With no columns, even (0, 0) is outside.
    m_pWorld->ResizeGrids(-40, 100);
    EXPECT_EQ(m_pWorld->GetColumns(), 0);
    EXPECT_EQ(m_pWorld->GetRows(), 5);
    EXPECT_FALSE(m_pWorld->IsCellInside(0, 0));
    EXPECT_EQ(m_pWorld->m_pNet->m_nWidth, 0);
    EXPECT_EQ(m_pWorld->m_pNet->m_nHeight, 5);
}

TEST_F(TerrainEntityTest, CellTestsAnswerByPlaceAndKind)
{
    m_pWorld->ResizeGrids(5 * 20, 4 * 20);
    m_pWorld->m_CellGrid.At(1, 0).kind = QLMFramework::PASSABILITY;
    m_pWorld->m_CellGrid.At(2, 0).kind = QLMFramework::IMPASSABILITY;
    m_pWorld->m_CellGrid.At(3, 0).kind = QLMFramework::DEEP_WATER;
    m_pWorld->m_CellGrid.At(4, 0).kind = QLMFramework::TAKE_GATHER;
    struct SCase
    {
        int x, y;
        bool inside, free;
    } const cases[] = {
        {0, 0, true, true},    {1, 0, true, true},   {2, 0, true, false},   {3, 0, true, false},
        {4, 0, true, false},   {4, 3, true, true},   {-1, 0, false, false}, {5, 0, false, false},
        {0, -1, false, false}, {0, 4, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cell (" << c.x << ", " << c.y << ")");
        EXPECT_EQ(m_pWorld->IsCellInside(c.x, c.y), c.inside);
        EXPECT_EQ(m_pWorld->IsCellFree(c.x, c.y), c.free);
        // Outside the grid the two queries differ: IsCellFree answers false, while IsCellKindFree
        // throws, so its callers must check the bounds first.
        if (c.inside)
            EXPECT_EQ(m_pWorld->IsCellKindFree(c.x, c.y), c.free);
        else
            EXPECT_THROW(m_pWorld->IsCellKindFree(c.x, c.y), QLM_Exception::Out_of_range);
    }
}

TEST_F(TerrainEntityTest, BlockTestsNeedAllNineCellsInsideAndFree)
{
    m_pWorld->ResizeGrids(6 * 20, 5 * 20);
    // The coordinates name the centre of a block. Around (2, 2) it spans columns 1 to 3 and just
    // misses the stone, around (3, 2) it reaches column 4 and row 3 and hits it, and around (0, 2)
    // it would need column -1.
    m_pWorld->m_CellGrid.At(4, 3).kind = QLMFramework::STONE;
    struct SCase
    {
        int x, y;
        bool free;
    } const cases[] = {
        {1, 1, true}, {2, 2, true}, {0, 2, false}, {5, 2, false}, {2, 0, false}, {3, 2, false}, {4, 3, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "block (" << c.x << ", " << c.y << ")");
        EXPECT_EQ(m_pWorld->IsBlockFree(c.x, c.y), c.free);
    }
}

TEST_F(TerrainEntityTest, SetBlockKindWritesOnlyTheInGridCellsOfTheBlock)
{
    m_pWorld->ResizeGrids(4 * 20, 4 * 20);
    // Centred on the corner, the block spans -1 to 1 on both axes, so just four of its nine cells
    // exist and get written.
    m_pWorld->SetBlockKind(0, 0, QLMFramework::DINO);
    const char* const expected[] = {"DD..", "DD..", "....", "...."};
    for (std::uint32_t y = 0; y < 4; ++y)
    {
        for (std::uint32_t x = 0; x < 4; ++x)
        {
            const std::int32_t kind = expected[y][x] == 'D' ? QLMFramework::DINO : QLMFramework::NONE;
            EXPECT_EQ(m_pWorld->m_CellGrid.At(x, y).kind, kind) << "cell (" << x << ", " << y << ")";
        }
    }
}

TEST(TerrainEntityWithoutEngineTest, TheWorldKeepsItsNetWhenNoEntityManagerCouldOwnIt)
{
    CTerrainEntity world;
    world.ResizeGrids(40, 40);
    ASSERT_NE(world.m_pNet, nullptr);
    EXPECT_EQ(world.m_pNet->m_nWidth, 2);
    EXPECT_TRUE(world.m_pNet->IsReachable(QLMFramework::CVector(0, 0), QLMFramework::CVector(1, 1)));
}

} // namespace
