#pragma once

#include "kit/Geometry.h"

#include <memory>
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
    // Emitters that have been deleted count no more.
    bool HasEmitters() const;
    std::vector<CEntity*> GetEmitters() const;
    // The loudest living emitter's falloff, forgetting the deleted ones; the track adds the player's
    // sound volume itself.
    void UpdateVolume();
    // The loudness factor of a source at that screen point: 1 at the centre, down to 0 at 300 pixels
    // from it and 0.001 beyond.
    static float GetFalloff(const CVector& point);
    // From the centre of the 800 x 600 screen.
    static float GetDistanceFromScreenCentre(const CVector& point);

private:
    struct SEmitter
    {
        CEntity* entity;
        std::weak_ptr<const void> alive;
    };

    CSoundTrack* m_pTrack; // the audio manager's
    // Any entity may emit, also one that is no child of the island and dies with a parent of its
    // own: each is read only while its token shows it alive.
    std::vector<SEmitter> m_Emitters;
};

} // namespace QLMFramework
