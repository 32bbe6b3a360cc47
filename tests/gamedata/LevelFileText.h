#pragma once

#include "framework/xml/XmlDocumentFile.h"
#include "platform/FilePath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

// What the level-file checks share: the text of an element as the game's reader collects it, the
// numbers it accepts, the list of faults they report, the reading of a listed file and the table of
// faults each check must find.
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

// The committed file under the data folder that the game's "data\..." path names.
inline std::string DataFile(const std::string& dataFolder, const std::string& gamePath)
{
    std::string file = gamePath.substr(gamePath.find('\\') + 1);
    std::replace(file.begin(), file.end(), '\\', '/');
    return dataFolder + "/" + file;
}

// Reads a listed level file (white space kept by the caller); a file that cannot be read is a
// failure under its game path, and false.
inline bool ReadLevelFile(const std::string& dataFolder, const std::string& gamePath, TiXmlDocument& document)
{
    std::string problem;
    if (QLMFramework::ReadXmlDocument(DataFile(dataFolder, gamePath), document, TIXML_ENCODING_UTF8,
                                      QLMPlatform::kMaxFileBytes, &problem) == QLMFramework::XML_FILE_PARSED)
        return true;
    ADD_FAILURE() << gamePath << ": " << problem;
    return false;
}

// A level's elements (inside <level>) and the fault a check must report for it; null: none.
struct SLevelFault
{
    std::string level;
    const char* reported;
};
using LevelCheck = std::function<void(const std::string& file, const TiXmlElement& root, Problems& problems)>;

// Each case is checked as "case.xml": its fault is reported, and every line names the file.
inline void ExpectFaultsReported(std::span<const SLevelFault> cases, const LevelCheck& check)
{
    const CKeptWhiteSpace kept;
    for (const SLevelFault& c : cases)
    {
        SCOPED_TRACE(c.level);
        TiXmlDocument document;
        document.Parse(("<level>" + c.level + "</level>").c_str());
        ASSERT_NE(document.RootElement(), nullptr);
        Problems problems;
        check("case.xml", *document.RootElement(), problems);
        if (!c.reported)
        {
            EXPECT_TRUE(problems.empty()) << Join(problems);
            continue;
        }
        const std::string lines = Join(problems);
        EXPECT_NE(lines.find(c.reported), std::string::npos) << lines;
        for (const std::string& problem : problems)
            EXPECT_EQ(problem.rfind("case.xml: ", 0), 0u) << problem;
    }
}

} // namespace QLMTest
