#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "objects/Object.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CAnimationEffector;

// A totem and its two construction stages. The second stage waits until every precious stone of its
// totem is found; the finished totem opens its mini-game, and a person sent to it plays there.
class CTotemEntity : public CObject
{
public:
    // A finished totem marks its mini-game open in the active profile, which counts only while a
    // game runs.
    CTotemEntity(const SUniqueObject* prototype, float depth, const CVector& position);

    // The second stage makes no progress, naming "IdeasNoJewel", while a stone of its totem is still
    // to be found. Finishing the totem moves the profile's totem counter past it and takes the
    // totem's stones off the island.
    CObject* BuildStep(float work, std::string& idea) override;

    // Leaves the island for the mini-game of a finished totem of that kind; a stage or another kind
    // does nothing.
    void StartMiniGame(std::int32_t kind);
};

// The spark that zigzags down a totem hint window before its mini-game opens: a particle child moved
// by an effector, the entity itself drawing nothing. It dies with the window that holds it.
class CTotemParticleMiniGame : public CEntity
{
public:
    // The flight starts at once; without an entity manager there is none.
    CTotemParticleMiniGame();

    // The flight has stopped at its end, or there is none to wait for.
    bool IsAnimationFinished();

private:
    // Only compared with the live descendants before use.
    CEntityRef<CAnimationEffector> m_pEffector;
};

} // namespace QLMFramework
