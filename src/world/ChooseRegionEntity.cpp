#include "world/ChooseRegionEntity.h"

#include "framework/app/Engine.h"
#include "gamedata/Enums.h"
#include "ui/HintGlobalScreen.h"
#include "world/TerrainEntity.h"

#include <cmath>

namespace QLMFramework
{

namespace
{

// A drag longer than this shows the player has learnt to scroll by holding the button.
constexpr float kLearntDragDistance = 10.0f;

} // namespace

int CChooseRegionEntity::s_nDragCount = 0;

CChooseRegionEntity::CChooseRegionEntity(CTerrainEntity* world) : m_pWorld(world)
{
    if (m_pEngine)
    {
        m_fLastMouseX = m_fStartX = m_pEngine->m_fMouseX;
        m_fLastMouseY = m_fStartY = m_pEngine->m_fMouseY;
    }
    m_bHidden = true;
    ++s_nDragCount;
}

// The world is only touched while it is still the parent: a world deleted first has let go of
// its children, and the controller must not reach into it then.
CChooseRegionEntity::~CChooseRegionEntity()
{
    --s_nDragCount;
    if (!m_pWorld || m_pParent != m_pWorld)
        return;
    if (m_pWorld->m_pDragController == this)
        m_pWorld->m_pDragController = nullptr;
    const CHintGlobalScreen* hint = m_pWorld->GetCurrentHint();
    if (hint && hint->m_nHintId == HINT_FAST_HOLD_LEFT_CLICK && GetDragDistance() > kLearntDragDistance)
        m_pWorld->CloseHint(HINT_FAST_HOLD_LEFT_CLICK);
}

// The last position follows the mouse even while a hint holds the view, so the island does not
// jump once the hint lets go.
void CChooseRegionEntity::Update(float /*dt*/)
{
    if (!m_pEngine)
        return;
    const float x = m_pEngine->m_fMouseX;
    const float y = m_pEngine->m_fMouseY;
    if (m_pWorld && m_pParent == m_pWorld && m_pWorld->IsInputAllowed())
        m_pWorld->ScrollBy(CVector(x - m_fLastMouseX, y - m_fLastMouseY));
    m_fLastMouseX = x;
    m_fLastMouseY = y;
}

float CChooseRegionEntity::GetDragDistance() const
{
    if (!m_pEngine)
        return 0.0f;
    return std::hypot(m_pEngine->m_fMouseX - m_fStartX, m_pEngine->m_fMouseY - m_fStartY);
}

} // namespace QLMFramework
