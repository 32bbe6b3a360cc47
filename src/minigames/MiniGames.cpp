#include "minigames/MiniGames.h"

#include "gamedata/Enums.h"
#include "gamedata/MiniGameRegistry.h"
#include "minigames/bricks/BricksParser.h"
#include "minigames/bricks/BricksScreen.h"
#include "minigames/bricks/StartBrickScreen.h"
#include "minigames/compare/CompareScreen.h"
#include "minigames/footprints/AnimalsScreen.h"
#include "minigames/gomoku/GomokuScreen.h"
#include "minigames/match3/Match3Parser.h"
#include "minigames/match3/Match3Screen.h"
#include "minigames/match3/StartMiniGameScreen.h"
#include "minigames/puzzle/PuzzleScreen.h"
#include "minigames/sprout/SproutScreen.h"
#include "minigames/sprout/StartSproutScreen.h"
#include "minigames/tails/TailsScreen.h"

namespace QLMFramework
{

void RegisterMiniGames(CMiniGameRegistry& registry)
{
    // Match-three opens on its level map, which plays a level and is opened again after it.
    registry.Register(MAGIC_PLACE_REPLACE,
                      {[] { return new CStartMiniGameScreen("terrain"); },
                       [](std::int32_t level) -> CScreenEntity* { return OpenMatch3Level(level); }, true});
    // The sprout game opens on its meadow, which plays a level and is opened again after it.
    registry.Register(MAGIC_PLACE_SPROUT,
                      {[] { return new CStartSproutScreen("terrain"); },
                       [](std::int32_t level) -> CScreenEntity* { return OpenSproutLevel(level); }, true});
    // Bricks opens on its level map, which plays a level and is opened again after it.
    registry.Register(MAGIC_PLACE_BRICK,
                      {[] { return new CStartBrickScreen(); },
                       [](std::int32_t level) -> CScreenEntity* { return OpenBricksLevel(level); }, true});
    // The footprints game outlives the controller: it returns to the island by itself.
    registry.Register(MAGIC_PLACE_ANIMALS, {[] { return new CAnimalsScreen(); }, nullptr, false});
    // The sliding board and spot the difference share the controller's fate, as the level maps do.
    registry.Register(MAGIC_PLACE_TAILS, {[] { return new CTailsScreen(); }, nullptr, true});
    registry.Register(MAGIC_PLACE_COMPARE, {[] { return new CCompareScreen(); }, nullptr, true});
    // The puzzle opens straight at its picture and returns to the island by itself.
    registry.Register(
        MAGIC_PLACE_PUZZLE,
        {nullptr, [](std::int32_t level) -> CScreenEntity* { return OpenPuzzleLevel(level); }, false});
    // Gomoku has no entry screen: its one game opens at once and returns to the island by itself.
    registry.Register(MAGIC_PLACE_GOMOKU,
                      {nullptr, [](std::int32_t) -> CScreenEntity* { return OpenGomokuScreen(); }, false});
}

} // namespace QLMFramework
