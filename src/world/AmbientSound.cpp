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
    const auto listed = [entity](const SEmitter& emitter)
    { return emitter.entity == entity && !emitter.alive.expired(); };
    if (std::none_of(m_Emitters.begin(), m_Emitters.end(), listed))
        m_Emitters.push_back({entity, entity->GetLifeToken()});
}

void CAmbientSound::RemoveEmitter(CEntity* entity)
{
    std::erase_if(m_Emitters, [entity](const SEmitter& emitter) { return emitter.entity == entity; });
}

bool CAmbientSound::HasEmitters() const
{
    return std::any_of(m_Emitters.begin(), m_Emitters.end(),
                       [](const SEmitter& emitter) { return !emitter.alive.expired(); });
}

std::vector<CEntity*> CAmbientSound::GetEmitters() const
{
    std::vector<CEntity*> living;
    for (const SEmitter& emitter : m_Emitters)
    {
        if (!emitter.alive.expired())
            living.push_back(emitter.entity);
    }
    return living;
}

// The player's sound volume is not applied here: the track multiplies by the audio manager's sound
// volume, which the options set from that very setting, so a second factor here would count it
// twice. Nor does it need a profile, which the map editor does not have.
void CAmbientSound::UpdateVolume()
{
    std::erase_if(m_Emitters, [](const SEmitter& emitter) { return emitter.alive.expired(); });
    float volume = kFloorVolume;
    for (const SEmitter& emitter : m_Emitters)
        volume =
            std::max(volume, GetFalloff(CVector(emitter.entity->GetWorldX(), emitter.entity->GetWorldY())));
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
