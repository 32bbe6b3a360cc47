#pragma once

#include <map>
#include <string>

namespace QLMTest
{

// Counts the files that land in one folder while it lives: a file written in place, or one written
// beside and renamed over its name, as the game's atomic writes do. It reads what the system saw, so
// the game needs no hook of its own to be counted.
class CFileWriteCounter
{
public:
    explicit CFileWriteCounter(const std::string& folder);
    ~CFileWriteCounter();
    CFileWriteCounter(const CFileWriteCounter&) = delete;
    CFileWriteCounter& operator=(const CFileWriteCounter&) = delete;

    // How many times a file of that name landed so far.
    int Count(const std::string& name) const;

private:
    int m_fd;
    mutable std::map<std::string, int> m_Landed;
};

} // namespace QLMTest
