#pragma once

#include "framework/app/Engine.h"
#include "framework/sound/AudioManager.h"
#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace QLMTest
{

// The sample rate of the tones' files.
constexpr int kToneRate = 44100;
// How long each tone lasts, in samples of kToneRate: a quarter of a second.
constexpr int kToneFrames = kToneRate / 4;

// Boots the session's engine on its stepped sound device and loads a tone under each name. The test
// may set up the engine further before it starts. False when the boot, the device or a sound fails.
inline bool BootWithTones(CHeadlessSession& session, std::initializer_list<const char*> names,
                          const std::function<void(QLMFramework::CEngine&)>& configure = nullptr)
{
    const bool booted = session.Boot<QLMFramework::CEngine>(configure);
    QLMFramework::AudioManager* audio = booted ? session.Engine().m_pAudioManager : nullptr;
    if (!audio || !audio->GetDevice())
        return false;
    for (const char* name : names)
    {
        const std::string path = session.Folder() + name + ".wav";
        WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kToneRate, kToneFrames);
        if (!audio->LoadSound(name, path, 1.0f))
            return false;
    }
    return true;
}

} // namespace QLMTest
