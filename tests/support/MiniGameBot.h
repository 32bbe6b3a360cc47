#pragma once

#include "framework/scene/Entity.h"
#include "support/HeadlessSession.h"
#include "support/MenuGame.h"
#include "support/PlayerBot.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{
class CGUIEntity;
class EntityManager;
} // namespace QLMFramework

namespace QLMTest
{

// The player bot with what the mini-games add: waiting for a game's screen and reading its rules.
class CMiniGameBot : public CPlayerBot
{
public:
    using CPlayerBot::CPlayerBot;

    // The screen on top once it is of that type and fully faded in, waited for at most the seconds.
    template <class T> T* AwaitTop(float seconds, const std::string& what)
    {
        WaitUntil([this] { return TopIs<T>() && Top()->GetWorldAlpha() == 1.0f; }, seconds, what);
        return TopIs<T>() && Top()->GetWorldAlpha() == 1.0f ? TopIs<T>() : nullptr;
    }
    // The OK of a game's rules window, when the rules stand on top: a player reads them and goes on.
    void ReadTheRules();
};

// A new game started from the main menu as a player starts it, with a bot at the controls. The
// core's and the C library's random numbers are seeded before the game boots (BOTSEED picks
// another seed than the default), so a run repeats; each test prints its seed and the game time it
// took, and a failing one (or any, with BOTJOURNAL set) the bot's journal.
class CMiniGameBotTest : public CMenuGameTest
{
protected:
    static constexpr unsigned kDefaultSeed = 20260101u;

    void SetUp() override;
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
    unsigned m_nSeed = kDefaultSeed;
};

} // namespace QLMTest
