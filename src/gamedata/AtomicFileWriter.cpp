#include "gamedata/AtomicFileWriter.h"

#include "gamedata/DataReading.h"
#include "platform/FilePath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace QLMFramework
{

namespace
{

void LogFailure(const char* step, const std::string& path, int error)
{
    LogDataProblem(std::string("ERROR: Can't write file (") + path + "), " + step +
                   " failed: " + std::strerror(error));
}

// The rename is only durable once the folder's entry is on the disk too. Some file systems
// cannot sync a folder; the file itself is complete by then, so that is only logged.
void SyncFolder(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        LogFailure("syncing the folder", path, errno);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

bool CAtomicFileWriter::Write(const std::string& path, const std::string& content)
{
    const std::string target = QLMPlatform::ResolvePath(path);
    const std::string pattern = target + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        LogFailure("creating the temporary file", target, errno);
        return false;
    }

    const char* step = nullptr;
    if (!WriteAll(fd, content))
        step = "writing";
    else if (SyncFile(fd) != 0)
        step = "syncing";
    int error = errno;
    if (::close(fd) != 0 && !step)
    {
        step = "closing";
        error = errno;
    }
    if (!step && RenameFile(temporary.data(), target.c_str()) != 0)
    {
        step = "renaming";
        error = errno;
    }
    if (step)
    {
        LogFailure(step, target, error);
        ::unlink(temporary.data());
        return false;
    }
    SyncFolder(target);
    return true;
}

ssize_t CAtomicFileWriter::WriteSome(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int CAtomicFileWriter::SyncFile(int fd)
{
    return ::fsync(fd);
}

int CAtomicFileWriter::RenameFile(const char* from, const char* to)
{
    return std::rename(from, to);
}

bool CAtomicFileWriter::WriteAll(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size())
    {
        const ssize_t written = WriteSome(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            // A write of nothing would loop for ever; count it as a full disk.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace QLMFramework
