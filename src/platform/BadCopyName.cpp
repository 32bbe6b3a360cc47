/*
 * Finds a name for keeping a damaged file beside the original.
 */
#include "platform/BadCopyName.h"

#include <sys/stat.h>

namespace QLMPlatform
{

std::string FreeBadCopyName(const std::string& path)
{
    std::string name = path + ".bad";
    struct stat info;
    // When copies up to 98 exist, 99 is returned without a look at whether it is taken.
    for (int copy = 2; copy <= kMaxBadCopies && ::lstat(name.c_str(), &info) == 0; ++copy)
        name = path + "." + std::to_string(copy) + ".bad";
    return name;
}

} // namespace QLMPlatform
