#pragma once

#include "framework/sound/Track.h"
#include "platform/AudioDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

// The engine's sound manager: holds the audio device, the named sound effects and music tracks,
// plays them by name, keeps one current music and the sound and music volumes. Without a device
// the game runs silent: every operation does nothing, while loading still reports success.
class AudioManager
{
public:
    using DeviceOpener = std::function<QLMPlatform::AudioDevicePtr()>;

    // Nothing is opened yet; OpenDevice asks the opener (the system's default device unless a test
    // or tool passes its own).
    explicit AudioManager(DeviceOpener openDevice = QLMPlatform::OpenDevice);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // True when a device is held afterwards; a newly opened device replaces the one held.
    bool OpenDevice();
    // Empty when the game runs silent.
    QLMPlatform::AudioDevicePtr GetDevice() const { return m_pDevice; }

    // Paths are Windows-style. False when the file cannot be opened or decoded; nothing is added.
    // An effect returns before its samples are decoded: its first play waits for them.
    bool LoadSound(const std::string& name, const std::string& path, float volume);
    bool LoadMusic(const std::string& name, const std::string& path, float volume);

    // Plays every sound track of that name.
    void PlaySound(const std::string& name, bool loop);
    // Fades out the current music and starts the named one; the current music itself goes on
    // without a restart. An unknown name leaves the current music playing.
    void PlayMusic(const std::string& name, bool fade);
    // Stops every music track of that name; when any matched, no music is current afterwards,
    // even if another one was.
    void StopMusic(const std::string& name, bool fade);
    void StopAllSounds();

    // The first track of that name; it lives as long as the manager unless unloaded.
    CSoundTrack* FindSound(const std::string& name) const;
    CMusicTrack* FindMusic(const std::string& name) const;

    void UnloadSound(const std::string& name);
    void UnloadMusic(const std::string& name);
    void UnloadAll();

    // Once a frame with the scaled frame time: music fades, then looping sounds restart.
    void Update(float dt);

    // Clamped to 0..1. The sound volume applies at each sound's next play; music moves toward the
    // music volume in its updates.
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    float GetSoundVolume() const { return m_fSoundVolume; }
    float GetMusicVolume() const { return m_fMusicVolume; }

private:
    template <class TTrack>
    bool Load(std::vector<std::unique_ptr<TTrack>>& tracks, const std::string& name, const std::string& path,
              float volume, bool streaming);

    DeviceOpener m_OpenDevice;
    QLMPlatform::AudioDevicePtr m_pDevice;
    std::vector<std::unique_ptr<CSoundTrack>> m_SoundTracks;
    std::vector<std::unique_ptr<CMusicTrack>> m_MusicTracks;
    float m_fSoundVolume = 1.0f;
    float m_fMusicVolume = 0.8f;
    CMusicTrack* m_pCurrentMusic = nullptr; // not owned: one of m_MusicTracks
};

} // namespace QLMFramework
