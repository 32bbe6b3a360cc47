#include "objects/Pterodactyl.h"

#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"

#include <tinyxml.h>

namespace QLMFramework
{

void CNestPterodactlyEntity::PutStone(bool /*animated*/)
{
    m_bHasStone = true;
}

CPterodactylEntity::CPterodactylEntity() = default;

// The position is the world one, so it includes the view offset of the moment.
bool CPterodactylEntity::SaveToXml(TiXmlElement& pterodactyls)
{
    TiXmlElement* element = pterodactyls.InsertEndChild(TiXmlElement("ptero"))->ToElement();
    element->SetAttribute("scr_x", FloatToString(GetWorldX()));
    element->SetAttribute("scr_y", FloatToString(GetWorldY()));
    element->SetAttribute("pos_map_x", FloatToString(m_Cell.x));
    element->SetAttribute("pos_map_y", FloatToString(m_Cell.y));
    element->SetAttribute("scaleX", FloatToString(m_fScaleX));
    return true;
}

bool CPterodactylEntity::LoadFromXml(const TiXmlElement& element)
{
    float x = 0.0f;
    float y = 0.0f;
    CVector target;
    float facing = 1.0f;
    if (!ReadDocumentFloat(element, "scr_x", x) || !ReadDocumentFloat(element, "scr_y", y) ||
        !ReadDocumentFloat(element, "pos_map_x", target.x) ||
        !ReadDocumentFloat(element, "pos_map_y", target.y) || !ReadDocumentFloat(element, "scaleX", facing) ||
        !IsDocumentFacing(facing))
        return false;
    SetWorldPosition(x, y);
    SetCell(target);
    SetScaleX(facing);
    return true;
}

} // namespace QLMFramework
