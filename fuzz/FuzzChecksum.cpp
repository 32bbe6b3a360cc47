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
    while (TiXmlElement* crc = root->FirstChildElement("crc"))
        root->RemoveChild(crc);
    // The reader sums the element as it parses the file, and parsing condenses white space in
    // texts: summed as read, the rewritten file would not match. Printed and parsed once more, the
    // element stays as the reader will see it.
    TiXmlPrinter printer;
    read.Accept(&printer);
    TiXmlDocument document;
    document.Parse(printer.CStr(), nullptr, TIXML_ENCODING_LEGACY);
    TiXmlElement* parsedRoot = document.FirstChildElement(rootName);
    const TiXmlElement* summed = parsedRoot ? parsedRoot->FirstChildElement(summedName) : nullptr;
    if (document.Error() || !summed)
        return EXmlChecksum::NOT_SUMMED;
    QLMFramework::AppendXmlByteSum(*parsedRoot, *summed);
    TiXmlPrinter output;
    document.Accept(&output);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << output.Str();
    return file.flush() ? EXmlChecksum::MENDED : EXmlChecksum::NOT_SUMMED;
}

} // namespace QLMFuzz
