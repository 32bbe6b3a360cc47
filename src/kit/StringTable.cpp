#include "kit/StringTable.h"

#include <utility>

namespace QLMFramework
{

namespace
{

constexpr char HEADER[] = "[HGESTRINGTABLE]";
constexpr std::size_t HEADER_LENGTH = sizeof(HEADER) - 1;

// Only the ASCII white space counts: the file's other bytes are code page text.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a text with a cursor; past the end it sees '\0', as the text's terminator.
class CReader
{
public:
    explicit CReader(const std::string& text, std::size_t pos) : m_Text(text), m_nPos(pos) {}

    bool AtEnd() const { return m_nPos >= m_Text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_Text[m_nPos]; }
    char Take() { return AtEnd() ? '\0' : m_Text[m_nPos++]; }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(m_Text[m_nPos]))
            ++m_nPos;
    }
    void SkipLine()
    {
        while (!AtEnd() && m_Text[m_nPos] != '\n' && m_Text[m_nPos] != '\r')
            ++m_nPos;
        ++m_nPos;
    }

private:
    const std::string& m_Text;
    std::size_t m_nPos;
};

// A value as the file continues it: a line end with the blanks around it joins to one blank.
void JoinLine(std::string& value)
{
    while (!value.empty() && IsSpace(value.back()))
        value.pop_back();
    value += ' ';
}

} // namespace

CStringTable::CStringTable(const std::string& filename) : m_pCore(QLMPlatform::CCore::Acquire())
{
    if (!m_pCore)
        return;
    void* data = m_pCore->Resource_Load(filename);
    if (!data)
        return;
    // The loaded block ends in a spare zero byte, so it reads as one C string.
    const std::string text(static_cast<const char*>(data));
    m_pCore->Resource_Free(data);
    Parse(text, filename);
}

CStringTable::~CStringTable()
{
    if (m_pCore)
        m_pCore->Release();
}

const char* CStringTable::GetString(const std::string& name) const
{
    for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it)
    {
        if (it->name == name)
            return it->value.c_str();
    }
    return nullptr;
}

void CStringTable::Parse(const std::string& text, const std::string& filename)
{
    if (text.compare(0, HEADER_LENGTH, HEADER) != 0)
    {
        m_pCore->System_Log("String table %s has incorrect format.", filename.c_str());
        return;
    }
    // The character after the header is normally its line end and is not looked at.
    CReader in(text, HEADER_LENGTH + 1);
    for (;;)
    {
        in.SkipSpace();
        if (in.AtEnd())
            return;
        if (in.Peek() == ';')
        {
            in.SkipLine();
            continue;
        }

        SEntry entry;
        bool nameCut = false;
        while (!in.AtEnd() && in.Peek() != '=' && !IsSpace(in.Peek()))
        {
            const char c = in.Take();
            if (entry.name.size() < MAX_NAME_LENGTH)
                entry.name += c;
            else
                nameCut = true;
        }
        if (in.AtEnd())
            return;
        if (nameCut)
            m_pCore->System_Log("String table %s: the name %s... is longer than %zu characters and was cut.",
                                filename.c_str(), entry.name.c_str(), MAX_NAME_LENGTH);

        in.SkipSpace();
        if (in.Take() != '=')
        {
            m_pCore->System_Log("String table %s has incorrect format.", filename.c_str());
            return;
        }
        in.SkipSpace();
        if (in.Take() != '"')
        {
            m_pCore->System_Log("String table %s has incorrect format.", filename.c_str());
            return;
        }

        bool valueCut = false;
        while (!in.AtEnd() && in.Peek() != '"')
        {
            char c = in.Take();
            if (c == '\n' || c == '\r')
            {
                in.SkipSpace();
                JoinLine(entry.value);
            }
            else
            {
                // A backslash at the very end of the text escapes nothing and is dropped.
                if (c == '\\')
                {
                    if (in.AtEnd())
                        break;
                    c = in.Take();
                    if (c == 'n')
                        c = '\n';
                }
                entry.value += c;
            }
            if (entry.value.size() > MAX_VALUE_LENGTH)
            {
                entry.value.resize(MAX_VALUE_LENGTH);
                valueCut = true;
            }
        }
        if (valueCut)
            m_pCore->System_Log("String table %s: the value of %s is longer than %zu characters and was cut.",
                                filename.c_str(), entry.name.c_str(), MAX_VALUE_LENGTH);
        m_Entries.push_back(std::move(entry));

        if (in.AtEnd())
            return;
        in.Take();
    }
}

} // namespace QLMFramework
