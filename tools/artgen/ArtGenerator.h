#pragma once

#include "artgen/ArtCatalog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMArtGen
{

// The art generator's run: reads every *.art file and pose table (*.poses) of the manifest folder
// in name order and writes the textures, the particle files and the resource scripts under
// <game folder>/data. A fault anywhere writes nothing and fails the run, so a broken manifest
// stops the build.

// The list of written files (paths under the game folder), written last: the build's stamp.
inline constexpr const char* ART_STAMP = "data/Resource/art.list";
// The table of texture bytes per resource group, under the game folder.
inline constexpr const char* TEXTURE_BYTES = "data/Resource/texture_bytes.txt";

// Reads and checks the manifest and, packing atlases, trims and packs the pictures (which paints
// those that ask for trimming); faults are appended to errors.
SCatalog ReadManifest(const std::string& artFolder, EPacking packing, std::vector<std::string>& errors);
// textureBytes receives the table also written to TEXTURE_BYTES.
bool GenerateArt(const std::string& artFolder, const std::string& gameFolder, EPacking packing,
                 std::vector<std::string>& errors, std::string& textureBytes);

// A written texture: its resource group and the bytes the game holds it in.
struct STextureBytes
{
    int nGroup = 0;
    std::uint64_t nBytes = 0;
};

// Per resource group, the textures and the bytes they take as the game holds them (width x height
// x 4, or x 2 where every texel is grey, without padding), one line each, then the total.
std::string TextureBytesTable(const std::vector<STextureBytes>& textures);

} // namespace QLMArtGen
