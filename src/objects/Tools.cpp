/*
 * Places findable objects on the island's grid: tools that wait hidden until they are revealed,
 * and skin piles that move about on a timer. A tool's RelocateRandomly filters its spawn cells,
 * falls back on random cells around the middle, and hands the chosen cell to AppearAt, which shows
 * the tool and starts its burst. A pile draws cells from the whole grid instead. Both need
 * m_pTerrain before they can relocate, and loading hands it to the grid check.
 */
#include "objects/Tools.h"

#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Conversions.h"
#include "framework/util/Random.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "kit/ParticleSystem.h"
#include "objects/Stable.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace QLMFramework
{

namespace
{

constexpr float kToolsLayer = 7.0f;
const SEmitterLook kCreateBurst{"data\\Particle\\part_create_tool.psi", "PartCreateTools", {0.0f, 0.0f}};
constexpr float kCreateBurstDepth = 0.00005f;
// Where a tool goes when none of its own places has room: the middle of the island.
const CVector kFallbackCentre(101.0f, 76.0f);
constexpr int kFallbackTries = 30;
// Offsets run from -10 to 10, so around a free cell at (101, 76) the tries cover x 91 to 111 and y
// 66 to 86.
constexpr int kFallbackReach = 10;

constexpr int kSkinsTimerId = 7;
constexpr float kSkinsPeriod = 300.0f;
constexpr int kSkinsTries = 49;
constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);
// Where a pile waits when no cell suits it. The value is also written to and read from documents,
// so changing it would make LoadFromXml refuse piles saved there before.
const CVector kOffIsland(-100.0f, -100.0f);
// Far more places than an island offers one tool.
constexpr std::size_t kMaxSpawnPositions = 4096;

// By ETool code; the axe stands in for any other code.
const char* const kToolSprites[] = {"ToolsAxMini",  "ToolsBasketMini", "ToolsPickMini", "ToolsLanceMini",
                                    "ToolsBagMini", "ToolsMolotMini",  "ToolsLassoMini"};

const char* TextOf(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

bool ReadCell(const TiXmlElement& element, CVector& cell)
{
    return ReadDocumentFloat(element, "x", cell.x) && ReadDocumentFloat(element, "y", cell.y);
}

} // namespace

CToolsEntity::CToolsEntity(std::int32_t tool) : m_nTool(tool)
{
    // Under the buildings and people.
    SetLayer(kToolsLayer);
    SetToolKind(tool);
    m_bHidden = true;
    UpdateRenderRegistration();
}

void CToolsEntity::Update(float dt)
{
    CObject::Update(dt);
    // A stopped system may still have live particles, so both tests must hold before the burst is
    // removed. A burst entity without a system has nothing to wait for and goes at once.
    const CParticleSystem* burst = m_pCreateEffect ? m_pCreateEffect->GetSystem() : nullptr;
    if (m_pCreateEffect && (!burst || (burst->IsStopped() && burst->GetParticlesAlive() == 0)))
        KillChild(m_pCreateEffect);
}

void CToolsEntity::SetToolKind(std::int32_t tool)
{
    m_nTool = tool;
    // Seven pictures cover codes 0 to 6. A code of 7 or -1 takes entry 0, while m_nTool keeps the
    // code as given, and that code is what SaveToXml looks up.
    const bool listed = tool >= 0 && tool < static_cast<std::int32_t>(std::size(kToolSprites));
    SetSpriteByName(kToolSprites[listed ? tool : 0]);
}

CVector CToolsEntity::PositionOf(const CVector& cell)
{
    return CVector(cell.x * kCellSize + kCellSize / 2.0f, cell.y * kCellSize + kCellSize / 2.0f);
}

void CToolsEntity::SetCell(const CVector& cell)
{
    // The base call comes first so that the centre of the cell is the position that stands at the
    // end.
    CObject::SetCell(cell);
    const CVector position = PositionOf(cell);
    SetPosition(position.x, position.y);
    OnPositionChanged();
}

void CToolsEntity::AddSpawnPosition(const CVector& cell)
{
    // A cell listed twice would be drawn twice as often by RelocateRandomly.
    if (std::find(m_SpawnPositions.begin(), m_SpawnPositions.end(), cell) == m_SpawnPositions.end())
        m_SpawnPositions.push_back(cell);
}

void CToolsEntity::ShowAtCell(const CVector& cell)
{
    SetCell(cell);
    m_bHidden = false;
    UpdateRenderRegistration();
}

void CToolsEntity::RelocateRandomly()
{
    // A tool already shown stays where it is. The world check also covers HasRoomAt and
    // AppearNearTheMiddle, which use m_pTerrain without testing it.
    if (!m_pTerrain || !m_bHidden)
        return;
    // Tools lie under the buildings and trees: one that appears behind a picture is neither seen
    // nor clicked, the click going to what stands in front of it. So a place in sight comes first,
    // one of the tool's own or else one near the middle, then any place with room.
    for (const bool inSight : {true, false})
    {
        // The draw is over the filtered list only. With five spawn cells, three of them with room
        // and two of those in sight, the first pass draws index 0 or 1 from the two and the third
        // is not considered.
        std::vector<CVector> places;
        std::copy_if(m_SpawnPositions.begin(), m_SpawnPositions.end(), std::back_inserter(places),
                     [this, inSight](const CVector& cell) { return HasRoomAt(cell, inSight); });
        if (!places.empty())
        {
            AppearAt(places[static_cast<std::size_t>(DrawRandomInt(0, static_cast<int>(places.size()) - 1))]);
            return;
        }
        if (AppearNearTheMiddle(inSight))
            return;
    }
}

bool CToolsEntity::HasRoomAt(const CVector& cell, bool inSight)
{
    return m_pTerrain->IsBlockVacant(CutToInt(cell.x), CutToInt(cell.y)) &&
           (!inSight || IsInSightAt(PositionOf(cell)));
}

bool CToolsEntity::AppearNearTheMiddle(bool inSight)
{
    CVector centre;
    if (!m_pTerrain->m_pNet || !m_pTerrain->m_pNet->FindNearestFreeCell(kFallbackCentre, centre))
        return false;
    // The tries are random, so false means that no draw hit a suitable cell, not that none exists;
    // a later call may succeed.
    for (int attempt = 0; attempt < kFallbackTries; ++attempt)
    {
        const CVector cell(
            static_cast<float>(CutToInt(centre.x) + DrawRandomInt(-kFallbackReach, kFallbackReach)),
            static_cast<float>(CutToInt(centre.y) + DrawRandomInt(-kFallbackReach, kFallbackReach)));
        if (HasRoomAt(cell, inSight))
        {
            AppearAt(cell);
            return true;
        }
    }
    return false;
}

void CToolsEntity::AppearAt(const CVector& cell)
{
    ShowAtCell(cell);
    ShowCreateEffect();
}

void CToolsEntity::ShowCreateEffect()
{
    // Only one burst is remembered, so the earlier one goes before the pointer is overwritten;
    // otherwise Update could no longer find it to remove it.
    KillChild(m_pCreateEffect);
    m_pCreateEffect = AddEmitter<CParticleEntityEx>(*this, kCreateBurst, kCreateBurstDepth);
}

// A tool that was never shown keeps a cell of no meaning; it is written all the same.
bool CToolsEntity::SaveToXml(TiXmlElement& element)
{
    // InsertEndChild stores a copy, so the text is added before this element is inserted, while
    // the attributes below are set on the copy it returns.
    TiXmlElement name("Tools");
    name.InsertEndChild(TiXmlText(GetGameDataManager().GetToolName(m_nTool).c_str()));
    element.InsertEndChild(name);
    TiXmlElement* cell = element.InsertEndChild(TiXmlElement("Pos"))->ToElement();
    cell->SetAttribute("x", FloatToString(m_Cell.x));
    cell->SetAttribute("y", FloatToString(m_Cell.y));
    TiXmlElement* positions = element.InsertEndChild(TiXmlElement("VecPositionTools"))->ToElement();
    for (const CVector& position : m_SpawnPositions)
    {
        TiXmlElement* saved = positions->InsertEndChild(TiXmlElement("pos"))->ToElement();
        saved->SetAttribute("x", FloatToString(position.x));
        saved->SetAttribute("y", FloatToString(position.y));
    }
    TiXmlElement shown("Show");
    shown.InsertEndChild(TiXmlText(BoolToString(!m_bHidden).c_str()));
    element.InsertEndChild(shown);
    return true;
}

bool CToolsEntity::LoadFromXml(const TiXmlElement& element)
{
    if (const TiXmlElement* name = element.FirstChildElement("Tools"))
        SetToolKind(GetGameDataManager().GetToolByName(TextOf(name)));
    CVector cell(0.0f, 0.0f);
    if (const TiXmlElement* saved = element.FirstChildElement("Pos"); saved && !ReadCell(*saved, cell))
        return false;
    if (const TiXmlElement* positions = element.FirstChildElement("VecPositionTools"))
    {
        for (const TiXmlElement* saved = positions->FirstChildElement("pos"); saved;
             saved = saved->NextSiblingElement("pos"))
        {
            CVector position;
            // The limit is tested before the add, so with 4096 cells listed even a repeated one
            // makes the load fail. Cells read before a failure stay in the list.
            if (m_SpawnPositions.size() >= kMaxSpawnPositions || !ReadCell(*saved, position) ||
                !IsDocumentGridCell(m_pTerrain, position))
                return false;
            AddSpawnPosition(position);
        }
    }
    // The saved cell is checked and used only for a shown tool, since a hidden one may have been
    // saved without a meaningful cell.
    const TiXmlElement* shown = element.FirstChildElement("Show");
    if (shown && StringToBool(TextOf(shown)))
    {
        if (!IsDocumentGridCell(m_pTerrain, cell))
            return false;
        ShowAtCell(cell);
    }
    return true;
}

CSkinesEntity::CSkinesEntity()
{
    SetSpriteByName("SkinsMap");
    StartObjectTimer(*this, kSkinsTimerId, kSkinsPeriod, CTimer::MODE_LOOP);
}

void CSkinesEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    if (timerId != kSkinsTimerId || eventId != kObjectTimerEvent || !m_pTerrain ||
        m_pTerrain->IsPointOnScreen(CVector(m_Cell.x * kCellSize, m_Cell.y * kCellSize)))
        return;
    RelocateRandomly();
}

void CSkinesEntity::PlaceAtCell(const CVector& cell)
{
    SetCell(cell);
    // No half cell is added here, unlike for a tool; the on-screen tests in OnTimer and
    // RelocateRandomly use this same point.
    SetPosition(cell.x * kCellSize, cell.y * kCellSize);
    m_bHidden = false;
    UpdateRenderRegistration();
}

void CSkinesEntity::RelocateRandomly()
{
    CTerrainEntity* world = m_pTerrain;
    const CHumanEntity* shaman = world ? world->FindShaman() : nullptr;
    if (!shaman)
        return;
    CVector chosen = kOffIsland;
    // Each refused cell uses up one of the 49 draws. Reachability is asked last, only for a cell
    // that is vacant, out of view and outside the enclosure.
    for (int attempt = 0; attempt < kSkinsTries; ++attempt)
    {
        const int x = DrawRandomInt(0, world->GetColumns() - 1);
        const int y = DrawRandomInt(0, world->GetRows() - 1);
        const CVector cell(static_cast<float>(x), static_cast<float>(y));
        // Piles must not jump about in front of the player.
        if (!world->IsBlockVacant(x, y) ||
            world->IsPointOnScreen(CVector(cell.x * kCellSize, cell.y * kCellSize)) ||
            (world->m_pStable && world->m_pStable->IsEnclosureCell(cell)) ||
            !world->m_pNet->IsReachable(shaman->GetCell(), cell))
            continue;
        chosen = cell;
        break;
    }
    PlaceAtCell(chosen);
}

bool CSkinesEntity::SaveToXml(TiXmlElement& skins)
{
    TiXmlElement* element = skins.InsertEndChild(TiXmlElement("skin"))->ToElement();
    element->SetAttribute("x", IntToString(CutToInt(m_Cell.x)));
    element->SetAttribute("y", IntToString(CutToInt(m_Cell.y)));
    return true;
}

bool CSkinesEntity::LoadFromXml(const TiXmlElement& element)
{
    CVector cell;
    // The waiting place lies outside the grid, so it is let through by an exact comparison, which
    // works because -100 is exact in a float and is saved as a whole number.
    if (!ReadCell(element, cell) || (cell != kOffIsland && !IsDocumentGridCell(m_pTerrain, cell)))
        return false;
    PlaceAtCell(cell);
    return true;
}

} // namespace QLMFramework
