/*
 * Measures how long one route search takes on a fixed island map. LayOutIsland fills the cell
 * grid, FreeCellPairs then draws start and goal cells from what is still free, and the timed loop
 * runs one FindPath per iteration over those pairs. The layout has to be complete first, because
 * its walls overwrite cells.
 */
#include "gamedata/Enums.h"
#include "gamedata/Route.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace
{

using QLMFramework::CTerrainEntity;
using QLMFramework::CVector;

constexpr int kColumns = 153;
constexpr int kRows = 106;
constexpr std::size_t kPairs = 512;

// An oval island in deep water with scattered rocks and a few walls of buildings, always the same.
void LayOutIsland(CTerrainEntity& world)
{
    world.ResizeGrids(3072, 2128);
    std::mt19937 random(20261214u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int y = 0; y < kRows; ++y)
    {
        for (int x = 0; x < kColumns; ++x)
        {
            // With 153 columns the centre is 76.5 and the half width 72.5, so on row 53 columns 4
            // to 149 are land.
            const float dx = (x - kColumns / 2.0f) / (kColumns / 2.0f - 4.0f);
            const float dy = (y - kRows / 2.0f) / (kRows / 2.0f - 4.0f);
            std::int32_t kind = QLMFramework::NONE;
            // A random number is drawn for land cells only, so changing the oval also shifts the
            // rocks and walls that follow.
            if (dx * dx + dy * dy > 1.0f)
                kind = QLMFramework::DEEP_WATER;
            else if (unit(random) < 0.12f)
                kind = QLMFramework::IMPASSABILITY;
            world.m_CellGrid.At(x, y).kind = kind;
        }
    }
    // Both bounds are inclusive: a wall starts at column 123 or row 76 at the latest, and its 20
    // cells end by 142 or 95, inside the grid.
    std::uniform_int_distribution<int> column(10, kColumns - 30);
    std::uniform_int_distribution<int> row(10, kRows - 30);
    for (int wall = 0; wall < 25; ++wall)
    {
        const int x0 = column(random);
        const int y0 = row(random);
        const bool across = unit(random) < 0.5f;
        for (int k = 0; k < 20; ++k)
            world.m_CellGrid.At(across ? x0 + k : x0, across ? y0 : y0 + k).kind = QLMFramework::STONE;
    }
}

std::vector<CVector> FreeCellPairs(const CTerrainEntity& world)
{
    std::vector<CVector> free;
    for (int y = 0; y < kRows; ++y)
    {
        for (int x = 0; x < kColumns; ++x)
        {
            if (world.IsCellFree(x, y))
                free.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
    }
    std::mt19937 random(7u);
    // Cells are drawn with replacement, so a pair may repeat; at least one cell must be free for
    // this range to hold.
    std::uniform_int_distribution<std::size_t> pick(0, free.size() - 1);
    std::vector<CVector> pairs;
    for (std::size_t i = 0; i < 2 * kPairs; ++i)
        pairs.push_back(free[pick(random)]);
    return pairs;
}

void BM_FindPathBetweenRandomFreeCells(benchmark::State& state)
{
    CTerrainEntity world;
    LayOutIsland(world);
    const std::vector<CVector> pairs = FreeCellPairs(world);
    QLMFramework::SRoute route;
    std::vector<double> micros;
    micros.reserve(1 << 20);
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        found += world.m_pNet->FindPath(pairs[2 * next], pairs[2 * next + 1], route) ? 1 : 0;
        const auto end = std::chrono::steady_clock::now();
        // Samples beyond the reserved room are dropped, so the vector never reallocates between
        // searches; found still counts them.
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        benchmark::DoNotOptimize(route);
        next = (next + 1) % kPairs;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros.empty() ? 0.0 : micros[micros.size() / 2];
    // With 1000 samples this reads index 900 of the sorted times.
    state.counters["p90_us"] = micros.empty() ? 0.0 : micros[micros.size() * 9 / 10];
    state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindPathBetweenRandomFreeCells);

} // namespace

BENCHMARK_MAIN();
