#include "framework/util/Random.h"

#include "platform/Core.h"

namespace QLMFramework
{

int DrawRandomInt(int low, int high)
{
    QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire();
    if (!core)
        return low;
    const int value = core->Random_Int(low, high);
    core->Release();
    return value;
}

float DrawRandomFloat(float low, float high)
{
    QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire();
    if (!core)
        return low;
    const float value = core->Random_Float(low, high);
    core->Release();
    return value;
}

} // namespace QLMFramework
