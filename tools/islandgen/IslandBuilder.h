#pragma once

#include "artgen/TerrainMap.h"
#include "islandgen/ThingList.h"

#include <string>
#include <vector>

namespace QLMFramework
{
class CTerrainEntity;
}

namespace QLMIslandGen
{

// Builds an island in an empty world with the world's own operations, so that what the game later
// reads back is right by construction: sizes the grids to the terrain, writes its water and rock,
// places the things in list order, centres the view on the view cell (island pixel (0, 0) at the
// top left without one) and collects the shore cells. The world's engine must have a core and an
// entity manager, and the game data lists must be loaded. False at the first thing the island
// cannot hold, with error "line N: what is wrong"; the world then holds what came before it.
bool BuildIsland(QLMFramework::CTerrainEntity& world, const QLMArtGen::CTerrainMap& terrain,
                 const std::vector<SThing>& things, std::string& error);

} // namespace QLMIslandGen
