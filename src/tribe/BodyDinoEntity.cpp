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

// The slot of the part that plays the state; -1 for states the body does not show.
int PartSlotOf(int state)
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
        return -1;
    }
}

} // namespace

CBodyDinoEntity::CBodyDinoEntity() : m_nState(NONE_STATE), m_nMode(CAnimation::ANIM_LOOP)
{
    // Only the parts' direction animations draw and update.
    m_bUpdatable = false;
    m_bRenderable = false;
}

void CBodyDinoEntity::SetDirection(int direction)
{
    m_nDirection = direction;
    SetAction(m_nState, m_nMode);
}

void CBodyDinoEntity::HideParts()
{
    for (CAnimStateBody* part : m_pParts)
    {
        if (!part)
            continue;
        part->HideDirections(nullptr);
        part->Hide();
    }
}

void CBodyDinoEntity::RemoveParts()
{
    for (CAnimStateBody*& part : m_pParts)
    {
        if (part)
            part->Kill();
        part = nullptr;
    }
}

void CBodyDinoEntity::CreateParts(const std::string& name, int variant)
{
    if (name != "Dino")
        return;
    const std::string base = name + std::to_string(variant) + "_";
    for (const SDinoPart& part : kDinoParts)
        CreatePart(part.slot, base + part.word, part.mask);
}

void CBodyDinoEntity::CreatePart(int slot, const std::string& baseName, int mask)
{
    if (slot >= 0 && slot < PART_COUNT && ManagerOf(*this))
        AdoptBodyPart(*this, m_pParts[slot], new CAnimStateBody(baseName, mask, CAnimStateBody::kUntinted));
}

bool CBodyDinoEntity::SetAction(int state, int mode)
{
    HideParts();
    m_nState = NONE_STATE;
    CAnimStateBody* part = GetPart(state);
    if (!part)
        return false;
    // Every bite starts over; walking and laying go on where they stood.
    if (state == FEED_TREE || state == FEED_GROUND)
        part->SetFrame(0);
    if (part->GetMode() != mode)
        part->SetMode(mode);
    m_nMode = mode;
    part->ShowDirection(m_nDirection);
    part->Show();
    m_nState = state;
    return true;
}

CAnimStateBody* CBodyDinoEntity::GetPart(int state) const
{
    const int slot = PartSlotOf(state);
    return slot < 0 ? nullptr : m_pParts[slot];
}

CAnimEntity* CBodyDinoEntity::GetPartAnimation(int state, int direction) const
{
    const CAnimStateBody* part = GetPart(state);
    return part ? part->GetAnimation(direction) : nullptr;
}

bool CBodyDinoEntity::IsPlaying(int state, int direction) const
{
    const CAnimStateBody* part = GetPart(state);
    return part && part->IsPlaying(direction);
}

} // namespace QLMFramework
