#pragma once

#include "artgen/ArtManifest.h"

#include <string>

namespace QLMArtGen
{

// Reads the value of a "draw" line, "<shape> key=value ...", into op. Returns an empty string, or
// what was wrong.
std::string ReadDrawOp(const std::string& value, SDrawOp& op);

} // namespace QLMArtGen
