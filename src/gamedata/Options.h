#pragma once

#include <cstdint>

class TiXmlElement;

namespace QLMFramework
{

// One player's sound and music volumes, window mode and cursor choice. Moves them between the
// profile, the ini file and the running program.
struct SOptions
{
    // Reads SYSTEM/SoundVolume, MusicVolume, Windowed and SysCursor; without a core or a key the
    // defaults 1.0, 0.8, 1 and 1. No clamping here.
    void LoadFromIni();
    // Clamps, hands the volumes to the audio manager, the window mode and cursor to the core,
    // then writes the four values to the ini. Parts without an engine or a core are skipped.
    void Apply();
    // The defaults of an options dialog's reset button, applied at once.
    void ResetAndApply();
    // Raises each volume below the floor to it; nothing here lowers a volume above 1.
    void ClampVolumes();

    // Sets "MusicVolume", "SoundVolume", "Windowed" and "SysCursor"; the loaded mark is not kept.
    void SaveToXml(TiXmlElement& element) const;
    // A missing attribute leaves its member unchanged; the volumes are clamped afterwards.
    void LoadFromXml(const TiXmlElement& element);

    float m_fSoundVolume = 1.0f;
    float m_fMusicVolume = 0.8f;
    // Non-zero: run in a window.
    std::int32_t m_nWindowed = 0;
    // Non-zero: the system's cursor instead of the cursor sprite.
    std::int32_t m_nSysCursor = 0;
    // 1 once read from the ini.
    std::int32_t m_nLoaded = 0;
};

} // namespace QLMFramework
