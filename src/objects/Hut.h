#pragma once

#include "objects/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimEntity;
class CHumanEntity;
class CLoveEntity;
class CParticleEntityEx;
class CSpriteEntity;
class CTimer;

// A dwelling hut: a tired person sleeps in it until rested, and a couple that goes in comes out with
// a baby. It keeps who is inside and their effects, and sends them out again.
class CHutEntity : public CObject
{
public:
    using CObject::CObject;
    ~CHutEntity() override;

    // Lets rested sleepers out, one a frame, a spouse who waited in vain, and the couple once its
    // hearts have risen.
    void Update(float dt) override;
    // An occupied hut is not pulled down: the player is told somebody is inside.
    void AskDelete() override;

    bool IsEmpty() const { return m_Occupants.empty(); }
    // Empty, or the person is the husband or wife of somebody inside.
    bool AcceptsHuman(const CHumanEntity& person) const;
    // A first sleeper brings the sleep particles and its snoring; a spouse joining for a child, the
    // hearts.
    void AddOccupant(CHumanEntity& person);
    void RemoveOccupant(const CHumanEntity& person);
    void RemoveAllOccupants();
    // The looping curtain animation over the door, at an offset from the hut.
    void SetCurtain(const std::string& animation, const CVector& offset);

    CParticleEntityEx* GetSleepingEffect() const { return m_pSleeping; }
    CLoveEntity* GetLove() const { return m_pLove; }
    CAnimEntity* GetCurtain() const { return m_pCurtain; }

    // Ids of the people inside, in the order they came in: a person can die while the hut still
    // lists it.
    std::vector<std::int32_t> m_Occupants;

private:
    // The person of that id on the island; null when it is gone.
    CHumanEntity* FindOccupant(std::int32_t id) const;
    void StopSleeping();
    // One who came in for a child and is still alone comes out after a while.
    void WaitForSpouse(float dt);

    CParticleEntityEx* m_pSleeping = nullptr;
    CLoveEntity* m_pLove = nullptr;
    CAnimEntity* m_pCurtain = nullptr;
    // Seconds the one inside has waited for its husband or wife.
    float m_fSpouseWait = 0.0f;
};

// The shaman hut and its stages: finishing it stirs the whole tribe.
class CHutShamanEntity : public CHutEntity
{
public:
    using CHutEntity::CHutEntity;

    // The finished hut leaves everybody longing for company, and nobody selected.
    CObject* BuildStep(float work, std::string& idea) override;
};

// The kindergarten: ground where the children play and the swing may stand. Every 500 seconds
// after it is placed or loaded it looks whether an adult minds the children.
class CKinderGartenEntity : public CObject
{
public:
    CKinderGartenEntity();
    CKinderGartenEntity(const SUniqueObject* prototype, float depth, const CVector& position);

    // Without an adult of 16 or more inside, the children under 10 run off.
    void OnTimer(int timerId, int eventId) override;

    bool ContainsCell(const CVector& cell) const;
    // The first person of 16 or more, in the island's order, standing inside.
    CHumanEntity* FindAdultInside() const;

    // The ground where the children play, cells inside the island.
    std::vector<CVector> m_Cells;

private:
    void StartCheck();

    CTimer* m_pCheckTimer = nullptr;
};

// The children's swing: seats one child for ten seconds, then sends it back to the kindergarten.
class CSwingEntity : public CObject
{
public:
    static constexpr std::int32_t kNobody = -1;

    CSwingEntity();
    CSwingEntity(const SUniqueObject* prototype, float depth, const CVector& position);

    // The tutorial's swing hints.
    void Update(float dt) override;
    void SetSelected(bool selected) override;
    // A seated child is written with its time, id and look.
    bool SaveToXml(TiXmlElement& element) override;
    bool LoadFromXml(const TiXmlElement& element) override;
    // An occupied swing is not pulled down.
    void AskDelete() override;
    void OnTimer(int timerId, int eventId) override;

    bool IsFree() const { return m_pSwingTimer == nullptr; }
    // The island's child of that id swings; false while occupied or without an island.
    bool SeatChild(std::int32_t childId);
    bool SeatChildWithLook(std::int32_t childId, bool male, std::uint32_t colour);
    // The ropes go up again and the child, if it is still there, walks back to the kindergarten.
    void FreeSeat();

    CTimer* GetSwingTimer() const { return m_pSwingTimer; }
    CSpriteEntity* GetCordage() const { return m_pCordage; }
    CAnimEntity* GetSwingingBody() const { return m_pBody; }

    // The child on the seat; meaningful only while it swings.
    std::int32_t m_nChildId = kNobody;

private:
    void StartSwinging(bool male, std::uint32_t colour);
    void KillSwinging();

    CTimer* m_pSwingTimer = nullptr;
    CSpriteEntity* m_pCordage = nullptr;
    CAnimEntity* m_pBody = nullptr;
    CAnimEntity* m_pShadow = nullptr;
    CAnimEntity* m_pHair = nullptr;
};

// The message window that tells the player somebody is inside.
void TellSomebodyInside(CObject& owner);

} // namespace QLMFramework
