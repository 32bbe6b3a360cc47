#pragma once

#include "artgen/ArtCatalog.h"

#include <string>
#include <vector>

namespace QLMArtGen
{

// The art generator's run: reads every *.art file of the manifest folder in name order and writes
// the textures, the particle files and the resource scripts under <game folder>/data. A fault
// anywhere writes nothing and fails the run, so a broken manifest stops the build.

// The list of written files (paths under the game folder), written last: the build's stamp.
inline constexpr const char* ART_STAMP = "data/Resource/art.list";

// Reads and checks the manifest; faults are appended to errors.
SCatalog ReadManifest(const std::string& artFolder, std::vector<std::string>& errors);
bool GenerateArt(const std::string& artFolder, const std::string& gameFolder,
                 std::vector<std::string>& errors);

} // namespace QLMArtGen
