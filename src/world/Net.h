#pragma once

#include "framework/scene/Entity.h"
#include "gamedata/Route.h"
#include "kit/Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace QLMFramework
{

class CHumanEntity;
class CTerrainEntity;
struct SHumanCommand;

// A cell as two integers, for lists that may hold cells outside the grid.
struct SNetCell
{
    int x = 0;
    int y = 0;
    bool operator==(const SNetCell&) const = default;
};

// One cell of the search grid. Type and distance are scratch values every search rewrites.
struct SNetNode
{
    enum EType : std::int32_t
    {
        START = 0,
        GOAL = 1,
        REACHED = 2,
        BLOCKED = 3,
        OPEN = 4
    };

    std::int32_t type = OPEN;
    std::int32_t distance = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The in-grid neighbours of a cell, in the fixed order the searches depend on.
struct SNeighbourList
{
    std::array<SNetNode*, 8> nodes{};
    int count = 0;
};

// The island's search grid, one node per cell of the world's cell grid: a breadth-first wave finds
// the shortest 8-connected path for a person or for the dinosaur's 3 x 3 body. An entity only so it
// lives and dies with its world; it is never updated and draws nothing.
class CNet : public CEntity
{
public:
    explicit CNet(CTerrainEntity* world);

    // Takes the size of the world's cell grid; needed before any search after the grid changed.
    void Resize();
    // On false the route is empty. The route lists the goal (when free) first and ends with a
    // neighbour of the start: walkers take it from the end.
    bool FindPath(const CVector& start, const CVector& goal, SRoute& route);
    // As FindPath for a body covering the 3 x 3 block around its cell; leaves that block around
    // the start marked DINO in the world.
    bool FindPathForDino(const CVector& start, const CVector& goal, SRoute& route);
    // The same wave without distances; writes no route.
    bool IsReachable(const CVector& start, const CVector& goal);

    // Searches before a walk. Each is true when it found something and only then writes its
    // result; nearest means strictly nearer, so among equal distances the first candidate in scan
    // order wins.

    // |ax - bx| + |ay - by| summed as reals and cut toward zero.
    static int ManhattanDistance(const CVector& a, const CVector& b);
    // (0, 1), (1, 0), (0, -1), (-1, 0), (-1, -1), (1, -1), (-1, 1), (1, 1).
    static void ListDirections(std::vector<CVector>& directions);
    // The nine cells of the 3 x 3 block row by row from the top left, those outside the grid too.
    static void ListBlockAround(int x, int y, std::vector<SNetCell>& cells);

    // Cells scanned column by column, each column from the top.
    bool FindNearestCellOfKind(const CHumanEntity& person, std::int32_t kind, CVector& cell);
    bool FindNearestCellOfKinds(const CHumanEntity& person, const std::vector<std::int32_t>& kinds,
                                CVector& cell);
    bool FindNearestEmptyHut(const CHumanEntity& person, CVector& cell);
    bool FindNearestEmptyNest(const CVector& point, CVector& cell);
    // One free swing drawn at random.
    bool PickRandomSwing(CVector& cell);
    // Writes the garden's cell as the command's target point.
    bool FindNearestRipeGarden(const CHumanEntity& person, const std::vector<CVector>& offsets,
                               SHumanCommand& command);
    // The nearest object of those kinds with a free cell next to one of its gathering cells.
    bool FindNearestReachableObject(const CVector& start, const std::vector<std::int32_t>& kinds,
                                    const std::vector<CVector>& offsets, CVector& cell);
    // The fishing place: writes the command's cell and its target point on the water beside it.
    bool FindNearestShoreCell(const CHumanEntity& person, const CVector& reference, SHumanCommand& command);
    // Rings of growing radius around the centre, never the centre itself; gives up once a ring lies
    // wholly outside the grid.
    bool FindNearestFreeCell(const CVector& centre, CVector& cell);
    // Up to 49 random draws within the radius, clipped to the grid.
    bool PickRandomFreeCell(const CVector& centre, int radius, CVector& cell);
    // The free cell three cells from b that is nearest to a.
    bool FindFreeCellNearHuman(const CHumanEntity& a, const CHumanEntity& b, CVector& cell);

    // Where to stand to work at the object at the command's target point: writes the command's
    // cell (where to stand) and approach point (the gathering cell worked at).
    // Skips gathering cells another command already uses and cells the person cannot reach.
    bool ChooseReachableApproachPoint(const CHumanEntity& person, SHumanCommand& command);
    bool ChooseFreeApproachPoint(const CHumanEntity& person, SHumanCommand& command);
    bool ChooseApproachPointFrom(const CVector& start, const std::vector<CVector>& offsets,
                                 SHumanCommand& command);

    void ExpandNeighbours(int x, int y, SNeighbourList& list);
    // Moves (x, y) to its first neighbour, in neighbour order, at that distance.
    bool StepBack(int& x, int& y, std::int32_t distance);

    // Null outside the grid.
    const SNetNode* GetNode(int x, int y) const;

    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    CTerrainEntity* m_pWorld;

private:
    // What the last search left in a node, one number per node so the wave stays in cache: a
    // reached node holds its distance, every other node one of these. The start and the goal are
    // told apart by their index.
    enum EMark : std::int32_t
    {
        OPEN_MARK = -4,
        REACHED_MARK = -3,
        BLOCKED_MARK = -2
    };

    std::size_t IndexOf(int x, int y) const
    {
        return static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(m_nStride) +
               static_cast<std::size_t>(x + 1);
    }
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
    // Checks that start and goal lie on a grid of the world's current size; logs when not.
    bool AcceptEnds(int sx, int sy, int gx, int gy, const char* search) const;
    void ResetForPerson();
    void ResetForDino();
    // The wave from start to goal; true when the goal was seen.
    template <bool withDistances> bool RunWave(int sx, int sy, int gx, int gy);
    std::int32_t DistanceAt(std::size_t index) const;
    // Writes the node's type and distance from the marks and hands it out. A node handed out
    // earlier keeps what it read until it is asked for again.
    SNetNode& Materialise(std::size_t index) const;
    bool WalkBack(int gx, int gy, SRoute& route);

    // Row by row inside a frame of blocked marks one cell wide; searches reuse them and the wave
    // list, so no query allocates.
    std::vector<std::int32_t> m_Marks;
    // The nodes as GetNode and ExpandNeighbours hand them out, in the layout of m_Marks.
    mutable std::vector<SNetNode> m_Nodes;
    std::int32_t m_nStride = 2;
    std::vector<std::int32_t> m_Wave;
    // Per node: the cell and its left and right neighbours are free; the dinosaur's searches only.
    std::vector<std::uint8_t> m_RowRuns;
    // Past the end of the grid until the first search.
    std::size_t m_nStart = 0;
    std::size_t m_nGoal = 0;
    std::int32_t m_nStartDistance = -1;
    std::int32_t m_nGoalDistance = -1;
};

// The rectangle's outline inset by one pixel, as four lines.
void DrawRectOutline(float x, float y, float width, float height, std::uint32_t colour);

} // namespace QLMFramework
