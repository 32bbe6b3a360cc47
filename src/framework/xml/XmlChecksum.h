#pragma once

#include <cstdint>
#include <string>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

// The one-byte checksum of "users.xml" and of the island document: a plain byte sum of the summed
// element as TinyXML's printer prints it, stored as the text of a "crc" sibling.
namespace QLMFramework
{

// The bytes of the node as a default TiXmlPrinter prints it, summed modulo 256 and read as a
// signed byte. The node is not changed.
std::int8_t ComputeXmlByteSum(const TiXmlNode& node);

// Appends "crc" with the sum of the summed element to the root. Call it once the summed element
// is complete.
void AppendXmlByteSum(TiXmlElement& root, const TiXmlElement& summed);

// True when the root's first "crc" holds a decimal number whose low eight bits match the sum of the
// root's first child element of the summed name. A missing "crc", a "crc" without a number and a
// missing summed element all fail.
bool CheckXmlByteSum(const TiXmlElement& root, const std::string& summedName);

// The text of a file of the built document, with the sum of the root's summed element appended. The
// document is printed and parsed once more before it is summed: the reader sums the element as it
// parses it, and parsing condenses white space in texts (a correction " bone"), so a sum of the
// document as built could read back as damaged. False, with TinyXML's reason in problem, when the
// print does not parse back to the root and its summed element.
bool PrintWithXmlByteSum(const TiXmlDocument& built, const char* rootName, const char* summedName,
                         std::string& text, std::string& problem);

} // namespace QLMFramework
