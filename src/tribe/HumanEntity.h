#pragma once

#include "framework/scene/Entity.h"
#include "gamedata/FamilyMember.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

class CNet;
class CSoundTrack;

// Hunger, thirst, vivacity and tiredness, each from 0 (worst) to 7 (full).
struct StructNeeds
{
    static constexpr float kFull = 7.0f;

    void SetHunger(float value);
    void SetThirst(float value);
    void SetVivacity(float value);
    void SetTiredness(float value);
    void Fill();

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

// One person of the tribe, walking on the island's search grid.
class CHumanEntity : public CEntity
{
public:
    CHumanEntity(CNet* net, std::int32_t id, const SHumanLook& look, float age, bool hidden,
                 const CVector& cell, const std::string& name);
    // Takes the person out of its world's sound emitters.
    ~CHumanEntity() override;

    // Until the tribe's own body animations come, a person is drawn as its figure from the
    // windows, small, facing its direction, feet on its cell.
    void Render() override;

    // Registers the person as the emitter of the track with its world, so the sound is heard at the
    // person. Nothing without a track or a world.
    void PlayPositionalSound(CSoundTrack* track);

    std::int32_t GetId() const { return m_nId; }
    float GetAge() const { return m_fAge; }
    bool IsMale() const { return m_Look.m_bSex; }
    bool IsSelected() const { return m_bSelected; }
    const std::string& GetName() const { return m_sName; }
    const CVector& GetCell() const { return m_Cell; }

    void SetSelected(bool selected) { m_bSelected = selected; }
    void SetAge(float age) { m_fAge = age; }
    void SetLifeSpan(float age) { m_fLifeSpan = age; }
    void SetLook(const SHumanLook& look);
    void SetName(const std::string& name) { m_sName = name; }
    // Lower people draw in front, like objects.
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
    bool HasCommandCellAt(const CVector& cell) const;
    bool HasCommandApproachAt(const CVector& cell) const;

    // The player's orders that the person carries out in its own way: at the place of that cell,
    // or (without one) at the place the person chooses.
    void QueueEat(const CVector* cell);
    void QueueDrink(const CVector* cell);
    void QueueSleep(const CVector& cell);
    // With the partner's id, or with a partner the person finds.
    void QueueIntercourse(const std::int32_t* partnerId);
    void WalkToKindergarten();

    // The mouse lies on the person's body.
    bool IsMouseOver();
    bool IsIll() const { return m_bIll; }
    // Shows the idea bubble for that long, replacing the current one.
    void ShowIdea(const std::string& sprite, float seconds);
    void PlayGoVoice();
    void RestartIdleTimer() { m_fIdleTime = 0.0f; }
    // 0 to 7; other values are refused.
    void SetDirection(std::int32_t direction);

    // Writes "Music" on the person's element of the island document.
    virtual bool SaveToXml(TiXmlElement& element) const;
    virtual bool LoadFromXml(const TiXmlElement& element);
    const std::deque<std::unique_ptr<SHumanCommand>>& GetCommands() const { return m_Commands; }

    CNet* m_pNet;
    std::int32_t m_nId;
    SHumanLook m_Look;
    float m_fAge;
    // The age of death.
    float m_fLifeSpan = 0.0f;
    // Inside a building.
    bool m_bHidden;
    bool m_bSelected = false;
    // Whole numbers: column and row.
    CVector m_Cell;
    std::string m_sName;
    // 0 to 7.
    std::int32_t m_nDirection = 0;
    bool m_bIll = false;
    // The idea bubble shown and the seconds it has left.
    std::string m_sIdea;
    float m_fIdeaTime = 0.0f;
    float m_fIdleTime = 0.0f;
    // The body's box around the person's position, until the body is drawn from its animation.
    CRect m_BodyBox{-15.0f, -45.0f, 15.0f, 50.0f};
    StructNeeds m_Needs;
    StructProfession m_Profession;
    StructFamily m_Family;
    SHumanMusic m_Music;

private:
    // Which tint of the look a figure part takes; Render lists the tints in this order.
    enum ETint
    {
        TINT_HAIR,
        TINT_BODY,
        TINT_DRESS,
        TINT_NONE,
    };
    struct SFigurePart
    {
        std::string name;
        ETint tint;
    };

    void QueueNeed(std::int32_t state, const CVector& cell);
    // Names the figure's parts, back to front, for the look as it is now.
    void BuildFigure();

    // The parts are named once per look, not every frame. m_Look is open to writing, so the look
    // they were named for is kept and Render names them again when the two differ.
    std::vector<SFigurePart> m_Figure;
    SHumanLook m_FigureLook;

    std::deque<std::unique_ptr<SHumanCommand>> m_Commands;
};

} // namespace QLMFramework
