#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace QLMFramework
{

// Replaces a whole file so that a crash, a full disk or a failing write never leaves a partial
// file under the real name: the bytes go to a temporary file in the same folder, which is flushed
// to the disk and then renamed over the old one.
class CAtomicFileWriter
{
public:
    virtual ~CAtomicFileWriter() = default;

    // The path goes through the path rule. The new file keeps the permissions of the one it
    // replaces; a first one gets those the umask leaves of 0666. False, with a log line, when any
    // step fails; the old file is then as it was and the temporary file is removed.
    bool Write(const std::string& path, const std::string& content);
    // Removes the temporary files that writes of the path left behind when the program was killed
    // part way: regular files named like one, nothing else. Returns how many were removed.
    static int RemoveLeftTemporaries(const std::string& path);

protected:
    // The system calls of the write, one step each, so that a test can fail or stop part way.
    virtual ssize_t WriteSome(int fd, const char* data, std::size_t size);
    virtual int SyncFile(int fd);
    virtual int RenameFile(const char* from, const char* to);

private:
    bool WriteAll(int fd, const std::string& content);
};

} // namespace QLMFramework
