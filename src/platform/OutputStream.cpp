#include "platform/OutputStream.h"

#include "platform/AlSource.h"
#include "platform/StreamingStream.h"

#include <cmath>
#include <limits>
#include <vector>

namespace QLMPlatform
{

namespace
{

// An effect decoded whole into one OpenAL buffer. OpenAL's own states give the behaviour: play
// resumes a paused source and starts a source that ended from its beginning.
class CMemoryStream final : public COutputStream
{
public:
    CMemoryStream(AudioDevicePtr device, const std::vector<std::int16_t>& samples, ALenum format, int rate)
        : m_pDevice(std::move(device))
    {
        if (!m_Source.IsValid())
            return;
        const ALuint buffer = m_Source.Buffer(0);
        const auto bytes = static_cast<ALsizei>(samples.size() * sizeof(std::int16_t));
        alBufferData(buffer, format, samples.data(), bytes, rate);
        ALint stored = -1;
        alGetBufferi(buffer, AL_SIZE, &stored);
        if (stored != bytes)
            return;
        alSourcei(m_Source.Source(), AL_BUFFER, static_cast<ALint>(buffer));
        m_bValid = m_Source.GetInt(AL_BUFFER) == static_cast<ALint>(buffer);
    }

    bool IsValid() const { return m_bValid; }

    void Play() override
    {
        if (!m_Source.IsPlaying())
            alSourcePlay(m_Source.Source());
    }
    void Stop() override
    {
        if (m_Source.IsPlaying())
            alSourcePause(m_Source.Source());
    }
    bool IsPlaying() override { return m_Source.IsPlaying(); }
    void Reset() override
    {
        const bool playing = m_Source.IsPlaying();
        alSourceRewind(m_Source.Source());
        if (playing)
            alSourcePlay(m_Source.Source());
    }
    void SetRepeat(bool repeat) override
    {
        alSourcei(m_Source.Source(), AL_LOOPING, repeat ? AL_TRUE : AL_FALSE);
    }
    void SetVolume(float volume) override
    {
        m_fVolume = ClampVolume(volume);
        alSourcef(m_Source.Source(), AL_GAIN, m_fVolume);
    }
    float GetVolume() const override { return m_fVolume; }

private:
    AudioDevicePtr m_pDevice; // first in, last out: the context must outlive the source
    CAlSource<1> m_Source;
    float m_fVolume = 1.0f;
    bool m_bValid = false;
};

// Slices the whole decode takes, so a long file needs no single huge read.
constexpr int kDecodeSlice = 16384;

OutputStreamPtr OpenMemoryStream(const AudioDevicePtr& device, CSampleSource& source, ALenum format)
{
    std::vector<std::int16_t> samples;
    const std::size_t channels = static_cast<std::size_t>(source.GetChannels());
    for (;;)
    {
        const std::size_t used = samples.size();
        samples.resize(used + kDecodeSlice * channels);
        const int read = source.Read(samples.data() + used, kDecodeSlice);
        samples.resize(used + static_cast<std::size_t>(read) * channels);
        if (read == 0)
            break;
        // OpenAL takes a buffer's size as an int.
        if (samples.size() > std::numeric_limits<ALsizei>::max() / sizeof(std::int16_t))
            return nullptr;
    }
    auto stream = std::make_shared<CMemoryStream>(device, samples, format, source.GetSampleRate());
    if (!stream->IsValid())
        return nullptr;
    return stream;
}

} // namespace

float COutputStream::ClampVolume(float volume)
{
    if (std::isnan(volume) || volume < 0.0f)
        return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

OutputStreamPtr OpenSound(const AudioDevicePtr& device, const SampleSourcePtr& source, bool streaming)
{
    if (!device || !source)
        return nullptr;
    const ALenum format = Pcm16Format(source->GetChannels());
    if (format == 0)
        return nullptr;
    if (!streaming)
        return OpenMemoryStream(device, *source, format);
    return CStreamingStream::Create(device, source, format);
}

} // namespace QLMPlatform
