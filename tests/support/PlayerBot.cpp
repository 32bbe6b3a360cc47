/*
 * Plays the game through the session's mouse and keyboard, keeping a journal stamped in game time.
 * Moves, presses, keys and waits all come down to Frames, which steps the session, counts game
 * time and calls the watcher. A button click finds its target among the GUI entities, hovers over
 * it for a frame and presses only if the game then marks it hovered.
 */
#include "support/PlayerBot.h"

#include "framework/app/Engine.h"
#include "framework/gui/GUIEntity.h"
#include "platform/InputState.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace QLMTest
{

namespace
{

// Enough to tell how a stall came about without burying the failure.
constexpr std::size_t kJournalLines = 120;
// A button still fading in this faintly is not something a player would aim at.
constexpr float kVisibleAlpha = 0.5f;

// The GUI entities that take the mouse at the point, as the failure of a click names them.
std::string CoverAt(float x, float y)
{
    // Continues the note after the coordinates, as in: , under "shade" (layer 5), "board" (layer
    // 3). The order is that of GetAll, not of the layers; with nothing there the text is empty.
    std::string cover;
    for (QLMFramework::CGUIEntity* entity : QLMFramework::CGUIEntity::GetAll())
    {
        if (entity->m_bDead || !entity->m_bRenderable || entity->IsWorldPaused() || entity->IsWorldHidden() ||
            !entity->HitTest(x, y))
            continue;
        char layer[32];
        std::snprintf(layer, sizeof layer, " (layer %g)", static_cast<double>(entity->GetWorldLayer()));
        cover += std::string(cover.empty() ? ", under" : ",") + " \"" + entity->GetPath() + "\"" + layer;
    }
    return cover;
}

} // namespace

void CPlayerBot::Note(const std::string& line)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.1f s] ", static_cast<double>(m_fGameSeconds));
    m_Journal.push_back(stamp + line);
    if (m_Journal.size() > kJournalLines)
        m_Journal.pop_front();
}

std::string CPlayerBot::Journal() const
{
    std::ostringstream text;
    for (const std::string& line : m_Journal)
        text << line << '\n';
    return text.str();
}

void CPlayerBot::Frames(int n)
{
    for (int i = 0; i < n; ++i)
    {
        m_Session.Step();
        // The scale is read after the step, so a change made in a frame already counts for it:
        // 0.05 s at a scale of 2 adds 0.1 s.
        m_fGameSeconds += m_Session.GetDt() * Engine().m_fTimeScale;
        if (m_FrameWatcher)
            m_FrameWatcher();
    }
}

void CPlayerBot::Wait(float seconds)
{
    // Rounds up to whole frames, less a small tolerance for float division: a quotient of
    // 3.0000002 gives 3 frames, not 4, while 3.5 gives 4.
    Frames(static_cast<int>(std::ceil(seconds / m_Session.GetDt() - 1e-4f)));
}

bool CPlayerBot::WaitUntil(const std::function<bool()>& done, float seconds, const std::string& what)
{
    // The limit counts frame time, not scaled game time. The test is asked before each frame and
    // once after the last: 1 s at 0.05 s a frame allows 20 frames and 21 tests, and 0 s one test
    // without a frame.
    const int limit = static_cast<int>(std::ceil(seconds / m_Session.GetDt()));
    for (int frame = 0; frame < limit; ++frame)
    {
        if (done())
            return true;
        Frames();
    }
    if (done())
        return true;
    Note("gave up waiting for " + what);
    return false;
}

void CPlayerBot::MoveTo(float x, float y)
{
    m_Session.MoveMouse(x, y);
    Frames();
}

void CPlayerBot::PressAndRelease(int button)
{
    m_Session.Press(button);
    Frames();
    m_Session.Release(button);
    Frames();
}

void CPlayerBot::Click(float x, float y)
{
    MoveTo(x, y);
    PressAndRelease(QLMPlatform::KEY_LBUTTON);
}

void CPlayerBot::RightClick(float x, float y)
{
    MoveTo(x, y);
    PressAndRelease(QLMPlatform::KEY_RBUTTON);
}

void CPlayerBot::Drag(float fromX, float fromY, float toX, float toY, int steps)
{
    MoveTo(fromX, fromY);
    m_Session.Press(QLMPlatform::KEY_LBUTTON);
    Frames();
    // Counting from 1 makes the last t exactly 1, so the drag ends on the target: 8 steps over 80
    // pixels move 10 at a time.
    for (int step = 1; step <= steps; ++step)
    {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        MoveTo(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
    }
    m_Session.Release(QLMPlatform::KEY_LBUTTON);
    Frames();
}

void CPlayerBot::Key(int key, int chr)
{
    m_Session.Press(key, chr);
    Frames();
    m_Session.Release(key);
    Frames();
}

void CPlayerBot::Type(const std::string& text)
{
    // The key code is the upper-case letter, while the character stays as written: 'a' goes in as
    // key 65 with character 97. The cast keeps toupper defined for negative chars.
    for (const char c : text)
        Key(std::toupper(static_cast<unsigned char>(c)), c);
}

QLMFramework::CEntity* CPlayerBot::Top()
{
    const auto& stack = Manager().GetScreenStack();
    return stack.empty() ? nullptr : stack.back();
}

bool CPlayerBot::IsUnderTop(QLMFramework::CEntity& entity)
{
    // With an empty stack this is null, which no node in the loop equals, so the answer is false.
    const QLMFramework::CEntity* top = Top();
    for (const QLMFramework::CEntity* node = &entity; node; node = node->m_pParent)
    {
        if (node == top)
            return true;
    }
    return false;
}

QLMFramework::CGUIEntity* CPlayerBot::FindButton(const std::string& name)
{
    QLMFramework::CGUIEntity* found = nullptr;
    for (QLMFramework::CGUIEntity* button : QLMFramework::CGUIEntity::GetAll())
    {
        if (button->GetName() != name || button->m_bDead || button->IsWorldHidden() ||
            button->IsWorldPaused() || button->m_bPressesHeld || button->GetWorldAlpha() < kVisibleAlpha)
            continue;
        const QLMFramework::CRect& rect = button->m_Rect;
        const float x = (rect.x1 + rect.x2) / 2.0f;
        const float y = (rect.y1 + rect.y2) / 2.0f;
        if (x < 0.0f || y < 0.0f || x >= Engine().m_fWidth || y >= Engine().m_fHeight)
            continue;
        // A match under the top screen wins at once; otherwise the first match elsewhere is kept,
        // and ClickButton may then find it covered.
        if (IsUnderTop(*button))
            return button;
        if (!found)
            found = button;
    }
    return found;
}

QLMFramework::CGUIEntity* CPlayerBot::FindButtonOnTop(const std::string& name)
{
    QLMFramework::CGUIEntity* button = FindButton(name);
    return button && IsUnderTop(*button) ? button : nullptr;
}

bool CPlayerBot::ClickButton(const std::string& name)
{
    QLMFramework::CGUIEntity* button = FindButton(name);
    if (!button)
    {
        Note("no button \"" + name + "\" to click");
        return false;
    }
    return ClickButton(*button);
}

bool CPlayerBot::ClickButton(QLMFramework::CGUIEntity& button)
{
    // Rectangle and name are copied, as the reference may dangle after the frame in MoveTo.
    const QLMFramework::CRect rect = button.m_Rect;
    const float x = (rect.x1 + rect.x2) / 2.0f;
    const float y = (rect.y1 + rect.y2) / 2.0f;
    const std::string name = button.GetName();
    // The entity may die in that frame, and another may take its place in memory.
    const std::weak_ptr<const void> life = button.GetLifeToken();
    MoveTo(x, y);
    // The token is checked first, so that a dead button is not read.
    if (life.expired() || !button.m_bHovered)
    {
        Note("button \"" + name + "\" is covered at (" + std::to_string(static_cast<int>(x)) + ", " +
             std::to_string(static_cast<int>(y)) + ")" + (life.expired() ? ", and gone" : CoverAt(x, y)));
        return false;
    }
    PressAndRelease(QLMPlatform::KEY_LBUTTON);
    Note("clicked \"" + name + "\"");
    return true;
}

} // namespace QLMTest
