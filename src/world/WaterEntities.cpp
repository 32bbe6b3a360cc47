#include "world/WaterEntities.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <cstdint>

namespace QLMFramework
{

namespace
{

// The world's own clicks end at the same line: below it lies the bottom bar.
constexpr float kClickLimitY = 468.0f;
// Just above the island's background, which the world draws itself at its own depth: an equal
// depth would leave the drawing order of the two to chance.
constexpr float kRippleDepth = 0.05f;
constexpr float kRippleSeconds = 2.0f;

std::uint32_t WhiteWithAlpha(float alpha)
{
    return (static_cast<std::uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
}

} // namespace

CSystemWaterEntity::CSystemWaterEntity(CTerrainEntity* world) : m_pWorld(world)
{
    SetRenderable(false);
}

void CSystemWaterEntity::Update(float /*dt*/)
{
    // A world deleted outside the manager leaves its children without a parent: the watcher must
    // not reach it any more.
    if (!m_pWorld || m_pParent != m_pWorld)
    {
        Kill();
        return;
    }
    if (!m_pEngine || !m_pEngine->m_pCore || !m_pEngine->m_pEntityManager)
        return;
    const QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    if (!core.Input_KeyDown(QLMPlatform::KEY_LBUTTON) && !core.Input_KeyDown(QLMPlatform::KEY_RBUTTON))
        return;

    int i = 0;
    int j = 0;
    m_pWorld->GetMouseCellInt(i, j);
    if (!m_pWorld->IsCellInside(i, j) || m_pEngine->m_fMouseY >= kClickLimitY)
        return;
    if (m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)).kind !=
        DEEP_WATER)
        return;
    if (const CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen())
    {
        if (screen->IsMouseOverButton())
            return;
    }

    auto* ripple = new CClickWaterEntity();
    ripple->SetParent(m_pWorld);
    ripple->SetWorldPosition(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
    m_pEngine->m_pEntityManager->AddEntity(ripple);
}

CClickWaterEntity::CClickWaterEntity()
{
    SetDepth(kRippleDepth);
    if (!m_pEngine)
        return;
    if (m_pEngine->m_pResourceManager)
        m_pSprite = m_pEngine->m_pResourceManager->GetSprite("ClickWater");

    // Nobody would run or delete the animation without a manager.
    if (EntityManager* manager = m_pEngine->m_pEntityManager)
    {
        // Fades in for a second and out for the next while widening into a flat ellipse.
        m_pEffector = StartOneShotEffector(*this, *manager,
                                           {{CAnimationEffector::TRACK_ALPHA, 0.0f, 0.0f},
                                            {CAnimationEffector::TRACK_ALPHA, 1.0f, 1.0f},
                                            {CAnimationEffector::TRACK_ALPHA, kRippleSeconds, 0.0f},
                                            {CAnimationEffector::TRACK_SCALE_X, 0.0f, 0.2f},
                                            {CAnimationEffector::TRACK_SCALE_X, kRippleSeconds, 1.8f},
                                            {CAnimationEffector::TRACK_SCALE_Y, 0.0f, 0.2f},
                                            {CAnimationEffector::TRACK_SCALE_Y, kRippleSeconds, 1.0f}});
    }

    // A splash heard twice starts again from its beginning.
    const AudioManager* audio = m_pEngine->m_pAudioManager;
    if (CSoundTrack* splash = audio ? audio->FindSound("ClickInWater") : nullptr)
    {
        const QLMPlatform::OutputStreamPtr stream = splash->GetStream();
        stream->Reset();
        stream->SetVolume(audio->GetSoundVolume());
        stream->Play();
    }
}

void CClickWaterEntity::Update(float /*dt*/)
{
    if (m_pEffector && m_pEffector->IsWorldPaused())
        Kill();
}

void CClickWaterEntity::Render()
{
    if (!m_pSprite)
        return;
    m_pSprite->SetColor(WhiteWithAlpha(GetWorldAlpha()));
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), 0.0f, GetWorldScaleX(), GetWorldScaleY());
}

} // namespace QLMFramework
