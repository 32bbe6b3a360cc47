/*
 * Builds and draws moving background scenery: drifting clouds, a scrolling water band and swaying
 * twigs. Motion comes from child effectors rather than from the entities' own code: the water and
 * twigs get looping key-frame effectors through StartLoop, the clouds a CClouds child. Water and
 * twigs look up their shared sprite once, in the constructor, and tint it with the world alpha on
 * each draw. The two Add functions create entities, set them up under a parent and give them to
 * the entity manager.
 */
#include "framework/gui/SceneryEntities.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/util/Random.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace QLMFramework
{

namespace
{

constexpr float SCREEN_WIDTH = 800.0f;
constexpr float SCROLL_DISTANCE = 1600.0f;
constexpr float SCROLL_TIME = 160.0f;

struct SFramingTwig
{
    float x, y;
    float scaleX, scaleY;
    float depth;
    float startAngle;
};
// Offsets are from the screen's centre, so x 451 lies 51 pixels past the right edge at 400. The
// depths step by 0.01 and keep overlapping twigs in a fixed order, such as the two that share
// (-32, 337).
constexpr SFramingTwig kFramingTwigs[] = {
    {-361.0f, -255.0f, 0.8f, 1.0f, 1.03f, 1.55f}, {-363.0f, 235.0f, -0.9f, 1.0f, 1.04f, 0.86f},
    {-358.0f, 296.0f, 0.9f, 1.0f, 1.05f, 0.1f},   {-32.0f, 337.0f, -0.8f, 0.9f, 1.06f, 0.15f},
    {-32.0f, 337.0f, 0.7f, 0.8f, 1.07f, -0.2f},   {284.0f, 318.0f, -0.9f, 1.0f, 1.08f, 0.3f},
    {384.0f, 240.0f, -1.0f, 1.0f, 1.09f, 0.2f},   {451.0f, 146.0f, -0.9f, 0.9f, 1.1f, -0.45f},
    {366.0f, 62.0f, 0.9f, 0.9f, 1.11f, 4.5f},     {309.0f, -263.0f, 1.0f, 1.0f, 1.12f, 3.6f},
    {413.0f, -264.0f, 1.0f, 1.0f, 1.13f, 3.2f},
};
constexpr float kMinSwing = 0.1f, kMaxSwing = 0.3f;
constexpr float kMinPeriod = 8.0f, kMaxPeriod = 12.0f;

// White with the alpha byte of a world alpha, truncated and kept within the byte.
std::uint32_t WhiteAt(float alpha)
{
    // Alpha 0.5 gives 127.5, cut to 127, so 0x7FFFFFFF. The clamp must come before the cast, since
    // converting a float outside the integer's range is undefined.
    return (static_cast<std::uint32_t>(std::clamp(alpha * 255.0f, 0.0f, 255.0f)) << 24) | 0x00FFFFFFu;
}

CSprite* ResourceSprite(const CEntity& entity, const std::string& name)
{
    ResourceManager* resources = entity.m_pEngine ? entity.m_pEngine->m_pResourceManager : nullptr;
    return resources ? resources->GetSprite(name) : nullptr;
}

// An effector is a child that others may kill and the manager then deletes, so it is touched only
// while it is still a living child.
void KillEffector(const CEntity& parent, CEntityRef<CEntity>& effector)
{
    if (CEntity* live = LiveChild(parent, effector))
        live->Kill();
    // Dropping the reference even when nothing was alive leaves the caller's field ready for a new
    // effector.
    effector.Reset();
}

// A looping key-frame effector on the parent with two or three keys of one track, handed to the
// manager; null when there is no manager to own it.
CEntity* StartLoop(CEntity& parent, int track, std::initializer_list<SEffectorKey> keys)
{
    // Checked before the allocation, so an effector nobody would own is never created.
    EntityManager* manager = ManagerOf(parent);
    if (!manager)
        return nullptr;
    auto* effector = new CAnimationEffector();
    effector->m_nMode = CAnimationEffector::MODE_LOOP;
    effector->SetParent(&parent);
    for (const SEffectorKey& key : keys)
        effector->AddKey(track, key.m_fTime, key.m_fValue);
    effector->Start();
    manager->AddEntity(effector);
    return effector;
}

} // namespace

// The side comes from the C library's generator, the rest from the core's.
CCloudsEntity::CCloudsEntity()
{
    QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire();
    if (!core)
        return;
    const float away = core->Random_Float(0.0f, SCREEN_WIDTH);
    // With away at 200 the cloud starts at -200 or at 1000, both off an 800-pixel screen.
    m_fX = (std::rand() % 2 != 0) ? -away : SCREEN_WIDTH + away;
    m_fY = 0.0f;
    // The coordinates were written straight to the fields, so the change has to be announced here.
    OnPositionChanged();
    SetDepth(core->Random_Float(0.01f, 0.05f));
    SetScale(core->Random_Float(0.8f, 1.2f));
    SetAlpha(core->Random_Float(0.5f, 1.0f));
    core->Release();
}

CCloudsEntity::~CCloudsEntity() = default;

CDynamicWaterEntity::CDynamicWaterEntity() : m_pSprite(ResourceSprite(*this, "DynamicWater")) {}

CDynamicWaterEntity::~CDynamicWaterEntity() = default;

void CDynamicWaterEntity::Render()
{
    if (!m_pSprite)
        return;
    const float x = GetWorldX(), y = GetWorldY();
    m_pSprite->SetColor(WhiteAt(GetWorldAlpha()));
    m_pSprite->RenderEx(x, y, 0.0f, 1.0f, 1.0f);
    // The pattern repeats every 1600 pixels, one plain and one mirrored copy. After a full scroll
    // the copy at x - 1600 stands at 0 and this one's place at 800 is taken by the copy from x -
    // 800, so the jump back to 0 does not show.
    m_pSprite->RenderEx(x + SCREEN_WIDTH, y, 0.0f, -1.0f, 1.0f);
    m_pSprite->RenderEx(x - SCREEN_WIDTH, y, 0.0f, -1.0f, 1.0f);
    m_pSprite->RenderEx(x - 2.0f * SCREEN_WIDTH, y, 0.0f, 1.0f, 1.0f);
}

void CDynamicWaterEntity::StartScroll()
{
    // The old loop goes first; otherwise a restart would leave two effectors driving the same
    // track.
    KillEffector(*this, m_pScrollEffector);
    m_pScrollEffector =
        StartLoop(*this, CAnimationEffector::TRACK_X, {{0.0f, 0.0f}, {SCROLL_TIME, SCROLL_DISTANCE}});
}

CTwigEntity::CTwigEntity(float startAngle, float swing, float period)
    : m_fSwing(swing), m_fPeriod(period), m_pSprite(ResourceSprite(*this, "TwigMenu"))
{
    // Needs the swing and period already set by the initialisers. Later changes to those fields
    // take effect only at the next StartSway.
    StartSway(startAngle);
    m_bUpdatable = false;
}

CTwigEntity::~CTwigEntity() = default;

void CTwigEntity::Render()
{
    // The sprite reads a vertical scale of 0 as "same as horizontal", which would pop a twig
    // squeezed to nothing back to full height.
    const float scaleY = GetWorldScaleY();
    if (!m_pSprite || scaleY == 0.0f)
        return;
    m_pSprite->SetColor(WhiteAt(GetWorldAlpha()));
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), scaleY);
}

void CTwigEntity::StartSway(float startAngle)
{
    KillEffector(*this, m_pSwayEffector);
    m_pSwayEffector =
        StartLoop(*this, CAnimationEffector::TRACK_ANGLE,
                  {{0.0f, startAngle}, {m_fPeriod / 2, startAngle + m_fSwing}, {m_fPeriod, startAngle}});
}

void AddDriftingClouds(CEntity& parent, EntityManager& manager, const std::string& texture, int count,
                       float depth, float top, float bottom)
{
    for (int i = 0; i < count; ++i)
    {
        auto* cloud = new CCloudsEntity();
        cloud->SetSpriteFromTexture(texture);
        cloud->SetParent(&parent);
        // Replaces the random depth drawn in the constructor; the random scale and alpha stay.
        cloud->SetDepth(depth);
        manager.AddEntity(cloud);
        auto* drift = new CClouds(top, bottom);
        drift->SetParent(cloud);
        manager.AddEntity(drift);
    }
}

std::vector<CTwigEntity*> AddFramingTwigs(CEntity& parent, EntityManager& manager, float depthScale)
{
    std::vector<CTwigEntity*> twigs;
    for (const SFramingTwig& place : kFramingTwigs)
    {
        // Drawn in its own statement because the order of evaluating arguments is unspecified;
        // this keeps swing before period in the random sequence.
        const float swing = DrawRandomFloat(kMinSwing, kMaxSwing);
        auto* twig = new CTwigEntity(place.startAngle, swing, DrawRandomFloat(kMinPeriod, kMaxPeriod));
        twig->SetParent(&parent);
        twig->SetScaleX(place.scaleX);
        twig->SetScaleY(place.scaleY);
        twig->SetDepth(place.depth * depthScale);
        twig->SetPosition(place.x, place.y);
        manager.AddEntity(twig);
        // The returned pointers do not own the twigs.
        twigs.push_back(twig);
    }
    return twigs;
}

} // namespace QLMFramework
