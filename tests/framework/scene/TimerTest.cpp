/*
 * Checks when a timer fires its events, in what order, and how its clock behaves when it is
 * paused, restarted, killed or deleted, also from inside its own listener. The earlier tests use a
 * frame of 0.25 s and a listener that notes frame numbers, so their results can be worked out by
 * hand. The later ones drive the manager directly with several frame times and compare what was
 * heard with a computed schedule, to show that rounding to whole frames does not add up. A timer
 * needs a parent and a Resume before it runs.
 */
#include "framework/scene/Timer.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CEntity;
using QLMFramework::CTimer;

// Writes "frame:timer/event" for every event it hears.
class CRecordingListener : public QLMFramework::CTimerListener
{
public:
    void OnTimer(int timerId, int eventId) override
    {
        // Recorded before the callback runs, so the event is noted whatever the callback does to
        // the timer.
        heard.push_back(std::to_string(frame) + ":" + std::to_string(timerId) + "/" +
                        std::to_string(eventId));
        if (onTimer)
            onTimer();
    }

    // Set by the tests and by Run; the timer knows nothing of frame numbers.
    int frame = 0;
    std::vector<std::string> heard;
    std::function<void()> onTimer;
};

struct SEventAt
{
    int id;
    float time;
};

// Frame times of a machine at its 300 frames a second cap, at 60 and 20, a slow one at 0.2 s and
// that slow one as the island plays it, 1.55 times faster.
constexpr float kFrameTimes[] = {1.0f / 300.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.2f, 0.31f};

// What a listener heard: which timer, which event, and the game time at the end of the frame.
struct SHeardAt
{
    int timer;
    int event;
    double at;
};

// Hears events with the game time at the end of the frame that fired them.
class CClockListener : public QLMFramework::CTimerListener
{
public:
    void OnTimer(int timerId, int eventId) override
    {
        // The time is copied from now, so events fired in one frame share the same time, that of
        // the frame's end.
        heard.push_back({timerId, eventId, now});
        if (onTimer)
            onTimer(timerId, eventId);
    }

    // Kept up to date by RunSpan. Tests that call the manager's Update themselves leave it at zero
    // and look at the order alone.
    double now = 0.0;
    std::vector<SHeardAt> heard;
    std::function<void(int, int)> onTimer;
};

// An event of a repeating pattern: it falls at offset + k x period game seconds, k = 0, 1, ...
struct SRepeat
{
    int timer;
    int event;
    double offset;
};

// Every event of the pattern up to the end of the span, in time order.
std::vector<SHeardAt> Expected(double period, const std::vector<SRepeat>& pattern, double span)
{
    // Stops at the first event past the span, so the pattern must be sorted, lie within one period
    // and not be empty. With period 0.7, offsets 0.1, 0.4, 0.7 and span 1.0 it gives 0.1, 0.4, 0.7
    // and 0.8, then returns at 1.1.
    std::vector<SHeardAt> events;
    for (int k = 0;; ++k)
    {
        for (const SRepeat& r : pattern)
        {
            const double at = r.offset + k * period;
            if (at > span)
                return events;
            events.push_back({r.timer, r.event, at});
        }
    }
}

// The same events in the same order, each heard at the end of the frame in which it fell, or of a
// later one: the error does not grow.
void ExpectHeardInPace(const std::vector<SHeardAt>& heard, const std::vector<SHeardAt>& expected, float dt,
                       int frames = 1)
{
    // The loop indexes both lists with the same i, so it must not run when their sizes differ. The
    // assertion leaves this function but not the test that called it.
    ASSERT_EQ(heard.size(), expected.size()) << "frame time " << dt;
    for (std::size_t i = 0; i < heard.size(); ++i)
    {
        EXPECT_EQ(heard[i].timer, expected[i].timer) << "frame time " << dt << ", event " << i;
        EXPECT_EQ(heard[i].event, expected[i].event) << "frame time " << dt << ", event " << i;
        // No event may be heard early; 2e-3 s is allowed for the rounding of the timer's float
        // clock.
        EXPECT_GE(heard[i].at, expected[i].at - 2e-3) << "frame time " << dt << ", event " << i;
        // The bound does not widen with i, so a timer that lost a little in each round would fail
        // in the end. At a frame time of 0.2 an event due at 0.7 may be heard up to 0.9, or up to
        // 1.1 with two frames.
        EXPECT_LE(heard[i].at, expected[i].at + frames * dt + 2e-3) << "frame time " << dt << ", event " << i;
    }
}

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot());
        // A power of two, so the clock lands exactly on event times.
        m_Session.SetDt(0.25f);
        // A timer without a parent does not fire, so the tests hang theirs on this one.
        m_pParent = new CEntity();
        Manager().AddEntity(m_pParent);
    }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    // A running timer on the parent, taken in by the manager; it first runs in the next frame,
    // which the listener counts as frame 1.
    CTimer* Start(int mode, std::initializer_list<SEventAt> events)
    {
        auto* timer = new CTimer(7, &m_Listener);
        timer->SetParent(m_pParent);
        timer->m_nMode = mode;
        for (const SEventAt& e : events)
            timer->AddEvent(e.id, e.time);
        // Comes after the parent, the mode and the events: without a parent Resume leaves the
        // timer paused, and a backward run starts from the end, which the events set.
        timer->Resume();
        Manager().AddEntity(timer);
        m_Session.Step();
        return timer;
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Counted before the step, so events fired in the first frame are noted as frame 1.
            ++m_Listener.frame;
            m_Session.Step();
        }
    }

    // A timer on the parent, running or paused, for the entity manager's next update.
    CTimer* Make(int timerId, CClockListener& listener, int mode, std::initializer_list<SEventAt> events,
                 bool running = true)
    {
        auto* timer = new CTimer(timerId, &listener);
        timer->SetParent(m_pParent);
        timer->m_nMode = mode;
        for (const SEventAt& e : events)
            timer->AddEvent(e.id, e.time);
        if (running)
            timer->Resume();
        Manager().AddEntity(timer);
        return timer;
    }
    // Takes in what was added without moving any clock.
    void TakeIn() { Manager().Update(0.0f); }
    // Whole frames of dt covering the span, as the engine runs them, with the listener's clock
    // at the end of each frame; returns the game time covered.
    double RunSpan(CClockListener& listener, float dt, double span)
    {
        // Rounds up to whole frames, so 60 s at 0.31 s makes 194 frames and covers 60.14 s. The
        // 1e-6 keeps a quotient that rounding left just above a whole number from costing an extra
        // frame.
        const int frames = static_cast<int>(std::ceil(span / dt - 1e-6));
        for (int i = 1; i <= frames; ++i)
        {
            // Multiplied afresh in each frame rather than summed, so the reference clock gathers
            // no rounding error of its own. It is set before the update because the listener reads
            // it during it.
            listener.now = i * static_cast<double>(dt);
            Manager().Update(dt);
        }
        return frames * static_cast<double>(dt);
    }

    QLMTest::CHeadlessSession m_Session;
    CEntity* m_pParent = nullptr;
    CRecordingListener m_Listener;
};

using Heard = std::vector<std::string>;

TEST_F(TimerTest, EachModeFiresEveryEventItsFramePassesInOrder)
{
    struct SCase
    {
        const char* what;
        int mode;
        std::vector<SEventAt> events;
        int frames;
        Heard heard;
    };
    // With 0.25 s frames an event at 0.5 falls in frame 2 and one at 1.0 in frame 4. Ping-pong
    // turns in frame 5, where it passes the event at the end again, and meets the one at 0.5 in
    // frame 6. Backward modes begin on the last event, so a first frame from 0.5 down to 0.25
    // fires both.
    const SCase cases[] = {
        {"an event just after another fires one frame later",
         0,
         {{1, 1.0f}, {2, 1.05f}},
         8,
         {"4:7/1", "5:7/2"}},
        {"mode 2 runs once forward", 2, {{1, 0.5f}, {2, 0.75f}}, 8, {"2:7/1", "3:7/2"}},
        {"loop restarts at the first event, a round a second",
         4,
         {{1, 0.5f}, {2, 1.0f}},
         14,
         {"2:7/1", "4:7/2", "6:7/1", "8:7/2", "10:7/1", "12:7/2", "14:7/1"}},
        {"ping-pong fires both ways, the event at the end twice",
         8,
         {{1, 0.5f}, {2, 1.0f}},
         12,
         {"2:7/1", "4:7/2", "5:7/2", "6:7/1", "10:7/1", "12:7/2"}},
        {"backward once runs from the end", 1, {{1, 0.25f}, {2, 0.5f}}, 6, {"1:7/2", "1:7/1"}},
        {"backward loop jumps to the end",
         5,
         {{1, 0.25f}, {2, 0.5f}},
         6,
         {"1:7/2", "1:7/1", "3:7/2", "3:7/1", "5:7/2", "5:7/1"}},
    };
    for (const SCase& c : cases)
    {
        m_Listener.frame = 0;
        m_Listener.heard.clear();
        // Started without events so that the manager takes it in first. The events are added
        // afterwards, and the second Resume sets the clock for them, which a backward mode needs
        // in order to start at their end.
        CTimer* timer = Start(c.mode, {});
        for (const SEventAt& e : c.events)
            timer->AddEvent(e.id, e.time);
        timer->Resume();
        Run(c.frames);
        EXPECT_EQ(m_Listener.heard, c.heard) << c.what;
        // The listener is shared by the cases, so the old timer must not fire into the next one.
        timer->Kill();
    }
}

TEST_F(TimerTest, LoopPassingItsLastEventAndEndInOneFrameGoesOnIntoTheNextRound)
{
    m_Session.SetDt(0.5f);
    CTimer* timer = Start(4, {{1, 0.25f}, {2, 0.5f}, {3, 0.75f}});
    // A round lasts 0.75 s. Frame 2 runs from 0.5 to 1.0: it fires event 3 at 0.75, carries 0.25
    // over into the next round and fires event 1 there. After four frames 2.0 s have passed, two
    // rounds and 0.5 s.
    Run(4);
    EXPECT_EQ(m_Listener.heard,
              (Heard{"1:7/1", "1:7/2", "2:7/3", "2:7/1", "3:7/2", "3:7/3", "4:7/1", "4:7/2"}));
    EXPECT_EQ(timer->m_fTime, 0.5f);
}

TEST_F(TimerTest, OnceModePausesAfterTheEndUntilResumeRestartsTheClock)
{
    CTimer* timer = Start(0, {{1, 0.5f}});
    Run(2);
    // After two frames the clock stands exactly on the end, 0.5, and has not passed it. The third
    // frame does, and the timer pauses with its clock at 0.75, not cut back to the end.
    EXPECT_FALSE(timer->m_bPaused);
    Run(1);
    EXPECT_TRUE(timer->m_bPaused);
    EXPECT_EQ(timer->m_fTime, 0.75f);
    Run(4);
    EXPECT_EQ(timer->m_fTime, 0.75f);
    EXPECT_EQ(m_Listener.heard, (Heard{"2:7/1"}));

    timer->Resume();
    EXPECT_EQ(timer->m_fTime, 0.0f);
    // Seven frames have gone by, and the clock starts again from zero, so the event at 0.5 falls
    // in frame 9.
    Run(2);
    EXPECT_EQ(m_Listener.heard, (Heard{"2:7/1", "9:7/1"}));
}

TEST_F(TimerTest, PingPongSwitchesItsModeAtEachEndAndRunsTheOvershootTheOtherWay)
{
    CTimer* timer = Start(8, {{1, 0.5f}});
    Run(3);
    // Frame 3 goes 0.25 s past the end at 0.5. The mode changes from 8 to 9, and the surplus runs
    // backward to 0.25, firing the event at the end a second time.
    EXPECT_EQ(timer->m_nMode, 9);
    EXPECT_EQ(timer->m_fTime, 0.25f);
    Run(2);
    // Frame 4 comes back to zero, and frame 5 turns there and runs forward to 0.25, short of the
    // event.
    EXPECT_EQ(timer->m_nMode, 8);
    EXPECT_EQ(timer->m_fTime, 0.25f);
    EXPECT_EQ(m_Listener.heard, (Heard{"2:7/1", "3:7/1"}));
}

TEST_F(TimerTest, CreatedPausedAndNeverDrawn)
{
    auto* timer = new CTimer(1, &m_Listener);
    EXPECT_TRUE(timer->m_bPaused);
    EXPECT_FALSE(timer->m_bRenderable);
    EXPECT_FALSE(timer->m_bInRenderList);
    timer->SetParent(m_pParent);
    timer->AddEvent(1, 0.25f);
    Manager().AddEntity(timer);
    Run(4);
    EXPECT_TRUE(m_Listener.heard.empty());
    EXPECT_FALSE(timer->m_bInRenderList);
}

TEST_F(TimerTest, TimerWithoutAParentNeverFiresEvenAfterResume)
{
    auto* timer = new CTimer(1, &m_Listener);
    timer->AddEvent(1, 0.25f);
    timer->Resume();
    // Resume refuses to start a timer that has no parent.
    EXPECT_TRUE(timer->m_bPaused);
    Manager().AddEntity(timer);
    // Clears the flag behind Resume's back: the update, too, must refuse to run without a parent,
    // so the clock stays at zero.
    timer->m_bPaused = false;
    Run(4);
    EXPECT_TRUE(m_Listener.heard.empty());
    EXPECT_EQ(timer->m_fTime, 0.0f);
}

TEST_F(TimerTest, AddingAnEventAtAnExistingTimeReplacesIt)
{
    CTimer* timer = Start(0, {{1, 0.5f}, {2, 0.5f}, {3, 0.25f}});
    // Times are unique among the events: event 2 takes the place of event 1 at 0.5. Event 3, added
    // last, is still fired first because its time is earlier.
    EXPECT_EQ(timer->GetEventCount(), 2u);
    EXPECT_EQ(timer->FindEvent(1), nullptr);
    ASSERT_NE(timer->FindEvent(2), nullptr);
    EXPECT_EQ(timer->FindEvent(2)->m_fTime, 0.5f);
    Run(3);
    EXPECT_EQ(m_Listener.heard, (Heard{"1:7/3", "2:7/2"}));
}

TEST_F(TimerTest, RemovingAndClearingEventsKeepsTheDuration)
{
    CTimer* timer = Start(0, {{1, 0.25f}, {2, 1.0f}});
    timer->RemoveEvent(2);
    // Removing an id that is not there does nothing.
    timer->RemoveEvent(99);
    EXPECT_EQ(timer->FindEvent(2), nullptr);
    EXPECT_EQ(timer->m_fDuration, 1.0f);
    // The end is still at 1.0 although its event is gone: four frames reach it, and the fifth
    // passes it and pauses the timer.
    Run(4);
    EXPECT_FALSE(timer->m_bPaused);
    Run(1);
    EXPECT_TRUE(timer->m_bPaused);
    EXPECT_EQ(m_Listener.heard, (Heard{"1:7/1"}));

    timer->ClearEvents();
    EXPECT_EQ(timer->GetEventCount(), 0u);
    EXPECT_EQ(timer->m_fDuration, 1.0f);
}

TEST_F(TimerTest, PausedTimerStopsItsClockAndResumeStartsOver)
{
    CTimer* timer = Start(0, {{1, 0.75f}});
    Run(2);
    timer->Pause();
    Run(4);
    EXPECT_EQ(timer->m_fTime, 0.5f);
    EXPECT_TRUE(m_Listener.heard.empty());
    timer->Resume();
    // Counting again from zero, 0.75 s takes three frames and ends in frame 9. Had the clock gone
    // on from 0.5, the event would have come in frame 7.
    Run(3);
    EXPECT_EQ(m_Listener.heard, (Heard{"9:7/1"}));
}

TEST_F(TimerTest, SetTimePicksTheNextEventInTheRunningDirection)
{
    struct SCase
    {
        int mode;
        float t;
        float time;
        int next;
    };
    // Times are clamped to 0..1, the last event's time. Forward, the next event is the first at or
    // after the time: 0.3 gives index 1, at 0.5. Backward, it is the last at or before it: 0.3
    // gives index 0, at 0.25. Backward from 0.1 there is none, and the index is 0.
    const SCase cases[] = {
        {0, 0.3f, 0.3f, 1},  {0, 0.5f, 0.5f, 1}, {0, 0.0f, 0.0f, 0},  {0, 2.0f, 1.0f, 2},
        {0, -1.0f, 0.0f, 0}, {1, 0.3f, 0.3f, 0}, {1, 0.5f, 0.5f, 1},  {1, 0.1f, 0.1f, 0},
        {1, 0.9f, 0.9f, 1},  {1, 5.0f, 1.0f, 2}, {1, -1.0f, 0.0f, 0},
    };
    CTimer timer(1, &m_Listener);
    timer.AddEvent(1, 0.25f);
    timer.AddEvent(2, 0.5f);
    timer.AddEvent(3, 1.0f);
    for (const SCase& c : cases)
    {
        timer.m_nMode = c.mode;
        timer.SetTime(c.t);
        EXPECT_EQ(timer.m_fTime, c.time) << c.mode << " " << c.t;
        EXPECT_EQ(timer.GetNextEvent(), c.next) << c.mode << " " << c.t;
    }
    timer.JumpToEnd();
    EXPECT_EQ(timer.m_fTime, 1.0f);
    EXPECT_EQ(timer.GetNextEvent(), 2);
}

TEST_F(TimerTest, SetTimeWithoutEventsLeavesNoEventNext)
{
    CTimer timer(1, &m_Listener);
    // Without events the duration is zero, so 3.0 is clamped to 0.
    timer.SetTime(3.0f);
    EXPECT_EQ(timer.m_fTime, 0.0f);
    EXPECT_EQ(timer.GetNextEvent(), 0);
    EXPECT_EQ(timer.GetEventCount(), 0u);
}

TEST_F(TimerTest, ListenerRestartingItsTimerFromOnTimerHearsTheFirstEventAgain)
{
    CTimer* timer = Start(0, {{1, 0.5f}});
    // The timer runs once and would pause after its end; restarted on its event at 0.5, it fires
    // again two frames later.
    m_Listener.onTimer = [timer]() { timer->Resume(); };
    Run(6);
    EXPECT_EQ(m_Listener.heard, (Heard{"2:7/1", "4:7/1", "6:7/1"}));
}

TEST_F(TimerTest, TimerDiesWithItsParentsSubtree)
{
    CTimer* timer = Start(4, {{1, 0.25f}});
    Run(1);
    m_pParent->Kill();
    // The parent's Kill marks the timer at once, before a frame runs, so it fires nothing more
    // while it waits to be removed.
    EXPECT_TRUE(timer->m_bDead);
    Run(3);
    EXPECT_EQ(m_Listener.heard, (Heard{"1:7/1"}));
    EXPECT_EQ(Manager().GetEntities().size(), 0u);
}

TEST_F(TimerTest, TimerWhoseParentWasDeletedStopsFiring)
{
    auto* owner = new CEntity();
    auto* timer = new CTimer(3, &m_Listener);
    timer->SetParent(owner);
    timer->m_nMode = 4;
    timer->AddEvent(1, 0.25f);
    timer->Resume();
    Manager().AddEntity(timer);
    m_Session.Step();
    Run(1);
    // Deleting by hand is allowed here because the manager has no pointer to the owner. Its
    // destructor clears the timer's parent, and the loop falls silent although the timer itself
    // lives on.
    delete owner; // never handed to the manager
    EXPECT_EQ(timer->m_pParent, nullptr);
    Run(3);
    EXPECT_EQ(m_Listener.heard, (Heard{"1:3/1"}));
}

TEST_F(TimerTest, TimerWithoutAListenerKeepsRunning)
{
    auto* timer = new CTimer(1, nullptr);
    timer->SetParent(m_pParent);
    timer->AddEvent(1, 0.25f);
    timer->AddEvent(2, 0.5f);
    timer->Resume();
    Manager().AddEntity(timer);
    m_Session.Step(3);
    // One frame takes the timer in and two run it to 0.5. Index 2 is one past the last event, so
    // the clock went by both of them with nobody listening.
    EXPECT_EQ(timer->GetNextEvent(), 2);
    const std::string log = QLMTest::ReadFile(m_Session.Folder() + "app.log");
    // First and last occurrence coincide, so the message was logged no more than once for two
    // events. Both would also be npos if it were missing, which the next check rules out.
    EXPECT_EQ(log.find("Timer 1 has no listener."), log.rfind("Timer 1 has no listener."));
    EXPECT_NE(log.find("Timer 1 has no listener."), std::string::npos);
}

TEST_F(TimerTest, ALoopingTimerFiresTheSameEventsInOrderOverAMinuteAtEveryFrameTime)
{
    for (const float dt : kFrameTimes)
    {
        CClockListener listener;
        CTimer* timer = Make(7, listener, CTimer::MODE_LOOP, {{1, 0.1f}, {2, 0.4f}, {3, 0.7f}});
        TakeIn();
        const double covered = RunSpan(listener, dt, 60.0);
        const std::vector<SHeardAt> expected =
            Expected(0.7, {{7, 1, 0.1}, {7, 2, 0.4}, {7, 3, 0.7}}, covered);
        // Guards the computed schedule itself: 85 rounds of three events fill 59.5 s, and those at
        // 59.6 and 59.9 make 257. The next falls at 60.2, beyond even the 60.14 s that frames of
        // 0.31 s cover.
        EXPECT_EQ(expected.size(), 257u);
        ExpectHeardInPace(listener.heard, expected, dt);
        timer->Kill();
    }
}

TEST_F(TimerTest, EveryModeHearsTheSameEventsInTheSameOrderWhateverTheFrameTime)
{
    struct SCase
    {
        int mode;
        std::vector<int> heard; // over three seconds
    };
    // A round lasts 0.9 s, so the fourth starts at 2.7. Mode 4 fits one more event into it, at
    // 2.95; mode 8 turns there and fires event 3 again, while event 2 would come at 3.1.
    const SCase cases[] = {
        {0, {1, 2, 3}}, {4, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}}, {8, {1, 2, 3, 3, 2, 1, 1, 2, 3, 3}},
        {1, {3, 2, 1}}, {5, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3}}, {9, {3, 2, 1, 1, 2, 3, 3, 2, 1, 1}},
    };
    for (const SCase& c : cases)
    {
        // The last frame time puts the whole three seconds, with several rounds or turns, into a
        // single update.
        for (const float dt : {1.0f / 300.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.2f, 3.0f})
        {
            CClockListener listener;
            CTimer* timer = Make(7, listener, c.mode, {{1, 0.25f}, {2, 0.5f}, {3, 0.9f}});
            TakeIn();
            RunSpan(listener, dt, 3.0);
            std::vector<int> heard;
            for (const SHeardAt& h : listener.heard)
                heard.push_back(h.event);
            EXPECT_EQ(heard, c.heard) << "mode " << c.mode << ", frame time " << dt;
            timer->Kill();
        }
    }
}

// A chain of timers keeps pace: a timer started again from the listener of another, or a new one
// started there, counts from the moment of the event. Made in the list before the one that fires,
// the timer started again has had its update in the frame; made after it, it has it still to come.
// A timer that has had its update in the frame (a new one runs from the next frame) hears an event
// that falls in the rest of the frame a frame late, without putting the chain out of step.
TEST_F(TimerTest, ChainsOfTimersKeepPaceAtEveryFrameTime)
{
    enum EChain
    {
        RESTARTS_ITSELF,
        STARTS_A_NEW_ONE,
        RESTARTS_ONE_BEFORE_IT,
    };
    struct SCase
    {
        const char* what;
        EChain chain;
        double period;
        std::vector<SRepeat> pattern;
    };
    const SCase cases[] = {
        {"a timer its listener restarts on its event", RESTARTS_ITSELF, 0.65, {{7, 1, 0.65}}},
        {"a timer that starts a new one, which restarts the first",
         STARTS_A_NEW_ONE,
         0.65,
         {{7, 1, 0.4}, {8, 2, 0.65}}},
        {"two timers restarting each other, made in either order",
         RESTARTS_ONE_BEFORE_IT,
         0.65,
         {{7, 1, 0.4}, {8, 2, 0.65}}},
    };
    for (const SCase& c : cases)
    {
        for (const float dt : kFrameTimes)
        {
            CClockListener listener;
            CTimer* second = nullptr;
            // Made first so that it stands before the other in the manager's list, and left paused
            // until the other's listener starts it.
            if (c.chain == RESTARTS_ONE_BEFORE_IT)
                second = Make(8, listener, 0, {{2, 0.25f}}, false);
            // Alone, the timer makes the whole period of 0.65 s. In a pair it makes 0.4 and the
            // second adds 0.25, which gives the same period.
            CTimer* first = Make(7, listener, 0, {{1, c.chain == RESTARTS_ITSELF ? 0.65f : 0.4f}});
            // Captured by reference because first and second are assigned, and second is replaced,
            // after the lambda is made.
            listener.onTimer = [&](int timerId, int /*eventId*/)
            {
                if (c.chain == RESTARTS_ITSELF)
                    first->Resume();
                else if (timerId == 7 && c.chain == STARTS_A_NEW_ONE)
                    second = Make(8, listener, 0, {{2, 0.25f}});
                else if (timerId == 7)
                    second->Resume();
                else
                {
                    // The manager frees a killed timer: only a live one is kept.
                    if (c.chain == STARTS_A_NEW_ONE)
                    {
                        second->Kill();
                        second = nullptr;
                    }
                    // Reached when timer 8 fires, which closes the round in both of the paired
                    // chains.
                    first->Resume();
                }
            };
            TakeIn();
            const double covered = RunSpan(listener, dt, 60.0);
            // A timer started by another may hear its event a frame late, so the pairs are allowed
            // two frames and the timer that restarts itself one.
            ExpectHeardInPace(listener.heard, Expected(c.period, c.pattern, covered), dt,
                              c.chain == RESTARTS_ITSELF ? 1 : 2);
            // Makes sure the chain did run: 60 s hold 92 periods of 0.65 s.
            EXPECT_GT(listener.heard.size(), 90u) << c.what;
            // Stops at the first failing combination and names it, since the checks inside the
            // helper do not know the case.
            if (HasFailure())
                FAIL() << c.what << ", frame time " << dt;
            first->Kill();
            if (second)
                second->Kill();
            TakeIn();
        }
    }
}

TEST_F(TimerTest, AListenerThatRestartsPausesOrEndsItsTimerInALongFrameHearsNoMoreOfTheOldRun)
{
    enum EDoing
    {
        RESTART,
        PAUSE,
        KILL,
        KILL_THE_PARENT,
    };
    struct SCase
    {
        const char* what;
        EDoing doing;
        std::vector<int> heard;
        bool paused, dead;
    };
    // Events at 0.1, 0.2 and 0.3 s; the listener acts on the second, in a frame of a second.
    const SCase cases[] = {
        {"a restart runs the rest of the frame from the start", RESTART, {1, 2, 1, 2, 3}, true, false},
        {"a pause", PAUSE, {1, 2}, true, false},
        {"a kill", KILL, {1, 2}, false, true},
        {"the parent's death", KILL_THE_PARENT, {1, 2}, false, true},
    };
    for (const SCase& c : cases)
    {
        // Each case has its own parent, so killing it leaves the fixture's one alive for the next.
        auto* parent = new CEntity();
        parent->SetParent(m_pParent);
        Manager().AddEntity(parent);
        CClockListener listener;
        auto* timer = new CTimer(7, &listener);
        timer->SetParent(parent);
        for (const SEventAt& e : {SEventAt{1, 0.1f}, SEventAt{2, 0.2f}, SEventAt{3, 0.3f}})
            timer->AddEvent(e.id, e.time);
        timer->Resume();
        Manager().AddEntity(timer);
        TakeIn();
        bool acted = false;
        listener.onTimer = [&](int, int eventId)
        {
            // Acts once. A restart brings event 2 round again within the same frame, and
            // restarting on it each time would keep the run from reaching event 3.
            if (eventId != 2 || acted)
                return;
            acted = true;
            if (c.doing == RESTART)
                timer->Resume();
            else if (c.doing == PAUSE)
                timer->Pause();
            else if (c.doing == KILL)
                timer->Kill();
            else
                parent->Kill();
        };
        Manager().Update(1.0f);
        std::vector<int> heard;
        for (const SHeardAt& h : listener.heard)
            heard.push_back(h.event);
        EXPECT_EQ(heard, c.heard) << c.what;
        // The timer can still be read after a kill, because it is not deleted before the manager's
        // next update.
        EXPECT_EQ(timer->m_bPaused, c.paused) << c.what;
        EXPECT_EQ(timer->m_bDead, c.dead) << c.what;
        if (c.doing == RESTART)
        {
            // The restart at 0.2 leaves 0.8 s of the one-second frame. The new run passes its end
            // at 0.3, pauses there as a timer that runs once does, and keeps the full 0.8 on its
            // clock.
            EXPECT_FLOAT_EQ(timer->m_fTime, 0.8f) << "the clock ran on past the end of the new run";
        }
        parent->Kill();
        TakeIn();
    }
}

TEST_F(TimerTest, AListenerThatPausesTheParentInALongFrameLeavesTheRestOfTheFrameForItsReturn)
{
    CClockListener listener;
    auto* parent = new CEntity();
    parent->SetParent(m_pParent);
    Manager().AddEntity(parent);
    auto* timer = new CTimer(7, &listener);
    timer->SetParent(parent);
    timer->AddEvent(1, 0.1f);
    timer->AddEvent(2, 0.2f);
    timer->AddEvent(3, 0.3f);
    // Puts the end at 1.5, so the timer is still in its run when the parent returns.
    timer->AddEvent(4, 1.5f);
    timer->Resume();
    Manager().AddEntity(timer);
    TakeIn();
    listener.onTimer = [parent](int, int eventId)
    {
        if (eventId == 1)
            parent->Pause();
    };
    Manager().Update(1.0f);
    ASSERT_EQ(listener.heard.size(), 1u);
    Manager().Update(1.0f);
    Manager().Update(1.0f);
    EXPECT_EQ(listener.heard.size(), 1u) << "nothing while the parent is paused";
    // Resumes the parent and not the timer, whose own Resume would set its clock back to zero.
    parent->Resume();
    Manager().Update(0.25f);
    ASSERT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(listener.heard[1].event, 2);
    EXPECT_EQ(listener.heard[2].event, 3);
    // The two seconds of updates during the pause are not made up: 0.1 + 0.9 + 0.25 = 1.25.
    EXPECT_FLOAT_EQ(timer->m_fTime, 1.25f) << "0.1 s, the 0.9 s the pause cut off, then the frame";
    // Brings the clock to 1.6, past the last event at 1.5.
    Manager().Update(0.35f);
    ASSERT_EQ(listener.heard.size(), 4u);
    EXPECT_EQ(listener.heard[3].event, 4);
}

// Only the entity manager deletes entities, next frame; a timer stepped by hand that a listener
// deletes is not touched again.
TEST_F(TimerTest, ATimerDeletedByItsListenerInALongFrameIsNotTouchedAgain)
{
    CClockListener listener;
    auto* timer = new CTimer(7, &listener);
    timer->SetParent(m_pParent);
    timer->m_nMode = CTimer::MODE_LOOP;
    timer->AddEvent(1, 0.1f);
    timer->AddEvent(2, 0.2f);
    timer->Resume();
    // Takes the pointer by reference so that clearing it shows in the test. The timer was not
    // given to the manager, which would otherwise be left with a dangling pointer.
    listener.onTimer = [&timer](int, int)
    {
        delete timer;
        timer = nullptr;
    };
    // Five seconds hold about 25 rounds of 0.2 s, so a loop that went on after the deletion would
    // fire many more events than one.
    timer->Update(5.0f);
    EXPECT_EQ(timer, nullptr);
    ASSERT_EQ(listener.heard.size(), 1u);
    // The destructor, run inside the timer's own update, has taken it out of its parent's list.
    EXPECT_TRUE(m_pParent->m_Children.empty());
}

} // namespace
