#pragma once

#include "framework/scene/Entity.h"
#include "kit/Geometry.h"

namespace QLMFramework
{

class CAnimEntity;
class CHumanEntity;
class CParticleEntityEx;

// The chips that fly off a tree at an axe stroke: a short burst of particles beside the person,
// gone after two seconds. The entity itself draws nothing; its particle child does.
class CParticalChopEntity : public CEntity
{
public:
    // Fires the burst 80 pixels to the side the person faces, on the person's layer just in front
    // of it. The caller hands the entity to the entity manager.
    explicit CParticalChopEntity(CHumanEntity& person);

    // Ages on the scaled frame time; at two seconds it dies with its particles.
    void Update(float dt) override;

    CParticleEntityEx* GetParticles() const { return m_pParticles; }

private:
    CParticleEntityEx* m_pParticles = nullptr;
    float m_fAge = 0.0f;
};

// The splinters and dust where a pick strikes a stone: one run of its animation, then gone.
class CParticalMineStoneEntity : public CEntity
{
public:
    // Plays the animation "ManQuarryStoneEffect" once at the person, mirrored for a person facing
    // right and moved to a woman's reach, and takes it as its own child. Returns the world position
    // where it plays; the caller places this entity there and hands it to the entity manager.
    CVector Start(CHumanEntity& person);

    // Dies once the animation has stopped, or when there is none to play.
    void Update(float dt) override;

    CAnimEntity* GetEffect() const { return m_pEffect; }

private:
    CAnimEntity* m_pEffect = nullptr;
};

} // namespace QLMFramework
