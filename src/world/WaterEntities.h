#pragma once

#include "framework/scene/Entity.h"

namespace QLMFramework
{

class CAnimationEffector;
class CSprite;
class CTerrainEntity;

// Watches the mouse buttons over the island and starts a ripple for each click on deep water.
// It draws nothing.
class CSystemWaterEntity : public CEntity
{
public:
    explicit CSystemWaterEntity(CTerrainEntity* world);

    void Update(float dt) override;

    CTerrainEntity* m_pWorld;
};

// One ripple on the water: it widens into a flat ring, fades in and out over two seconds with a
// splash, then removes itself. It takes its layer and depth from the world.
class CClickWaterEntity : public CEntity
{
public:
    CClickWaterEntity();

    void Update(float dt) override;
    void Render() override;

    // Owned by the entity manager.
    CAnimationEffector* m_pEffector = nullptr;
    // The resource manager's; none when the art is missing.
    CSprite* m_pSprite = nullptr;
};

} // namespace QLMFramework
