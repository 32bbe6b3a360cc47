#include "objects/Hut.h"

#include <algorithm>

namespace QLMFramework
{

void CHutEntity::SetCurtain(const std::string& animation, const CVector& offset)
{
    m_sCurtain = animation;
    m_CurtainOffset = offset;
}

bool CKinderGartenEntity::ContainsCell(const CVector& cell) const
{
    return std::any_of(m_Cells.begin(), m_Cells.end(),
                       [&cell](const CVector& own) { return own.x == cell.x && own.y == cell.y; });
}

} // namespace QLMFramework
