/*
 * Turns the events of a dress file into entries of three lists. The outer parser appends a variant
 * for each "dress" or "hair" tag and hands the inside of that element to a CDressParser, which
 * fills the variant in place; "body" colours it reads itself.
 */
#include "gamedata/DressList.h"

#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"

#include <algorithm>
#include <string>

namespace QLMFramework
{

namespace
{

const std::string kDress = "dress";
const std::string kHair = "hair";

// The ARGB colour of the first four attribute values (alpha, red, green, blue, whole numbers from 0
// to 255). Values outside that range are clamped so that they cannot spill into the neighbouring
// channel; with fewer than four attributes there is no colour. Both are logged.
bool ReadColorAttributes(const char** attributes, std::uint32_t& color)
{
    // The colour is collected here and written out only when all four values are present, so a
    // failed read leaves the caller's colour alone.
    std::uint32_t channels[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const char* value = AttributeByPosition(attributes, i);
        if (!value)
        {
            LogDataProblem("Dress file: a colour with fewer than four values ignored");
            return false;
        }
        const std::int32_t channel = StringToInt(value);
        if (channel < 0 || channel > 255)
            LogDataProblem("Dress file: colour value " + std::string(value) + " clamped to 0..255");
        channels[i] = static_cast<std::uint32_t>(std::clamp(channel, 0, 255));
    }
    // For example 255, 128, 0, 64 gives 0xFF800040.
    color = channels[0] << 24 | channels[1] << 16 | channels[2] << 8 | channels[3];
    return true;
}

} // namespace

// Keeps references, so the three lists have to outlive the parser.
CDressCodeParser::CDressCodeParser(std::vector<SDress>& dresses, std::vector<SDress>& hairs,
                                   std::vector<std::uint32_t>& bodyColors)
    : m_Dresses(dresses), m_Hairs(hairs), m_BodyColors(bodyColors)
{
}

void CDressCodeParser::OnStartElement(const char* name, const char** attributes)
{
    XMLParser::OnStartElement(name, attributes);
    if (name == kDress || name == kHair)
    {
        std::vector<SDress>& list = name == kDress ? m_Dresses : m_Hairs;
        // Added first, because the nested parser needs a reference to the entry in the list;
        // growing the list while that parser runs could move the entry.
        list.emplace_back();
        new CDressParser(list.back(), this);
    }
    else if (std::string(name) == "body")
    {
        std::uint32_t color = 0;
        if (ReadColorAttributes(attributes, color))
            m_BodyColors.push_back(color);
    }
}

CDressParser::CDressParser(SDress& variant, expatppNesting* parent) : XMLParser(parent), m_Variant(variant) {}

void CDressParser::OnStartElement(const char* name, const char** attributes)
{
    XMLParser::OnStartElement(name, attributes);
    // An incomplete colour leaves the tint at its default, opaque white.
    if (std::string(name) == "color_dress")
        ReadColorAttributes(attributes, m_Variant.m_nColor);
}

void CDressParser::OnEndElement(const char* name)
{
    const std::string element = name;
    if (element == "type")
        m_Variant.m_nType = StringToInt(GetText());
    else if (element == "correct")
        m_Variant.m_sCorrection = GetText();
    // Done for unknown elements too, so that their text is not taken as part of the next one.
    ClearText();
}

} // namespace QLMFramework
