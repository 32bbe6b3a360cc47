#pragma once

#include "framework/scene/Entity.h"

#include <memory>
#include <vector>

namespace QLMFramework
{

class CTimerListener;

// One timed event, owned by its timer.
struct STimerEvent
{
    STimerEvent(int eventId, float time) : m_nEventId(eventId), m_fTime(time) {}

    int m_nEventId;
    float m_fTime; // seconds from the start of the timer's clock
};

// An invisible entity with a clock and timed events: while it runs, each frame advances the clock
// and tells the listener about the next event passed, at most one a frame. At the end of its events
// it stops, starts again or turns around. It only runs while it has a parent, and dies with it.
class CTimer : public CEntity
{
public:
    enum : int
    {
        MODE_BACKWARD = 1,
        MODE_ONCE = 2, // no effect of its own: 0 and 2 both run once forward
        MODE_LOOP = 4,
        MODE_PINGPONG = 8,
    };

    // Created paused and never drawn. The listener is not owned.
    CTimer(int timerId, CTimerListener* listener);

    // Only while it has a parent; the listener may restart, pause or kill the timer from OnTimer.
    void Update(float dt) override;
    // Restarts the clock from its start (from the end when running backward); without a parent the
    // timer stays paused.
    void Resume() override;

    // An event at exactly the time of an existing one replaces it. The clock does not move.
    void AddEvent(int eventId, float time);
    // The duration stays: the timer still runs to the old end.
    void RemoveEvent(int eventId);
    STimerEvent* FindEvent(int eventId);
    void ClearEvents();
    // Clamped to 0..duration; the next event follows the new time in the running direction.
    void SetTime(float t);
    void JumpToEnd();

    int GetNextEvent() const { return m_nNextEvent; }
    std::size_t GetEventCount() const { return m_Events.size(); }

    int m_nTimerId;
    CTimerListener* m_pListener;
    float m_fDuration = 0.0f; // the latest time of any event ever added
    float m_fTime = 0.0f;
    int m_nMode = MODE_ONCE;

private:
    bool IsBackward() const { return (m_nMode & MODE_BACKWARD) != 0; }
    bool IsNextInRange() const;
    void SortEvents();
    // Tells the listener; a timer made without one logs that once.
    void Fire(int eventId);

    std::vector<std::unique_ptr<STimerEvent>> m_Events; // sorted by time
    int m_nNextEvent = 0;
    bool m_bNoListenerLogged = false;
};

} // namespace QLMFramework
