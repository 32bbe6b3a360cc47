#include "gamedata/DataReading.h"

#include "platform/Core.h"

#include <cmath>
#include <limits>

namespace QLMFramework
{

void LogDataProblem(const std::string& message)
{
    if (QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire())
    {
        core->System_Log("%s", message.c_str());
        core->Release();
    }
}

const char* AttributeByPosition(const char** attributes, std::size_t position)
{
    if (!attributes)
        return nullptr;
    for (std::size_t i = 0; i < position; ++i)
    {
        if (!attributes[2 * i])
            return nullptr;
    }
    return attributes[2 * position] ? attributes[2 * position + 1] : nullptr;
}

std::int32_t CutToInt(float value)
{
    // 2^31 is exact as a float; everything below it converts safely.
    constexpr float kLimit = 2147483648.0f;
    if (std::isnan(value))
        return 0;
    if (value >= kLimit)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -kLimit)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace QLMFramework
