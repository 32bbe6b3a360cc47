#pragma once

namespace QLMFramework
{

class GameDataManager;

// Removes the temporary files that saves killed part way left in the per-user folder: those of the
// profile file and of the game's own save files, the six slots and the reserve; any other file
// stays. One log line when something was removed. Returns how many files were removed.
int RemoveStaleTemporaries(const GameDataManager& data);

} // namespace QLMFramework
