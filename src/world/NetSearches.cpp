/*
 * Finds where a person should go before any walk is planned: the cell, object, garden, shore place
 * or standing place to head for. Most searches scan candidates in a fixed order and keep the
 * smallest distance so far, starting from a bound that real distances stay under. Candidates are
 * tested against the world's grids and object list as they are now, and two of the searches also
 * run the breadth-first wave through IsReachable. Results are gathered in locals, so a failed
 * search leaves the caller's cell or command as it was. The approach searches start from
 * command.pos, which the garden search can fill in beforehand.
 */
#include "world/Net.h"

#include "framework/util/Random.h"
#include "gamedata/DataReading.h"
#include "gamedata/HumanCommand.h"
#include "objects/Garden.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/Pterodactyl.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QLMFramework
{

namespace
{

// Any distance on the island beats these.
constexpr int kFarAway = 1000000;
// The starting bound in FindFreeCellNearHuman: a cell at this distance or farther from the first
// person never wins.
constexpr int kFarAwayNearHuman = 10000;
constexpr int kRandomFreeCellTries = 49;
// Counted in rings, as the larger of the two axis offsets: ring 3 is the outline of a 7 x 7
// square, 49 - 25 = 24 cells.
constexpr int kPartnerRing = 3;

// Candidates are sums of a gathering cell and an offset and may lie outside the grid. They are not
// clipped here, so the answer for such a cell is the one IsCellFree gives.
bool IsFree(const CTerrainEntity& world, const CVector& cell)
{
    return world.IsCellFree(CutToInt(cell.x), CutToInt(cell.y));
}

bool HasKind(const std::vector<std::int32_t>& kinds, std::int32_t kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// FindNearestEmptyHut filters by this list, so a hut kind missing here is never offered as a home.
bool IsFinishedHutKind(std::int32_t kind)
{
    return kind == HUT_1 || kind == HUT_2 || kind == HUT_3 || kind == HUT_SHAMAN;
}

CVector CellVector(std::int64_t x, std::int64_t y)
{
    return CVector(static_cast<float>(x), static_cast<float>(y));
}

// How far (in rings) the nearest and the farthest cell of [0, size) lie from c along one axis.
std::int64_t NearestOffset(std::int64_t c, std::int64_t size)
{
    // With size 10, c = -3 gives 3, c = 12 gives 12 - 9 = 3 and c = 4 gives 0, as it lies on the
    // grid.
    if (c < 0)
        return -c;
    return c >= size ? c - (size - 1) : 0;
}

std::int64_t FarthestOffset(std::int64_t c, std::int64_t size)
{
    // The farther of the two ends: with size 10, c = 4 gives max(4, 5) = 5 and c = 12 gives
    // max(12, 3) = 12.
    return std::max(std::llabs(c), std::llabs(c - (size - 1)));
}

// Every gathering cell of the object at the command's target point with every offset, the
// nearest free candidate by the given distance. With a walker, gathering cells another command
// already works at are left out and a candidate must be reachable from the walker's cell.
template <typename Distance>
bool ChooseApproach(CNet& net, const CHumanEntity* walker, const std::vector<CVector>& offsets,
                    Distance distanceOf, SHumanCommand& command)
{
    const CTerrainEntity& world = *net.m_pWorld;
    const CObject* object = world.GetObjectAt(CutToInt(command.pos.x), CutToInt(command.pos.y));
    if (!object)
        return false;
    int best = kFarAway;
    bool found = false;
    CVector cell;
    CVector approach;
    for (const CVector& gather : object->m_ApproachCells)
    {
        // Skips the gathering cell before its offsets are tried, which saves the free tests and
        // waves for a place that could not be used.
        if (walker && world.IsApproachPointTaken(gather))
            continue;
        for (const CVector& offset : offsets)
        {
            const CVector candidate = gather + offset;
            if (!IsFree(world, candidate))
                continue;
            const int distance = distanceOf(candidate);
            // The wave is the costly part, so it runs only for a candidate that would win.
            if (distance < best && (!walker || net.IsReachable(walker->GetCell(), candidate)))
            {
                best = distance;
                cell = candidate;
                approach = gather;
                found = true;
            }
        }
    }
    // The standing cell and the gathering cell are written together, so they always come from the
    // same pair.
    if (found)
    {
        command.cell = cell;
        command.approach = approach;
    }
    return found;
}

} // namespace

int CNet::ManhattanDistance(const CVector& a, const CVector& b)
{
    // The sum is cut once, not each part: offsets of 0.5 and 0.5 give 1, where cutting them
    // separately would give 0.
    return CutToInt(std::fabs(a.x - b.x) + std::fabs(a.y - b.y));
}

void CNet::ListDirections(std::vector<CVector>& directions)
{
    // Straight neighbours come before diagonal ones. ChooseApproach replaces its best only on a
    // smaller distance, so at equal distance around one gathering cell the straight neighbour is
    // kept.
    directions.assign({CVector(0, 1), CVector(1, 0), CVector(0, -1), CVector(-1, 0), CVector(-1, -1),
                       CVector(1, -1), CVector(-1, 1), CVector(1, 1)});
}

void CNet::ListBlockAround(int x, int y, std::vector<SNetCell>& cells)
{
    // Old contents are dropped, so a caller can reuse one list. Around (0, 0) the result runs from
    // (-1, -1) to (1, 1); the caller has to check which cells are on the grid.
    cells.clear();
    for (int j = y - 1; j <= y + 1; ++j)
    {
        for (int i = x - 1; i <= x + 1; ++i)
            cells.push_back({i, j});
    }
}

bool CNet::FindNearestCellOfKind(const CHumanEntity& person, std::int32_t kind, CVector& cell)
{
    // The braces build a list holding the one value kind, not a list of that length.
    return FindNearestCellOfKinds(person, {kind}, cell);
}

// Of two matches at the same distance, (2, 5) beats (3, 1) because column 2 is scanned first. An
// empty kinds list or an empty grid gives false.
bool CNet::FindNearestCellOfKinds(const CHumanEntity& person, const std::vector<std::int32_t>& kinds,
                                  CVector& cell)
{
    int best = kFarAway;
    bool found = false;
    CVector nearest;
    for (int x = 0; x < m_pWorld->GetColumns(); ++x)
    {
        for (int y = 0; y < m_pWorld->GetRows(); ++y)
        {
            // The kind is tested first, so the distance is worked out for matching cells only.
            if (!HasKind(kinds, m_pWorld->m_CellGrid.At(x, y).kind))
                continue;
            const CVector candidate = CellVector(x, y);
            const int distance = person.GetCellDistance(candidate);
            if (distance < best)
            {
                best = distance;
                nearest = candidate;
                found = true;
            }
        }
    }
    if (found)
        cell = nearest;
    return found;
}

bool CNet::FindNearestEmptyHut(const CHumanEntity& person, CVector& cell)
{
    int best = kFarAway;
    const CObject* nearest = nullptr;
    for (CObject* object : m_pWorld->m_Objects)
    {
        // Construction stages have other kinds, so only finished huts take part.
        if (!object || !IsFinishedHutKind(object->GetKind()))
            continue;
        // Both the kind and the class must fit; an object with a hut's kind but another class is
        // passed over rather than read as a hut.
        const auto* hut = dynamic_cast<const CHutEntity*>(object);
        if (!hut || !hut->IsEmpty())
            continue;
        const int distance = person.GetCellDistance(hut->m_Cell);
        // Equal distances keep the hut that stands earlier in m_Objects.
        if (distance < best)
        {
            best = distance;
            nearest = hut;
        }
    }
    if (nearest)
        cell = nearest->m_Cell;
    return nearest != nullptr;
}

bool CNet::FindNearestEmptyNest(const CVector& point, CVector& cell)
{
    int best = kFarAway;
    const CObject* nearest = nullptr;
    for (CObject* object : m_pWorld->m_Objects)
    {
        if (!object || object->GetKind() != PTERODACTYL_NEST)
            continue;
        const auto* nest = dynamic_cast<const CNestPterodactlyEntity*>(object);
        if (!nest || nest->HasStone())
            continue;
        // Measured from a plain point with ManhattanDistance, as there is no person here whose
        // GetCellDistance could be used.
        const int distance = ManhattanDistance(point, nest->m_Cell);
        if (distance < best)
        {
            best = distance;
            nearest = nest;
        }
    }
    if (nearest)
        cell = nearest->m_Cell;
    return nearest != nullptr;
}

bool CNet::PickRandomSwing(CVector& cell)
{
    // The free swings are collected first so that one draw gives each of them its place in the
    // range, wherever it stands in the object list.
    std::vector<const CObject*> swings;
    for (CObject* object : m_pWorld->m_Objects)
    {
        if (!object || object->GetKind() != SWING)
            continue;
        const auto* swing = dynamic_cast<const CSwingEntity*>(object);
        if (swing && swing->IsFree())
            swings.push_back(swing);
    }
    // This must come before the draw: with no swing the range would run from 0 to -1 and the index
    // would be outside the list.
    if (swings.empty())
        return false;
    const int drawn = DrawRandomInt(0, static_cast<int>(swings.size()) - 1);
    cell = swings[static_cast<std::size_t>(drawn)]->m_Cell;
    return true;
}

// Gardens compete by their nearest free standing cell, not by their own cell, so a ripe garden
// with no free cell around it cannot win. Nothing is tested for reachability. Just command.pos is
// written; the standing place is left to the approach searches, which start from that point.
bool CNet::FindNearestRipeGarden(const CHumanEntity& person, const std::vector<CVector>& offsets,
                                 SHumanCommand& command)
{
    int best = kFarAway;
    const CObject* nearest = nullptr;
    for (CObject* object : m_pWorld->m_Objects)
    {
        if (!object || object->GetKind() != GARTEN)
            continue;
        const auto* garden = dynamic_cast<const CGardenEntity*>(object);
        if (!garden || !garden->IsRipe())
            continue;
        for (const CVector& gather : garden->m_ApproachCells)
        {
            for (const CVector& offset : offsets)
            {
                const CVector candidate = gather + offset;
                if (!IsFree(*m_pWorld, candidate))
                    continue;
                const int distance = person.GetCellDistance(candidate);
                if (distance < best)
                {
                    best = distance;
                    nearest = garden;
                }
            }
        }
    }
    if (nearest)
        command.pos = nearest->m_Cell;
    return nearest != nullptr;
}

bool CNet::FindNearestReachableObject(const CVector& start, const std::vector<std::int32_t>& kinds,
                                      const std::vector<CVector>& offsets, CVector& cell)
{
    const CVector from = start;
    int best = kFarAway;
    bool found = false;
    CVector nearest;
    for (int x = 0; x < m_pWorld->GetColumns(); ++x)
    {
        for (int y = 0; y < m_pWorld->GetRows(); ++y)
        {
            const CObject* object = m_pWorld->m_ObjectGrid.At(x, y);
            if (!object || !HasKind(kinds, m_pWorld->m_CellGrid.At(x, y).kind))
                continue;
            const CVector candidate = CellVector(x, y);
            // The distance runs to the object's own cell, while the offsets only decide whether
            // someone could stand there at all.
            const int distance = ManhattanDistance(from, candidate);
            // Only a nearer object can win, so the gathering cells are looked at only then.
            if (distance >= best)
                continue;
            // One free cell is enough, so both loops stop at the first hit. No wave is run, so a
            // walk to the object can still fail afterwards.
            const bool workable =
                std::any_of(object->m_ApproachCells.begin(), object->m_ApproachCells.end(),
                            [&](const CVector& gather)
                            {
                                return std::any_of(offsets.begin(), offsets.end(),
                                                   [&](const CVector& offset)
                                                   { return IsFree(*m_pWorld, gather + offset); });
                            });
            if (workable)
            {
                best = distance;
                nearest = candidate;
                found = true;
            }
        }
    }
    if (found)
        cell = nearest;
    return found;
}

bool CNet::FindNearestShoreCell(const CHumanEntity& person, const CVector& reference, SHumanCommand& command)
{
    // The caller often passes the command's own target point, which this search rewrites.
    const CVector from = reference;
    // A copy is sorted, so the world keeps its own order of shore cells. The stable sort leaves
    // cells at equal distance in that order.
    std::vector<CVector> shore = m_pWorld->m_ShoreCells;
    std::stable_sort(shore.begin(), shore.end(),
                     [&](const CVector& a, const CVector& b)
                     { return ManhattanDistance(a, from) < ManhattanDistance(b, from); });
    for (const CVector& place : shore)
    {
        // Places come nearest first, so the first one to pass is the answer and no further waves
        // are run. The cheap test for a taken place stands before the wave. Nearness counts from
        // the reference point, but reachability from the person's own cell.
        if (m_pWorld->IsApproachPointTaken(place) || !IsReachable(person.GetCell(), place))
            continue;
        command.cell = place;
        const int x = CutToInt(place.x);
        const int y = CutToInt(place.y);
        // With water on both sides the right-hand water wins.
        for (const int side : {x - 1, x + 1})
        {
            // Water is looked for to the left and right only, and the inside test must come first
            // because a shore cell at the grid's edge has a neighbour outside it.
            if (m_pWorld->IsCellInside(side, y) && m_pWorld->m_CellGrid.At(side, y).kind == DEEP_WATER)
                command.pos = CellVector(side, y);
        }
        return true;
    }
    return false;
}

bool CNet::FindNearestFreeCell(const CVector& centre, CVector& cell)
{
    // 64-bit values keep px + r and py - r from overflowing when the centre lies far off the grid.
    const std::int64_t px = CutToInt(centre.x);
    const std::int64_t py = CutToInt(centre.y);
    const std::int64_t width = m_pWorld->GetColumns();
    const std::int64_t height = m_pWorld->GetRows();
    // Every grid cell lies on exactly one ring, so only the rings from the nearest to the farthest
    // grid cell can hold a free one: a full island ends the search there, and a centre far off
    // the grid skips straight to the first ring that touches it.
    const std::int64_t first =
        std::max<std::int64_t>(1, std::max(NearestOffset(px, width), NearestOffset(py, height)));
    // For a 10 x 10 grid and centre (-3, 4) the first ring is max(1, 3, 0) = 3 and the last is
    // max(12, 5) = 12. The lower bound of 1 is what leaves out the centre itself.
    const std::int64_t last = std::max(FarthestOffset(px, width), FarthestOffset(py, height));
    // One side of the ring clipped to the grid, keeping its order: the cells from..to of row
    // (or column) at.
    const auto scanSide = [&](bool row, std::int64_t at, std::int64_t from, std::int64_t to, CVector& found)
    {
        // A side that lies wholly beyond the grid costs one comparison, however long it is.
        if (at < 0 || at >= (row ? height : width))
            return false;
        const std::int64_t end = std::min(to, (row ? width : height) - 1);
        for (std::int64_t k = std::max<std::int64_t>(from, 0); k <= end; ++k)
        {
            const std::int64_t x = row ? k : at;
            const std::int64_t y = row ? at : k;
            if (m_pWorld->IsCellFree(static_cast<int>(x), static_cast<int>(y)))
            {
                found = CellVector(x, y);
                return true;
            }
        }
        return false;
    };
    if (width > 0 && height > 0)
    {
        // Nearness here means the ring number, so a diagonal cell of ring 1 beats a straight one
        // of ring 2.
        for (std::int64_t r = first; r <= last; ++r)
        {
            CVector found;
            // Top row, right column, bottom row, left column. Each range leaves out corners an
            // earlier side has covered, so no cell is tested twice: ring 1 takes 3 + 2 + 2 + 1 = 8
            // cells. The order also decides which free cell of a ring is taken.
            if (scanSide(true, py - r, px - r, px + r, found) ||
                scanSide(false, px + r, py - r + 1, py + r, found) ||
                scanSide(true, py + r, px - r, px + r - 1, found) ||
                scanSide(false, px - r, py - r + 1, py + r - 1, found))
            {
                cell = found;
                return true;
            }
        }
    }
    // Reached with an empty grid as well as with a full one.
    LogDataProblem("FindNearestFreeCell around (" + std::to_string(px) + ", " + std::to_string(py) +
                   "): no free cell on the island");
    return false;
}

bool CNet::PickRandomFreeCell(const CVector& centre, int radius, CVector& cell)
{
    const std::int64_t px = CutToInt(centre.x);
    const std::int64_t py = CutToInt(centre.y);
    // The box is clipped before drawing, so no draw is wasted outside the grid: centre 2 and
    // radius 5 on 20 columns give 0 to 7.
    const std::int64_t lowX = std::max<std::int64_t>(0, px - radius);
    const std::int64_t highX = std::min<std::int64_t>(px + radius, m_pWorld->GetColumns() - 1);
    const std::int64_t lowY = std::max<std::int64_t>(0, py - radius);
    const std::int64_t highY = std::min<std::int64_t>(py + radius, m_pWorld->GetRows() - 1);
    // No grid cell within the radius (a centre off the grid, a negative radius): drawing from an
    // empty box would give its low corner, a cell that may lie on the grid far from the centre.
    if (lowX > highX || lowY > highY)
        return false;
    // Draws are independent: a cell can come up twice, and the centre can come up too. False
    // therefore means that the draws found nothing, not that the box holds no free cell.
    for (int attempt = 0; attempt < kRandomFreeCellTries; ++attempt)
    {
        const int x = DrawRandomInt(static_cast<int>(lowX), static_cast<int>(highX));
        const int y = DrawRandomInt(static_cast<int>(lowY), static_cast<int>(highY));
        if (m_pWorld->IsCellFree(x, y))
        {
            cell = CellVector(x, y);
            return true;
        }
    }
    return false;
}

bool CNet::FindFreeCellNearHuman(const CHumanEntity& a, const CHumanEntity& b, CVector& cell)
{
    int best = kFarAwayNearHuman;
    bool found = false;
    CVector nearest;
    for (int i = -kPartnerRing; i <= kPartnerRing; ++i)
    {
        for (int j = -kPartnerRing; j <= kPartnerRing; ++j)
        {
            // Keeps the outline of the square: offsets (3, 0) and (-2, 3) stay, (2, 2) is skipped.
            if (std::abs(i) != kPartnerRing && std::abs(j) != kPartnerRing)
                continue;
            const CVector candidate = b.GetCell() + CVector(static_cast<float>(i), static_cast<float>(j));
            if (!IsFree(*m_pWorld, candidate))
                continue;
            // Candidates lie around b but are measured from a, so the side of b facing a tends to
            // win. At equal distance the smaller x offset wins, then the smaller y offset.
            const int distance = a.GetCellDistance(candidate);
            if (distance < best)
            {
                best = distance;
                nearest = candidate;
                found = true;
            }
        }
    }
    if (found)
        cell = nearest;
    return found;
}

// Candidates that would win are tested with a wave from the person's cell, and these waves
// overwrite what an earlier search left in the grid. Returns false also when no object stands at
// command.pos.
bool CNet::ChooseReachableApproachPoint(const CHumanEntity& person, SHumanCommand& command)
{
    std::vector<CVector> directions;
    ListDirections(directions);
    return ChooseApproach(
        *this, &person, directions, [&](const CVector& c) { return person.GetCellDistance(c); }, command);
}

// Passing no walker turns off both the taken test and the wave. It is the cheaper choice, but the
// cell may be one the person cannot walk to, or its gathering cell may be in use by another
// command.
bool CNet::ChooseFreeApproachPoint(const CHumanEntity& person, SHumanCommand& command)
{
    std::vector<CVector> directions;
    ListDirections(directions);
    return ChooseApproach(
        *this, nullptr, directions, [&](const CVector& c) { return person.GetCellDistance(c); }, command);
}

bool CNet::ChooseApproachPointFrom(const CVector& start, const std::vector<CVector>& offsets,
                                   SHumanCommand& command)
{
    // The start may be one of the command's own fields.
    const CVector from = start;
    // Distances are plain Manhattan ones from the copied start, since no person is involved; the
    // offsets are the caller's, so the standing place need not touch the gathering cell.
    return ChooseApproach(
        *this, nullptr, offsets, [&](const CVector& c) { return ManhattanDistance(c, from); }, command);
}

} // namespace QLMFramework
