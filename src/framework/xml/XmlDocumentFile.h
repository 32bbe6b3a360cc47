#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

// Reads the TinyXML documents of the game's files: only a whole regular file within a size bound,
// parsed from memory so that no document, however it ends, makes TinyXML read past its data.
namespace QLMFramework
{

// Zeros put after a file's bytes before TinyXML parses them. TinyXML steps over a whole UTF-8
// sequence at once, up to four bytes from its lead byte, even where the data ends inside it, and
// reads on from there until it meets a zero: a lead byte as the last byte lands three bytes past
// the end. Twice what that needs leaves a margin.
constexpr std::size_t kXmlTrailingZeros = 8;

// How reading a document ended.
enum EXmlFileRead
{
    XML_FILE_PARSED,
    // Missing, not a regular file, unreadable or larger than the bound: the document is left
    // empty, without an error.
    XML_FILE_UNREADABLE,
    XML_FILE_MALFORMED,
};

// Reads the file and parses it in that encoding into the document. The path is used as it is:
// resolve game paths first. Line ends become "\n" as in TinyXML's own file loading. Whatever the
// file holds, nothing is read past its end and nothing throws; a document nested deeper than
// kMaxXmlDepth is malformed without being parsed. The reason of a failure goes into *problem when
// given (the file's reason names the path, the parser's does not).
EXmlFileRead ReadXmlDocument(const std::string& path, TiXmlDocument& document, TiXmlEncoding encoding,
                             std::size_t maxBytes, std::string* problem = nullptr);

} // namespace QLMFramework
