/*
 * Draws a sign whose alpha rises and falls without its own Update. The constructor hands a child
 * effector to the entity manager, Render reads the resulting world alpha, and HasFaded takes the
 * effector's pause for the end. Nothing here removes the sign, so its holder must poll HasFaded
 * and kill it.
 */
#include "objects/NoBuildEntity.h"

#include "objects/Object.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

constexpr float kFadeSeconds = 1.0f;

} // namespace

CNoBuildEntity::CNoBuildEntity()
{
    m_pSprite = FindScriptSprite(m_pEngine, "CastleNoBuild");
    m_bUpdatable = false;
    SetDepth(1.0f);

    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!manager)
        return;
    m_pFade = new CAnimationEffector();
    // Played once, the effector ends paused, which is what HasFaded waits for.
    m_pFade->m_nMode = CAnimationEffector::MODE_ONCE;
    m_pFade->SetParent(this);
    m_pFade->AddKey(CAnimationEffector::TRACK_ALPHA, 0.0f, 0.0f);
    m_pFade->AddKey(CAnimationEffector::TRACK_ALPHA, kFadeSeconds, 1.0f);
    m_pFade->AddKey(CAnimationEffector::TRACK_ALPHA, 2.0f * kFadeSeconds, 0.0f);
    m_pFade->Start();
    manager->AddEntity(m_pFade);
}

CNoBuildEntity::~CNoBuildEntity() = default;

void CNoBuildEntity::Render()
{
    if (!m_pSprite)
        return;
    // The clamp comes before the conversion, since a negative float has no defined unsigned value
    // and anything above 255 would not fit the byte. Alpha 0.5 gives 127.
    const auto alpha = static_cast<std::uint32_t>(std::clamp(GetWorldAlpha(), 0.0f, 1.0f) * 255.0f);
    m_pSprite->SetColor((alpha << 24) | 0x00FFFFFFu);
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), GetWorldScaleY());
}

// Its own pause only: a mark on a paused island has not faded.
bool CNoBuildEntity::HasFaded() const
{
    return !m_pFade || m_pFade->m_bPaused;
}

} // namespace QLMFramework
