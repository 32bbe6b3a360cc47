#pragma once

#include "framework/scene/EntityManager.h"
#include "support/HeadlessSession.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace QLMFramework
{
class CEntity;
class CGUIEntity;
} // namespace QLMFramework

namespace QLMTest
{

// A player at the mouse and keyboard of a headless game. It acts only through the core's input
// (moves, presses, releases, keys) and the frames it steps; it may read anything to decide what to
// do next. Every action goes into its journal, which a failing test prints with the game time.
class CPlayerBot
{
public:
    explicit CPlayerBot(CHeadlessSession& session) : m_Session(session) {}

    CHeadlessSession& Session() { return m_Session; }
    QLMFramework::CEngine& Engine() { return m_Session.Engine(); }
    QLMFramework::EntityManager& Manager() { return *Engine().m_pEntityManager; }

    // Game seconds (frame time times the game's time scale) of the frames this bot stepped.
    float GameSeconds() const { return m_fGameSeconds; }
    // One line of what the bot did or saw, stamped with the game time.
    void Note(const std::string& line);
    // The last lines of the journal, oldest first, one a line.
    std::string Journal() const;

    // Steps frames: n of them, or those covering the real seconds.
    void Frames(int n = 1);
    // Called after every frame the bot steps, before it acts on it; null for none.
    void WatchFrames(std::function<void()> watcher) { m_FrameWatcher = std::move(watcher); }
    void Wait(float seconds);
    // Steps until done holds, for at most the real seconds; a timeout is noted with what the bot
    // was waiting for, and answers false.
    bool WaitUntil(const std::function<bool()>& done, float seconds, const std::string& what);

    // The mouse moves there and the frame that sees it is stepped.
    void MoveTo(float x, float y);
    // Presses the mouse button (1 left, 2 right) where the mouse is and releases it, a frame each.
    void PressAndRelease(int button);
    // Moves there, then presses and releases the button, one frame each.
    void Click(float x, float y);
    void RightClick(float x, float y);
    // Presses at the start, moves in even steps a frame each, and releases at the end.
    void Drag(float fromX, float fromY, float toX, float toY, int steps = 8);
    // A key pressed in one frame and released in the next; chr is the typed character, if any.
    void Key(int key, int chr = 0);
    void Type(const std::string& text);

    QLMFramework::CEntity* Top();
    template <class T> T* TopIs() { return dynamic_cast<T*>(Top()); }
    // Whether the entity is the screen on top or lies under it.
    bool IsUnderTop(QLMFramework::CEntity& entity);
    // The GUI entity of that name a player could click now: alive, shown, not paused, taking
    // presses, mostly faded in, its rectangle on the screen; one under the top screen first. Null when there
    // is none.
    QLMFramework::CGUIEntity* FindButton(const std::string& name);
    // FindButton's button when it lies under the screen on top; null otherwise.
    QLMFramework::CGUIEntity* FindButtonOnTop(const std::string& name);
    // Hovers over the button's centre and, once the button itself is what lies under the mouse,
    // presses and releases there. False, with a note, when no such button can be clicked.
    bool ClickButton(const std::string& name);
    bool ClickButton(QLMFramework::CGUIEntity& button);

private:
    CHeadlessSession& m_Session;
    float m_fGameSeconds = 0.0f;
    std::deque<std::string> m_Journal;
    std::function<void()> m_FrameWatcher;
};

} // namespace QLMTest
