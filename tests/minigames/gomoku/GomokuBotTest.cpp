#include "minigames/gomoku/GomokuEntity.h"
#include "minigames/gomoku/GomokuField.h"
#include "minigames/gomoku/GomokuScreen.h"

#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/gomoku/ChoiceGomokuScreen.h"
#include "minigames/gomoku/Field.h"
#include "minigames/gomoku/WinGomokuScreen.h"
#include "support/MiniGameBot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using namespace QLMFramework;

// Five in a row played by a bot against the computer: on each of its turns it lays its egg in the
// free nest that makes its own longest line, or blocks the computer's longer one.
class GomokuBotTest : public QLMTest::CMiniGameBotTest
{
protected:
    static CGomokuEntity* ChooseNest(const CGomokuField& board)
    {
        CGomokuEntity* best = nullptr;
        unsigned bestValue = 0;
        for (CGomokuEntity* cell : board.GetCells())
        {
            if (cell->GetOwner() != CField::kEmpty)
                continue;
            const unsigned own = board.GetRules()->GetLineLength(cell->GetI(), cell->GetJ(), CField::kPlayer);
            const unsigned theirs =
                board.GetRules()->GetLineLength(cell->GetI(), cell->GetJ(), CField::kComputer);
            const unsigned value = own >= 5 ? 100 : (theirs >= 4 ? 50 : 2 * own + theirs);
            if (!best || value > bestValue)
            {
                best = cell;
                bestValue = value;
            }
        }
        return best;
    }
    // Until the board is full: whenever it is the bot's turn, a click on the chosen nest.
    bool PlayToTheEnd(CGomokuField& board)
    {
        while (board.GetState() != CGomokuField::kGameOver)
        {
            if (!m_Bot.WaitUntil(
                    [&board]
                    {
                        return board.GetState() == CGomokuField::kGameOver ||
                               (board.GetState() == CGomokuField::kPlayerTurn && !board.IsBusy());
                    },
                    5.0f, "the bot's turn"))
                return false;
            CGomokuEntity* nest = ChooseNest(board);
            if (!nest || board.GetState() != CGomokuField::kPlayerTurn)
                continue;
            m_Bot.Note("lays an egg at " + std::to_string(nest->GetI()) + "," + std::to_string(nest->GetJ()));
            m_Bot.Click(nest->GetWorldX(), nest->GetWorldY());
        }
        return true;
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
    ASSERT_TRUE(m_Bot.WaitUntil([this] { return TopIs<CGomokuScreen>() != nullptr; }, 5.0f, "gomoku"));
    CGomokuScreen* game = TopIs<CGomokuScreen>();
    m_Bot.ReadTheRules();
    ASSERT_NE(m_Bot.AwaitTop<CChoiceGomokuScreen>(3.0f, "the side choice"), nullptr);
    // The computer's pick among equally good nests repeats from run to run.
    std::srand(65u);
    ASSERT_TRUE(m_Bot.ClickButton("PLAY"));
    ASSERT_TRUE(m_Bot.WaitUntil([&] { return Top() == game && game->GetBoard(); }, 3.0f, "the board"));
    CGomokuField* board = game->GetBoard();

    ASSERT_TRUE(PlayToTheEnd(*board));
    const int collected = board->CountCollected();
    EXPECT_GT(collected, 0) << "the bot's rows hatch";
    auto* result = m_Bot.AwaitTop<CWinGomokuScreen>(8.0f, "the result");
    ASSERT_NE(result, nullptr);
    EXPECT_FLOAT_EQ(Profile().m_Cargo.GetEggs(), eggs + static_cast<float>(collected));
    ASSERT_TRUE(m_Bot.ClickButton("OK"));
    ASSERT_TRUE(BackOnTheIsland(15.0f));
    EXPECT_FLOAT_EQ(Profile().m_Cargo.GetEggs(), eggs + static_cast<float>(collected)) << "paid once";
}

} // namespace
