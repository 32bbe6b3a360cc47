#pragma once

#include <AL/al.h>

#include <algorithm>
#include <array>

namespace QLMPlatform
{

// One OpenAL source set up for plain 2D playback (no position, no distance fading) and the
// buffers it plays. Deletes the source before the buffers, which OpenAL requires.
template <std::size_t BufferCount> class CAlSource
{
public:
    // Checks the names it got rather than OpenAL's error state, which the feeder thread shares.
    CAlSource()
    {
        alGenBuffers(BufferCount, m_Buffers.data());
        m_bHasBuffers =
            std::all_of(m_Buffers.begin(), m_Buffers.end(), [](ALuint b) { return alIsBuffer(b); });
        if (!m_bHasBuffers)
            return;
        alGenSources(1, &m_nSource);
        m_bValid = alIsSource(m_nSource);
        if (!m_bValid)
            return;
        alSourcei(m_nSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_nSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(m_nSource, AL_ROLLOFF_FACTOR, 0.0f);
    }
    ~CAlSource()
    {
        if (m_bValid)
        {
            alSourceStop(m_nSource);
            alSourcei(m_nSource, AL_BUFFER, 0);
            alDeleteSources(1, &m_nSource);
        }
        if (m_bHasBuffers)
            alDeleteBuffers(BufferCount, m_Buffers.data());
    }
    CAlSource(const CAlSource&) = delete;
    CAlSource& operator=(const CAlSource&) = delete;

    // False when OpenAL had no source or buffer left to give.
    bool IsValid() const { return m_bValid; }
    ALuint Source() const { return m_nSource; }
    ALuint Buffer(std::size_t index) const { return m_Buffers[index]; }

    ALint GetInt(ALenum parameter) const
    {
        ALint value = 0;
        alGetSourcei(m_nSource, parameter, &value);
        return value;
    }
    bool IsPlaying() const { return GetInt(AL_SOURCE_STATE) == AL_PLAYING; }

private:
    std::array<ALuint, BufferCount> m_Buffers{};
    ALuint m_nSource = 0;
    bool m_bHasBuffers = false, m_bValid = false;
};

// The 16-bit buffer format for a channel count; 0 for counts other than mono and stereo.
inline ALenum Pcm16Format(int channels)
{
    if (channels == 1)
        return AL_FORMAT_MONO16;
    if (channels == 2)
        return AL_FORMAT_STEREO16;
    return 0;
}

} // namespace QLMPlatform
