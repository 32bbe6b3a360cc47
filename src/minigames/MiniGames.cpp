#include "minigames/MiniGames.h"

#include "gamedata/Enums.h"
#include "gamedata/MiniGameRegistry.h"
#include "minigames/footprints/AnimalsScreen.h"

namespace QLMFramework
{

void RegisterMiniGames(CMiniGameRegistry& registry)
{
    // The footprints game outlives the controller: it returns to the island by itself.
    registry.Register(MAGIC_PLACE_ANIMALS, {[] { return new CAnimalsScreen(); }, nullptr, false});
}

} // namespace QLMFramework
