#pragma once

#include "framework/scene/Entity.h"

#include <cstdint>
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
// and tells the listener about every event passed, in order, however long the frame. At the end of
// its events it stops, starts again or turns around, keeping the time that ran past the end (a long
// frame may go round several times). It only runs while it has a parent, and dies with it.
//
// Results do not hang on the frame time: a timer that the listener of another starts again (Resume,
// SetTime, JumpToEnd) from OnTimer, or a new one it starts there, counts from the moment of the
// event, not from the end of the frame, so chains of timers keep pace at any frame time.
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

    // Only while it has a parent. The cursor moves past each event before the listener hears of it.
    // The listener may restart, pause or kill the timer from OnTimer: the events of the old run that
    // the frame also passed are then not heard, and a restarted timer runs the rest of the frame from
    // its new start. A listener that pauses the timer's parent stops the firing until the parent
    // runs again, with the rest of the frame kept for then.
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
    // Moves the clock on by the seconds, firing every event passed in order.
    void Run(float seconds);
    // Tells the listener; a timer made without one logs that once. The seconds are what is left of
    // the step after the event.
    void Fire(int eventId, float left);
    // The clock was set while another timer's listener heard of an event: the time left of that
    // timer's step after the event counts for this one too.
    void TakeCarryFromFiring();
    // The entity manager's update count, or 0 without one.
    std::uint64_t CurrentUpdate() const;

    std::vector<std::unique_ptr<STimerEvent>> m_Events; // sorted by time
    int m_nNextEvent = 0;
    bool m_bNoListenerLogged = false;
    // Seconds the clock owes its next update: what was left of another timer's step when that one's
    // listener set this clock, or the rest of a step cut short by the parent's pause. A carry set
    // during the entity manager's update number m_nCarryUpdate replaces the frame when this timer
    // still runs in that same update.
    float m_fCarry = 0.0f;
    bool m_bHasCarry = false;
    bool m_bCarryInUpdate = false;
    std::uint64_t m_nCarryUpdate = 0;
};

} // namespace QLMFramework
