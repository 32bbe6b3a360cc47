/*
 * Builds an entity that draws nothing itself but carries a "Death" animation as its child. Start
 * adds a second child, an effector that moves the angel up and fades it, and Update kills the
 * angel once that effector is paused.
 */
#include "tribe/AngelEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"

namespace QLMFramework
{

namespace
{

constexpr float kRise = 100.0f;
constexpr float kRiseSeconds = 5.0f;

} // namespace

CAngelEntity::CAngelEntity()
{
    SetRenderable(false);
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    if (!manager)
        return;
    auto* spirit = new CAnimEntity();
    spirit->SetAnimation(resources ? resources->GetAnimation("Death") : nullptr);
    if (CAnimation* animation = spirit->GetAnimation())
        animation->Play();
    spirit->SetParent(this);
    manager->AddEntity(spirit);
}

void CAngelEntity::Start()
{
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (m_pRise || !manager)
        return;
    auto* rise = new CAnimationEffector();
    rise->SetParent(this);
    rise->m_nMode = 0;
    // Alpha climbs from 0.2 to full in the first second, holds until the third and reaches zero at
    // the fifth.
    rise->AddKey(CAnimationEffector::TRACK_ALPHA, 0.0f, 0.2f);
    rise->AddKey(CAnimationEffector::TRACK_ALPHA, 1.0f, 1.0f);
    rise->AddKey(CAnimationEffector::TRACK_ALPHA, 3.0f, 1.0f);
    rise->AddKey(CAnimationEffector::TRACK_ALPHA, kRiseSeconds, 0.0f);
    // The path is fixed from the height at this moment, so place the angel before Start. From y
    // 300 it rises to 200.
    rise->AddKey(CAnimationEffector::TRACK_Y, 0.0f, m_fY);
    rise->AddKey(CAnimationEffector::TRACK_Y, kRiseSeconds, m_fY - kRise);
    rise->Start();
    manager->AddEntity(rise);
    m_pRise = rise;
}

void CAngelEntity::Update(float /*dt*/)
{
    if (m_pRise && m_pRise->m_bPaused)
        Kill();
}

} // namespace QLMFramework
