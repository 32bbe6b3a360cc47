#pragma once

#include "artgen/ArtManifest.h"

#include <string>
#include <vector>

namespace QLMArtGen
{

// Readers of the small value forms of the manifest. Each returns false on anything it does not
// accept whole: trailing text is a fault, never silently ignored.

std::string Trim(const std::string& text);
// Splits at blanks; a double-quoted stretch stays in one word (quotes removed). False when a
// quote is left open.
bool SplitWords(const std::string& text, std::vector<std::string>& words);

// Plain decimals (no exponent) up to ten million either way.
bool ReadNumber(const std::string& text, double& value);
bool ReadInt(const std::string& text, int& value);
// "W" "x" "H", both positive.
bool ReadSize(const std::string& text, int& width, int& height);
// Exactly count numbers separated by commas (any count when count is 0).
bool ReadNumbers(const std::string& text, std::size_t count, std::vector<double>& values);
// RRGGBB (opaque) or AARRGGBB, the game's order.
bool ReadColour(const std::string& text, SColour& colour);
// A colour, or vertical:, horizontal: or radial: with two colours joined by "..".
bool ReadPaint(const std::string& text, SPaint& paint);
// "a..b", or one number for both; min may not exceed max.
bool ReadRange(const std::string& text, SRange& range);
// "start -> end", optionally followed by "var v" with v from 0 to 1.
bool ReadRamp(const std::string& text, SRamp& ramp);
bool ReadYesNo(const std::string& text, bool& value);

} // namespace QLMArtGen
