#include "gamedata/RecordXml.h"

#include "framework/util/Conversions.h"

#include <tinyxml.h>

namespace QLMFramework
{

void AppendTextChild(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text.c_str()));
    parent.InsertEndChild(child);
}

const char* FindChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    return child ? child->GetText() : nullptr;
}

void ReadIntChild(const TiXmlElement& element, const char* name, std::int32_t& value)
{
    if (const char* text = FindChildText(element, name))
        value = StringToInt(text);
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
