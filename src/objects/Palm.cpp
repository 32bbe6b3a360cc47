#include "objects/Palm.h"

#include "framework/util/Conversions.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>

namespace QLMFramework
{

namespace
{

constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);
// Where a fern waits while no free cell was found for it.
const CVector kFernNowhere(-1000.0f, -1000.0f);

} // namespace

bool CPalmEntity::BearsFruit()
{
    const std::int32_t kind = GetKind();
    return kind == PALM_1_BANAN || kind == PALM_1_COCO || kind == PALM_2_BANAN || kind == PALM_2_COCO ||
           kind == PALM_3_BANAN || kind == PALM_3_COCO;
}

void CPalmEntity::SetFruit(float amount)
{
    m_fFruit = std::max(amount, 0.0f);
}

bool CPalmEntity::SaveToXml(TiXmlElement& element)
{
    CObject::SaveToXml(element);
    if (BearsFruit())
        element.SetAttribute("cargo", FloatToString(m_fFruit));
    return true;
}

bool CPalmEntity::LoadFromXml(const TiXmlElement& element)
{
    if (!CObject::LoadFromXml(element))
        return false;
    if (!BearsFruit() || !element.Attribute("cargo"))
        return true;
    float fruit = 0.0f;
    if (!ReadDocumentFloat(element, "cargo", fruit))
        return false;
    SetFruit(fruit);
    return true;
}

CGrassEntity::CGrassEntity()
{
    SetSpriteByName("Fern");
}

void CGrassEntity::SetCell(const CVector& cell)
{
    CObject::SetCell(cell);
    SetPosition(cell.x * kCellSize, cell.y * kCellSize);
    OnPositionChanged();
    SetDepth(cell.y / 10.0f + cell.x * 0.00001f);
}

void CGrassEntity::MakeShamanFern()
{
    m_bShaman = true;
    SetSpriteByName("FernShaman");
}

bool CGrassEntity::SaveToXml(TiXmlElement& element)
{
    element.SetAttribute("x", FloatToString(m_Cell.x));
    element.SetAttribute("y", FloatToString(m_Cell.y));
    if (m_bShaman)
        element.SetAttribute("longevity", BoolToString(true));
    return true;
}

bool CGrassEntity::LoadFromXml(const TiXmlElement& element)
{
    CVector cell;
    if (!ReadDocumentFloat(element, "x", cell.x) || !ReadDocumentFloat(element, "y", cell.y) ||
        (cell != kFernNowhere && !IsDocumentGridCell(m_pTerrain, cell)))
        return false;
    SetCell(cell);
    const char* longevity = element.Attribute("longevity");
    if (longevity && StringToBool(longevity))
        MakeShamanFern();
    return true;
}

} // namespace QLMFramework
