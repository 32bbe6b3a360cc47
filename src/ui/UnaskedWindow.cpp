/*
 * Runs the arrival of a window that opens by itself, which is at any time in its grace, aside or
 * ordinary. ArriveUnasked either parks the window through GoAside or holds the presses of its
 * controls; WatchArrival then counts the grace down and parks the window on a press beside it.
 * ComeBack undoes the parking and enters ArriveUnasked again, so a window can go aside more than
 * once. EndGrace closes the grace on both ways out and frees the held controls.
 */
#include "ui/UnaskedWindow.h"

#include "framework/app/Engine.h"
#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/GameDataManager.h"
#include "kit/Geometry.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

namespace QLMFramework
{

namespace
{

const QLMPlatform::CCore* CoreOf(const CEntity& window)
{
    return window.m_pEngine ? window.m_pEngine->m_pCore : nullptr;
}

// Held down, pressed this frame or let go this frame: the release counts too, since the click is
// not over until that frame has passed.
bool IsLeftButtonBusy(const QLMPlatform::CCore& core)
{
    return core.Input_GetKeyState(QLMPlatform::KEY_LBUTTON) || core.Input_KeyDown(QLMPlatform::KEY_LBUTTON) ||
           core.Input_KeyUp(QLMPlatform::KEY_LBUTTON);
}

// Every control and every picture hanging under the entity, shown ones only for the pictures.
template <class Visit> void VisitDescendants(CEntity& entity, const Visit& visit)
{
    for (CEntity* child : entity.m_Children)
    {
        if (child->m_bDead)
            continue;
        visit(*child);
        VisitDescendants(*child, visit);
    }
}

// Tests the box around the picture as it stands on screen, turned and scaled, so see-through
// corners count as hits. An entity that is no sprite entity, or has no sprite, is a miss.
bool IsOverPicture(CEntity& entity, float x, float y)
{
    auto* picture = dynamic_cast<CSpriteEntity*>(&entity);
    CSprite* sprite = picture ? picture->GetSprite() : nullptr;
    if (!sprite || entity.IsWorldHidden())
        return false;
    CRect box;
    sprite->GetBoundingBoxEx(entity.GetWorldX(), entity.GetWorldY(), entity.GetWorldAngle(),
                             entity.GetWorldScaleX(), entity.GetWorldScaleY(), &box);
    return box.TestPoint(x, y);
}

} // namespace

void CUnaskedWindow::ArriveUnasked()
{
    const QLMPlatform::CCore* core = CoreOf(m_Window);
    // The release of that click belongs to what the press began on.
    if (core && IsLeftButtonBusy(*core))
    {
        GoAside();
        // GoAside can refuse, and then the window takes the ordinary grace below.
        if (m_bAside)
            return;
    }
    m_fGraceLeft = kGraceSeconds;
    VisitDescendants(m_Window,
                     [this](CEntity& entity)
                     {
                         if (auto* control = dynamic_cast<CGUIEntity*>(&entity))
                         {
                             control->m_bPressesHeld = true;
                             m_Waiting.emplace_back(control);
                         }
                     });
}

void CUnaskedWindow::ComeBack()
{
    if (!m_bAside)
        return;
    m_bAside = false;
    if (EntityManager* manager = ManagerOf(m_Window))
        manager->PushScreen(&m_Window);
    // Comes before ArriveUnasked, which may send the window aside again at once: its Hide must
    // follow whatever Reappear shows.
    Reappear();
    ArriveUnasked();
}

void CUnaskedWindow::WatchArrival(float dt)
{
    const QLMPlatform::CCore* core = CoreOf(m_Window);
    if (!IsInGrace() || !core)
        return;
    const float scale = m_Window.m_pEngine->m_fTimeScale;
    // Turns dt back into real seconds: at a time scale of 2, a dt of 0.04 takes 0.02 off the
    // grace. A scale of zero cannot divide, so dt then counts as it is.
    m_fGraceLeft -= scale > 0.0f ? dt / scale : dt;
    if (m_fGraceLeft <= 0.0f)
    {
        EndGrace();
        return;
    }
    if (core->Input_KeyDown(QLMPlatform::KEY_LBUTTON) &&
        !IsOnFrame(m_Window.m_pEngine->m_fMouseX, m_Window.m_pEngine->m_fMouseY))
        GoAside();
}

void CUnaskedWindow::HandIslandBack()
{
    VisitDescendants(m_Window,
                     [](CEntity& entity)
                     {
                         if (auto* control = dynamic_cast<CGUIEntity*>(&entity))
                             control->Pause();
                     });
    if (CTerrainEntity* world = GetGameWorld())
        world->NoteClickHandingBack();
    if (EntityManager* manager = ManagerOf(m_Window))
        manager->RemoveScreen(&m_Window);
}

bool CUnaskedWindow::IsOnFrame(float x, float y)
{
    bool on = false;
    VisitDescendants(m_Window,
                     [&on, x, y](CEntity& entity)
                     {
                         auto* control = dynamic_cast<CGUIEntity*>(&entity);
                         on = on || (control && control->HitTest(x, y)) || IsOverPicture(entity, x, y);
                     });
    return on;
}

// Only the island brings a window back: without it the window stays where it is.
void CUnaskedWindow::GoAside()
{
    CTerrainScreen* island = GetGameDataManager().GetTerrainScreen();
    EntityManager* manager = ManagerOf(m_Window);
    // Tested before anything changes, so a refusal leaves the grace and the screen stack as they
    // were.
    if (!island || island->m_bClosing || !manager)
        return;
    EndGrace();
    m_bAside = true;
    manager->RemoveScreen(&m_Window);
    m_Window.Hide();
    island->HoldAside(m_Window);
}

void CUnaskedWindow::EndGrace()
{
    m_fGraceLeft = 0.0f;
    for (const CEntityRef<CGUIEntity>& control : m_Waiting)
    {
        // A control may have died during the grace, so each reference is tested before use.
        if (CGUIEntity* live = control.Get())
            live->m_bPressesHeld = false;
    }
    m_Waiting.clear();
}

} // namespace QLMFramework
