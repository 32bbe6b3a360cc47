/*
 * Implements a clickable spot whose circle stays hidden until the spot is found. SetCircleSprite
 * creates the circle and sizes the hit area from it, and SetFound shows it and starts a one-shot
 * fade and swell. Update drops that animation once it has paused itself, leaving the circle in
 * place. IsAnimating tells the owner whether the circle is still on its way, so it can wait before
 * ending the game.
 */
#include "minigames/compare/BttnCompare.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Sprite.h"

namespace QLMFramework
{

namespace
{

constexpr float kCircleDepth = 1.0f;
// The circle's rim stays outside the part of the picture that takes the mouse.
constexpr float kHitInset = 8.0f;
// The circle fades in over this time and overshoots to this size on the way.
constexpr float kAppearSeconds = 0.8f;
// The swell peaks at four fifths of the fade. With a delay of 0.3 s the circle starts at 0.3, is
// largest at 0.94 and rests at full alpha and normal size at 1.1.
constexpr float kSwellSeconds = 0.64f;
constexpr float kSwellScale = 1.2f;

} // namespace

CBttnCompare::CBttnCompare(const std::string& name, CButtonListener* listener) : m_pListener(listener)
{
    m_sName = name;
}

CBttnCompare::~CBttnCompare() = default;

CSpriteEntity* CBttnCompare::GetCircle() const
{
    return LiveChild(*this, m_pCircle);
}

bool CBttnCompare::IsAnimating() const
{
    const CSpriteEntity* circle = GetCircle();
    // The animation is a child of the circle, not of the spot, so it can only be looked up through
    // a living circle.
    const CAnimationEffector* animation = circle ? LiveChild(*circle, m_pCircleAnimation) : nullptr;
    // A one-shot animation pauses itself at its end.
    return animation && !animation->m_bPaused;
}

void CBttnCompare::Update(float dt)
{
    CGUIEntity::Update(dt);
    DropEndedAnimation();
}

void CBttnCompare::DropEndedAnimation()
{
    // A set reference that is not animating has either ended or vanished with its circle. Both
    // cases fall through to the reset; only the first has something to kill.
    if (!m_pCircleAnimation.IsSet() || IsAnimating())
        return;
    if (CSpriteEntity* circle = GetCircle())
    {
        if (CAnimationEffector* animation = LiveChild(*circle, m_pCircleAnimation))
            animation->Kill();
    }
    m_pCircleAnimation.Reset();
}

void CBttnCompare::OnLeftButton(bool down)
{
    ReportLeftButton(m_pListener, m_sName, down);
}

void CBttnCompare::SetCircleSprite(const CSprite* sprite)
{
    if (CSpriteEntity* old = GetCircle())
        old->Kill();
    m_pCircle.Reset();
    m_pCircleAnimation.Reset();
    EntityManager* manager = ManagerOf(*this);
    // A null sprite removes the circle and leaves the hit rectangle as it was.
    if (!sprite || !manager)
        return;
    auto* circle = new CSpriteEntity();
    circle->SetParent(this);
    circle->SetDepth(kCircleDepth);
    circle->SetSprite(sprite);
    circle->SetRenderable(false);
    manager->AddEntity(circle);
    m_pCircle = circle;
    SetRectCentered(sprite->GetWidth() - kHitInset, sprite->GetHeight() - kHitInset);
}

void CBttnCompare::SetFound(bool found, float delay)
{
    // Set before any check, so a spot without a circle still counts as found, and as settled, at
    // once.
    m_bFound = found;
    DropEndedAnimation();
    CSpriteEntity* circle = GetCircle();
    EntityManager* manager = ManagerOf(*this);
    if (!found || IsAnimating() || !circle || !manager)
        return;
    circle->SetRenderable(true);
    // Starting applies the first keys: the circle stays unseen until its delay has passed.
    m_pCircleAnimation =
        StartOneShotEffector(*circle, *manager,
                             {{CAnimationEffector::TRACK_ALPHA, delay, 0.0f},
                              {CAnimationEffector::TRACK_ALPHA, delay + kAppearSeconds, 1.0f},
                              {CAnimationEffector::TRACK_SCALE, delay, 0.0f},
                              {CAnimationEffector::TRACK_SCALE, delay + kSwellSeconds, kSwellScale},
                              {CAnimationEffector::TRACK_SCALE, delay + kAppearSeconds, 1.0f}});
}

} // namespace QLMFramework
