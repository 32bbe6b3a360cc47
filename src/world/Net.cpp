#include "world/Net.h"

#include "gamedata/DataReading.h"
#include "platform/Core.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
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
    // The frame around the grid stays blocked for good; inside, every node is open until a search.
    m_Marks.assign(count, BLOCKED_MARK);
    m_Nodes.assign(count, SNetNode{});
    for (int y = 0; y < m_nHeight; ++y)
    {
        for (int x = 0; x < m_nWidth; ++x)
        {
            const std::size_t index = IndexOf(x, y);
            m_Marks[index] = OPEN_MARK;
            m_Nodes[index].x = x;
            m_Nodes[index].y = y;
        }
    }
    // Every cell at most once, and the start once more when it is its own goal, plus the one spare
    // entry the wave always writes past its end. Made afresh, so a smaller grid gives memory back.
    m_Wave = std::vector<std::int32_t>(static_cast<std::size_t>(m_nWidth) * m_nHeight + 2, 0);
    m_nStart = count;
    m_nGoal = count;
    m_nStartDistance = -1;
    m_nGoalDistance = -1;
}

std::int32_t CNet::DistanceAt(std::size_t index) const
{
    if (index == m_nGoal)
        return m_nGoalDistance;
    if (index == m_nStart)
        return m_nStartDistance;
    // The other marks below zero carry no distance.
    return std::max(m_Marks[index], -1);
}

SNetNode& CNet::Materialise(std::size_t index) const
{
    SNetNode& node = m_Nodes[index];
    const std::int32_t mark = m_Marks[index];
    if (index == m_nGoal)
        node.type = SNetNode::GOAL;
    else if (index == m_nStart)
        node.type = SNetNode::START;
    else if (mark >= 0 || mark == REACHED_MARK)
        node.type = SNetNode::REACHED;
    else
        node.type = mark == OPEN_MARK ? SNetNode::OPEN : SNetNode::BLOCKED;
    node.distance = DistanceAt(index);
    return node;
}

const SNetNode* CNet::GetNode(int x, int y) const
{
    return IsInside(x, y) ? &Materialise(IndexOf(x, y)) : nullptr;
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
    // Row by row, as the cells are stored; the order is not observable, since every mark is
    // rewritten from its own cell alone. The width is read once, so the loop runs in vector steps.
    const int width = m_nWidth;
    for (int y = 0; y < m_nHeight; ++y)
    {
        const STerrainCell* cells = &m_pWorld->m_CellGrid.At(0, static_cast<std::uint32_t>(y));
        std::int32_t* marks = &m_Marks[IndexOf(0, y)];
        for (int x = 0; x < width; ++x)
            marks[x] = CTerrainEntity::IsKindFree(cells[x].kind) ? OPEN_MARK : BLOCKED_MARK;
    }
}

// A node is open when the 3 x 3 block around it is free: the runs of three free cells are found
// once per row and then stacked three rows high, instead of nine cell tests per node. The frame
// of blocked marks stands for the cells outside the grid, which are never free.
void CNet::ResetForDino()
{
    ResetForPerson();
    const std::size_t stride = static_cast<std::size_t>(m_nStride);
    m_RowRuns.assign(stride * static_cast<std::size_t>(m_nHeight + 2), 0);
    for (int y = 0; y < m_nHeight; ++y)
    {
        const std::int32_t* marks = &m_Marks[IndexOf(0, y)];
        std::uint8_t* runs = &m_RowRuns[IndexOf(0, y)];
        for (int x = 0; x < m_nWidth; ++x)
            runs[x] = marks[x - 1] == OPEN_MARK && marks[x] == OPEN_MARK && marks[x + 1] == OPEN_MARK;
    }
    for (int y = 0; y < m_nHeight; ++y)
    {
        const std::uint8_t* above = &m_RowRuns[IndexOf(0, y - 1)];
        const std::uint8_t* row = &m_RowRuns[IndexOf(0, y)];
        const std::uint8_t* below = &m_RowRuns[IndexOf(0, y + 1)];
        std::int32_t* marks = &m_Marks[IndexOf(0, y)];
        for (int x = 0; x < m_nWidth; ++x)
            marks[x] = above[x] && row[x] && below[x] ? OPEN_MARK : BLOCKED_MARK;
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
            list.nodes[static_cast<std::size_t>(list.count++)] = &Materialise(IndexOf(nx, ny));
    }
}

template <bool withDistances> bool CNet::RunWave(int sx, int sy, int gx, int gy)
{
    m_nStart = IndexOf(sx, sy);
    m_nGoal = IndexOf(gx, gy);
    m_nStartDistance = withDistances ? 0 : -1;
    std::int32_t* marks = m_Marks.data();
    marks[m_nStart] = REACHED_MARK;
    // The goal counts as open whatever its cell: the wave takes it like any open node, and the
    // change of its mark tells that it was seen. Set after the start, so a start that is its own
    // goal is the goal.
    marks[m_nGoal] = OPEN_MARK;
    const std::int32_t* const goal = marks + m_nGoal;

    // Every node enters the wave at most once (open turns to reached), the start a second time only
    // as its own goal, so the wave never outgrows its list and this ends. The blocked frame spares
    // the bounds tests: its marks are never open.
    std::int32_t* wave = m_Wave.data();
    const std::ptrdiff_t stride = m_nStride;
    std::size_t size = 0;
    wave[size++] = static_cast<std::int32_t>(m_nStart);
    // The list holds the nodes by rising distance: one step further each time the cursor passes
    // the last node of the distance before.
    std::size_t levelEnd = size;
    std::int32_t next = 1;
    for (std::size_t cursor = 0; cursor < size; ++cursor)
    {
        if (cursor == levelEnd)
        {
            levelEnd = size;
            ++next;
        }
        const std::ptrdiff_t current = wave[cursor];
        // Without branches: whether a neighbour is open is a coin toss at the wave's edge, and a
        // missed guess costs more than writing back every mark and one wave entry past the end.
        for (const SOffset& offset : kNeighbourOffsets)
        {
            const std::ptrdiff_t index = current + offset.dy * stride + offset.dx;
            const std::int32_t mark = marks[index];
            const bool open = mark == OPEN_MARK;
            marks[index] = open ? (withDistances ? next : std::int32_t{REACHED_MARK}) : mark;
            wave[size] = static_cast<std::int32_t>(index);
            size += open;
        }
        // The whole neighbour list is handled even after the goal was seen.
        if (*goal != OPEN_MARK)
        {
            m_nGoalDistance = withDistances ? next : -1;
            return true;
        }
    }
    m_nGoalDistance = m_nGoal == m_nStart ? m_nStartDistance : -1;
    return false;
}

bool CNet::StepBack(int& x, int& y, std::int32_t distance)
{
    for (const SOffset& offset : kNeighbourOffsets)
    {
        const int nx = x + offset.dx;
        const int ny = y + offset.dy;
        if (IsInside(nx, ny) && DistanceAt(IndexOf(nx, ny)) == distance)
        {
            x = nx;
            y = ny;
            return true;
        }
    }
    return false;
}

bool CNet::WalkBack(int gx, int gy, SRoute& route)
{
    std::int32_t t = m_nGoalDistance;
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
