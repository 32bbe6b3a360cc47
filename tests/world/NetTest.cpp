/*
 * Checks grid route searches on tiny islands drawn as rows of letters, plus one outline drawing
 * routine. Most tests follow one path: build an island from a map, run a search between its two
 * ends, then compare the filled route as text. Routes are stored backwards, from the goal to the
 * cell next to the start, and the start itself is left out unless it is also the goal. Other tests
 * read the state a search leaves behind: node types and step counts, cell kinds and the log. The
 * fixture's world and route carry over from case to case within a test, so a table also shows that
 * one search does not spoil the next.
 */
#include "world/Net.h"

#include "gamedata/Enums.h"
#include "platform/HeadlessCore.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CVector;
using QLMFramework::SRoute;
using QLMFramework::SRoutePoint;

// Keeps the stored order, so index 0 is the goal end and the last element is the first step away
// from the start.
std::vector<SRoutePoint> PointsOf(const SRoute& route)
{
    std::vector<SRoutePoint> points;
    for (std::int32_t i = 0; i < route.GetCount(); ++i)
        points.push_back(route.GetPoint(i));
    return points;
}

// Routes are compared as text so that a failed check prints readable coordinates, such as
// "(4,0)(3,0)". An empty route gives an empty string.
std::string Describe(const std::vector<SRoutePoint>& points)
{
    std::string text;
    for (const SRoutePoint& p : points)
        text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return text;
}

class NetTest : public QLMTest::CWorldFixture
{
protected:
    QLMFramework::CNet& Net() { return *m_pWorld->m_pNet; }
    // A leftover point, so each test also sees the route emptied.
    void SetUp() override
    {
        CWorldFixture::SetUp();
        m_Route.AddPoint(7, 7);
    }

    // GoogleTest builds a new fixture for each test, but the cases of a table share this route.
    // The point added in SetUp therefore covers only the first search of a test.
    SRoute m_Route;
};

// One search and its expected outcome. When found is true, an empty route is still a valid answer:
// the goal is blocked and lies right beside the start.
struct SPathCase
{
    const char* name;
    // One string per row, so the row index is y and the column is x. D marks the start, G an open
    // goal, g a blocked goal, and S a start that is also the goal.
    std::vector<std::string> map;
    bool found;
    std::vector<SRoutePoint> route;
};

TEST_F(NetTest, FindPathWalksTheWaveBackFromTheGoal)
{
    // In the diagonal case the step counts are (1,1)=1, (2,2)=2, (3,2)=3 and (4,2)=4. The step
    // from (1,1) to (2,2) passes between the blocked cells (2,1) and (1,2), so blocked corners
    // must not forbid a diagonal move.
    const SPathCase cases[] = {
        {"neighbouring free cells give the goal alone", {"DG."}, true, {{1, 0}}},
        {"a blocked goal is reached but left out", {".....", "D.g..", "....."}, true, {{1, 1}}},
        {"a blocked goal beside the start gives an empty route", {"Dg"}, true, {}},
        {"passable and empty cells are both open", {"DpppG"}, true, {{4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {"a diagonal gap between blocked corners lets the path through",
         {"D.#..", "..#..", "##..G"},
         true,
         {{4, 2}, {3, 2}, {2, 2}, {1, 1}}},
        {"start equal to goal goes out and back through the first open neighbour",
         {"...", ".S.", "..."},
         true,
         {{1, 1}, {0, 1}}},
        {"start equal to goal with no open neighbour fails", {"###", "#S#", "###"}, false, {}},
        {"an enclosed goal fails", {"D....", "..###", "..#G#", "..###"}, false, {}},
        {"deep water and the dinosaur's cells block a person", {"D~G", "~d.", "..."}, false, {}},
    };
    for (const SPathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QLMTest::SMapEnds ends = QLMTest::BuildIsland(*m_pWorld, c.map);
        // Refilled for each case, so that the failing cases also prove the route is emptied and
        // not merely left as it was.
        m_Route.AddPoint(7, 7);
        EXPECT_EQ(Net().FindPath(ends.start, ends.goal, m_Route), c.found);
        EXPECT_EQ(Describe(PointsOf(m_Route)), Describe(c.route));
        // Reachability must agree with the path search, even where the route is empty because the
        // blocked goal is beside the start.
        EXPECT_EQ(Net().IsReachable(ends.start, ends.goal), c.found);
    }
}

// The neighbour order decides which of several equally short routes comes out, so changing it
// changes routes without changing their length. In the last case (0,1) and (0,3) both hold step
// count 4 beside the goal (0,2), and up wins. From (1,0) both (2,0) and (2,1) hold 2, and right
// comes before the diagonal.
TEST_F(NetTest, AmongEqualPathsTheBackWalkTakesTheFirstNeighbourInOrder)
{
    // Left, right, up, down, then (+1,-1), (+1,+1), (-1,+1), (-1,-1).
    const SPathCase cases[] = {
        {"left before the diagonals", {"...", "D.G", "..."}, true, {{2, 1}, {1, 1}}},
        {"right before the diagonals", {"...", "G.D", "..."}, true, {{0, 1}, {1, 1}}},
        {"down-left before up-left", {"...", "D#G", "..."}, true, {{2, 1}, {1, 2}}},
        {"down-right before down-left", {".G.", ".#.", ".D."}, true, {{1, 0}, {2, 1}}},
        {"up before down, then up-right",
         {".....", ".#...", "G#..D", ".#...", "....."},
         true,
         {{0, 2}, {0, 1}, {1, 0}, {2, 0}, {3, 1}}},
    };
    for (const SPathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QLMTest::SMapEnds ends = QLMTest::BuildIsland(*m_pWorld, c.map);
        EXPECT_EQ(Net().FindPath(ends.start, ends.goal, m_Route), c.found);
        EXPECT_EQ(Describe(PointsOf(m_Route)), Describe(c.route));
    }
}

TEST_F(NetTest, ExpandNeighboursListsInGridCellsInTheFixedOrder)
{
    QLMTest::BuildIsland(*m_pWorld, {"...", "...", "..."});
    struct SCase
    {
        int x, y;
        std::vector<SRoutePoint> neighbours;
    } const cases[] = {
        {1, 1, {{0, 1}, {2, 1}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {0, 0, {{1, 0}, {0, 1}, {1, 1}}},
        {2, 2, {{1, 2}, {2, 1}, {1, 1}}},
    };
    // One list serves all cases, so each call has to restart the count: the corner (0,0) must give
    // 3 entries after the centre gave 8.
    QLMFramework::SNeighbourList list;
    for (const SCase& c : cases)
    {
        Net().ExpandNeighbours(c.x, c.y, list);
        std::vector<SRoutePoint> cells;
        for (int i = 0; i < list.count; ++i)
            cells.push_back(
                {list.nodes[static_cast<std::size_t>(i)]->x, list.nodes[static_cast<std::size_t>(i)]->y});
        EXPECT_EQ(Describe(cells), Describe(c.neighbours)) << "around (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(NetTest, TheWaveWritesStepCountsAndStepBackFollowsThem)
{
    const QLMTest::SMapEnds ends = QLMTest::BuildIsland(*m_pWorld, {"D#G", "..."});
    // The step counts read below exist only after a search has run, so a failure here ends the
    // test.
    ASSERT_TRUE(Net().FindPath(ends.start, ends.goal, m_Route));
    EXPECT_EQ(Net().GetNode(0, 0)->distance, 0);
    EXPECT_EQ(Net().GetNode(1, 1)->distance, 1);
    EXPECT_EQ(Net().GetNode(2, 0)->distance, 2);
    EXPECT_EQ(Net().GetNode(1, 0)->type, QLMFramework::SNetNode::BLOCKED);
    int x = 2, y = 0;
    // From (2,0) the cell to the left is blocked and has no step count, so the walk takes the
    // down-left neighbour (1,1), which holds 1.
    EXPECT_TRUE(Net().StepBack(x, y, 1));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    // No neighbour of (1,1) holds 5. The failed step must leave the coordinates as they were.
    EXPECT_FALSE(Net().StepBack(x, y, 5));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
}

// Distance -1 means the wave never numbered the cell. When start and goal coincide, the node's
// type reads GOAL while its distance stays 0 from being the start. A blocked goal reads GOAL too,
// not BLOCKED, and gets its step count, here 2.
TEST_F(NetTest, NodesAfterASearchReadAsIfTheWholeGridHadBeenReset)
{
    using QLMFramework::SNetNode;
    struct SNodeCase
    {
        int x, y;
        std::int32_t type;
        std::int32_t distance;
    };
    struct SCase
    {
        const char* name;
        std::vector<std::string> map;
        bool withDistances; // FindPath, else IsReachable
        std::vector<SNodeCase> nodes;
    } const cases[] = {
        {"the wave stops after the start's list; farther open cells stay untouched",
         {"DG.#.", "....."},
         true,
         {{0, 0, SNetNode::START, 0},
          {1, 0, SNetNode::GOAL, 1},
          {0, 1, SNetNode::REACHED, 1},
          {1, 1, SNetNode::REACHED, 1},
          {2, 0, SNetNode::OPEN, -1},
          {2, 1, SNetNode::OPEN, -1},
          {3, 0, SNetNode::BLOCKED, -1},
          {4, 1, SNetNode::OPEN, -1}}},
        {"reachability writes no distances",
         {"DG.#.", "....."},
         false,
         {{0, 0, SNetNode::START, -1},
          {1, 0, SNetNode::GOAL, -1},
          {0, 1, SNetNode::REACHED, -1},
          {2, 0, SNetNode::OPEN, -1},
          {3, 0, SNetNode::BLOCKED, -1}}},
        {"a start that is its own goal and never seen keeps the start's distance",
         {"#S#", "###"},
         true,
         {{1, 0, SNetNode::GOAL, 0}, {0, 0, SNetNode::BLOCKED, -1}}},
        {"a blocked goal reached through the wave",
         {"D.g", "###"},
         true,
         {{2, 0, SNetNode::GOAL, 2}, {1, 0, SNetNode::REACHED, 1}, {1, 1, SNetNode::BLOCKED, -1}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QLMTest::SMapEnds ends = QLMTest::BuildIsland(*m_pWorld, c.map);
        if (c.withDistances)
            Net().FindPath(ends.start, ends.goal, m_Route);
        else
            Net().IsReachable(ends.start, ends.goal);
        for (const SNodeCase& n : c.nodes)
        {
            const SNetNode* node = Net().GetNode(n.x, n.y);
            // The pointer is read just below, so a null node must stop the test here.
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->type, n.type) << "node (" << n.x << ", " << n.y << ")";
            EXPECT_EQ(node->distance, n.distance) << "node (" << n.x << ", " << n.y << ")";
            EXPECT_EQ(node->x, n.x);
            EXPECT_EQ(node->y, n.y);
        }
    }
}

// Cell kinds are written straight into the grid without rebuilding the island, so a search may not
// rely on what an earlier one learned about a cell. The steps build on each other: the stone at
// (1,1) is still there when the wall at (1,0) is cleared, which is why the last route runs along
// the top row.
TEST_F(NetTest, ACellChangedBetweenTwoSearchesIsSeenByTheSecond)
{
    const QLMTest::SMapEnds ends = QLMTest::BuildIsland(*m_pWorld, {"D#G", "..."});
    struct SStep
    {
        const char* name;
        std::uint32_t x, y;
        std::int32_t kind;
        bool found;
        std::vector<SRoutePoint> route;
    } const steps[] = {
        {"the way below stays open", 0, 1, QLMFramework::PASSABILITY, true, {{2, 0}, {1, 1}}},
        {"a stone closes it", 1, 1, QLMFramework::STONE, false, {}},
        {"the wall cell cleared opens the straight way", 1, 0, QLMFramework::NONE, true, {{2, 0}, {1, 0}}},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.name);
        m_pWorld->m_CellGrid.At(step.x, step.y).kind = step.kind;
        EXPECT_EQ(Net().FindPath(ends.start, ends.goal, m_Route), step.found);
        EXPECT_EQ(Describe(PointsOf(m_Route)), Describe(step.route));
        EXPECT_EQ(Net().IsReachable(ends.start, ends.goal), step.found);
    }
    EXPECT_EQ(Net().GetNode(1, 1)->type, QLMFramework::SNetNode::BLOCKED);
}

TEST_F(NetTest, ATwoCellIslandFillsTheWaveListWithoutRunningPastIt)
{
    // Every cell enters the list, the start twice when it is its own goal.
    const SPathCase cases[] = {
        {"start equal to goal goes out and back", {"S."}, true, {{0, 0}, {1, 0}}},
        {"the goal beside the start", {"DG"}, true, {{1, 0}}},
        {"a blocked goal beside the start", {"Dg"}, true, {}},
    };
    for (const SPathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QLMTest::SMapEnds ends = QLMTest::BuildIsland(*m_pWorld, c.map);
        EXPECT_EQ(Net().FindPath(ends.start, ends.goal, m_Route), c.found);
        EXPECT_EQ(Describe(PointsOf(m_Route)), Describe(c.route));
        EXPECT_EQ(Net().IsReachable(ends.start, ends.goal), c.found);
    }
}

// The only open cell in the second map is (2,2), diagonal to the start, and a diagonal neighbour
// is enough.
TEST_F(NetTest, ReachabilityWithStartEqualToGoalNeedsAnOpenNeighbour)
{
    const QLMTest::SMapEnds closed = QLMTest::BuildIsland(*m_pWorld, {"###", "#S#", "###"});
    EXPECT_FALSE(Net().IsReachable(closed.start, closed.goal));
    const QLMTest::SMapEnds open = QLMTest::BuildIsland(*m_pWorld, {"###", "#S#", "##."});
    EXPECT_TRUE(Net().IsReachable(open.start, open.goal));
}

TEST_F(NetTest, CellsOutsideTheIslandAreRefusedWithOneLogLine)
{
    QLMTest::BuildIsland(*m_pWorld, {"...", "..."});
    // The island is 3 wide and 2 high, so the calls try x = -1, x = 3 and y = 2, each just past an
    // edge. The bad cell is once the start and twice the goal.
    EXPECT_FALSE(Net().FindPath(CVector(-1, 0), CVector(1, 1), m_Route));
    // A refused search still empties the route, which held the point from SetUp.
    EXPECT_EQ(m_Route.GetCount(), 0);
    EXPECT_FALSE(Net().FindPathForDino(CVector(0, 0), CVector(3, 0), m_Route));
    EXPECT_FALSE(Net().IsReachable(CVector(0, 0), CVector(0, 2)));
    EXPECT_EQ(Log(), "FindPath from (-1, 0) to (1, 1): cell outside the island; search refused\n"
                     "FindPathForDino from (0, 0) to (3, 0): cell outside the island; search refused\n"
                     "IsReachable from (0, 0) to (0, 2): cell outside the island; search refused\n");
}

TEST_F(NetTest, AGridResizedBehindTheNetsBackIsNotSearched)
{
    QLMTest::BuildIsland(*m_pWorld, {"D.G"});
    // The net still has the size of the 3 by 1 island. Both ends of the search fit in either size,
    // so only the mismatch can cause the refusal.
    m_pWorld->m_CellGrid.Resize(2, 1);
    EXPECT_FALSE(Net().FindPath(CVector(0, 0), CVector(1, 0), m_Route));
    EXPECT_EQ(Log(), "FindPath: the net was not resized with the island; search refused\n");
}

// A single row forces the route through each cell. With 1001 cells the goal is x = 1000 and the
// points run from 1000 down to 1, exactly 1000. One more cell needs 1001 and is refused, unless
// the goal is blocked and so left out.
TEST_F(NetTest, ARouteLongerThanItsThousandPointsIsRefusedNotOverrun)
{
    struct SCase
    {
        int corridor;     // cells, start at the left end and goal at the right end
        bool blockedGoal; // a blocked goal leaves one point out
        bool found;
        std::int32_t count;
    } const cases[] = {
        {1001, false, true, 1000},
        {1002, false, false, 0},
        {1002, true, true, 1000},
        {1003, true, false, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.corridor << " cells, blocked goal " << c.blockedGoal);
        std::string line(static_cast<std::size_t>(c.corridor), '.');
        line.front() = 'D';
        line.back() = c.blockedGoal ? 'g' : 'G';
        const QLMTest::SMapEnds ends = QLMTest::BuildIsland(*m_pWorld, {line});
        EXPECT_EQ(Net().FindPath(ends.start, ends.goal, m_Route), c.found);
        EXPECT_EQ(m_Route.GetCount(), c.count);
        // A refused route has a count of 0, so reading its last point would use index -1.
        if (c.found)
        {
            EXPECT_EQ(m_Route.GetPoint(c.count - 1).x, 1);
            EXPECT_EQ(m_Route.GetPoint(0).x, c.blockedGoal ? c.corridor - 2 : c.corridor - 1);
        }
    }
    EXPECT_EQ(Log(), "Path to (1001, 0) needs 1001 points, more than 1000; search refused\n"
                     "Path to (1002, 0) needs 1001 points, more than 1000; search refused\n");
}

// The block is three cells square around the dinosaur's position. In the gap map, blocks centred
// on row 2 of column 4 would cover the stones at (4,1) and (4,3), though a person fits through. A
// block centred on the border goal (6,2) would stick out to x = 7, yet that goal is accepted from
// (5,2), where the block still fits.
TEST_F(NetTest, TheDinosaurWalksWhereItsWholeBlockFits)
{
    const SPathCase cases[] = {
        {"open ground",
         {".......", ".......", ".D...G.", ".......", "......."},
         true,
         {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
        {"a goal on the border is reached from the cell beside it",
         {".......", ".......", ".D....G", ".......", "......."},
         true,
         {{6, 2}, {5, 2}, {4, 2}, {3, 2}, {2, 2}}},
        {"a gap a person fits through is too narrow",
         {".........", "....#....", ".D.....G.", "....#....", "........."},
         false,
         {}},
        {"its own old marks do not block it",
         {".......", "ddd....", "dDd..G.", "ddd....", "......."},
         true,
         {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
    };
    for (const SPathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QLMTest::SMapEnds ends = QLMTest::BuildIsland(*m_pWorld, c.map);
        EXPECT_EQ(Net().FindPathForDino(ends.start, ends.goal, m_Route), c.found);
        EXPECT_EQ(Describe(PointsOf(m_Route)), Describe(c.route));
    }
}

// The block stays around the start (2,2), not the goal (3,1), and overwrites what was there: the
// wall at (1,1) and the passable cell at (1,2) both become dinosaur cells.
TEST_F(NetTest, TheDinosaursSearchLeavesItsBlockMarkedAndPeopleWalkAroundIt)
{
    const QLMTest::SMapEnds ends = QLMTest::BuildIsland(*m_pWorld, {"p.....", "p#....", ".pD...", "......"});
    Net().FindPathForDino(ends.start, CVector(3, 1), m_Route);
    const char* const expected[] = {"p.....", "pddd..", ".ddd..", ".ddd.."};
    for (std::uint32_t y = 0; y < 4; ++y)
    {
        for (std::uint32_t x = 0; x < 6; ++x)
        {
            const std::int32_t kind = QLMTest::KindOf(expected[y][x]);
            EXPECT_EQ(m_pWorld->m_CellGrid.At(x, y).kind, kind) << "cell (" << x << ", " << y << ")";
        }
    }
    // The block covers rows 1 to 3 of columns 1 to 3 and reaches the bottom row, so a person can
    // only go round along the top.
    ASSERT_TRUE(Net().FindPath(CVector(0, 2), CVector(4, 0), m_Route));
    EXPECT_EQ(Describe(PointsOf(m_Route)), "(4,0)(3,0)(2,0)(1,0)(0,1)");
}

TEST_F(NetTest, DrawRectOutlineDrawsFourLinesInsetByOnePixel)
{
    m_Session.Core().Gfx_BeginScene();
    QLMFramework::DrawRectOutline(10.0f, 20.0f, 100.0f, 50.0f, 0x80000000u);
    std::vector<std::string> lines;
    for (const QLMPlatform::SDrawCall& call : m_Session.Core().GetDrawCalls())
    {
        ASSERT_EQ(call.kind, QLMPlatform::SDrawCall::LINE);
        EXPECT_EQ(call.color, 0x80000000u);
        EXPECT_EQ(call.z, 0.5f);
        // The casts drop fractions, so this text checks whole pixels only.
        lines.push_back(std::to_string(static_cast<int>(call.x1)) + "," +
                        std::to_string(static_cast<int>(call.y1)) + "-" +
                        std::to_string(static_cast<int>(call.x2)) + "," +
                        std::to_string(static_cast<int>(call.y2)));
    }
    m_Session.Core().Gfx_EndScene();
    // The rectangle spans x 10 to 110 and y 20 to 70, so one pixel inside gives 11 to 109 and 21
    // to 69. The order is top, right, bottom, left, and each line starts where the one before
    // ended.
    const std::vector<std::string> expected = {"11,21-109,21", "109,21-109,69", "109,69-11,69",
                                               "11,69-11,21"};
    EXPECT_EQ(lines, expected);
}

} // namespace
