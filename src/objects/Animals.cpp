#include "objects/Animals.h"

#include "framework/util/Conversions.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>

namespace QLMFramework
{

namespace
{

std::vector<CVector>& GopherSpawnPoints()
{
    static std::vector<CVector> points;
    return points;
}

} // namespace

CDinoEntity::CDinoEntity(CNet* net, const CVector& cell, std::int32_t type)
    : m_pNet(net), m_Cell(cell), m_nType(type)
{
}

CDinoEntity::~CDinoEntity()
{
    if (auto* world = dynamic_cast<CTerrainEntity*>(m_pParent))
        world->RemoveAmbientSoundEmitter(this);
}

void CDinoEntity::UpdateDepth()
{
    SetDepth(m_Cell.y / 10.0f + m_Cell.x * 0.00001f);
}

bool CDinoEntity::SaveToXml(TiXmlElement& element)
{
    element.SetAttribute("x", FloatToString(m_Cell.x));
    element.SetAttribute("y", FloatToString(m_Cell.y));
    element.SetAttribute("type", IntToString(m_nType));
    return true;
}

bool CDinoEntity::LoadFromXml(const TiXmlElement& /*element*/)
{
    return true;
}

CGopherEntity::CGopherEntity(const CVector& cell)
{
    SetCell(cell);
    SetPosition(cell.x * 20.0f, cell.y * 20.0f);
    OnPositionChanged();
}

void AddGopherSpawnPoint(const CVector& cell)
{
    std::vector<CVector>& points = GopherSpawnPoints();
    if (std::find(points.begin(), points.end(), cell) == points.end())
        points.push_back(cell);
}

const std::vector<CVector>& GetGopherSpawnPoints()
{
    return GopherSpawnPoints();
}

void ClearGopherSpawnPoints()
{
    GopherSpawnPoints().clear();
}

CPterodactylEntity::CPterodactylEntity() = default;

CWaveEntity::CWaveEntity() = default;

bool CWaveEntity::ContainsPoint(const CVector& /*point*/)
{
    return false;
}

} // namespace QLMFramework
