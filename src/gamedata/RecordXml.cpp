/*
 * Stores record values as child element text and reads them back. The readers go through
 * FindChildText, and a null from it leaves the caller's variable alone, so defaults must be in
 * place before reading. ReadBoundedIntChild parses the number itself and logs what it had to
 * correct; the other readers hand the text to the conversion functions without a range check.
 */
#include "gamedata/RecordXml.h"

#include "framework/util/Conversions.h"

#include "gamedata/DataReading.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace QLMFramework
{

void AppendTextChild(TiXmlElement& parent, const char* name, const std::string& text)
{
    // The parent receives a copy, so the text has to be in the child before it is inserted.
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text.c_str()));
    parent.InsertEndChild(child);
}

const char* FindChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    // GetText also gives null when the child's first node is not text. The returned characters
    // belong to the document and last no longer than that node.
    return child ? child->GetText() : nullptr;
}

void ReadIntChild(const TiXmlElement& element, const char* name, std::int32_t& value)
{
    if (const char* text = FindChildText(element, name))
        value = StringToInt(text);
}

namespace
{

// Leading white space, an optional sign and at least one digit; beyond 64 bits it saturates, which
// is outside every bound anyway.
std::optional<std::int64_t> LeadingInteger(const char* text)
{
    // The cast matters where char is signed: a byte above 127 would reach isspace as a negative
    // value, which is undefined.
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return std::nullopt;
    constexpr std::int64_t kLimit = std::int64_t{1} << 62;
    std::int64_t magnitude = 0;
    // Comparing with a tenth of the limit first keeps the multiplication from overflowing, and
    // once at the limit the value stays there. Reading stops at the first other character, so
    // "12abc" gives 12.
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        magnitude = magnitude > kLimit / 10 ? kLimit : std::min(kLimit, magnitude * 10 + (*text - '0'));
    return negative ? -magnitude : magnitude;
}

} // namespace

void ReadBoundedIntChild(const TiXmlElement& element, const char* name, std::int32_t min, std::int32_t max,
                         std::int32_t& value)
{
    const char* text = FindChildText(element, name);
    if (!text)
        return;
    const std::optional<std::int64_t> number = LeadingInteger(text);
    // Compared in 64 bits before narrowing; 4294967297 cut to 32 bits would pass as 1.
    if (number && *number >= min && *number <= max)
    {
        value = static_cast<std::int32_t>(*number);
        return;
    }
    std::string why = "is not a number; " + IntToString(value) + " is kept";
    if (number)
    {
        // With bounds 0 to 9, "12" stores 9 and "-3" stores 0. min must not exceed max.
        value = static_cast<std::int32_t>(std::clamp<std::int64_t>(*number, min, max));
        why = "is out of range " + IntToString(min) + " to " + IntToString(max) + "; " + IntToString(value) +
              " is used";
    }
    LogDataProblem(std::string("ERROR: ") + name + "=\"" + CutForLog(text) + "\" at line " +
                   std::to_string(element.Row()) + " " + why);
}

void ReadBoolChild(const TiXmlElement& element, const char* name, bool& value)
{
    if (const char* text = FindChildText(element, name))
        value = StringToBool(text);
}

void ReadColorChild(const TiXmlElement& element, const char* name, std::uint32_t& value)
{
    if (const char* text = FindChildText(element, name))
        value = static_cast<std::uint32_t>(StringToIntHex(text));
}

} // namespace QLMFramework
