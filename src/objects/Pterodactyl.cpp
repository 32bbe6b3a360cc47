#include "objects/Pterodactyl.h"

namespace QLMFramework
{

void CNestPterodactlyEntity::PutStone(bool /*animated*/)
{
    m_bHasStone = true;
}

} // namespace QLMFramework
