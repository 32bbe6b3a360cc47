/*
 * Turns raw key and mouse calls into held states, one-frame edges and queued events. A press or
 * release is applied at once unless it has to wait; EndFrame wipes the frame's part and then feeds
 * waiting keys through the same ApplyPress and ApplyRelease. It must therefore run after the frame
 * has read its input, or the edges are lost unseen.
 */
#include "platform/InputState.h"

#include <algorithm>

namespace QLMPlatform
{

namespace
{
bool IsMouseButton(int key)
{
    return key == KEY_LBUTTON || key == KEY_RBUTTON || key == KEY_MBUTTON;
}
} // namespace

void CInputState::PressKey(int key, int chr)
{
    if (!Valid(key))
        return;
    // Once anything waits, even a key without a character must queue, or it would overtake the
    // earlier ones.
    if (!m_Waiting.empty() || (chr != 0 && m_nChar != 0))
    {
        if (m_Waiting.size() < kMaxWaitingKeys)
            m_Waiting.push_back({true, key, chr});
        return;
    }
    ApplyPress(key, chr);
}

void CInputState::ReleaseKey(int key)
{
    if (!Valid(key))
        return;
    // Its press may be waiting still: the release comes after it.
    if (!m_Waiting.empty())
    {
        if (m_Waiting.size() < kMaxWaitingKeys)
            m_Waiting.push_back({false, key, 0});
        return;
    }
    ApplyRelease(key);
}

void CInputState::ApplyPress(int key, int chr)
{
    // Auto-repeat arrives as presses of a held key: only the first counts.
    if (m_KeyHeld[key])
        return;
    m_KeyHeld[key] = true;
    m_KeyDown[key] = true;
    if (chr != 0)
        m_nChar = chr;
    Push(IsMouseButton(key) ? INPUT_MBUTTONDOWN : INPUT_KEYDOWN, key, chr);
}

void CInputState::ApplyRelease(int key)
{
    if (!m_KeyHeld[key])
        return;
    m_KeyHeld[key] = false;
    m_KeyUp[key] = true;
    Push(IsMouseButton(key) ? INPUT_MBUTTONUP : INPUT_KEYUP, key, 0);
}

void CInputState::MoveMouse(float x, float y)
{
    m_fMouseX = std::clamp(x, 0.0f, 799.0f);
    m_fMouseY = std::clamp(y, 0.0f, 599.0f);
    Push(INPUT_MOUSEMOVE, 0, 0);
}

void CInputState::Wheel(int steps)
{
    Push(INPUT_MOUSEWHEEL, 0, 0);
    // Push has just appended the wheel event, so back() is that one.
    m_Events.back().wheel = steps;
}

void CInputState::EndFrame()
{
    std::fill(std::begin(m_KeyDown), std::end(m_KeyDown), false);
    std::fill(std::begin(m_KeyUp), std::end(m_KeyUp), false);
    m_nChar = 0;
    m_Events.clear();
    // With b down, b up and c down waiting, both typed, the first EndFrame applies b down and
    // stops; the next applies b up and c down.
    while (!m_Waiting.empty())
    {
        const SWaitingKey next = m_Waiting.front();
        m_Waiting.pop_front();
        if (!next.bPress)
        {
            ApplyRelease(next.key);
            continue;
        }
        ApplyPress(next.key, next.chr);
        if (next.chr != 0)
            break;
    }
}

bool CInputState::AnyButtonHeld() const
{
    return m_KeyHeld[KEY_LBUTTON] || m_KeyHeld[KEY_RBUTTON] || m_KeyHeld[KEY_MBUTTON];
}

bool CInputState::PopEvent(SInputEvent* event)
{
    if (m_Events.empty())
        return false;
    *event = m_Events.front();
    m_Events.pop_front();
    return true;
}

void CInputState::Push(int type, int key, int chr)
{
    SInputEvent event;
    event.type = type;
    event.key = key;
    event.chr = chr;
    // Each event keeps the mouse position of its own moment, so later moves don't alter it.
    event.x = m_fMouseX;
    event.y = m_fMouseY;
    m_Events.push_back(event);
}

} // namespace QLMPlatform
