#include "framework/gui/GUIEntity.h"

#include "framework/app/Engine.h"
#include "platform/InputState.h"

#include <algorithm>

namespace QLMFramework
{

CGUIEntity::CGUIEntity()
{
    s_All.push_back(this);
}

CGUIEntity::~CGUIEntity()
{
    auto self = std::find(s_All.begin(), s_All.end(), this);
    if (self != s_All.end())
        s_All.erase(self);
}

void CGUIEntity::Update(float)
{
    DispatchMouse();
}

void CGUIEntity::OnPositionChanged()
{
    CEntity::OnPositionChanged();
    const float w = m_Rect.x2 - m_Rect.x1, h = m_Rect.y2 - m_Rect.y1;
    SetRect(GetWorldX() - w / 2, GetWorldY() - h / 2, w, h);
}

void CGUIEntity::OnMouseOver(bool) {}

void CGUIEntity::OnLeftButton(bool) {}

void CGUIEntity::OnRightButton(bool) {}

bool CGUIEntity::HitTest(float x, float y)
{
    return m_Rect.TestPoint(x, y);
}

void CGUIEntity::SetRect(float x, float y, float width, float height)
{
    m_Rect.Set(x, y, x + width, y + height);
}

// Hidden, paused and dead GUI entities do not cover others; the entity's own hidden state is not
// looked at, so hiding a widget does not disable it.
bool CGUIEntity::IsCovered(float x, float y)
{
    const float layer = GetWorldLayer(), depth = GetWorldDepth();
    for (CGUIEntity* e : s_All)
    {
        if (e == this || !e->HitTest(x, y) || e->IsWorldPaused() || !e->m_bRenderable || e->m_bDead ||
            e->IsWorldHidden())
            continue;
        const float otherLayer = e->GetWorldLayer();
        if (layer < otherLayer || (layer == otherLayer && depth < e->GetWorldDepth()))
            return true;
    }
    return false;
}

void CGUIEntity::MouseOut()
{
    if (!m_bHovered)
        return;
    OnMouseOver(false);
    m_bHovered = false;
}

// A release while the mouse is over this entity but under another one is held back: the down flag
// stays set until a release in a later frame.
void CGUIEntity::DispatchMouse()
{
    if (!m_pEngine || !m_pEngine->m_pCore)
        return;
    const QLMPlatform::CCore* core = m_pEngine->m_pCore;
    const float mx = m_pEngine->m_fMouseX, my = m_pEngine->m_fMouseY;
    if (!HitTest(mx, my))
        MouseOut();
    else if (IsCovered(mx, my))
    {
        MouseOut();
        return;
    }
    else
    {
        if (!m_bHovered)
        {
            OnMouseOver(true);
            m_bHovered = true;
        }
        if (core->Input_KeyDown(QLMPlatform::KEY_LBUTTON) && !m_bPressesHeld)
        {
            OnLeftButton(true);
            m_bLeftDown = true;
        }
        if (core->Input_KeyDown(QLMPlatform::KEY_RBUTTON) && !m_bPressesHeld)
        {
            OnRightButton(true);
            m_bRightDown = true;
        }
    }
    if (m_bLeftDown && core->Input_KeyUp(QLMPlatform::KEY_LBUTTON))
    {
        OnLeftButton(false);
        m_bLeftDown = false;
    }
    if (m_bRightDown && core->Input_KeyUp(QLMPlatform::KEY_RBUTTON))
    {
        OnRightButton(false);
        m_bRightDown = false;
    }
}

} // namespace QLMFramework
