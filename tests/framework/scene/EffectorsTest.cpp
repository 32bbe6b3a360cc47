#include "framework/scene/Effectors.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/NoticeCounter.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>

namespace
{

using QLMFramework::CAMovEffector;
using QLMFramework::CClouds;
using QLMFramework::CEffector;
using QLMFramework::CEntity;
using QLMFramework::CGlowEffector;
using QLMFramework::CShakeEffector;
using QLMFramework::CTMovEffector;

using CTarget = QLMTest::CNoticeCounter;

class EffectorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot());
        m_Session.SetDt(0.125f);
        m_pParent = new CTarget();
        Manager().AddEntity(m_pParent);
    }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    // Attached, taken in by the manager and ready to run from the next frame.
    template <class T> T* Attach(T* effector)
    {
        effector->SetParent(m_pParent);
        Manager().AddEntity(effector);
        m_Session.Step();
        return effector;
    }

    QLMTest::CHeadlessSession m_Session;
    CTarget* m_pParent = nullptr;
};

TEST_F(EffectorsTest, EffectorIsUpdatedButNeverDrawn)
{
    auto* effector = Attach(new CEffector());
    EXPECT_TRUE(effector->m_bUpdatable);
    EXPECT_FALSE(effector->m_bRenderable);
    EXPECT_FALSE(effector->m_bInRenderList);
    EXPECT_TRUE(m_pParent->m_bInRenderList);
}

TEST_F(EffectorsTest, DriftMovesItsParentInItsDirection)
{
    struct SCase
    {
        float direction, speed;
        float dx, dy;
    };
    const SCase cases[] = {
        {0, -20, -20, 0},
        {0, 16, 16, 0},
        {std::numbers::pi_v<float> / 2, 10, 0, -10},
        {std::numbers::pi_v<float>, 8, -8, 0},
    };
    for (const SCase& c : cases)
    {
        m_pParent->SetPosition(100, 100);
        auto* drift = Attach(new CAMovEffector());
        drift->m_fDirection = c.direction;
        drift->m_fSpeed = c.speed;
        const int movesBefore = m_pParent->moves;
        m_Session.Step(8); // one second
        EXPECT_NEAR(m_pParent->m_fX, 100 + c.dx, 1e-3f) << c.direction << " " << c.speed;
        EXPECT_NEAR(m_pParent->m_fY, 100 + c.dy, 1e-3f) << c.direction << " " << c.speed;
        EXPECT_EQ(m_pParent->moves - movesBefore, 8);
        drift->Kill();
    }
}

TEST_F(EffectorsTest, PausedDriftStopsTheEffect)
{
    auto* drift = Attach(new CAMovEffector());
    drift->m_fSpeed = 10;
    drift->Pause();
    m_Session.Step(4);
    EXPECT_EQ(m_pParent->m_fX, 0.0f);
}

TEST_F(EffectorsTest, TargetMoveArrivesExactlyAndEnds)
{
    struct SCase
    {
        const char* what;
        float startX;
        float speed;
        int frames;
        float x;
        bool active;
    };
    // dt 0.125: snap distance 12.5 pixels.
    const SCase cases[] = {
        {"half a pixel away", 99.5f, 0, 1, 100, false}, {"within the snap distance", 88, 1, 1, 100, false},
        {"outside it, one step", 80, 8, 1, 81, true},   {"a step past the target", 50, 10000, 1, 100, false},
        {"steady travel", 0, 80, 9, 90, true},          {"steady travel arrives", 0, 80, 10, 100, false},
    };
    for (const SCase& c : cases)
    {
        m_pParent->SetPosition(c.startX, 40);
        auto* mover = Attach(new CTMovEffector());
        mover->m_fTargetX = 100;
        mover->m_fTargetY = 40;
        mover->m_fSpeed = c.speed;
        mover->m_bActive = true;
        m_Session.Step(c.frames);
        // Directions are normalised with the fast inverse square root: a step may fall short by
        // a fraction of a percent.
        EXPECT_NEAR(m_pParent->m_fX, c.x, 0.1f) << c.what;
        EXPECT_EQ(m_pParent->m_fY, 40.0f) << c.what;
        EXPECT_EQ(mover->m_bActive, c.active) << c.what;
        if (!c.active)
        {
            EXPECT_EQ(m_pParent->m_fX, 100.0f) << c.what;
            EXPECT_EQ(mover->m_fSpeed, 0.0f) << c.what;
        }
        mover->Kill();
    }
}

TEST_F(EffectorsTest, SnapDistanceIsFivePixelsAtDt005)
{
    m_Session.SetDt(0.05f);
    for (const float gap : {4.9f, 5.1f})
    {
        m_pParent->SetPosition(0, 0);
        auto* mover = Attach(new CTMovEffector());
        mover->m_fTargetX = gap;
        mover->m_fSpeed = 1;
        mover->m_bActive = true;
        m_Session.Step();
        EXPECT_EQ(mover->m_bActive, gap > 5) << gap;
        mover->Kill();
    }
}

TEST_F(EffectorsTest, InactiveTargetMoveLeavesItsParentAlone)
{
    m_pParent->SetPosition(3, 4);
    auto* mover = Attach(new CTMovEffector());
    mover->m_fTargetX = 100;
    mover->m_fSpeed = 50;
    const int movesBefore = m_pParent->moves;
    m_Session.Step(3);
    EXPECT_EQ(m_pParent->m_fX, 3.0f);
    EXPECT_EQ(m_pParent->moves, movesBefore);
}

TEST_F(EffectorsTest, DecayingShakePausesAfterOneSecondBackOnTheRestPoint)
{
    m_pParent->SetPosition(200, 150);
    auto* shake = Attach(new CShakeEffector());
    shake->m_fDecayRate = 10;
    shake->m_bDecaying = true;
    shake->Start(5, 5, 10);
    EXPECT_EQ(shake->m_fX, 200.0f);
    EXPECT_EQ(shake->m_fY, 150.0f);
    m_Session.Step(7);
    EXPECT_FALSE(shake->m_bPaused);
    EXPECT_NEAR(shake->m_fSpeed, 1.25f, 1e-5f);
    EXPECT_NEAR(shake->m_fAmplitudeX, 4.125f, 1e-5f);
    EXPECT_LE(std::fabs(m_pParent->m_fX - 200), 5.0f);
    EXPECT_LE(std::fabs(m_pParent->m_fY - 150), 5.0f);
    m_Session.Step();
    EXPECT_TRUE(shake->m_bPaused);
    EXPECT_EQ(m_pParent->m_fX, 200.0f);
    EXPECT_EQ(m_pParent->m_fY, 150.0f);
    EXPECT_EQ(shake->m_fSpeed, 10.0f);
    EXPECT_EQ(shake->m_fAmplitudeX, 5.0f);
    EXPECT_EQ(shake->m_fAmplitudeY, 5.0f);
}

TEST_F(EffectorsTest, ShakeStaysWithinItsAmplitudesAndPauseRestoresTheRestPoint)
{
    m_pParent->SetPosition(50, 60);
    auto* shake = Attach(new CShakeEffector());
    shake->Start(3, 2, 40);
    float maxDx = 0, maxDy = 0;
    bool moved = false;
    for (int i = 0; i < 200; ++i)
    {
        m_Session.Step();
        maxDx = std::max(maxDx, std::fabs(m_pParent->m_fX - 50));
        maxDy = std::max(maxDy, std::fabs(m_pParent->m_fY - 60));
        moved = moved || m_pParent->m_fX != 50 || m_pParent->m_fY != 60;
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(maxDx, 3.0f);
    EXPECT_LE(maxDy, 2.0f);
    EXPECT_FALSE(shake->m_bPaused);

    shake->Pause();
    EXPECT_TRUE(shake->m_bPaused);
    EXPECT_FALSE(shake->m_bHasPoint);
    EXPECT_EQ(m_pParent->m_fX, 50.0f);
    EXPECT_EQ(m_pParent->m_fY, 60.0f);
}

TEST_F(EffectorsTest, ShakeStartWithoutAParentDoesNothing)
{
    CShakeEffector shake;
    shake.Start(3, 3, 10);
    EXPECT_EQ(shake.m_fSpeed, 0.0f);
    EXPECT_EQ(shake.m_fAmplitudeX, 0.0f);
}

TEST_F(EffectorsTest, GlowPulsesBetweenTheLargerScaleAtAttachAndOneAndAHalfTimesIt)
{
    m_pParent->m_fScaleX = 0.8f;
    m_pParent->m_fScaleY = 1.0f;
    auto* glow = Attach(new CGlowEffector());
    EXPECT_EQ(glow->m_fLowerLimit, 1.0f);
    EXPECT_EQ(glow->m_fUpperLimit, 1.5f);
    glow->m_fPulseSpeed = 0.4f;
    glow->m_fSpinSpeed = 0.3f;
    m_Session.Step();
    EXPECT_FLOAT_EQ(m_pParent->m_fScaleX, 1.05f);
    EXPECT_EQ(m_pParent->m_fScaleX, m_pParent->m_fScaleY);
    EXPECT_FLOAT_EQ(m_pParent->m_fAngle, 0.0375f);
    EXPECT_EQ(m_pParent->scalings, 1);

    float low = 10, high = 0;
    for (int i = 0; i < 200; ++i)
    {
        m_Session.Step();
        low = std::min(low, m_pParent->m_fScaleX);
        high = std::max(high, m_pParent->m_fScaleX);
    }
    // Each limit is passed by at most one step of 0.05.
    EXPECT_GE(low, 0.95f - 1e-4f);
    EXPECT_LT(low, 1.0f);
    EXPECT_LE(high, 1.55f + 1e-4f);
    EXPECT_GT(high, 1.5f);
}

TEST_F(EffectorsTest, CloudBeyondTheRightEdgeComesBackLeftAtANewHeight)
{
    m_pParent->SetPosition(1200, 900);
    auto* clouds = Attach(new CClouds(100, 300));
    EXPECT_TRUE(clouds->m_bHidden);
    EXPECT_EQ(clouds->m_fDirection, 0.0f);
    m_Session.Step();
    EXPECT_GE(clouds->m_fSpeed, -25.0f);
    EXPECT_LE(clouds->m_fSpeed, -15.0f);
    EXPECT_GE(m_pParent->m_fY, 100.0f);
    EXPECT_LE(m_pParent->m_fY, 300.0f);
    EXPECT_EQ(m_pParent->m_fX, 1200.0f);
    const float y = m_pParent->m_fY;
    m_Session.Step(8);
    EXPECT_NEAR(m_pParent->m_fX, 1200 + clouds->m_fSpeed, 1e-3f);
    EXPECT_EQ(m_pParent->m_fY, y);
}

TEST_F(EffectorsTest, CloudFarBeyondTheLeftEdgeWaitsAFrameThenDriftsRight)
{
    m_pParent->SetPosition(-790, 0);
    auto* clouds = Attach(new CClouds(0, 600));
    clouds->m_fSpeed = -160;
    m_Session.Step(); // to -810: stops
    EXPECT_EQ(clouds->m_fSpeed, 0.0f);
    EXPECT_EQ(m_pParent->m_fX, -810.0f);
    m_Session.Step();
    EXPECT_GE(clouds->m_fSpeed, 15.0f);
    EXPECT_LE(clouds->m_fSpeed, 25.0f);
    EXPECT_EQ(m_pParent->m_fX, -810.0f);
}

TEST_F(EffectorsTest, EffectorsWithoutAParentDoNothing)
{
    auto* drift = new CAMovEffector();
    drift->m_fSpeed = 10;
    auto* clouds = new CClouds(0, 100);
    auto* mover = new CTMovEffector();
    mover->m_fTargetX = 50;
    mover->m_fSpeed = 10;
    mover->m_bActive = true;
    auto* shake = new CShakeEffector();
    shake->m_bDecaying = true;
    shake->m_fDecayRate = 10;
    shake->m_fSpeed = 10;
    auto* glow = new CGlowEffector();
    glow->m_fPulseSpeed = 1;
    glow->m_nDirection = -1;
    glow->m_fLowerLimit = 2; // with a parent of scale 1 it would turn to growing
    for (CEffector* effector : std::initializer_list<CEffector*>{drift, clouds, mover, shake, glow})
        Manager().AddEntity(effector);
    m_Session.Step(4);
    EXPECT_EQ(drift->m_fX, 0.0f);
    EXPECT_EQ(clouds->m_fSpeed, 0.0f);
    EXPECT_TRUE(mover->m_bActive);
    EXPECT_EQ(mover->m_fSpeed, 10.0f);
    EXPECT_EQ(shake->m_fSpeed, 10.0f);
    EXPECT_FALSE(shake->m_bPaused);
    EXPECT_FALSE(shake->m_bHasPoint);
    EXPECT_EQ(glow->m_nDirection, -1);
}

TEST_F(EffectorsTest, EffectorWhoseParentWasDeletedStopsActingOnIt)
{
    auto* owner = new CEntity(); // never handed to the manager
    auto* drift = new CAMovEffector();
    drift->SetParent(owner);
    drift->m_fSpeed = 10;
    Manager().AddEntity(drift);
    m_Session.Step(2);
    EXPECT_GT(owner->m_fX, 0.0f);
    delete owner;
    EXPECT_EQ(drift->m_pParent, nullptr);
    m_Session.Step(2);
    EXPECT_FALSE(drift->m_bDead);
}

TEST_F(EffectorsTest, EffectorDiesWithItsParent)
{
    auto* glow = Attach(new CGlowEffector());
    m_pParent->Kill();
    EXPECT_TRUE(glow->m_bDead);
    m_Session.Step();
    EXPECT_TRUE(Manager().GetEntities().empty());
}

} // namespace
