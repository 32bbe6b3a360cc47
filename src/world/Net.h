#pragma once

#include "framework/scene/Entity.h"
#include "gamedata/Route.h"
#include "kit/Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace QLMFramework
{

class CTerrainEntity;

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

    void ExpandNeighbours(int x, int y, SNeighbourList& list);
    // Moves (x, y) to its first neighbour, in neighbour order, at that distance.
    bool StepBack(int& x, int& y, std::int32_t distance);

    // Null outside the grid.
    const SNetNode* GetNode(int x, int y) const;

    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    CTerrainEntity* m_pWorld;

private:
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
    bool WalkBack(int gx, int gy, SRoute& route);

    // Row by row inside a frame of blocked nodes one cell wide; searches reuse it and the wave
    // list, so no query allocates.
    std::vector<SNetNode> m_Nodes;
    std::int32_t m_nStride = 2;
    // The neighbour offsets as index steps in m_Nodes, in neighbour order.
    std::array<std::int32_t, 8> m_NeighbourSteps{};
    std::vector<std::int32_t> m_Wave;
    SNeighbourList m_Neighbours;
};

// The rectangle's outline inset by one pixel, as four lines.
void DrawRectOutline(float x, float y, float width, float height, std::uint32_t colour);

} // namespace QLMFramework
