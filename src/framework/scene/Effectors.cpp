#include "framework/scene/Effectors.h"

#include "framework/app/Engine.h"
#include "kit/Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace QLMFramework
{

namespace
{

constexpr float SCREEN_WIDTH = 800.0f;
// A step that turns the remaining way by more than this went past the point.
constexpr float OVERSHOOT_ANGLE = 0.1f;
// A target move arrives this close to its target, against float dithering; pixels.
constexpr float ARRIVAL_SNAP = 0.01f;

QLMPlatform::CCore* CoreOf(const CEntity& entity)
{
    return entity.m_pEngine ? entity.m_pEngine->m_pCore : nullptr;
}

// Moves p toward the target by speed x dt. True when p arrived: within the snap distance, or the
// step went past the target; p is then exactly on the target.
bool StepToward(CVector& p, const CVector& target, float snap, float speed, float dt)
{
    CVector d = target - p;
    if (d.GetLength() <= snap)
    {
        p = target;
        return true;
    }
    const float before = d.GetAngle();
    d.Normalize();
    p += d * (speed * dt);
    const float after = (target - p).GetAngle();
    if (after < before - OVERSHOOT_ANGLE || after > before + OVERSHOOT_ANGLE)
    {
        p = target;
        return true;
    }
    return false;
}

} // namespace

CEffector::CEffector()
{
    m_bUpdatable = true;
    m_bRenderable = false;
    UpdateRenderRegistration();
}

// Screen y grows downwards, hence the minus: angle pi/2 moves up.
void CAMovEffector::Update(float dt)
{
    if (!m_pParent || m_fSpeed == 0.0f)
        return;
    m_pParent->m_fX += std::cos(m_fDirection) * m_fSpeed * dt;
    m_pParent->m_fY -= std::sin(m_fDirection) * m_fSpeed * dt;
    m_pParent->OnPositionChanged();
}

CClouds::CClouds(float lowestY, float highestY) : m_fLowestY(lowestY), m_fHighestY(highestY)
{
    m_bHidden = true;
}

// A cloud that drifted 800 pixels beyond an edge stops for one frame, then turns back in.
void CClouds::Update(float dt)
{
    if (!m_pParent)
        return;
    CAMovEffector::Update(dt);
    const float x = GetWorldX();
    if (m_fSpeed != 0.0f)
    {
        if (x < -SCREEN_WIDTH || x > 2 * SCREEN_WIDTH)
            m_fSpeed = 0.0f;
        return;
    }
    QLMPlatform::CCore* core = CoreOf(*this);
    if (!core)
        return;
    const float r = 15.0f + core->Random_Float(0.0f, 10.0f);
    if (x > SCREEN_WIDTH)
        m_fSpeed = -r;
    else if (x < 0.0f)
        m_fSpeed = r;
    m_pParent->m_fY = core->Random_Float(m_fLowestY, m_fHighestY);
    m_pParent->OnPositionChanged();
}

void CTMovEffector::Update(float dt)
{
    const float spare = std::exchange(m_fSpare, 0.0f);
    if (!m_pParent || !m_bActive)
        return;
    Step(dt + spare);
}

void CTMovEffector::StartLeg(float x, float y, float speed)
{
    m_fTargetX = x;
    m_fTargetY = y;
    m_fSpeed = speed;
    m_bActive = true;
    SpendSpareTime();
}

void CTMovEffector::SpendSpareTime()
{
    if (!m_pParent || !m_bActive || m_fSpare <= 0.0f)
        return;
    Step(std::exchange(m_fSpare, 0.0f));
}

// Without speed a move only arrives when it already stands on its target.
void CTMovEffector::Step(float seconds)
{
    const float x = m_pParent->m_fX, y = m_pParent->m_fY;
    const float dx = m_fTargetX - x, dy = m_fTargetY - y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float reach = std::max(m_fSpeed, 0.0f) * std::max(seconds, 0.0f);
    if (reach >= distance - ARRIVAL_SNAP)
    {
        m_pParent->m_fX = m_fTargetX;
        m_pParent->m_fY = m_fTargetY;
        m_fSpare = m_fSpeed > 0.0f ? std::max(reach - distance, 0.0f) / m_fSpeed : 0.0f;
        m_bActive = false;
        m_fSpeed = 0.0f;
    }
    else
    {
        const float part = reach / distance;
        m_pParent->m_fX = x + dx * part;
        m_pParent->m_fY = y + dy * part;
    }
    m_pParent->OnPositionChanged();
}

void CShakeEffector::Start(float amplitudeX, float amplitudeY, float speed)
{
    if (!m_pParent)
        return;
    m_fStartAmplitudeX = m_fAmplitudeX = amplitudeX;
    m_fStartAmplitudeY = m_fAmplitudeY = amplitudeY;
    m_fStartSpeed = m_fSpeed = speed;
    m_fX = m_pParent->m_fX;
    m_fY = m_pParent->m_fY;
    OnPositionChanged();
}

// A frame that picks a new point does not move the parent.
void CShakeEffector::Update(float dt)
{
    if (!m_pParent)
        return;
    if (m_bDecaying)
    {
        m_fAmplitudeX = std::max(m_fAmplitudeX - dt * m_fDecayRate / 10.0f, 0.0f);
        m_fAmplitudeY = std::max(m_fAmplitudeY - dt * m_fDecayRate / 10.0f, 0.0f);
        m_fSpeed = std::max(m_fSpeed - dt * m_fDecayRate, 0.0f);
        if ((m_fAmplitudeX == 0.0f && m_fAmplitudeY == 0.0f) || m_fSpeed == 0.0f)
            Pause();
    }
    if (!m_bHasPoint)
    {
        QLMPlatform::CCore* core = CoreOf(*this);
        if (!core)
            return;
        m_fPointX = m_fX + core->Random_Float(-m_fAmplitudeX, m_fAmplitudeX);
        m_fPointY = m_fY + core->Random_Float(-m_fAmplitudeY, m_fAmplitudeY);
        m_bHasPoint = true;
        return;
    }
    CVector p(m_pParent->m_fX, m_pParent->m_fY);
    if (StepToward(p, CVector(m_fPointX, m_fPointY), 1.0f, m_fSpeed, dt))
        m_bHasPoint = false;
    m_pParent->m_fX = p.x;
    m_pParent->m_fY = p.y;
    m_pParent->OnPositionChanged();
}

void CShakeEffector::Pause()
{
    CEffector::Pause();
    m_bHasPoint = false;
    if (m_pParent)
    {
        m_pParent->m_fX = m_fX;
        m_pParent->m_fY = m_fY;
        m_pParent->OnPositionChanged();
    }
    m_fAmplitudeX = m_fStartAmplitudeX;
    m_fAmplitudeY = m_fStartAmplitudeY;
    m_fSpeed = m_fStartSpeed;
}

void CGlowEffector::OnAttached()
{
    if (!m_pParent)
        return;
    m_fLowerLimit = std::max(m_pParent->m_fScaleX, m_pParent->m_fScaleY);
    m_fUpperLimit = 1.5f * m_fLowerLimit;
}

// Each limit is overshot by at most one step before the pulse turns.
void CGlowEffector::Update(float dt)
{
    if (!m_pParent)
        return;
    const float s = std::max(m_pParent->m_fScaleX, m_pParent->m_fScaleY);
    if (s > m_fUpperLimit)
        m_nDirection = -1;
    if (s < m_fLowerLimit)
        m_nDirection = 1;
    const float scale = s + dt * m_fPulseSpeed * static_cast<float>(m_nDirection);
    m_pParent->m_fScaleX = scale;
    m_pParent->m_fScaleY = scale;
    m_pParent->OnScaleChanged();
    m_pParent->m_fAngle += dt * m_fSpinSpeed;
}

} // namespace QLMFramework
