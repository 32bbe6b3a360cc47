#pragma once

#include "AudioFile.h"
#include "SoundTable.h"

#include <filesystem>
#include <string>

namespace QLMSoundGen
{

// Renders the table's sounds and music and writes them under a data folder, byte-identical on every
// run, each peaking below -1 dBFS after decoding. Effects go out as 16-bit PCM WAV, which the game
// opens at start-up without setting up a decoder; the music as Ogg Vorbis, which it streams.

// The list of every file written, relative to the data folder. Written last, so its presence means
// the set is complete: the build uses it as its stamp.
inline constexpr const char* kListFile = "Music/sounds.list";

// Each writes one file, creating its folders; false with the reason.

// Ogg Vorbis at `file`: while the codec's ringing lifts the decoded peak to the ceiling, the source
// is turned down and encoded again.
bool WriteVorbis(SAudio audio, const std::string& file, const std::filesystem::path& dataDir,
                 std::string& error);
// The effect as WAV, then away with the ".ogg" of the same name beside it: the game would load that.
bool WriteSound(const SSound& sound, const std::filesystem::path& dataDir, std::string& error);
bool WriteMusic(const SMusic& music, const std::filesystem::path& dataDir, std::string& error);

// Every sound, every track, then the list.
bool GenerateAll(const std::filesystem::path& dataDir, std::string& error);

} // namespace QLMSoundGen
