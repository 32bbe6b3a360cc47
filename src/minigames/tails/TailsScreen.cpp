/*
 * Runs a sliding puzzle of nine cells: eight gem tiles start on their home cells around an empty
 * centre and are shuffled by legal moves. The board grid holds each tile's logical cell, null
 * marking the gap, and is changed as soon as a move begins, while the tile's picture catches up by
 * its slide. A press on a tile finds it by name, then slides it into a neighbouring gap or shakes
 * it. Update watches for the solved board, and the win timer started there both keeps the win from
 * starting twice and blocks further presses.
 */
#include "minigames/tails/TailsScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Random.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "minigames/frame/StartHintMiniGameScreen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

namespace
{

// Only this game draws the pictures of its group.
constexpr int kResourceGroup = 119;
constexpr int kShuffleMoves = 100;
constexpr float kWinSeconds = 5.0f;
constexpr float kTileDepth = 10.0f;
constexpr float kCentreGemDepth = 2.0f;
constexpr STailsCell kCentre{1, 1};

// Row by row. The rows of the carved recesses lie 132 and 130 pixels apart.
const CVector TailsCellPositions[] = {{270.0f, 168.0f}, {400.0f, 168.0f}, {530.0f, 168.0f},
                                      {270.0f, 300.0f}, {400.0f, 300.0f}, {530.0f, 300.0f},
                                      {270.0f, 430.0f}, {400.0f, 430.0f}, {530.0f, 430.0f}};
// Where each cell's stone sits on its gem; the centre's places the centre gem.
const CVector TailsOverlayOffsets[] = {{3.0f, 1.0f},  {-2.0f, 3.0f},  {-4.0f, 2.0f},
                                       {5.0f, -1.0f}, {-1.0f, -1.0f}, {-9.0f, 0.0f},
                                       {4.0f, -6.0f}, {-2.0f, -7.0f}, {-5.0f, -4.0f}};

std::size_t CellIndex(int row, int column)
{
    // Row by row, matching the tables above: cell (1, 2) gives 1 * 3 + 2 = 5, the position (530,
    // 300). There is no range check, so callers test IsOnBoard first or loop within the board.
    return static_cast<std::size_t>(row * CTailsScreen::kBoardSize + column);
}

// The two digits of the cell after the prefix: "TailsGem_12" belongs to row 1, column 2.
std::string CellName(const char* prefix, int row, int column)
{
    return prefix + std::to_string(row) + std::to_string(column);
}

bool IsOnBoard(int row, int column)
{
    return row >= 0 && row < CTailsScreen::kBoardSize && column >= 0 && column < CTailsScreen::kBoardSize;
}

// The cells that share a side with the cell, in the order the game tries them: above, below,
// left, right.
std::vector<STailsCell> SideNeighbours(STailsCell cell)
{
    return {{cell.row - 1, cell.column},
            {cell.row + 1, cell.column},
            {cell.row, cell.column - 1},
            {cell.row, cell.column + 1}};
}

} // namespace

CVector CTailsScreen::CellCentre(int row, int column)
{
    return IsOnBoard(row, column) ? TailsCellPositions[CellIndex(row, column)] : CVector();
}

CTailsScreen::CTailsScreen() : COneLevelScreen(MAGIC_PLACE_TAILS)
{
    // Loaded before the tiles below ask for their sprites and animations; the destructor purges
    // the same group.
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    SetBackground("TailsBG");
    // Every cell starts empty.
    m_Board.Resize(kBoardSize, kBoardSize);
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    for (int row = 0; row < kBoardSize; ++row)
    {
        for (int column = 0; column < kBoardSize; ++column)
        {
            // The centre gets no tile and so becomes the gap that Shuffle needs.
            if (STailsCell{row, column} == kCentre)
                continue;
            const std::size_t index = CellIndex(row, column);
            CreateTile(CellName("TailsGem_", row, column), TailsCellPositions[index],
                       CellName("TailsStone_", row, column), TailsOverlayOffsets[index], row, column);
        }
    }
    // Runs after all tiles are placed, since their home cells are by then recorded and only their
    // current cells change.
    Shuffle(kShuffleMoves);

    const std::size_t centre = CellIndex(kCentre.row, kCentre.column);
    ResourceManager* resources = ResourcesOf(*this);
    m_pCentreGem = new CAnimEntity();
    m_pCentreGem->SetParent(this);
    // The stone offset applies here as well: (400, 300) plus (-1, -1) puts the gem at (399, 299).
    m_pCentreGem->SetPosition(TailsCellPositions[centre].x + TailsOverlayOffsets[centre].x,
                              TailsCellPositions[centre].y + TailsOverlayOffsets[centre].y);
    m_pCentreGem->SetDepth(kCentreGemDepth);
    m_pCentreGem->SetAnimation(resources ? resources->GetAnimation("TailsGemCenter") : nullptr);
    if (CAnimation* animation = m_pCentreGem->GetAnimation())
        animation->Stop();
    // Drawn over an empty centre it would pass for a piece and hide the gap the player looks for;
    // it comes with the win.
    m_pCentreGem->Hide();
    manager->AddEntity(m_pCentreGem);
}

CTailsScreen::~CTailsScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
}

CBttnTail* CTailsScreen::CreateTile(const std::string& gemName, CVector position,
                                    const std::string& overlayName, CVector overlayOffset, int row,
                                    int column)
{
    // Nobody would own a tile without an entity manager.
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return nullptr;
    // The entity manager receives the tile through AddEntity; the board keeps a plain pointer to
    // it. The gem name doubles as the name reported on a press.
    auto* tile = new CBttnTail(gemName, this);
    tile->SetParent(this);
    tile->SetPosition(position.x, position.y);
    tile->SetDepth(kTileDepth);
    ResourceManager* resources = ResourcesOf(*this);
    tile->SetSprite(resources ? resources->GetSprite(gemName) : nullptr);
    tile->SetOverlay(overlayName, overlayOffset);
    // The home cell is the starting cell and stays fixed, whichever cell the tile is moved to
    // later; IsSolved compares the two.
    tile->SetHomeCell(row, column);
    manager->AddEntity(tile);
    SetTileAt({row, column}, tile);
    return tile;
}

void CTailsScreen::SetTileAt(STailsCell cell, CBttnTail* tile)
{
    // The grid takes the column first, then the row. Cells off the board are ignored.
    if (IsOnBoard(cell.row, cell.column))
        m_Board.At(static_cast<std::uint32_t>(cell.column), static_cast<std::uint32_t>(cell.row)) = tile;
}

CBttnTail* CTailsScreen::GetTileAt(int row, int column) const
{
    if (!IsOnBoard(row, column))
        return nullptr;
    return m_Board.At(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row));
}

STailsCell CTailsScreen::FindEmptyCell() const
{
    for (int row = 0; row < kBoardSize; ++row)
    {
        for (int column = 0; column < kBoardSize; ++column)
        {
            if (!GetTileAt(row, column))
                return {row, column};
        }
    }
    // A board without a gap also yields (0, 0), so the result means something only while one cell
    // is empty.
    return {};
}

STailsCell CTailsScreen::FindTile(const CBttnTail* tile) const
{
    for (int row = 0; row < kBoardSize; ++row)
    {
        for (int column = 0; column < kBoardSize; ++column)
        {
            if (tile && GetTileAt(row, column) == tile)
                return {row, column};
        }
    }
    // A null or unplaced tile gives (0, 0), the same as a tile in the top left cell; callers pass
    // one that is on the board.
    return {};
}

CBttnTail* CTailsScreen::GetMovingTile() const
{
    for (int row = 0; row < kBoardSize; ++row)
    {
        for (int column = 0; column < kBoardSize; ++column)
        {
            CBttnTail* tile = GetTileAt(row, column);
            if (tile && tile->IsSliding())
                return tile;
        }
    }
    return nullptr;
}

void CTailsScreen::Shuffle(int moves)
{
    // Excluding the tile moved last keeps a step from simply undoing the one before.
    const CBttnTail* previous = nullptr;
    for (int move = 0; move < moves; ++move)
    {
        // Moving real tiles into the gap, rather than dealing them at random, keeps the board
        // solvable: the same moves backwards lead home.
        const STailsCell gap = FindEmptyCell();
        std::vector<CBttnTail*> candidates;
        for (const STailsCell& cell : SideNeighbours(gap))
        {
            // Neighbours off the board come back as null and drop out. If the tile from (0, 1) has
            // just filled the centre, the gap at (0, 1) has (0, 0) and (0, 2) left as candidates.
            if (CBttnTail* tile = GetTileAt(cell.row, cell.column); tile && tile != previous)
                candidates.push_back(tile);
        }
        if (candidates.empty())
            continue;
        const int last = static_cast<int>(candidates.size()) - 1;
        CBttnTail* tile = candidates[static_cast<std::size_t>(DrawRandomInt(0, last))];
        tile->MoveTo(CellCentre(gap.row, gap.column), false);
        // The old cell must be cleared before the gap is filled; otherwise the tile would stand in
        // two cells and FindTile could return the new one.
        SetTileAt(FindTile(tile), nullptr);
        SetTileAt(gap, tile);
        previous = tile;
    }
}

bool CTailsScreen::IsSolved() const
{
    for (int row = 0; row < kBoardSize; ++row)
    {
        for (int column = 0; column < kBoardSize; ++column)
        {
            const CBttnTail* tile = GetTileAt(row, column);
            // A sliding tile is already entered in its new cell, so the test for sliding holds the
            // win back until the last piece has arrived. The gap needs no test: with eight tiles
            // at home only the centre is left empty.
            if (tile && (tile->IsSliding() || tile->GetHomeCell() != STailsCell{row, column} ||
                         tile->IsOverlayPlaying()))
                return false;
        }
    }
    return true;
}

void CTailsScreen::Update(float dt)
{
    COneLevelScreen::Update(dt);
    OpenRulesOnce(*this, MAGIC_PLACE_TAILS, "TEXT_START_TAILS_GAME");
    // The timer is tested first, so the steps below run once per win and not on each frame.
    if (HasWinTimer() || !IsSolved())
        return;
    HideSkipButton();
    for (int row = 0; row < kBoardSize; ++row)
    {
        for (int column = 0; column < kBoardSize; ++column)
        {
            if (CBttnTail* tile = GetTileAt(row, column))
                tile->StartOverlay();
        }
    }
    StartWinTimer(kWinSeconds);
    if (m_pCentreGem)
        m_pCentreGem->Show();
    if (CAnimation* animation = m_pCentreGem ? m_pCentreGem->GetAnimation() : nullptr)
        animation->Play();
}

void CTailsScreen::OnButtonPress(const std::string& name)
{
    // The base class gets each press first, including those that name a tile.
    COneLevelScreen::OnButtonPress(name);
    // Once won, the stones play and the pieces stay where they are.
    if (GetMovingTile() || HasWinTimer())
        return;
    for (int row = 0; row < kBoardSize; ++row)
    {
        for (int column = 0; column < kBoardSize; ++column)
        {
            CBttnTail* tile = GetTileAt(row, column);
            if (!tile || tile->GetName() != name || tile->IsOverlayPlaying())
                continue;
            // Names follow the home cell, not the current one, which is why the whole board is
            // searched. With the gap at (1, 1), the tile at (0, 1) may slide, while the one at (0,
            // 0) has only (1, 0) and (0, 1) beside it and shakes.
            const STailsCell gap = FindEmptyCell();
            const std::vector<STailsCell> sides = SideNeighbours({row, column});
            if (std::find(sides.begin(), sides.end(), gap) == sides.end())
            {
                tile->Shake();
                return;
            }
            tile->MoveTo(CellCentre(gap.row, gap.column), true);
            // The grid changes at once while the picture takes its 0.4 seconds; GetMovingTile
            // above refuses presses meanwhile. Returning right after the move matters, because the
            // scan could otherwise meet the same tile again in its new cell.
            SetTileAt({row, column}, nullptr);
            SetTileAt(gap, tile);
            PlaySound(*this, "MoveStone");
            return;
        }
    }
}

} // namespace QLMFramework
