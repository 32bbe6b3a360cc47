/*
 * Gives the data file readers their shared means to log a problem, set a damaged file aside, pick
 * an attribute by position and turn a float into an integer.
 */
#include "gamedata/DataReading.h"

#include "platform/BadCopyName.h"
#include "platform/Core.h"
#include "platform/FilePath.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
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

bool KeepBesideAsBad(const std::string& path, const std::string& what)
{
    // The C library's rename knows nothing of game paths, so the path is resolved first.
    const std::string resolved = QLMPlatform::ResolvePath(path);
    const std::string kept = QLMPlatform::FreeBadCopyName(resolved);
    if (std::rename(resolved.c_str(), kept.c_str()) == 0 || errno == ENOENT)
        return true;
    LogDataProblem("ERROR: Can't keep the " + what + " as (" + kept + "): " + std::strerror(errno));
    return false;
}

const char* AttributeByPosition(const char** attributes, std::size_t position)
{
    if (!attributes)
        return nullptr;
    // Expat ends the list with a null name, so each earlier name is checked before stepping on;
    // jumping straight to the position could read past the end.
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
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value))
        return 0;
    if (value >= kLimit)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -kLimit)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace QLMFramework
