#pragma once

#include <cstdint>
#include <string>

// Small helpers the readers of the game's data files share.
namespace QLMFramework
{

// A line in the core's log about a data file the game mended or refused; the text goes in as an
// argument, never as the format. Nothing happens while no core exists.
void LogDataProblem(const std::string& message);

// Moves the file (a game path) aside as "<file>.bad", or a numbered name when earlier copies are
// there (FreeBadCopyName), before the game writes over it, so the player can still recover it by
// hand: moved rather than copied, a rename cannot leave half a copy. True when it went or was not
// there; false, with a log line naming what it was, when it stays.
bool KeepBesideAsBad(const std::string& path, const std::string& what);

// The value of the attribute at that position of expat's name/value list, or null when the
// element has fewer attributes (or no list at all).
const char* AttributeByPosition(const char** attributes, std::size_t position);

// Toward 0, like a C cast, but a value outside the 32-bit range stops at its end and NaN gives 0:
// files may hold anything.
std::int32_t CutToInt(float value);

} // namespace QLMFramework
