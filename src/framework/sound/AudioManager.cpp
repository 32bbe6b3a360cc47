/*
 * Loads sounds and music into tracks and passes play, stop and fade requests to them by name. Each
 * track owns its stream and points back to this manager for the global volumes, so the two lists
 * must not outlive it. An effect reacts at once, whereas a music request only sets flags that
 * later Update calls carry out. Tracks are added only while a device is held, and a held device is
 * never dropped for none, so without a device both lists are empty.
 */
#include "framework/sound/AudioManager.h"

#include "platform/SampleSource.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

namespace
{

// NaN needs its own test because every comparison with it is false: std::clamp would hand it back
// unchanged and it would reach the stream volumes.
float ClampUnit(float volume)
{
    if (std::isnan(volume))
        return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

template <class TTrack>
TTrack* FindFirst(const std::vector<std::unique_ptr<TTrack>>& tracks, const std::string& name)
{
    for (const auto& track : tracks)
        if (track->GetName() == name)
            return track.get();
    return nullptr;
}

} // namespace

AudioManager::AudioManager(DeviceOpener openDevice) : m_OpenDevice(std::move(openDevice)) {}

// Destroys the tracks while the device and the volumes they refer to still exist.
AudioManager::~AudioManager()
{
    UnloadAll();
}

bool AudioManager::OpenDevice()
{
    // An opener that returns nothing leaves the device already held in place. The outer test
    // avoids calling an empty std::function, which would throw.
    if (m_OpenDevice)
        if (QLMPlatform::AudioDevicePtr device = m_OpenDevice())
            m_pDevice = std::move(device);
    return m_pDevice != nullptr;
}

template <class TTrack>
bool AudioManager::Load(std::vector<std::unique_ptr<TTrack>>& tracks, const std::string& name,
                        const std::string& path, float volume, bool streaming)
{
    if (!m_pDevice)
        return true;
    QLMPlatform::OutputStreamPtr stream =
        QLMPlatform::OpenSound(m_pDevice, QLMPlatform::OpenSampleSource(path), streaming);
    if (!stream)
        return false;
    auto track = std::make_unique<TTrack>(this, name, std::move(stream));
    // The override also sets the stream volume from the manager's volume: a music track loaded at
    // 0.5 under a music volume of 0.8 gets 0.4. Names are not checked for duplicates, so a second
    // load under the same name adds a second track.
    track->SetVolume(volume);
    tracks.push_back(std::move(track));
    return true;
}

bool AudioManager::LoadSound(const std::string& name, const std::string& path, float volume)
{
    return Load(m_SoundTracks, name, path, volume, false);
}

bool AudioManager::LoadMusic(const std::string& name, const std::string& path, float volume)
{
    return Load(m_MusicTracks, name, path, volume, true);
}

void AudioManager::PlaySound(const std::string& name, bool loop)
{
    if (!m_pDevice)
        return;
    for (const auto& track : m_SoundTracks)
        if (track->GetName() == name)
            track->Play(loop);
}

void AudioManager::PlayMusic(const std::string& name, bool fade)
{
    if (!m_pDevice)
        return;
    for (const auto& track : m_MusicTracks)
    {
        if (track->GetName() != name)
            continue;
        // The old music is stopped before the new one is played. When both are the same track,
        // Play then clears the stopping flag that Stop has just set, and the music goes on.
        if (m_pCurrentMusic)
        {
            m_pCurrentMusic->SetFade(fade);
            m_pCurrentMusic->Stop();
        }
        track->SetFade(fade);
        track->Play();
        m_pCurrentMusic = track.get();
    }
}

void AudioManager::StopMusic(const std::string& name, bool fade)
{
    if (!m_pDevice)
        return;
    for (const auto& track : m_MusicTracks)
    {
        if (track->GetName() != name)
            continue;
        track->SetFade(fade);
        track->Stop();
        m_pCurrentMusic = nullptr;
    }
}

void AudioManager::StopAllSounds()
{
    if (!m_pDevice)
        return;
    for (const auto& track : m_SoundTracks)
        track->Stop();
}

CSoundTrack* AudioManager::FindSound(const std::string& name) const
{
    return m_pDevice ? FindFirst(m_SoundTracks, name) : nullptr;
}

CMusicTrack* AudioManager::FindMusic(const std::string& name) const
{
    return m_pDevice ? FindFirst(m_MusicTracks, name) : nullptr;
}

void AudioManager::UnloadSound(const std::string& name)
{
    if (!m_pDevice)
        return;
    std::erase_if(m_SoundTracks, [&](const auto& track) { return track->GetName() == name; });
}

void AudioManager::UnloadMusic(const std::string& name)
{
    if (!m_pDevice)
        return;
    std::erase_if(m_MusicTracks,
                  [&](const auto& track)
                  {
                      if (track->GetName() != name)
                          return false;
                      // The pointer does not own the track, so it has to be cleared before the
                      // erase destroys what it points to.
                      if (track.get() == m_pCurrentMusic)
                          m_pCurrentMusic = nullptr;
                      return true;
                  });
}

void AudioManager::UnloadAll()
{
    if (!m_pDevice)
        return;
    for (const auto& track : m_SoundTracks)
        track->GetStream()->Stop();
    m_SoundTracks.clear();
    m_MusicTracks.clear();
    m_pCurrentMusic = nullptr;
}

void AudioManager::Update(float dt)
{
    if (!m_pDevice)
        return;
    // Music that is no longer current needs updates too, since an outgoing track fades out here
    // after m_pCurrentMusic has moved on.
    for (const auto& track : m_MusicTracks)
        track->Update(dt);
    for (const auto& track : m_SoundTracks)
        if (track->IsLooping())
            track->Update(dt);
}

void AudioManager::SetSoundVolume(float volume)
{
    m_fSoundVolume = ClampUnit(volume);
}

void AudioManager::SetMusicVolume(float volume)
{
    m_fMusicVolume = ClampUnit(volume);
}

} // namespace QLMFramework
