#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Sounds as files in memory, through libsndfile: Ogg Vorbis for the music, 16-bit PCM WAV for the
// effects, and decoding either back.
namespace QLMSoundGen
{

// Interleaved float samples with their rate and channel count.
struct SAudio
{
    int iRate = 0;
    int iChannels = 0;
    std::vector<float> Samples;

    std::size_t Frames() const
    {
        return iChannels > 0 ? Samples.size() / static_cast<std::size_t>(iChannels) : 0;
    }
};

// Encodes to Ogg Vorbis in memory (quality 0..1). libsndfile draws each stream's serial number
// from the clock, so callers fix it afterwards with SetOggSerial. Empty, with a reason, on failure.
std::vector<unsigned char> EncodeOggVorbis(const SAudio& audio, double quality, std::string& error);

// Rewrites the stream serial number of every Ogg page and the page's checksum with it. False, and
// the bytes untouched, when they are not a run of whole Ogg pages.
bool SetOggSerial(std::vector<unsigned char>& bytes, std::uint32_t serial);

// Encodes to 16-bit PCM WAV in memory: each sample times 32768, rounded half away from zero and
// clipped to the 16-bit range, so decoding gives it back within half a step. libsndfile writes the
// plain 44-byte header and no chunk that changes from run to run. Empty, with a reason, on failure.
std::vector<unsigned char> EncodePcmWav(const SAudio& audio, std::string& error);

// Decodes any file libsndfile reads (Ogg Vorbis, WAV, ...) from memory into floats.
bool DecodeAudio(const std::vector<unsigned char>& bytes, SAudio& audio, std::string& error);

} // namespace QLMSoundGen
