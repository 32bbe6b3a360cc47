#include "objects/Tools.h"

#include "tribe/HumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/WorldRandom.h"

namespace QLMFramework
{

namespace
{

constexpr int kSkinsTries = 49;
constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);
const CVector kOffIsland(-100.0f, -100.0f);

} // namespace

CToolsEntity::CToolsEntity(std::int32_t tool) : m_nTool(tool)
{
    m_bHidden = true;
}

CSkinesEntity::CSkinesEntity()
{
    SetSpriteByName("SkinsMap");
}

void CSkinesEntity::PlaceAtCell(const CVector& cell)
{
    SetCell(cell);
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
    for (int attempt = 0; attempt < kSkinsTries; ++attempt)
    {
        const int x = DrawRandomInt(0, world->GetColumns() - 1);
        const int y = DrawRandomInt(0, world->GetRows() - 1);
        const CVector cell(static_cast<float>(x), static_cast<float>(y));
        // Piles must not jump about in front of the player.
        if (!world->IsBlockVacant(x, y) ||
            world->IsPointOnScreen(CVector(cell.x * kCellSize, cell.y * kCellSize)) ||
            !world->m_pNet->IsReachable(shaman->GetCell(), cell))
            continue;
        chosen = cell;
        break;
    }
    PlaceAtCell(chosen);
}

} // namespace QLMFramework
