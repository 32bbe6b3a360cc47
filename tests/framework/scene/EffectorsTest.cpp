/*
 * Runs the effectors in a booted headless session and checks, frame by frame, what they do to the
 * entity they are attached to. The fixture hands one shared parent to the entity manager; a test
 * attaches an effector to it, sets the effector's fields, steps the session and reads back the
 * parent's position, scale or angle. Attaching uses up a frame in which the effector does not act
 * yet, so fields set afterwards count from its first update. The walker test drives the manager
 * directly instead, because it varies both the frame time and the order of updates.
 */
#include "framework/scene/Effectors.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/NoticeCounter.h"
#include "kit/Geometry.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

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
        // An eighth of a second is exact in binary, so eight steps make exactly one second.
        m_Session.SetDt(0.125f);
        m_pParent = new CTarget();
        Manager().AddEntity(m_pParent);
    }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    // Attached, taken in by the manager and ready to run from the next frame.
    template <class T> T* Attach(T* effector)
    {
        // The parent is set before the effector is handed over, and the step only takes the
        // effector into the manager's list. A parent placed before the call therefore still stands
        // there when it returns.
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
    // Angles are in radians, and a quarter turn leads towards smaller y: at speed 10 the parent
    // goes from y 100 to 90 in one second. A negative speed runs backwards along the angle, so
    // angle 0 at -20 ends at x 80.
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
        // Earlier cases have already raised this counter, so only the difference tells that each
        // of the eight frames moved the parent once.
        const int movesBefore = m_pParent->moves;
        m_Session.Step(8); // one second
        EXPECT_NEAR(m_pParent->m_fX, 100 + c.dx, 1e-3f) << c.direction << " " << c.speed;
        EXPECT_NEAR(m_pParent->m_fY, 100 + c.dy, 1e-3f) << c.direction << " " << c.speed;
        EXPECT_EQ(m_pParent->moves - movesBefore, 8);
        // Every effector on a parent acts on it, so this one must go before the next case. The
        // step in the next attach deletes it before updates run, and the parent stays where that
        // case put it.
        drift->Kill();
    }
}

// Without the pause, four steps of 0.125 s at speed 10 would have carried the parent 5 pixels.
TEST_F(EffectorsTest, PausedDriftStopsTheEffect)
{
    auto* drift = Attach(new CAMovEffector());
    drift->m_fSpeed = 10;
    drift->Pause();
    m_Session.Step(4);
    EXPECT_EQ(m_pParent->m_fX, 0.0f);
}

TEST_F(EffectorsTest, TargetMoveArrivesWhenAStepReachesTheTargetAndLandsExactlyOnIt)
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
    // dt 0.125.
    const SCase cases[] = {
        {"on the target", 100, 0, 1, 100, false},
        {"within a hundredth of a pixel", 99.995f, 0, 1, 100, false},
        {"half a pixel away without speed", 99.5f, 0, 1, 99.5f, true},
        {"a step short", 80, 8, 1, 81, true},
        {"a step short by a tenth of a pixel", 98.9f, 8, 1, 99.9f, true},
        {"a step reaching it exactly", 99, 8, 1, 100, false},
        {"a step past the target", 50, 10000, 1, 100, false},
        {"steady travel", 0, 80, 9, 90, true},
        {"steady travel arrives", 0, 80, 10, 100, false},
    };
    for (const SCase& c : cases)
    {
        // Start and target share y 40, so the distance left is along x alone. At speed 8 a step is
        // one pixel: from 98.9 it ends at 99.9 and the move stays active, while from 99 it reaches
        // 100 and ends.
        m_pParent->SetPosition(c.startX, 40);
        auto* mover = Attach(new CTMovEffector());
        mover->m_fTargetX = 100;
        mover->m_fTargetY = 40;
        mover->m_fSpeed = c.speed;
        mover->m_bActive = true;
        m_Session.Step(c.frames);
        EXPECT_NEAR(m_pParent->m_fX, c.x, 1e-4f) << c.what;
        EXPECT_EQ(m_pParent->m_fY, 40.0f) << c.what;
        EXPECT_EQ(mover->m_bActive, c.active) << c.what;
        if (!c.active)
        {
            // An arrival puts the parent on the target itself, hence the exact comparison where
            // the check above allows a tolerance. It also clears the speed, so whoever starts
            // another move has to set the speed again along with the active flag.
            EXPECT_EQ(m_pParent->m_fX, 100.0f) << c.what;
            EXPECT_EQ(mover->m_fSpeed, 0.0f) << c.what;
        }
        mover->Kill();
    }
}

// A step stops where it ends, not within a snap that grows with the frame time: at long frames that
// would take a walker a whole cell early.
TEST_F(EffectorsTest, AStepShortOfTheTargetStopsShortOfItAtAnyFrameTime)
{
    for (const float dt : {0.05f, 0.31f})
    {
        m_Session.SetDt(dt);
        for (const float shortBy : {0.1f, 4.0f, 20.0f})
        {
            m_pParent->SetPosition(0, 0);
            auto* mover = Attach(new CTMovEffector());
            // The target lies one full step plus a small gap away. At 0.31 s a step is 23.25
            // pixels, so with a gap of 0.1 the target is at 23.35 and the parent must still stop
            // at 23.25 with the move active.
            mover->m_fTargetX = 75.0f * dt + shortBy;
            mover->m_fSpeed = 75;
            mover->m_bActive = true;
            m_Session.Step();
            EXPECT_TRUE(mover->m_bActive) << dt << " " << shortBy;
            EXPECT_NEAR(m_pParent->m_fX, 75.0f * dt, 1e-4f) << dt << " " << shortBy;
            mover->Kill();
        }
    }
}

TEST_F(EffectorsTest, AnArrivalKeepsTheRestOfItsStepForAMoveStartedBeforeTheNextUpdate)
{
    struct SCase
    {
        const char* what;
        bool startAgain;
        bool spendNow;
        float x; // after the frame of the arrival, and after the next
        float nextX;
    };
    // dt 0.125 at 80 pixels a second: 10 pixels a frame, the target 6 pixels off.
    const SCase cases[] = {
        {"started again: the next step has the 4 pixels on top", true, false, 6, 20},
        {"started again and spent at once", true, true, 10, 20},
        {"not started again by the next update: the spare time is gone", false, false, 6, 6},
    };
    for (const SCase& c : cases)
    {
        m_pParent->SetPosition(0, 0);
        auto* mover = Attach(new CTMovEffector());
        mover->m_fTargetX = 6;
        mover->m_fSpeed = 80;
        mover->m_bActive = true;
        m_Session.Step();
        EXPECT_FALSE(mover->m_bActive) << c.what;
        // Six pixels at 80 a second take 0.075 s of the 0.125 s step, which leaves 0.05 s, worth 4
        // pixels at the same speed.
        EXPECT_FLOAT_EQ(mover->GetSpareTime(), 0.05f) << c.what;
        if (c.startAgain)
        {
            mover->m_fTargetX = 100;
            mover->m_fSpeed = 80;
            mover->m_bActive = true;
        }
        // Spending at once moves the parent from 6 to 10 within the same frame, and the next step
        // adds its usual 10. Left unspent, the time joins the next step, which then covers 14
        // pixels from 6. Both ways end at 20.
        if (c.spendNow)
            mover->SpendSpareTime();
        EXPECT_NEAR(m_pParent->m_fX, c.x, 1e-4f) << c.what;
        m_Session.Step();
        EXPECT_NEAR(m_pParent->m_fX, c.nextX, 1e-4f) << c.what;
        // An update uses up the spare time or drops it, so it cannot pile up over several frames.
        EXPECT_EQ(mover->GetSpareTime(), 0.0f) << c.what;
        if (!c.startAgain)
        {
            mover->m_fTargetX = 100;
            mover->m_fSpeed = 80;
            mover->m_bActive = true;
            // The idle update has dropped the 0.05 s, so this move covers a plain 10 pixels from 6
            // to 16 and not 20.
            m_Session.Step();
            EXPECT_NEAR(m_pParent->m_fX, 16, 1e-4f) << "a later move starts afresh";
        }
        mover->Kill();
    }
}

// Goes cell by cell along its legs the way the island's walkers do: the next leg starts once the
// mover stands still, and goes on at once with the time the arrival left over.
class CWalker : public CTarget
{
public:
    void Update(float) override
    {
        // This is a loop because the spare time may be enough to finish the leg just started,
        // which leaves the mover inactive again with time to spend. It ends when a leg is still
        // under way or none is left.
        while (pMover && !pMover->m_bActive && next < legs.size())
        {
            pMover->m_fTargetX = legs[next].x;
            pMover->m_fTargetY = legs[next].y;
            pMover->m_fSpeed = speed;
            // Target, speed and active flag must all be set before the spare time is spent, since
            // spending it moves the parent along this new leg.
            pMover->m_bActive = true;
            ++next;
            pMover->SpendSpareTime();
        }
    }
    // Having started the last leg is not enough; the mover must have finished it as well.
    bool Arrived() const { return next == legs.size() && !pMover->m_bActive; }
    // Pixels walked along the legs so far.
    float Walked() const
    {
        float walked = 0.0f;
        QLMFramework::CVector from(0.0f, 0.0f);
        // The leg under way is legs[next - 1], so the loop adds up only the ones before it. With
        // next at 3, legs 0 and 1 count in full, and the distance from the end of leg 1 to the
        // present position is added below. The sum takes the walk to start at the origin.
        for (std::size_t i = 0; i + 1 < next; ++i)
        {
            walked += (legs[i] - from).GetLength();
            from = legs[i];
        }
        return walked + (QLMFramework::CVector(m_fX, m_fY) - from).GetLength();
    }

    CTMovEffector* pMover = nullptr;
    std::vector<QLMFramework::CVector> legs;
    // Index of the next leg to start, and so also the number of legs started so far.
    std::size_t next = 0;
    float speed = 0.0f;
};

// Frame times of a machine at its 300 frames a second cap, at 60 and 20, a slow one at 0.2 s and
// that slow one as the island plays it, 1.55 times faster.
constexpr float kFrameTimes[] = {1.0f / 300.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.2f, 0.31f};

// Walks eight cells for each route, frame time and update order, and compares distance and time
// with an unbroken walk at the set speed. At 0.31 s a frame covers 23.25 pixels, more than a
// straight cell of 20, so time lost at the corners would show up clearly.
TEST_F(EffectorsTest, AWalkerCellByCellTakesTheSameTimeAtEveryFrameTimeAtItsSetSpeed)
{
    struct SRoute
    {
        const char* what;
        float dx, dy; // one cell
    };
    const SRoute routes[] = {{"straight", 20, 0}, {"diagonal", 20, 20}};
    constexpr int kCells = 8;
    constexpr float kSpeed = 75.0f;
    for (const SRoute& route : routes)
    {
        const float length = kCells * std::hypot(route.dx, route.dy);
        // The straight route is 160 pixels and takes about 2.13 s, the diagonal one about 226
        // pixels and 3.02 s.
        const float ideal = length / kSpeed;
        for (const bool moverFirst : {true, false})
        {
            for (const float dt : kFrameTimes)
            {
                SCOPED_TRACE(std::string(route.what) + (moverFirst ? ", mover first" : ", walker first") +
                             ", frame time " + std::to_string(dt));
                auto* walker = new CWalker();
                walker->SetPosition(0, 0);
                walker->speed = kSpeed;
                for (int i = 1; i <= kCells; ++i)
                    walker->legs.emplace_back(route.dx * i, route.dy * i);
                walker->pMover = new CTMovEffector();
                walker->pMover->SetParent(walker);
                // The manager updates entities in the order they were added, so this choice
                // decides whether the walker sees an arrival in the same frame or one frame later.
                if (moverFirst)
                    Manager().AddEntity(walker->pMover);
                Manager().AddEntity(walker);
                if (!moverFirst)
                    Manager().AddEntity(walker->pMover);
                // A frame of no length takes both newcomers into the list without using up walking
                // time.
                Manager().Update(0.0f);

                // The walker starts its first leg in its first update: before the mover's, the
                // leg runs that frame; after it, from the next. From then on it goes at the set
                // speed: a walker that updates after its mover goes on in the frame of each
                // arrival, one before it at the start of the next.
                const float startAt = moverFirst ? dt : 0.0f;
                const float lag = moverFirst ? 0.0f : dt;
                // Rounded down to whole frames, this stops the first check about halfway, with
                // legs still to go. On the straight route at 0.31 s it gives 3 frames.
                const int half = static_cast<int>(ideal / 2 / dt);
                for (int i = 0; i < half; ++i)
                    Manager().Update(dt);
                const float walking = static_cast<float>(half) * dt - startAt;
                EXPECT_LE(walker->Walked(), kSpeed * walking + 0.05f);
                EXPECT_GE(walker->Walked(), kSpeed * (walking - lag) - 0.05f);

                int frames = half;
                // The cap lets a walker that never arrives fail the time checks below instead of
                // hanging the test.
                while (!walker->Arrived() && frames < 100000)
                {
                    Manager().Update(dt);
                    ++frames;
                }
                // A walker before its mover finds a leg shorter than the frame done only in its
                // next update.
                const float took = static_cast<float>(frames) * dt - startAt;
                EXPECT_GE(took, ideal - 1e-3f);
                // Time is counted in whole frames, so an arrival can show up to one frame late,
                // and one more when the walker updates before its mover.
                EXPECT_LE(took, ideal + dt + lag + 1e-3f);
                EXPECT_NEAR(took, ideal, dt + 0.05f * ideal);
                EXPECT_EQ(walker->m_fX, kCells * route.dx);
                EXPECT_EQ(walker->m_fY, kCells * route.dy);
                // Killing the walker takes the mover attached to it along. The empty frame after
                // it deletes both, so the next case begins without them.
                walker->Kill();
                Manager().Update(0.0f);
            }
        }
    }
}

// The unchanged move count shows that the parent is not even set again to the place where it
// stands.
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
    // While shaking, the effector's own position holds the rest point, the place the parent had at
    // the start and returns to afterwards.
    EXPECT_EQ(shake->m_fX, 200.0f);
    EXPECT_EQ(shake->m_fY, 150.0f);
    m_Session.Step(7);
    EXPECT_FALSE(shake->m_bPaused);
    // The decay takes 10 * 0.125 = 1.25 off the speed each step, so 1.25 is left after seven and
    // nothing after eight. The amplitude loses 0.125 a step in the same time: 5 - 7 * 0.125 =
    // 4.125.
    EXPECT_NEAR(shake->m_fSpeed, 1.25f, 1e-5f);
    EXPECT_NEAR(shake->m_fAmplitudeX, 4.125f, 1e-5f);
    EXPECT_LE(std::fabs(m_pParent->m_fX - 200), 5.0f);
    EXPECT_LE(std::fabs(m_pParent->m_fY - 150), 5.0f);
    m_Session.Step();
    EXPECT_TRUE(shake->m_bPaused);
    EXPECT_EQ(m_pParent->m_fX, 200.0f);
    EXPECT_EQ(m_pParent->m_fY, 150.0f);
    // Once decayed, the shake gets back the speed and amplitudes it was started with.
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
    // Without this check, a shake that never moved its parent would pass the two bounds below.
    EXPECT_TRUE(moved);
    EXPECT_LE(maxDx, 3.0f);
    EXPECT_LE(maxDy, 2.0f);
    EXPECT_FALSE(shake->m_bPaused);

    shake->Pause();
    EXPECT_TRUE(shake->m_bPaused);
    // The rest point is given up with the pause.
    EXPECT_FALSE(shake->m_bHasPoint);
    EXPECT_EQ(m_pParent->m_fX, 50.0f);
    EXPECT_EQ(m_pParent->m_fY, 60.0f);
}

TEST_F(EffectorsTest, ShakeStartWithoutAParentDoesNothing)
{
    // This effector may live on the stack because it is not handed to the manager, which deletes
    // the entities it holds.
    CShakeEffector shake;
    shake.Start(3, 3, 10);
    EXPECT_EQ(shake.m_fSpeed, 0.0f);
    EXPECT_EQ(shake.m_fAmplitudeX, 0.0f);
}

TEST_F(EffectorsTest, GlowPulsesBetweenTheLargerScaleAtAttachAndOneAndAHalfTimesIt)
{
    // The scale has to be set before attaching, because the limits are taken from it then: the
    // larger of 0.8 and 1.0 gives a range of 1.0 to 1.5.
    m_pParent->m_fScaleX = 0.8f;
    m_pParent->m_fScaleY = 1.0f;
    auto* glow = Attach(new CGlowEffector());
    EXPECT_EQ(glow->m_fLowerLimit, 1.0f);
    EXPECT_EQ(glow->m_fUpperLimit, 1.5f);
    glow->m_fPulseSpeed = 0.4f;
    glow->m_fSpinSpeed = 0.3f;
    m_Session.Step();
    // One step grows the scale by 0.4 * 0.125 = 0.05 from the lower limit and sets both axes
    // alike, so the 0.8 on x is gone. The turn is 0.3 * 0.125 = 0.0375.
    EXPECT_FLOAT_EQ(m_pParent->m_fScaleX, 1.05f);
    EXPECT_EQ(m_pParent->m_fScaleX, m_pParent->m_fScaleY);
    EXPECT_FLOAT_EQ(m_pParent->m_fAngle, 0.0375f);
    EXPECT_EQ(m_pParent->scalings, 1);

    float low = 10, high = 0;
    // Going from one limit to the other takes about ten steps, so 200 steps pass both several
    // times.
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
    // The first update only picks a speed and a height; x stays at 1200 and the drift begins with
    // the frame after. The speed is negative at angle 0, which leads left.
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
    // The step is -160 * 0.125 = -20 pixels. The frame that stops the cloud does not pick a new
    // speed yet; the next one does, without moving the cloud.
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
    // The first step takes the effectors in and the other three update them. The fields were set
    // so that acting would show: a decaying shake, for one, would have lost 3.75 of its speed.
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
    // Deleting a parent only detaches the effector, which lives on in the manager. Killing a
    // parent, as in the next test, kills the effector too.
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
    // The kill only marks both as dead; this frame deletes them and empties the list.
    m_Session.Step();
    EXPECT_TRUE(Manager().GetEntities().empty());
}

} // namespace
