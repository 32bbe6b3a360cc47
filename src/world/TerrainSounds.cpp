/*
 * Keeps the island's ambient sounds in m_AmbientSounds, one entry for a track with the entities
 * that emit it. Adding an emitter joins the track's entry, or starts the track and makes one; the
 * update drops entries that are over and sets the volume of the rest. Clearing stops the tracks
 * first, while the other removals leave them playing.
 */
#include "world/AmbientSound.h"
#include "world/TerrainEntity.h"

#include "framework/sound/Track.h"

#include <algorithm>

namespace QLMFramework
{

void CTerrainEntity::AddAmbientSoundEmitter(CSoundTrack* track, CEntity* entity)
{
    if (!track)
        return;
    // An entity emits one sound at a time, so it leaves its old one first; that entry may stay
    // empty until the next update.
    RemoveAmbientSoundEmitter(entity);
    const auto found = std::find_if(m_AmbientSounds.begin(), m_AmbientSounds.end(),
                                    [track](const auto& sound) { return sound->GetTrack() == track; });
    if (found != m_AmbientSounds.end())
    {
        (*found)->AddEmitter(entity);
        (*found)->UpdateVolume();
        return;
    }
    // The track is shared by name, so every emitter of it hears one sound, started here once.
    track->Play(false);
    auto sound = std::make_unique<CAmbientSound>(track);
    sound->AddEmitter(entity);
    sound->UpdateVolume();
    m_AmbientSounds.push_back(std::move(sound));
}

// A sound left without emitters is not stopped: it plays on to its end at its last volume.
void CTerrainEntity::UpdateAmbientSounds()
{
    std::erase_if(m_AmbientSounds, [](const std::unique_ptr<CAmbientSound>& sound)
                  { return !sound->GetTrack()->GetStream()->IsPlaying() || !sound->HasEmitters(); });
    for (const auto& sound : m_AmbientSounds)
        sound->UpdateVolume();
}

bool CTerrainEntity::RemoveAmbientSound(CSoundTrack* track)
{
    return std::erase_if(m_AmbientSounds, [track](const std::unique_ptr<CAmbientSound>& sound)
                         { return sound->GetTrack() == track; }) != 0;
}

void CTerrainEntity::RemoveAmbientSoundEmitter(CEntity* entity)
{
    for (const auto& sound : m_AmbientSounds)
        sound->RemoveEmitter(entity);
}

void CTerrainEntity::ClearAmbientSounds()
{
    for (const auto& sound : m_AmbientSounds)
        sound->GetTrack()->Stop();
    m_AmbientSounds.clear();
}

float CTerrainEntity::GetSoundFalloffAtCell(const CVector& cell)
{
    const float size = static_cast<float>(kCellSize);
    const CVector corner(GetWorldX() + cell.x * size, GetWorldY() + cell.y * size);
    const float distance = CAmbientSound::GetDistanceFromScreenCentre(corner);
    if (distance > CAmbientSound::kHearingRadius)
        return 0.0f;
    // Falls off in a straight line from 1 at the screen's centre, over 0.5 at half the hearing
    // radius, to 0 at its rim.
    return 1.0f - distance / CAmbientSound::kHearingRadius;
}

} // namespace QLMFramework
