#pragma once

#include <string>

namespace QLMIslandGen
{

// The starting island's grid: 153 x 106 cells of 20 pixels.
inline constexpr int kIslandColumns = 153;
inline constexpr int kIslandRows = 106;
// The tribe's looks, names, voices and life spans are drawn from the random numbers: a fixed seed
// makes every run write the same bytes.
inline constexpr int kRandomSeed = 1;

// Loads the name list, the object prototypes and the dress lists of the data folder into the game's
// data, the same files in the same order as the game's start-up. Loading twice appends the
// prototypes twice. False with the file that failed.
bool LoadGameData(const std::string& dataFolder, std::string& error);

// The whole build step: starts the engine on the headless core, loads the object prototypes, names
// and dress lists from the data folder as the game's start-up does, builds the island of
// island/island_1.terrain and island/island_1.things and saves its document at islandPath (its
// folder is made). False with the reason when anything fails; no file is written then.
bool GenerateIsland(const std::string& dataFolder, const std::string& islandPath, std::string& error);

} // namespace QLMIslandGen
