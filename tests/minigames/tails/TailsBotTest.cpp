#include "minigames/tails/BttnTail.h"
#include "minigames/tails/TailsScreen.h"

#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Geometry.h"
#include "support/MiniGameBot.h"

#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr int kSize = CTailsScreen::kBoardSize;
constexpr char kGap = '.';

// The sliding board solved by a bot with the mouse: it reads where each piece is, finds the
// shortest run of slides home by a breadth-first search, and clicks the piece beside the gap for
// each.
class TailsBotTest : public QLMTest::CMiniGameBotTest
{
protected:
    // Cell by cell, row by row: the home cell of the piece there as a digit, or the gap.
    static std::string Read(const CTailsScreen& game)
    {
        std::string board;
        for (int row = 0; row < kSize; ++row)
        {
            for (int column = 0; column < kSize; ++column)
            {
                const CBttnTail* tile = game.GetTileAt(row, column);
                board += tile ? static_cast<char>('0' + tile->GetHomeCell().row * kSize +
                                                  tile->GetHomeCell().column)
                              : kGap;
            }
        }
        return board;
    }
    static std::string Solved(const std::string& start)
    {
        std::string solved;
        for (int cell = 0; cell < kSize * kSize; ++cell)
            solved += start.find(static_cast<char>('0' + cell)) == std::string::npos
                          ? kGap
                          : static_cast<char>('0' + cell);
        return solved;
    }
    // The cells of the pieces to click, one for each slide, shortest first.
    static std::vector<int> Slides(const std::string& start)
    {
        const std::string goal = Solved(start);
        std::map<std::string, std::pair<std::string, int>> cameFrom{{start, {"", -1}}};
        std::queue<std::string> open;
        open.push(start);
        while (!open.empty() && !cameFrom.count(goal))
        {
            const std::string board = open.front();
            open.pop();
            const int gap = static_cast<int>(board.find(kGap));
            const int gapRow = gap / kSize, gapColumn = gap % kSize;
            for (const auto& [dr, dc] :
                 {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
            {
                const int row = gapRow + dr, column = gapColumn + dc;
                if (row < 0 || row >= kSize || column < 0 || column >= kSize)
                    continue;
                std::string next = board;
                std::swap(next[static_cast<std::size_t>(gap)],
                          next[static_cast<std::size_t>(row * kSize + column)]);
                if (cameFrom.emplace(next, std::pair{board, row * kSize + column}).second)
                    open.push(next);
            }
        }
        std::vector<int> slides;
        for (std::string at = goal; cameFrom.count(at) && !cameFrom[at].first.empty();
             at = cameFrom[at].first)
            slides.insert(slides.begin(), cameFrom[at].second);
        return slides;
    }
    // Reads the board and clicks the piece of each slide home in turn, each once the one before
    // has come to rest.
    void Solve(CTailsScreen& game)
    {
        const std::string start = Read(game);
        const std::vector<int> slides = Slides(start);
        ASSERT_FALSE(slides.empty()) << start << " has a way home";
        for (int cell : slides)
        {
            const CVector at = CTailsScreen::CellCentre(cell / kSize, cell % kSize);
            m_Bot.Note("slides the piece at cell " + std::to_string(cell));
            m_Bot.Click(at.x, at.y);
            ASSERT_TRUE(
                m_Bot.WaitUntil([&game] { return game.GetMovingTile() == nullptr; }, 2.0f, "the slide"));
        }
        EXPECT_EQ(Read(game), Solved(start));
    }
};

// From the island, opened there by hand as the mill's first work opens it: the rules read, the
// board read and solved slide by slide, the win read, and the island back with the 50 experience
// in the profile.
TEST_F(TailsBotTest, ABotSolvesTheSlidingBoardFromTheIslandOpenedByHandAndEarnsItsExperience)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheIsland());
    const int experience = Profile().GetExperience();
    CTailsScreen* game = EnterFromTheIslandByHand<CTailsScreen>(MAGIC_PLACE_TAILS);
    ASSERT_NE(game, nullptr);
    ASSERT_NO_FATAL_FAILURE(Solve(*game));
    ASSERT_TRUE(TakeTheResultBackToTheIsland(10.0f));
    EXPECT_EQ(Profile().GetExperience(), experience + 50);
}

// From the main menu's games list, where a player who has won the campaign clicks its picture: the
// rules read, the board solved slide by slide, the win read, and the list back, the game having
// paid nothing.
TEST_F(TailsBotTest, APlayerWhoWonTheCampaignSolvesTheSlidingBoardFromTheGamesListAndComesBackToIt)
{
    const int experience = Profile().GetExperience();
    CTailsScreen* game = EnterFromTheGamesList<CTailsScreen>("ButtonMiniGameTails");
    ASSERT_NE(game, nullptr);
    ASSERT_NO_FATAL_FAILURE(Solve(*game));
    ASSERT_TRUE(TakeTheResultBackToTheGamesList(10.0f));
    EXPECT_EQ(Profile().GetExperience(), experience);
}

} // namespace
