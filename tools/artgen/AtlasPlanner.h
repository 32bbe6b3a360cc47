#pragma once

#include "artgen/ArtCatalog.h"

#include <string>
#include <vector>

namespace QLMArtGen
{

// The second step of a catalog that packs atlases, once the pictures can be painted: cuts the
// pictures that ask for it to what their frames show, packs every atlas, and places the pictures
// and the sprites that show part of them. Faults are appended to errors as "file:line: message".
void TrimAndPack(SCatalog& catalog, std::vector<std::string>& errors);

// The part of an own picture that trimming keeps: every texel with some alpha in any frame, and a
// transparent texel round that where the frame has room. False when no frame shows anything.
bool FindTrim(const SArtEntry& entry, SRect& cut);

} // namespace QLMArtGen
