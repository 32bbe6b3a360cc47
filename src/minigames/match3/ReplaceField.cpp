/*
 * Plays the match-three board. Each update moves the walker, destroys finished runs, takes back a
 * swap that made none and looks for a legal move; with none on a settled board the pieces give a
 * warning and a timer replaces them. Presses and drags from the cells lead to Swap, which changes
 * the grid at once while the pieces are still travelling, so much of the code asks whether a piece
 * is idle. The walker follows the letters on the cells as soon as the way is free, and opens the
 * chest at its end. Three looping timers drive the spark trail, the move hint and the reshuffle.
 */
#include "minigames/match3/ReplaceField.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/util/Random.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/frame/HintMiniGameScreen.h"
#include "minigames/match3/CellEntity.h"
#include "minigames/match3/ItemEntity.h"
#include "minigames/match3/PathTrail.h"
#include "minigames/match3/StoneEntity.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace QLMFramework
{

namespace
{

constexpr int kTrailTimer = 1;
constexpr int kHintTimer = 2;
constexpr int kReshuffleTimer = 3;
// Event numbers are reused from timer to timer, so OnTimer has to check the timer's number as
// well.
constexpr int kFirstEvent = 101;
constexpr int kSecondEvent = 102;
// The trail leaves 5 s after the field is made, then every 20 s; a board without a legal move is
// replaced 1.5 s after the warning. A move is shown 10 of the player's seconds after the last press
// on the board, for 4 s, and again every 14 s: half a minute of waiting made players think the game
// had no help to give, and the game's clock runs faster than the player's, so its wait is scaled.
constexpr float kTrailCycle = 20.0f;
constexpr float kTrailAt = 5.0f;
constexpr float kHintCycle = 14.0f;
constexpr float kHintAt = 10.0f;
constexpr float kReshuffleCycle = 1.5f;

constexpr float kWarningShake = 40.0f;
constexpr float kCalmShake = 30.0f;

constexpr int kDebugKey = 112; // F1
constexpr float kHintLayerAbove = 2.0f;
constexpr float kHintOffsetX = 0.0f;
constexpr float kHintOffsetY = -50.0f;
constexpr float kChainHintOffsetY = -75.0f;
// A hint's panel stands beside the board between the game screen's Back button above and its level
// sign below.
constexpr float kHintRoomTop = 80.0f;
constexpr float kHintRoomBottom = 450.0f;

// A missing cell gives 0, which is no path letter, so neighbours beyond the edge can be asked
// about freely.
char LetterOf(const CCellEntity* cell)
{
    return cell ? cell->m_cDirection : 0;
}

} // namespace

CReplaceField::CReplaceField(const std::string& name, CFieldListener& listener) : CMatch3Field(name, listener)
{
    m_pTrailTimer = AddTimer(kTrailTimer, kTrailCycle);
    if (m_pTrailTimer)
        m_pTrailTimer->AddEvent(kFirstEvent, kTrailAt);
    // Turns the player's seconds into game seconds: at a time scale of 1.5 the hint comes after 15
    // game seconds, which the player feels as 10. Without an engine the two are taken as equal.
    const float playerSecond = m_pEngine ? m_pEngine->m_fTimeScale : 1.0f;
    m_pHintTimer = AddTimer(kHintTimer, kHintCycle * playerSecond);
    if (m_pHintTimer)
    {
        m_pHintTimer->AddEvent(kFirstEvent, kHintAt * playerSecond);
        // Falls at the end of the cycle, so the hint that began at 10 is ended at 14, just as the
        // next wait begins.
        m_pHintTimer->AddEvent(kSecondEvent, kHintCycle * playerSecond);
    }
    // Runs all the time, but its event does something only while a reshuffle is pending. Update
    // restarts it whenever a move exists, so the wait counts from the last update that found one.
    m_pReshuffleTimer = AddTimer(kReshuffleTimer, kReshuffleCycle);
    if (m_pReshuffleTimer)
        m_pReshuffleTimer->AddEvent(kFirstEvent, kReshuffleCycle);
    PlaySound(*this, "FldOpen");
}

CReplaceField::~CReplaceField()
{
    const EntityManager* manager = ManagerOf(*this);
    // When the whole manager is being torn down, the closing sound is left out.
    if (manager && !manager->IsShuttingDown())
        PlaySound(*this, "FldClose");
}

// Returns null without an entity manager, which is why users of the timer pointers check them. The
// timer is a child of the field and reports to it through OnTimer.
CTimer* CReplaceField::AddTimer(int timerId, float cycle)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return nullptr;
    auto* timer = new CTimer(timerId, this);
    timer->SetParent(this);
    timer->m_nMode = CTimer::MODE_LOOP;
    // The cycle outlasts the last event for the trail timer.
    timer->m_fDuration = cycle;
    timer->Resume();
    manager->AddEntity(timer);
    return timer;
}

void CReplaceField::Update(float dt)
{
    if (m_bPlaying && !m_bWalkerFinished)
        StepWalker();
    CMatch3Field::Update(dt);
    // Asked again because play can be off after the base update; nothing below may touch the board
    // then.
    if (!m_bPlaying)
        return;
    // Must come before the swap is taken back: it forgets a swap that had a part in a run, so a
    // swap still remembered below, with both moves ended, made none.
    DestroyMatches();
    // A swap that made no run goes back once both moves have ended; a swap back that cannot be
    // made leaves the pieces where they are.
    if ((m_SwapA.IsSet() || m_SwapB.IsSet()) && m_nMovesPending == 0)
    {
        Swap(m_SwapA.m_nColumn, m_SwapA.m_nRow, m_SwapB.m_nColumn, m_SwapB.m_nRow);
        // Swap has just recorded the way back as a new swap. Unless that is forgotten, the pieces
        // would be exchanged back and forth without end.
        ForgetSwap();
        PlaySound(*this, "ItemMism");
    }
    const bool settled = IsSettled();
    // Hints point at a piece or stone, so they wait until nothing moves.
    if (settled)
        ShowTutorialHints();
    SMatch3Pos first, second;
    // Searched even while pieces move, since a move found also holds back the reshuffle timer
    // below.
    const bool found = FindMove(first, second);
    if (!settled)
        StopShaking();
    else if (!found && !m_bReshufflePending)
    {
        // The warning: pieces that the reshuffle will replace shake and are marked as selected.
        // Walker, chest and pieces under stones stay still.
        for (int row = 0; row < GetRows(); ++row)
        {
            for (int column = 0; column < GetColumns(); ++column)
            {
                if (!IsLoose(column, row))
                    continue;
                CItemEntity* item = GetItem(column, row);
                item->StartShake(kWarningShake, false);
                item->SetSelected(true);
            }
        }
        // Keeps this branch from starting the warning again on the following updates.
        m_bReshufflePending = true;
    }
    if (!found)
        return;
    if (m_pReshuffleTimer)
        m_pReshuffleTimer->Resume();
    if (m_bReshufflePending)
        StopShaking();
}

bool CReplaceField::IsComplete() const
{
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    // Ends the level at once, but only with the key held and the debug setting on.
    if (core && core->Input_KeyDown(kDebugKey) && core->Ini_GetInt("DEBUG", "DebugInfo", 0) != 0)
        return true;
    const SMatch3Pos& chest = GetChestCell();
    // An empty chest cell does not hold the level up. Anything standing there must be an opened
    // chest.
    if (CItemEntity* item = GetItem(chest.m_nColumn, chest.m_nRow))
    {
        const auto* aim = dynamic_cast<const CAimItem*>(item);
        if (!aim || !aim->IsOpen())
            return false;
    }
    // Bonus texts still on show delay the end.
    return GetBonusTexts().empty() && !HasStones();
}

const SMatch3Unit* CReplaceField::PickFittingUnit(int column, int row)
{
    // The types that would make a run here: each pair of equal neighbours in a line rules its type
    // out.
    int excluded[6];
    int count = 0;
    const auto pair = [this, &excluded, &count](int c1, int r1, int c2, int r2)
    {
        const CItemEntity* a = GetItem(c1, r1);
        const CItemEntity* b = GetItem(c2, r2);
        if (a && b && a->GetType() == b->GetType())
            excluded[count++] = a->GetType();
    };
    // The six checks cover the three places the new piece can take in a run of three, upright and
    // level. Missing neighbours rule nothing out.
    pair(column, row + 1, column, row + 2);
    pair(column, row - 1, column, row - 2);
    pair(column, row - 1, column, row + 1);
    pair(column + 1, row, column + 2, row);
    pair(column - 1, row, column - 2, row);
    pair(column - 1, row, column + 1, row);
    const auto fits = [&excluded, count](const SMatch3Unit& unit)
    {
        // The cast gives the same number whether plain char is signed or not, so it can be
        // compared with the excluded types.
        const int type = static_cast<signed char>(unit.m_cChar);
        return unit.m_fRate > 0.0f && std::find(excluded, excluded + count, type) == excluded + count;
    };
    // Drawing by rate among the fitting units is what drawing until one fits comes to, without
    // the chance of drawing for ever.
    float sum = 0.0f;
    for (const SMatch3Unit& unit : GetUnits())
        if (fits(unit))
            sum += unit.m_fRate;
    if (sum <= 0.0f)
    {
        LogOnce(m_bNoFitLogged, "No match-three unit fits a cell without a run: the drawn unit stays.");
        // This piece may complete a run; DestroyMatches then clears it like any other during play.
        return PickUnit();
    }
    // With rates 2, 3 and 5 and the second unit ruled out, the sum is 7. A draw of 4 passes the
    // first unit at 2 and stops at the third, where the total reaches 7.
    const float x = DrawRandomFloat(0.0f, sum);
    float total = 0.0f;
    const SMatch3Unit* last = nullptr;
    for (const SMatch3Unit& unit : GetUnits())
    {
        if (!fits(unit))
            continue;
        last = &unit;
        total += unit.m_fRate;
        if (total >= x)
            return &unit;
    }
    // Covers a draw that the added-up rates do not quite reach. It is not null, because a positive
    // sum means at least one unit fits.
    return last;
}

// The core's generator was seeded once at start: reseeding it from the clock here would make a
// board depend on the moment it is filled rather than on the game's seed.
void CReplaceField::FillWithoutMatches()
{
    // Fills only cells without a piece, so walker, chest and other pieces already there are kept.
    // Each new piece is checked against neighbours on both sides, so the order of filling cannot
    // let a run slip in unless no unit fits.
    for (int row = GetRows() - 1; row >= 0; --row)
    {
        for (int column = GetColumns() - 1; column >= 0; --column)
        {
            if (!GetCell(column, row) || GetItem(column, row))
                continue;
            if (const SMatch3Unit* unit = PickFittingUnit(column, row))
                AddItem(column, row, *unit);
        }
    }
    ComputePathShapes();
}

void CReplaceField::OnCellPressed(int column, int row)
{
    if (!m_bPlaying)
        return;
    // Set before the piece is looked at: the button is down even over an empty cell or a piece
    // that cannot be swapped.
    m_bMouseDown = true;
    // A player choosing a piece is at it: no hint yet.
    if (m_pHintTimer)
        m_pHintTimer->Resume();
    CItemEntity* item = GetItem(column, row);
    if (!item || !item->CanSwap() || !item->IsIdle())
        return;
    // Three outcomes in this order: the selected piece pressed again is let go, a neighbour of it
    // is swapped, and any other piece becomes the new selection below.
    if (Deselect(column, row) || Swap(column, row, m_Selected.m_nColumn, m_Selected.m_nRow))
        return;
    if (CCellEntity* old = GetCell(m_Selected.m_nColumn, m_Selected.m_nRow))
        old->SetSelected(false);
    m_Selected = {column, row};
    if (CCellEntity* cell = GetCell(column, row))
        cell->SetSelected(true);
    PlaySound(*this, "ItemSlct");
}

void CReplaceField::OnCellReleased(int /*column*/, int /*row*/)
{
    // Cleared whether or not play is on, so a press made before the end does not leave the button
    // down.
    m_bMouseDown = false;
}

void CReplaceField::OnCellEnter(int column, int row)
{
    // Dragging from the selected piece onto a neighbour swaps them; a drag after the end of play
    // moves nothing.
    if (m_bMouseDown)
    {
        // A successful swap drops the selection, so dragging on over further cells does nothing
        // until a new piece is pressed.
        if (m_bPlaying)
            Swap(column, row, m_Selected.m_nColumn, m_Selected.m_nRow);
        return;
    }
    CItemEntity* item = GetItem(column, row);
    if (item && !item->IsMoving())
    {
        item->StartShake(kCalmShake, true);
        item->SetSelected(true);
    }
}

void CReplaceField::OnCellLeave(int column, int row)
{
    // During the warning the selected mark belongs to the pieces about to be replaced, and the
    // mouse must not take it off.
    if (m_bReshufflePending)
        return;
    CItemEntity* item = GetItem(column, row);
    if (item && !item->IsMoving())
        item->SetSelected(false);
}

void CReplaceField::OnItemMoved(int column, int row)
{
    CMatch3Field::OnItemMoved(column, row);
    // Counts down from the 2 set by Swap as each piece reaches its new cell. Arrivals elsewhere,
    // such as falling pieces, do not count.
    if (m_nMovesPending > 0 && (m_SwapA.Is(column, row) || m_SwapB.Is(column, row)))
        --m_nMovesPending;
}

void CReplaceField::OnItemDestroyed(int column, int row)
{
    CMatch3Field::OnItemDestroyed(column, row);
    const CCellEntity* cell = GetCell(column, row);
    // Off the path a vanished piece cannot open the walker's way.
    if (cell && cell->m_cDirection == 0)
        return;
    SMatch3Pos at;
    // A walker in motion counts too: the grid already has it in the cell it is heading for.
    if (!FindWalker(false, at))
        return;
    int aheadColumn = at.m_nColumn;
    int aheadRow = at.m_nRow;
    // Only when the place right in front of the walker is free is the way opened; a gap further
    // along stays closed until the walker can get there.
    if (StepAlongPath(LetterOf(GetCell(at.m_nColumn, at.m_nRow)), aheadColumn, aheadRow) &&
        IsFree(aheadColumn, aheadRow))
        OpenPath(aheadColumn, aheadRow);
}

void CReplaceField::OnTimer(int timerId, int eventId)
{
    if (timerId == kTrailTimer && eventId == kFirstEvent)
    {
        EntityManager* manager = ManagerOf(*this);
        if (!manager)
            return;
        const SMatch3Pos& start = GetWalkerStart();
        auto* trail = new CPathTrail(start.m_nColumn, start.m_nRow);
        // The parent comes before the manager, because the trail looks up its field when it is
        // attached.
        trail->SetParent(this);
        manager->AddEntity(trail);
    }
    else if (timerId == kHintTimer && eventId == kFirstEvent)
    {
        SMatch3Pos first, second;
        if (!FindMove(first, second))
            return;
        // Both pieces of the suggested swap shake. The selected mark lets StopShaking find them
        // again 4 seconds later.
        for (const SMatch3Pos& at : {first, second})
        {
            if (CItemEntity* item = GetItem(at.m_nColumn, at.m_nRow))
            {
                item->StartHintShake();
                item->SetSelected(true);
            }
        }
    }
    else if (timerId == kHintTimer && eventId == kSecondEvent)
        StopShaking();
    else if (timerId == kReshuffleTimer && eventId == kFirstEvent && m_bReshufflePending)
    {
        // All loose pieces go before any new one is drawn, so the filling is checked only against
        // pieces that stay.
        for (int row = 0; row < GetRows(); ++row)
            for (int column = 0; column < GetColumns(); ++column)
                if (IsLoose(column, row))
                    RemoveItem(column, row);
        FillWithoutMatches();
        // New pieces appear one after another: the one in column 3, row 2 waits 6 delay steps,
        // those in row 0 or column 0 none.
        for (int row = 0; row < GetRows(); ++row)
            for (int column = 0; column < GetColumns(); ++column)
                if (IsLoose(column, row))
                    GetItem(column, row)
                        ->Appear(static_cast<float>(column) * kShowDelayStep * static_cast<float>(row));
        m_bReshufflePending = false;
        if (m_pTrailTimer)
            m_pTrailTimer->Resume();
    }
}

bool CReplaceField::Swap(int column1, int row1, int column2, int row2)
{
    CItemEntity* first = GetItem(column1, row1);
    CItemEntity* second = GetItem(column2, row2);
    // Pieces must be at rest, so a swap cannot begin while either is still moving. An unset
    // selection has no piece and fails here too.
    if (!first || !second || !first->CanSwap() || !second->CanSwap() || !first->IsIdle() || !second->IsIdle())
        return false;
    // From column 3 to column 4 in one row dc is 1 and dr is 0: the first piece goes 'R', the
    // second 'L'. A diagonal, a longer distance or the same cell is refused.
    const int dc = column2 - column1;
    const int dr = row2 - row1;
    char toward = 0, back = 0;
    if (dc == -1 && dr == 0)
        toward = 'L', back = 'R';
    else if (dc == 1 && dr == 0)
        toward = 'R', back = 'L';
    else if (dc == 0 && dr == -1)
        toward = 'U', back = 'D';
    else if (dc == 0 && dr == 1)
        toward = 'D', back = 'U';
    else
        return false;
    first->MoveInDirection(toward);
    second->MoveInDirection(back);
    // The grid changes now, ahead of the pieces on screen. DestroyMatches passes over them until
    // they are idle again.
    SwapItems(column1, row1, column2, row2);
    Deselect(m_Selected.m_nColumn, m_Selected.m_nRow);
    // Remembered so that Update can take the swap back; both pieces have to arrive before it
    // decides.
    m_SwapA = {column1, row1};
    m_SwapB = {column2, row2};
    m_nMovesPending = 2;
    return true;
}

bool CReplaceField::Deselect(int column, int row)
{
    // The answer tells OnCellPressed whether the press was on the selected piece; other callers
    // may pass any place.
    if (!m_Selected.Is(column, row))
        return false;
    if (CCellEntity* cell = GetCell(column, row))
        cell->SetSelected(false);
    m_Selected = {};
    if (m_pHintTimer)
        m_pHintTimer->Resume();
    return true;
}

bool CReplaceField::IsSwappable(CItemEntity* item)
{
    // Unlike Swap this does not ask for an idle piece, so FindMove can count on pieces still in
    // motion.
    return item && !item->m_bMarked && item->CanSwap();
}

// Tries each swap on a copy of the grid, leaving the real pieces alone, and picks one of the swaps
// that would make a run at random. The copy and both lists are members, reused from call to call.
bool CReplaceField::FindMove(SMatch3Pos& first, SMatch3Pos& second)
{
    const int columns = GetColumns();
    const int rows = GetRows();
    m_Copy.m_nColumns = columns;
    m_Copy.m_nRows = rows;
    m_Copy.m_Slots.resize(static_cast<std::size_t>(columns * rows));
    for (int column = 0; column < columns; ++column)
    {
        for (int row = 0; row < rows; ++row)
        {
            CItemEntity* item = GetItem(column, row);
            SMatch3GridCopy::SSlot& slot = m_Copy.At(column, row);
            // A marked piece is about to vanish and must not count towards a run.
            slot.m_bPresent = item && !item->m_bMarked;
            slot.m_nType = item ? item->GetType() : 0;
            slot.m_bSwappable = IsSwappable(item);
        }
    }
    m_MovesA.clear();
    m_MovesB.clear();
    const auto tryPair = [this](int c1, int r1, int c2, int r2)
    {
        SMatch3GridCopy::SSlot& a = m_Copy.At(c1, r1);
        SMatch3GridCopy::SSlot& b = m_Copy.At(c2, r2);
        if (!b.m_bSwappable)
            return;
        // The slots are exchanged, both ends tested, and then exchanged back, so the next pair
        // starts from the true grid. Both lists grow together, and one index names both ends of a
        // move.
        std::swap(a, b);
        if (WouldMatch(m_Copy, c1, r1) || WouldMatch(m_Copy, c2, r2))
        {
            m_MovesA.push_back({c1, r1});
            m_MovesB.push_back({c2, r2});
        }
        std::swap(a, b);
    };
    for (int column = 0; column < columns; ++column)
    {
        for (int row = 0; row < rows; ++row)
        {
            if (!m_Copy.At(column, row).m_bSwappable)
                continue;
            // Looking only down and to the right meets each pair of neighbours once.
            if (row + 1 < rows)
                tryPair(column, row, column, row + 1);
            if (column + 1 < columns)
                tryPair(column, row, column + 1, row);
        }
    }
    if (m_MovesA.empty())
        return false;
    // The empty case has returned above, so the remainder is never taken by zero.
    const std::size_t k = static_cast<std::size_t>(std::rand()) % m_MovesA.size();
    first = m_MovesA[k];
    second = m_MovesB[k];
    return true;
}

bool CReplaceField::WouldMatch(const SMatch3GridCopy& copy, int column, int row)
{
    const int type = copy.At(column, row).m_nType;
    const auto same = [&copy, type](int c, int r)
    { return copy.At(c, r).m_bPresent && copy.At(c, r).m_nType == type; };
    // The piece itself is the first. With its type at columns 2, 3 and 5 and the piece at column
    // 4, the count is 1 + 2 + 1 = 4. The upright line is then counted afresh, as the two do not
    // add up.
    int count = 1;
    for (int c = column - 1; c >= 0 && same(c, row); --c)
        ++count;
    for (int c = column + 1; c < copy.m_nColumns && same(c, row); ++c)
        ++count;
    if (count >= 3)
        return true;
    count = 1;
    for (int r = row - 1; r >= 0 && same(column, r); --r)
        ++count;
    for (int r = row + 1; r < copy.m_nRows && same(column, r); ++r)
        ++count;
    return count >= 3;
}

// Works in two passes. Marking first leaves the pieces idle, so one where a level and an upright
// run cross counts in both; destroying starts when all runs are known.
void CReplaceField::DestroyMatches()
{
    bool marked = false;
    for (int row = GetRows() - 1; row >= 0; --row)
    {
        for (int column = 0; column < GetColumns(); ++column)
        {
            CItemEntity* anchor = GetItem(column, row);
            if (!anchor || !anchor->IsIdle() || anchor->GetType() == 0)
                continue;
            const int type = anchor->GetType();
            const auto joins = [this, type](int c, int r)
            {
                const CItemEntity* item = GetItem(c, r);
                return item && item->IsIdle() && item->GetType() == type;
            };
            // Runs are sought upwards and to the right only, since each has a lowest or leftmost
            // piece that serves as anchor. Two neighbours make three, and the loop then takes in
            // longer runs. Marking a piece twice does no harm.
            if (joins(column, row - 1) && joins(column, row - 2))
            {
                for (int r = row; joins(column, r); --r)
                    GetItem(column, r)->m_bMarked = true;
                marked = true;
            }
            if (joins(column + 1, row) && joins(column + 2, row))
            {
                for (int c = column; joins(c, row); ++c)
                    GetItem(c, row)->m_bMarked = true;
                marked = true;
            }
        }
    }
    if (!marked)
        return;
    for (int row = 0; row < GetRows(); ++row)
    {
        for (int column = 0; column < GetColumns(); ++column)
        {
            CItemEntity* item = GetItem(column, row);
            if (!item || !item->m_bMarked)
                continue;
            item->DestroyIfIdle();
            // A piece that goes must not stay selected.
            Deselect(column, row);
            // One of the two pieces in a run is enough to make the swap valid, and it is then no
            // longer taken back.
            if (m_SwapA.Is(column, row) || m_SwapB.Is(column, row))
                ForgetSwap();
        }
    }
    PlaySound(*this, "ItemDes");
}

bool CReplaceField::IsSettled() const
{
    for (int row = 0; row < GetRows(); ++row)
    {
        for (int column = 0; column < GetColumns(); ++column)
        {
            const CItemEntity* item = GetItem(column, row);
            // Empty places do not count as unrest, but a piece marked for destruction does.
            if (item && (!item->IsIdle() || item->m_bMarked))
                return false;
        }
    }
    return true;
}

CRect CReplaceField::GetBoardBox() const
{
    CRect box;
    for (int row = 0; row < GetRows(); ++row)
    {
        for (int column = 0; column < GetColumns(); ++column)
        {
            if (CCellEntity* cell = GetCell(column, row))
            {
                // A cell's position is its middle, so the box grows by half a pitch on each side.
                // Holes add nothing.
                const float half = GetCellPitch(*cell) / 2.0f;
                box.Encapsulate(cell->GetWorldX() - half, cell->GetWorldY() - half);
                box.Encapsulate(cell->GetWorldX() + half, cell->GetWorldY() + half);
            }
        }
    }
    return box;
}

bool CReplaceField::IsChestOpen() const
{
    const SMatch3Pos& chest = GetChestCell();
    // Without a chest the answer is no, while IsComplete lets a missing chest pass.
    const auto* aim = dynamic_cast<const CAimItem*>(GetItem(chest.m_nColumn, chest.m_nRow));
    return aim && aim->IsOpen();
}

void CReplaceField::StopShaking()
{
    for (int row = 0; row < GetRows(); ++row)
    {
        for (int column = 0; column < GetColumns(); ++column)
        {
            CItemEntity* item = GetItem(column, row);
            // Warning, hint and mouse-over all set the selected mark, so it finds every piece they
            // shook.
            if (item && item->IsSelected())
            {
                item->StartShake(kCalmShake, true);
                item->SetSelected(false);
            }
        }
    }
}

void CReplaceField::ShakeStones()
{
    for (int row = 0; row < GetRows(); ++row)
        for (int column = 0; column < GetColumns(); ++column)
            if (CStoneEntity* stone = GetStone(column, row))
                stone->Shake();
}

bool CReplaceField::IsFree(int column, int row) const
{
    // A hole is not free: the walker needs a cell under its feet.
    return GetCell(column, row) && !GetItem(column, row) && !GetStone(column, row);
}

bool CReplaceField::IsLoose(int column, int row) const
{
    const CItemEntity* item = GetItem(column, row);
    // True means there is a piece, so callers use GetItem without a further check.
    return item && !GetStone(column, row) && item->GetType() != kWalkerType && item->GetType() != kChestType;
}

void CReplaceField::ForgetSwap()
{
    m_SwapA = {};
    m_SwapB = {};
}

void CReplaceField::OpenPath(int column, int row)
{
    // A path whose letters lead round in a loop would otherwise be walked for ever.
    m_Visited.assign(static_cast<std::size_t>(GetColumns() * GetRows()), false);
    while (IsFree(column, row))
    {
        const auto index = static_cast<std::size_t>(row * GetColumns() + column);
        if (m_Visited[index])
        {
            LogOnce(m_bPathLoopLogged, "The match-three path leads round in a loop.");
            return;
        }
        m_Visited[index] = true;
        CCellEntity* cell = GetCell(column, row);
        cell->m_bPathCleared = true;
        if (!StepAlongPath(cell->m_cDirection, column, row))
            return;
    }
}

CItemEntity* CReplaceField::FindWalker(bool standingOnly, SMatch3Pos& at) const
{
    for (int row = 0; row < GetRows(); ++row)
    {
        for (int column = 0; column < GetColumns(); ++column)
        {
            CItemEntity* item = GetItem(column, row);
            // With standingOnly a walker between two cells is passed over, so StepWalker does not
            // start a second step during the first.
            if (item && item->GetType() == kWalkerType && !(standingOnly && item->IsMoving()))
            {
                at = {column, row};
                return item;
            }
        }
    }
    return nullptr;
}

void CReplaceField::StepWalker()
{
    SMatch3Pos at;
    CItemEntity* walker = FindWalker(true, at);
    if (!walker)
        return;
    CCellEntity* cell = GetCell(at.m_nColumn, at.m_nRow);
    const char letter = LetterOf(cell);
    int column = at.m_nColumn;
    int row = at.m_nRow;
    if (!StepAlongPath(letter, column, row))
        return;
    if (IsFree(column, row))
    {
        // Must come before MoveItem: once the walker is entered in the next cell, that cell is no
        // longer free and OpenPath would stop at once.
        OpenPath(column, row);
        walker->MoveInDirection(letter);
        MoveItem(at.m_nColumn, at.m_nRow, column, row);
        // The cell left behind is no longer part of the open way.
        cell->m_bPathCleared = false;
        return;
    }
    CItemEntity* ahead = GetItem(column, row);
    if (!ahead || ahead->GetType() != kChestType)
        return;
    // The bonus rises from the chest's place. The content is emptied below and the finished flag
    // stops further steps, so it is collected once.
    CollectBonus(m_sContent, ahead->GetWorldX(), ahead->GetWorldY());
    if (auto* chest = dynamic_cast<CAimItem*>(ahead))
        chest->Open();
    ShakeStones();
    m_bWalkerFinished = true;
    m_sContent.clear();
}

void CReplaceField::ComputePathShapes()
{
    for (int row = 0; row < GetRows(); ++row)
    {
        for (int column = 0; column < GetColumns(); ++column)
        {
            CCellEntity* cell = GetCell(column, row);
            if (!cell)
                continue;
            // A cell's shape depends on its own letter and on which neighbour leads into it. An
            // 'R' below a 'D' is a corner, 4; an 'R' after an 'R' is the level piece, 3. A 'U'
            // entered from the right is also 4, since it joins the same two sides. The start cell
            // has shapes of its own, 10 to 13.
            const bool start = GetWalkerStart().Is(column, row);
            const bool fromAbove = LetterOf(GetCell(column, row - 1)) == 'D';
            const bool fromBelow = LetterOf(GetCell(column, row + 1)) == 'U';
            const bool fromLeft = LetterOf(GetCell(column - 1, row)) == 'R';
            const bool fromRight = LetterOf(GetCell(column + 1, row)) == 'L';
            switch (cell->m_cDirection)
            {
            case 'L':
                cell->m_nPathShape = start ? 10 : fromAbove ? 1 : fromBelow ? 2 : 3;
                break;
            case 'R':
                cell->m_nPathShape = start ? 11 : fromAbove ? 4 : fromBelow ? 5 : 3;
                break;
            case 'U':
                cell->m_nPathShape = start ? 12 : fromBelow ? 6 : fromLeft ? 1 : fromRight ? 4 : 6;
                break;
            case 'D':
                cell->m_nPathShape = start ? 13 : fromAbove ? 6 : fromLeft ? 2 : fromRight ? 5 : 6;
                break;
            default:
                break;
            }
        }
    }
}

void CReplaceField::ShowTutorialHints()
{
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    if (!profile || !profile->use_hint)
        return;
    SLevelProgress* progress = profile->GetLevelProgress(MAGIC_PLACE_REPLACE);
    if (!progress || progress->VecHint.empty())
        return;
    CEntity* place = nullptr;
    const char* key = nullptr;
    float offsetY = kHintOffsetY;
    const auto found = [&](EHint hint, CEntity* where, const char* text, float y)
    {
        // With nothing on the board to point at, the hint stays in the profile and is tried again
        // on a later update.
        if (!where)
            return;
        progress->RemoveHint(hint);
        place = where;
        key = text;
        offsetY = y;
    };
    const auto firstStone = [this]() -> CEntity*
    {
        for (int row = 0; row < GetRows(); ++row)
            for (int column = 0; column < GetColumns(); ++column)
                if (CStoneEntity* stone = GetStone(column, row))
                    return stone;
        return nullptr;
    };
    const auto firstPiece = [this](auto matches) -> CEntity*
    {
        for (int row = 0; row < GetRows(); ++row)
            for (int column = 0; column < GetColumns(); ++column)
                if (CItemEntity* item = GetItem(column, row); item && matches(*item))
                    return item;
        return nullptr;
    };
    if (progress->HasHint(HINT_MATCH3_MOTION))
        found(HINT_MATCH3_MOTION,
              firstPiece([](const CItemEntity& item) { return item.GetType() == kWalkerType; }),
              "TEXT_HINT_MATCH3_MOTION", kHintOffsetY);
    if (progress->HasHint(HINT_MATCH3_HINT_STONE_DESTROY))
        found(HINT_MATCH3_HINT_STONE_DESTROY, firstStone(), "TEXT_HINT_STONE_DESTROY", kHintOffsetY);
    if (progress->HasHint(HINT_MATCH3_CHAIN))
        found(HINT_MATCH3_CHAIN, firstPiece([](CItemEntity& item) { return item.GetKind() == 4; }),
              "TEXT_HINT_MACTH3_CHAIN", kChainHintOffsetY);
    // Makes sense only after the chest has been opened while stones are left.
    if (progress->HasHint(HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY) && IsChestOpen() && HasStones())
        found(HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY, firstStone(), "TEXT_HINT_STONE_DESTROY_AFTER_KEY",
              offsetY);
    EntityManager* manager = ManagerOf(*this);
    if (!place || !manager)
        return;
    const float x = place->GetWorldX();
    const float y = place->GetWorldY();
    if (x == 0.0f && y == 0.0f)
        return;
    auto* hint = new CHintMiniGameScreen();
    hint->PlaceAt(x, y);
    hint->SetText(key, kHintOffsetX, offsetY);
    // Over the board the panel would hide the rows round the very piece it talks about.
    if (m_pEngine)
        hint->StandBeside(GetBoardBox(), CRect(0.0f, kHintRoomTop, m_pEngine->m_fWidth, kHintRoomBottom));
    manager->AddEntity(hint);
    // Placed relative to the field's own layer, so it follows if the board's layer changes.
    hint->SetLayer(GetWorldLayer() + kHintLayerAbove);
}

} // namespace QLMFramework
