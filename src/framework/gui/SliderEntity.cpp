#include "framework/gui/SliderEntity.h"

#include "framework/app/Engine.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/LiveChild.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

namespace
{
constexpr float CURSOR_DEPTH = 2.0f;
} // namespace

CSlCurEntity::CSlCurEntity(CSlCurListener* owner) : m_pOwner(owner) {}

CSlCurEntity::~CSlCurEntity() = default;

void CSlCurEntity::Update(float dt)
{
    CGUIEntity::Update(dt);
    if (m_bDragging && m_pOwner)
        m_pOwner->OnCursorDrag();
}

void CSlCurEntity::Render()
{
    DrawWidgetSprite(*this, m_sSpriteName, 0.0f);
}

void CSlCurEntity::OnLeftButton(bool down)
{
    m_bDragging = down && !m_bDragging;
}

CSliderEntity::CSliderEntity(const std::string& name, CSliderListener* listener) : m_pListener(listener)
{
    SetName(name);
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    // Nobody would own the cursor.
    if (!manager)
        return;
    auto* cursor = new CSlCurEntity(this);
    cursor->SetParent(this);
    cursor->SetDepth(CURSOR_DEPTH);
    manager->AddEntity(cursor);
    m_pCursor = cursor;
}

// The cursor dies with the slider but may outlive it by a moment in the manager's sweep: it must
// not report to a deleted slider meanwhile.
CSliderEntity::~CSliderEntity()
{
    if (CSlCurEntity* cursor = m_pCursor.GetUndeleted())
        cursor->SetOwner(nullptr);
}

void CSliderEntity::Render()
{
    DrawWidgetSprite(*this, m_sSpriteName, 0.0f);
}

void CSliderEntity::OnLeftButton(bool down)
{
    if (down)
        FollowMouse();
}

// A mouse dragged past an end leaves the cursor at that end: a fast drag may skip the last pixels
// of the rail between two frames, and the slider must still reach 0 and 1.
void CSliderEntity::OnCursorDrag()
{
    FollowMouse();
}

void CSliderEntity::SetCursorSpriteName(const std::string& name)
{
    if (CSlCurEntity* cursor = GetCursor())
        cursor->SetSpriteName(name);
}

void CSliderEntity::SetCursorSize(float w, float h)
{
    m_fHalfCursorWidth = w / 2;
    if (CSlCurEntity* cursor = GetCursor())
        cursor->SetRectCentered(w, h);
}

void CSliderEntity::SetValue(float v)
{
    if (!GetCursor())
        return;
    m_fValue = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    const float lo = RailLeft(), hi = RailRight();
    MoveCursor(lo + m_fValue * (hi - lo));
}

CSlCurEntity* CSliderEntity::GetCursor() const
{
    return LiveChild(*this, m_pCursor);
}

void CSliderEntity::FollowMouse()
{
    if (!m_pEngine)
        return;
    const float lo = RailLeft(), hi = RailRight();
    // A rail no wider than the cursor has no values to give: nothing moves, nobody is told.
    if (hi <= lo)
    {
        if (!m_bReportedNoRange && m_pEngine->m_pCore)
            m_pEngine->m_pCore->System_Log("Slider '%s' has no room for its cursor; it does not move.",
                                           m_sName.c_str());
        m_bReportedNoRange = true;
        return;
    }
    const float m = std::clamp(m_pEngine->m_fMouseX, lo, hi);
    m_fValue = std::clamp((m - lo) / (hi - lo), 0.0f, 1.0f);
    MoveCursor(m);
    if (m_pListener)
        m_pListener->OnSliderChange(m_sName, m_fValue);
}

// A cursor wider than the rail sits in the rail's middle rather than running backwards.
void CSliderEntity::MoveCursor(float worldX)
{
    CSlCurEntity* cursor = GetCursor();
    if (!cursor)
        return;
    const float lo = RailLeft(), hi = RailRight();
    cursor->SetWorldX(hi < lo ? (m_Rect.x1 + m_Rect.x2) / 2 : worldX);
}

} // namespace QLMFramework
