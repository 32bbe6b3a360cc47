#include "framework/scene/Timer.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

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
        heard.push_back(std::to_string(frame) + ":" + std::to_string(timerId) + "/" +
                        std::to_string(eventId));
        if (onTimer)
            onTimer();
    }

    int frame = 0;
    std::vector<std::string> heard;
    std::function<void()> onTimer;
};

struct SEventAt
{
    int id;
    float time;
};

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot());
        // A power of two, so the clock lands exactly on event times.
        m_Session.SetDt(0.25f);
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
        timer->Resume();
        Manager().AddEntity(timer);
        m_Session.Step();
        return timer;
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            ++m_Listener.frame;
            m_Session.Step();
        }
    }

    QLMTest::CHeadlessSession m_Session;
    CEntity* m_pParent = nullptr;
    CRecordingListener m_Listener;
};

using Heard = std::vector<std::string>;

TEST_F(TimerTest, EachModeFiresItsEventsOnePerFrame)
{
    struct SCase
    {
        const char* what;
        int mode;
        std::vector<SEventAt> events;
        int frames;
        Heard heard;
    };
    const SCase cases[] = {
        {"an event just after another fires one frame later",
         0,
         {{1, 1.0f}, {2, 1.05f}},
         8,
         {"4:7/1", "5:7/2"}},
        {"mode 2 runs once forward", 2, {{1, 0.5f}, {2, 0.75f}}, 8, {"2:7/1", "3:7/2"}},
        {"loop restarts at the first event",
         4,
         {{1, 0.5f}, {2, 1.0f}},
         14,
         {"2:7/1", "4:7/2", "7:7/1", "9:7/2", "12:7/1", "14:7/2"}},
        {"ping-pong fires both ways",
         8,
         {{1, 0.5f}, {2, 1.0f}},
         12,
         {"2:7/1", "4:7/2", "6:7/2", "7:7/1", "12:7/1"}},
        {"backward once runs from the end", 1, {{1, 0.25f}, {2, 0.5f}}, 6, {"1:7/2", "2:7/1"}},
        {"backward loop jumps to the end",
         5,
         {{1, 0.25f}, {2, 0.5f}},
         6,
         {"1:7/2", "2:7/1", "4:7/2", "5:7/1"}},
    };
    for (const SCase& c : cases)
    {
        m_Listener.frame = 0;
        m_Listener.heard.clear();
        CTimer* timer = Start(c.mode, {});
        for (const SEventAt& e : c.events)
            timer->AddEvent(e.id, e.time);
        timer->Resume();
        Run(c.frames);
        EXPECT_EQ(m_Listener.heard, c.heard) << c.what;
        timer->Kill();
    }
}

TEST_F(TimerTest, LoopPassingItsLastEventAndEndInOneFrameSkipsTheRestOfTheRound)
{
    m_Session.SetDt(0.5f);
    Start(4, {{1, 0.25f}, {2, 0.5f}, {3, 0.75f}});
    Run(4);
    EXPECT_EQ(m_Listener.heard, (Heard{"1:7/1", "2:7/2", "3:7/1", "4:7/2"}));
}

TEST_F(TimerTest, OnceModePausesAfterTheEndUntilResumeRestartsTheClock)
{
    CTimer* timer = Start(0, {{1, 0.5f}});
    Run(2);
    EXPECT_FALSE(timer->m_bPaused);
    Run(1);
    EXPECT_TRUE(timer->m_bPaused);
    EXPECT_EQ(timer->m_fTime, 0.75f);
    Run(4);
    EXPECT_EQ(timer->m_fTime, 0.75f);
    EXPECT_EQ(m_Listener.heard, (Heard{"2:7/1"}));

    timer->Resume();
    EXPECT_EQ(timer->m_fTime, 0.0f);
    Run(2);
    EXPECT_EQ(m_Listener.heard, (Heard{"2:7/1", "9:7/1"}));
}

TEST_F(TimerTest, PingPongSwitchesItsModeAtEachEnd)
{
    CTimer* timer = Start(8, {{1, 0.5f}});
    Run(3);
    EXPECT_EQ(timer->m_nMode, 9);
    EXPECT_EQ(timer->m_fTime, 0.5f);
    Run(3);
    EXPECT_EQ(timer->m_nMode, 8);
    EXPECT_EQ(timer->m_fTime, 0.0f);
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
    EXPECT_TRUE(timer->m_bPaused);
    Manager().AddEntity(timer);
    timer->m_bPaused = false;
    Run(4);
    EXPECT_TRUE(m_Listener.heard.empty());
    EXPECT_EQ(timer->m_fTime, 0.0f);
}

TEST_F(TimerTest, AddingAnEventAtAnExistingTimeReplacesIt)
{
    CTimer* timer = Start(0, {{1, 0.5f}, {2, 0.5f}, {3, 0.25f}});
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
    timer->RemoveEvent(99);
    EXPECT_EQ(timer->FindEvent(2), nullptr);
    EXPECT_EQ(timer->m_fDuration, 1.0f);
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
    timer.SetTime(3.0f);
    EXPECT_EQ(timer.m_fTime, 0.0f);
    EXPECT_EQ(timer.GetNextEvent(), 0);
    EXPECT_EQ(timer.GetEventCount(), 0u);
}

TEST_F(TimerTest, ListenerRestartingItsTimerFromOnTimerHearsTheFirstEventAgain)
{
    CTimer* timer = Start(0, {{1, 0.5f}});
    m_Listener.onTimer = [timer]() { timer->Resume(); };
    Run(6);
    EXPECT_EQ(m_Listener.heard, (Heard{"2:7/1", "4:7/1", "6:7/1"}));
}

TEST_F(TimerTest, TimerDiesWithItsParentsSubtree)
{
    CTimer* timer = Start(4, {{1, 0.25f}});
    Run(1);
    m_pParent->Kill();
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
    EXPECT_EQ(timer->GetNextEvent(), 2);
    const std::string log = QLMTest::ReadFile(m_Session.Folder() + "app.log");
    EXPECT_EQ(log.find("Timer 1 has no listener."), log.rfind("Timer 1 has no listener."));
    EXPECT_NE(log.find("Timer 1 has no listener."), std::string::npos);
}

} // namespace
