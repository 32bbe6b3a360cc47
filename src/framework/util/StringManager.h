#pragma once

#include <memory>
#include <set>
#include <string>

namespace QLMFramework
{

class CStringTable;

// Holds the string table of the language chosen in the settings: every visible fixed text of the
// game is looked up here by its key.
class StringManager
{
public:
    StringManager();
    ~StringManager();
    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

    // Replaces the table held so far. A file that cannot be read gives an empty table; false when
    // the table holds no text.
    bool LoadTable(const std::string& path);
    // Null when no table is loaded yet.
    const CStringTable* GetTable() const { return m_pStringTable.get(); }
    // The text of the key (exact, case-sensitive), or null when the key or the table is missing.
    const char* GetString(const std::string& key) const;
    // For drawing: the text of the key, or an empty text when it is missing, so a missing key shows
    // nothing instead of failing. Each missing key is logged once.
    const char* GetText(const std::string& key) const;

private:
    std::unique_ptr<CStringTable> m_pStringTable;
    mutable std::set<std::string> m_MissingLogged;
};

} // namespace QLMFramework
