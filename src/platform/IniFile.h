#pragma once

#include <optional>
#include <string>
#include <vector>

namespace QLMPlatform
{

// The settings file: sections and keys compared case-insensitively, ';' comments, CRLF, LF or CR.
// The lines are cached for gets. A set that changes a value reads the file afresh and rewrites it at
// once with that one key changed, every other line as it was; a set of the value already held
// writes nothing, so a program never puts back values another one has changed since.
class CIniFile
{
public:
    // An empty path means no file: gets give defaults and sets do nothing.
    void SetPath(const std::string& path);
    const std::string& GetPath() const { return m_sPath; }

    // The trimmed value without surrounding quotes, or nothing when the key is missing or its
    // value holds a control character.
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);

    int GetInt(const std::string& section, const std::string& key, int def) const;
    float GetFloat(const std::string& section, const std::string& key, float def) const;
    void SetInt(const std::string& section, const std::string& key, int value);
    void SetFloat(const std::string& section, const std::string& key, float value);

    // False when a line is none of blank, comment, section and entry, or holds a control
    // character outside an entry's value: the file is something else than settings.
    bool HoldsOnlySettings() const;

private:
    // The file's lines in place of the cached ones; false, keeping them, when it cannot be read.
    bool ReadLines();
    void Save() const;

    std::string m_sPath;
    std::vector<std::string> m_Lines;
};

// atoi and atof over the classic locale: leading number only, 0 when there is none.
int ParseLeadingInt(const std::string& text);
double ParseLeadingFloat(const std::string& text);

} // namespace QLMPlatform
