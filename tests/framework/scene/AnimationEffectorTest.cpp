/*
 * Plays key animations on an entity, frame by frame in a headless engine, and reads the entity's
 * properties after each step. The fixture supplies the session and a parent entity that counts its
 * notices; Make builds an effector for that parent, starts it and lets the manager take it in. The
 * usual frame time of 0.125 s is exact in binary, which lets many checks compare floating point
 * values for equality. Tests that need another order of calls, or no parent, build the effector
 * themselves.
 */
#include "framework/scene/AnimationEffector.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/NoticeCounter.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{

using QLMFramework::CAnimationEffector;
using QLMFramework::CEntity;

using CTarget = QLMTest::CNoticeCounter;

class AnimationEffectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion, because the steps below need a running engine.
        ASSERT_TRUE(m_Session.Boot());
        m_Session.SetDt(0.125f);
        NewParent();
    }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    void NewParent()
    {
        // The old parent has been handed to the manager, so it is retired with Kill and not
        // deleted here.
        if (m_pParent)
            m_pParent->Kill();
        m_pParent = new CTarget();
        Manager().AddEntity(m_pParent);
    }
    // In the usual order: mode, parent, keys, Start, manager. Runs from the next frame.
    CAnimationEffector* Make(int mode, int track, std::initializer_list<std::pair<float, float>> keys)
    {
        // Start depends on what is set before it: the mode decides which end to begin at, and
        // without a parent the effector stays paused.
        auto* effector = new CAnimationEffector();
        effector->m_nMode = mode;
        effector->SetParent(m_pParent);
        for (const auto& [time, value] : keys)
            effector->AddKey(track, time, value);
        effector->Start();
        Manager().AddEntity(effector);
        // The effector joins the scene in this step without moving its clock. A test therefore
        // sees the start value first, and the next step is the first that advances the animation.
        m_Session.Step();
        return effector;
    }

    QLMTest::CHeadlessSession m_Session;
    CTarget* m_pParent = nullptr;
};

// Returns -1 when the two axes differ. No test expects that value, so a uniform scale track that
// changes one axis alone is noticed.
float ScaleOf(const CEntity& e)
{
    return e.m_fScaleX == e.m_fScaleY ? e.m_fScaleX : -1.0f;
}

TEST_F(AnimationEffectorTest, EveryTrackPlaysInEveryMode)
{
    struct STrack
    {
        int track;
        // Multiplies the key values and the expected ones: the last key is 8 for most tracks but
        // 0.8 for alpha.
        float unit; // alpha stays within 0..1
        std::function<float(const CEntity&)> read;
    };
    const STrack tracks[] = {
        {CAnimationEffector::TRACK_X, 1, [](const CEntity& e) { return e.m_fX; }},
        {CAnimationEffector::TRACK_Y, 1, [](const CEntity& e) { return e.m_fY; }},
        {CAnimationEffector::TRACK_ANGLE, 1, [](const CEntity& e) { return e.m_fAngle; }},
        {CAnimationEffector::TRACK_ALPHA, 0.1f, [](const CEntity& e) { return e.m_fAlpha; }},
        {CAnimationEffector::TRACK_SCALE, 1, ScaleOf},
        {CAnimationEffector::TRACK_SCALE_X, 1, [](const CEntity& e) { return e.m_fScaleX; }},
        {CAnimationEffector::TRACK_SCALE_Y, 1, [](const CEntity& e) { return e.m_fScaleY; }},
    };
    // One mode and what it should show. In mode 4 the fourth update lands exactly on the end and
    // still shows 8; the fifth wraps to 0.125 s and shows 2. Mode 8 turns there and shows 6
    // instead. Modes 1, 5 and 9 begin at the last key and run backwards.
    struct SMode
    {
        int mode;
        float atStart;
        std::vector<float> values; // after each of ten updates of 0.125 s, in units
        bool pausedAtEnd;
    };
    // Keys (0, 0) and (0.5, 8): 2 units an update. A loop or a turn keeps the time past the end.
    const SMode modes[] = {
        {0, 0, {2, 4, 6, 8, 8, 8, 8, 8, 8, 8}, true},  {2, 0, {2, 4, 6, 8, 8, 8, 8, 8, 8, 8}, true},
        {4, 0, {2, 4, 6, 8, 2, 4, 6, 8, 2, 4}, false}, {8, 0, {2, 4, 6, 8, 6, 4, 2, 0, 2, 4}, false},
        {1, 8, {6, 4, 2, 0, 0, 0, 0, 0, 0, 0}, true},  {5, 8, {6, 4, 2, 0, 6, 4, 2, 0, 6, 4}, false},
        {9, 8, {6, 4, 2, 0, 2, 4, 6, 8, 6, 4}, false},
    };
    for (const STrack& t : tracks)
    {
        for (const SMode& m : modes)
        {
            // A fresh parent for every combination, so no property value is carried over from the
            // previous one.
            NewParent();
            CAnimationEffector* effector = Make(m.mode, t.track, {{0.0f, 0.0f}, {0.5f, 8 * t.unit}});
            EXPECT_NEAR(t.read(*m_pParent), m.atStart * t.unit, 1e-5f) << t.track << " mode " << m.mode;
            for (std::size_t i = 0; i < m.values.size(); ++i)
            {
                m_Session.Step();
                // Compared with a tolerance because 0.1, the unit for alpha, has no exact binary
                // form.
                EXPECT_NEAR(t.read(*m_pParent), m.values[i] * t.unit, 1e-5f)
                    << "track " << t.track << " mode " << m.mode << " update " << i + 1;
            }
            EXPECT_EQ(effector->m_bPaused, m.pausedAtEnd) << t.track << " mode " << m.mode;
        }
    }
}

TEST_F(AnimationEffectorTest, TracksSendTheNoticesOfTheirProperty)
{
    // Lists which of the two counted notices a track causes; angle and alpha cause neither.
    struct SCase
    {
        int track;
        bool moves, scalings;
    };
    const SCase cases[] = {
        {CAnimationEffector::TRACK_X, true, false},       {CAnimationEffector::TRACK_Y, true, false},
        {CAnimationEffector::TRACK_ANGLE, false, false},  {CAnimationEffector::TRACK_ALPHA, false, false},
        {CAnimationEffector::TRACK_SCALE, false, true},   {CAnimationEffector::TRACK_SCALE_X, false, true},
        {CAnimationEffector::TRACK_SCALE_Y, false, true},
    };
    for (const SCase& c : cases)
    {
        NewParent();
        // Both values lie between 0 and 1, so the same keys suit alpha as well as the other
        // tracks.
        Make(0, c.track, {{0.0f, 0.5f}, {1.0f, 0.75f}});
        EXPECT_EQ(m_pParent->moves > 0, c.moves) << c.track;
        EXPECT_EQ(m_pParent->scalings > 0, c.scalings) << c.track;
    }
}

TEST_F(AnimationEffectorTest, AlphaFadeOnceEndsPausedOnItsLastKey)
{
    CAnimationEffector* fade = Make(0, CAnimationEffector::TRACK_ALPHA, {{0.0f, 1.0f}, {0.5f, 0.0f}});
    m_Session.Step(2);
    EXPECT_EQ(m_pParent->m_fAlpha, 0.5f);
    m_Session.Step(2);
    // Four updates bring the clock exactly to 0.5 s, which doesn't count as finished. Only the
    // fifth would pass the end; it holds the time at 0.5 and pauses.
    EXPECT_FALSE(fade->m_bPaused);
    m_Session.Step();
    EXPECT_EQ(m_pParent->m_fAlpha, 0.0f);
    EXPECT_EQ(fade->m_fTime, 0.5f);
    EXPECT_TRUE(fade->m_bPaused);
}

TEST_F(AnimationEffectorTest, ReversedAlphaFadeStartsOnItsLastKeyAndRisesBack)
{
    CAnimationEffector* fade = Make(1, CAnimationEffector::TRACK_ALPHA, {{0.0f, 1.0f}, {0.5f, 0.0f}});
    EXPECT_EQ(m_pParent->m_fAlpha, 0.0f);
    m_Session.Step(2);
    EXPECT_EQ(m_pParent->m_fAlpha, 0.5f);
    // The second of these three steps reaches time 0 and the third pauses there, the mirror image
    // of the forward fade.
    m_Session.Step(3);
    EXPECT_EQ(m_pParent->m_fAlpha, 1.0f);
    EXPECT_TRUE(fade->m_bPaused);
    EXPECT_EQ(fade->m_fTime, 0.0f);
}

TEST_F(AnimationEffectorTest, LoopingScrollJumpsBackAfterItsDurationKeepingTheOvershoot)
{
    m_Session.SetDt(1.0f);
    CAnimationEffector* scroll = Make(4, CAnimationEffector::TRACK_X, {{0.0f, 0.0f}, {160.0f, 1600.0f}});
    m_Session.Step(80);
    EXPECT_EQ(m_pParent->m_fX, 800.0f);
    m_Session.Step(80);
    EXPECT_EQ(m_pParent->m_fX, 1600.0f);
    // Update 161 takes the clock to 161 s. Less the duration of 160 that leaves 1 s, and at 10
    // units a second the position is 10, not 0.
    m_Session.Step();
    EXPECT_EQ(m_pParent->m_fX, 10.0f);
    EXPECT_FALSE(scroll->m_bPaused);
    m_Session.Step();
    EXPECT_EQ(m_pParent->m_fX, 20.0f);
}

TEST_F(AnimationEffectorTest, PingPongModeReadsNineGoingBackAndEightAgainKeepingTheOvershoot)
{
    CAnimationEffector* pulse = Make(8, CAnimationEffector::TRACK_SCALE, {{0.0f, 1.0f}, {0.25f, 2.0f}});
    // The third step would reach 0.375 s, which is 0.125 past the end. The clock turns back by
    // that amount to 0.125 s, halfway between the scales 1 and 2.
    m_Session.Step(3);
    EXPECT_EQ(pulse->m_nMode, 9);
    EXPECT_EQ(pulse->m_fTime, 0.125f);
    EXPECT_EQ(ScaleOf(*m_pParent), 1.5f);
    // The first step reaches 0, and the second goes 0.125 below it, which is reflected to 0.125 s
    // going forward again.
    m_Session.Step(2);
    EXPECT_EQ(pulse->m_nMode, 8);
    EXPECT_EQ(pulse->m_fTime, 0.125f);
    EXPECT_EQ(ScaleOf(*m_pParent), 1.5f);
}

TEST_F(AnimationEffectorTest, ALoopShowsTheSameValuesAtTheSameTimesWhateverTheFrameTime)
{
    // Three keys a round of 0.6 s, read every 1.2 s over a minute.
    for (const float dt : {1.0f / 300.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.2f, 0.3f, 1.2f})
    {
        NewParent();
        auto* effector = new CAnimationEffector();
        effector->m_nMode = CAnimationEffector::MODE_LOOP;
        effector->SetParent(m_pParent);
        effector->AddKey(CAnimationEffector::TRACK_X, 0.0f, 0.0f);
        effector->AddKey(CAnimationEffector::TRACK_X, 0.2f, 10.0f);
        effector->AddKey(CAnimationEffector::TRACK_X, 0.6f, 30.0f);
        effector->Start();
        Manager().AddEntity(effector);
        // A frame of zero length lets the manager take in the effector without moving its clock.
        Manager().Update(0.0f);
        // Rounded, because the quotient may fall just short of a whole number and a cast would
        // then drop a frame. The results run from 360 frames down to 1.
        const int perRead = static_cast<int>(std::lround(1.2 / dt));
        for (int read = 1; read <= 50; ++read)
        {
            for (int i = 0; i < perRead; ++i)
                Manager().Update(dt);
            // 1.2 s is two whole rounds: the clock is back at the end of a round or the start of
            // the next.
            const float x = m_pParent->m_fX;
            // Both stretches between keys rise by 50 units a second, so a tolerance of 0.1 allows
            // the clock to drift by only 0.002 s over the whole minute.
            EXPECT_TRUE(std::fabs(x - 30.0f) < 0.1f || std::fabs(x) < 0.1f)
                << "frame time " << dt << ", read " << read << ": " << x;
        }
        // Stops this effector before the next frame time is tried with a new one.
        effector->Kill();
    }
}

TEST_F(AnimationEffectorTest, KeysAddedOutOfOrderPlayInTimeOrder)
{
    // The later key is added first, yet the animation must begin at the value of the earlier one.
    Make(0, CAnimationEffector::TRACK_X, {{1.0f, 10.0f}, {0.0f, 0.0f}});
    EXPECT_EQ(m_pParent->m_fX, 0.0f);
    m_Session.Step(4);
    EXPECT_EQ(m_pParent->m_fX, 5.0f);
    m_Session.Step(4);
    EXPECT_EQ(m_pParent->m_fX, 10.0f);
}

TEST_F(AnimationEffectorTest, LongFrameTakesTheCursorPastEveryKeyItPasses)
{
    m_Session.SetDt(0.625f);
    CAnimationEffector* effector =
        Make(0, CAnimationEffector::TRACK_X, {{0.0f, 0.0f}, {0.25f, 2.0f}, {0.5f, 4.0f}, {1.0f, 8.0f}});
    // One frame passes the keys at 0, 0.25 and 0.5 s, so the cursor stands on index 2. The value
    // is 4 plus a quarter of the way to 8, which is 5.
    m_Session.Step();
    EXPECT_EQ(effector->GetCursor(CAnimationEffector::TRACK_X), 2);
    EXPECT_EQ(m_pParent->m_fX, 5.0f);
    m_Session.SetDt(0.125f);
    m_Session.Step();
    EXPECT_EQ(effector->GetCursor(CAnimationEffector::TRACK_X), 2);
    EXPECT_EQ(m_pParent->m_fX, 6.0f);
    m_Session.Step();
    EXPECT_EQ(effector->GetCursor(CAnimationEffector::TRACK_X), 2);
    EXPECT_EQ(m_pParent->m_fX, 7.0f);
}

TEST_F(AnimationEffectorTest, TrackWithoutKeysLeavesItsPropertyAlone)
{
    // Placed before the effector starts, so that a track without keys writing a default value
    // would show up.
    m_pParent->SetPosition(33, 44);
    Make(0, CAnimationEffector::TRACK_ALPHA, {{0.0f, 1.0f}, {0.5f, 0.0f}});
    m_Session.Step(6);
    EXPECT_EQ(m_pParent->m_fX, 33.0f);
    EXPECT_EQ(m_pParent->m_fY, 44.0f);
    EXPECT_EQ(m_pParent->m_fScaleX, 1.0f);
}

TEST_F(AnimationEffectorTest, KeysEditing)
{
    CAnimationEffector effector;
    EXPECT_TRUE(effector.m_bPaused);
    EXPECT_EQ(effector.m_nMode, 2);
    // Tracks 0 and 8 are outside the valid range. Their keys are ignored and don't extend the
    // duration.
    effector.AddKey(0, 5.0f, 1.0f);
    effector.AddKey(8, 6.0f, 1.0f);
    EXPECT_EQ(effector.m_fDuration, 0.0f);
    EXPECT_EQ(effector.FindKey(0, 5.0f), nullptr);

    effector.AddKey(CAnimationEffector::TRACK_Y, 0.5f, 1.0f);
    // A second key at the same time replaces the value of the first, so the count stays at one.
    effector.AddKey(CAnimationEffector::TRACK_Y, 0.5f, 2.0f);
    ASSERT_NE(effector.FindKey(CAnimationEffector::TRACK_Y, 0.5f), nullptr);
    EXPECT_EQ(effector.FindKey(CAnimationEffector::TRACK_Y, 0.5f)->m_fValue, 2.0f);
    EXPECT_EQ(effector.GetKeyCount(CAnimationEffector::TRACK_Y), 1u);
    effector.AddKey(CAnimationEffector::TRACK_X, 2.0f, 1.0f);
    EXPECT_EQ(effector.m_fDuration, 2.0f);
    effector.RemoveKey(CAnimationEffector::TRACK_X, 2.0f);
    EXPECT_EQ(effector.GetKeyCount(CAnimationEffector::TRACK_X), 0u);
    // Adding a key can lengthen the duration, but removing the last one doesn't shorten it again.
    EXPECT_EQ(effector.m_fDuration, 2.0f);
    effector.ClearKeys();
    EXPECT_EQ(effector.GetKeyCount(CAnimationEffector::TRACK_Y), 0u);
}

TEST_F(AnimationEffectorTest, StartWithoutAParentLeavesItPaused)
{
    auto* effector = new CAnimationEffector();
    effector->AddKey(CAnimationEffector::TRACK_X, 1.0f, 10.0f);
    effector->Start();
    EXPECT_TRUE(effector->m_bPaused);
    Manager().AddEntity(effector);
    // Even when the pause is lifted by hand, the clock stands still as long as there is no parent.
    effector->m_bPaused = false;
    m_Session.Step(3);
    EXPECT_EQ(effector->m_fTime, 0.0f);
}

TEST_F(AnimationEffectorTest, RewindBackwardSnapsToTheEndState)
{
    auto* effector = new CAnimationEffector();
    effector->SetParent(m_pParent);
    effector->AddKey(CAnimationEffector::TRACK_X, 0.0f, 5.0f);
    effector->AddKey(CAnimationEffector::TRACK_X, 1.0f, 10.0f);
    effector->AddKey(CAnimationEffector::TRACK_ALPHA, 0.5f, 0.25f);
    Manager().AddEntity(effector);
    effector->RewindBackward();
    EXPECT_EQ(m_pParent->m_fX, 10.0f);
    // The only alpha key is at 0.5 s, before the end at 1 s; past its last key a track holds that
    // key's value.
    EXPECT_EQ(m_pParent->m_fAlpha, 0.25f);
    EXPECT_EQ(effector->m_fTime, 1.0f);
    // The cursor stands at 2, one behind the last of the two keys. Rewinding forward puts it at
    // -1, in front of the first.
    EXPECT_EQ(effector->GetCursor(CAnimationEffector::TRACK_X), 2);
    EXPECT_TRUE(effector->m_bPaused);
    effector->RewindForward();
    EXPECT_EQ(m_pParent->m_fX, 5.0f);
    EXPECT_EQ(effector->GetCursor(CAnimationEffector::TRACK_X), -1);
}

TEST_F(AnimationEffectorTest, EffectorWhoseParentWasDeletedStopsActingOnIt)
{
    // As the manager doesn't know this entity, the test can delete it at a moment of its own
    // choosing.
    auto* owner = new CEntity(); // never handed to the manager
    auto* effector = new CAnimationEffector();
    effector->m_nMode = 4;
    effector->SetParent(owner);
    effector->AddKey(CAnimationEffector::TRACK_X, 0.0f, 0.0f);
    effector->AddKey(CAnimationEffector::TRACK_X, 1.0f, 8.0f);
    effector->Start();
    Manager().AddEntity(effector);
    // The first step only takes the effector in; the second advances it by 0.125 s, which is 1 of
    // the 8 units.
    m_Session.Step(2);
    EXPECT_EQ(owner->m_fX, 1.0f);
    delete owner;
    // Deleting the parent clears the effector's pointer to it, so later frames can't reach the
    // freed entity. The clock stops at the time it had then.
    EXPECT_EQ(effector->m_pParent, nullptr);
    m_Session.Step(3);
    EXPECT_EQ(effector->m_fTime, 0.125f);
}

} // namespace
