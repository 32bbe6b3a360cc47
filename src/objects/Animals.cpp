#include "objects/Animals.h"

#include "framework/util/Conversions.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>

namespace QLMFramework
{

namespace
{

constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);
const char* const kCommandsElement = "commands";
const char* const kCommandElement = "com";
// The dinosaur keeps one command; a longer saved queue is not the game's.
constexpr std::size_t kMaxSavedCommands = 64;

bool IsFacing(float facing)
{
    return facing == 1.0f || facing == -1.0f;
}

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

void CDinoEntity::SetCommand(std::unique_ptr<SHumanCommand> command)
{
    m_Commands.clear();
    if (command)
        m_Commands.push_back(std::move(command));
}

bool CDinoEntity::SaveToXml(TiXmlElement& element)
{
    element.SetAttribute("x", FloatToString(m_Cell.x));
    element.SetAttribute("y", FloatToString(m_Cell.y));
    element.SetAttribute("type", IntToString(m_nType));
    TiXmlElement* commands = element.InsertEndChild(TiXmlElement(kCommandsElement))->ToElement();
    for (const auto& command : m_Commands)
        command->SaveToXml(*commands->InsertEndChild(TiXmlElement(kCommandElement))->ToElement());
    return true;
}

// Each saved command replaces the one before, so the last one is kept.
bool CDinoEntity::LoadFromXml(const TiXmlElement& element)
{
    const TiXmlElement* commands = element.FirstChildElement(kCommandsElement);
    if (!commands)
        return true;
    std::size_t count = 0;
    for (const TiXmlElement* saved = commands->FirstChildElement(kCommandElement); saved;
         saved = saved->NextSiblingElement(kCommandElement))
    {
        auto command = std::make_unique<SHumanCommand>();
        if (++count > kMaxSavedCommands || !ReadDocumentCommand(*saved, *command))
            return false;
        SetCommand(std::move(command));
    }
    return true;
}

CGopherEntity::CGopherEntity(const CVector& cell)
{
    SetCell(cell);
    SetPosition(cell.x * kCellSize, cell.y * kCellSize);
    OnPositionChanged();
}

void CGopherEntity::SetFacing(float facing)
{
    if (facing != m_fScaleX)
        SetScaleX(facing);
}

bool CGopherEntity::SaveToXml(TiXmlElement& gophers)
{
    TiXmlElement* element = gophers.InsertEndChild(TiXmlElement("gopher"))->ToElement();
    element->SetAttribute("x", FloatToString(m_Cell.x));
    element->SetAttribute("y", FloatToString(m_Cell.y));
    element->SetAttribute("scaleX", FloatToString(m_fScaleX));
    return true;
}

bool CGopherEntity::LoadFromXml(const TiXmlElement& element)
{
    CVector cell;
    if (!ReadDocumentFloat(element, "x", cell.x) || !ReadDocumentFloat(element, "y", cell.y) ||
        !IsDocumentGridCell(m_pTerrain, cell))
        return false;
    float facing = m_fScaleX;
    if (element.Attribute("scaleX") && (!ReadDocumentFloat(element, "scaleX", facing) || !IsFacing(facing)))
        return false;
    SetCell(cell);
    SetPosition(cell.x * kCellSize, cell.y * kCellSize);
    OnPositionChanged();
    SetDepth(cell.y / 10.0f + cell.x * 0.0001f);
    SetFacing(facing);
    return true;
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
        !IsFacing(facing))
        return false;
    SetWorldPosition(x, y);
    SetCell(target);
    SetScaleX(facing);
    return true;
}

CWaveEntity::CWaveEntity() = default;

bool CWaveEntity::ContainsPoint(const CVector& /*point*/)
{
    return false;
}

bool CWaveEntity::SaveToXml(TiXmlElement& waves)
{
    TiXmlElement* element = waves.InsertEndChild(TiXmlElement("wave"))->ToElement();
    element->SetAttribute("pos_x", FloatToString(GetWorldX()));
    element->SetAttribute("pos_y", FloatToString(GetWorldY()));
    return true;
}

bool CWaveEntity::LoadFromXml(const TiXmlElement& element)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!ReadDocumentFloat(element, "pos_x", x) || !ReadDocumentFloat(element, "pos_y", y))
        return false;
    SetWorldPosition(x, y);
    return true;
}

} // namespace QLMFramework
