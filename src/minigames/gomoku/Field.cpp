/*
 * Keeps a square gomoku board, finds runs of stones through a cell and searches for a move with
 * negamax and alpha-beta cuts. Search has GenerateMoves fill the candidate list of its ply, tries
 * each stone on the one shared board, takes it back, and calls Evaluate when the depth is used up.
 * The chosen cell is left in m_BestMove by the call at ply 0. An empty board yields no candidates,
 * so a stone must stand before a search can choose anything.
 */
#include "minigames/gomoku/Field.h"

#include "framework/log/GameLog.h"

#include <algorithm>
#include <cstdlib>

namespace QLMFramework
{

namespace
{

// The steps of the directions 1 to 4: along i, along j, the main diagonal, the other diagonal.
constexpr SGomokuPos kSteps[4] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
// Where CollectLine walks first in each direction; the list starts with that walk reversed, so its
// first and last cells are the two ends of the line.
constexpr SGomokuPos kFirstWalks[4] = {{-1, 0}, {0, -1}, {1, 1}, {-1, 1}};
constexpr int kLineToWin = 5;
constexpr int kWindow = 5;

// Any value but kPlayer, kEmpty included, gives kPlayer, so pass only one of the two sides.
int OtherSide(int who)
{
    return who == CField::kPlayer ? CField::kComputer : CField::kPlayer;
}

int BoundedSize(int n)
{
    if (n >= 0 && n <= CField::kMaxSize)
        return n;
    const int bounded = std::clamp(n, 0, CField::kMaxSize);
    GetGameLog().LogWarning("A gomoku board of side " + std::to_string(n) + " is refused; it has side " +
                            std::to_string(bounded));
    return bounded;
}

} // namespace

// m_Board takes its dimensions from m_nSize, so m_nSize must stay declared before it in the class.
CField::CField(int n)
    : m_nSize(BoundedSize(n)),
      m_Board(static_cast<std::size_t>(m_nSize), std::vector<int>(static_cast<std::size_t>(m_nSize), kEmpty))
{
    SetDifficulty("Easy");
}

CField::~CField() = default;

void CField::SetDifficulty(const std::string&)
{
    m_nDepth = 1;
}

bool CField::InBounds(int i, int j) const
{
    return i >= 0 && i < m_nSize && j >= 0 && j < m_nSize;
}

bool CField::Place(int i, int j, int who)
{
    if (!InBounds(i, j) || m_Board[i][j] != kEmpty)
        return false;
    m_Board[i][j] = who;
    return true;
}

// A cell off the board reads as kEmpty too; Place is what tells the two apart, by refusing it.
int CField::At(int i, int j) const
{
    return InBounds(i, j) ? m_Board[i][j] : kEmpty;
}

// The cell itself counts as one without being read, so the answer is the same before and after the
// stone is placed. With stones at j = 3, 4, 6 and 7, asking about j = 5 gives 1 + 2 + 2 = 5.
unsigned CField::GetLineLength(int i, int j, int who) const
{
    unsigned longest = 0;
    for (const SGomokuPos& step : kSteps)
    {
        unsigned count = 1;
        for (const int sign : {1, -1})
        {
            int ci = i + sign * step.m_nI, cj = j + sign * step.m_nJ;
            while (InBounds(ci, cj) && m_Board[ci][cj] == who)
            {
                ++count;
                ci += sign * step.m_nI;
                cj += sign * step.m_nJ;
            }
        }
        longest = std::max(longest, count);
    }
    return longest;
}

bool CField::IsWinningMove(int i, int j, int who) const
{
    return GetLineLength(i, j, who) >= kLineToWin;
}

// Needs dir from 1 to 4, which CollectLine ensures. For direction 1 at i = 4 with stones from 2 to
// 6, the first walk finds 3, 2; reversed, then followed by 4 and the second walk's 5, 6, the list
// runs from end to end.
void CField::CollectDirection(int who, int i, int j, int dir, std::vector<SGomokuPos>& out) const
{
    const SGomokuPos walk = kFirstWalks[dir - 1];
    out.clear();
    for (int ci = i + walk.m_nI, cj = j + walk.m_nJ; InBounds(ci, cj) && m_Board[ci][cj] == who;
         ci += walk.m_nI, cj += walk.m_nJ)
        out.push_back({ci, cj});
    std::reverse(out.begin(), out.end());
    out.push_back({i, j});
    for (int ci = i - walk.m_nI, cj = j - walk.m_nJ; InBounds(ci, cj) && m_Board[ci][cj] == who;
         ci -= walk.m_nI, cj -= walk.m_nJ)
        out.push_back({ci, cj});
}

int CField::CollectLine(int who, int i, int j, std::vector<SGomokuPos>& out, int dir) const
{
    // Any other direction finds nothing.
    const int first = dir == 0 ? 1 : std::max(dir, 1);
    const int last = dir == 0 ? 4 : std::min(dir, 4);
    for (int d = first; d <= last; ++d)
    {
        CollectDirection(who, i, j, d, out);
        if (out.size() >= kLineToWin)
            return d;
    }
    // The last direction tried leaves its short run in the list; a failed search must hand back an
    // empty one.
    out.clear();
    return 0;
}

bool CField::IsFull() const
{
    for (const std::vector<int>& row : m_Board)
    {
        if (std::find(row.begin(), row.end(), kEmpty) != row.end())
            return false;
    }
    return true;
}

// Candidates are the empty cells of the stones' bounding box grown by one cell. A lone stone at
// (7, 7) gives rows and columns 6 to 8: (6, 6) is kept for certain, the other seven by chance, so
// the same board can give different lists.
int CField::GenerateMoves(int ply)
{
    if (ply < 0 || ply >= kMaxPlies)
        return 0;
    // One list per ply: the deeper calls of Search must not overwrite the list their caller is
    // still walking.
    SCandidates& list = m_Candidates[ply];
    list.m_nCount = 0;
    int lowI = m_nSize, highI = 0, lowJ = m_nSize, highJ = 0;
    bool anyStone = false;
    for (int i = 0; i < m_nSize; ++i)
    {
        for (int j = 0; j < m_nSize; ++j)
        {
            if (m_Board[i][j] == kEmpty)
                continue;
            anyStone = true;
            lowI = std::min(lowI, i);
            highI = std::max(highI, i);
            lowJ = std::min(lowJ, j);
            highJ = std::max(highJ, j);
        }
    }
    if (!anyStone)
        return 0;
    for (int i = std::max(lowI - 1, 0); i <= std::min(highI + 1, m_nSize - 1); ++i)
    {
        for (int j = std::max(lowJ - 1, 0); j <= std::min(highJ + 1, m_nSize - 1); ++j)
        {
            if (m_Board[i][j] != kEmpty)
                continue;
            // Thinning keeps the search inside a frame; the first cell keeps a move in hand.
            if (list.m_nCount == 0 || std::rand() % 3 == 0)
                list.m_Moves[static_cast<std::size_t>(list.m_nCount++)] = {i, j};
        }
    }
    return list.m_nCount;
}

std::span<const SGomokuPos> CField::GetCandidates(int ply) const
{
    if (ply < 0 || ply >= kMaxPlies)
        return {};
    const SCandidates& list = m_Candidates[ply];
    return {list.m_Moves.data(), static_cast<std::size_t>(list.m_nCount)};
}

// The cells are read unchecked, so the centre must lie two cells inside the border along the step.
// Windows that are empty or hold both colours count for neither side, as nobody can fill them with
// five.
void CField::CountWindow(int who, int i, int j, int di, int dj, std::array<int, 10>& own,
                         std::array<int, 10>& opp) const
{
    int mine = 0, theirs = 0;
    // The minus binds before the division, and -5 / 2 truncates to -2, so t covers five cells from
    // -2 to 2.
    for (int t = -kWindow / 2; t <= kWindow / 2; ++t)
    {
        const int cell = m_Board[i + t * di][j + t * dj];
        if (cell == who)
            ++mine;
        else if (cell == OtherSide(who))
            ++theirs;
    }
    if (mine > 0 && theirs == 0)
        ++own[static_cast<std::size_t>(mine)];
    else if (mine == 0 && theirs > 0)
        ++opp[static_cast<std::size_t>(theirs)];
}

int CField::Evaluate(int who) const
{
    std::array<int, 10> own{}, opp{};
    // On a side of 15 the centres run from 2 to 12; below 5 high is less than low and the score
    // stays 0.
    const int low = kWindow / 2, high = m_nSize - 1 - kWindow / 2;
    for (int a = 0; a < m_nSize; ++a)
    {
        for (int centre = low; centre <= high; ++centre)
        {
            CountWindow(who, a, centre, 0, 1, own, opp);
            CountWindow(who, centre, a, 1, 0, own, opp);
        }
    }
    for (int i = low; i <= high; ++i)
    {
        for (int j = low; j <= high; ++j)
        {
            CountWindow(who, i, j, 1, 1, own, opp);
            CountWindow(who, i, j, 1, -1, own, opp);
        }
    }
    int score = 0;
    // Lone stones are skipped. A window with three own stones adds 300, one with three of the
    // opponent's takes off only 3.
    for (int k = 2; k < 10; ++k)
        score += 100 * k * own[static_cast<std::size_t>(k)] - k * opp[static_cast<std::size_t>(k)];
    return score;
}

int CField::Search(int who, int depth, int ply, int alpha, int beta)
{
    if (ply < 0 || ply >= kMaxPlies)
        return 0;
    // The sum of ply and depth stays the same down the recursion, so a search accepted at ply 0 is
    // not cut short further down.
    if (ply + depth >= kMaxPlies)
    {
        if (!m_bDepthLogged)
        {
            m_bDepthLogged = true;
            GetGameLog().LogWarning("A gomoku search of " + std::to_string(depth) +
                                    " plies is refused; it looks one ply ahead");
        }
        depth = 1;
    }
    if (depth <= 0)
        return Evaluate(who);
    int best = -kWinScore;
    const int count = GenerateMoves(ply);
    for (int k = 0; k < count; ++k)
    {
        const SGomokuPos move = m_Candidates[ply].m_Moves[static_cast<std::size_t>(k)];
        // Tested before the stone is placed, so this return leaves the board untouched.
        // Subtracting the ply ranks a win now above one two plies later.
        if (IsWinningMove(move.m_nI, move.m_nJ, who))
        {
            if (ply == 0)
                m_BestMove = move;
            return kWinScore - ply;
        }
        m_Board[move.m_nI][move.m_nJ] = who;
        // The opponent's best score is our worst, hence the negation and the swapped bounds. The
        // stone must come off again before any return below.
        const int score = -Search(OtherSide(who), depth - 1, ply + 1, -beta, -alpha);
        m_Board[move.m_nI][move.m_nJ] = kEmpty;
        if (score <= best)
            continue;
        if (score >= beta)
            return score;
        best = score;
        alpha = std::max(alpha, score);
        if (ply == 0)
            m_BestMove = move;
    }
    // Without candidates best never moves, and the position counts as even; m_BestMove then keeps
    // its old value.
    return best == -kWinScore ? 0 : best;
}

} // namespace QLMFramework
