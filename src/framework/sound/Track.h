#pragma once

#include "platform/OutputStream.h"

#include <string>

namespace QLMFramework
{

class AudioManager;

// A named sound held by the audio manager: the base of effects and music. Keeps its own volume
// within 0.001..0.999, and counts live tracks process-wide so the engine can report leaks.
class CTrack
{
public:
    CTrack(AudioManager* owner, const std::string& name, QLMPlatform::OutputStreamPtr stream);
    virtual ~CTrack();
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    // Called by the manager once a frame with the scaled frame time.
    virtual void Update(float dt) = 0;
    virtual void SetVolume(float volume);

    const std::string& GetName() const { return m_sName; }
    // The island world rewinds, plays, stops and sets the volume of a stream directly.
    QLMPlatform::OutputStreamPtr GetStream() const { return m_pStream; }

    static int GetLiveCount();

protected:
    AudioManager* m_pOwner;
    std::string m_sName;
    QLMPlatform::OutputStreamPtr m_pStream;
    float m_fVolume = 0.999f;
};

// A sound effect decoded into memory. A looping one is played again in the first frame after it
// has ended.
class CSoundTrack final : public CTrack
{
public:
    using CTrack::CTrack;

    void Update(float dt) override;
    // Applies at once: stream volume = track volume x the manager's sound volume.
    void SetVolume(float volume) override;

    // Takes the manager's current sound volume. A playing stream goes on from where it is: rewind
    // it first to hear the sound from its start.
    void Play(bool loop);
    void Stop();
    bool IsLooping() const { return m_bLoop; }

private:
    bool m_bLoop = false;
};

// Music, decoded while it plays and repeated. With fading on, it rises from silence to its volume,
// follows music volume changes and falls back to silence when stopped, at 0.2 volume units a
// second; with fading off each change happens in the next update.
class CMusicTrack final : public CTrack
{
public:
    using CTrack::CTrack;

    void Update(float dt) override;
    // Applies at once: stream volume = track volume x the manager's music volume.
    void SetVolume(float volume) override;

    // A track still fading out is not restarted: it rises again from where it is.
    void Play();
    // Fades out in the following updates, then stops the stream.
    void Stop();
    void SetFade(bool fade) { m_bFade = fade; }
    bool IsPlaying() const { return m_bPlaying; }

private:
    bool m_bPlaying = false;
    bool m_bStopping = false;
    bool m_bFade = true;
};

} // namespace QLMFramework
