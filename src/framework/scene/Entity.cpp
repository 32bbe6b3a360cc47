/*
 * Keeps a tree of entities in which a node stores local values and works out world values on
 * demand by walking up its parents. Position and scale setters write the fields, then send a
 * notice down the children. Changes of visibility or parent go through UpdateRenderRegistration,
 * which puts a whole subtree into or out of the manager's render list. Kill only sets flags and
 * reports to the manager, which deletes in a later sweep.
 */
#include "framework/scene/Entity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

namespace
{
EntityManager* ManagerOf(CEngine* engine)
{
    return engine ? engine->m_pEntityManager : nullptr;
}
} // namespace

CEntity::CEntity() : m_pEngine(GetEngine()) {}

CEntity::~CEntity()
{
    if (m_pParent)
        m_pParent->m_Children.remove(this);
    // Either end of a link may be deleted first. A child that outlives its parent must lose the
    // pointer, or its own destructor would later reach into a freed child list.
    for (CEntity* child : m_Children)
        child->m_pParent = nullptr;
}

std::weak_ptr<const void> CEntity::GetLifeToken() const
{
    if (!m_pLifeToken)
        m_pLifeToken = std::make_shared<const bool>(true);
    return m_pLifeToken;
}

void CEntity::Update(float) {}

void CEntity::Render() {}

bool CEntity::IsAlive()
{
    return !m_bDead;
}

void CEntity::Hide()
{
    m_bHidden = true;
    UpdateRenderRegistration();
}

void CEntity::Show()
{
    m_bHidden = false;
    UpdateRenderRegistration();
}

void CEntity::Pause()
{
    m_bPaused = true;
}

void CEntity::Resume()
{
    m_bPaused = false;
}

void CEntity::OnActivate() {}

void CEntity::OnDeactivate() {}

void CEntity::OnFrameStart(float) {}

void CEntity::OnAdded() {}

void CEntity::OnAttached() {}

void CEntity::OnPositionChanged()
{
    for (CEntity* child : m_Children)
        child->OnPositionChanged();
}

void CEntity::OnScaleChanged()
{
    for (CEntity* child : m_Children)
        child->OnScaleChanged();
}

float CEntity::GetWorldX()
{
    if (!m_pParent)
        return m_fX;
    // The local offset is scaled first, then turned by the parent's angle, then shifted. With a
    // parent at (100, 50), scale 2 and angle pi/2, a child at local (10, 0) gets x = 100 + 20 * 0
    // = 100 and, in GetWorldY, y = 50 + 20 * 1 = 70.
    const float a = m_pParent->GetWorldAngle();
    return m_pParent->GetWorldX() + m_pParent->GetWorldScaleX() * m_fX * std::cos(a) -
           m_pParent->GetWorldScaleY() * m_fY * std::sin(a);
}

float CEntity::GetWorldY()
{
    if (!m_pParent)
        return m_fY;
    const float a = m_pParent->GetWorldAngle();
    return m_pParent->GetWorldY() + m_pParent->GetWorldScaleX() * m_fX * std::sin(a) +
           m_pParent->GetWorldScaleY() * m_fY * std::cos(a);
}

float CEntity::GetWorldAngle()
{
    return m_pParent ? m_fAngle + m_pParent->GetWorldAngle() : m_fAngle;
}

float CEntity::GetWorldAlpha()
{
    return m_pParent ? m_fAlpha * m_pParent->GetWorldAlpha() : m_fAlpha;
}

float CEntity::GetWorldScaleX()
{
    return m_pParent ? m_fScaleX * m_pParent->GetWorldScaleX() : m_fScaleX;
}

float CEntity::GetWorldScaleY()
{
    return m_pParent ? m_fScaleY * m_pParent->GetWorldScaleY() : m_fScaleY;
}

float CEntity::GetWorldScaleMax()
{
    const float sx = GetWorldScaleX(), sy = GetWorldScaleY();
    return sy > sx ? sy : sx;
}

float CEntity::GetWorldLayer()
{
    return (m_fLayer == 0.0f && m_pParent) ? m_pParent->GetWorldLayer() : m_fLayer;
}

float CEntity::GetWorldDepth()
{
    return m_pParent ? m_fDepth + m_pParent->GetWorldDepth() : m_fDepth;
}

bool CEntity::IsWorldPaused()
{
    return m_bPaused || (m_pParent && m_pParent->IsWorldPaused());
}

bool CEntity::IsWorldHidden()
{
    return m_bHidden || (m_pParent && m_pParent->IsWorldHidden());
}

bool CEntity::IsWorldUpdatable()
{
    return m_bUpdatable && !m_bDead && !IsWorldPaused();
}

bool CEntity::IsWorldVisible()
{
    return m_bRenderable && !m_bDead && !IsWorldHidden();
}

std::string CEntity::GetPath() const
{
    return m_pParent ? m_pParent->GetPath() + "." + m_sName : m_sName;
}

void CEntity::SetPosition(float x, float y)
{
    m_fX = x;
    m_fY = y;
    OnPositionChanged();
}

// The parent's rotation and the grandparents' scales are left out on purpose: callers place
// children of unrotated, singly scaled parents.
float CEntity::LocalX(float wx)
{
    // Undoes GetWorldX for such parents: with the parent at world x 100 and scale 2, wx 140 gives
    // 20, and 100 + 2 * 20 is 140 again. The parent's scale must not be zero.
    return m_pParent ? (wx - m_pParent->GetWorldX()) / m_pParent->m_fScaleX : wx;
}

float CEntity::LocalY(float wy)
{
    return m_pParent ? (wy - m_pParent->GetWorldY()) / m_pParent->m_fScaleY : wy;
}

void CEntity::SetWorldPosition(float wx, float wy)
{
    m_fX = LocalX(wx);
    m_fY = LocalY(wy);
    OnPositionChanged();
}

void CEntity::SetX(float x)
{
    m_fX = x;
    OnPositionChanged();
}

void CEntity::SetY(float y)
{
    m_fY = y;
    OnPositionChanged();
}

void CEntity::SetWorldX(float wx)
{
    m_fX = LocalX(wx);
    OnPositionChanged();
}

void CEntity::SetWorldY(float wy)
{
    m_fY = LocalY(wy);
    OnPositionChanged();
}

void CEntity::SetAlpha(float a)
{
    m_fAlpha = std::clamp(a, 0.0f, 1.0f);
}

void CEntity::SetScaleX(float s)
{
    m_fScaleX = s;
    OnScaleChanged();
}

void CEntity::SetScaleY(float s)
{
    m_fScaleY = s;
    OnScaleChanged();
}

void CEntity::SetScale(float s)
{
    m_fScaleX = s;
    m_fScaleY = s;
    OnScaleChanged();
}

void CEntity::SetDepth(float d)
{
    m_fDepth = d;
    // Descendants take part of their sort key from this entity, so the whole list is marked and
    // sorted again at the next Render.
    if (EntityManager* manager = ManagerOf(m_pEngine))
        manager->MarkRenderListDirty();
}

void CEntity::SetLayer(float l)
{
    m_fLayer = l;
    if (EntityManager* manager = ManagerOf(m_pEngine))
        manager->MarkRenderListDirty();
}

void CEntity::SetRenderable(bool renderable)
{
    m_bRenderable = renderable;
    UpdateRenderRegistration();
}

void CEntity::ShowAndResume()
{
    Resume();
    Show();
}

void CEntity::HideAndPause()
{
    Pause();
    Hide();
}

void CEntity::Kill()
{
    // The flag is tested before it is set, so a repeated Kill reports the entity once. The loop
    // below still runs then and reaches children attached since the first call.
    if (EntityManager* manager = ManagerOf(m_pEngine); manager && !m_bDead)
        manager->NoteDeath(this);
    m_bDead = true;
    for (CEntity* child : m_Children)
        child->Kill();
}

void CEntity::SetParent(CEntity* parent)
{
    if (!parent)
        return;
    // Leaving the old parent first keeps the entity in one child list only. The new parent must
    // not be the entity itself or a descendant, since walks along the tree would then never end.
    DetachFromParent();
    m_pParent = parent;
    parent->m_Children.push_back(this);
    UpdateRenderRegistration();
    OnAttached();
}

void CEntity::DetachFromParent()
{
    if (!m_pParent)
        return;
    m_pParent->m_Children.remove(this);
    // The local values are left as they are, so from here on they count as world values.
    m_pParent = nullptr;
}

void CEntity::UpdateRenderRegistration()
{
    if (EntityManager* manager = ManagerOf(m_pEngine))
    {
        // Of these flags only hidden is inherited: a parent that is not renderable still lets its
        // children be drawn.
        const bool belongs =
            m_bRenderable && !m_bDead && !m_bHidden && !(m_pParent && m_pParent->IsWorldHidden());
        if (belongs && !m_bInRenderList)
            manager->AddToRenderList(this);
        else if (!belongs && m_bInRenderList)
            manager->RemoveFromRenderList(this);
    }
    for (CEntity* child : m_Children)
        child->UpdateRenderRegistration();
}

} // namespace QLMFramework
