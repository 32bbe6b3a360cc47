#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace QLMPlatform
{

// The game names files Windows-style ("data\Map\island_1.xml"). Turns the separators into '/' and,
// when that exact name is missing, looks each part up case-insensitively. Every file the game opens
// goes through here. A path that still cannot be found comes back with its separators turned.
std::string ResolvePath(const std::string& path);

// The most any reader takes in unless it names a smaller bound.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Reads a whole regular file. A folder, a device or a pipe, a file that cannot be opened or read,
// and one larger than maxBytes give false with the reason in *error (when given); nothing throws.
// The path is used as it is: resolve game paths first.
bool ReadRegularFile(const std::string& path, std::vector<char>& bytes, std::string* error = nullptr,
                     std::size_t maxBytes = kMaxFileBytes);

// Where the user's own files go: $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::string GetUserDataFolder();

} // namespace QLMPlatform
