#pragma once

#include <cstdint>
#include <string>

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

} // namespace QLMFramework
