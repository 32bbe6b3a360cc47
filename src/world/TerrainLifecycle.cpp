#include "world/TerrainEntity.h"

#include "kit/Geometry.h"
#include "kit/Sprite.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "platform/Core.h"
#include "tribe/HumanEntity.h"
#include "world/ChooseRegionEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace QLMFramework
{

namespace
{

constexpr float kScreenWidth = 800.0f;
constexpr float kScreenHeight = 600.0f;
constexpr std::int32_t kClearedStorageGrass = 5;

// People and the loose items do not stop with their parent alone: they are paused one by one.
template <class TVisit> void ForEachPausable(CTerrainEntity& world, TVisit visit)
{
    for (CHumanEntity* person : world.m_Humans)
        visit(*person);
    for (CWaveEntity* wave : world.m_Waves)
        visit(*wave);
    for (CPuzzlePartEntity* part : world.m_PuzzleParts)
        visit(*part);
    for (CSkinesEntity* skins : world.m_Skins)
        visit(*skins);
    for (CGrassEntity* grass : world.m_Grass)
        visit(*grass);
}

// The entity manager deletes them in the next frame.
template <class T> void KillAll(std::vector<T*>& things)
{
    for (T* thing : things)
        thing->Kill();
    things.clear();
}

} // namespace

void CTerrainEntity::Render()
{
    QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire();
    if (!core)
        return;
    const float baseX = std::trunc(GetWorldX());
    const float baseY = std::trunc(GetWorldY());
    const float scale = std::max(m_fScaleX, m_fScaleY);
    const auto alpha = static_cast<std::uint32_t>(GetWorldAlpha() * 255.0f);
    const std::uint32_t color = (alpha << 24) | 0x00FFFFFFu;
    const CRect screen(0.0f, 0.0f, kScreenWidth, kScreenHeight);

    // Smoothing would blend each tile's border texels with the clamped edge and show the seams. It
    // is switched once around all the tiles: every switch ends the renderer's batch.
    bool filterOff = false;
    for (const STerrainTile& tile : m_Tiles)
    {
        if (!tile.sprite)
            continue;
        const float x = baseX + scale * tile.x;
        const float y = baseY + scale * tile.y;
        CRect box;
        if (!tile.sprite->GetBoundingBox(x, y, &box)->Intersect(screen))
            continue;
        if (!filterOff)
        {
            core->System_SetState(QLMPlatform::CORE_TEXTUREFILTER, false);
            filterOff = true;
        }
        tile.sprite->SetColor(color);
        tile.sprite->RenderEx(std::trunc(x), std::trunc(y), 0.0f, scale, scale);
    }
    if (filterOff)
        core->System_SetState(QLMPlatform::CORE_TEXTUREFILTER, true);
    core->Release();
}

void CTerrainEntity::Pause()
{
    CScreenEntity::Pause();
    if (m_pDragController)
    {
        m_pDragController->Kill();
        m_pDragController = nullptr;
    }
    ForEachPausable(*this, [](CEntity& entity) { entity.Pause(); });
    ClearAmbientSounds();
}

// The ambient sounds stay stopped: the objects that carry one start it again in their own update.
void CTerrainEntity::Resume()
{
    CScreenEntity::Resume();
    ForEachPausable(*this, [](CEntity& entity) { entity.Resume(); });
}

void CTerrainEntity::ClearWorld()
{
    for (std::uint32_t x = 0; x < m_ObjectGrid.m_nWidth; ++x)
    {
        for (std::uint32_t y = 0; y < m_ObjectGrid.m_nHeight; ++y)
        {
            CObject*& object = m_ObjectGrid.At(x, y);
            if (object)
                object->Kill();
            object = nullptr;
        }
    }
    for (std::uint32_t x = 0; x < m_CellGrid.m_nWidth; ++x)
    {
        for (std::uint32_t y = 0; y < m_CellGrid.m_nHeight; ++y)
            m_CellGrid.At(x, y) = STerrainCell{NONE, nullptr};
    }

    KillAll(m_Humans);
    KillAll(m_Dinos);
    KillAll(m_Waves);
    KillAll(m_PuzzleParts);
    KillAll(m_Grass);
    KillAll(m_Tools);
    KillAll(m_Skins);
    KillAll(m_Gophers);
    KillAll(m_Pterodactyls);

    m_StorageCapacity.Clear();
    m_StorageCapacity.AddGrass(kClearedStorageGrass);
    m_pKinderGarten = nullptr;
    m_pStable = nullptr;

    // A listed object that lost its grid entry (a resize drops them all) would otherwise stay on the
    // island with nothing left to remove it.
    KillAll(m_Objects);
    m_ShoreCells.clear();
    m_PendingHints.clear();
    m_bHutBuilt = false;

    ClearGopherSpawnPoints();
    ClearAmbientSounds();
}

} // namespace QLMFramework
