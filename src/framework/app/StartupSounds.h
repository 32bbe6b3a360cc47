#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace QLMFramework
{

// One sound effect the game registers at start-up: the name the game plays it by and its file
// without the extension (start-up tries ".ogg", then ".wav").
struct SStartupSound
{
    std::string sName;
    std::string sBasePath;
};

// The sound effects in loading order: the 122 of the first list (the general sounds, match-three,
// the mini-games, then the voices of the five men and the five women), then the mini-games' tick
// and the bricks' crumble.
const std::vector<SStartupSound>& GetStartupSounds();

// The file stem of a general, match-three or mini-game sound: "_" before every capital that follows
// a lower-case letter or a digit, all in lower case, except for a dozen names with stems of their own.
std::string StartupSoundStem(std::string_view name);

} // namespace QLMFramework
