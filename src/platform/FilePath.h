#pragma once

#include <string>

namespace QLMPlatform
{

// The game names files Windows-style ("data\Map\island_1.xml"). Turns the separators into '/' and,
// when that exact name is missing, looks each part up case-insensitively. Every file the game opens
// goes through here. A path that still cannot be found comes back with its separators turned.
std::string ResolvePath(const std::string& path);

// Where the user's own files go: $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::string GetUserDataFolder();

} // namespace QLMPlatform
