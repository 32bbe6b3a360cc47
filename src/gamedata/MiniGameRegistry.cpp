/*
 * Keeps the makers of the mini-games' screens in one process-wide map, filled through Register and
 * looked up by identifier through Find.
 */
#include "gamedata/MiniGameRegistry.h"

#include <utility>

namespace QLMFramework
{

void CMiniGameRegistry::Register(std::int32_t miniGame, SMiniGameMakers makers)
{
    m_Games[miniGame] = std::move(makers);
}

const SMiniGameMakers* CMiniGameRegistry::Find(std::int32_t miniGame) const
{
    const auto found = m_Games.find(miniGame);
    // The pointer leads into the map, so it must not be used after Clear.
    return found == m_Games.end() ? nullptr : &found->second;
}

void CMiniGameRegistry::Clear()
{
    m_Games.clear();
}

CMiniGameRegistry& GetMiniGameRegistry()
{
    static CMiniGameRegistry registry;
    return registry;
}

} // namespace QLMFramework
