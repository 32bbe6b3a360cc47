#pragma once

#include "objects/Object.h"

#include <memory>

namespace QLMFramework
{

class CParticleEntityEx;
class CSprite;
class CTimer;

// The camp fire: the tribe's grass hangs on its rack, the shaman lights its fire once, and every 900
// seconds one person of the tribe may fall ill.
class CCampEntity : public CObject
{
public:
    // Dark, with the illness clock running from here.
    CCampEntity(const SUniqueObject* prototype, float depth, const CVector& position);
    ~CCampEntity() override;

    // The camp, then a tuft on the rack for each bundle of grass in stock, five at most.
    void Render() override;
    // Writes a "camp" child with the fire and the illness clock.
    bool SaveToXml(TiXmlElement& element) override;
    // A camp is never saved under construction, so only the "camp" child is read. False when it is
    // damaged, which leaves the camp as it was; without one the camp stays as it is.
    bool LoadFromXml(const TiXmlElement& element) override;

    // The illness check: the first person of the tribe who may fall ill and draws badly does.
    void OnTimer(int timerId, int eventId) override;

    // A new fire in place of any before, crackling; it burns for the camp's life. Stays dark
    // without an entity manager.
    void LightFire();
    bool HasFire() const { return m_pFire != nullptr; }

    CParticleEntityEx* GetFire() const { return m_pFire; }
    CTimer* GetIllnessTimer() const { return m_pIllnessTimer; }

private:
    // A copy, so a purge of the script's resources cannot leave the camp drawing a freed sprite.
    std::unique_ptr<CSprite> m_pGrass;
    CParticleEntityEx* m_pFire = nullptr;
    CTimer* m_pIllnessTimer = nullptr;
};

// The bridge and its stages: under the mouse anywhere over its footprint, where its picture is
// transparent too, so its narrow deck is easy to point at.
class CBridgeEntity : public CObject
{
public:
    using CObject::CObject;

    void RenderHover(CSprite& sprite) override;
    bool IsMouseOver() override;
};

// The shipyard.
class CShipyardEntity : public CObject
{
public:
    using CObject::CObject;
};

} // namespace QLMFramework
