/*
 * Keeps route cells in a fixed array of which the first m_nCount are live. Dropping points or
 * clearing only lowers the count, so old cells stay stored until overwritten.
 */
#include "gamedata/Route.h"

#include "gamedata/DataReading.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace QLMFramework
{

bool SRoute::AddPoint(std::int32_t x, std::int32_t y)
{
    if (m_nCount >= kMaxPoints)
    {
        LogDataProblem("Route is full (" + std::to_string(kMaxPoints) + " points); point dropped");
        return false;
    }
    m_Points[static_cast<std::size_t>(m_nCount)] = SRoutePoint{x, y};
    ++m_nCount;
    return true;
}

void SRoute::KeepLast(std::int32_t n)
{
    if (n < 0 || n == m_nCount)
        return;
    if (n > m_nCount)
    {
        LogDataProblem("Route holds " + std::to_string(m_nCount) + " points, cannot keep the last " +
                       std::to_string(n));
        return;
    }
    const auto begin = m_Points.begin();
    // The ranges may overlap, which a forward copy allows as the target starts earlier. With 5
    // points and n = 2, cells 3 and 4 move to 0 and 1.
    std::copy(begin + (m_nCount - n), begin + m_nCount, begin);
    m_nCount = n;
}

void SRoute::DropLast()
{
    if (m_nCount > 0)
        --m_nCount;
}

SRoutePoint SRoute::GetPoint(std::int32_t index) const
{
    if (index < 0 || index >= kMaxPoints)
        return {};
    return m_Points[static_cast<std::size_t>(index)];
}

} // namespace QLMFramework
