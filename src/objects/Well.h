#pragma once

#include "objects/Object.h"

#include <vector>

namespace QLMFramework
{

class CAnimationEffector;
class CSpriteEntity;

// A drop of water on its way down from a spout. It slides its sprite down by the fall distance in
// the fall time, then stays at the bottom, paused, until its building replaces it. Only the sprite
// draws and only the effector moves.
class CDropletEntity : public CEntity
{
public:
    CDropletEntity(float fallTime, float fallDistance);

    // Landed: its fall has run to the end.
    bool IsFinished();

    CSpriteEntity* GetSprite() const { return m_pSprite; }
    CAnimationEffector* GetEffector() const { return m_pEffector; }

private:
    // Both null without an entity manager.
    CSpriteEntity* m_pSprite = nullptr;
    CAnimationEffector* m_pEffector = nullptr;
};

// The ripple where a droplet lands: it widens from nothing to full size while it fades in over 2
// seconds, widens a little more while it fades out in half a second, and then removes itself.
class CSkinWellEntity : public CEntity
{
public:
    CSkinWellEntity();

    // Kills the ripple once it has faded out.
    void Update(float dt) override;

    CAnimationEffector* GetEffector() const { return m_pEffector; }

private:
    CAnimationEffector* m_pEffector = nullptr;
};

// The glint on the water tower's barrel: pulse after pulse of 2.5 seconds, each at a new place
// near the glint's own with a new brightness and size.
class CAmoebaEntity : public CEntity
{
public:
    CAmoebaEntity();

    // The next pulse once the last one has ended.
    void Update(float dt) override;
    // Ends the pulse under way and starts a new one at a random place.
    void StartPulse();

    CSpriteEntity* GetSprite() const { return m_pSprite; }
    CAnimationEffector* GetEffector() const { return m_pEffector; }

private:
    // Null before the first pulse and without an entity manager.
    CAnimationEffector* m_pEffector = nullptr;
    CSpriteEntity* m_pSprite = nullptr;
};

// Where a building's water drips and how: the measures of the well and of the water tower.
struct SDripping
{
    // The droplets' place on the building.
    CVector start;
    float fallDistance;
    // The range of a replacement droplet's fall time, in seconds.
    float shortestFall;
    float longestFall;
    // The ripples' place on the building and their size.
    CVector rippleAt;
    float rippleScale;
};

// A drinking place whose water drips without end: two droplets are always falling, each one that
// lands is replaced by a new one, at most one a frame, while a ripple spreads where it landed. The
// building plays "FlowWater" at its place. Nothing of the water is saved: after loading, the
// droplets start afresh.
class CDrippingEntity : public CObject
{
public:
    // Replaces the first droplet of the list that has landed.
    void Update(float dt) override;

    const std::vector<CDropletEntity*>& GetDroplets() const { return m_Droplets; }

protected:
    CDrippingEntity(const SUniqueObject* prototype, float depth, const CVector& position,
                    const SDripping& dripping);

private:
    void AddDroplet(float fallTime);
    void AddRipple();

    const SDripping& m_Dripping;
    // Children, oldest first.
    std::vector<CDropletEntity*> m_Droplets;
};

// The well: people drink at it.
class CWellEntity : public CDrippingEntity
{
public:
    CWellEntity(const SUniqueObject* prototype, float depth, const CVector& position);
};

// The water tower: people drink at it, and its barrel glints.
class CWaterTowerEntity : public CDrippingEntity
{
public:
    CWaterTowerEntity(const SUniqueObject* prototype, float depth, const CVector& position);

    // Null without an entity manager.
    CAmoebaEntity* GetGlint() const { return m_pGlint; }

private:
    CAmoebaEntity* m_pGlint = nullptr;
};

} // namespace QLMFramework
