#include "world/TerrainEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "world/Net.h"

namespace QLMFramework
{

namespace
{

constexpr int kCellSize = 20;

} // namespace

CTerrainEntity::CTerrainEntity()
{
    auto net = std::make_unique<CNet>(this);
    net->SetParent(this);
    m_pNet = net.get();
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (manager)
        manager->AddEntity(net.release());
    else
        m_pUnmanagedNet = std::move(net);
}

CTerrainEntity::~CTerrainEntity() = default;

void CTerrainEntity::ResizeGrids(int width, int height)
{
    // A negative size would wrap to a huge unsigned one.
    const int columns = width > 0 ? width / kCellSize : 0;
    const int rows = height > 0 ? height / kCellSize : 0;
    m_CellGrid.Resize(static_cast<std::uint32_t>(columns), static_cast<std::uint32_t>(rows));
    for (int y = 0; y < rows; ++y)
    {
        for (int x = 0; x < columns; ++x)
            m_CellGrid.At(x, y).kind = NONE;
    }
    m_pNet->Resize();
}

bool CTerrainEntity::IsCellInside(int i, int j) const
{
    return i >= 0 && j >= 0 && i < GetColumns() && j < GetRows();
}

void CTerrainEntity::SetBlockKind(int x, int y, std::int32_t kind)
{
    for (int j = y - 1; j <= y + 1; ++j)
    {
        for (int i = x - 1; i <= x + 1; ++i)
        {
            if (IsCellInside(i, j))
                m_CellGrid.At(i, j).kind = kind;
        }
    }
}

bool CTerrainEntity::IsCellFree(int x, int y) const
{
    return IsCellInside(x, y) && IsCellKindFree(x, y);
}

bool CTerrainEntity::IsCellKindFree(int x, int y) const
{
    return IsKindFree(m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind);
}

bool CTerrainEntity::IsBlockFree(int x, int y) const
{
    for (int j = y - 1; j <= y + 1; ++j)
    {
        for (int i = x - 1; i <= x + 1; ++i)
        {
            if (!IsCellFree(i, j))
                return false;
        }
    }
    return true;
}

} // namespace QLMFramework
