/*
 * Parses a written input again with TinyXML and, when its stored sum does not match, prints the
 * document with a new one over the same path.
 */
#include "FuzzChecksum.h"

#include "framework/xml/XmlChecksum.h"
#include "framework/xml/XmlDocumentFile.h"
#include "platform/FilePath.h"

#include <tinyxml.h>

#include <fstream>

namespace QLMFuzz
{

EXmlChecksum FixXmlChecksum(const std::string& path, const char* rootName, const char* summedName)
{
    TiXmlDocument read;
    if (QLMFramework::ReadXmlDocument(path, read, TIXML_ENCODING_LEGACY, QLMPlatform::kMaxFileBytes) !=
        QLMFramework::XML_FILE_PARSED)
        return EXmlChecksum::NOT_SUMMED;
    TiXmlElement* root = read.FirstChildElement(rootName);
    if (!root || !root->FirstChildElement(summedName))
        return EXmlChecksum::NOT_SUMMED;
    // Rewritten, a file whose sum was right would only lose the bytes the printer does not keep.
    if (QLMFramework::CheckXmlByteSum(*root, summedName))
        return EXmlChecksum::RIGHT;
    // RemoveChild deletes the element, so each pass looks up the first one afresh; duplicates go
    // too.
    while (TiXmlElement* crc = root->FirstChildElement("crc"))
        root->RemoveChild(crc);
    std::string text, problem;
    if (!QLMFramework::PrintWithXmlByteSum(read, rootName, summedName, text, problem))
        return EXmlChecksum::NOT_SUMMED;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // A failed open ends here as well: the stream's fail bit stays set through the write and the
    // flush.
    return file.flush() ? EXmlChecksum::MENDED : EXmlChecksum::NOT_SUMMED;
}

} // namespace QLMFuzz
