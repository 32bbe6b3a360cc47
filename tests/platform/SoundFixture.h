#pragma once

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace QLMTest
{

// Writes a 440 Hz tone (every channel alike) with libsndfile, in the given major/minor format, e.g.
// SF_FORMAT_WAV | SF_FORMAT_PCM_16 or SF_FORMAT_OGG | SF_FORMAT_VORBIS.
inline void WriteTone(const std::string& path, int format, int channels, int rate, int frames,
                      float amplitude = 0.5f)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i) * channels + c] =
                amplitude * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * i / rate);
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
}

// Writes the samples as they are, in a mono file of the given format.
template <class TSample>
void WriteSamples(const std::string& path, int format, const std::vector<TSample>& samples)
{
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    if constexpr (std::is_same_v<TSample, short>)
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    else
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

} // namespace QLMTest
