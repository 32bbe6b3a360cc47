#include "framework/scene/Timer.h"

#include "framework/app/Engine.h"
#include "framework/scene/Listeners.h"

#include <algorithm>

namespace QLMFramework
{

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

void CTimer::Fire(int eventId)
{
    if (m_pListener)
    {
        m_pListener->OnTimer(m_nTimerId, eventId);
        return;
    }
    if (!m_bNoListenerLogged && m_pEngine && m_pEngine->m_pCore)
        m_pEngine->m_pCore->System_Log("Timer %d has no listener.", m_nTimerId);
    m_bNoListenerLogged = true;
}

// The cursor moves past the event before the listener hears of it, so a listener that restarts
// the timer from OnTimer gets a clean restart rather than one that skips the first event.
void CTimer::Update(float dt)
{
    if (!m_pParent)
        return;
    if (!IsBackward())
    {
        m_fTime += dt;
        if (IsNextInRange() && m_Events[m_nNextEvent]->m_fTime <= m_fTime)
            Fire(m_Events[m_nNextEvent++]->m_nEventId);
        if (m_fTime > m_fDuration)
        {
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
                Pause();
        }
        return;
    }
    m_fTime -= dt;
    if (IsNextInRange() && m_Events[m_nNextEvent]->m_fTime >= m_fTime)
        Fire(m_Events[m_nNextEvent--]->m_nEventId);
    if (m_fTime < 0.0f)
    {
        if (m_nMode & MODE_PINGPONG)
        {
            m_fTime = 0.0f;
            m_nMode = MODE_PINGPONG;
            m_nNextEvent = 0;
        }
        else if (m_nMode & MODE_LOOP)
            JumpToEnd();
        else
            Pause();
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
    m_fTime = m_fDuration;
    m_nNextEvent = static_cast<int>(m_Events.size()) - 1;
}

} // namespace QLMFramework
