/*
 * Shows a body part in one of eight facings using at most five animations, the right-hand facings
 * being mirrored left-hand ones. Create makes a child entity for each direction in the mask whose
 * animation exists, then leaves them all stopped and hidden. ShowDirection wakes the one that is
 * wanted, while mode, frame and timing are set on every held direction, hidden or not.
 */
#include "tribe/AnimStateBody.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"

#include <iterator>

namespace QLMFramework
{

namespace
{

struct SSlotInfo
{
    const char* word;
    int maskBit;
};

// Indexed by slot number, so the rows must stay in the order of the SLOT_ constants.
constexpr SSlotInfo kSlots[CAnimStateBody::SLOT_COUNT] = {
    {"Left", CAnimStateBody::MASK_LEFT},          {"Up", CAnimStateBody::MASK_UP},
    {"Down", CAnimStateBody::MASK_DOWN},          {"LeftUp", CAnimStateBody::MASK_LEFT_UP},
    {"LeftDown", CAnimStateBody::MASK_LEFT_DOWN},
};

// How a facing code is drawn: which slot to take, and a horizontal scale of -1 where it must be
// mirrored.
struct SFacing
{
    int slot;
    float scaleX;
};

// Facing codes 0..7: left, right, up, down, up-left, up-right, down-left, down-right.
constexpr SFacing kFacings[] = {
    {CAnimStateBody::SLOT_LEFT, 1.0f},      {CAnimStateBody::SLOT_LEFT, -1.0f},
    {CAnimStateBody::SLOT_UP, 1.0f},        {CAnimStateBody::SLOT_DOWN, 1.0f},
    {CAnimStateBody::SLOT_LEFT_UP, 1.0f},   {CAnimStateBody::SLOT_LEFT_UP, -1.0f},
    {CAnimStateBody::SLOT_LEFT_DOWN, 1.0f}, {CAnimStateBody::SLOT_LEFT_DOWN, -1.0f},
};
constexpr int kFacingCount = static_cast<int>(std::size(kFacings));

} // namespace

CAnimStateBody::CAnimStateBody(bool isMan, const std::string& baseName, int mask, std::uint32_t color)
{
    Create(isMan ? "Man" : "Woman", baseName, mask, color);
}

CAnimStateBody::CAnimStateBody(const std::string& baseName, int mask, std::uint32_t color)
{
    Create("", baseName, mask, color);
}

void CAnimStateBody::Create(const std::string& prefix, const std::string& baseName, int mask,
                            std::uint32_t color)
{
    // Only the direction animations draw; the manager skips the part itself cheaply.
    m_bUpdatable = false;
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
    {
        // The name is put together from its parts: "Man", "Walk" and the LeftUp slot would ask for
        // "ManWalkLeftUp".
        if (mask & kSlots[slot].maskBit)
            CreateDirection(slot, prefix + baseName + kSlots[slot].word, color);
    }
    HideDirections(nullptr);
    SetRenderable(false);
}

void CAnimStateBody::CreateDirection(int slot, const std::string& name, std::uint32_t color)
{
    if (slot < 0 || slot >= SLOT_COUNT)
        return;
    // A reference into the array, so clearing it empties the slot itself. The slot then stays
    // empty if the new animation cannot be found.
    if (CAnimEntity*& held = m_pDirections[slot])
    {
        held->Kill();
        held = nullptr;
    }
    ResourceManager* resources = ResourcesOf(*this);
    EntityManager* manager = ManagerOf(*this);
    const CAnimation* animation = resources ? resources->GetAnimation(name) : nullptr;
    // A missing animation is no error: the slot stays null, and the other methods skip it.
    if (!animation || !manager)
        return;
    auto* entity = new CAnimEntity();
    entity->SetName(name);
    entity->SetAnimation(animation);
    entity->m_nColor = color;
    entity->SetParent(this);
    manager->AddEntity(entity);
    m_pDirections[slot] = entity;
}

void CAnimStateBody::ShowDirection(int direction)
{
    // Done before the lookup, so an unknown facing or an empty slot leaves the part invisible.
    HideDirections(nullptr);
    CAnimEntity* shown = GetAnimation(direction);
    if (!shown)
        return;
    // The index is in range, as GetAnimation returns null for any other code. The scale is set on
    // each call because left and right share an entity: code 0 sets 1, code 1 sets -1.
    shown->SetScaleX(kFacings[direction].scaleX);
    shown->Show();
    shown->m_bUpdatable = true;
    // Undoes the Stop that HideDirections has just made.
    shown->GetAnimation()->Resume();
}

void CAnimStateBody::HideDirections(const CAnimEntity* keep)
{
    for (CAnimEntity* entity : m_pDirections)
    {
        if (!entity || entity == keep)
            continue;
        // No null check is needed on the animation, because CreateDirection stores an entity only
        // after giving it one.
        entity->GetAnimation()->Stop();
        // A hidden animation is stopped anyway; the manager then skips it without a call.
        entity->m_bUpdatable = false;
        entity->Hide();
    }
}

void CAnimStateBody::SetMode(int mode)
{
    m_nMode = mode;
    for (CAnimEntity* entity : m_pDirections)
    {
        if (entity)
            entity->GetAnimation()->SetMode(mode);
    }
}

void CAnimStateBody::SetFrame(int frame)
{
    for (CAnimEntity* entity : m_pDirections)
    {
        if (entity)
            entity->GetAnimation()->SetFrame(frame);
    }
}

void CAnimStateBody::SyncWith(const CAnimEntity* follow)
{
    const CAnimation* leader = follow ? follow->GetAnimation() : nullptr;
    if (!leader)
        return;
    for (CAnimEntity* entity : m_pDirections)
    {
        if (!entity)
            continue;
        // SetFrame wraps, so a shorter animation never reads past its last frame.
        entity->GetAnimation()->SetFrame(leader->GetFrame());
        // The frame number alone would leave the parts changing frames at different moments, so
        // the time already spent in the frame is copied too.
        entity->GetAnimation()->SetTimeSinceFrame(leader->GetTimeSinceFrame());
    }
}

bool CAnimStateBody::IsPlaying(int direction) const
{
    const CAnimEntity* entity = GetAnimation(direction);
    return entity && entity->GetAnimation()->IsPlaying();
}

// Mirrored facings return the same entity, so codes 4 and 5 both give the LeftUp one. Null means
// an unknown code or a direction that was not created.
CAnimEntity* CAnimStateBody::GetAnimation(int direction) const
{
    if (direction < 0 || direction >= kFacingCount)
        return nullptr;
    return m_pDirections[kFacings[direction].slot];
}

// Puts part in the owner's slot and kills the one it replaces, if there was one. The part must not
// be null and the owner must have an entity manager, as both are used unchecked.
void AdoptBodyPart(CEntity& owner, CAnimStateBody*& slot, CAnimStateBody* part)
{
    if (slot)
        slot->Kill();
    part->SetParent(&owner);
    ManagerOf(owner)->AddEntity(part);
    slot = part;
}

} // namespace QLMFramework
