#pragma once

#include "artgen/ArtManifest.h"

#include <array>
#include <cstdint>

namespace QLMArtGen
{

// The 128-byte particle file record, little-endian, as the game's particle system reads it.
inline constexpr std::size_t PARTICLE_RECORD_SIZE = 128;
using ParticleRecord = std::array<std::uint8_t, PARTICLE_RECORD_SIZE>;

// Angles of the manifest are degrees; the record keeps radians. The sprite slot and the three
// bytes after the relative flag stay zero.
ParticleRecord MakeParticleRecord(const SParticleSettings& settings);

} // namespace QLMArtGen
