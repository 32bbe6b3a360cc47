/*
 * Builds each rising heart as a sprite child of this entity with an effector beneath it, and
 * writes the heart's whole path into that effector as keys before starting it. Both objects go to
 * the entity manager, while this class keeps just references to the effectors. The finish check
 * looks through those references, so an effector that is gone cannot hold it up.
 */
#include "tribe/LoveEntity.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Random.h"
#include "kit/ResourceManager.h"

namespace QLMFramework
{

namespace
{

// A heart swings 35 pixels from side to side and climbs 14 pixels in each one-second step.
constexpr float kHalfSwing = 35.0f;
constexpr float kRise = 14.0f;
constexpr float kStep = 1.0f;
constexpr int kSteps = 6;
constexpr float kJitter = 5.0f;

} // namespace

CLoveEntity::CLoveEntity()
{
    m_bRenderable = false;
    m_bUpdatable = false;
}

void CLoveEntity::AddHeart(float start, bool side)
{
    // Without an engine there is no manager to own the heart, nor a log to tell.
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* heart = new CSpriteEntity();
    if (ResourceManager* resources = ResourcesOf(*this))
        heart->UseSprite(resources->GetSprite("PartLove"));
    heart->SetParent(this);
    manager->AddEntity(heart);

    auto* effector = new CAnimationEffector();
    effector->SetParent(heart);
    const float x0 = m_fX, y0 = m_fY;
    effector->AddKey(CAnimationEffector::TRACK_ALPHA, 0.0f, 0.0f);
    effector->AddKey(CAnimationEffector::TRACK_ALPHA, start, 0.1f);
    effector->AddKey(CAnimationEffector::TRACK_ALPHA, start + kStep / 2, 1.0f);
    effector->AddKey(CAnimationEffector::TRACK_SCALE, start, 0.0f);
    effector->AddKey(CAnimationEffector::TRACK_SCALE, start + kStep / 2, 1.0f);
    // Half steps and full steps lie on opposite sides of x0. With side true, first is -17.5, so
    // the heart passes x0 - 17.5 at the half step and x0 + 17.5 at the full one, each with up to 5
    // pixels of jitter.
    const float first = side ? -kHalfSwing / 2 : kHalfSwing / 2;
    for (int i = 0; i < kSteps; ++i)
    {
        const float t = start + kStep * static_cast<float>(i + 1);
        const float y = y0 - static_cast<float>(i) * kRise;
        effector->AddKey(CAnimationEffector::TRACK_Y, t - kStep / 2, y + kRise / 2);
        effector->AddKey(CAnimationEffector::TRACK_Y, t, y);
        effector->AddKey(CAnimationEffector::TRACK_X, t - kStep / 2,
                         x0 + first + DrawRandomFloat(-kJitter, kJitter));
        effector->AddKey(CAnimationEffector::TRACK_X, t, x0 - first + DrawRandomFloat(-kJitter, kJitter));
    }
    // One step beyond the last position key, which leaves time to shrink and fade. With start 0
    // the position keys end at 6 seconds, 70 pixels above y0, and the heart vanishes at 7.
    const float end = start + kStep * (kSteps + 1);
    effector->AddKey(CAnimationEffector::TRACK_SCALE, end, 0.0f);
    effector->AddKey(CAnimationEffector::TRACK_ALPHA, end, 0.0f);
    effector->Start();
    manager->AddEntity(effector);
    m_Hearts.push_back(effector);
}

bool CLoveEntity::IsFinished()
{
    for (const CEntityRef<CAnimationEffector>& heart : m_Hearts)
    {
        if (CAnimationEffector* effector = LiveDescendant(*this, heart);
            effector && !effector->IsWorldPaused())
            return false;
    }
    return true;
}

} // namespace QLMFramework
