#pragma once

#include "objects/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QLMFramework
{

class CAnimEntity;
class CPanelSmileEntity;
class CParticleEntity;
class CParticleEntityEx;
class CSprite;
class CTimer;

// A maize garden: it grows through four states on its timer alone and stays ripe until a gatherer
// harvests it, which sows it afresh.
class CGardenEntity : public CObject
{
public:
    static constexpr std::uint32_t kRipe = 3;

    // Sown (state 0), and never updated each frame: its timer drives it.
    CGardenEntity(const SUniqueObject* prototype, float depth, const CVector& position);
    ~CGardenEntity() override;

    // The sprout and the young maize stand in for the building's picture in states 1 and 2; the
    // ripe maize is a child drawn over the picture.
    void Render() override;
    // Writes a "garden" child with the state and, while it grows, the timer's clock.
    bool SaveToXml(TiXmlElement& element) override;
    // False when the "garden" child is damaged; without one the garden stays as it is.
    bool LoadFromXml(const TiXmlElement& element) override;

    // The next growth state at the end of its 120 seconds.
    void OnTimer(int timerId, int eventId) override;

    // A state above ripe is ripe. Every state below ripe lasts 120 seconds on a fresh timer.
    void SetState(std::uint32_t state);
    // Sown again, as a harvest leaves it.
    void ResetGrowth();
    bool IsRipe() const { return m_nState == kRipe; }
    std::uint32_t GetState() const { return m_nState; }

    CAnimEntity* GetRipeAnimation() const { return m_pRipe; }
    CTimer* GetGrowthTimer() const { return m_pGrowthTimer; }

private:
    std::uint32_t m_nState = 0;
    // Copies, so a purge of the script's resources cannot leave the garden drawing freed sprites.
    std::unique_ptr<CSprite> m_pSprout;
    std::unique_ptr<CSprite> m_pYoung;
    CAnimEntity* m_pRipe = nullptr;
    CTimer* m_pGrowthTimer = nullptr;
};

// The oven bakes its meals one after another into bread, 50 seconds of game time each, with smoke
// and fire showing while it bakes; the bread waits there until it is carried to a food depot.
class COvenEntity : public CObject
{
public:
    using CObject::CObject;
    ~COvenEntity() override;

    // Bakes the first meal for 50 seconds of game time, then the next one, with the fire burning
    // while there is meal; the time beyond a baking goes to the next meal, so longer frames bake
    // no slower.
    void Update(float dt) override;
    // Writes an "oven" child with the meal and the bread, and with meal in the fire, its "time".
    bool SaveToXml(TiXmlElement& element) override;
    // False when the "oven" child is damaged or its time negative; without one the oven stays as
    // it is, and without a time the meal in the fire bakes from the start.
    bool LoadFromXml(const TiXmlElement& element) override;

    // Counts below 0 are 0. The meal hint counts the meal waiting behind the one in the fire.
    void SetMealCount(std::int32_t meal);
    void SetBreadCount(std::int32_t bread);
    std::int32_t GetMealCount() const { return m_nMeal; }
    std::int32_t GetBreadCount() const { return m_nBread; }

    CParticleEntityEx* GetSmoke() const { return m_pSmoke; }
    CParticleEntityEx* GetFire() const { return m_pFire; }
    CPanelSmileEntity* GetMealHint() const { return m_pMealHint; }
    CPanelSmileEntity* GetBreadHint() const { return m_pBreadHint; }

private:
    void LightFire();

    std::int32_t m_nMeal = 0;
    std::int32_t m_nBread = 0;
    float m_fBakedSeconds = 0.0f; // game seconds the meal in the fire has baked
    CParticleEntityEx* m_pSmoke = nullptr;
    CParticleEntityEx* m_pFire = nullptr;
    CPanelSmileEntity* m_pMealHint = nullptr;
    CPanelSmileEntity* m_pBreadHint = nullptr;
};

// The mill grinds one wheat into one meal every 25 seconds while it has wheat, with its wheel,
// blades and sprays moving and its sound playing; idle, all of it stands still.
class CMillEntity : public CObject
{
public:
    // Idle and empty. A finished mill unlocks the sliding-board game of the running game.
    CMillEntity(const SUniqueObject* prototype, float depth, const CVector& position);
    ~CMillEntity() override;

    // Writes a "mill" child with the wheat and the meal; the cycle's progress is not kept.
    bool SaveToXml(TiXmlElement& element) override;
    // False when the "mill" child is damaged; without one the mill stays as it is.
    bool LoadFromXml(const TiXmlElement& element) override;

    // The end of a cycle: one wheat becomes one meal, and the next cycle starts while wheat is left.
    void OnTimer(int timerId, int eventId) override;

    // Counts below 0 are 0. Wheat starts a cycle when none runs; a cycle under way keeps its time.
    void SetWheatCount(std::int32_t wheat);
    void SetMealCount(std::int32_t meal);
    std::int32_t GetWheatCount() const { return m_nWheat; }
    std::int32_t GetMealCount() const { return m_nMeal; }

    CTimer* GetWorkTimer() const { return m_pWorkTimer; }
    CAnimEntity* GetBlades() const { return m_pBlades; }
    CAnimEntity* GetInterior() const { return m_pInterior; }
    CAnimEntity* GetWheel() const { return m_pWheel; }
    const std::vector<CParticleEntity*>& GetSprays() const { return m_Sprays; }
    CPanelSmileEntity* GetMealHint() const { return m_pMealHint; }

private:
    void AddSpray(const CVector& offset);

    std::int32_t m_nWheat = 0;
    std::int32_t m_nMeal = 0;
    CTimer* m_pWorkTimer = nullptr;
    // Each mill plays its own copies, so one mill never stops or hurries another's.
    CAnimEntity* m_pBlades = nullptr;
    CAnimEntity* m_pInterior = nullptr;
    CAnimEntity* m_pWheel = nullptr;
    // Children, which die with the mill.
    std::vector<CParticleEntity*> m_Sprays;
    CPanelSmileEntity* m_pMealHint = nullptr;
};

} // namespace QLMFramework
