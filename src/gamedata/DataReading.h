#pragma once

#include <cstdint>
#include <string>

// Small helpers the readers of the game's data files share.
namespace QLMFramework
{

// A line in the core's log about a data file the game mended or refused; the text goes in as an
// argument, never as the format. Nothing happens while no core exists.
void LogDataProblem(const std::string& message);

// The value of the attribute at that position of expat's name/value list, or null when the
// element has fewer attributes (or no list at all).
const char* AttributeByPosition(const char** attributes, std::size_t position);

// Toward 0, like a C cast, but a value outside the 32-bit range stops at its end and NaN gives 0:
// files may hold anything.
std::int32_t CutToInt(float value);

} // namespace QLMFramework
