/*
 * Builds the dinosaur's pictures for one variant and decides which of them belongs to a state.
 * CreateParts runs through the table and hands each row to CreatePart, which fills m_Parts.
 * PartSlotOf and Rewind override the base class to choose the slot and the frame an action starts
 * from. The body needs an entity manager before CreateParts, or no part is made.
 */
#include "tribe/BodyDinoEntity.h"

#include "framework/scene/EntityServices.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "tribe/AnimStateBody.h"

namespace QLMFramework
{

namespace
{

struct SDinoPart
{
    int slot;
    const char* word;
    int mask;
};

constexpr SDinoPart kDinoParts[] = {
    {CBodyDinoEntity::PART_WALK, "WalkBody", CAnimStateBody::MASK_ALL},
    {CBodyDinoEntity::PART_FEED_TREE, "FeedTreeBody", CAnimStateBody::MASK_LEFT},
    {CBodyDinoEntity::PART_FEED_GROUND, "FeedGroundBody", CAnimStateBody::MASK_ALL},
    {CBodyDinoEntity::PART_LAY_EGG, "LayEggBody", CAnimStateBody::MASK_DOWN},
};

} // namespace

CBodyDinoEntity::CBodyDinoEntity() : CStateBodyEntity(PART_COUNT) {}

void CBodyDinoEntity::HideParts()
{
    CStateBodyEntity::HideParts();
    for (CAnimStateBody* part : m_Parts)
    {
        if (part)
            part->Hide();
    }
}

void CBodyDinoEntity::CreateParts(const std::string& name, int variant)
{
    if (name != "Dino")
        return;
    // Variant 2 gives names such as Dino2_WalkBody, to which the part adds the direction word.
    const std::string base = name + std::to_string(variant) + "_";
    for (const SDinoPart& part : kDinoParts)
        CreatePart(part.slot, base + part.word, part.mask);
}

void CBodyDinoEntity::CreatePart(int slot, const std::string& baseName, int mask)
{
    // Checked before the part is allocated, since AdoptBodyPart needs the manager; when the check
    // fails the slot keeps what it held.
    if (slot >= 0 && slot < PART_COUNT && ManagerOf(*this))
        AdoptBodyPart(*this, m_Parts[static_cast<std::size_t>(slot)],
                      new CAnimStateBody(baseName, mask, CAnimStateBody::kUntinted));
}

int CBodyDinoEntity::PartSlotOf(int state) const
{
    switch (state)
    {
    case WALK_STATE:
        return CBodyDinoEntity::PART_WALK;
    case FEED_TREE:
        return CBodyDinoEntity::PART_FEED_TREE;
    case FEED_GROUND:
        return CBodyDinoEntity::PART_FEED_GROUND;
    case LAY_EGG_STATE:
        return CBodyDinoEntity::PART_LAY_EGG;
    default:
        // Not 0, which is PART_WALK and would show the walk for an unknown state.
        return -1;
    }
}

// Every bite starts over; walking and laying go on where they stood.
void CBodyDinoEntity::Rewind(CAnimStateBody& part, int state, int /*mode*/) const
{
    if (state == FEED_TREE || state == FEED_GROUND)
        part.SetFrame(0);
}

} // namespace QLMFramework
