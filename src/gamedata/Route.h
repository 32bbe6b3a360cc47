#pragma once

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

} // namespace QLMFramework
