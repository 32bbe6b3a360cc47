/*
 * Plays a sound piece by piece: Decode fills one scratch buffer from the sample source, and
 * QueueNext copies it into one of a few OpenAL buffers that go round between the queue and the
 * decoder. Play, Stop, IsPlaying, Reset and Feed first run CatchUp, which refills played buffers
 * and notices the end of the sound. One mutex guards the source, the decoder's position and the
 * flags, and the private helpers expect it to be held.
 */
#include "platform/StreamingStream.h"

#include <algorithm>

namespace QLMPlatform
{

std::shared_ptr<CStreamingStream> CStreamingStream::Create(const AudioDevicePtr& device,
                                                           SampleSourcePtr source, ALenum format)
{
    auto stream = std::make_shared<CStreamingStream>(device, std::move(source), format);
    if (!stream->m_Source.IsValid())
        return nullptr;
    // Registered only once fully built, since a feed may come at once from another thread. The
    // device gets a raw pointer, which the destructor takes back.
    device->AddFeeder(stream.get());
    return stream;
}

// Rate and channels are read from m_pSample because source has been moved from by then, so
// m_pSample must stay declared before them. At 44100 Hz a buffer holds 8820 frames.
CStreamingStream::CStreamingStream(AudioDevicePtr device, SampleSourcePtr source, ALenum format)
    : m_pDevice(std::move(device)), m_pSample(std::move(source)), m_Format(format),
      m_nRate(m_pSample->GetSampleRate()), m_nChannels(m_pSample->GetChannels()),
      m_nBufferFrames(std::clamp(m_nRate / 5, 1, 65536))
{
    m_Pcm.resize(static_cast<std::size_t>(m_nBufferFrames) * m_nChannels);
}

CStreamingStream::~CStreamingStream()
{
    // Harmless for a stream that never registered.
    m_pDevice->RemoveFeeder(this);
}

void CStreamingStream::Play()
{
    CountPlay();
    std::lock_guard lock(m_Mutex);
    // A sound that has just run out still has m_bPlaying set; without this step Play would return
    // below instead of starting it again.
    CatchUp();
    if (m_bPlaying)
        return;
    // Nothing queued: never played, or ran to its end (and the queue drained).
    if (m_Source.GetInt(AL_BUFFERS_QUEUED) == 0)
    {
        m_pSample->Reset();
        Refill();
    }
    alSourcePlay(m_Source.Source());
    m_bPlaying = true;
}

void CStreamingStream::Stop()
{
    std::lock_guard lock(m_Mutex);
    CatchUp();
    if (!m_bPlaying)
        return;
    // Pausing keeps the queue and the position, so Play goes on from here.
    alSourcePause(m_Source.Source());
    m_bPlaying = false;
}

bool CStreamingStream::IsPlaying()
{
    std::lock_guard lock(m_Mutex);
    CatchUp();
    return m_bPlaying;
}

void CStreamingStream::Reset()
{
    std::lock_guard lock(m_Mutex);
    CatchUp();
    m_pSample->Reset();
    Refill();
    // Refill leaves the source rewound and silent, so a playing sound must be started again.
    if (m_bPlaying)
        alSourcePlay(m_Source.Source());
}

void CStreamingStream::SetRepeat(bool repeat)
{
    std::lock_guard lock(m_Mutex);
    m_bRepeat = repeat;
}

void CStreamingStream::SetVolume(float volume)
{
    std::lock_guard lock(m_Mutex);
    m_fVolume = ClampVolume(volume);
    alSourcef(m_Source.Source(), AL_GAIN, m_fVolume);
}

float CStreamingStream::GetVolume() const
{
    std::lock_guard lock(m_Mutex);
    return m_fVolume;
}

void CStreamingStream::Feed()
{
    std::lock_guard lock(m_Mutex);
    CatchUp();
}

void CStreamingStream::CatchUp()
{
    if (!m_bPlaying)
        return;
    const ALuint source = m_Source.Source();
    // At the end of the sound QueueNext leaves the buffer out, so the queue shrinks until it is
    // empty.
    for (ALint processed = m_Source.GetInt(AL_BUFFERS_PROCESSED); processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        QueueNext(buffer);
    }
    if (m_Source.IsPlaying())
        return;
    // Stopped on its own: either the queue ran dry before a feed (play on) or the sound has ended.
    if (m_Source.GetInt(AL_BUFFERS_QUEUED) > 0)
        alSourcePlay(source);
    else
        m_bPlaying = false;
}

int CStreamingStream::Decode()
{
    int filled = 0;
    bool wrapped = false;
    while (filled < m_nBufferFrames)
    {
        const int read = m_pSample->Read(m_Pcm.data() + static_cast<std::size_t>(filled) * m_nChannels,
                                         m_nBufferFrames - filled);
        if (read > 0)
        {
            filled += read;
            wrapped = false;
            continue;
        }
        // An empty file would go round for ever.
        if (!m_bRepeat || wrapped || !m_pSample->Reset())
            break;
        wrapped = true;
    }
    return filled;
}

void CStreamingStream::Refill()
{
    const ALuint source = m_Source.Source();
    // OpenAL refuses a change of AL_BUFFER on a playing or paused source, hence the rewind first.
    // Setting it to 0 then releases all queued buffers, played or not.
    alSourceRewind(source);
    alSourcei(source, AL_BUFFER, 0);
    for (std::size_t i = 0; i < kBufferCount; ++i)
        if (!QueueNext(m_Source.Buffer(i)))
            break;
}

bool CStreamingStream::QueueNext(ALuint buffer)
{
    const int frames = Decode();
    if (frames == 0)
        return false;
    // A last, shorter piece is uploaded at its real length: 1000 stereo frames make 4000 bytes.
    alBufferData(buffer, m_Format, m_Pcm.data(),
                 static_cast<ALsizei>(static_cast<std::size_t>(frames) * m_nChannels * sizeof(std::int16_t)),
                 m_nRate);
    alSourceQueueBuffers(m_Source.Source(), 1, &buffer);
    return true;
}

} // namespace QLMPlatform
