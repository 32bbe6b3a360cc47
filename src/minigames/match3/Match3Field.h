#pragma once

#include "framework/util/d2dArray.h"
#include "gamedata/Cargo.h"
#include "minigames/frame/FieldScreen.h"
#include "minigames/match3/Match3Listeners.h"

#include <deque>
#include <string>
#include <vector>

namespace QLMFramework
{

class CCellEntity;
class CItemEntity;
class CStoneEntity;
class CTextMatch3Entity;

// One kind of ordinary piece a level uses.
struct SMatch3Unit
{
    // The type of its pieces (sign-extended), and the letter stone kinds name as their key.
    char m_cChar = 0;
    // The piece's picture is cut from the top-left of this texture.
    std::string m_sTexture;
    // Weight in every random draw.
    float m_fRate = 1.0f;
};

// One kind of stone a level uses: the board letter that places it, its look, the piece chained to
// it and the bonus it yields when it breaks.
struct SMatch3Stone
{
    char m_cChar = 0;
    std::string m_sTexture;
    // The unit char of the chained piece on the stone; 0 for none.
    char m_cKey = 0;
    // The chained piece has two locks.
    bool m_bDoubleKey = false;
    std::string m_sContent;
};

// A board position; -1, -1 is none.
struct SMatch3Pos
{
    int m_nColumn = -1;
    int m_nRow = -1;

    bool IsSet() const { return m_nColumn != -1 || m_nRow != -1; }
    bool Is(int column, int row) const { return m_nColumn == column && m_nRow == row; }
};

// The match-three board: the grids of cells, pieces and stones, the level's units and stone kinds,
// the fly-in and close of the cells, new pieces growing in and falling, the bonus of broken stones
// and the opened chest, and the payout on completion. The rules of play are the subclass's. Rows
// count from the top; everything sits at (column, row) x the width of the sprite "Cell".
class CMatch3Field : public CFieldScreen, public CCellListener, public CItemListener, public CStoneListener
{
public:
    // The types of the walker and the chest: below every unit's char.
    static constexpr int kWalkerType = -107;
    static constexpr int kChestType = -207;
    // Whole boards pop in and fly in from the top-left corner outwards, this much later per
    // column and row.
    static constexpr float kShowDelayStep = 0.015f;

    // The listener must outlive the field.
    CMatch3Field(const std::string& name, CFieldListener& listener);
    ~CMatch3Field() override;

    // Start of play once every cell has flown in, the report of a closed board, and while playing:
    // play time, new pieces, falls and the completion test with its payout. Frees ended bonus texts.
    void Update(float dt) override;
    // Closes the cells, destroys the pieces and removes the stones, paying nothing; the listener
    // hears OnFieldClosed in the first update after the last cell has closed.
    void Clear() override;
    // Fills every empty cell without making a run; called when the board starts play. The new
    // pieces are not shown: the caller makes them appear.
    virtual void FillWithoutMatches() = 0;

    // Building a level, in the order the level file gives it: units and stone kinds, the size,
    // then cells, stones, walker and chest, the path letters, and OpenCells to fly the cells in.
    SMatch3Unit& AddUnit();
    SMatch3Stone& AddStoneKind();
    // Empties the three grids; negative sizes count as 0.
    void SetSize(int columns, int rows);
    // Nothing outside the grid or where a cell already is.
    void AddCell(int column, int row);
    // The stone kind of that letter under the cell, with its chained piece when the kind has a key
    // unit; nothing without a cell, on a stone, or for a letter that names no kind.
    void AddStone(int column, int row, char letter);
    // Only on a cell without a piece; the new piece stays hidden until it appears.
    CItemEntity* AddItem(int column, int row, const SMatch3Unit& unit);
    void AddWalker(int column, int row);
    void AddChest(int column, int row);
    // "L", "R", "U" or "D": where the path goes on from the cell. Nothing without a cell.
    void SetPathLetter(int column, int row, char letter);
    // The chest's bonus word.
    void SetContent(const std::string& content) { m_sContent = content; }
    void OpenCells();
    void ShowItems();
    void ShowStones();

    // A unit drawn by rate from the core's generator; null, logged once, when the level has none.
    const SMatch3Unit* PickUnit();

    // Null outside the grid or where there is nothing.
    CCellEntity* GetCell(int column, int row) const;
    CItemEntity* GetItem(int column, int row) const;
    CStoneEntity* GetStone(int column, int row) const;

    // No cell, or a piece that cannot fall.
    bool IsBlocked(int column, int row) const;
    // Nothing can reach the cell by falling, so a new piece grows in it.
    bool CanSpawnAt(int column, int row) const;
    // The column above the cell cannot refill it: the first piece up the column cannot fall, or a
    // hole comes first.
    bool IsCutOffAbove(int column, int row) const;
    bool HasStones() const;
    // Lands the animations of the four neighbours that are more than 95 % done.
    void SettleNeighbours(int column, int row);
    // An idle piece that can fall moves one cell down, or diagonally into a cell its own column
    // cannot refill.
    void FallStep(int column, int row);
    // One of the six bonus words adds one to the collected stock and floats "+1 <name>" 40 pixels
    // above the world point; any other word does nothing.
    void CollectBonus(const std::string& word, float x, float y);

    // The cells' fly-in and close.
    void OnCellOpened(int column, int row) override;
    void OnCellClosed(int column, int row) override;
    // Each lands the neighbours' nearly finished animations first.
    void OnItemAppeared(int column, int row) override;
    void OnItemMoved(int column, int row) override;
    // Frees the grid entry and breaks the stone below, collecting its bonus.
    void OnItemDestroyed(int column, int row) override;

    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    bool IsPlaying() const { return m_bPlaying; }
    const SMatch3Pos& GetWalkerStart() const { return m_WalkerStart; }
    const SMatch3Pos& GetChestCell() const { return m_ChestCell; }
    const SCargo& GetCollected() const { return m_Collected; }
    const std::string& GetContent() const { return m_sContent; }
    const std::vector<CTextMatch3Entity*>& GetBonusTexts() const { return m_BonusTexts; }
    const std::deque<SMatch3Unit>& GetUnits() const { return m_Units; }
    const std::deque<SMatch3Stone>& GetStoneKinds() const { return m_StoneKinds; }

protected:
    // Moves the grid entry only; the piece animates itself.
    void MoveItem(int fromColumn, int fromRow, int toColumn, int toRow);
    void SwapItems(int column1, int row1, int column2, int row2);
    // Takes the piece off the board at once: no animation, no bonus.
    void RemoveItem(int column, int row);
    // Logs the message unless the flag says it was, then sets the flag.
    void LogOnce(bool& logged, const char* message);

    bool m_bPlaying = false;
    std::string m_sContent;

private:
    // The live entity is a child of the field (the stone of its cell) and owned by the manager.
    bool Adopt(CEntity& entity, CEntity& parent, float depth);
    bool IsInside(int column, int row) const;
    // A cell that a falling piece may enter: no piece, not kept clear for the walker.
    bool IsOpenBelow(int column, int row) const;

    CFieldListener& m_FieldListener;
    // Plain pointers to entities the manager owns; an entry is cleared before its entity dies.
    d2dArray<CCellEntity*> m_Cells;
    d2dArray<CItemEntity*> m_Items;
    d2dArray<CStoneEntity*> m_Stones;
    int m_nColumns = 0;
    int m_nRows = 0;
    // -1 once play has started, or the board was cleared before it could.
    int m_nCellsOpening = 0;
    // -1 once the listener has heard that the board closed.
    int m_nCellsClosing = 0;
    // A board closes only after Clear, even one without cells.
    bool m_bCleared = false;
    SMatch3Pos m_WalkerStart;
    SMatch3Pos m_ChestCell;
    // Children of the field, still rising; the field frees them when they end.
    std::vector<CTextMatch3Entity*> m_BonusTexts;
    SCargo m_Collected;
    // Deques: the level reader fills a record after adding it.
    std::deque<SMatch3Unit> m_Units;
    std::deque<SMatch3Stone> m_StoneKinds;
    bool m_bNoUnitLogged = false;
};

} // namespace QLMFramework
