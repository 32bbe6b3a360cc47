/*
 * Maps a path to the file on disk that matches it apart from letter case, reads a regular file
 * into memory within a size bound, and finds the folder for the user's data. No state is kept
 * between calls, so order matters only to the caller: ReadRegularFile opens exactly the name it is
 * given, so a path that needs matching goes through ResolvePath first.
 */
#include "platform/FilePath.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QLMPlatform
{

namespace
{

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool SameText(const std::string& a, const char* b)
{
    std::size_t n = a.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        // The end of b is tested before its character is compared, so a shorter b stops the loop
        // in time. A longer b passes the loop and fails at the return: "map" against "maps".
        if (b[i] == '\0' ||
            std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return b[n] == '\0';
}

// The entry of folder dir whose name equals part ignoring case, or empty.
std::string FindEntry(const std::string& dir, const std::string& part)
{
    // An empty dir is the start of a relative path; opendir would fail on an empty name.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent* e = ::readdir(d))
    {
        if (SameText(part, e->d_name))
        {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

std::string ResolvePath(const std::string& path)
{
    std::string unix = path;
    std::replace(unix.begin(), unix.end(), '\\', '/');
    if (unix.empty() || Exists(unix))
        return unix;

    std::string result;
    std::size_t pos = 0;
    if (unix[0] == '/')
    {
        result = "/";
        pos = 1;
    }
    // With "Data/map.xml" on disk, "data/MAP.xml" grows result from "" to "Data/" to
    // "Data/map.xml". After the last part pos is one past the size, which ends the loop.
    while (pos <= unix.size())
    {
        std::size_t next = unix.find('/', pos);
        if (next == std::string::npos)
            next = unix.size();
        std::string part = unix.substr(pos, next - pos);
        pos = next + 1;
        // Doubled slashes collapse here, while "." and ".." are copied without a lookup.
        if (part.empty() || part == "." || part == "..")
        {
            if (!part.empty())
                result += part + "/";
            continue;
        }
        std::string candidate = result + part;
        if (!Exists(candidate))
        {
            std::string entry = FindEntry(result, part);
            // One unmatched part gives up the whole path, so a half-corrected name is not
            // returned.
            if (entry.empty())
                return unix;
            candidate = result + entry;
        }
        result = candidate;
        if (next < unix.size())
            result += "/";
    }
    return result;
}

bool ReadRegularFile(const std::string& path, std::vector<char>& bytes, std::string* error,
                     std::size_t maxBytes)
{
    bytes.clear();
    auto fail = [&](const std::string& why)
    {
        if (error)
            *error = path + ": " + why;
        bytes.clear();
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(std::strerror(errno));
    // Asked of the file opened, not of the name, so nothing can swap it in between.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return fail("not a regular file");
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes)
    {
        ::close(fd);
        return fail("larger than " + std::to_string(maxBytes) + " bytes");
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // The file may grow or shrink while it is read: it ends where reading ends, within the bound.
    for (;;)
    {
        // A full buffer does not prove the end of the file. A 100-byte file fills its 100 bytes,
        // the buffer grows to 65636, the next read gives 0 and the final resize trims it back to
        // 100.
        if (done == bytes.size())
        {
            if (bytes.size() >= maxBytes)
            {
                char probe = 0;
                // At the bound one extra byte tells a file of exactly maxBytes from a longer one
                // without growing the buffer.
                const ssize_t more = ::read(fd, &probe, 1);
                ::close(fd);
                return more == 0 ? true : fail("larger than " + std::to_string(maxBytes) + " bytes");
            }
            bytes.resize(std::min(maxBytes, bytes.size() + 65536));
        }
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            // The reason is copied before close, which may change errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return true;
}

std::string GetUserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over in favour of HOME.
    if (xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share";
    return {};
}

} // namespace QLMPlatform
