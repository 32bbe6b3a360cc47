/*
 * Animates the water on two buildings: droplets that fall, ripples where they land, and a glint on
 * the water tower. CDrippingEntity keeps the falling droplets in m_Droplets, and its Update swaps
 * a landed one for a new one with a random fall time and adds a ripple. Droplets are ended by the
 * building, ripples end themselves, and the glint starts a new pulse whenever the last has run
 * out. Each motion is a one-shot effector on a sprite child, and these parts are made only where
 * there is an entity manager.
 */
#include "objects/Well.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/Random.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

// Everything the water makes sits just over its building.
constexpr float kChildDepth = 0.0001f;

// The ripple is placed apart from the fall, so the two must be changed together. The well's
// droplet starts at y -50 and falls 75 to y 25, just above its ripple at 30; the tower's goes from
// -92 by 140 to 48, above its ripple at 62.
const SDripping kWell{{-38.0f, -50.0f}, 75.0f, 0.9f, 1.1f, {-38.0f, 30.0f}, 1.0f};
const SDripping kWaterTower{{50.0f, -92.0f}, 140.0f, 0.8f, 1.0f, {50.0f, 62.0f}, 0.5f};
// The first two droplets land apart, so the two never fall in step.
constexpr float kFirstFalls[] = {1.0f, 0.7f};

const CVector kGlintAt(-20.0f, -115.0f);
// How far from its place a pulse of the glint may appear.
constexpr float kGlintSpreadX = 15.0f;
constexpr float kGlintSpreadY = 5.0f;
// A pulse swells and brightens for 2 seconds, then vanishes in half a second.
constexpr float kPulsePeak = 2.0f;
constexpr float kPulseEnd = 2.5f;

// A child of the owner showing its own copy of the named sprite, handed to the manager; it draws
// nothing when the resource script lacks the name.
CSpriteEntity* AddSpriteChild(CEntity& owner, EntityManager& manager, const char* name)
{
    auto* sprite = new CSpriteEntity();
    sprite->SetSprite(FindScriptSprite(owner.m_pEngine, name));
    sprite->SetParent(&owner);
    manager.AddEntity(sprite);
    return sprite;
}

// Only the sprite child draws.
void DrawOnlyChildren(CEntity& entity)
{
    entity.m_bRenderable = false;
    entity.UpdateRenderRegistration();
}

} // namespace

// Droplet ------------------------------------------------------------------------------------------

CDropletEntity::CDropletEntity(float fallTime, float fallDistance)
{
    DrawOnlyChildren(*this);
    // The droplet has no work of its own in a frame; the building asks IsFinished instead.
    m_bUpdatable = false;
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pSprite = AddSpriteChild(*this, *manager, "WellDroplet");
    // The keys move the sprite inside the droplet, from y 0 to fallDistance, so AddDroplet can set
    // the droplet's own position afterwards without disturbing the fall.
    m_pEffector = StartOneShotEffector(
        *m_pSprite, *manager,
        {{CAnimationEffector::TRACK_Y, 0.0f, 0.0f}, {CAnimationEffector::TRACK_Y, fallTime, fallDistance}});
}

bool CDropletEntity::IsFinished()
{
    // A paused effector is taken as one that has run past its last key. A droplet without an
    // effector never counts as finished.
    return m_pEffector && m_pEffector->IsWorldPaused();
}

// Ripple -------------------------------------------------------------------------------------------

CSkinWellEntity::CSkinWellEntity()
{
    DrawOnlyChildren(*this);
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    CSpriteEntity* sprite = AddSpriteChild(*this, *manager, "WellSkin");
    m_pEffector = StartOneShotEffector(*sprite, *manager,
                                       {{CAnimationEffector::TRACK_SCALE, 0.0f, 0.0f},
                                        {CAnimationEffector::TRACK_SCALE, 2.0f, 1.0f},
                                        {CAnimationEffector::TRACK_SCALE, 2.5f, 1.3f},
                                        {CAnimationEffector::TRACK_ALPHA, 0.0f, 0.0f},
                                        {CAnimationEffector::TRACK_ALPHA, 2.0f, 1.0f},
                                        {CAnimationEffector::TRACK_ALPHA, 2.5f, 0.0f}});
}

void CSkinWellEntity::Update(float)
{
    // The building keeps no pointer to its ripples, so each must remove itself. One lives 2.5
    // seconds and two droplets land about once a second each, so around five ripples are alive
    // together.
    if (m_pEffector && m_pEffector->IsWorldPaused())
        Kill();
}

// Glint --------------------------------------------------------------------------------------------

CAmoebaEntity::CAmoebaEntity()
{
    DrawOnlyChildren(*this);
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pSprite = AddSpriteChild(*this, *manager, "WellSkin");
    StartPulse();
}

void CAmoebaEntity::Update(float)
{
    if (m_pEffector && m_pEffector->IsWorldPaused())
        StartPulse();
}

void CAmoebaEntity::StartPulse()
{
    EntityManager* manager = ManagerOf(*this);
    if (!m_pSprite || !manager)
        return;
    // The last pulse ended with alpha and scale at 0, so the jump to a new place is not seen.
    // Around the glint's own (-20, -115) the sprite lands between x -35 and -5 and y -120 and
    // -110.
    m_pSprite->SetPosition(DrawRandomFloat(-kGlintSpreadX, kGlintSpreadX),
                           DrawRandomFloat(-kGlintSpreadY, kGlintSpreadY));
    // The old effector goes first, or two would be left attached to the same sprite.
    KillChild(m_pEffector);
    const float alpha = DrawRandomFloat(0.2f, 0.9f);
    const float scale = DrawRandomFloat(0.2f, 0.5f);
    m_pEffector = StartOneShotEffector(*m_pSprite, *manager,
                                       {{CAnimationEffector::TRACK_ALPHA, 0.0f, 0.0f},
                                        {CAnimationEffector::TRACK_ALPHA, kPulsePeak, alpha},
                                        {CAnimationEffector::TRACK_ALPHA, kPulseEnd, 0.0f},
                                        {CAnimationEffector::TRACK_SCALE, 0.0f, 0.0f},
                                        {CAnimationEffector::TRACK_SCALE, kPulsePeak, scale},
                                        {CAnimationEffector::TRACK_SCALE, kPulseEnd, 0.0f}});
}

// Dripping buildings -------------------------------------------------------------------------------

CDrippingEntity::CDrippingEntity(const SUniqueObject* prototype, float depth, const CVector& position,
                                 const SDripping& dripping)
    : CObject(prototype, depth, position), m_Dripping(dripping)
{
    // These times serve only the first two droplets; later ones draw from the building's own
    // range, so 0.7 may lie below the well's shortest fall of 0.9. Update replaces one for one,
    // which keeps the count at two.
    for (const float fall : kFirstFalls)
        AddDroplet(fall);
    const AudioManager* audio = AudioOf(*this);
    SetAmbientTrack(audio ? audio->FindSound("FlowWater") : nullptr);
}

// The droplets that fell first move before the building in a frame and are replaced in that frame;
// the replacements move after it and are replaced in the next.
void CDrippingEntity::Update(float dt)
{
    CObject::Update(dt);
    // Only the first landed droplet is handled in a call; if both have landed, the other waits for
    // the next Update.
    const auto landed = std::find_if(m_Droplets.begin(), m_Droplets.end(),
                                     [](CDropletEntity* droplet) { return droplet->IsFinished(); });
    if (landed == m_Droplets.end())
        return;
    (*landed)->Kill();
    // The erase comes after Kill because it invalidates the iterator. It drops only the pointer,
    // which must not stay in the list to be asked again.
    m_Droplets.erase(landed);
    AddDroplet(DrawRandomFloat(m_Dripping.shortestFall, m_Dripping.longestFall));
    AddRipple();
}

// Without an entity manager the building stays dry: nothing would delete what it made.
void CDrippingEntity::AddDroplet(float fallTime)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* droplet = new CDropletEntity(fallTime, m_Dripping.fallDistance);
    droplet->SetParent(this);
    droplet->SetPosition(m_Dripping.start.x, m_Dripping.start.y);
    droplet->SetDepth(kChildDepth);
    manager->AddEntity(droplet);
    m_Droplets.push_back(droplet);
}

void CDrippingEntity::AddRipple()
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* ripple = new CSkinWellEntity();
    ripple->SetParent(this);
    ripple->SetPosition(m_Dripping.rippleAt.x, m_Dripping.rippleAt.y);
    ripple->SetDepth(kChildDepth);
    // The building's scale goes on the ripple entity, while the effector's scale keys act on its
    // sprite child, so the animation does not overwrite it.
    ripple->SetScale(m_Dripping.rippleScale);
    manager->AddEntity(ripple);
}

CWellEntity::CWellEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CDrippingEntity(prototype, depth, position, kWell)
{
}

CWaterTowerEntity::CWaterTowerEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CDrippingEntity(prototype, depth, position, kWaterTower)
{
    // The base constructor has already added the droplets by now. The glint keeps itself going
    // through its own Update, so the tower needs none.
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pGlint = new CAmoebaEntity();
    m_pGlint->SetParent(this);
    m_pGlint->SetPosition(kGlintAt.x, kGlintAt.y);
    m_pGlint->SetDepth(kChildDepth);
    manager->AddEntity(m_pGlint);
}

} // namespace QLMFramework
