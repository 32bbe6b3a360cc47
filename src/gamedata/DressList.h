#pragma once

#include "framework/xml/XMLParser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

// One dress or hair variant of a look: the sprite variant, its tint and an extra marker (for hair
// "without", "bone" or "flower"; empty for none).
struct SDress
{
    bool operator==(const SDress& other) const = default;

    std::int32_t m_nType = 1;
    std::uint32_t m_nColor = 0xFFFFFFFF;
    std::string m_sCorrection;
};

// Reads one dress file into a dress list, a hair list and a body-colour list; it only appends.
// A variant joins its list at its start tag, so a file that breaks off keeps what was read.
class CDressCodeParser : public XMLParser
{
public:
    CDressCodeParser(std::vector<SDress>& dresses, std::vector<SDress>& hairs,
                     std::vector<std::uint32_t>& bodyColors);

    void OnStartElement(const char* name, const char** attributes) override;

private:
    std::vector<SDress>& m_Dresses;
    std::vector<SDress>& m_Hairs;
    std::vector<std::uint32_t>& m_BodyColors;
};

// Reads the inside of one "dress" or "hair" element into its variant. The variant stays in place
// while this reader lives: its creator receives no events until the element ends.
class CDressParser : public XMLParser
{
public:
    CDressParser(SDress& variant, expatppNesting* parent);

    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;

private:
    SDress& m_Variant;
};

} // namespace QLMFramework
