/*
 * Tests write access by actually creating a file.
 */
#include "framework/util/SaveFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace QLMFramework
{

bool CanWriteToFolder(const std::string& folder)
{
    // The name is simply appended, so a folder that is not empty must end in a separator: "save\"
    // gives "save/writetest.dat".
    std::string probe = folder + "writetest.dat";
    std::replace(probe.begin(), probe.end(), '\\', '/');
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char bytes[5] = {'t', 'e', 's', 't', '\n'};
    const bool written = ::write(fd, bytes, sizeof(bytes)) > 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return written;
}

} // namespace QLMFramework
