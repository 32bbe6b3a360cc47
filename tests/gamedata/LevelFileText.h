#pragma once

#include <tinyxml.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// What the level-file checks share: the text of an element as the game's reader collects it, the
// numbers it accepts, and the list of faults they report.
namespace QLMTest
{

// Every check names the file and what it found wrong, one line each.
using Problems = std::vector<std::string>;

inline std::string Join(const Problems& problems)
{
    std::string lines;
    for (const std::string& problem : problems)
        lines += problem + "\n";
    return lines;
}

// An element's text as the game's reader collects it: the pieces between line ends, each kept
// whole unless it is blank or opens with a tab. Needs the document read with white space kept.
inline std::string ReaderText(const TiXmlElement* element)
{
    std::string text;
    for (const TiXmlNode* node = element ? element->FirstChild() : nullptr; node; node = node->NextSibling())
    {
        const TiXmlText* data = node->ToText();
        if (!data)
            continue;
        std::istringstream lines(data->ValueStr());
        for (std::string piece; std::getline(lines, piece);)
        {
            if (!piece.empty() && piece.find_first_not_of(" \t\r") != std::string::npos && piece[0] != '\t')
                text += piece;
        }
    }
    return text;
}

// Only a whole plain number counts: the reader turns anything else into 0 or a cut number.
inline bool ReadNumber(const std::string& text, float& value)
{
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// TinyXML keeps the texts' line ends and leading blanks only while white space is not condensed,
// a process-wide setting; put back as it was.
class CKeptWhiteSpace
{
public:
    CKeptWhiteSpace() : m_bWas(TiXmlBase::IsWhiteSpaceCondensed())
    {
        TiXmlBase::SetCondenseWhiteSpace(false);
    }
    ~CKeptWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(m_bWas); }
    CKeptWhiteSpace(const CKeptWhiteSpace&) = delete;
    CKeptWhiteSpace& operator=(const CKeptWhiteSpace&) = delete;

private:
    bool m_bWas;
};

} // namespace QLMTest
