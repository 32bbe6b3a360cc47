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
    // A game's rules window stands on top.
    bool AreTheRulesOnTop();
};

// The profile file of one player, TESTER, as the game leaves it after the credits: the campaign won,
// no saved island. Written into the session's per-user folder before the game starts, as a player's
// own file from an earlier session; the games list opens all eight games to such a player.
void SaveTheProfileOfAPlayerWhoWonTheCampaign(const CHeadlessSession& session);

// The game started from the main menu as a player starts it, with a bot at the controls, by a
// player who has won the campaign (SaveTheProfileOfAPlayerWhoWonTheCampaign). The core's and the C
// library's random numbers are seeded before the game boots (BOTSEED picks another seed than the
// default), so a run repeats; each test prints its seed and the game time it took, and a failing
// one (or any, with BOTJOURNAL set) the bot's journal.
class CMiniGameBotTest : public CMenuGameTest
{
protected:
    static constexpr unsigned kDefaultSeed = 20260101u;

    void SetUp() override;
    void TearDown() override;

    // The main menu's games list, and in it a click on the picture of that name, as a player opens
    // a game there; false, with a failure, when either is not there to click.
    bool ClickInTheGamesList(const std::string& picture);
    // The game's screen of that type opened by a click on its picture in the games list, its rules
    // read: null, with a failure naming the screen on top, when it does not come up on top.
    template <class T> T* EnterFromTheGamesList(const std::string& picture)
    {
        return ClickInTheGamesList(picture) ? AwaitTheGame<T>("the game of " + picture) : nullptr;
    }
    // Steps until the games list is back on top and fully shown, after a game.
    bool BackOnTheGamesList(float seconds);
    // The result window of a won game read and closed with its OK, and the games list shown again;
    // false when one of them does not come.
    bool TakeTheResultBackToTheGamesList(float seconds);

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
        return AwaitTheGame<T>("the game " + std::to_string(miniGame));
    }
    // The result window of a won game read and closed with its OK, and the island shown again;
    // false when one of them does not come.
    bool TakeTheResultBackToTheIsland(float seconds);

    // The game's screen of that type on top once it has opened, its rules read (they may come up
    // over it at once): null, with a failure naming what was awaited and the screen on top, when it
    // does not come.
    template <class T> T* AwaitTheGame(const std::string& what)
    {
        if (!m_Bot.WaitUntil([this] { return TopIs<T>() != nullptr || m_Bot.AreTheRulesOnTop(); }, 5.0f,
                             what))
        {
            ADD_FAILURE() << what << " did not come up; on top: " << TopName();
            return nullptr;
        }
        m_Bot.ReadTheRules();
        if (!m_Bot.WaitUntil([this] { return TopIs<T>() != nullptr; }, 3.0f, what + " after its rules"))
        {
            ADD_FAILURE() << what << " is not on top after its rules; on top: " << TopName();
            return nullptr;
        }
        return TopIs<T>();
    }
    // The class of the screen on top, for a failure to name it.
    std::string TopName();

    CMiniGameBot m_Bot{m_Session};
    unsigned m_nSeed = kDefaultSeed;
};

} // namespace QLMTest
