#pragma once

#include "tribe/StateBodyEntity.h"

#include <string>

namespace QLMFramework
{

// The dinosaur's body: a part per action, untinted and without sex word; a bite starts over at
// every action and turn, walking and laying go on.
class CBodyDinoEntity : public CStateBodyEntity
{
public:
    // The actions the body has a part for, in field order.
    enum EPartSlot
    {
        PART_WALK,
        PART_FEED_TREE,
        PART_FEED_GROUND,
        PART_LAY_EGG,
        PART_COUNT
    };

    CBodyDinoEntity();

    // Also hides the parts themselves.
    void HideParts() override;

    // Replaces the parts by those of the variant; any name but "Dino" builds nothing.
    void CreateParts(const std::string& name, int variant);
    // Puts a new untinted part without sex word into the slot, child of the body.
    void CreatePart(int slot, const std::string& baseName, int mask);

protected:
    int PartSlotOf(int state) const override;
    void Rewind(CAnimStateBody& part, int state, int mode) const override;
};

} // namespace QLMFramework
