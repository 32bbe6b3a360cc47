/*
 * Fills the part slots of one body layer and tells the base class which slot plays a state and how
 * that part starts over. BuildParts clears the old parts, then picks the child or the adult table
 * by age. Either table gives the slot and the start of an animation name, to which the layer's own
 * word is added. Later the base class's SetAction asks PartSlotOf for the slot and calls Rewind
 * before it shows the part. A slot that the chosen table lacks stays null, and its states then
 * show nothing.
 */
#include "tribe/PartBodyEntity.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "tribe/AnimStateBody.h"

namespace QLMFramework
{

namespace
{

constexpr float kAdultAge = 10.0f;

struct SAdultPart
{
    int slot;
    const char* action;
    int mask;
};

// There is no row for PART_SUCK_DUMMY, so an adult layer shows nothing for SUCK_DUMMY. The order
// of the rows is free, because each names its slot.
constexpr SAdultPart kAdultParts[] = {
    {CPartBodyEntity::PART_WALK, "Walk", CAnimStateBody::MASK_ALL},
    {CPartBodyEntity::PART_CHOP, "Chop", CAnimStateBody::MASK_LEFT},
    {CPartBodyEntity::PART_QUARRY_STONE, "QuarryStone", CAnimStateBody::MASK_LEFT},
    {CPartBodyEntity::PART_GATHER_FRUIT, "GatherFruit", CAnimStateBody::MASK_LEFT},
    {CPartBodyEntity::PART_EAT, "Eat", CAnimStateBody::MASK_ALL},
    {CPartBodyEntity::PART_DRINK, "Drink", CAnimStateBody::MASK_ALL & ~CAnimStateBody::MASK_DOWN},
    {CPartBodyEntity::PART_CARRY, "Carry", CAnimStateBody::MASK_ALL},
    {CPartBodyEntity::PART_BUILD, "Build", CAnimStateBody::MASK_ALL},
    {CPartBodyEntity::PART_STAMP, "Stamp", CAnimStateBody::MASK_ALL},
    {CPartBodyEntity::PART_CURTSEY, "Curtsey", CAnimStateBody::MASK_ALL},
    {CPartBodyEntity::PART_INTERCOURSE, "Intercourse", CAnimStateBody::MASK_ALL},
    {CPartBodyEntity::PART_FISH, "Fish", CAnimStateBody::MASK_LEFT},
};

struct SChildPart
{
    int slot;
    const char* action;
};

// Children have just these three slots. A state such as EAT_STATE still maps to a slot, but that
// slot is null in a child's layer and SetAction returns false.
constexpr SChildPart kChildParts[] = {
    {CPartBodyEntity::PART_WALK, "Baby12Walk"},
    {CPartBodyEntity::PART_STAMP, "Baby12Stamp"},
    {CPartBodyEntity::PART_SUCK_DUMMY, "Baby12SuckDummy"},
};

// How an action starts over when it is shown.
enum ERewind
{
    REWIND_NONE,
    REWIND_FIRST_FRAME,
    // To the first frame, then into the requested mode even when the part already has it.
    REWIND_FIRST_FRAME_AND_MODE,
    // Backwards from the last frame.
    REWIND_REVERSE
};

// States left to the default keep the frame their part has reached. Walking and carrying are among
// them, so a turn, which runs SetAction again, does not throw the step back to its beginning.
ERewind RewindOf(int state)
{
    switch (state)
    {
    case EAT_STATE:
    case EAT_HEALTH_GRASS:
    case EAT_LONGEVITY_GRASS:
        return REWIND_FIRST_FRAME_AND_MODE;
    case DRINK_STATE:
    case DRINK_FROM_RIVER:
    case CHOP_STATE:
    case GATHER_FRUITS_BANANAS:
    case GATHER_FRUITS_COCO:
    case QUARRY_STONE:
    case SUCK_DUMMY:
    case DIVERT_STATE:
    case BUILD_STATE:
    case INTERCOURSE_STATE:
    case CURTSEY_DOWN:
    case FISH_STATE:
        return REWIND_FIRST_FRAME;
    case CURTSEY_UP:
        return REWIND_REVERSE;
    default:
        return REWIND_NONE;
    }
}

} // namespace

CPartBodyEntity::CPartBodyEntity() : CStateBodyEntity(PART_COUNT) {}

// Reports success without touching the element, so a caller that checks the result can go on.
bool CPartBodyEntity::SaveToXml(TiXmlElement&) const
{
    return true;
}

bool CPartBodyEntity::LoadFromXml(const TiXmlElement&)
{
    return true;
}

void CPartBodyEntity::BuildParts(bool isMan, float age, const std::string& layer, int variant,
                                 std::uint32_t color)
{
    // Sex and colour must be stored before the parts are built, since CreatePart reads both from
    // the fields. The old parts go first, because the new set may leave some slots unfilled. An
    // age of exactly 10 already counts as adult.
    m_bMan = isMan;
    m_nColor = color;
    RemoveParts();
    if (age < kAdultAge)
        BuildChildParts(layer);
    else
        BuildAdultParts(layer, variant);
}

void CPartBodyEntity::BuildChildParts(const std::string& layer)
{
    const bool hair = layer == "Hair";
    if (!hair && layer != "Body")
        return;
    // This overwrites the colour given to BuildParts, so GetColor returns the untinted value for a
    // child's hair from here on.
    if (hair)
        m_nColor = CAnimStateBody::kUntinted;
    if (!ManagerOf(*this))
        return;
    for (const SChildPart& child : kChildParts)
    {
        const std::string baseName = std::string(child.action) + layer;
        // A child's hair differs by sex; its bare body does not.
        if (hair)
            CreatePart(child.slot, baseName, CAnimStateBody::MASK_ALL);
        else
            AdoptBodyPart(*this, m_Parts[static_cast<std::size_t>(child.slot)],
                          new CAnimStateBody(baseName, CAnimStateBody::MASK_ALL, m_nColor));
    }
}

// The name is action, then layer word: "Walk" with "Body" gives "WalkBody", and "Walk" with "Hair"
// and variant 2 gives "WalkHair_2_". The variant has no effect on the other layers.
void CPartBodyEntity::BuildAdultParts(const std::string& layer, int variant)
{
    std::string word;
    if (layer == "Body" || layer == "Bone" || layer == "Flower")
        word = layer;
    else if (layer == "Dress" || layer == "Hair")
        word = layer + "_" + std::to_string(variant) + "_";
    else
        return;
    // Hair and ornaments have no carrying pose of their own: they sway as in walking.
    const bool carryWalks = layer == "Hair" || layer == "Bone" || layer == "Flower";
    for (const SAdultPart& adult : kAdultParts)
    {
        // The carrying slot still gets a part of its own, merely built from the walking name.
        // PART_WALK and PART_CARRY therefore never share a part, and each keeps its own frame and
        // mode.
        const char* action = adult.slot == PART_CARRY && carryWalks ? "Walk" : adult.action;
        CreatePart(adult.slot, action + word, adult.mask);
    }
}

void CPartBodyEntity::CreatePart(int slot, const std::string& baseName, int mask)
{
    // The manager is checked before the part is allocated, so without one the slot stays null.
    if (slot >= 0 && slot < PART_COUNT && ManagerOf(*this))
        AdoptBodyPart(*this, m_Parts[static_cast<std::size_t>(slot)],
                      new CAnimStateBody(m_bMan, baseName, mask, m_nColor));
}

// Several states may share a slot, and so a part. NONE_STATE maps to the stamp slot, which means
// that a person doing nothing still has a part to show. For -1, GetPart returns null and SetAction
// shows nothing.
int CPartBodyEntity::PartSlotOf(int state) const
{
    switch (state)
    {
    case WALK_STATE:
        return CPartBodyEntity::PART_WALK;
    case CHOP_STATE:
        return CPartBodyEntity::PART_CHOP;
    case EAT_STATE:
    case EAT_HEALTH_GRASS:
    case EAT_LONGEVITY_GRASS:
        return CPartBodyEntity::PART_EAT;
    case DRINK_STATE:
    case DRINK_FROM_RIVER:
        return CPartBodyEntity::PART_DRINK;
    case TAKE_GATHER_STATE:
        return CPartBodyEntity::PART_CARRY;
    case GATHER_FRUITS_BANANAS:
    case GATHER_FRUITS_COCO:
    case PLANT_COLLECT_STATE:
        return CPartBodyEntity::PART_GATHER_FRUIT;
    case QUARRY_STONE:
        return CPartBodyEntity::PART_QUARRY_STONE;
    case BUILD_STATE:
        return CPartBodyEntity::PART_BUILD;
    case SUCK_DUMMY:
        return CPartBodyEntity::PART_SUCK_DUMMY;
    case CHILD_THINK:
    case STAMP:
    case DEATH:
    case NONE_STATE:
        return CPartBodyEntity::PART_STAMP;
    case CURTSEY:
    case CURTSEY_DOWN:
    case CURTSEY_UP:
        return CPartBodyEntity::PART_CURTSEY;
    case DIVERT_STATE:
    case INTERCOURSE_STATE:
        return CPartBodyEntity::PART_INTERCOURSE;
    case FISH_STATE:
        return CPartBodyEntity::PART_FISH;
    default:
        return -1;
    }
}

// Runs inside SetAction after the other parts are hidden and before the part's mode is compared
// with the requested one.
void CPartBodyEntity::Rewind(CAnimStateBody& part, int state, int mode) const
{
    switch (RewindOf(state))
    {
    case REWIND_FIRST_FRAME_AND_MODE:
        part.SetFrame(0);
        part.SetMode(mode);
        break;
    case REWIND_FIRST_FRAME:
        part.SetFrame(0);
        break;
    case REWIND_REVERSE:
        part.SetMode(CAnimation::ANIM_REVERSE);
        break;
    case REWIND_NONE:
        break;
    }
}

} // namespace QLMFramework
