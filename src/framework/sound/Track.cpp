/*
 * Drives one output stream per track, scaling the track's own volume by the manager's. Effects act
 * on the stream at once. Music keeps two flags, playing and stopping, which Play and Stop set so
 * that both are never true together; Update then moves the stream volume a step per call and
 * finally stops the stream.
 */
#include "framework/sound/Track.h"

#include "framework/sound/AudioManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace QLMFramework
{

namespace
{

// Also the level that music starts from and must fall to before its stream is stopped.
constexpr float kMinTrackVolume = 0.001f;
constexpr float kMaxTrackVolume = 0.999f;
// Volume units per second while fading.
constexpr float kFadeRate = 0.2f;

// Atomic, so the count stays right if tracks are created and destroyed on different threads.
std::atomic<int> g_nLiveTracks{0};

float ClampTrackVolume(float volume)
{
    if (std::isnan(volume))
        return kMinTrackVolume;
    return std::clamp(volume, kMinTrackVolume, kMaxTrackVolume);
}

} // namespace

CTrack::CTrack(AudioManager* owner, const std::string& name, QLMPlatform::OutputStreamPtr stream)
    : m_pOwner(owner), m_sName(name), m_pStream(std::move(stream))
{
    ++g_nLiveTracks;
}

CTrack::~CTrack()
{
    --g_nLiveTracks;
}

void CTrack::SetVolume(float volume)
{
    m_fVolume = ClampTrackVolume(volume);
}

int CTrack::GetLiveCount()
{
    return g_nLiveTracks;
}

void CSoundTrack::Update(float)
{
    // Polls for the end of the sound instead of using a stream repeat, so each new round picks up
    // the current sound volume.
    if (m_bLoop && !m_pStream->IsPlaying())
        Play(true);
}

void CSoundTrack::SetVolume(float volume)
{
    CTrack::SetVolume(volume);
    m_pStream->SetVolume(m_fVolume * m_pOwner->GetSoundVolume());
}

void CSoundTrack::Play(bool loop)
{
    m_bLoop = loop;
    m_pStream->SetVolume(m_pOwner->GetSoundVolume() * m_fVolume);
    m_pStream->Play();
}

void CSoundTrack::Stop()
{
    m_pStream->Stop();
    // Otherwise the next Update would find the stream silent and play it again.
    m_bLoop = false;
}

void CMusicTrack::Update(float dt)
{
    // At 0.5 seconds the step is 0.1. With a target of 0.8, a fade from 0.001 takes about four
    // seconds.
    const float step = kFadeRate * dt;
    const float target = m_pOwner->GetMusicVolume() * m_fVolume;
    if (m_bPlaying)
    {
        float current = m_pStream->GetVolume();
        if (target > current)
        {
            // The min keeps the last step from passing the target, so the test for falling below
            // cannot also apply in the same call.
            current = m_bFade ? std::min(current + step, target) : target;
            m_pStream->SetVolume(current);
        }
        if (target < current)
            m_pStream->SetVolume(m_bFade ? std::max(current - step, target) : target);
    }
    if (m_bStopping)
    {
        float current = m_pStream->GetVolume();
        if (current > kMinTrackVolume)
        {
            current = m_bFade ? std::max(current - step, kMinTrackVolume) : kMinTrackVolume;
            m_pStream->SetVolume(current);
        }
        // Tested apart from the step above, so the stream stops in the same update that reaches
        // the minimum, and also when it was already below it.
        if (current <= kMinTrackVolume)
        {
            m_pStream->Stop();
            m_bStopping = false;
        }
    }
}

void CMusicTrack::SetVolume(float volume)
{
    CTrack::SetVolume(volume);
    m_pStream->SetVolume(m_fVolume * m_pOwner->GetMusicVolume());
}

void CMusicTrack::Play()
{
    m_bPlaying = true;
    m_bStopping = false;
    // A stream still fading out keeps its volume and position; only a silent one is set up from
    // the minimum.
    if (m_pStream->IsPlaying())
        return;
    m_pStream->SetRepeat(true);
    m_pStream->SetVolume(kMinTrackVolume);
    m_pStream->Play();
}

void CMusicTrack::Stop()
{
    m_bPlaying = false;
    m_bStopping = true;
}

} // namespace QLMFramework
