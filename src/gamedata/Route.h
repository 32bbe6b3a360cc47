#pragma once

#include "kit/Geometry.h"

#include <array>
#include <cstdint>

namespace QLMFramework
{

// A grid cell of a route: column and row.
struct SRoutePoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const SRoutePoint& other) const = default;
};

// The fixed-size list of grid cells a walker follows, in the order the path search wrote them.
// Calls that would reach past its points are refused and logged, never carried out.
class SRoute
{
public:
    static constexpr std::int32_t kMaxPoints = 1000;

    // False, and nothing changes, when the route is full.
    bool AddPoint(std::int32_t x, std::int32_t y);
    // Moves the last n points to the front and keeps only them. A negative n changes nothing; an
    // n above the count is refused.
    void KeepLast(std::int32_t n);

    // The next step is the last point: taking it drops it. Nothing on an empty route.
    void DropLast();
    void Clear() { m_nCount = 0; }

    std::int32_t GetCount() const { return m_nCount; }
    // Any index of the 1000 points; outside them, (0, 0).
    SRoutePoint GetPoint(std::int32_t index) const;

private:
    std::array<SRoutePoint, kMaxPoints> m_Points{};
    std::int32_t m_nCount = 0;
};

// Takes the walker along the route while its mover stands: a leg started as the last one ended goes
// on at once with the time that arrival left over, so a long frame crosses as many cells as a row of
// short ones. At the goal the walk of the first command ends. Where blocked(cell) holds, stop() is
// called, the route dropped and the command left to plan again next frame; otherwise step(cell)
// takes the walker onto the cell and starts its leg.
template <class TMover, class TCommands, class TBlocked, class TStop, class TStep>
void FollowRouteLegs(const TMover* mover, SRoute& route, TCommands& commands, TBlocked blocked, TStop stop,
                     TStep step)
{
    while (mover && !mover->m_bActive)
    {
        if (route.GetCount() == 0)
        {
            if (!commands.empty())
                commands.front()->EndWalk();
            return;
        }
        const SRoutePoint next = route.GetPoint(route.GetCount() - 1);
        const CVector to(static_cast<float>(next.x), static_cast<float>(next.y));
        if (blocked(to))
        {
            // Still running, so the next frame ends the walk and the command searches its way again.
            if (!commands.empty())
                commands.front()->SetStarted(false);
            stop();
            route.Clear();
            return;
        }
        route.DropLast();
        step(to);
    }
}

} // namespace QLMFramework
