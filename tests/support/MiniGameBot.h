#pragma once

#include "framework/scene/Entity.h"
#include "support/HeadlessSession.h"
#include "support/MenuGame.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace QLMFramework
{
class CGUIEntity;
class EntityManager;
} // namespace QLMFramework

namespace QLMTest
{

// A player at the mouse and keyboard of a headless game, for the mini-games. It acts only through
// the core's input (moves, presses, releases, drags, keys) and the frames it steps; it may read
// anything to decide what to do next. Every action goes into its journal, which a failing test
// prints with the game time.
class CMiniGameBot
{
public:
    explicit CMiniGameBot(CHeadlessSession& session) : m_Session(session) {}

    QLMFramework::EntityManager& Manager();
    // Game seconds (frame time times the game's time scale) of the frames this bot stepped.
    float GameSeconds() const { return m_fGameSeconds; }
    // One line of what the bot did or saw, stamped with the game time.
    void Note(const std::string& line);
    // The last lines of the journal, oldest first, one a line.
    std::string Journal() const;

    void Frames(int n = 1);
    void Wait(float seconds);
    // Steps until done holds, for at most the real seconds; a timeout is noted with what the bot
    // was waiting for, and answers false.
    bool WaitUntil(const std::function<bool()>& done, float seconds, const std::string& what);

    // The mouse moves there and the frame that sees it is stepped.
    void MoveTo(float x, float y);
    // Moves there, then presses and releases the button, one frame each.
    void Click(float x, float y, int button = 1);
    // Presses at the start, moves in even steps a frame each, and releases at the end.
    void Drag(float fromX, float fromY, float toX, float toY, int steps = 8);
    // A key pressed in one frame and released in the next.
    void Key(int key);

    QLMFramework::CEntity* Top();
    template <class T> T* TopIs() { return dynamic_cast<T*>(Top()); }
    // The screen on top once it is of that type and fully faded in, waited for at most the seconds.
    template <class T> T* AwaitTop(float seconds, const std::string& what)
    {
        WaitUntil([this] { return TopIs<T>() && Top()->GetWorldAlpha() == 1.0f; }, seconds, what);
        return TopIs<T>() && Top()->GetWorldAlpha() == 1.0f ? TopIs<T>() : nullptr;
    }
    // The GUI entity of that name a player could click now: alive, shown, not paused, mostly faded
    // in, its middle on the screen, under the top screen first. Null when there is none.
    QLMFramework::CGUIEntity* FindButton(const std::string& name);
    // Hovers over the button's middle and, once the button itself is what lies under the mouse,
    // clicks there. False, with a note, when no such button can be clicked.
    bool ClickButton(const std::string& name);
    // The OK of a game's rules window, when the rules stand on top: a player reads them and goes on.
    void ReadTheRules();

private:
    CHeadlessSession& m_Session;
    float m_fGameSeconds = 0.0f;
    std::deque<std::string> m_Journal;
};

// A new game started from the main menu as a player starts it, with a bot at the controls; a
// failing test prints the bot's journal.
class CMiniGameBotTest : public CMenuGameTest
{
protected:
    void TearDown() override;

    // A new game's island, its first task announced and put away, nothing over it.
    void ReachTheIsland();
    // What the island does when the player goes into the game there (the game controller's
    // opening, called by hand): the island is saved and closed and the game opens.
    void OpenFromTheIslandByHand(std::int32_t miniGame);
    // Steps until the island is back on top and fully shown, after a game.
    bool BackOnTheIsland(float seconds);
    // The game's screen of that type opened from the island by hand, its rules read: null when it
    // does not come up on top.
    template <class T> T* EnterFromTheIslandByHand(std::int32_t miniGame)
    {
        OpenFromTheIslandByHand(miniGame);
        if (!m_Bot.WaitUntil([this] { return TopIs<T>() != nullptr; }, 5.0f, "the game"))
            return nullptr;
        T* game = TopIs<T>();
        m_Bot.ReadTheRules();
        return m_Bot.WaitUntil([&] { return Top() == game; }, 3.0f, "the game after its rules") ? game
                                                                                                : nullptr;
    }
    // The result window of a won game read and closed with its OK, and the island shown again;
    // false when one of them does not come.
    bool TakeTheResultBackToTheIsland(float seconds);

    CMiniGameBot m_Bot{m_Session};
};

} // namespace QLMTest
