#pragma once

#include "framework/app/Engine.h"
#include "framework/sound/AudioManager.h"
#include "platform/AudioDevice.h"
#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace QLMTest
{

constexpr int kLoopbackRate = 44100;

// Boots the session's engine with its audio on a loopback device, where a sound advances only when a
// test mixes it and so stays on, and loads a quarter-second tone under each name. The test may set
// up the engine further before it starts. False when the boot, the device or a sound fails.
inline bool BootWithLoopbackSounds(CHeadlessSession& session, std::initializer_list<const char*> names,
                                   const std::function<void(QLMFramework::CEngine&)>& configure = nullptr)
{
    const bool booted = session.Boot<QLMFramework::CEngine>(
        [&configure](QLMFramework::CEngine& engine)
        {
            engine.m_OpenAudioDevice = [] { return QLMPlatform::OpenLoopbackDevice(kLoopbackRate); };
            if (configure)
                configure(engine);
        });
    QLMFramework::AudioManager* audio = booted ? session.Engine().m_pAudioManager : nullptr;
    if (!audio || !audio->GetDevice())
        return false;
    for (const char* name : names)
    {
        const std::string path = session.Folder() + name + ".wav";
        WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kLoopbackRate, kLoopbackRate / 4);
        if (!audio->LoadSound(name, path, 1.0f))
            return false;
    }
    return true;
}

} // namespace QLMTest
