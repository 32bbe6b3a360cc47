#include "framework/scene/Timer.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

// A cap on the events fired and the rounds gone in one update, against a listener that restarts
// its timer on an event at the start for ever, or a round far shorter than the frame.
constexpr int kMostPassesPerUpdate = 100000;

// The timer whose listener hears of an event right now, and what is left of its step after the
// event; the innermost of any nested firings.
struct SFiring
{
    const CTimer* pTimer;
    float fLeft;
    std::uint64_t nUpdate;
    bool bCounted; // an entity manager counts the updates
    const SFiring* pOuter;
};
const SFiring* g_pFiring = nullptr;

class CFiringScope
{
public:
    explicit CFiringScope(const SFiring& firing) : m_Firing(firing) { g_pFiring = &m_Firing; }
    ~CFiringScope() { g_pFiring = m_Firing.pOuter; }
    CFiringScope(const CFiringScope&) = delete;
    CFiringScope& operator=(const CFiringScope&) = delete;

private:
    SFiring m_Firing;
};

} // namespace

CTimer::CTimer(int timerId, CTimerListener* listener) : m_nTimerId(timerId), m_pListener(listener)
{
    m_bPaused = true;
    m_bRenderable = false;
    UpdateRenderRegistration();
}

bool CTimer::IsNextInRange() const
{
    return m_nNextEvent >= 0 && m_nNextEvent < static_cast<int>(m_Events.size());
}

void CTimer::SortEvents()
{
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     [](const auto& a, const auto& b) { return a->m_fTime < b->m_fTime; });
}

std::uint64_t CTimer::CurrentUpdate() const
{
    const EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    return manager ? manager->GetUpdateCount() : 0;
}

void CTimer::Fire(int eventId, float left)
{
    if (m_pListener)
    {
        const bool counted = m_pEngine && m_pEngine->m_pEntityManager;
        const CFiringScope scope({this, left, CurrentUpdate(), counted, g_pFiring});
        m_pListener->OnTimer(m_nTimerId, eventId);
        return;
    }
    if (!m_bNoListenerLogged && m_pEngine && m_pEngine->m_pCore)
        m_pEngine->m_pCore->System_Log("Timer %d has no listener.", m_nTimerId);
    m_bNoListenerLogged = true;
}

// The timer that fires goes on with the rest of its own step in Run.
void CTimer::TakeCarryFromFiring()
{
    m_bHasCarry = false;
    if (!g_pFiring || g_pFiring->pTimer == this)
        return;
    m_bHasCarry = true;
    m_fCarry = g_pFiring->fLeft;
    m_bCarryInUpdate = g_pFiring->bCounted;
    m_nCarryUpdate = g_pFiring->nUpdate;
}

// A carry set in the update still running replaces the frame: the timer has run only the carry of
// it by the frame's end. Set in an earlier one, it comes on top of the frame.
void CTimer::Update(float dt)
{
    if (!m_pParent)
        return;
    float seconds = dt;
    if (m_bHasCarry)
    {
        const bool sameUpdate = m_bCarryInUpdate && m_nCarryUpdate == CurrentUpdate();
        seconds = sameUpdate ? m_fCarry : dt + m_fCarry;
        m_bHasCarry = false;
    }
    Run(seconds);
}

// Each pass moves the clock to the next event within the step, or to the end of the step or of the
// run. The cursor moves past an event before the listener hears of it, and the state is read
// afresh after every event, so a listener that restarts the timer gets a clean restart, one that
// pauses or kills it stops the firing, and one whose doing deletes it is not followed by any use.
void CTimer::Run(float seconds)
{
    std::weak_ptr<const void> life;
    float left = seconds;
    for (int passes = 0; passes < kMostPassesPerUpdate; ++passes)
    {
        const bool backward = IsBackward();
        const float end = backward ? m_fTime - left : m_fTime + left;
        if (IsNextInRange())
        {
            const STimerEvent& next = *m_Events[static_cast<std::size_t>(m_nNextEvent)];
            if (backward ? next.m_fTime >= end : next.m_fTime <= end)
            {
                if (backward ? next.m_fTime < m_fTime : next.m_fTime > m_fTime)
                    m_fTime = next.m_fTime;
                left = backward ? m_fTime - end : end - m_fTime;
                const int eventId = next.m_nEventId;
                m_nNextEvent += backward ? -1 : 1;
                if (life.expired())
                    life = GetLifeToken();
                Fire(eventId, left);
                if (life.expired())
                    return;
                if (m_bDead || m_bPaused || !m_pParent)
                    return;
                if (IsWorldPaused())
                {
                    // The rest of the step runs once the parent does again.
                    m_fCarry = left;
                    m_bHasCarry = true;
                    m_bCarryInUpdate = false;
                    return;
                }
                continue;
            }
        }
        if (!backward)
        {
            if (end <= m_fDuration)
            {
                m_fTime = end;
                return;
            }
            left = end - m_fDuration;
            if (m_nMode & MODE_PINGPONG)
            {
                m_nMode = MODE_PINGPONG | MODE_BACKWARD;
                m_fTime = m_fDuration;
                m_nNextEvent = static_cast<int>(m_Events.size()) - 1;
            }
            else if (m_nMode & MODE_LOOP)
            {
                m_fTime = 0.0f;
                m_nNextEvent = 0;
            }
            else
            {
                m_fTime = end;
                Pause();
                return;
            }
        }
        else
        {
            if (end >= 0.0f)
            {
                m_fTime = end;
                return;
            }
            left = -end;
            if (m_nMode & MODE_PINGPONG)
            {
                m_nMode = MODE_PINGPONG;
                m_fTime = 0.0f;
                m_nNextEvent = 0;
            }
            else if (m_nMode & MODE_LOOP)
            {
                m_fTime = m_fDuration;
                m_nNextEvent = static_cast<int>(m_Events.size()) - 1;
            }
            else
            {
                m_fTime = end;
                Pause();
                return;
            }
        }
        // A run of no length goes round once an update.
        if (m_fDuration <= 0.0f)
            return;
    }
}

void CTimer::Resume()
{
    if (!m_pParent)
        return;
    SortEvents();
    if (IsBackward())
    {
        m_fTime = m_fDuration;
        m_nNextEvent = static_cast<int>(m_Events.size()) - 1;
    }
    else
    {
        m_fTime = 0.0f;
        m_nNextEvent = 0;
    }
    m_bPaused = false;
    TakeCarryFromFiring();
}

void CTimer::AddEvent(int eventId, float time)
{
    auto same =
        std::find_if(m_Events.begin(), m_Events.end(), [time](const auto& e) { return e->m_fTime == time; });
    if (same != m_Events.end())
        m_Events.erase(same);
    m_Events.push_back(std::make_unique<STimerEvent>(eventId, time));
    SortEvents();
    m_fDuration = std::max(m_fDuration, time);
}

void CTimer::RemoveEvent(int eventId)
{
    auto found = std::find_if(m_Events.begin(), m_Events.end(),
                              [eventId](const auto& e) { return e->m_nEventId == eventId; });
    if (found != m_Events.end())
        m_Events.erase(found);
}

STimerEvent* CTimer::FindEvent(int eventId)
{
    auto found = std::find_if(m_Events.begin(), m_Events.end(),
                              [eventId](const auto& e) { return e->m_nEventId == eventId; });
    return found != m_Events.end() ? found->get() : nullptr;
}

void CTimer::ClearEvents()
{
    m_Events.clear();
}

// Without events the clock still moves and no event is next.
void CTimer::SetTime(float t)
{
    TakeCarryFromFiring();
    m_fTime = std::clamp(t, 0.0f, m_fDuration);
    const int count = static_cast<int>(m_Events.size());
    if (count == 0)
    {
        m_nNextEvent = IsBackward() ? -1 : 0;
        return;
    }
    if (!IsBackward())
    {
        m_nNextEvent = count - 1;
        for (int i = 0; i < count; ++i)
        {
            if (m_Events[i]->m_fTime >= m_fTime)
            {
                m_nNextEvent = i;
                break;
            }
        }
        return;
    }
    m_nNextEvent = 0;
    for (int i = count - 1; i >= 0; --i)
    {
        if (m_Events[i]->m_fTime <= m_fTime)
        {
            m_nNextEvent = i;
            break;
        }
    }
}

void CTimer::JumpToEnd()
{
    TakeCarryFromFiring();
    m_fTime = m_fDuration;
    m_nNextEvent = static_cast<int>(m_Events.size()) - 1;
}

} // namespace QLMFramework
