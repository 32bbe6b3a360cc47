#include "gamedata/AtomicFileWriter.h"

#include "gamedata/DataReading.h"
#include "platform/FilePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace QLMFramework
{

namespace
{

// mkostemp puts six letters and digits in place of the X.
const char kTemporarySuffix[] = ".XXXXXX";

// Whether the name is one that a write of the file named base gives its temporary file.
bool IsTemporaryOf(const std::string& name, const std::string& base)
{
    const std::size_t suffix = sizeof(kTemporarySuffix) - 1;
    if (name.size() != base.size() + suffix || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.')
        return false;
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(),
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The folder part of a path, with its separator; "." for a bare name.
std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

void LogFailure(const char* step, const std::string& path, int error)
{
    LogDataProblem(std::string("ERROR: Can't write file (") + path + "), " + step +
                   " failed: " + std::strerror(error));
}

// The rename is only durable once the folder's entry is on the disk too. Some file systems
// cannot sync a folder; the file itself is complete by then, so that is only logged.
void SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        LogFailure("syncing the folder", path, errno);
    if (fd >= 0)
        ::close(fd);
}

// The temporary file is made readable by its owner only; what replaces a file takes that file's
// permissions, and a new file the usual ones that the umask leaves.
mode_t ModeFor(const std::string& target)
{
    struct stat old = {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool CAtomicFileWriter::Write(const std::string& path, const std::string& content)
{
    const std::string target = QLMPlatform::ResolvePath(path);
    const std::string pattern = target + kTemporarySuffix;
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        LogFailure("creating the temporary file", target, errno);
        return false;
    }

    const char* step = nullptr;
    if (::fchmod(fd, ModeFor(target)) != 0)
        step = "setting the permissions";
    else if (!WriteAll(fd, content))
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

int CAtomicFileWriter::RemoveLeftTemporaries(const std::string& path)
{
    const std::string target = QLMPlatform::ResolvePath(path);
    const std::string::size_type slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(FolderOf(target), error), end; !error && entry != end;
         entry.increment(error))
    {
        // A link or a folder of that name is not one the writer made.
        std::error_code ignored;
        if (IsTemporaryOf(entry->path().filename().string(), base) &&
            entry->symlink_status(ignored).type() == std::filesystem::file_type::regular &&
            ::unlink(entry->path().c_str()) == 0)
            ++removed;
    }
    return removed;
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
