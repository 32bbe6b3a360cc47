#pragma once

// Starting a game the way the game does, for tests that run it from the build's game folder.
namespace QLMFramework
{
class CEngine;
class CTerrainScreen;
} // namespace QLMFramework

namespace QLMTest
{

// What the game does once the boot screen has shown: the boot screens go, and the player "Ayla" is
// made and active (false when that fails).
bool SkipToPlayer(QLMFramework::CEngine& game);
// The game controller and its island screen, as a new game opens them; the caller reads an island
// into the screen's world.
QLMFramework::CTerrainScreen* OpenIslandScreen(QLMFramework::CEngine& game);

} // namespace QLMTest
