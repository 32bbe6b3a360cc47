#include "islandgen/IslandBuilder.h"

#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "objects/Animals.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "world/TerrainEntity.h"

#include <cstdint>
#include <set>
#include <sstream>

namespace QLMIslandGen
{

namespace
{

using QLMFramework::CTerrainEntity;
using QLMFramework::CVector;

constexpr int kCellSize = CTerrainEntity::kCellSize;
// The island document refuses older people: keep to what it reads back.
constexpr float kMaxAge = 1000.0f;
constexpr int kDinoTypes = 2;
// The codes of the tool table.
constexpr int kFirstTool = QLMFramework::TOOLS_AX;
constexpr int kLastTool = QLMFramework::TOOLS_LASSO;

CVector CellOf(const SThing& thing)
{
    return CVector(static_cast<float>(thing.nColumn), static_cast<float>(thing.nRow));
}

// Deep water, impassable rock, or nothing on open land.
std::int32_t CellKindOf(QLMArtGen::ETerrain terrain)
{
    switch (terrain)
    {
    case QLMArtGen::ETerrain::WATER:
        return QLMFramework::DEEP_WATER;
    case QLMArtGen::ETerrain::ROCK:
        return QLMFramework::IMPASSABILITY;
    default:
        return QLMFramework::NONE;
    }
}

// Built by appending: GCC 12 at -O3 warns wrongly about a literal added to a temporary string.
std::string CellText(int column, int row)
{
    std::string text("(");
    text += std::to_string(column);
    text += ", ";
    text += std::to_string(row);
    text += ")";
    return text;
}

// Places one thing after another, remembering what the list may say only once.
class CThingPlacer
{
public:
    explicit CThingPlacer(CTerrainEntity& world) : m_World(world) {}

    // Empty when the thing stands; else what is wrong with it.
    std::string Place(const SThing& thing)
    {
        // A wave lies at an island pixel and a hint nowhere; everything else on a cell.
        if (thing.eKind != EThing::WAVE && thing.eKind != EThing::HINT &&
            !m_World.IsCellInside(thing.nColumn, thing.nRow))
            return CellText(thing.nColumn, thing.nRow) + " lies outside the island";
        switch (thing.eKind)
        {
        case EThing::VIEW:
            return PlaceView(thing);
        case EThing::OBJECT:
            return PlaceObject(thing);
        case EThing::HUMAN:
            return PlaceHuman(thing);
        case EThing::TOOLS:
            return PlaceTools(thing);
        case EThing::STONE:
            return PlaceStone(thing);
        case EThing::FERN:
            PlaceFern(thing);
            return {};
        case EThing::SKINS:
            m_World.AddSkins()->PlaceAtCell(CellOf(thing));
            return {};
        case EThing::GOPHER:
            m_World.AddGopher(CellOf(thing));
            return {};
        case EThing::GOPHER_POINT:
            QLMFramework::AddGopherSpawnPoint(CellOf(thing));
            return {};
        case EThing::DINO:
            return PlaceDino(thing);
        case EThing::PTERO:
            PlacePterodactyl(thing);
            return {};
        case EThing::WAVE:
            return PlaceWave(thing);
        case EThing::HINT:
            return PlaceHint(thing);
        }
        return "is no thing of the island";
    }

private:
    // Centred on the cell's middle.
    std::string PlaceView(const SThing& thing)
    {
        if (m_bViewSet)
            return "a second view";
        m_bViewSet = true;
        const float half = static_cast<float>(kCellSize) / 2.0f;
        m_World.CenterViewOn(CVector(static_cast<float>(thing.nColumn * kCellSize) + half,
                                     static_cast<float>(thing.nRow * kCellSize) + half));
        return {};
    }

    std::string PlaceObject(const SThing& thing)
    {
        // The document keeps one object per anchor cell and refuses a second.
        if (m_World.GetObjectAt(thing.nColumn, thing.nRow))
            return "another object stands on this cell";
        // A construction stage stands as a site that the tribe goes on building.
        if (!m_World.PlaceObject(thing.nNumber, CellOf(thing), true))
            return "no object has prototype id " + std::to_string(thing.nNumber);
        return {};
    }

    std::string PlaceHuman(const SThing& thing)
    {
        if (thing.fAge < 0.0f || thing.fAge > kMaxAge)
        {
            std::ostringstream age;
            age << "an impossible age of " << thing.fAge << " years";
            return age.str();
        }
        QLMFramework::SHumanLook look;
        look.m_bSex = thing.bMan;
        m_World.RandomizeAppearance(look);
        const std::string name = m_World.PickFreeHumanName(thing.bMan);
        // A voice package of none lets the world choose one the sex does not use yet.
        if (!m_World.AddHuman(CellOf(thing), m_World.GetNextHumanId(), thing.fAge, false, look, name, -1))
            return "the world cannot take people";
        return {};
    }

    std::string PlaceTools(const SThing& thing)
    {
        if (thing.nNumber < kFirstTool || thing.nNumber > kLastTool)
            return "no tool " + std::to_string(thing.nNumber);
        if (thing.bShown && !m_ShownTools.insert(thing.nNumber).second)
            return "tool " + std::to_string(thing.nNumber) + " is shown at a second place";
        QLMFramework::CToolsEntity* tools = m_World.GetOrAddTools(thing.nNumber);
        tools->AddSpawnPosition(CellOf(thing));
        if (thing.bShown)
            tools->ShowAtCell(CellOf(thing));
        return {};
    }

    std::string PlaceStone(const SThing& thing)
    {
        if (thing.nNumber < 1 || thing.nNumber > QLMFramework::CPuzzlePartEntity::kMaxTotem)
            return "no totem " + std::to_string(thing.nNumber);
        if (!m_World.AddPuzzlePart(thing.sName, CellOf(thing), false, false, thing.nNumber))
            return "texture " + thing.sName + " is used by another stone";
        return {};
    }

    void PlaceFern(const SThing& thing)
    {
        QLMFramework::CGrassEntity* fern = m_World.AddGrass();
        fern->SetCell(CellOf(thing));
        if (m_World.m_Grass.size() == 1)
            fern->MakeShamanFern();
    }

    std::string PlaceDino(const SThing& thing)
    {
        if (thing.nNumber < 1 || thing.nNumber > kDinoTypes)
            return "no dinosaur type " + std::to_string(thing.nNumber);
        m_World.AddDino(CellOf(thing), thing.nNumber);
        return {};
    }

    // Over the cell, which is also the target of its flight.
    void PlacePterodactyl(const SThing& thing)
    {
        QLMFramework::CPterodactylEntity* pterodactyl = m_World.AddPterodactyl();
        pterodactyl->SetPosition(static_cast<float>(thing.nColumn * kCellSize),
                                 static_cast<float>(thing.nRow * kCellSize));
        pterodactyl->SetCell(CellOf(thing));
    }

    // The world copies the wave from a source at the screen position of the island pixel.
    std::string PlaceWave(const SThing& thing)
    {
        if (thing.nColumn < 0 || thing.nRow < 0 || thing.nColumn >= m_World.GetColumns() * kCellSize ||
            thing.nRow >= m_World.GetRows() * kCellSize)
            return "pixel (" + std::to_string(thing.nColumn) + ", " + std::to_string(thing.nRow) +
                   ") lies outside the island";
        QLMFramework::CWaveEntity source;
        source.SetPosition(static_cast<float>(thing.nColumn) + m_World.GetWorldX(),
                           static_cast<float>(thing.nRow) + m_World.GetWorldY());
        m_World.AddWave(source);
        return {};
    }

    std::string PlaceHint(const SThing& thing)
    {
        const QLMFramework::EHint hint = QLMFramework::GetGameDataManager().GetHintByName(thing.sName);
        if (hint == QLMFramework::HINT_NONE)
            return "no fast hint " + thing.sName;
        m_World.m_PendingHints.push_back(hint);
        return {};
    }

    CTerrainEntity& m_World;
    bool m_bViewSet = false;
    std::set<int> m_ShownTools;
};

} // namespace

bool BuildIsland(CTerrainEntity& world, const QLMArtGen::CTerrainMap& terrain,
                 const std::vector<SThing>& things, std::string& error)
{
    world.ResizeGrids(terrain.Columns() * kCellSize, terrain.Rows() * kCellSize);
    for (int y = 0; y < terrain.Rows(); ++y)
    {
        for (int x = 0; x < terrain.Columns(); ++x)
        {
            const std::int32_t kind = CellKindOf(terrain.At(x, y));
            if (kind != QLMFramework::NONE)
                world.SetCellKind(CVector(static_cast<float>(x), static_cast<float>(y)), kind);
        }
    }
    CThingPlacer placer(world);
    for (const SThing& thing : things)
    {
        const std::string fault = placer.Place(thing);
        if (!fault.empty())
        {
            error = "line " + std::to_string(thing.nLine) + ": " + fault;
            return false;
        }
    }
    world.CollectShoreCells();
    return true;
}

} // namespace QLMIslandGen
