/*
 * Answers questions about the island's grid and the things on it, and makes a few small changes to
 * them. Cell tests build on each other: inside the map, then of a free kind, then vacant, meaning
 * that no loose thing holds the cell; the block versions apply them to a cell and its eight
 * neighbours. The grid stores just a kind for each cell, so tools, skins, grass and puzzle parts
 * have to be looked up in their own lists.
 */
#include "world/TerrainEntity.h"

#include "gamedata/DataReading.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Tools.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

constexpr float kScreenWidth = 800.0f;
constexpr float kScreenHeight = 600.0f;
// The delay added for each further part in OpenPuzzleParts.
constexpr float kPuzzlePartShowStep = 100.0f;

// The 3 x 3 block row by row from the top left, stopping at the first cell that fails.
template <class TCellTest> bool EveryCellOfBlock(int x, int y, TCellTest test)
{
    for (int j = y - 1; j <= y + 1; ++j)
    {
        for (int i = x - 1; i <= x + 1; ++i)
        {
            if (!test(i, j))
                return false;
        }
    }
    return true;
}

// An exact comparison with whole numbers: a thing at x = 4.5 is not found at cell 4.
bool LiesAt(const CObject& thing, int x, int y)
{
    return thing.m_Cell.x == static_cast<float>(x) && thing.m_Cell.y == static_cast<float>(y);
}

template <class TThing, class TTest> bool AnyAt(const std::vector<TThing*>& things, int x, int y, TTest test)
{
    return std::any_of(things.begin(), things.end(),
                       [x, y, &test](TThing* thing) { return LiesAt(*thing, x, y) && test(*thing); });
}

} // namespace

// Cuts the coordinates to whole cells and returns false outside the map, with nothing changed. The
// object goes first and the kind is written afterwards, so the new kind is what remains whatever
// the removal does to the cell.
bool CTerrainEntity::SetCellKind(const CVector& cell, std::int32_t kind)
{
    const int x = CutToInt(cell.x);
    const int y = CutToInt(cell.y);
    if (!IsCellInside(x, y))
        return false;
    RemoveObjectAt(cell);
    m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind = kind;
    return true;
}

// Writes kinds and, unlike SetCellKind, leaves objects standing. Cells over the edge are skipped:
// around (0, 0) nothing with a negative coordinate is written.
void CTerrainEntity::SetBlockKind(int x, int y, std::int32_t kind)
{
    for (int j = y - 1; j <= y + 1; ++j)
    {
        for (int i = x - 1; i <= x + 1; ++i)
        {
            if (IsCellInside(i, j))
                m_CellGrid.At(i, j).kind = kind;
        }
    }
}

// The bounds test has to come first, because IsCellKindFree reads the grid without one.
bool CTerrainEntity::IsCellFree(int x, int y) const
{
    return IsCellInside(x, y) && IsCellKindFree(x, y);
}

// The caller must already know that the cell is inside the map.
bool CTerrainEntity::IsCellKindFree(int x, int y) const
{
    return IsKindFree(m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind);
}

bool CTerrainEntity::IsCellVacant(int x, int y) const
{
    if (!IsCellFree(x, y))
        return false;
    // The thing's own flag: hiding the whole island behind another screen frees no cell.
    const auto notHidden = [](const CObject& thing) { return !thing.m_bHidden; };
    const auto anything = [](const CObject&) { return true; };
    // Tools still fading in do not hold their cell yet.
    const auto fullyShown = [](CToolsEntity& tools) { return tools.GetWorldAlpha() == 1.0f; };
    // Grass holds its cell whether hidden or not, while hidden skins and puzzle parts do not.
    return !AnyAt(m_Tools, x, y, fullyShown) && !AnyAt(m_PuzzleParts, x, y, notHidden) &&
           !AnyAt(m_Skins, x, y, notHidden) && !AnyAt(m_Grass, x, y, anything);
}

// A block that reaches over the map's edge is not vacant, since outside cells fail: around (0, 0)
// the first cell tested, (-1, -1), already ends it. IsBlockFree behaves the same way.
bool CTerrainEntity::IsBlockVacant(int x, int y) const
{
    return EveryCellOfBlock(x, y, [this](int i, int j) { return IsCellVacant(i, j); });
}

bool CTerrainEntity::IsBlockFree(int x, int y) const
{
    return EveryCellOfBlock(x, y, [this](int i, int j) { return IsCellFree(i, j); });
}

int CTerrainEntity::CountObjectsOfKind(std::int32_t kind) const
{
    return static_cast<int>(std::count_if(m_Objects.begin(), m_Objects.end(),
                                          [kind](CObject* object) { return object->GetKind() == kind; }));
}

// The kinds must be sorted in ascending order for the binary search. A kind listed twice counts
// its objects twice: with {3, 5, 5} one object of kind 5 adds 2.
int CTerrainEntity::CountObjectsOfKinds(const std::vector<std::int32_t>& sortedKinds) const
{
    if (sortedKinds.empty())
        return 0;
    int count = 0;
    for (CObject* object : m_Objects)
    {
        const auto [first, last] =
            std::equal_range(sortedKinds.begin(), sortedKinds.end(), object->GetKind());
        count += static_cast<int>(last - first);
    }
    return count;
}

CObject* CTerrainEntity::FindObjectOfKind(std::int32_t kind) const
{
    const auto found = std::find_if(m_Objects.begin(), m_Objects.end(),
                                    [kind](CObject* object) { return object->GetKind() == kind; });
    return found != m_Objects.end() ? *found : nullptr;
}

// Tries the kinds in the order written, so HUT_SHAMAN wins over both basis kinds wherever it
// stands in m_Objects.
CObject* CTerrainEntity::FindShamanHut() const
{
    for (const std::int32_t kind : {HUT_SHAMAN, HUT_SHAMAN_BASIS_1, HUT_SHAMAN_BASIS_2})
    {
        if (CObject* hut = FindObjectOfKind(kind))
            return hut;
    }
    return nullptr;
}

bool CTerrainEntity::CanStartNewGame() const
{
    return !m_Humans.empty() && FindShamanHut() != nullptr;
}

CGrassEntity* CTerrainEntity::FindGrassAtCell(const CVector& cell) const
{
    const int x = CutToInt(cell.x);
    const int y = CutToInt(cell.y);
    const auto found = std::find_if(m_Grass.begin(), m_Grass.end(),
                                    [x, y](const CGrassEntity* grass) { return LiesAt(*grass, x, y); });
    return found != m_Grass.end() ? *found : nullptr;
}

// Removes one patch of grass, the first found there. The pointer leaves m_Grass in the same call
// as Kill, so later searches do not meet a dead entity.
bool CTerrainEntity::RemoveGrassAtCell(const CVector& cell)
{
    CGrassEntity* grass = FindGrassAtCell(cell);
    if (!grass)
        return false;
    grass->Kill();
    m_Grass.erase(std::find(m_Grass.begin(), m_Grass.end(), grass));
    return true;
}

// Also true when the totem has no parts in the list.
bool CTerrainEntity::AreAllPuzzlePartsFound(std::int32_t totem) const
{
    return std::all_of(m_PuzzleParts.begin(), m_PuzzleParts.end(),
                       [totem](const CPuzzlePartEntity* part)
                       { return part->m_nTotem != totem || part->m_bFound; });
}

// Staggers the parts still to be found: three of them get 100, 200 and 300. Parts already found
// take no place in the count.
void CTerrainEntity::OpenPuzzleParts(std::int32_t totem)
{
    int shown = 0;
    for (CPuzzlePartEntity* part : m_PuzzleParts)
    {
        if (part->m_nTotem != totem || part->m_bFound)
            continue;
        ++shown;
        part->StartShowTimer(kPuzzlePartShowStep * static_cast<float>(shown), 0.0f);
    }
}

// The point is relative to the world's origin, so the scroll position is added: with the world at
// x = -300, a point at 500 lies at 200 on the screen.
bool CTerrainEntity::IsPointOnScreen(const CVector& point)
{
    const CRect screen(0.0f, 0.0f, kScreenWidth, kScreenHeight);
    return screen.TestPoint(GetWorldX() + point.x, GetWorldY() + point.y);
}

} // namespace QLMFramework
