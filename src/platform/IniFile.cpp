#include "platform/IniFile.h"

#include "platform/FilePath.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>

namespace QLMPlatform
{

namespace
{

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool HoldsControl(const std::string& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) && c != '\t'; });
}

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// "[name]" gives name; anything else gives nothing.
std::optional<std::string> SectionOf(const std::string& line)
{
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    std::size_t close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// Splits "key = value ; comment" into key and raw value; false for other lines.
bool SplitEntry(const std::string& line, std::string* key, std::string* value)
{
    std::string t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return false;
    std::size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    *key = Trim(t.substr(0, eq));
    *value = t.substr(eq + 1);
    return true;
}

std::string CleanValue(const std::string& raw)
{
    std::string v = raw;
    bool quoted = false;
    std::string t = Trim(v);
    if (t.size() >= 2 && t.front() == '"')
    {
        std::size_t close = t.find('"', 1);
        if (close != std::string::npos)
        {
            v = t.substr(1, close - 1);
            quoted = true;
        }
    }
    if (!quoted)
    {
        std::size_t semi = v.find(';');
        if (semi != std::string::npos)
            v.erase(semi);
        v = Trim(v);
    }
    return v;
}

} // namespace

int ParseLeadingInt(const std::string& text)
{
    std::string t = Trim(text);
    std::size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
    long long value = 0;
    std::from_chars(t.data() + start, t.data() + t.size(), value);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double ParseLeadingFloat(const std::string& text)
{
    std::string t = Trim(text);
    std::size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
    double value = 0.0;
    std::from_chars(t.data() + start, t.data() + t.size(), value);
    return value;
}

void CIniFile::SetPath(const std::string& path)
{
    m_sPath = path;
    m_Lines.clear();
    // No file (or a folder of that name) reads as an empty one: every get gives its default.
    if (!path.empty())
        ReadLines();
}

bool CIniFile::ReadLines()
{
    std::vector<char> bytes;
    if (!ReadRegularFile(m_sPath, bytes))
        return false;
    m_Lines.clear();
    // Lines end in CR LF, LF or, from old editors, CR alone.
    std::size_t start = 0;
    while (start < bytes.size())
    {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        m_Lines.emplace_back(bytes.data() + start, end - start);
        start = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    }
    // Editors may put a byte order mark in front of the first section.
    const std::string bom = "\xEF\xBB\xBF";
    if (!m_Lines.empty() && m_Lines.front().compare(0, bom.size(), bom) == 0)
        m_Lines.front().erase(0, bom.size());
    return true;
}

std::optional<std::string> CIniFile::Get(const std::string& section, const std::string& key) const
{
    bool inSection = false;
    for (const std::string& line : m_Lines)
    {
        if (auto name = SectionOf(line))
        {
            inSection = SameText(*name, section);
            continue;
        }
        std::string k, v;
        // A value with a control byte in it is damaged: it costs that value only.
        if (inSection && SplitEntry(line, &k, &v) && SameText(k, key))
            return HoldsControl(v) ? std::nullopt : std::optional<std::string>(CleanValue(v));
    }
    return std::nullopt;
}

void CIniFile::Set(const std::string& section, const std::string& key, const std::string& value)
{
    if (m_sPath.empty() || Get(section, key) == value)
        return;
    // Another program may have written the file since it was read (the map editor shares the
    // game's): only this key changes in the file as it is now. One that cannot be read is
    // written from the lines kept.
    ReadLines();
    const std::string entry = key + "=" + value;
    auto header = std::find_if(m_Lines.begin(), m_Lines.end(),
                               [&](const std::string& line)
                               {
                                   auto name = SectionOf(line);
                                   return name && SameText(*name, section);
                               });
    if (header == m_Lines.end())
    {
        if (!m_Lines.empty() && !Trim(m_Lines.back()).empty())
            m_Lines.emplace_back();
        m_Lines.push_back("[" + section + "]");
        m_Lines.push_back(entry);
        Save();
        return;
    }
    // New keys go after the section's last entry, before any blank lines that separate it.
    auto insertAt = header + 1;
    for (auto it = header + 1; it != m_Lines.end() && !SectionOf(*it); ++it)
    {
        std::string k, v;
        if (SplitEntry(*it, &k, &v) && SameText(k, key))
        {
            *it = k + "=" + value;
            Save();
            return;
        }
        if (!Trim(*it).empty())
            insertAt = it + 1;
    }
    m_Lines.insert(insertAt, entry);
    Save();
}

int CIniFile::GetInt(const std::string& section, const std::string& key, int def) const
{
    auto v = Get(section, key);
    return (v && !v->empty()) ? ParseLeadingInt(*v) : def;
}

float CIniFile::GetFloat(const std::string& section, const std::string& key, float def) const
{
    auto v = Get(section, key);
    return (v && !v->empty()) ? static_cast<float>(ParseLeadingFloat(*v)) : def;
}

void CIniFile::SetInt(const std::string& section, const std::string& key, int value)
{
    Set(section, key, std::to_string(value));
}

void CIniFile::SetFloat(const std::string& section, const std::string& key, float value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(value), std::chars_format::fixed, 6);
    Set(section, key, std::string(buf, res.ptr));
}

bool CIniFile::HoldsOnlySettings() const
{
    return std::all_of(m_Lines.begin(), m_Lines.end(),
                       [](const std::string& line)
                       {
                           std::string key, value;
                           if (SplitEntry(line, &key, &value))
                               return !key.empty() && !HoldsControl(key);
                           const std::string t = Trim(line);
                           return !HoldsControl(line) &&
                                  (t.empty() || t.front() == ';' || t.front() == '#' || SectionOf(t));
                       });
}

void CIniFile::Save() const
{
    // Write beside the file and rename over it, so a crash mid-write never leaves half a file.
    const std::string temp = m_sPath + ".tmp";
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return;
        for (const std::string& line : m_Lines)
            out << line << "\r\n";
        written = static_cast<bool>(out.flush());
    }
    // A folder of the file's name, say, takes no file: nothing is left beside it.
    if (!written || std::rename(temp.c_str(), m_sPath.c_str()) != 0)
        std::remove(temp.c_str());
}

} // namespace QLMPlatform
