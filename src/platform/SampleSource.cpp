#include "platform/SampleSource.h"

#include "platform/FilePath.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QLMPlatform
{

namespace
{

// Decodes through libsndfile, which recognises the format from the file's header. Samples come out
// as floats and are turned into 16-bit here: 16-bit files come back unchanged, and Vorbis peaks above
// full scale clip instead of wrapping.
class CSndFileSource final : public CSampleSource
{
public:
    CSndFileSource(SNDFILE* file, const SF_INFO& info) : m_pFile(file), m_Info(info) {}
    ~CSndFileSource() override { sf_close(m_pFile); }
    CSndFileSource(const CSndFileSource&) = delete;
    CSndFileSource& operator=(const CSndFileSource&) = delete;

    int GetChannels() const override { return m_Info.channels; }
    int GetSampleRate() const override { return m_Info.samplerate; }
    std::optional<std::int64_t> GetFrameCount() const override
    {
        if (m_Info.frames == SF_COUNT_MAX)
            return std::nullopt;
        return m_Info.frames;
    }

    int Read(std::int16_t* out, int frames) override
    {
        if (frames <= 0)
            return 0;
        m_Scratch.resize(static_cast<std::size_t>(frames) * m_Info.channels);
        const sf_count_t read = sf_readf_float(m_pFile, m_Scratch.data(), frames);
        if (read <= 0)
            return 0;
        const std::size_t samples = static_cast<std::size_t>(read) * m_Info.channels;
        for (std::size_t i = 0; i < samples; ++i)
        {
            const float sample = std::isnan(m_Scratch[i]) ? 0.0f : m_Scratch[i] * 32768.0f;
            out[i] = static_cast<std::int16_t>(std::lround(std::clamp(sample, -32768.0f, 32767.0f)));
        }
        return static_cast<int>(read);
    }

    bool Reset() override { return sf_seek(m_pFile, 0, SEEK_SET) == 0; }

private:
    SNDFILE* m_pFile;
    SF_INFO m_Info;
    std::vector<float> m_Scratch;
};

} // namespace

SampleSourcePtr OpenSampleSource(const std::string& filename)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(ResolvePath(filename).c_str(), SFM_READ, &info);
    // A damaged Ogg file that fails here leaves a few kilobytes behind inside the system's sound
    // library (its Vorbis decoding); nothing of it is handed out to be freed.
    if (!file)
        return nullptr;
    if (info.channels <= 0 || info.samplerate <= 0)
    {
        sf_close(file);
        return nullptr;
    }
    return std::make_shared<CSndFileSource>(file, info);
}

} // namespace QLMPlatform
