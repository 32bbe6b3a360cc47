#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace QLMFramework
{

// A board position: i is the column on screen, j the row.
struct SGomokuPos
{
    int m_nI = 0;
    int m_nJ = 0;

    bool operator==(const SGomokuPos&) const = default;
};

// The rules of five in a row and the computer's opponent: a square board of stones, the tests for
// a move, a line and a full board, and a negamax search with alpha-beta bounds that picks a move.
// It knows nothing of entities; the board entity owns one per game and places every move on it.
class CField
{
public:
    // Cell values; the sides are also the "who" of every operation.
    static constexpr int kPlayer = 0;
    static constexpr int kComputer = 1;
    static constexpr int kEmpty = 2;
    // One candidate list per ply, each at most this long, live inside the object so the search
    // never allocates: the board may have at most kMaxCandidates cells, the search kMaxPlies plies.
    static constexpr int kMaxCandidates = 500;
    static constexpr int kMaxPlies = 20;
    // The widest board whose cells all fit in one candidate list.
    static constexpr int kMaxSize = 22;
    // The bounds of a search; a win scores kWinScore less the ply that finds it.
    static constexpr int kWinScore = 999999;

    // An n by n board of empty cells at depth 1. A side beyond kMaxSize is cut to it and a
    // negative one to 0, logged.
    explicit CField(int n);
    virtual ~CField();
    CField(const CField&) = delete;
    CField& operator=(const CField&) = delete;

    // The depth is 1 whatever the name.
    void SetDifficulty(const std::string& name);

    bool InBounds(int i, int j) const;
    // Stores who on an empty cell in bounds; otherwise changes nothing and returns false.
    bool Place(int i, int j, int who);
    // kEmpty outside the board.
    int At(int i, int j) const;
    // The longest line of who through (i, j), counting (i, j) itself whatever it holds, so the
    // search may ask before placing and the board after.
    unsigned GetLineLength(int i, int j, int who) const;
    bool IsWinningMove(int i, int j, int who) const;
    // The cells of a line of five or more of who through (i, j), one end first; dir 1..4 tries that
    // direction only, 0 tries 1 to 4 and stops at the first line. Returns the direction, or 0 with
    // out emptied.
    int CollectLine(int who, int i, int j, std::vector<SGomokuPos>& out, int dir) const;
    bool IsFull() const;
    // Fills the candidate list of the ply from the empty cells of the stones' box widened by one,
    // keeping the first and about one in three of the others (the rand generator draws). Returns
    // the count; none on an empty board or for a ply without a list.
    int GenerateMoves(int ply);
    // The candidates GenerateMoves left in the list of the ply.
    std::span<const SGomokuPos> GetCandidates(int ply) const;
    // Windows of five cells held by one side only: the side to move values its own a hundred times
    // as much as the other's.
    int Evaluate(int who) const;
    // Negamax score for who to move; at ply 0 it also sets the best move, which stays as it was
    // when there are no candidates. A search deeper than the lists is cut to them, logged.
    int Search(int who, int depth, int ply, int alpha, int beta);

    int GetSize() const { return m_nSize; }
    int GetDepth() const { return m_nDepth; }
    const SGomokuPos& GetBestMove() const { return m_BestMove; }

private:
    struct SCandidates
    {
        std::array<SGomokuPos, kMaxCandidates> m_Moves{};
        int m_nCount = 0;
    };

    // The cells of one direction in the fixed order of CollectLine.
    void CollectDirection(int who, int i, int j, int dir, std::vector<SGomokuPos>& out) const;
    // Adds the count of one window of five to the tables.
    void CountWindow(int who, int i, int j, int di, int dj, std::array<int, 10>& own,
                     std::array<int, 10>& opp) const;

    int m_nSize = 0;
    // m_Board[i][j]; built after the size.
    std::vector<std::vector<int>> m_Board;
    SGomokuPos m_BestMove;
    std::array<SCandidates, kMaxPlies> m_Candidates{};
    int m_nDepth = 1;
    bool m_bDepthLogged = false;
};

} // namespace QLMFramework
