/*
 * Draws the sprout game's two-colour background with its clouds, and moves butterflies that
 * alternate between flying and resting. A butterfly's constructor starts the first flight.
 * Update() notices when the flight's effector has stopped and starts a rest timer together with a
 * small turn. The timer's event reaches OnTimer(), which starts the next flight. Effectors and
 * timers are child entities handed to the entity manager, so the butterfly keeps only references
 * and checks them through LiveChild() before use.
 */
#include "minigames/sprout/SproutScenery.h"

#include "framework/app/Engine.h"
#include "framework/gui/SceneryEntities.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Random.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "platform/Quad.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace QLMFramework
{

namespace
{

constexpr float kScreenWidth = 800.0f, kScreenHeight = 600.0f;
constexpr int kClouds = 3;
constexpr float kCloudDepth = 0.5f;

const char* const kButterflyAnimations[] = {"ButterflyFly_1", "ButterflyFly_2", "ButterflyFly_3",
                                            "ButterflyFly_4", "ButterflyFly_5"};
constexpr float kAnimationDepth = 200.0f;
constexpr float kSmallest = 0.3f, kLargest = 0.5f;
// Butterflies keep to a band near the top of the window.
constexpr float kBandTop = 80.0f, kBandBottom = 120.0f;
// Distance per second: FlyTo() divides the length of the path by a speed drawn from this range.
constexpr float kSlowest = 60.0f, kFastest = 90.0f;
constexpr float kFlyingFps = 25.0f, kRestingFps = 10.0f;
constexpr int kRestTimerId = 1;
constexpr int kRestEndEvent = 101;
constexpr float kShortestRest = 10.0f, kLongestRest = 20.0f;
constexpr float kTurnSeconds = 0.5f;
// 45 degrees, used to either side of angle 0.
constexpr float kLargestTurn = std::numbers::pi_v<float> / 4.0f;

// A channel of 0 to 1 as a byte, truncated.
std::uint32_t ChannelByte(float channel, int shift)
{
    // 0.5 gives 127.5 and is stored as 127. The channel must stay within 0 to 1, because a larger
    // value would spill into the bits of the next channel.
    return static_cast<std::uint32_t>(channel * 255.0f) << shift;
}

std::uint32_t FadedColour(const CColor& colour, float alpha)
{
    // Packed with alpha in the top byte, then red, green and blue. The fade scales alpha alone and
    // leaves the colour channels as they are.
    return ChannelByte(colour.a * alpha, 24) | ChannelByte(colour.r, 16) | ChannelByte(colour.g, 8) |
           ChannelByte(colour.b, 0);
}

void SetFps(CAnimEntity* animation, float fps)
{
    if (CAnimation* frames = animation ? animation->GetAnimation() : nullptr)
        frames->SetSpeed(fps);
}

} // namespace

CBackgroundSproutEntity::CBackgroundSproutEntity(const std::string& cloudSprite, float cloudBand,
                                                 std::uint32_t topColour, std::uint32_t bottomColour)
{
    m_TopColour.SetHWColor(topColour);
    m_BottomColour.SetHWColor(bottomColour);
    // Without an entity manager there are no clouds, but the gradient is still drawn.
    if (EntityManager* manager = ManagerOf(*this))
        AddDriftingClouds(*this, *manager, cloudSprite, kClouds, kCloudDepth, 0.0f, cloudBand);
}

CBackgroundSproutEntity::~CBackgroundSproutEntity() = default;

void CBackgroundSproutEntity::Render()
{
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (!core)
        return;
    const float alpha = GetWorldAlpha();
    const std::uint32_t top = FadedColour(m_TopColour, alpha), bottom = FadedColour(m_BottomColour, alpha);
    SQuad quad;
    quad.blend = BLEND_DEFAULT;
    // Clockwise from the top left. Both upper corners share one colour and both lower corners the
    // other, so the blend runs only from top to bottom. The corners are fixed to the window, so
    // the entity's own position has no effect.
    const struct
    {
        float x, y;
        std::uint32_t colour;
    } corners[] = {{0.0f, 0.0f, top},
                   {kScreenWidth, 0.0f, top},
                   {kScreenWidth, kScreenHeight, bottom},
                   {0.0f, kScreenHeight, bottom}};
    for (int i = 0; i < 4; ++i)
    {
        quad.v[i].x = corners[i].x;
        quad.v[i].y = corners[i].y;
        quad.v[i].col = corners[i].colour;
    }
    core->Gfx_RenderQuad(&quad);
}

float ButterflyHeading(float x, float y, float targetX, float targetY, float current)
{
    // A zero-length path has no direction, and atan2(0, 0) would snap the butterfly to angle 0.
    if (targetX == x && targetY == y)
        return current;
    // The x difference comes first, so the angle is measured from the positive y axis. A target
    // straight along +y gives 0, one along +x gives pi/2 and one along -x gives -pi/2.
    return std::atan2(targetX - x, targetY - y);
}

CButterfly::CButterfly(int kind)
{
    EntityManager* manager = ManagerOf(*this);
    // Without an entity manager nobody would own the animation and the flight.
    if (!manager)
        return;
    // A kind outside the table gets no animation, yet the butterfly still flies; SetFps() accepts
    // the null.
    if (kind >= 0 && kind < static_cast<int>(std::size(kButterflyAnimations)))
    {
        m_pAnimation = new CAnimEntity();
        ResourceManager* resources = ResourcesOf(*this);
        if (CAnimation* frames = resources ? resources->GetAnimation(kButterflyAnimations[kind]) : nullptr)
        {
            // A copy of its own: every butterfly flaps at its own pace.
            m_pAnimation->SetAnimation(frames);
            m_pAnimation->GetAnimation()->Play();
        }
        m_pAnimation->SetParent(this);
        m_pAnimation->SetDepth(kAnimationDepth);
        manager->AddEntity(m_pAnimation);
    }
    SetScale(DrawRandomFloat(kSmallest, kLargest));
    // Must come before the first flight, which takes its starting point and heading from the
    // current position.
    SetPosition(DrawRandomFloat(0.0f, kScreenWidth), DrawRandomFloat(kBandTop, kBandBottom));
    FlyToRandomPoint();
}

CButterfly::~CButterfly() = default;

void CButterfly::Update(float /*dt*/)
{
    CAnimationEffector* flight = GetFlight();
    if (flight && flight->IsWorldPaused())
    {
        // Dropping the finished flight makes this branch run once per landing. If the reference
        // stayed, each further update would add another timer and another turn.
        flight->Kill();
        m_pFlight.Reset();
        if (EntityManager* manager = ManagerOf(*this))
        {
            auto* rest = new CTimer(kRestTimerId, this);
            rest->SetParent(this);
            rest->m_nMode = CTimer::MODE_ONCE;
            rest->AddEvent(kRestEndEvent, DrawRandomFloat(kShortestRest, kLongestRest));
            rest->Resume();
            manager->AddEntity(rest);
            m_pRestTimer = rest;
            SetFps(m_pAnimation, kRestingFps);
            // Starts at the current angle so the butterfly does not jump. The end angle is
            // absolute, not an offset: from 1.2 it may turn to -0.3 within half a second.
            m_pTurn = StartOneShotEffector(*this, *manager,
                                           {{CAnimationEffector::TRACK_ANGLE, 0.0f, m_fAngle},
                                            {CAnimationEffector::TRACK_ANGLE, kTurnSeconds,
                                             DrawRandomFloat(-kLargestTurn, kLargestTurn)}});
        }
    }
    CAnimationEffector* turn = GetTurn();
    if (turn && turn->IsWorldPaused())
    {
        turn->Kill();
        m_pTurn.Reset();
    }
}

CAnimationEffector* CButterfly::GetFlight() const
{
    return LiveChild(*this, m_pFlight);
}

CAnimationEffector* CButterfly::GetTurn() const
{
    return LiveChild(*this, m_pTurn);
}

CTimer* CButterfly::GetRestTimer() const
{
    return LiveChild(*this, m_pRestTimer);
}

// Nothing to draw here: the visible part is the animation child, which is an entity of its own.
void CButterfly::Render() {}

void CButterfly::OnTimer(int timerId, int eventId)
{
    // Reacts only to the end of the rest that Update() set up.
    if (timerId != kRestTimerId || eventId != kRestEndEvent)
        return;
    if (CTimer* rest = GetRestTimer())
        rest->Kill();
    m_pRestTimer.Reset();
    FlyToRandomPoint();
}

void CButterfly::FlyToRandomPoint()
{
    // Drawn in its own statement because C++ leaves the order of call arguments open; x thus takes
    // the first random number and y the second.
    const float x = DrawRandomFloat(0.0f, kScreenWidth);
    FlyTo(x, DrawRandomFloat(kBandTop, kBandBottom));
}

void CButterfly::FlyTo(float targetX, float targetY)
{
    // An unfinished flight has to go first, or two effectors would drive the same position.
    if (CAnimationEffector* flight = GetFlight())
        flight->Kill();
    m_pFlight.Reset();
    const float x = GetWorldX(), y = GetWorldY();
    const float speed = DrawRandomFloat(kSlowest, kFastest);
    // A path of 40 across and 30 down is 50 long and takes 0.8 s at speed 62.5. Both tracks below
    // share this duration, so x and y arrive together.
    const float seconds = std::hypot(x - targetX, y - targetY) / speed;
    m_fAngle = ButterflyHeading(x, y, targetX, targetY, m_fAngle);
    if (EntityManager* manager = ManagerOf(*this))
        m_pFlight = StartOneShotEffector(*this, *manager,
                                         {{CAnimationEffector::TRACK_X, 0.0f, x},
                                          {CAnimationEffector::TRACK_X, seconds, targetX},
                                          {CAnimationEffector::TRACK_Y, 0.0f, y},
                                          {CAnimationEffector::TRACK_Y, seconds, targetY}});
    // Back to the faster flapping, which Update() had slowed for the rest.
    SetFps(m_pAnimation, kFlyingFps);
}

} // namespace QLMFramework
