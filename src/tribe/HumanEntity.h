#pragma once

#include "framework/scene/Entity.h"
#include "gamedata/FamilyMember.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/Route.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

class CBodyBacketEntity;
class CChooseHumanEntity;
class CIdeasEntity;
class CNet;
class CPartBodyEntity;
class CSoundTrack;
class CSpriteEntity;
class CTMovEffector;
class CTerrainEntity;
struct STerrainCell;

// Hunger, thirst, vivacity and tiredness, each from 0 (worst) to 7 (full).
struct StructNeeds
{
    static constexpr float kFull = 7.0f;

    void SetHunger(float value);
    void SetThirst(float value);
    void SetVivacity(float value);
    void SetTiredness(float value);
    void Fill();
    // The four needs as one fraction of full: 0 exhausted, 1 satisfied.
    float GetAverage() const;

    float m_fHunger = kFull;
    float m_fThirst = kFull;
    float m_fVivacity = kFull;
    float m_fTiredness = kFull;
};

// Which of the five voice packages a person speaks with.
struct SHumanMusic
{
    static constexpr std::int32_t kPackages = 5;

    // Packages run from 1 to 5; others are refused and logged.
    void SetPackage(bool male, std::int32_t package);

    bool m_bMale = false;
    std::int32_t m_nPackage = 1;
};

// What a person does for the tribe.
struct StructProfession
{
    bool IsShaman() const { return m_bShaman; }
    void SetShaman(bool shaman) { m_bShaman = shaman; }

    bool m_bShaman = false;
};

// The person's relatives, by id.
struct StructFamily
{
    void AddMember(const SFamilyMember& member) { m_Members.push_back(member); }
    // The first member with that id.
    void RemoveMember(std::int32_t id);
    void Clear() { m_Members.clear(); }

    std::vector<SFamilyMember> m_Members;
};

// One person of the tribe: stands on one cell of the island's grid and marks it taken, walks its
// route a cell a step, and is drawn by its body layers, shadow, marker and idea bubble, all of
// them its children. The person entity itself draws nothing.
class CHumanEntity : public CEntity, public StructNeeds, public StructProfession, public StructFamily
{
public:
    // Starts hidden (inside a building) when asked to; otherwise it takes its cell, or the nearest
    // free one when its own is taken.
    CHumanEntity(CNet* net, std::int32_t id, const SHumanLook& look, float age, bool hidden,
                 const CVector& cell, const std::string& name);
    // Takes the person out of its world's sound emitters.
    ~CHumanEntity() override;

    // One frame: the walk, then the idea bubble.
    void Update(float dt) override;

    // Registers the person as the emitter of the track with its world, so the sound is heard at the
    // person. Nothing without a track or a world.
    void PlayPositionalSound(CSoundTrack* track);

    std::int32_t GetId() const { return m_nId; }
    float GetAge() const { return m_fAge; }
    bool IsMale() const { return m_Look.m_bSex; }
    bool IsSelected() const { return m_bSelected; }
    bool IsHidden() const { return m_bHidden; }
    const std::string& GetName() const { return m_sName; }
    const CVector& GetCell() const { return m_Cell; }
    std::int32_t GetDirection() const { return m_nDirection; }
    std::int32_t GetBodyAction() const { return m_nBodyAction; }
    CPartBodyEntity* GetBody() const { return m_pBody; }
    CBodyBacketEntity* GetBasket() const { return m_pBasket; }
    CIdeasEntity* GetIdeaBubble() const { return m_pIdeas; }
    // The idea the bubble shows; empty without a bubble.
    std::string GetIdea() const;
    // The seconds the bubble has left; 0 without one.
    float GetIdeaTime() const;
    CChooseHumanEntity* GetChooseMarker() const { return m_pChoose; }
    CTMovEffector* GetMover() const { return m_pMover; }
    SRoute& GetRoute() { return m_Route; }

    // Selecting closes the tutorial's selection hints; it is refused while the swing hints are up.
    void SetSelected(bool selected);
    // The body is rebuilt when the age crosses 10 or 16.
    void SetAge(float age);
    void SetLifeSpan(float age) { m_fLifeSpan = age; }
    float GetLifeSpan() const { return m_fLifeSpan; }
    void SetLook(const SHumanLook& look);
    const SHumanLook& GetLook() const { return m_Look; }
    void SetName(const std::string& name);
    // Rows further down draw on top; within a row, columns to the right.
    void UpdateDepth();
    // Records the two as husband and wife.
    void PairWith(CHumanEntity& other, bool kiss);

    // |dx| + |dy| to the cell, summed as reals and cut toward zero.
    int GetCellDistance(const CVector& cell) const;

    // Add mode 1 (the player's order) replaces the queue; add mode 0 (an urgent need) goes first.
    bool AddCommand(std::unique_ptr<SHumanCommand> command);
    void ClearCommands() { m_Commands.clear(); }
    // Drops the commands shared with a partner.
    void CancelJointCommands();
    // The state of the first urgent-need command; NONE_STATE without one.
    std::int32_t FindNeedCommand() const;
    bool HasCommand(std::int32_t state) const;
    bool HasCommandWithCell(const CVector& cell) const;
    bool HasCommandWithApproachPoint(const CVector& cell) const;

    // The player's orders that the person carries out in its own way: at the place of that cell,
    // or (without one) at the place the person chooses.
    void QueueEat(const CVector* cell);
    void QueueDrink(const CVector* cell);
    void QueueSleep(const CVector& cell);
    // With the partner's id, or with a partner the person finds.
    void QueueIntercourse(const std::int32_t* partnerId);
    void WalkToKindergarten();

    // The box of the body's current frame holds the mouse; no pixel test.
    bool IsMouseOver();
    bool IsIll() const { return m_bIll; }
    // A new bubble replaces the old one at once.
    void ShowIdea(const std::string& idea, float seconds);
    void PlayGoVoice();
    void RestartIdleTimer() { m_fIdleTime = 0.0f; }

    // Turns every layer; 0 to 7, other codes are refused.
    void SetDirection(std::int32_t direction);
    // The facing of a step from one cell to the next; the current facing for the same cell.
    std::int32_t DirectionTo(const CVector& from, const CVector& to) const;
    // Play modes: 0 once, 1 backwards once, 4 looping.
    void SetBodyAction(std::int32_t state, std::int32_t mode);
    // Shows the state with that load in the basket, in step with the body.
    void SetBodyActionFrame(std::int32_t state, std::int32_t mode, std::int32_t kind);
    // Inside a building the person draws nothing and frees its cell; coming out takes its cell,
    // or the nearest free one. The caller places the person.
    void SetHidden(bool hidden);
    // (Re)creates the layers for the sex and age.
    virtual void BuildBody();
    // The pixel point of the person's cell: where its feet stand, less the body's height.
    virtual CVector GetCellAnchor() const;
    // Leaves the old cell's mark and takes the new cell.
    void MoveToCell(const CVector& cell);
    // One walking step at a time: a step starts only once the previous one has arrived.
    void FollowRoute(float dt);

    // Writes the needs, profession, family, basket, illness and "Music" on the person's element.
    virtual bool SaveToXml(TiXmlElement& element) const;
    virtual bool LoadFromXml(const TiXmlElement& element);
    const std::deque<std::unique_ptr<SHumanCommand>>& GetCommands() const { return m_Commands; }

    CNet* m_pNet;
    std::int32_t m_nId;
    std::int32_t m_nBodyAction = NONE_STATE;
    bool m_bIll = false;
    float m_fIdleTime = 0.0f;
    SHumanMusic m_Music;

private:
    CTerrainEntity* GetWorld() const;
    void QueueNeed(std::int32_t state, const CVector& cell);
    // The grid cell the person stands on; null outside the grid or without a world.
    STerrainCell* GridCell() const;
    // Inside the grid and free for walking.
    bool IsWalkable(const CVector& cell) const;
    void LeaveCell();
    void TakeCell();
    void UpdateIdeaBubble(float dt);
    // Hands a new child to the entity manager; false (and the child deleted) without one.
    bool Adopt(CEntity* child);
    void KillLayers();

    CPartBodyEntity* m_pBody = nullptr;
    CPartBodyEntity* m_pDress = nullptr;
    CPartBodyEntity* m_pHair = nullptr;
    CPartBodyEntity* m_pAccessory = nullptr;
    CBodyBacketEntity* m_pBasket = nullptr;
    CTMovEffector* m_pMover = nullptr;
    SRoute m_Route;
    CIdeasEntity* m_pIdeas = nullptr;
    // Whole numbers: column and row.
    CVector m_Cell;
    std::string m_sName;
    float m_fAge;
    // The age of death.
    float m_fLifeSpan = 43.0f;
    SHumanLook m_Look;
    std::deque<std::unique_ptr<SHumanCommand>> m_Commands;
    bool m_bSelected = false;
    // 0 to 7.
    std::int32_t m_nDirection = 3;
    CChooseHumanEntity* m_pChoose = nullptr;
    CSpriteEntity* m_pShadow = nullptr;
};

} // namespace QLMFramework
