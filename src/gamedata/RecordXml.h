#pragma once

#include <cstdint>
#include <string>

class TiXmlElement;

// The profile records keep each value as the text of a child element; these read and write that
// form. Reading never changes a value whose child or text is missing.
namespace QLMFramework
{

void AppendTextChild(TiXmlElement& parent, const char* name, const std::string& text);
// The text of the first child of that name, or null when the child or its text is missing.
const char* FindChildText(const TiXmlElement& element, const char* name);
void ReadIntChild(const TiXmlElement& element, const char* name, std::int32_t& value);
// Like ReadIntChild, kept within min to max: a number outside takes the nearer end, and a text
// that is no number leaves the value as it was; either way with a log line naming the child.
void ReadBoundedIntChild(const TiXmlElement& element, const char* name, std::int32_t min, std::int32_t max,
                         std::int32_t& value);
void ReadBoolChild(const TiXmlElement& element, const char* name, bool& value);
// "0x" hexadecimal or decimal.
void ReadColorChild(const TiXmlElement& element, const char* name, std::uint32_t& value);

} // namespace QLMFramework
