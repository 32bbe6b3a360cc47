#pragma once

#include "framework/scene/Entity.h"

#include <cstdint>
#include <string>

class TiXmlElement;

namespace QLMFramework
{

class CAnimEntity;
class CAnimStateBody;

// One body layer of a person (bare body, dress, hair, bone or flower): a part per group of actions,
// of which it shows the one for the person's state and facing, tinted with the layer's colour.
// Parts are built once per body; acting and turning only hide, show, rewind and mirror them.
class CPartBodyEntity : public CEntity
{
public:
    // The groups of actions a layer has a part for, in field order.
    enum EPartSlot
    {
        PART_WALK,
        PART_CHOP,
        PART_EAT,
        PART_DRINK,
        PART_CARRY,
        PART_GATHER_FRUIT,
        PART_QUARRY_STONE,
        PART_BUILD,
        PART_SUCK_DUMMY,
        PART_STAMP,
        PART_CURTSEY,
        PART_INTERCOURSE,
        PART_FISH,
        PART_COUNT
    };

    CPartBodyEntity();

    // The parts' animations read their world position when drawn: nothing below a layer follows
    // a move, so the person's every step does not visit its hundreds of animations.
    void OnPositionChanged() override {}
    // A plain layer keeps nothing in the island document.
    virtual bool SaveToXml(TiXmlElement& element) const;
    virtual bool LoadFromXml(const TiXmlElement& element);
    // Turns the layer, showing the stored action again: a rewinding action starts over.
    virtual void SetDirection(int direction);
    // Stops and hides every part's direction animations.
    virtual void HideParts();
    // Kills every part.
    virtual void RemoveParts();

    // Replaces the parts by the set of the layer name ("Body", "Dress", "Hair", "Bone", "Flower");
    // below age 10 only "Body" and "Hair" have parts, and a child's hair is untinted. The variant
    // numbers the dress and hair pictures. Any other name builds nothing.
    void BuildParts(bool isMan, float age, const std::string& layer, int variant, std::uint32_t color);
    // Shows the state's part in the stored facing; false, showing nothing, when the layer has none.
    bool SetAction(int state, int mode);

    // The part that plays the state, or null.
    CAnimStateBody* GetPart(int state) const;
    CAnimEntity* GetPartAnimation(int state, int direction) const;
    bool IsPlaying(int state, int direction) const;

    int GetDirection() const { return m_nDirection; }
    // NONE_STATE while no part shows.
    int GetState() const { return m_nState; }
    int GetMode() const { return m_nMode; }
    bool IsMan() const { return m_bMan; }
    std::uint32_t GetColor() const { return m_nColor; }

protected:
    // Puts a new part with the sex word into the slot, child of the layer.
    void CreatePart(int slot, const std::string& baseName, int mask);

    int m_nDirection = 0;
    int m_nState;
    CAnimStateBody* m_pParts[PART_COUNT] = {};
    bool m_bMan = false;
    int m_nMode;
    std::uint32_t m_nColor = 0xFFFFFFFF;

private:
    void BuildChildParts(const std::string& layer);
    void BuildAdultParts(const std::string& layer, int variant);
};

} // namespace QLMFramework
