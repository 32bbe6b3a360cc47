#include "world/AmbientSound.h"

#include "framework/scene/Entity.h"
#include "framework/sound/Track.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

const CVector kScreenCentre(400.0f, 300.0f);
// Never fully silent: a sound far off the screen still plays, only very quietly.
constexpr float kFloorVolume = 0.001f;

} // namespace

CAmbientSound::CAmbientSound(CSoundTrack* track) : m_pTrack(track) {}

void CAmbientSound::AddEmitter(CEntity* entity)
{
    if (std::find(m_Emitters.begin(), m_Emitters.end(), entity) == m_Emitters.end())
        m_Emitters.push_back(entity);
}

void CAmbientSound::RemoveEmitter(CEntity* entity)
{
    std::erase(m_Emitters, entity);
}

// The player's sound volume is not applied here: the track multiplies by the audio manager's sound
// volume, which the options set from that very setting, so a second factor here would count it
// twice. Nor does it need a profile, which the map editor does not have.
void CAmbientSound::UpdateVolume()
{
    float volume = kFloorVolume;
    for (CEntity* emitter : m_Emitters)
        volume = std::max(volume, GetFalloff(CVector(emitter->GetWorldX(), emitter->GetWorldY())));
    m_pTrack->SetVolume(volume);
}

float CAmbientSound::GetFalloff(const CVector& point)
{
    const float distance = GetDistanceFromScreenCentre(point);
    if (distance > kHearingRadius)
        return kFloorVolume;
    return 1.0f - distance / kHearingRadius;
}

float CAmbientSound::GetDistanceFromScreenCentre(const CVector& point)
{
    return (point - kScreenCentre).GetLength();
}

} // namespace QLMFramework
