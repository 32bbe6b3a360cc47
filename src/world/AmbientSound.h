#pragma once

#include "kit/Geometry.h"

#include <vector>

namespace QLMFramework
{

class CEntity;
class CSoundTrack;

// One sound that comes from places on the island, with the entities that make it; its volume
// follows the emitter nearest the screen centre.
class CAmbientSound
{
public:
    // Sources farther from the screen centre than this are barely heard.
    static constexpr float kHearingRadius = 300.0f;

    explicit CAmbientSound(CSoundTrack* track);

    CSoundTrack* GetTrack() const { return m_pTrack; }
    // Ignores an entity already listed.
    void AddEmitter(CEntity* entity);
    void RemoveEmitter(CEntity* entity);
    bool HasEmitters() const { return !m_Emitters.empty(); }
    const std::vector<CEntity*>& GetEmitters() const { return m_Emitters; }
    // The loudest emitter's falloff; the track adds the player's sound volume itself.
    void UpdateVolume();
    // The loudness factor of a source at that screen point: 1 at the centre, down to 0 at 300 pixels
    // from it and 0.001 beyond.
    static float GetFalloff(const CVector& point);
    // From the centre of the 800 x 600 screen.
    static float GetDistanceFromScreenCentre(const CVector& point);

private:
    CSoundTrack* m_pTrack; // the audio manager's
    // The world takes every emitter out before it is destroyed.
    std::vector<CEntity*> m_Emitters;
};

} // namespace QLMFramework
