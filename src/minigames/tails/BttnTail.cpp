/*
 * Drives one tile of a sliding board: it draws the gem, reports the mouse to its listener and
 * moves itself through key-framed effectors attached as children. MoveTo and Shake each start an
 * effector and hold a reference to it; Update drops that reference once the effector has paused or
 * gone. IsSliding and IsShaking only ask whether the reference is set, so they stay true until
 * that Update, and the owning screen relies on this to wait for a move to finish. The stone
 * animation is a further child, prepared by SetOverlay and set going by StartOverlay.
 */
#include "minigames/tails/BttnTail.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "ui/WindowSupport.h"

#include <cmath>

namespace QLMFramework
{

namespace
{

constexpr float kSlideSeconds = 0.4f;
constexpr float kOverlayDepth = 0.001f;
// Six jolts, each back at rest half-way to the next.
constexpr int kJolts = 6;
constexpr float kJoltSeconds = 1.0f / 6.0f;
constexpr float kJoltBackSeconds = 1.0f / 12.0f;

// The jolt's reach in pixels at time t: 10 at first, settling towards 5.
float JoltAt(float t)
{
    // The exponential has decay rate 5 per second: the reach is 10 at t = 0, about 7.2 at 1/6 and
    // about 5.1 at 5/6, where the last jolt begins.
    return 5.0f + 5.0f * std::exp(-5.0f * t);
}

// A slide or shake that reached its end has paused itself.
bool HasEnded(const CEntity& tile, const CEntityRef<CEntity>& held)
{
    // An effector that no longer lives counts as ended too, so a stale reference cannot keep the
    // tile marked as busy.
    const CEntity* effector = LiveChild(tile, held);
    return !effector || effector->m_bPaused;
}

// Forgets the effector, killing it when it still lives.
void Drop(const CEntity& tile, CEntityRef<CEntity>& effector)
{
    if (CEntity* live = LiveChild(tile, effector))
        live->Kill();
    effector.Reset();
}

} // namespace

CBttnTail::CBttnTail(const std::string& name, CButtonListener* listener) : m_pListener(listener)
{
    m_sName = name;
}

CBttnTail::~CBttnTail() = default;

void CBttnTail::Update(float dt)
{
    CGUIEntity::Update(dt);
    if (m_pSlide.IsSet() && HasEnded(*this, m_pSlide))
        Drop(*this, m_pSlide);
    if (m_pShake.IsSet() && HasEnded(*this, m_pShake))
        Drop(*this, m_pShake);
}

void CBttnTail::Render()
{
    if (!m_pSprite)
        return;
    m_pSprite->SetColor(ColorWithAlpha(GetWorldAlpha()));
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), GetWorldScaleY());
}

void CBttnTail::OnMouseOver(bool over)
{
    ReportMouseOver(m_pListener, m_sName, over);
}

void CBttnTail::OnLeftButton(bool down)
{
    ReportLeftButton(m_pListener, m_sName, down);
}

void CBttnTail::SetSprite(const CSprite* sprite)
{
    // The tile's own copy lets Render set the colour on it. A null sprite leaves the tile without
    // a picture and its hit rectangle unchanged.
    m_pSprite = sprite ? std::make_unique<CSprite>(*sprite) : nullptr;
    if (m_pSprite)
        SetRectCentered(m_pSprite->GetWidth(), m_pSprite->GetHeight());
}

void CBttnTail::SetOverlay(const std::string& animationName, CVector offset)
{
    // The former stone goes first, so a repeated call never leaves two on one tile; without an
    // entity manager the tile ends up with none.
    if (CAnimEntity* old = GetOverlay())
        old->Kill();
    m_pOverlay.Reset();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* overlay = new CAnimEntity();
    overlay->SetParent(this);
    overlay->SetPosition(offset.x, offset.y);
    overlay->SetDepth(kOverlayDepth);
    ResourceManager* resources = ResourcesOf(*this);
    // A copy: each tile's stone keeps its own frame and clock.
    overlay->SetAnimation(resources ? resources->GetAnimation(animationName) : nullptr);
    if (CAnimation* animation = overlay->GetAnimation())
    {
        animation->Stop();
        animation->SetMode(CAnimation::ANIM_LOOP);
    }
    manager->AddEntity(overlay);
    m_pOverlay = overlay;
}

CAnimEntity* CBttnTail::GetOverlay() const
{
    return LiveChild(*this, m_pOverlay);
}

void CBttnTail::StartOverlay()
{
    CAnimEntity* overlay = GetOverlay();
    if (CAnimation* animation = overlay ? overlay->GetAnimation() : nullptr)
        animation->Play();
}

bool CBttnTail::IsOverlayPlaying() const
{
    const CAnimEntity* overlay = GetOverlay();
    const CAnimation* animation = overlay ? overlay->GetAnimation() : nullptr;
    return animation && animation->IsPlaying();
}

void CBttnTail::MoveTo(CVector point, bool animated)
{
    // Both effectors write the tile's position, so neither may outlive a new move, not even an
    // immediate one.
    Drop(*this, m_pShake);
    Drop(*this, m_pSlide);
    EntityManager* manager = ManagerOf(*this);
    if (!animated || !manager)
    {
        SetWorldPosition(point.x, point.y);
        return;
    }
    // The slide runs in the parent's frame.
    const float x = m_fX + (point.x - GetWorldX());
    // Adds the remaining world distance to the local position. With a parent shifted by 100, local
    // 270 and world 370, a target of 500 gives local 400.
    const float y = m_fY + (point.y - GetWorldY());
    m_pSlide = StartOneShotEffector(*this, *manager,
                                    {{CAnimationEffector::TRACK_X, 0.0f, m_fX},
                                     {CAnimationEffector::TRACK_X, kSlideSeconds, x},
                                     {CAnimationEffector::TRACK_Y, 0.0f, m_fY},
                                     {CAnimationEffector::TRACK_Y, kSlideSeconds, y}});
}

void CBttnTail::Shake()
{
    EntityManager* manager = ManagerOf(*this);
    // A second shake would read its rest position in mid-jolt and leave the tile displaced.
    if (m_pShake.IsSet() || !manager)
        return;
    auto* shake = new CAnimationEffector();
    shake->SetParent(this);
    shake->m_nMode = 0;
    for (int jolt = 0; jolt < kJolts; ++jolt)
    {
        const float t = static_cast<float>(jolt) * kJoltSeconds;
        const float reach = JoltAt(t);
        // Each jolt jumps out at t and is back 1/12 second later: keys at 0 and 1/12, 1/6 and 1/4,
        // and so on to 11/12. The last key is the position read at the call, so the tile must
        // stand still when the shake starts and ends exactly there.
        shake->AddKey(CAnimationEffector::TRACK_X, t, m_fX + reach);
        shake->AddKey(CAnimationEffector::TRACK_X, t + kJoltBackSeconds, m_fX);
        shake->AddKey(CAnimationEffector::TRACK_Y, t, m_fY + reach);
        shake->AddKey(CAnimationEffector::TRACK_Y, t + kJoltBackSeconds, m_fY);
    }
    shake->Start();
    manager->AddEntity(shake);
    m_pShake = shake;
}

} // namespace QLMFramework
