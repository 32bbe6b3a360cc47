#pragma once

#include "platform/Core.h"

#include <string>
#include <vector>

namespace QLMFramework
{

// The visible texts of one language: a "[HGESTRINGTABLE]" file of named, quoted strings read once
// and looked up by name. Problems in the file are logged to the core's log; nothing is thrown.
class CStringTable
{
public:
    // Longest name and value kept; longer ones are cut and logged.
    static constexpr std::size_t MAX_NAME_LENGTH = 63;
    static constexpr std::size_t MAX_VALUE_LENGTH = 8191;

    explicit CStringTable(const std::string& filename);
    ~CStringTable();
    CStringTable(const CStringTable&) = delete;
    CStringTable& operator=(const CStringTable&) = delete;

    // The value of the name (exact, case-sensitive; a name defined twice gives its later value), or
    // null. The text stays valid while the table lives.
    const char* GetString(const std::string& name) const;
    // No text read: the file is missing, unreadable, of another format or holds none.
    bool IsEmpty() const { return m_Entries.empty(); }

private:
    struct SEntry
    {
        std::string name;
        std::string value;
    };

    void Parse(const std::string& text, const std::string& filename);

    QLMPlatform::CCore* m_pCore = nullptr;
    // In file order; look-ups search from the back so later definitions win.
    std::vector<SEntry> m_Entries;
};

} // namespace QLMFramework
