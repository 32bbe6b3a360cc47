#include "tribe/HumanEntity.h"

#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "objects/Hut.h"
#include "tribe/HumanRules.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/WorldRandom.h"

#include <algorithm>

namespace QLMFramework
{

using namespace HumanRules;

namespace
{

constexpr int kWalkTries = 9;
constexpr int kIdleTexts = 5;

} // namespace

void CHumanEntity::WalkToRandomCell(int width, int height)
{
    CTerrainEntity* world = GetWorld();
    if (!GetGameDataManager().m_pGameController || !world || !m_pNet)
        return;
    CancelJointCommands();
    ClearCommands();
    const int column = static_cast<int>(m_Cell.x);
    const int row = static_cast<int>(m_Cell.y);
    const int left = std::max(0, column - width / 2);
    const int right = std::min(column + width / 2, world->GetColumns() - 1);
    const int top = std::max(0, row - height / 2);
    const int bottom = std::min(row + height / 2, world->GetRows() - 1);
    if (left > right || top > bottom)
        return;
    for (int attempt = 0; attempt < kWalkTries; ++attempt)
    {
        const CVector cell(static_cast<float>(DrawRandomInt(left, right)),
                           static_cast<float>(DrawRandomInt(top, bottom)));
        if (!m_pNet->IsReachable(m_Cell, cell))
            continue;
        if (AddCommand(std::make_unique<SHumanCommand>(kOrder, WALK_STATE, cell)))
            ShowIdea("IdeasWalk", kIdeaSeconds);
        return;
    }
}

void CHumanEntity::WalkToKindergarten()
{
    const CTerrainEntity* world = GetWorld();
    if (!world || !world->m_pKinderGarten || !m_pNet)
        return;
    std::vector<CVector> cells = world->m_pKinderGarten->m_Cells;
    while (!cells.empty())
    {
        const auto pick = static_cast<std::size_t>(DrawRandomInt(0, static_cast<int>(cells.size()) - 1));
        if (m_pNet->IsReachable(m_Cell, cells[pick]))
        {
            if (AddCommand(std::make_unique<SHumanCommand>(kOrder, WALK_KINDERGARTEN_STATE, cells[pick])))
                ShowIdea("IdeasWalkKindergarten", kIdeaSeconds);
            return;
        }
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

bool CHumanEntity::IsInKindergarten() const
{
    const CTerrainEntity* world = GetWorld();
    return world && world->m_pKinderGarten && world->m_pKinderGarten->ContainsCell(m_Cell);
}

void CHumanEntity::PickIdleText()
{
    if (m_Commands.empty())
        m_sIdleText = "NOTNING_STATE_" + std::to_string(DrawRandomInt(1, kIdleTexts));
}

} // namespace QLMFramework
