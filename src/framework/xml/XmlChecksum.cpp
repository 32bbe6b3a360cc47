/*
 * Sums the printed bytes of an element into one signed byte, stores that as a "crc" element beside
 * it and compares the two when a document is read. Writer and reader share ComputeXmlByteSum, so
 * they agree as long as the element prints the same on both sides.
 */
#include "framework/xml/XmlChecksum.h"

#include "framework/util/Conversions.h"

#include <tinyxml.h>

#include <cctype>

namespace QLMFramework
{

namespace
{

const char* const kCrcElement = "crc";

// StringToInt reads 0 from text without digits; such a "crc" is damaged, not a sum of 0.
bool HoldsDecimalNumber(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '-' || *text == '+')
        ++text;
    return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

// Folds the stored number into the range of the computed sum: 200 and -56 share the low byte 0xC8,
// so either spelling matches.
std::int8_t LowByte(std::int32_t value)
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu));
}

} // namespace

std::int8_t ComputeXmlByteSum(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    // Unsigned, so the sum wraps at 256: bytes adding up to 456 leave 200, returned as -56.
    std::uint8_t sum = 0;
    for (const char c : printer.Str())
        sum = static_cast<std::uint8_t>(sum + static_cast<unsigned char>(c));
    return static_cast<std::int8_t>(sum);
}

void AppendXmlByteSum(TiXmlElement& root, const TiXmlElement& summed)
{
    // InsertEndChild adds a copy, so the local element may end with this function.
    TiXmlElement crc(kCrcElement);
    crc.InsertEndChild(TiXmlText(IntToString(ComputeXmlByteSum(summed)).c_str()));
    root.InsertEndChild(crc);
}

bool CheckXmlByteSum(const TiXmlElement& root, const std::string& summedName)
{
    const TiXmlElement* crc = root.FirstChildElement(kCrcElement);
    if (!crc || !crc->GetText() || !HoldsDecimalNumber(crc->GetText()))
        return false;
    const TiXmlElement* summed = root.FirstChildElement(summedName.c_str());
    if (!summed)
        return false;
    return LowByte(StringToInt(crc->GetText())) == ComputeXmlByteSum(*summed);
}

bool PrintWithXmlByteSum(const TiXmlDocument& built, const char* rootName, const char* summedName,
                         std::string& text, std::string& problem)
{
    TiXmlPrinter printer;
    built.Accept(&printer);
    TiXmlDocument document;
    document.Parse(printer.CStr(), nullptr, TIXML_ENCODING_LEGACY);
    TiXmlElement* root = document.FirstChildElement(rootName);
    const TiXmlElement* summed = root ? root->FirstChildElement(summedName) : nullptr;
    if (document.Error() || !summed)
    {
        problem = document.ErrorDesc();
        return false;
    }
    // The sum goes beside the summed element, not into it, so appending it leaves the summed bytes
    // as they were.
    AppendXmlByteSum(*root, *summed);
    TiXmlPrinter output;
    document.Accept(&output);
    text = output.Str();
    return true;
}

} // namespace QLMFramework
