/*
 * Switches a body between its parts so that one shows at a time. SetAction hides them all, finds
 * the part through the subclass's PartSlotOf, lets the subclass rewind it, and then shows it in
 * the stored direction. Turning repeats the same path with the stored state and mode.
 */
#include "tribe/StateBodyEntity.h"

#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "tribe/AnimStateBody.h"

namespace QLMFramework
{

CStateBodyEntity::CStateBodyEntity(std::size_t partCount)
    : m_nState(NONE_STATE), m_Parts(partCount, nullptr), m_nMode(CAnimation::ANIM_LOOP)
{
    m_bUpdatable = false;
    m_bRenderable = false;
}

void CStateBodyEntity::SetDirection(int direction)
{
    m_nDirection = direction;
    SetAction(m_nState, m_nMode);
}

void CStateBodyEntity::HideParts()
{
    for (CAnimStateBody* part : m_Parts)
    {
        if (part)
            part->HideDirections(nullptr);
    }
}

void CStateBodyEntity::RemoveParts()
{
    for (CAnimStateBody*& part : m_Parts)
    {
        if (part)
            part->Kill();
        // The slot is emptied at once, so no later lookup can reach a killed part.
        part = nullptr;
    }
}

bool CStateBodyEntity::SetAction(int state, int mode)
{
    HideParts();
    // Cleared before the lookup, so a state without a part leaves NONE_STATE behind; the mode and
    // direction keep their earlier values.
    m_nState = NONE_STATE;
    CAnimStateBody* part = GetPart(state);
    if (!part)
        return false;
    Rewind(*part, state, mode);
    if (part->GetMode() != mode)
        part->SetMode(mode);
    m_nMode = mode;
    part->ShowDirection(m_nDirection);
    part->Show();
    m_nState = state;
    return true;
}

CAnimStateBody* CStateBodyEntity::GetPart(int state) const
{
    const int slot = PartSlotOf(state);
    return slot < 0 || static_cast<std::size_t>(slot) >= m_Parts.size()
               ? nullptr
               : m_Parts[static_cast<std::size_t>(slot)];
}

CAnimEntity* CStateBodyEntity::GetPartAnimation(int state, int direction) const
{
    const CAnimStateBody* part = GetPart(state);
    return part ? part->GetAnimation(direction) : nullptr;
}

bool CStateBodyEntity::IsPlaying(int state, int direction) const
{
    const CAnimStateBody* part = GetPart(state);
    return part && part->IsPlaying(direction);
}

} // namespace QLMFramework
