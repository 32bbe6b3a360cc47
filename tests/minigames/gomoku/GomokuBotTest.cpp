#include "minigames/gomoku/GomokuEntity.h"
#include "minigames/gomoku/GomokuField.h"
#include "minigames/gomoku/GomokuScreen.h"

#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/gomoku/ChoiceGomokuScreen.h"
#include "minigames/gomoku/Field.h"
#include "minigames/gomoku/WinGomokuScreen.h"
#include "support/MiniGameBot.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{

using namespace QLMFramework;

// Five in a row played by a bot against the computer: on each of its turns it lays its egg in the
// free nest that counts most over every row of five nests through it, in the four directions: a row
// holding only its own eggs counts the more the more it holds (four make five), one holding only
// the computer's counts a little less (four must be blocked), a mixed row nothing.
class GomokuBotTest : public QLMTest::CMiniGameBotTest
{
protected:
    static constexpr int kRow = 5;
    static long long Value(const CField& rules, int i, int j)
    {
        static constexpr long long kOwn[kRow] = {1, 10, 100, 1000, 1000000};
        static constexpr long long kTheirs[kRow] = {1, 8, 80, 800, 100000};
        static constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        long long value = 0;
        for (const auto& d : kDirections)
        {
            // Every row of five nests in this direction that holds (i, j).
            for (int start = -(kRow - 1); start <= 0; ++start)
            {
                int own = 0, theirs = 0;
                bool onBoard = true;
                for (int k = start; k < start + kRow && onBoard; ++k)
                {
                    const int ci = i + k * d[0], cj = j + k * d[1];
                    onBoard = rules.InBounds(ci, cj);
                    if (onBoard && rules.At(ci, cj) == CField::kPlayer)
                        ++own;
                    else if (onBoard && rules.At(ci, cj) == CField::kComputer)
                        ++theirs;
                }
                if (!onBoard || (own > 0 && theirs > 0))
                    continue;
                value += theirs > 0 ? kTheirs[theirs] : kOwn[own];
            }
        }
        return value;
    }
    static CGomokuEntity* ChooseNest(const CGomokuField& board)
    {
        CGomokuEntity* best = nullptr;
        long long bestValue = -1;
        for (CGomokuEntity* cell : board.GetCells())
        {
            if (cell->GetOwner() != CField::kEmpty)
                continue;
            const long long value = Value(*board.GetRules(), cell->GetI(), cell->GetJ());
            if (value > bestValue)
            {
                best = cell;
                bestValue = value;
            }
        }
        return best;
    }
    // Until the board is full: whenever it is the bot's turn, a click on the chosen nest. Each
    // turn lays an egg, so a game ends within as many clicks as the board has nests; the bound
    // allows each click one miss. A turn with no free nest to choose fails at once.
    ::testing::AssertionResult PlayToTheEnd(CGomokuField& board)
    {
        const std::size_t mostClicks = 2 * board.GetCells().size();
        for (std::size_t clicks = 0; board.GetState() != CGomokuField::kGameOver; ++clicks)
        {
            if (clicks == mostClicks)
                return ::testing::AssertionFailure()
                       << "the game was not over after " << clicks << " clicks on free nests of a board of "
                       << board.GetCells().size() << " nests";
            if (!m_Bot.WaitUntil(
                    [&board]
                    {
                        return board.GetState() == CGomokuField::kGameOver ||
                               (board.GetState() == CGomokuField::kPlayerTurn && !board.IsBusy());
                    },
                    5.0f, "the bot's turn"))
                return ::testing::AssertionFailure() << "the bot's turn did not come within 5 s";
            if (board.GetState() == CGomokuField::kGameOver)
                break;
            CGomokuEntity* nest = ChooseNest(board);
            if (!nest)
                return ::testing::AssertionFailure()
                       << "no free nest to lay an egg in on the bot's turn, with the game not over";
            m_Bot.Note("lays an egg at " + std::to_string(nest->GetI()) + "," + std::to_string(nest->GetJ()));
            m_Bot.Click(nest->GetWorldX(), nest->GetWorldY());
        }
        return ::testing::AssertionSuccess();
    }
    // From the game's opening: the rules read, the green dinosaur chosen with PLAY, and the whole
    // board played to its result: the eggs the bot's rows hatched.
    void PlayAWholeGame(int& collected)
    {
        ASSERT_TRUE(m_Bot.WaitUntil([this] { return TopIs<CGomokuScreen>() != nullptr; }, 5.0f, "gomoku"));
        CGomokuScreen* game = TopIs<CGomokuScreen>();
        m_Bot.ReadTheRules();
        ASSERT_NE(m_Bot.AwaitTop<CChoiceGomokuScreen>(3.0f, "the side choice"), nullptr);
        ASSERT_TRUE(m_Bot.ClickButton("PLAY"));
        ASSERT_TRUE(m_Bot.WaitUntil([&] { return Top() == game && game->GetBoard(); }, 3.0f, "the board"));
        CGomokuField* board = game->GetBoard();
        ASSERT_TRUE(PlayToTheEnd(*board));
        collected = board->CountCollected();
        EXPECT_GT(collected, 0) << "the bot's rows hatch";
        ASSERT_NE(m_Bot.AwaitTop<CWinGomokuScreen>(8.0f, "the result"), nullptr);
    }
};

// From the island, opened there by hand as the stable's finished yard opens it: the rules read, the
// green dinosaur chosen with PLAY, the whole board played against the computer to its result,
// whose eggs go into the profile's food; back on the island after OK.
TEST_F(GomokuBotTest, ABotPlaysAWholeGameFromTheIslandOpenedByHandAndItsEggsAreStored)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheIsland());
    const float eggs = Profile().m_Cargo.GetEggs();
    ASSERT_NO_FATAL_FAILURE(OpenFromTheIslandByHand(MAGIC_PLACE_GOMOKU));
    int collected = 0;
    ASSERT_NO_FATAL_FAILURE(PlayAWholeGame(collected));
    EXPECT_FLOAT_EQ(Profile().m_Cargo.GetEggs(), eggs + static_cast<float>(collected));
    ASSERT_TRUE(m_Bot.ClickButton("OK"));
    ASSERT_TRUE(BackOnTheIsland(15.0f));
    // The island, loaded again, keeps every egg paid, once.
    EXPECT_FLOAT_EQ(Profile().m_Cargo.GetEggs(), eggs + static_cast<float>(collected));
}

// From the main menu's games list, where a player who has won the campaign clicks its picture: the
// rules read, the green dinosaur chosen, the whole board played to its result, and the list back
// after OK, the game having paid nothing.
TEST_F(GomokuBotTest, APlayerWhoWonTheCampaignPlaysAWholeGameFromTheGamesListAndComesBackToIt)
{
    const float eggs = Profile().m_Cargo.GetEggs();
    ASSERT_TRUE(ClickInTheGamesList("ButtonMiniGameGomoku"));
    int collected = 0;
    ASSERT_NO_FATAL_FAILURE(PlayAWholeGame(collected));
    ASSERT_TRUE(m_Bot.ClickButton("OK"));
    ASSERT_TRUE(BackOnTheGamesList(5.0f));
    EXPECT_FLOAT_EQ(Profile().m_Cargo.GetEggs(), eggs);
}

} // namespace
