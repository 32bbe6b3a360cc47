#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

class CSoundTrack;

// A person's voice: one of five recorded speakers per sex, whose lines are played when the person
// is selected, answers and sets off.
struct SHumanMusic
{
    static constexpr std::int32_t kPackages = 5;

    // The lines of that speaker; a number outside 2 to 5 speaks with the first one but is kept.
    void SetPackage(bool male, std::int32_t package);
    void Clear();

    // Each turn the next line, round again after the last; null without lines or when no loaded
    // sound has the name.
    CSoundTrack* NextDialogTrack();
    CSoundTrack* NextGoTrack();
    CSoundTrack* GetInTrack() const;

    std::vector<std::string> m_DialogTracks;
    std::int32_t m_nDialogIndex = 0;
    std::string m_sInTrack;
    std::vector<std::string> m_GoTracks;
    std::int32_t m_nGoIndex = 0;
    // -1 before one is chosen.
    std::int32_t m_nPackage = -1;
};

} // namespace QLMFramework
