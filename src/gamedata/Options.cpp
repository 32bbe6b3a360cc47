/*
 * Moves a player's settings between the ini file, the XML profile and the running program. The two
 * loading methods only fill the members; Apply makes them take effect and writes them back to the
 * ini. The platform core is acquired for each use and must be released on every path that got one.
 */
#include "gamedata/Options.h"

#include "framework/app/Engine.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/Conversions.h"
#include "platform/Core.h"

#include <tinyxml.h>

namespace QLMFramework
{

namespace
{

const char* const kSection = "SYSTEM";
// The quietest volume a record keeps; the audio manager itself goes down to 0.
const float kVolumeFloor = 0.001f;

} // namespace

void SOptions::LoadFromIni()
{
    // The defaults are set first because each is also the fallback passed to its ini read below.
    m_fSoundVolume = 1.0f;
    m_fMusicVolume = 0.8f;
    m_nWindowed = 1;
    m_nSysCursor = 1;
    if (QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire())
    {
        m_fSoundVolume = core->Ini_GetFloat(kSection, "SoundVolume", m_fSoundVolume);
        m_fMusicVolume = core->Ini_GetFloat(kSection, "MusicVolume", m_fMusicVolume);
        m_nWindowed = core->Ini_GetInt(kSection, "Windowed", m_nWindowed);
        m_nSysCursor = core->Ini_GetInt(kSection, "SysCursor", m_nSysCursor);
        core->Release();
    }
    // Set even when no core was available and the defaults stand.
    m_nLoaded = 1;
}

void SOptions::Apply()
{
    // Comes first so that the audio manager and the ini receive the same raised volumes.
    ClampVolumes();
    if (CEngine* engine = GetEngine(); engine && engine->m_pAudioManager)
    {
        engine->m_pAudioManager->SetMusicVolume(m_fMusicVolume);
        engine->m_pAudioManager->SetSoundVolume(m_fSoundVolume);
    }
    QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire();
    // The audio manager already has the volumes at this point; only the window, the cursor and the
    // ini are left out.
    if (!core)
        return;
    core->System_SetState(QLMPlatform::CORE_WINDOWED, m_nWindowed != 0);
    // The core's state is the reverse of the option: it hides the system's cursor when the option
    // is 0.
    core->System_SetState(QLMPlatform::CORE_HIDEMOUSE, m_nSysCursor == 0);
    core->Ini_SetFloat(kSection, "SoundVolume", m_fSoundVolume);
    core->Ini_SetFloat(kSection, "MusicVolume", m_fMusicVolume);
    core->Ini_SetInt(kSection, "Windowed", m_nWindowed);
    core->Ini_SetInt(kSection, "SysCursor", m_nSysCursor);
    core->Release();
}

void SOptions::ResetAndApply()
{
    // These are not the fallbacks of LoadFromIni, which start in a window with the system's cursor
    // and louder volumes.
    m_fSoundVolume = 0.5f;
    m_fMusicVolume = 0.5f;
    m_nWindowed = 0;
    m_nSysCursor = 0;
    Apply();
}

void SOptions::ClampVolumes()
{
    // A volume of 0 becomes 0.001.
    if (m_fSoundVolume < kVolumeFloor)
        m_fSoundVolume = kVolumeFloor;
    if (m_fMusicVolume < kVolumeFloor)
        m_fMusicVolume = kVolumeFloor;
}

void SOptions::SaveToXml(TiXmlElement& element) const
{
    element.SetAttribute("MusicVolume", FloatToString(m_fMusicVolume).c_str());
    element.SetAttribute("SoundVolume", FloatToString(m_fSoundVolume).c_str());
    element.SetAttribute("Windowed", IntToString(m_nWindowed).c_str());
    element.SetAttribute("SysCursor", IntToString(m_nSysCursor).c_str());
}

void SOptions::LoadFromXml(const TiXmlElement& element)
{
    if (const char* text = element.Attribute("MusicVolume"))
        m_fMusicVolume = StringToFloat(text);
    if (const char* text = element.Attribute("SoundVolume"))
        m_fSoundVolume = StringToFloat(text);
    if (const char* text = element.Attribute("Windowed"))
        m_nWindowed = StringToInt(text);
    if (const char* text = element.Attribute("SysCursor"))
        m_nSysCursor = StringToInt(text);
    ClampVolumes();
}

} // namespace QLMFramework
