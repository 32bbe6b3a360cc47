#include "objects/PreciousStone.h"

namespace QLMFramework
{

CPuzzlePartEntity::CPuzzlePartEntity() = default;

bool CPuzzlePartEntity::IsAvailableAt(const CVector& cell) const
{
    return !m_bHidden && !m_bFound && !m_bTaken && m_Cell.x == cell.x && m_Cell.y == cell.y;
}

void CPuzzlePartEntity::StartShowTimer(float eventTime, float elapsed)
{
    m_fShowEventTime = eventTime;
    m_fShowElapsed = elapsed;
}

} // namespace QLMFramework
