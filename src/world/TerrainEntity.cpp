#include "world/TerrainEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "world/AmbientSound.h"
#include "world/ChooseRegionEntity.h"
#include "world/Net.h"
#include "world/TerrainScreen.h"
#include "world/WaterEntities.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace QLMFramework
{

namespace
{

struct STileLayout
{
    const char* sprite;
    float x;
    float y;
};

// 1024 x 1024 pictures drawn from their top-left corners, three columns by two rows.
constexpr STileLayout kTileLayout[] = {
    {"BG_Island__1", 0.0f, 0.0f},    {"BG_Island__2", 1024.0f, 0.0f},    {"BG_Island__3", 2048.0f, 0.0f},
    {"BG_Island__4", 0.0f, 1024.0f}, {"BG_Island__5", 1024.0f, 1024.0f}, {"BG_Island__6", 2048.0f, 1024.0f},
};

// The offset that brings the island point to the middle of the screen, before clamping.
CVector CentredOffset(const CEngine& engine, const CVector& point)
{
    return CVector(engine.m_fWidth / 2.0f - point.x, engine.m_fHeight / 2.0f - point.y);
}

} // namespace

CTerrainEntity::CTerrainEntity()
{
    m_pProfile = GetGameDataManager().GetActiveProfile();

    // A missing picture leaves its tile without a sprite, which the drawing has to skip.
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    m_Tiles.reserve(std::size(kTileLayout));
    for (const STileLayout& layout : kTileLayout)
        m_Tiles.push_back({resources ? resources->GetSprite(layout.sprite) : nullptr, layout.x, layout.y});

    auto net = std::make_unique<CNet>(this);
    net->SetParent(this);
    m_pNet = net.get();
    if (EntityManager* manager = ManagerOf(*this))
        manager->AddEntity(net.release());
    else
        m_pUnmanagedNet = std::move(net);

    // Without a manager nothing would run the watcher, nor delete it.
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* water = new CSystemWaterEntity(this);
        water->SetParent(this);
        manager->AddEntity(water);
    }
}

// The tile sprites belong to the resource manager; the vector only drops the records.
CTerrainEntity::~CTerrainEntity()
{
    // Windows that go in the same sweep find the running game's world through its screen.
    if (CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen(); screen && screen->m_pWorld == this)
        screen->m_pWorld = nullptr;
    if (m_pDragController)
        m_pDragController->Kill();
    ClearAmbientSounds();
}

void CTerrainEntity::ResizeGrids(int width, int height)
{
    // A negative size would wrap to a huge unsigned one.
    const int columns = width > 0 ? width / kCellSize : 0;
    const int rows = height > 0 ? height / kCellSize : 0;
    m_ObjectGrid.Resize(static_cast<std::uint32_t>(columns), static_cast<std::uint32_t>(rows));
    m_CellGrid.Resize(static_cast<std::uint32_t>(columns), static_cast<std::uint32_t>(rows));
    for (int y = 0; y < rows; ++y)
    {
        for (int x = 0; x < columns; ++x)
        {
            m_ObjectGrid.At(x, y) = nullptr;
            m_CellGrid.At(x, y).kind = NONE;
        }
    }
    m_pNet->Resize();
}

bool CTerrainEntity::IsCellInside(int i, int j) const
{
    return i >= 0 && j >= 0 && i < GetColumns() && j < GetRows();
}

CObject* CTerrainEntity::GetObjectAt(int i, int j) const
{
    if (!IsCellInside(i, j))
        return nullptr;
    return m_ObjectGrid.At(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
}

CVector CTerrainEntity::GetMouseCell() const
{
    const float size = static_cast<float>(kCellSize);
    return CVector(std::trunc((m_pEngine->m_fMouseX - m_fX) / size),
                   std::trunc((m_pEngine->m_fMouseY - m_fY) / size));
}

void CTerrainEntity::StoreMouseCell(CVector& cell) const
{
    cell = GetMouseCell();
}

void CTerrainEntity::GetMouseCellInt(int& i, int& j) const
{
    const CVector cell = GetMouseCell();
    i = static_cast<int>(cell.x);
    j = static_cast<int>(cell.y);
}

void CTerrainEntity::ClampScrollOffset(CVector& offset)
{
    offset.x = std::max(std::min(offset.x, 0.0f), kMinScrollX);
    offset.y = std::max(std::min(offset.y, 0.0f), kMinScrollY);
}

void CTerrainEntity::ScrollBy(const CVector& delta)
{
    SetScrollOffset(CVector(m_fX + delta.x, m_fY + delta.y));
}

void CTerrainEntity::SetScrollOffset(const CVector& offset)
{
    CVector clamped = offset;
    ClampScrollOffset(clamped);
    m_fX = clamped.x;
    m_fY = clamped.y;
    OnPositionChanged();
}

void CTerrainEntity::CenterViewOn(const CVector& point)
{
    SetScrollOffset(CentredOffset(*m_pEngine, point));
}

} // namespace QLMFramework
