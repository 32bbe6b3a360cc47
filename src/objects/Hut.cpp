#include "objects/Hut.h"

namespace QLMFramework
{

void CHutEntity::SetCurtain(const std::string& animation, const CVector& offset)
{
    m_sCurtain = animation;
    m_CurtainOffset = offset;
}

} // namespace QLMFramework
