#include "framework/xml/XmlDocumentFile.h"

#include "framework/xml/XmlNesting.h"
#include "platform/FilePath.h"

#include <string_view>
#include <vector>

namespace QLMFramework
{

namespace
{

// CR LF and a lone CR become LF.
void NormalizeLineEnds(std::vector<char>& bytes)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\r')
        {
            bytes[kept++] = '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        }
        else
        {
            bytes[kept++] = bytes[i];
        }
    }
    bytes.resize(kept);
}

// TinyXML calls a document empty whenever no markup comes first, which misleads about a file
// full of other bytes.
std::string DescribeParseError(const TiXmlDocument& document, const std::vector<char>& bytes)
{
    if (document.ErrorId() != TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY)
        return document.ErrorDesc();
    const std::string_view text(bytes.data());
    const std::size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos)
        return document.ErrorDesc();
    if (text.compare(first, 3, "\xEF\xBB\xBF") == 0)
        return "it begins with a byte order mark, which the game's documents do not hold";
    return "it does not begin with markup: no XML document";
}

} // namespace

EXmlFileRead ReadXmlDocument(const std::string& path, TiXmlDocument& document, TiXmlEncoding encoding,
                             std::size_t maxBytes, std::string* problem)
{
    document.Clear();
    document.ClearError();
    std::vector<char> bytes;
    if (!QLMPlatform::ReadRegularFile(path, bytes, problem, maxBytes))
        return XML_FILE_UNREADABLE;
    NormalizeLineEnds(bytes);
    // TinyXML would parse a deeply nested document on a stack too small for it.
    if (TinyXmlNestingDepth(std::string_view(bytes.data(), bytes.size()), encoding, kMaxXmlDepth) >
        kMaxXmlDepth)
    {
        if (problem)
            *problem = "elements nested deeper than " + std::to_string(kMaxXmlDepth);
        return XML_FILE_MALFORMED;
    }
    bytes.insert(bytes.end(), kXmlTrailingZeros, '\0');
    document.Parse(bytes.data(), nullptr, encoding);
    if (!document.Error())
        return XML_FILE_PARSED;
    if (problem)
        *problem = DescribeParseError(document, bytes);
    return XML_FILE_MALFORMED;
}

} // namespace QLMFramework
