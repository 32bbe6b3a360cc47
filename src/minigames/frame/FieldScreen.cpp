/*
 * Runs the time bar from the negative level time up to 0, and later back down by the unspent time,
 * reporting the end to the listener.
 */
#include "minigames/frame/FieldScreen.h"

#include "framework/scene/EntityServices.h"

namespace QLMFramework
{

namespace
{

// The count-down ticks five times a second.
constexpr float kTickInterval = 0.2f;

} // namespace

CFieldScreen::CFieldScreen(const std::string& name, CFieldListener& listener) : m_Listener(listener)
{
    SetName(name);
}

void CFieldScreen::Update(float dt)
{
    if (m_bFilling)
    {
        // A 60-second level climbs from -60 at 60 a second, so the bar fills in one second
        // whatever the level's length.
        m_fBarValue += m_fLevelTime * dt;
        if (m_fBarValue >= 0.0f)
        {
            m_fBarValue = 0.0f;
            m_bFilling = false;
        }
    }
    if (!m_bCounting)
        return;
    m_fBarValue -= m_fLevelTime * dt;
    m_fTickClock += dt;
    if (kTickInterval <= m_fTickClock)
    {
        PlaySound(*this, "ScoreCnt");
        m_fTickClock = 0.0f;
    }
    // The bar loses exactly the time the player did not spend.
    const float end = -(m_fLevelTime - m_fElapsedTime);
    if (m_fBarValue <= end)
    {
        // With 45 of 60 seconds spent the end is -15, reached in a quarter of a second.
        m_fBarValue = end;
        m_bCounting = false;
        // Comes last, with the flag already cleared, because the owner may kill the field in this
        // call.
        m_Listener.OnTimeCounted();
    }
}

void CFieldScreen::Clear()
{
    m_Listener.OnFieldClosed();
}

bool CFieldScreen::IsComplete() const
{
    return false;
}

bool CFieldScreen::IsTimeOver() const
{
    return m_fElapsedTime > m_fLevelTime;
}

void CFieldScreen::SetLevelTime(float seconds)
{
    m_fLevelTime = seconds;
    m_fBarValue = -seconds;
    m_bFilling = true;
}

} // namespace QLMFramework
