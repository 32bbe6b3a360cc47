/*
 * Checks the rules, scoring and move search of a five-in-a-row board. Positions are drawn as rows
 * of text, set up through Place, and then questioned directly or searched. Search works on top of
 * the other parts: it fills a candidate list for the ply, takes a winning candidate at once,
 * otherwise scores the moves, and leaves its answer in the best move. Candidate lists are thinned
 * with rand, which is global state, so tests that depend on particular draws call srand just
 * before generating or searching.
 */
#include "minigames/gomoku/Field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

using Rows = std::vector<std::string>;
using Cells = std::vector<SGomokuPos>;

// A square board from rows of '.', 'X' (the player) and 'O' (the computer): the character's place
// in its row is i, the row's number j, as the board shows them on screen.
std::unique_ptr<CField> Board(const Rows& rows)
{
    // The number of rows alone sets the board's side, so the rows must be as long as there are
    // rows. Place's result is dropped here: a character past the side would be lost without a
    // message.
    auto field = std::make_unique<CField>(static_cast<int>(rows.size()));
    for (std::size_t j = 0; j < rows.size(); ++j)
    {
        for (std::size_t i = 0; i < rows[j].size(); ++i)
        {
            // Anything other than '.' and 'X' becomes a computer stone, so a mistyped character
            // changes the position instead of failing.
            if (rows[j][i] != '.')
                field->Place(static_cast<int>(i), static_cast<int>(j),
                             rows[j][i] == 'X' ? CField::kPlayer : CField::kComputer);
        }
    }
    return field;
}

// Each row gets a newline in front, so the board starts on a line of its own below the failure
// message and its columns stay aligned.
std::string Describe(const Rows& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += "\n" + row;
    return text;
}

TEST(GomokuRulesTest, PlaceTakesOnlyEmptyCellsOnTheBoard)
{
    CField field(10);
    EXPECT_TRUE(field.Place(9, 0, CField::kPlayer));
    EXPECT_FALSE(field.Place(9, 0, CField::kComputer));
    EXPECT_EQ(field.At(9, 0), CField::kPlayer);
    for (const SGomokuPos outside :
         {SGomokuPos{-1, 0}, SGomokuPos{0, -1}, SGomokuPos{10, 0}, SGomokuPos{0, 10}})
        EXPECT_FALSE(field.Place(outside.m_nI, outside.m_nJ, CField::kPlayer))
            << outside.m_nI << "," << outside.m_nJ;
    // Placing stones, accepted or refused, leaves the best move at its initial (0, 0); searching
    // is what changes it.
    EXPECT_EQ(field.GetBestMove(), (SGomokuPos{0, 0}));
}

// The name does not matter, known or not, the empty one included: the depth is 1 before and after
// each call.
TEST(GomokuRulesTest, AnyDifficultySearchesOnePly)
{
    CField field(10);
    EXPECT_EQ(field.GetDepth(), 1);
    for (const char* name : {"", "Easy", "Hard", "Impossible"})
    {
        field.SetDifficulty(name);
        EXPECT_EQ(field.GetDepth(), 1) << name;
    }
}

TEST(GomokuRulesTest, IsFullOnlyWithoutAnEmptyCell)
{
    EXPECT_FALSE(Board({"XO.", "OXO", "XOX"})->IsFull());
    EXPECT_TRUE(Board({"XOX", "OXO", "XOX"})->IsFull());
}

// One question to the board: how long a line of `who` would run through `cell`, counting the cell
// itself as one of theirs.
struct SLineCase
{
    Rows rows;
    SGomokuPos cell;
    int who;
    unsigned length;
};

TEST(GomokuRulesTest, LineLengthCountsTheCellWhateverItHolds)
{
    // The length is one for the cell plus the matching stones met walking both ways from it. In
    // "XOX.XX" at i = 3 the left walk takes the X at 2 and stops at the O at 1, the right walk
    // takes 4 and 5, so 1 + 1 + 2 = 4.
    const SLineCase cases[] = {
        // An empty cell between two runs of two closes a five.
        {{"XX.XX", ".....", ".....", ".....", "....."}, {2, 0}, CField::kPlayer, 5},
        // The other side's stone in the cell itself is not looked at.
        {{"XXOXX", ".....", ".....", ".....", "....."}, {2, 0}, CField::kPlayer, 5},
        // The other side's stone ends a walk.
        {{"XOX.XX", "......", "......", "......", "......", "......"}, {3, 0}, CField::kPlayer, 4},
        // The board's edge ends a walk.
        {{"X....", "X....", ".....", "X....", "....."}, {0, 2}, CField::kPlayer, 4},
        {{".....", ".O...", "..O..", "...O.", "....."}, {0, 0}, CField::kComputer, 4},
        {{"....O", "...O.", ".....", ".O...", "O...."}, {2, 2}, CField::kComputer, 5},
        {{"......", "......", "......", "......", "......", "......"}, {2, 2}, CField::kPlayer, 1},
        // The longest of the four directions wins.
        {{"..X...", "..X...", "XX.X..", "..X...", "......", "......"}, {2, 2}, CField::kPlayer, 4},
        // Six in a row count as a line of five.
        {{"OOO.OO", "......", "......", "......", "......", "......"}, {3, 0}, CField::kComputer, 6},
    };
    for (const SLineCase& c : cases)
    {
        const auto field = Board(c.rows);
        EXPECT_EQ(field->GetLineLength(c.cell.m_nI, c.cell.m_nJ, c.who), c.length) << Describe(c.rows);
        // Winning is five or more, so a six wins too. IsWinningMove does not ask whether the cell
        // is empty: the second case expects true on a cell that holds an O. A caller choosing a
        // move must check that separately.
        EXPECT_EQ(field->IsWinningMove(c.cell.m_nI, c.cell.m_nJ, c.who), c.length >= 5) << Describe(c.rows);
    }
}

// `dir` is the direction asked for: 1 along i, 2 along j, 3 the main diagonal, 4 the other one, 0
// for whichever comes first. `found` is the expected return value, the direction that held a line
// of at least five, or 0 for none.
struct SCollectCase
{
    const char* what;
    Rows rows;
    int who;
    SGomokuPos cell;
    int dir;
    int found;
    Cells cells;
};

TEST(GomokuRulesTest, CollectLineListsTheLineFromOneEndToTheOther)
{
    // Row 2 and column 2 each hold five stones and share (2, 2), while both diagonals through it
    // hold nothing else. The same cell therefore answers differently for directions 0, 2, 3 and 5.
    const Rows cross = {"..X...", "..X...", "XXXXX.", "..X...", "..X...", "......"};
    const SCollectCase cases[] = {
        {"along i, low i first",
         {"......", ".XXXXX", "......", "......", "......", "......"},
         CField::kPlayer,
         {3, 1},
         1,
         1,
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {"along j, low j first",
         {".O....", ".O....", ".O....", ".O....", ".O....", ".O...."},
         CField::kComputer,
         {1, 4},
         2,
         2,
         {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}},
        {"main diagonal, highest indices first",
         {"X.....", ".X....", "..X...", "...X..", "....X.", "......"},
         CField::kPlayer,
         {1, 1},
         3,
         3,
         {{4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}}},
        {"other diagonal, far (-, +) end first",
         {"....X.", "...X..", "..X...", ".X....", "X.....", "......"},
         CField::kPlayer,
         {2, 2},
         4,
         4,
         {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
        {"direction 0 takes the first direction that succeeds",
         cross,
         CField::kPlayer,
         {2, 2},
         0,
         1,
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"an asked direction alone",
         cross,
         CField::kPlayer,
         {2, 2},
         2,
         2,
         {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"no line in the asked direction", cross, CField::kPlayer, {2, 2}, 3, 0, {}},
        {"four are no line",
         {"OOOO..", "......", "......", "......", "......", "......"},
         CField::kComputer,
         {0, 0},
         0,
         0,
         {}},
        {"the cell counts whatever it holds",
         {"XX.XX.", "......", "......", "......", "......", "......"},
         CField::kPlayer,
         {2, 0},
         1,
         1,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"the other side ends the walks",
         {"OXXXXXO", ".......", ".......", ".......", ".......", ".......", "......."},
         CField::kPlayer,
         {5, 0},
         0,
         1,
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {"no such direction", cross, CField::kPlayer, {2, 2}, 5, 0, {}},
    };
    for (const SCollectCase& c : cases)
    {
        const auto field = Board(c.rows);
        // The list starts with a stale cell, so the comparison below also proves that CollectLine
        // empties it first, even when it finds no line and returns 0.
        Cells out = {{9, 9}};
        EXPECT_EQ(field->CollectLine(c.who, c.cell.m_nI, c.cell.m_nJ, out, c.dir), c.found) << c.what;
        EXPECT_EQ(out, c.cells) << c.what;
    }
}

TEST(GomokuRulesTest, AnEmptyBoardHasNoCandidatesAndKeepsTheBestMove)
{
    CField field(10);
    EXPECT_EQ(field.GenerateMoves(0), 0);
    // Without candidates the score is a neutral 0, not a loss, and the bounds passed in do not
    // leak out as the result.
    EXPECT_EQ(field.Search(CField::kComputer, 1, 0, -CField::kWinScore, CField::kWinScore), 0);
    EXPECT_EQ(field.GetBestMove(), (SGomokuPos{0, 0}));
}

TEST(GomokuRulesTest, AFullBoardHasNoCandidatesAndKeepsTheBestMove)
{
    // The only empty cell is (3, 3), and the first empty cell of the box is never thinned away, so
    // this search must choose it without any seeding.
    const auto field = Board({"XOXOX", "XOXOX", "OXOXO", "OXO.O", "XOXOX"});
    field->Search(CField::kComputer, 1, 0, -CField::kWinScore, CField::kWinScore);
    EXPECT_EQ(field->GetBestMove(), (SGomokuPos{3, 3}));
    ASSERT_TRUE(field->Place(3, 3, CField::kComputer));
    EXPECT_EQ(field->GenerateMoves(0), 0);
    EXPECT_EQ(field->Search(CField::kComputer, 1, 0, -CField::kWinScore, CField::kWinScore), 0);
    // The old answer survives a search that had nothing to choose from. GetBestMove alone can't
    // tell a fresh move from a stale one, and here it names an occupied cell.
    EXPECT_EQ(field->GetBestMove(), (SGomokuPos{3, 3}));
}

// The thinning draws from rand: seeded, each draw is one case. Whatever the draws, the candidates
// are the empty cells of the stones' box widened by one and clipped to the board, in box order, the
// box's first empty cell always among them, about one in three of the rest with it.
TEST(GomokuRulesTest, CandidatesComeFromTheWidenedBoxOfStones)
{
    // The bounds are inclusive and already widened and clipped. In the first case the stones at
    // (4, 3) and (5, 4) give i from 3 to 6 and j from 2 to 5: 16 cells, 14 of them empty.
    struct SBoxCase
    {
        Rows rows;
        int lowI, highI, lowJ, highJ;
    };
    const SBoxCase cases[] = {
        {{"..........", "..........", "..........", "....X.....", ".....O....", "..........", "..........",
          "..........", "..........", ".........."},
         3,
         6,
         2,
         5},
        // Clipped at the edges.
        {{"X.........", "..........", "..........", "..........", "..........", "..........", "..........",
          "..........", "..........", ".........O"},
         0,
         9,
         0,
         9},
        {{"..........", "..........", "..........", "..........", "..........", "..........", "..........",
          "..........", "..........", "X........."},
         0,
         1,
         8,
         9},
    };
    for (const SBoxCase& c : cases)
    {
        const auto field = Board(c.rows);
        std::vector<SGomokuPos> box;
        // Box order is i outside, j inside, and the generator has to scan the same way for the
        // order check to hold. In the corner case (0, 0) holds a stone, so the first empty cell is
        // (0, 1).
        for (int i = c.lowI; i <= c.highI; ++i)
        {
            for (int j = c.lowJ; j <= c.highJ; ++j)
            {
                if (field->At(i, j) == CField::kEmpty)
                    box.push_back({i, j});
            }
        }
        std::vector<int> seen(box.size(), 0);
        int kept = 0;
        for (unsigned seed = 1; seed <= 300; ++seed)
        {
            std::srand(seed);
            const int count = field->GenerateMoves(2);
            const auto candidates = field->GetCandidates(2);
            ASSERT_EQ(static_cast<int>(candidates.size()), count);
            ASSERT_GE(count, 1);
            EXPECT_EQ(candidates.front(), box.front()) << Describe(c.rows);
            auto place = box.begin();
            for (const SGomokuPos& move : candidates)
            {
                // The search resumes from the previous match instead of the start of the box, so a
                // candidate that lies earlier in box order is not found and fails the assertion.
                place = std::find(place, box.end(), move);
                ASSERT_NE(place, box.end()) << "outside the box or out of order: " << move.m_nI << ","
                                            << move.m_nJ << Describe(c.rows);
                ++seen[static_cast<std::size_t>(place - box.begin())];
            }
            // The first cell is kept on every draw, so it is left out; counting it would push the
            // share up, most of all in the box with three empty cells.
            kept += count - 1;
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n > 0; })) << Describe(c.rows);
        // In the first case 13 cells can be thinned, which makes 300 * 13 = 3900 chances and about
        // 1300 kept. The limits are wide because the sequence rand gives for a seed differs
        // between C libraries.
        const double share = kept / (300.0 * static_cast<double>(box.size() - 1));
        EXPECT_GT(share, 0.25) << Describe(c.rows);
        EXPECT_LT(share, 0.42) << Describe(c.rows);
    }
}

struct SScoreCase
{
    Rows rows;
    int who;
    int score;
};

// Seen from `who`, a window held by one side alone with two or more stones adds 100 per own stone
// or takes off 1 per stone of the other side. Five in a window earn just 500: the win score comes
// from Search, not from here.
TEST(GomokuRulesTest, EvaluateCountsWindowsOfFiveThatOneSideHolds)
{
    // A row of 10 has 6 windows, which makes 60 for each axis, and each diagonal direction has 6 *
    // 6 = 36 starting cells. Together that is 60 + 60 + 36 + 36 = 192 windows of five stones.
    const Rows full10(10, "XXXXXXXXXX");
    const SScoreCase cases[] = {
        // A 5 by 5 board has one window per row and column and one per diagonal.
        {{"XX...", ".....", ".....", ".....", "....."}, CField::kPlayer, 200},
        {{"XX...", ".....", ".....", ".....", "....."}, CField::kComputer, -2},
        {{"XXX..", ".....", ".....", ".....", "....."}, CField::kPlayer, 300},
        {{"OOOO.", ".....", ".....", ".....", "....."}, CField::kPlayer, -4},
        // A window that both sides hold counts for neither; single stones count for nothing.
        {{"XXO..", ".....", ".....", ".....", "....."}, CField::kPlayer, 0},
        {{"X....", ".....", "..O..", ".....", "....X"}, CField::kComputer, 0},
        // Both diagonals: X on the main one, O on the other.
        {{"X...O", ".X.O.", ".....", ".....", "....."}, CField::kPlayer, 200 - 2},
        // On 10 by 10, 60 windows along each axis and 36 along each diagonal, none off the board.
        {full10, CField::kPlayer, 100 * 5 * 192},
        {full10, CField::kComputer, -5 * 192},
        // Too small for a window.
        {{"XXXX", "XXXX", "XXXX", "XXXX"}, CField::kPlayer, 0},
    };
    for (const SScoreCase& c : cases)
        EXPECT_EQ(Board(c.rows)->Evaluate(c.who), c.score) << Describe(c.rows);
}

TEST(GomokuRulesTest, AWinningCandidateIsTakenAtOnce)
{
    // The winning cell is the first of the box, so no draw can thin it away.
    struct SWinCase
    {
        Rows rows;
        int ply;
        SGomokuPos win;
    };
    // In the first case the stones span j from 1 to 5 at i = 0, so the widened box starts at (0,
    // 0), which completes five. In the others the cells (0, 0) to (0, 2) are taken, which makes
    // the gap at (0, 3) the first empty one.
    const SWinCase cases[] = {
        {{"......", "O.....", "O.....", "O.....", "O.....", "X....."}, 0, {0, 0}},
        // Six in a row; below ply 0 the score says so, but the best move is not touched.
        {{"O......", "O......", "O......", ".......", "O......", "O......", "X......"}, 0, {0, 3}},
        {{"O......", "O......", "O......", ".......", "O......", "O......", "X......"}, 3, {0, 3}},
    };
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        for (const SWinCase& c : cases)
        {
            std::srand(seed);
            const auto field = Board(c.rows);
            // The ply is taken off the win score, so a win reached sooner is worth more than the
            // same win deeper in the search.
            EXPECT_EQ(field->Search(CField::kComputer, 1, c.ply, -CField::kWinScore, CField::kWinScore),
                      CField::kWinScore - c.ply)
                << Describe(c.rows);
            EXPECT_EQ(field->GetBestMove(), (c.ply == 0 ? c.win : SGomokuPos{0, 0})) << Describe(c.rows);
        }
    }
}

// A later candidate has to score strictly higher to replace the best so far. The stone at (2, 2)
// gives a box that starts at (1, 1), so that cell leads the list on each draw.
TEST(GomokuRulesTest, OfEqualScoresTheFirstCandidateWins)
{
    // A board too small for any window scores every move 0.
    bool sawSeveral = false;
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        std::srand(seed);
        const auto field = Board({"....", "....", "..X.", "...."});
        EXPECT_EQ(field->Search(CField::kComputer, 1, 0, -CField::kWinScore, CField::kWinScore), 0);
        EXPECT_EQ(field->GetBestMove(), (SGomokuPos{1, 1}));
        // A draw that kept a single candidate proves nothing about ties, so at least one seed must
        // have offered a real choice.
        sawSeveral = sawSeveral || field->GetCandidates(0).size() > 1;
    }
    EXPECT_TRUE(sawSeveral);
}

TEST(GomokuRulesTest, TheComputerBlocksAFourWheneverTheBlockIsACandidate)
{
    // The box covers i from 0 to 4 and j from 1 to 3 and starts at the empty (0, 1). The block at
    // (4, 2) comes later in it, so it can be thinned away like the others.
    const Rows rows = {".....", ".....", "XXXX.", ".....", "....."};
    const SGomokuPos block{4, 2};
    int kept = 0, thinned = 0;
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        std::srand(seed);
        const auto field = Board(rows);
        const int score = field->Search(CField::kComputer, 1, 0, -CField::kWinScore, CField::kWinScore);
        const auto candidates = field->GetCandidates(0);
        if (std::find(candidates.begin(), candidates.end(), block) != candidates.end())
        {
            ++kept;
            EXPECT_EQ(field->GetBestMove(), block) << "seed " << seed;
            // Blocked, the player holds no window with two or more.
            EXPECT_EQ(score, 0) << "seed " << seed;
        }
        else
        {
            ++thinned;
            EXPECT_NE(field->GetBestMove(), block) << "seed " << seed;
            // The position after the computer's move is scored for the player and negated: four
            // stones in an open window give 4 * 100 = 400, hence -400. Scored from the computer's
            // own side it would be just -4, as the evaluation cases show. That weight is what
            // makes blocking beat the other candidates.
            EXPECT_LE(score, -400) << "seed " << seed;
        }
    }
    // Both branches must have run; otherwise the seeds would have tested only one half of the
    // rule.
    EXPECT_GT(kept, 0);
    EXPECT_GT(thinned, 0);
}

TEST(GomokuRulesTest, ASearchDeeperThanTheListsIsRefusedAndLooksOnePlyAhead)
{
    const Rows rows = {"..........", "..........", "...XO.....", "....X.....", "...O.X....",
                       "..........", "..........", "..........", "..........", ".........."};
    for (const int depth : {20, 25, 1000})
    {
        std::srand(7);
        const auto shallow = Board(rows);
        const int expected = shallow->Search(CField::kComputer, 1, 0, -CField::kWinScore, CField::kWinScore);
        // The same seed is set again so that both searches thin the list alike. Without it the
        // scores and moves could differ because of the draws and not because of the depth.
        std::srand(7);
        const auto deep = Board(rows);
        EXPECT_EQ(deep->Search(CField::kComputer, depth, 0, -CField::kWinScore, CField::kWinScore), expected)
            << depth;
        EXPECT_EQ(deep->GetBestMove(), shallow->GetBestMove()) << depth;
    }
}

TEST(GomokuRulesTest, ABoardLargerThanTheCandidateListsIsCut)
{
    struct SSizeCase
    {
        int asked, side;
    };
    // The side is held between 0 and 22: 23 and 1000 both become 22, and -4 becomes 0.
    for (const SSizeCase c : {SSizeCase{10, 10}, SSizeCase{22, 22}, SSizeCase{23, 22}, SSizeCase{1000, 22},
                              SSizeCase{-4, 0}, SSizeCase{0, 0}})
    {
        CField field(c.asked);
        EXPECT_EQ(field.GetSize(), c.side) << c.asked;
        EXPECT_FALSE(field.Place(c.side, 0, CField::kPlayer)) << c.asked;
        // A board of side 0 has no empty cell and so counts as full, although no stone was ever
        // placed.
        EXPECT_EQ(field.IsFull(), c.side == 0) << c.asked;
    }
    // The widest board fills its candidate list without running past it.
    CField widest(1000);
    // Stones in opposite corners stretch the box over the whole board, the largest there can be:
    // 22 * 22 = 484 cells, less the two taken, leaves at most 482 candidates.
    ASSERT_TRUE(widest.Place(0, 0, CField::kPlayer));
    ASSERT_TRUE(widest.Place(21, 21, CField::kComputer));
    std::srand(3);
    const int count = widest.GenerateMoves(0);
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 22 * 22 - 2);
    // Plies are numbered from 0, so kMaxPlies is one past the last list. An index outside the
    // lists gives no moves, and a negative one gives an empty list.
    EXPECT_EQ(widest.GenerateMoves(CField::kMaxPlies), 0);
    EXPECT_TRUE(widest.GetCandidates(-1).empty());
}

} // namespace
