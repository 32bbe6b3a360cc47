#include "platform/OutputStream.h"

#include "platform/AlSource.h"
#include "platform/StreamingStream.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>
#include <vector>

namespace QLMPlatform
{

namespace
{

// Slices the whole decode takes, so a long file needs no single huge read.
constexpr int kDecodeSlice = 16384;
// The game's effects last seconds; a minute at 48 kHz is far past the longest. A file that claims
// more is no effect, and one that cannot tell is decoded no further, so a tiny file of endless
// silence costs neither gigabytes nor minutes.
constexpr std::int64_t kMaxEffectFrames = 60 * 48000;

// Reads the source to its end, but never past an effect's length; stops early, with what it has,
// once wanted() turns false.
template <class TWanted> std::vector<std::int16_t> DecodeEffect(CSampleSource& source, TWanted wanted)
{
    std::vector<std::int16_t> samples;
    const std::size_t channels = static_cast<std::size_t>(source.GetChannels());
    for (std::int64_t frames = 0; frames < kMaxEffectFrames && wanted();)
    {
        const int slice = static_cast<int>(std::min<std::int64_t>(kDecodeSlice, kMaxEffectFrames - frames));
        samples.resize(static_cast<std::size_t>(frames + slice) * channels);
        const int read = source.Read(samples.data() + static_cast<std::size_t>(frames) * channels, slice);
        frames += read;
        samples.resize(static_cast<std::size_t>(frames) * channels);
        if (read == 0)
            break;
    }
    return samples;
}

// An effect's decode, shared by the stream and the decode thread. The source belongs to the
// decode, which drops it once read out. The decode thread holds the job only while working on it,
// so a stream destroyed before the job's turn leaves nothing for the thread to do.
struct SDecodeJob
{
    SampleSourcePtr pSource;
    std::promise<std::vector<std::int16_t>> Decoded;
};

// An effect decoded whole into one OpenAL buffer, on the device's decode thread; the buffer is
// filled at the first play, which waits for the decode if it has not finished. OpenAL's own states
// give the behaviour: play resumes a paused source and starts a source that ended from its
// beginning; a source that never played has nothing to stop, rewind or report as playing.
class CMemoryStream final : public COutputStream
{
public:
    CMemoryStream(AudioDevicePtr device, ALenum format, int rate, std::shared_ptr<SDecodeJob> job)
        : m_pDevice(std::move(device)), m_Format(format), m_nRate(rate), m_pJob(std::move(job)),
          m_Decoded(m_pJob->Decoded.get_future())
    {
    }

    bool IsValid() const { return m_Source.IsValid(); }

    void Play() override
    {
        CountPlay();
        Load();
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
    // Once only: the future is spent afterwards. A buffer OpenAL cannot take leaves the source
    // without one, so it plays nothing.
    void Load()
    {
        if (!m_Decoded.valid())
            return;
        const std::vector<std::int16_t> samples = m_Decoded.get();
        m_pJob.reset();
        const ALuint buffer = m_Source.Buffer(0);
        const auto bytes = static_cast<ALsizei>(samples.size() * sizeof(std::int16_t));
        alBufferData(buffer, m_Format, samples.data(), bytes, m_nRate);
        ALint stored = -1;
        alGetBufferi(buffer, AL_SIZE, &stored);
        if (stored == bytes)
            alSourcei(m_Source.Source(), AL_BUFFER, static_cast<ALint>(buffer));
    }

    AudioDevicePtr m_pDevice; // first in, last out: the context must outlive the source
    CAlSource<1> m_Source;
    ALenum m_Format;
    int m_nRate;
    std::shared_ptr<SDecodeJob> m_pJob; // wants the decode until its samples are taken
    std::future<std::vector<std::int16_t>> m_Decoded;
    float m_fVolume = 1.0f;
};

// The header tells whether the sound is short enough for an effect, so a longer one is refused
// before any decoding; one whose header cannot tell is decoded as far as an effect lasts.
OutputStreamPtr OpenMemoryStream(const AudioDevicePtr& device, const SampleSourcePtr& source, ALenum format)
{
    const std::optional<std::int64_t> frames = source->GetFrameCount();
    if (frames && *frames > kMaxEffectFrames)
        return nullptr;
    auto job = std::make_shared<SDecodeJob>();
    job->pSource = source;
    auto stream = std::make_shared<CMemoryStream>(device, format, source->GetSampleRate(), job);
    if (!stream->IsValid())
        return nullptr;
    // The job is held only to take the source and to hand the samples over: a stream dropped
    // meanwhile, as at quit, ends the decode at its next slice.
    device->PostDecode(
        [pending = std::weak_ptr(job)]
        {
            SampleSourcePtr source;
            if (const std::shared_ptr<SDecodeJob> job = pending.lock())
                source = std::move(job->pSource);
            if (!source)
                return;
            std::vector<std::int16_t> samples = DecodeEffect(*source, [&] { return !pending.expired(); });
            if (const std::shared_ptr<SDecodeJob> job = pending.lock())
                job->Decoded.set_value(std::move(samples));
        });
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
        return OpenMemoryStream(device, source, format);
    return CStreamingStream::Create(device, source, format);
}

} // namespace QLMPlatform
