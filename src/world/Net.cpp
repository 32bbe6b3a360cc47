#include "world/Net.h"

#include "gamedata/DataReading.h"
#include "platform/Core.h"
#include "world/TerrainEntity.h"

#include <cstdarg>
#include <cstdio>

namespace QLMFramework
{

namespace
{

struct SOffset
{
    int dx;
    int dy;
};

// Walkers and the back-walk rely on this order for their tie-breaks.
constexpr std::array<SOffset, 8> kNeighbourOffsets{
    {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};

constexpr float kNetLayer = 15.0f;

// Bit n set when node type n takes part in the wave's step.
constexpr unsigned kOpenOrGoal = (1u << SNetNode::OPEN) | (1u << SNetNode::GOAL);

// Only the search's own names and numbers go in, so the line always fits.
__attribute__((format(printf, 1, 2))) void LogLine(const char* format, ...)
{
    char line[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    LogDataProblem(line);
}

} // namespace

CNet::CNet(CTerrainEntity* world) : m_pWorld(world)
{
    SetLayer(kNetLayer);
    m_bUpdatable = false;
}

void CNet::Resize()
{
    m_nWidth = m_pWorld->GetColumns();
    m_nHeight = m_pWorld->GetRows();
    m_nStride = m_nWidth + 2;
    const std::size_t count = static_cast<std::size_t>(m_nStride) * (m_nHeight + 2);
    // The frame around the grid stays blocked and unvisited for good.
    m_Nodes.assign(count, SNetNode{SNetNode::BLOCKED, -1, 0, 0});
    for (int y = -1; y <= m_nHeight; ++y)
    {
        for (int x = -1; x <= m_nWidth; ++x)
        {
            SNetNode& node = m_Nodes[IndexOf(x, y)];
            node.x = x;
            node.y = y;
            if (IsInside(x, y))
                node.type = SNetNode::OPEN;
        }
    }
    for (std::size_t i = 0; i < kNeighbourOffsets.size(); ++i)
        m_NeighbourSteps[i] = kNeighbourOffsets[i].dy * m_nStride + kNeighbourOffsets[i].dx;
    // Every cell at most once: the start, then only nodes that were open.
    m_Wave.assign(static_cast<std::size_t>(m_nWidth) * m_nHeight, 0);
}

const SNetNode* CNet::GetNode(int x, int y) const
{
    return IsInside(x, y) ? &m_Nodes[IndexOf(x, y)] : nullptr;
}

bool CNet::AcceptEnds(int sx, int sy, int gx, int gy, const char* search) const
{
    if (m_nWidth != m_pWorld->GetColumns() || m_nHeight != m_pWorld->GetRows())
    {
        LogLine("%s: the net was not resized with the island; search refused", search);
        return false;
    }
    if (!IsInside(sx, sy) || !IsInside(gx, gy))
    {
        LogLine("%s from (%d, %d) to (%d, %d): cell outside the island; search refused", search, sx, sy, gx,
                gy);
        return false;
    }
    return true;
}

void CNet::ResetForPerson()
{
    // Row by row, as the cells are stored; the order is not observable, since every node is
    // rewritten from its own cell alone.
    for (int y = 0; y < m_nHeight; ++y)
    {
        const STerrainCell* cells = &m_pWorld->m_CellGrid.At(0, static_cast<std::uint32_t>(y));
        SNetNode* nodes = &m_Nodes[IndexOf(0, y)];
        for (int x = 0; x < m_nWidth; ++x)
        {
            nodes[x].type = CTerrainEntity::IsKindFree(cells[x].kind) ? SNetNode::OPEN : SNetNode::BLOCKED;
            nodes[x].distance = -1;
        }
    }
}

void CNet::ResetForDino()
{
    for (int y = 0; y < m_nHeight; ++y)
    {
        for (int x = 0; x < m_nWidth; ++x)
        {
            SNetNode& node = m_Nodes[IndexOf(x, y)];
            node.type = m_pWorld->IsBlockFree(x, y) ? SNetNode::OPEN : SNetNode::BLOCKED;
            node.distance = -1;
        }
    }
}

void CNet::ExpandNeighbours(int x, int y, SNeighbourList& list)
{
    list.count = 0;
    for (const SOffset& offset : kNeighbourOffsets)
    {
        const int nx = x + offset.dx;
        const int ny = y + offset.dy;
        if (IsInside(nx, ny))
            list.nodes[static_cast<std::size_t>(list.count++)] = &m_Nodes[IndexOf(nx, ny)];
    }
}

template <bool withDistances> bool CNet::RunWave(int sx, int sy, int gx, int gy)
{
    const std::int32_t startIndex = static_cast<std::int32_t>(IndexOf(sx, sy));
    SNetNode* nodes = m_Nodes.data();
    nodes[startIndex].type = SNetNode::START;
    if constexpr (withDistances)
        nodes[startIndex].distance = 0;
    // Set after the start, so a start that is its own goal is the goal.
    nodes[IndexOf(gx, gy)].type = SNetNode::GOAL;

    // Every node enters the wave at most once (open turns to reached), so the wave never outgrows
    // its list and this ends. The blocked frame spares the bounds tests: its nodes are never open
    // and never the goal.
    std::int32_t* wave = m_Wave.data();
    // A local copy: the node stores could alias the member array and force a reload per step.
    const std::array<std::int32_t, 8> steps = m_NeighbourSteps;
    std::size_t size = 0;
    wave[size++] = startIndex;
    for (std::size_t cursor = 0; cursor < size; ++cursor)
    {
        const std::int32_t current = wave[cursor];
        const std::int32_t next = nodes[current].distance + 1;
        bool found = false;
        for (const std::int32_t step : steps)
        {
            SNetNode& neighbour = nodes[current + step];
            // Most neighbours are reached or blocked already: one rarely taken branch for the
            // two types that need work.
            if ((kOpenOrGoal >> neighbour.type) & 1u)
            {
                if constexpr (withDistances)
                    neighbour.distance = next;
                if (neighbour.type == SNetNode::GOAL)
                    found = true;
                else
                {
                    neighbour.type = SNetNode::REACHED;
                    wave[size++] = current + step;
                }
            }
        }
        if (found)
            return true;
    }
    return false;
}

bool CNet::StepBack(int& x, int& y, std::int32_t distance)
{
    ExpandNeighbours(x, y, m_Neighbours);
    for (int i = 0; i < m_Neighbours.count; ++i)
    {
        const SNetNode& neighbour = *m_Neighbours.nodes[static_cast<std::size_t>(i)];
        if (neighbour.distance == distance)
        {
            x = neighbour.x;
            y = neighbour.y;
            return true;
        }
    }
    return false;
}

bool CNet::WalkBack(int gx, int gy, SRoute& route)
{
    std::int32_t t = m_Nodes[IndexOf(gx, gy)].distance;
    const bool goalFree = m_pWorld->IsCellFree(gx, gy);
    const std::int32_t length = goalFree ? t : t - 1;
    // A route cut short would lead nowhere near the goal, so the whole search is refused.
    if (length > SRoute::kMaxPoints)
    {
        LogLine("Path to (%d, %d) needs %d points, more than %d; search refused", gx, gy, length,
                SRoute::kMaxPoints);
        return false;
    }
    if (goalFree)
        route.AddPoint(gx, gy);
    int x = gx;
    int y = gy;
    // t falls by one each step, so the walk is bounded by the goal's distance.
    while (t > 1)
    {
        if (!StepBack(x, y, t - 1))
        {
            LogLine("Path to (%d, %d) broke off at (%d, %d); search refused", gx, gy, x, y);
            return false;
        }
        --t;
        route.AddPoint(x, y);
    }
    return true;
}

bool CNet::FindPath(const CVector& start, const CVector& goal, SRoute& route)
{
    route.KeepLast(0);
    const int sx = CutToInt(start.x), sy = CutToInt(start.y);
    const int gx = CutToInt(goal.x), gy = CutToInt(goal.y);
    if (!AcceptEnds(sx, sy, gx, gy, "FindPath"))
        return false;
    ResetForPerson();
    if (RunWave<true>(sx, sy, gx, gy) && WalkBack(gx, gy, route))
        return true;
    route.KeepLast(0);
    return false;
}

bool CNet::FindPathForDino(const CVector& start, const CVector& goal, SRoute& route)
{
    route.KeepLast(0);
    const int sx = CutToInt(start.x), sy = CutToInt(start.y);
    const int gx = CutToInt(goal.x), gy = CutToInt(goal.y);
    if (!AcceptEnds(sx, sy, gx, gy, "FindPathForDino"))
        return false;
    // Its own cells must not block it while the net is laid out.
    m_pWorld->SetBlockKind(sx, sy, NONE);
    ResetForDino();
    m_pWorld->SetBlockKind(sx, sy, DINO);
    if (RunWave<true>(sx, sy, gx, gy) && WalkBack(gx, gy, route))
        return true;
    route.KeepLast(0);
    return false;
}

bool CNet::IsReachable(const CVector& start, const CVector& goal)
{
    const int sx = CutToInt(start.x), sy = CutToInt(start.y);
    const int gx = CutToInt(goal.x), gy = CutToInt(goal.y);
    if (!AcceptEnds(sx, sy, gx, gy, "IsReachable"))
        return false;
    ResetForPerson();
    return RunWave<false>(sx, sy, gx, gy);
}

void DrawRectOutline(float x, float y, float width, float height, std::uint32_t colour)
{
    QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire();
    if (!core)
        return;
    const float left = x + 1.0f;
    const float top = y + 1.0f;
    const float right = x + width - 1.0f;
    const float bottom = y + height - 1.0f;
    core->Gfx_RenderLine(left, top, right, top, colour, 0.5f);
    core->Gfx_RenderLine(right, top, right, bottom, colour, 0.5f);
    core->Gfx_RenderLine(right, bottom, left, bottom, colour, 0.5f);
    core->Gfx_RenderLine(left, bottom, left, top, colour, 0.5f);
    core->Release();
}

} // namespace QLMFramework
