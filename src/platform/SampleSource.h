#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace QLMPlatform
{

// The decoded frames of a sound file, read in order from the start. The file's format comes from its
// data, not its name (Ogg Vorbis and WAV are what the game ships).
class CSampleSource
{
public:
    virtual ~CSampleSource() = default;

    virtual int GetChannels() const = 0;
    virtual int GetSampleRate() const = 0;
    // The frame count the file's header tells, known before any decoding; none when the header
    // cannot tell (an Ogg file cut short). A file cut short may decode fewer.
    virtual std::optional<std::int64_t> GetFrameCount() const = 0;
    // Reads up to `frames` frames as interleaved 16-bit samples; returns how many, 0 at the end.
    virtual int Read(std::int16_t* out, int frames) = 0;
    // Back to the first frame; false when the file cannot seek.
    virtual bool Reset() = 0;
};

using SampleSourcePtr = std::shared_ptr<CSampleSource>;

// Opens a file (through the path rule) for decoding. Null when it is missing or holds no sound
// libsndfile can decode.
SampleSourcePtr OpenSampleSource(const std::string& filename);

} // namespace QLMPlatform
