#pragma once

namespace QLMFuzz
{

// Fills the game's data manager from the committed data folder as start-up does (names, object
// descriptions, dress lists, level lists), once per process; readers of saved games and profiles
// look things up in it. The process ends when a list cannot be read: the target would test
// nothing real.
void LoadFuzzGameData();

} // namespace QLMFuzz
