/*
 * Gives each tile a slot number that changes at once while its picture catches up in a half-second
 * animation. A swap exchanges the two numbers and starts a movement effector on both tiles; each
 * tile's own update later drops the finished effector and only then lets the glow show. The
 * reference to that effector thus doubles as the "still travelling" state, which selection and
 * glow both consult.
 */
#include "minigames/footprints/BttnFoot.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Sprite.h"
#include "ui/WindowSupport.h"

#include <algorithm>
#include <cstdlib>

namespace QLMFramework
{

namespace
{

constexpr float kSlotXs[CBttnFoot::kSlotCount] = {157.0f, 257.0f, 362.0f, 467.0f, 570.0f, 675.0f};
constexpr float kMoveSeconds = 0.5f;
constexpr float kLitDepth = 0.01f;
constexpr std::uint32_t kSelectedTint = 0x009B9B9Bu;

} // namespace

float CBttnFoot::SlotX(int slot)
{
    // Slots outside the table take the nearest end: -1 gives 157 and 9 gives 675.
    return kSlotXs[std::clamp(slot, 0, kSlotCount - 1)];
}

CBttnFoot::CBttnFoot(const std::string& name, CButtonListener* listener) : m_pListener(listener)
{
    m_sName = name;
}

CBttnFoot::~CBttnFoot() = default;

void CBttnFoot::Update(float dt)
{
    CGUIEntity::Update(dt);
    // A move that reached its end has paused itself.
    if (CEntity* move = LiveChild(*this, m_pMove); !move || move->m_bPaused)
    {
        // A paused effector would stay among the tile's children, so it is killed before its
        // reference is dropped.
        if (move)
            move->Kill();
        m_pMove.Reset();
    }
    if (m_pLit)
    {
        // The slot number is already right while the tile still slides, so the glow also waits for
        // the move to go; as that was cleared above, the tile lights in the same update.
        if (!m_pMove.IsSet() && IsOnCorrectSlot())
            m_pLit->ShowAndResume();
        else
            m_pLit->HideAndPause();
    }
}

void CBttnFoot::Render()
{
    if (!m_pSprite)
        return;
    m_pSprite->SetColor(m_bSelected ? ColorWithAlpha(GetWorldAlpha(), kSelectedTint)
                                    : ColorWithAlpha(GetWorldAlpha()));
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), GetWorldScaleY());
}

void CBttnFoot::OnMouseOver(bool over)
{
    ReportMouseOver(m_pListener, m_sName, over);
}

void CBttnFoot::OnLeftButton(bool down)
{
    ReportLeftButton(m_pListener, m_sName, down);
}

void CBttnFoot::SetSprite(const CSprite* sprite)
{
    m_pSprite = sprite ? std::make_unique<CSprite>(*sprite) : nullptr;
    if (m_pSprite)
        SetRectCentered(m_pSprite->GetWidth(), m_pSprite->GetHeight());
}

void CBttnFoot::SetLitSprite(CSprite* sprite)
{
    if (m_pLit)
        m_pLit->Kill();
    // Cleared before the manager check, so without a manager the tile has no glow rather than a
    // pointer to a killed one.
    m_pLit = nullptr;
    m_pGlow = nullptr;
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pLit = new CSpriteEntity();
    m_pLit->SetParent(this);
    m_pLit->SetDepth(kLitDepth);
    m_pLit->UseSprite(sprite);
    m_pLit->HideAndPause();
    manager->AddEntity(m_pLit);

    auto* glow = new CAnimationEffector();
    glow->m_nMode = CAnimationEffector::MODE_LOOP;
    glow->SetParent(m_pLit);
    glow->AddKey(CAnimationEffector::TRACK_ALPHA, 0.0f, 0.7f);
    glow->AddKey(CAnimationEffector::TRACK_ALPHA, 1.3f, 1.0f);
    glow->AddKey(CAnimationEffector::TRACK_ALPHA, 2.6f, 0.7f);
    glow->Start();
    manager->AddEntity(glow);
    m_pGlow = glow;
}

bool CBttnFoot::IsLit() const
{
    return m_pLit && !m_pLit->m_bHidden;
}

void CBttnFoot::SetSelected(bool selected)
{
    if (selected && m_pMove.IsSet())
        return;
    m_bSelected = selected;
}

bool CBttnFoot::TrySwap(CBttnFoot& other)
{
    // Slots 2 and 3 may swap, 2 and 4 may not; a tile paired with itself differs by 0 and is
    // refused too.
    if (std::abs(m_nSlot - other.m_nSlot) != 1)
        return false;
    const float x = GetWorldX(), y = GetWorldY();
    MoveTo(other.GetWorldX(), other.GetWorldY());
    other.MoveTo(x, y);
    std::swap(m_nSlot, other.m_nSlot);
    return true;
}

void CBttnFoot::PlaceOnSlot(int slot)
{
    m_nSlot = slot;
    SetWorldPosition(SlotX(slot), kSlotY);
}

void CBttnFoot::MoveTo(float x, float y)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    // An older move would go on driving the same position, so it ends before the new one starts
    // from where the tile is now.
    if (CEntity* old = LiveChild(*this, m_pMove))
        old->Kill();
    // The effector moves the tile in its parent's frame.
    const float localX = m_fX + (x - GetWorldX());
    // Adding the screen distance to the local position holds while the parent is neither scaled
    // nor turned. Under a parent at y 100 a tile at local 200 stands at 300; a target of 320 gives
    // local 220.
    const float localY = m_fY + (y - GetWorldY());
    auto* move = new CAnimationEffector();
    move->SetParent(this);
    move->AddKey(CAnimationEffector::TRACK_X, 0.0f, m_fX);
    move->AddKey(CAnimationEffector::TRACK_X, kMoveSeconds, localX);
    move->AddKey(CAnimationEffector::TRACK_Y, 0.0f, m_fY);
    move->AddKey(CAnimationEffector::TRACK_Y, kMoveSeconds, localY);
    move->Start();
    manager->AddEntity(move);
    m_pMove = move;
}

} // namespace QLMFramework
