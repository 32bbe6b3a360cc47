#include "objects/PreciousStone.h"

#include "framework/util/Conversions.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

namespace QLMFramework
{

namespace
{

constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);
const char* const kShowTimerElement = "TimeStart";

bool ReadFlag(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text && StringToBool(text);
}

} // namespace

CPuzzlePartEntity::CPuzzlePartEntity() = default;

bool CPuzzlePartEntity::IsAvailableAt(const CVector& cell) const
{
    return !m_bHidden && !m_bFound && !m_bTaken && m_Cell.x == cell.x && m_Cell.y == cell.y;
}

void CPuzzlePartEntity::SetTextureName(const std::string& name)
{
    if (name.empty())
        return;
    m_sTextureName = name;
    SetSpriteByName(name);
}

void CPuzzlePartEntity::PlaceAtCell(const CVector& cell)
{
    SetCell(cell);
    SetPosition(cell.x * kCellSize, cell.y * kCellSize);
    OnPositionChanged();
    m_bFound = false;
    m_bTaken = false;
    m_bHidden = false;
    UpdateRenderRegistration();
}

void CPuzzlePartEntity::StartShowTimer(float eventTime, float elapsed)
{
    m_fShowEventTime = eventTime;
    m_fShowElapsed = elapsed;
}

bool CPuzzlePartEntity::SaveToXml(TiXmlElement& stones)
{
    TiXmlElement* element = stones.InsertEndChild(TiXmlElement("stone"))->ToElement();
    element->SetAttribute("totem", IntToString(m_nTotem));
    element->SetAttribute("texture", m_sTextureName);
    element->SetAttribute("center_x", FloatToString(m_Center.x));
    element->SetAttribute("center_y", FloatToString(m_Center.y));
    element->SetAttribute("pos_x", FloatToString(m_Cell.x));
    element->SetAttribute("pos_y", FloatToString(m_Cell.y));
    element->SetAttribute("find", BoolToString(m_bFound));
    element->SetAttribute("take", BoolToString(m_bTaken));
    element->SetAttribute("show", BoolToString(!m_bHidden));
    if (m_fShowEventTime >= 0.0f)
    {
        TiXmlElement* timer = element->InsertEndChild(TiXmlElement(kShowTimerElement))->ToElement();
        timer->SetAttribute("time_value", FloatToString(m_fShowEventTime));
        timer->SetAttribute("time_cur_value", FloatToString(m_fShowElapsed));
    }
    return true;
}

bool CPuzzlePartEntity::LoadFromXml(const TiXmlElement& element)
{
    std::int32_t totem = 0;
    CVector centre;
    if (!ReadDocumentInt(element, "totem", totem) || totem < 0 || totem > kMaxTotem ||
        !ReadDocumentFloat(element, "center_x", centre.x) ||
        !ReadDocumentFloat(element, "center_y", centre.y))
        return false;
    m_nTotem = totem;
    if (const char* texture = element.Attribute("texture"))
        SetTextureName(texture);
    m_Center = centre;
    m_bFound = ReadFlag(element, "find");
    m_bTaken = ReadFlag(element, "take");
    if (ReadFlag(element, "show"))
    {
        CVector cell;
        if (!ReadDocumentFloat(element, "pos_x", cell.x) || !ReadDocumentFloat(element, "pos_y", cell.y) ||
            !IsDocumentGridCell(m_pTerrain, cell))
            return false;
        PlaceAtCell(cell);
    }
    else
    {
        m_bHidden = true;
        UpdateRenderRegistration();
    }
    if (const TiXmlElement* timer = element.FirstChildElement(kShowTimerElement))
    {
        float eventTime = 0.0f;
        float elapsed = 0.0f;
        if (!ReadDocumentFloat(*timer, "time_value", eventTime) || eventTime < 0.0f ||
            !ReadDocumentFloat(*timer, "time_cur_value", elapsed))
            return false;
        StartShowTimer(eventTime, elapsed);
    }
    return true;
}

} // namespace QLMFramework
