/*
 * Runs the match-three board from its building through play to its close, on three grids of plain
 * pointers to cells, pieces and stones. Two counters, raised with each adopted cell and lowered by
 * the cells' reports, tell Update when play may start and when a cleared board has closed. While
 * playing, Update scans from the top row down, growing pieces where none can fall in and moving
 * idle ones down. Ended animations return through the OnItem callbacks, which land nearly finished
 * neighbours and, after a destruction, free the grid entry and break the stone.
 */
#include "minigames/match3/Match3Field.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/util/Random.h"
#include "framework/util/StringManager.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/match3/CellEntity.h"
#include "minigames/match3/ItemEntity.h"
#include "minigames/match3/Match3Effects.h"
#include "minigames/match3/StoneEntity.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

constexpr float kCellDepth = 10.0f;
constexpr float kStoneDepth = 5.0f;
constexpr float kItemDepth = 20.0f;
constexpr float kChestDepth = 25.0f;
constexpr float kWalkerDepth = 26.0f;
constexpr float kBonusTextDepth = 35.0f;
// Subtracted from the height of the broken stone to place the text; its own animation then lifts
// it further.
constexpr float kBonusTextRise = 40.0f;
// Whole boards close in the same order, a little slower.
constexpr float kCloseDelayStep = 0.02f;
// A single new piece starts its pop-in a little way through.
constexpr float kSpawnAppearDelay = -0.1f;

// What each bonus word adds to the stock, and the text key of its name.
struct SBonus
{
    // Compared whole and case-sensitively with a content word, so "Wood" finds nothing.
    const char* pWord;
    const char* pTextKey;
    void (*pAdd)(SCargo&);
};

const SBonus kBonuses[] = {
    {"wood", "TEXT_MATCH3_WOOD_BONUS", [](SCargo& cargo) { cargo.AddWood(1); }},
    {"stone", "TEXT_MATCH3_STONE_BONUS", [](SCargo& cargo) { cargo.AddStones(1); }},
    {"skines", "TEXT_MATCH3_SKINES_BONUS", [](SCargo& cargo) { cargo.AddSkins(1); }},
    {"banana", "TEXT_MATCH3_BANANAS_BONUS", [](SCargo& cargo) { cargo.AddBananas(1.0f); }},
    {"coco", "TEXT_MATCH3_COCO_BONUS", [](SCargo& cargo) { cargo.AddCoco(1.0f); }},
    {"fish", "TEXT_MATCH3_FISH_BONUS", [](SCargo& cargo) { cargo.AddFish(1.0f); }},
};

int TypeOf(const SMatch3Unit& unit)
{
    // The cast makes the result the same whether plain char is signed or not: byte 200 gives -56
    // on every platform.
    return static_cast<signed char>(unit.m_cChar);
}

} // namespace

CMatch3Field::CMatch3Field(const std::string& name, CFieldListener& listener)
    : CFieldScreen(name, listener), m_FieldListener(listener)
{
}

CMatch3Field::~CMatch3Field() = default;

void CMatch3Field::Update(float dt)
{
    CFieldScreen::Update(dt);
    // The counter holds 0 when no cell is left to open and -1 once play has started, so this block
    // does not repeat each frame. A board without cells passes at its first update, and one
    // cleared during the fly-in never starts.
    if (m_nCellsOpening == 0 && !m_bCleared)
    {
        // The fill comes before ShowItems because the pieces it adds are hidden until they appear.
        FillWithoutMatches();
        ShowItems();
        ShowStones();
        m_nCellsOpening = -1;
        m_bPlaying = true;
    }
    if (m_nCellsClosing == 0 && m_bCleared)
    {
        m_nCellsClosing = -1;
        m_FieldListener.OnFieldClosed();
    }
    if (m_bPlaying)
    {
        m_fElapsedTime += dt;
        // Rows run from the top, so a cell emptied by a fall is refilled from above in a later
        // update at the earliest: the row over it has already been visited.
        for (int row = 0; row < m_nRows; ++row)
        {
            for (int column = 0; column < m_nColumns; ++column)
            {
                const CCellEntity* cell = m_Cells.At(column, row);
                if (!cell)
                    continue;
                CItemEntity* item = m_Items.At(column, row);
                if (!item && !cell->m_bPathCleared && CanSpawnAt(column, row))
                {
                    if (const SMatch3Unit* unit = PickUnit())
                        item = AddItem(column, row, *unit);
                    if (item)
                        item->Appear(kSpawnAppearDelay);
                }
                if (item)
                    FallStep(column, row);
            }
        }
        if (IsComplete())
        {
            // Dropped first so that the completion test does not run again next frame and pay the
            // collected stock twice.
            m_bPlaying = false;
            m_FieldListener.OnLevelComplete();
            SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
            if (GetGameDataManager().m_pGameController && profile)
                profile->m_Cargo.Add(m_Collected);
        }
    }
    // Outside the playing block, so texts still rising when the level ends are freed too. The
    // pointer leaves the list in the same pass as the kill.
    std::erase_if(m_BonusTexts,
                  [](CTextMatch3Entity* text)
                  {
                      if (!text->IsFinished())
                          return false;
                      text->Kill();
                      return true;
                  });
}

void CMatch3Field::Clear()
{
    for (int row = 0; row < m_nRows; ++row)
    {
        for (int column = 0; column < m_nColumns; ++column)
        {
            if (CCellEntity* cell = m_Cells.At(column, row))
            {
                // The delay is a product: the cell at column 3, row 4 waits 3 x 0.02 x 4 = 0.24
                // seconds, while the whole top row and left column start at once.
                cell->Close(static_cast<float>(column) * kCloseDelayStep * static_cast<float>(row));
                m_Cells.At(column, row) = nullptr;
            }
            if (CItemEntity* item = m_Items.At(column, row))
            {
                item->Destroy();
                m_Items.At(column, row) = nullptr;
            }
            if (CStoneEntity* stone = m_Stones.At(column, row))
            {
                // With the stone's entry emptied here, a piece that reports its destruction later
                // finds no stone and collects no bonus.
                stone->Kill();
                m_Stones.At(column, row) = nullptr;
            }
        }
    }
    m_bPlaying = false;
    m_bCleared = true;
}

SMatch3Unit& CMatch3Field::AddUnit()
{
    return m_Units.emplace_back();
}

SMatch3Stone& CMatch3Field::AddStoneKind()
{
    return m_StoneKinds.emplace_back();
}

void CMatch3Field::SetSize(int columns, int rows)
{
    // Clamped before the unsigned conversion below, where -1 would become 4294967295.
    m_nColumns = std::max(columns, 0);
    m_nRows = std::max(rows, 0);
    const auto width = static_cast<std::uint32_t>(m_nColumns);
    const auto height = static_cast<std::uint32_t>(m_nRows);
    // Only pointers are dropped: the entities and the two cell counters stay as they are, so the
    // size belongs before the first AddCell.
    m_Cells = {};
    m_Items = {};
    m_Stones = {};
    m_Cells.Resize(width, height);
    m_Items.Resize(width, height);
    m_Stones.Resize(width, height);
}

bool CMatch3Field::Adopt(CEntity& entity, CEntity& parent, float depth)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
    {
        // The entity is gone after a false return, so callers must not touch it and enter it in
        // their grid only on success.
        delete &entity;
        return false;
    }
    entity.SetParent(&parent);
    entity.SetDepth(depth);
    manager->AddEntity(&entity);
    return true;
}

void CMatch3Field::AddCell(int column, int row)
{
    if (!IsInside(column, row) || m_Cells.At(column, row))
        return;
    auto* cell = new CCellEntity(this, column, row);
    if (!Adopt(*cell, *this, kCellDepth))
        return;
    m_Cells.At(column, row) = cell;
    // Counted only after adoption: a cell that never joined the scene would never report, and its
    // counter would not reach 0.
    ++m_nCellsOpening;
    ++m_nCellsClosing;
}

void CMatch3Field::AddStone(int column, int row, char letter)
{
    CCellEntity* cell = GetCell(column, row);
    if (!cell || m_Stones.At(column, row))
        return;
    const auto kind = std::find_if(m_StoneKinds.begin(), m_StoneKinds.end(),
                                   [letter](const SMatch3Stone& stone) { return stone.m_cChar == letter; });
    if (kind == m_StoneKinds.end())
        return;
    auto* stone = new CStoneEntity(this, kind->m_sTexture, letter, kind->m_sContent);
    if (!Adopt(*stone, *cell, kStoneDepth))
        return;
    m_Stones.At(column, row) = stone;
    if (kind->m_cKey == 0 || m_Items.At(column, row))
        return;
    const char key = kind->m_cKey;
    // The unit must already be in the list when the stone is added; otherwise the stone stays on
    // the board without a chained piece.
    const auto unit = std::find_if(m_Units.begin(), m_Units.end(),
                                   [key](const SMatch3Unit& u) { return u.m_cChar == key; });
    if (unit == m_Units.end())
        return;
    auto* locked = new CLockItem(this, column, row, TypeOf(*unit), unit->m_sTexture);
    if (kind->m_bDoubleKey)
        locked->AddSecondLock();
    if (Adopt(*locked, *this, kItemDepth))
        m_Items.At(column, row) = locked;
}

CItemEntity* CMatch3Field::AddItem(int column, int row, const SMatch3Unit& unit)
{
    if (!GetCell(column, row) || m_Items.At(column, row))
        return nullptr;
    auto* item = new CCasualItem(this, column, row, TypeOf(unit), unit.m_sTexture);
    if (!Adopt(*item, *this, kItemDepth))
        return nullptr;
    m_Items.At(column, row) = item;
    return item;
}

void CMatch3Field::AddWalker(int column, int row)
{
    if (!GetCell(column, row) || m_Items.At(column, row))
        return;
    auto* walker = new CCrabItem(this, column, row, kWalkerType);
    if (!Adopt(*walker, *this, kWalkerDepth))
        return;
    m_Items.At(column, row) = walker;
    m_WalkerStart = {column, row};
}

void CMatch3Field::AddChest(int column, int row)
{
    if (!GetCell(column, row) || m_Items.At(column, row))
        return;
    auto* chest = new CAimItem(this, column, row, kChestType);
    if (!Adopt(*chest, *this, kChestDepth))
        return;
    m_Items.At(column, row) = chest;
    m_ChestCell = {column, row};
}

void CMatch3Field::SetPathLetter(int column, int row, char letter)
{
    if (CCellEntity* cell = GetCell(column, row))
        cell->m_cDirection = letter;
}

void CMatch3Field::OpenCells()
{
    for (int row = 0; row < m_nRows; ++row)
        for (int column = 0; column < m_nColumns; ++column)
            if (CCellEntity* cell = m_Cells.At(column, row))
                cell->Open(static_cast<float>(column) * kShowDelayStep * static_cast<float>(row));
}

void CMatch3Field::ShowItems()
{
    for (int row = 0; row < m_nRows; ++row)
        for (int column = 0; column < m_nColumns; ++column)
            if (CItemEntity* item = m_Items.At(column, row))
                item->Appear(static_cast<float>(column) * kShowDelayStep * static_cast<float>(row));
}

void CMatch3Field::ShowStones()
{
    for (int row = 0; row < m_nRows; ++row)
        for (int column = 0; column < m_nColumns; ++column)
            if (CStoneEntity* stone = m_Stones.At(column, row))
                stone->Appear(static_cast<float>(column) * kShowDelayStep * static_cast<float>(row));
}

const SMatch3Unit* CMatch3Field::PickUnit()
{
    if (m_Units.empty())
    {
        LogOnce(m_bNoUnitLogged, "The match-three level has no unit: no piece grows.");
        return nullptr;
    }
    float sum = 0.0f;
    for (const SMatch3Unit& unit : m_Units)
        sum += unit.m_fRate;
    // The draw lands in one unit's share of the summed rates. With rates 1, 2 and 1 the sum is 4;
    // a draw of 2.5 passes the first total, 1, and stops at the second, 3.
    const float x = DrawRandomFloat(0.0f, sum);
    float total = 0.0f;
    for (const SMatch3Unit& unit : m_Units)
    {
        total += unit.m_fRate;
        if (total >= x)
            return &unit;
    }
    // Rounding can leave the running total a hair below the draw.
    return &m_Units.back();
}

CCellEntity* CMatch3Field::GetCell(int column, int row) const
{
    if (!IsInside(column, row))
        return nullptr;
    return m_Cells.At(column, row);
}

CItemEntity* CMatch3Field::GetItem(int column, int row) const
{
    if (!IsInside(column, row))
        return nullptr;
    return m_Items.At(column, row);
}

CStoneEntity* CMatch3Field::GetStone(int column, int row) const
{
    if (!IsInside(column, row))
        return nullptr;
    return m_Stones.At(column, row);
}

bool CMatch3Field::IsBlocked(int column, int row) const
{
    if (!GetCell(column, row))
        return true;
    CItemEntity* item = m_Items.At(column, row);
    return item && !item->CanFall();
}

bool CMatch3Field::CanSpawnAt(int column, int row) const
{
    // Holes and positions off the board count as blocked, so the top row passes here at once.
    if (IsBlocked(column, row - 1) && IsBlocked(column - 1, row - 1) && IsBlocked(column + 1, row - 1))
        return true;
    // Otherwise the column must hold no cell at all above this one; a single cell higher up is
    // enough to leave the refill to falling pieces.
    for (int above = row - 1; above >= 0; --above)
        if (GetCell(column, above))
            return false;
    return true;
}

bool CMatch3Field::IsCutOffAbove(int column, int row) const
{
    // Empty cells are looked through: with row 3 empty and a chained piece in row 2, row 4 is cut
    // off; with an ordinary piece in row 2 it is not. Reaching the top without meeting a piece or
    // a hole also gives false.
    for (int above = row - 1; above >= 0; --above)
    {
        if (!GetCell(column, above))
            return true;
        if (CItemEntity* item = m_Items.At(column, above))
            return !item->CanFall();
    }
    return false;
}

bool CMatch3Field::HasStones() const
{
    for (int row = 0; row < m_nRows; ++row)
        for (int column = 0; column < m_nColumns; ++column)
            if (m_Stones.At(column, row))
                return true;
    return false;
}

void CMatch3Field::SettleNeighbours(int column, int row)
{
    // Each landing is reported at once and may change the grid, so every neighbour is looked up
    // afresh.
    const int neighbours[4][2] = {{column + 1, row}, {column - 1, row}, {column, row + 1}, {column, row - 1}};
    // A landing reports back and settles its own neighbours in turn. The chain ends because a
    // piece lets its animation go before reporting it.
    for (const auto& at : neighbours)
        if (CItemEntity* item = GetItem(at[0], at[1]))
            item->FinishIfNearlyDone();
}

bool CMatch3Field::IsInside(int column, int row) const
{
    return column >= 0 && row >= 0 && column < m_nColumns && row < m_nRows;
}

bool CMatch3Field::IsOpenBelow(int column, int row) const
{
    const CCellEntity* cell = GetCell(column, row);
    return cell && !cell->m_bPathCleared && !m_Items.At(column, row);
}

void CMatch3Field::FallStep(int column, int row)
{
    // The idle test matters for the grid: MoveInDirection ignores a piece already moving, while
    // MoveItem below would still shift its entry.
    CItemEntity* item = GetItem(column, row);
    if (!item || !item->CanFall() || !item->IsIdle())
        return;
    char letter = 0;
    int toColumn = column;
    // Straight down wins, then right, then left. The diagonals need the target's own column cut
    // off, so a piece does not slip into a cell that column would refill.
    if (IsOpenBelow(column, row + 1))
        letter = 'D';
    else if (IsOpenBelow(column + 1, row + 1) && IsCutOffAbove(column + 1, row + 1))
    {
        letter = '>';
        toColumn = column + 1;
    }
    else if (IsOpenBelow(column - 1, row + 1) && IsCutOffAbove(column - 1, row + 1))
    {
        letter = '<';
        toColumn = column - 1;
    }
    else
        return;
    CCellEntity* cell = m_Cells.At(column, row);
    // The selection belongs to the cell and would stay behind when the piece leaves.
    if (cell->IsSelected())
        cell->SetSelected(false);
    // The piece changes its own cell at once, so its grid entry has to follow in the same step or
    // its later reports would name the wrong entry.
    item->MoveInDirection(letter);
    MoveItem(column, row, toColumn, row + 1);
}

void CMatch3Field::CollectBonus(const std::string& word, float x, float y)
{
    const auto bonus = std::find_if(std::begin(kBonuses), std::end(kBonuses),
                                    [&word](const SBonus& b) { return word == b.pWord; });
    if (bonus == std::end(kBonuses))
        return;
    // The stock grows even if the text below cannot be shown.
    bonus->pAdd(m_Collected);
    const char* name =
        m_pEngine && m_pEngine->m_pStringManager ? m_pEngine->m_pStringManager->GetText(bonus->pTextKey) : "";
    auto* text = new CTextMatch3Entity(std::string("+1 ") + name);
    text->SetParent(this);
    // Set before Start, which takes the height it finds as the beginning of the rise.
    text->SetWorldPosition(x, y - kBonusTextRise);
    text->SetDepth(kBonusTextDepth);
    text->Start();
    if (EntityManager* manager = ManagerOf(*this))
    {
        manager->AddEntity(text);
        m_BonusTexts.push_back(text);
    }
    else
        delete text;
}

void CMatch3Field::OnCellOpened(int /*column*/, int /*row*/)
{
    // Stops at 0, because -1 is Update's mark that play has started.
    if (m_nCellsOpening > 0)
        --m_nCellsOpening;
}

void CMatch3Field::OnCellClosed(int /*column*/, int /*row*/)
{
    if (m_nCellsClosing > 0)
        --m_nCellsClosing;
}

void CMatch3Field::OnItemAppeared(int column, int row)
{
    SettleNeighbours(column, row);
}

void CMatch3Field::OnItemMoved(int column, int row)
{
    SettleNeighbours(column, row);
}

void CMatch3Field::OnItemDestroyed(int column, int row)
{
    // Neighbours land while this piece still holds its entry. Their reports can change the grid,
    // so the stone is looked up only afterwards.
    SettleNeighbours(column, row);
    if (!IsInside(column, row))
        return;
    m_Items.At(column, row) = nullptr;
    if (CStoneEntity* stone = m_Stones.At(column, row))
    {
        // The entry is emptied before the stone breaks, and the content and position are read
        // while it is still whole.
        m_Stones.At(column, row) = nullptr;
        CollectBonus(stone->GetContent(), stone->GetWorldX(), stone->GetWorldY());
        stone->Break();
    }
}

void CMatch3Field::MoveItem(int fromColumn, int fromRow, int toColumn, int toRow)
{
    CItemEntity*& from = m_Items.At(fromColumn, fromRow);
    // The target's entry is overwritten, so it must be empty, and it must differ from the source,
    // or the last line would clear the piece just moved.
    m_Items.At(toColumn, toRow) = from;
    from = nullptr;
}

void CMatch3Field::SwapItems(int column1, int row1, int column2, int row2)
{
    // Neither position is checked against the grid; either entry may be null.
    std::swap(m_Items.At(column1, row1), m_Items.At(column2, row2));
}

void CMatch3Field::RemoveItem(int column, int row)
{
    // A stone under the piece stays, since only OnItemDestroyed breaks it.
    if (CItemEntity* item = GetItem(column, row))
    {
        item->Kill();
        m_Items.At(column, row) = nullptr;
    }
}

void CMatch3Field::LogOnce(bool& logged, const char* message)
{
    // The "%s" keeps a percent sign in the message from being read as a format. The flag is set
    // even without an engine to log to, so that message is not tried again.
    if (!logged && m_pEngine && m_pEngine->m_pCore)
        m_pEngine->m_pCore->System_Log("%s", message);
    logged = true;
}

} // namespace QLMFramework
