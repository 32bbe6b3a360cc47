/*
 * Draws a totem either as one sprite or as a spot where small stars keep rising. For the stars,
 * the area has to be set before they are spawned; each star then gets an effector that animates it
 * once, and Update swaps out the pairs whose effector has stopped. Stars and effectors sit in two
 * lists under the same index, and the entity manager receives the sprite and every star.
 */
#include "frontend/TotemMenuEntity.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Random.h"
#include "kit/ResourceManager.h"

#include <cstdint>

namespace QLMFramework
{

namespace
{

constexpr float kStartAlpha = 0.2f;
constexpr int kStars = 15;
constexpr std::uint32_t kStarColours[] = {0xFF67FF00, 0xFF67C8FF, 0xFFFFF100};
constexpr float kStarScale = 0.5f;
constexpr float kShortestStar = 3.0f, kLongestStar = 5.0f;

} // namespace

CTotemMenuEntity::CTotemMenuEntity()
{
    SetAlpha(kStartAlpha);
    FadeIn();
}

void CTotemMenuEntity::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (!m_StarArea)
        return;
    for (std::size_t i = 0; i < m_StarEffectors.size(); ++i)
    {
        // A paused effector is the sign that its rise has ended. Null slots, left by a spawn
        // without area or manager, are skipped and stay empty.
        if (!m_StarEffectors[i] || !m_StarEffectors[i]->IsWorldPaused())
            continue;
        // The effector is the star's child and dies with it.
        m_Stars[i]->Kill();
        SpawnStar(m_Stars[i], m_StarEffectors[i]);
    }
}

void CTotemMenuEntity::SetSprite(const std::string& name)
{
    // The old sprite goes even when no manager is found, and the pointer is cleared so that a
    // later call cannot kill it twice.
    if (m_pSprite)
        m_pSprite->Kill();
    m_pSprite = nullptr;
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    ResourceManager* resources = ResourcesOf(*this);
    m_pSprite = new CSpriteEntity();
    m_pSprite->SetParent(this);
    m_pSprite->SetSprite(resources ? resources->GetSprite(name) : nullptr);
    manager->AddEntity(m_pSprite);
}

// Only stars spawned later use the new area; the tracks of those already rising hold their own
// heights.
void CTotemMenuEntity::SetStarArea(const CRect& area)
{
    m_StarArea = area;
}

// Appends to both lists in step, so a second call adds another fifteen pairs to those already
// there.
void CTotemMenuEntity::SpawnStars()
{
    for (int i = 0; i < kStars; ++i)
    {
        CSpriteEntity* star = nullptr;
        CAnimationEffector* effector = nullptr;
        SpawnStar(star, effector);
        m_Stars.push_back(star);
        m_StarEffectors.push_back(effector);
    }
}

// It rises 40 pixels, fading in over its first quarter and out over its second half, and turns and
// shrinks all the while.
void CTotemMenuEntity::SpawnStar(CSpriteEntity*& star, CAnimationEffector*& effector)
{
    // Cleared first, so an early return cannot leave the caller's slot pointing at the star just
    // killed.
    star = nullptr;
    effector = nullptr;
    EntityManager* manager = ManagerOf(*this);
    if (!m_StarArea || !manager)
        return;
    const float x = DrawRandomFloat(m_StarArea->x1, m_StarArea->x2);
    const float y = DrawRandomFloat(m_StarArea->y1, m_StarArea->y2);
    const std::uint32_t colour = kStarColours[DrawRandomInt(0, 2)];

    ResourceManager* resources = ResourcesOf(*this);
    star = new CSpriteEntity();
    star->SetParent(this);
    star->UseSprite(resources ? resources->GetSprite("MenuStar") : nullptr);
    star->SetPosition(x, y);
    star->SetScale(kStarScale);
    star->m_nColor = colour;
    manager->AddEntity(star);

    const float t = DrawRandomFloat(kShortestStar, kLongestStar);
    // With t = 4, q is 1: the star is 10 up at 1, 20 at 2 and 40 at 4, a steady climb, while alpha
    // is full from 1 to 2. The scale keys start only at q.
    const float q = t / 4.0f;
    effector = StartOneShotEffector(*star, *manager,
                                    {
                                        {CAnimationEffector::TRACK_Y, 0.0f, y},
                                        {CAnimationEffector::TRACK_Y, q, y - 10.0f},
                                        {CAnimationEffector::TRACK_Y, 2.0f * q, y - 20.0f},
                                        {CAnimationEffector::TRACK_Y, t, y - 40.0f},
                                        {CAnimationEffector::TRACK_ALPHA, 0.0f, 0.0f},
                                        {CAnimationEffector::TRACK_ALPHA, q, 1.0f},
                                        {CAnimationEffector::TRACK_ALPHA, 2.0f * q, 1.0f},
                                        {CAnimationEffector::TRACK_ALPHA, t, 0.0f},
                                        {CAnimationEffector::TRACK_ANGLE, 0.0f, 0.0f},
                                        {CAnimationEffector::TRACK_ANGLE, t, 5.0f},
                                        {CAnimationEffector::TRACK_SCALE, q, kStarScale},
                                        {CAnimationEffector::TRACK_SCALE, t, 0.1f},
                                    });
}

} // namespace QLMFramework
