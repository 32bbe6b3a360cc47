#pragma once

#include "platform/AlSource.h"
#include "platform/OutputStream.h"

#include <mutex>
#include <vector>

namespace QLMPlatform
{

// Music: decoded a fifth of a second at a time into a short queue of OpenAL buffers, which the
// device tops up while the sound plays (its feeder thread, or a loopback device's mixing). Every
// operation first catches up with what the mixer has played, so the state it reports is current even
// between two feeds.
class CStreamingStream final : public COutputStream, private CStreamFeeder
{
public:
    // Registers the new stream with the device's feeder; null when OpenAL had no voice left.
    static std::shared_ptr<CStreamingStream> Create(const AudioDevicePtr& device, SampleSourcePtr source,
                                                    ALenum format);
    CStreamingStream(AudioDevicePtr device, SampleSourcePtr source, ALenum format);
    ~CStreamingStream() override;

    void Play() override;
    void Stop() override;
    bool IsPlaying() override;
    void Reset() override;
    void SetRepeat(bool repeat) override;
    void SetVolume(float volume) override;
    float GetVolume() const override;

private:
    static constexpr std::size_t kBufferCount = 4;

    void Feed() override;
    // The rest need the lock held.
    void CatchUp();
    // Decodes up to one buffer's worth, going round to the start with repeat on; 0 at the end.
    int Decode();
    // Rewinds the source and refills the whole queue from the decoder's position.
    void Refill();
    bool QueueNext(ALuint buffer);

    AudioDevicePtr m_pDevice; // first in, last out: the context must outlive the source
    SampleSourcePtr m_pSample;
    CAlSource<kBufferCount> m_Source;
    ALenum m_Format;
    int m_nRate, m_nChannels, m_nBufferFrames;
    std::vector<std::int16_t> m_Pcm;

    mutable std::mutex m_Mutex;
    bool m_bPlaying = false, m_bRepeat = false;
    float m_fVolume = 1.0f;
};

} // namespace QLMPlatform
