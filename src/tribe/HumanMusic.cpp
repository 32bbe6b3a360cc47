/*
 * Builds the sound names of one speaker and hands out the matching tracks, the dialog and go lines
 * in turn. SetPackage fills the name lists, and the getters look a name up in the engine's audio
 * manager at each call, so only names and positions are kept between calls. Without an engine or
 * audio manager the lookup gives null.
 */
#include "tribe/HumanMusic.h"

#include "framework/app/Engine.h"
#include "framework/sound/AudioManager.h"

namespace QLMFramework
{

namespace
{

constexpr int kDialogLines = 3;
constexpr int kGoLines = 2;

CSoundTrack* FindTrack(const std::string& name)
{
    const CEngine* engine = GetEngine();
    const AudioManager* audio = engine ? engine->m_pAudioManager : nullptr;
    return audio ? audio->FindSound(name) : nullptr;
}

CSoundTrack* NextOf(const std::vector<std::string>& tracks, std::int32_t& index)
{
    if (tracks.empty())
        return nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= tracks.size())
        index = 0;
    CSoundTrack* track = FindTrack(tracks[static_cast<std::size_t>(index)]);
    // The turn moves on even when no sound was found, so a missing line is not retried: three
    // lines give 0, 1, 2, 0.
    index = (index + 1) % static_cast<std::int32_t>(tracks.size());
    return track;
}

} // namespace

void SHumanMusic::SetPackage(bool male, std::int32_t package)
{
    // Must come first: the names below are appended, and Clear also resets m_nPackage.
    Clear();
    m_nPackage = package;
    const std::int32_t speaker = package >= 2 && package <= kPackages ? package : 1;
    // A man with package 3 gets names such as "Man_3_dialog_1".
    const std::string prefix = std::string(male ? "Man_" : "Woman_") + std::to_string(speaker) + "_";
    for (int line = 1; line <= kDialogLines; ++line)
        m_DialogTracks.push_back(prefix + "dialog_" + std::to_string(line));
    for (int line = 1; line <= kGoLines; ++line)
        m_GoTracks.push_back(prefix + "go_" + std::to_string(line));
    m_sInTrack = prefix + "in";
}

void SHumanMusic::Clear()
{
    m_DialogTracks.clear();
    m_GoTracks.clear();
    m_nDialogIndex = 0;
    m_nGoIndex = 0;
    m_sInTrack.clear();
    m_nPackage = -1;
}

CSoundTrack* SHumanMusic::NextDialogTrack()
{
    return NextOf(m_DialogTracks, m_nDialogIndex);
}

CSoundTrack* SHumanMusic::NextGoTrack()
{
    return NextOf(m_GoTracks, m_nGoIndex);
}

CSoundTrack* SHumanMusic::GetInTrack() const
{
    return m_sInTrack.empty() ? nullptr : FindTrack(m_sInTrack);
}

} // namespace QLMFramework
