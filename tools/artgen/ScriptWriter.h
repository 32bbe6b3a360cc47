#pragma once

#include "artgen/ArtCatalog.h"

#include <string>
#include <vector>

namespace QLMArtGen
{

// Resource script text in the game's language. Every name and file name is quoted, so a name that
// begins with a keyword of the language still reads as one name, and numbers never take an
// exponent, which the game's reader would split.

// The blocks of one manifest file, in its order, with the textures and places the catalog gives.
std::string WriteArtScript(const SArtFile& file, const SCatalog& catalog);
// "data\Resource\main.res": the fonts the manifest does not draw, then an include of each art script.
std::string WriteMainScript(const std::vector<std::string>& stems);

// Under data/, '/'-separated.
std::string ArtScriptFile(const std::string& stem);
// A file under data/ as the game names it: "data\" and backslashes.
std::string GamePath(const std::string& file);
// Whole numbers without a point, others with at most four decimals.
std::string FormatNumber(double value);

} // namespace QLMArtGen
