#include "objects/Palm.h"

namespace QLMFramework
{

CGrassEntity::CGrassEntity()
{
    SetSpriteByName("Fern");
}

} // namespace QLMFramework
