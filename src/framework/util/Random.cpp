#include "framework/util/Random.h"

#include "platform/Core.h"

namespace QLMFramework
{

namespace
{

// One draw from the core's generator; the low end without a core.
template <class T> T Draw(T low, T high, T (QLMPlatform::CCore::*draw)(T, T))
{
    QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire();
    if (!core)
        return low;
    const T value = (core->*draw)(low, high);
    core->Release();
    return value;
}

} // namespace

int DrawRandomInt(int low, int high)
{
    return Draw(low, high, &QLMPlatform::CCore::Random_Int);
}

float DrawRandomFloat(float low, float high)
{
    return Draw(low, high, &QLMPlatform::CCore::Random_Float);
}

} // namespace QLMFramework
