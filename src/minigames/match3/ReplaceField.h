#pragma once

#include "framework/scene/Listeners.h"
#include "kit/Geometry.h"
#include "minigames/match3/Match3Field.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CTimer;

// The piece grid as the move search sees it, column by column: a piece counts when it is present
// and not marked, and may be moved when it can also swap.
struct SMatch3GridCopy
{
    struct SSlot
    {
        int m_nType = 0;
        bool m_bPresent = false;
        bool m_bSwappable = false;
    };

    SSlot& At(int column, int row) { return m_Slots[static_cast<std::size_t>(column * m_nRows + row)]; }
    const SSlot& At(int column, int row) const
    {
        return m_Slots[static_cast<std::size_t>(column * m_nRows + row)];
    }

    int m_nColumns = 0;
    int m_nRows = 0;
    std::vector<SSlot> m_Slots;
};

// The match-three game itself: the player swaps neighbouring pieces, straight runs of three or
// more are destroyed, and a walker follows its path to the chest as the cells ahead of it clear.
// A level is complete once no stone is left and the chest, if any, is open. It also warns of and
// replaces a board without a legal move, shows a move after a long pause, opens the player's
// tutorial hints and sends a trail along the path.
class CReplaceField : public CMatch3Field, public CTimerListener
{
public:
    // Starts the trail, hint and reshuffle timers and plays "FldOpen".
    CReplaceField(const std::string& name, CFieldListener& listener);
    // Plays "FldClose".
    ~CReplaceField() override;

    // The walker's step, the board's own update, then while playing: runs, the swap back of a swap
    // that made none, tutorial hints and the watch for a board without a legal move.
    void Update(float dt) override;
    // No stone and no rising bonus text left, and the chest, if any, open. While the ini's
    // DEBUG/DebugInfo is not 0, F1 ends any level.
    bool IsComplete() const override;
    // Reseeds the core's generator from the clock. Where every unit would make a run, the drawn
    // unit stays (logged once).
    void FillWithoutMatches() override;

    // The mouse over the cells: a press selects, presses a neighbour or drags onto one to swap.
    void OnCellPressed(int column, int row) override;
    void OnCellReleased(int column, int row) override;
    void OnCellEnter(int column, int row) override;
    void OnCellLeave(int column, int row) override;
    void OnItemMoved(int column, int row) override;
    // Opens the path ahead of the walker once the cell before it is free.
    void OnItemDestroyed(int column, int row) override;
    // 1: a trail; 2: the move hint and its end; 3: the reshuffle.
    void OnTimer(int timerId, int eventId) override;

    // Two idle swappable neighbours trade places; the pair is remembered for the swap back.
    bool Swap(int column1, int row1, int column2, int row2);
    // Clears the selection when the cell is the selected one, restarting the hint timer.
    bool Deselect(int column, int row);
    // A legal move chosen by the C library's generator among all there are.
    bool FindMove(SMatch3Pos& first, SMatch3Pos& second);
    // Whether the piece at the position stands in a straight run of three or more in the copy.
    static bool WouldMatch(const SMatch3GridCopy& copy, int column, int row);
    // Present, not marked, and free to swap.
    static bool IsSwappable(CItemEntity* item);
    // Marks the straight runs of idle pieces and destroys them (or takes a lock off), with one
    // "ItemDes" for the lot.
    void DestroyMatches();
    // Every piece idle and none marked.
    bool IsSettled() const;
    bool IsChestOpen() const;
    // The screen box round every cell of the board.
    CRect GetBoardBox() const;
    // Every shaking piece dies down and loses its shake flag.
    void StopShaking();
    void ShakeStones();
    // Keeps the free path cells from the cell onwards clear for the walker; stops at an occupied
    // cell, the path's end, or a cell it has already passed in this walk.
    void OpenPath(int column, int row);
    // The first idle walker steps onto a free cell ahead, or opens the chest it faces.
    void StepWalker();
    // The drawing code of every path cell.
    void ComputePathShapes();
    // Opens the last of the player's pending hints that the board shows, and drops every one found.
    void ShowTutorialHints();

    const SMatch3Pos& GetSelected() const { return m_Selected; }
    bool IsReshufflePending() const { return m_bReshufflePending; }
    bool IsWalkerFinished() const { return m_bWalkerFinished; }
    int GetMovesPending() const { return m_nMovesPending; }
    const SMatch3Pos& GetSwapA() const { return m_SwapA; }
    const SMatch3Pos& GetSwapB() const { return m_SwapB; }

private:
    // A timer child of the field, looping through its cycle, running.
    CTimer* AddTimer(int timerId, float cycle);
    bool IsFree(int column, int row) const;
    // The first walker, rows from the top, columns from the left, passing over a moving one when
    // asked; null without one.
    CItemEntity* FindWalker(bool standingOnly, SMatch3Pos& at) const;
    // Neither on a stone nor the walker or the chest: the pieces a reshuffle replaces.
    bool IsLoose(int column, int row) const;
    // A unit whose piece makes no run at the cell, drawn by rate among those that fit.
    const SMatch3Unit* PickFittingUnit(int column, int row);
    void ForgetSwap();

    CTimer* m_pTrailTimer = nullptr;
    CTimer* m_pHintTimer = nullptr;
    CTimer* m_pReshuffleTimer = nullptr;
    bool m_bReshufflePending = false;
    SMatch3Pos m_Selected;
    // The player's last swap, until it made a run or was swapped back.
    SMatch3Pos m_SwapA;
    SMatch3Pos m_SwapB;
    // How many of the swap's two moves are still running.
    int m_nMovesPending = 0;
    bool m_bMouseDown = false;
    bool m_bWalkerFinished = false;
    // Kept between frames: the move search runs every frame.
    SMatch3GridCopy m_Copy;
    std::vector<SMatch3Pos> m_MovesA;
    std::vector<SMatch3Pos> m_MovesB;
    std::vector<bool> m_Visited;
    bool m_bNoFitLogged = false;
    bool m_bPathLoopLogged = false;
};

} // namespace QLMFramework
