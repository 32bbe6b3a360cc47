#pragma once

#include "tribe/StateBodyEntity.h"

#include <cstdint>
#include <string>

class TiXmlElement;

namespace QLMFramework
{

// One body layer of a person (bare body, dress, hair, bone or flower): a part per group of actions,
// tinted with the layer's colour.
class CPartBodyEntity : public CStateBodyEntity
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
    // Replaces the parts by the set of the layer name ("Body", "Dress", "Hair", "Bone", "Flower");
    // below age 10 only "Body" and "Hair" have parts, and a child's hair is untinted. The variant
    // numbers the dress and hair pictures. Any other name builds nothing.
    void BuildParts(bool isMan, float age, const std::string& layer, int variant, std::uint32_t color);
    bool IsMan() const { return m_bMan; }
    std::uint32_t GetColor() const { return m_nColor; }

protected:
    // Puts a new part with the sex word into the slot, child of the layer.
    void CreatePart(int slot, const std::string& baseName, int mask);
    int PartSlotOf(int state) const override;
    void Rewind(CAnimStateBody& part, int state, int mode) const override;

    bool m_bMan = false;
    std::uint32_t m_nColor = 0xFFFFFFFF;

private:
    void BuildChildParts(const std::string& layer);
    void BuildAdultParts(const std::string& layer, int variant);
};

} // namespace QLMFramework
