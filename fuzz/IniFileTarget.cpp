// The settings file "app.ini" in the per-user folder: read as the core takes its path, asked for
// every key the game asks for, then changed as the game changes it (each change rewrites the file).

#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "platform/IniFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("app.ini", data, size);
    QLMPlatform::CIniFile ini;
    ini.SetPath(path);

    const int language = ini.GetInt("SYSTEM", "Language", 0);
    QLMFuzz::ReportRead(ini.Get("LANGUAGES", std::to_string(language)).has_value());
    for (const char* key : {"Windowed", "SysCursor"})
        ini.GetInt("SYSTEM", key, 0);
    const float sound = ini.GetFloat("SYSTEM", "SoundVolume", 1.0f);
    const float music = ini.GetFloat("SYSTEM", "MusicVolume", 0.8f);
    ini.GetInt("DEBUG", "DebugInfo", 0);

    ini.SetInt("DEBUG", "DebugInfo", 0);
    ini.SetFloat("SYSTEM", "SoundVolume", sound);
    ini.SetFloat("SYSTEM", "MusicVolume", music);
    ini.SetInt("SYSTEM", "Windowed", 1);
    // Read back as the next start would.
    ini.SetPath(path);
    ini.GetFloat("SYSTEM", "SoundVolume", 1.0f);
    return 0;
}
