#pragma once

#include "SoundTable.h"

#include <filesystem>
#include <string>

namespace QLMSoundGen
{

// Renders the table's sounds and music and writes them as Ogg Vorbis files under a data folder,
// byte-identical on every run, each peaking below -1 dBFS after decoding.

// The list of every file written, relative to the data folder. Written last, so its presence means
// the set is complete: the build uses it as its stamp.
inline constexpr const char* kListFile = "Music/sounds.list";

// Each writes one file, creating its folders; false with the reason.
bool WriteSound(const SSound& sound, const std::filesystem::path& dataDir, std::string& error);
bool WriteMusic(const SMusic& music, const std::filesystem::path& dataDir, std::string& error);

// Every sound, every track, then the list.
bool GenerateAll(const std::filesystem::path& dataDir, std::string& error);

} // namespace QLMSoundGen
