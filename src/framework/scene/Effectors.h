#pragma once

#include "framework/scene/Entity.h"

namespace QLMFramework
{

// An invisible child that changes its parent every frame; updated, never drawn, killed with the
// parent. It reaches the parent only through the parent pointer, which the tree clears when the
// parent dies, so an effector without a parent does nothing.
class CEffector : public CEntity
{
public:
    // Effectors that move or scale the parent then call its own OnPositionChanged or
    // OnScaleChanged, so its children, hit rectangle or emitter follow.
    CEffector();
};

// Drifts its parent in a direction at a steady speed.
class CAMovEffector : public CEffector
{
public:
    void Update(float dt) override;

    float m_fDirection = 0.0f; // radians; 0 moves right, pi/2 up the screen
    float m_fSpeed = 0.0f;     // pixels per second
};

// Drifts a cloud across the 800-pixel screen; once it is 800 pixels beyond an edge, it comes back
// across at a new height and a new speed of 15 to 25 pixels per second. The sign of the speed
// gives the direction.
class CClouds : public CAMovEffector
{
public:
    CClouds(float lowestY, float highestY);

    void Update(float dt) override;

    float m_fLowestY, m_fHighestY; // the range of re-entry heights
};

// Takes its parent to a target point in the parent's local coordinates. A creator starts a move by
// writing target, speed and active; the move arrives when a step reaches or passes the target (or
// ends within a hundredth of a pixel of it): the parent lands exactly on the target, active and
// the speed are cleared, and the part of the step left over is kept as spare time.
//
// The spare time lasts until the mover's next update: a move started again by then (a walker going
// straight on to its next cell) takes its first step with the spare time on top of the frame, so a
// walk of several legs takes the same time at any frame time. A parent that updates after its mover
// and starts the next leg in the same frame calls SpendSpareTime, so that a long frame covers
// several legs.
class CTMovEffector : public CEffector
{
public:
    void Update(float dt) override;
    // Steps a move started again since the last arrival by the spare time now. Nothing without
    // spare time or a move.
    void SpendSpareTime();
    // Starts a move to (x, y) at speed pixels per second, taking the spare time of an arrival earlier
    // in this frame at once: the one way a walker starts its next leg.
    void StartLeg(float x, float y, float speed);
    float GetSpareTime() const { return m_fSpare; }

    float m_fTargetX = 0.0f, m_fTargetY = 0.0f;
    float m_fSpeed = 0.0f; // pixels per second
    bool m_bActive = false;

private:
    void Step(float seconds);

    float m_fSpare = 0.0f;
};

// Jitters its parent toward random points around a rest point, optionally dying down. The rest
// point is kept in the effector's own local position.
class CShakeEffector : public CEffector
{
public:
    void Update(float dt) override;
    // Also puts the parent back on the rest point and restores full strength for a later Resume.
    void Pause() override;

    // Only with a parent: remembers the parent's position as the rest point. The shake runs from
    // the next update.
    void Start(float amplitudeX, float amplitudeY, float speed);

    float m_fPointX = 0.0f, m_fPointY = 0.0f; // where the parent is heading
    float m_fStartSpeed = 0.0f;
    float m_fStartAmplitudeX = 0.0f, m_fStartAmplitudeY = 0.0f;
    float m_fAmplitudeX = 0.0f, m_fAmplitudeY = 0.0f;
    float m_fSpeed = 0.0f;
    float m_fDecayRate = 0.0f; // per second; amplitudes shrink by a tenth of it
    bool m_bDecaying = false;
    bool m_bHasPoint = false;
};

// Pulses its parent's scale between its size at attach time and one and a half times that, and
// spins it. Creators attach it first, then set the speeds.
class CGlowEffector : public CEffector
{
public:
    void Update(float dt) override;
    // Takes the limits from the new parent's larger local scale.
    void OnAttached() override;

    float m_fSpinSpeed = 0.0f;  // radians per second
    float m_fPulseSpeed = 0.0f; // scale units per second
    int m_nDirection = 1;       // +1 growing, -1 shrinking
    float m_fUpperLimit = 1.5f;
    float m_fLowerLimit = 1.0f;
};

} // namespace QLMFramework
