/*
 * Checks SRoute through its public calls: points are appended with AddPoint, cut down to the
 * newest ones with KeepLast and read back by index. Each test builds its own route, so no state
 * passes between tests.
 */
#include "gamedata/Route.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using QLMFramework::SRoute;
using QLMFramework::SRoutePoint;

// Reads only indices below GetCount, so one comparison checks the count, the order and the values
// together.
std::vector<SRoutePoint> PointsInUse(const SRoute& route)
{
    std::vector<SRoutePoint> points;
    for (std::int32_t i = 0; i < route.GetCount(); ++i)
        points.push_back(route.GetPoint(i));
    return points;
}

TEST(RouteTest, StartsEmptyWithEveryPointAtTheOrigin)
{
    const SRoute route;
    EXPECT_EQ(route.GetCount(), 0);
    for (const std::int32_t index : {0, 500, 999})
        EXPECT_EQ(route.GetPoint(index), (SRoutePoint{0, 0})) << index;
}

TEST(RouteTest, AddPointAppendsInOrder)
{
    SRoute route;
    EXPECT_TRUE(route.AddPoint(1, 1));
    EXPECT_TRUE(route.AddPoint(2, 1));
    EXPECT_TRUE(route.AddPoint(-3, 2));
    EXPECT_EQ(PointsInUse(route), (std::vector<SRoutePoint>{{1, 1}, {2, 1}, {-3, 2}}));
}

TEST(RouteTest, KeepLastMovesTheTailFrontAndRefusesMoreThanTheCount)
{
    // Only n from 0 up to one below the count shortens the route: 2 drops {1, 1} and moves {2, 1}
    // to index 0. A negative n, or one of 3 or more, leaves all three points.
    const std::vector<SRoutePoint> three = {{1, 1}, {2, 1}, {3, 2}};
    struct SCase
    {
        std::int32_t n;
        std::vector<SRoutePoint> kept;
    } const cases[] = {
        {2, {{2, 1}, {3, 2}}}, {1, {{3, 2}}}, {0, {}}, {-1, three}, {3, three}, {4, three}, {1000, three},
    };
    for (const auto& c : cases)
    {
        SRoute route;
        for (const SRoutePoint& point : three)
            route.AddPoint(point.x, point.y);
        route.KeepLast(c.n);
        EXPECT_EQ(PointsInUse(route), c.kept) << "n = " << c.n;
    }
}

TEST(RouteTest, AddPointOnAFullRouteIsRefusedAndLeavesThePointsAsTheyAre)
{
    SRoute route;
    for (std::int32_t i = 0; i < SRoute::kMaxPoints; ++i)
        ASSERT_TRUE(route.AddPoint(i, -i));

    // The refused point must change neither the count nor the last slot, index 999.
    EXPECT_FALSE(route.AddPoint(7777, 7777));
    EXPECT_EQ(route.GetCount(), 1000);
    EXPECT_EQ(route.GetPoint(999), (SRoutePoint{999, -999}));
    EXPECT_EQ(route.GetPoint(1000), (SRoutePoint{0, 0}));

    // The cut takes the count from 1000 to 2, so the full route accepts points again and the next
    // one makes 3.
    route.KeepLast(2);
    EXPECT_EQ(PointsInUse(route), (std::vector<SRoutePoint>{{998, -998}, {999, -999}}));
    EXPECT_TRUE(route.AddPoint(5, 6));
    EXPECT_EQ(route.GetCount(), 3);
}

TEST(RouteTest, GetPointOutsideThePointsReadsTheOrigin)
{
    SRoute route;
    route.AddPoint(4, 5);
    for (const std::int32_t index : {-1, 1000, 123456})
        EXPECT_EQ(route.GetPoint(index), (SRoutePoint{0, 0})) << index;
}

} // namespace
