#include "artgen/TerrainPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace QLMArtGen
{

namespace
{

// The least a cell centre's blended field lies on the side of its own kind, and how far borders
// may wander off the blended line: less by a safe step, so every cell centre keeps the look of its
// own cell. The shore's foam, sand lip and wet band lie within that step of the border.
constexpr float MARGIN = 0.3f;
constexpr double EDGE_NOISE = 0.15;
// How far, in cells, the distance fields reach: the sea deepens over six cells from the shore.
constexpr float MAX_DEPTH = 6.0f;
constexpr float MAX_REACH = 4.0f;
// Cell-to-cell steps of the distance sweeps: straight and diagonal.
constexpr float STEP = 1.0f, DIAGONAL = 1.41421356f;

// Salts that keep the detail hashes of one seed apart.
enum ESalt : std::uint32_t
{
    SALT_TUFT = 11,
    SALT_FLOWER,
    SALT_SPECK,
    SALT_PEBBLE,
    SALT_BOULDER,
    SALT_BOULDER_TINT,
    SALT_NOISE = 100,
};

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::uint32_t h = a * 0x9E3779B1u;
    h ^= (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double Unit(std::uint32_t h)
{
    return h / 4294967296.0;
}

double Smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

double SmoothStep(double edge0, double edge1, double x)
{
    return Smooth(std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0));
}

double Mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

int FloorInt(double v)
{
    return static_cast<int>(std::floor(v));
}

// The open-land kinds in the painter's ground order, and their terrain.
enum EGround
{
    GRASS_GROUND,
    SAND_GROUND,
    EARTH_GROUND,
    MEADOW_GROUND
};
constexpr ETerrain GROUND_TERRAIN[] = {ETerrain::GRASS, ETerrain::SAND, ETerrain::EARTH, ETerrain::MEADOW};

// A 5 x 5 binomial blur, the grid's edge cells repeated outwards.
std::vector<float> Blur(int columns, int rows, const std::vector<float>& field)
{
    constexpr float TAPS[5] = {1.0f / 16, 4.0f / 16, 6.0f / 16, 4.0f / 16, 1.0f / 16};
    auto at = [columns, rows](int c, int r) {
        return static_cast<std::size_t>(std::clamp(r, 0, rows - 1)) * columns + std::clamp(c, 0, columns - 1);
    };
    std::vector<float> across(field.size()), both(field.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 5; ++k)
                sum += TAPS[k] * field[at(c + k - 2, r)];
            across[at(c, r)] = sum;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 5; ++k)
                sum += TAPS[k] * across[at(c, r + k - 2)];
            both[at(c, r)] = sum;
        }
    return both;
}

// Sweeps the grid forwards and back so each cell holds its distance to the nearest cell where
// source is true (0 there), capped.
std::vector<float> Distances(int columns, int rows, const std::vector<bool>& source, float cap)
{
    std::vector<float> d(source.size());
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = source[i] ? 0.0f : cap;
    auto relax = [&](int c, int r, int dc, int dr, float step)
    {
        const int nc = c + dc, nr = r + dr;
        if (nc < 0 || nr < 0 || nc >= columns || nr >= rows)
            return;
        float& here = d[static_cast<std::size_t>(r) * columns + c];
        here = std::min(here, d[static_cast<std::size_t>(nr) * columns + nc] + step);
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            relax(c, r, -1, 0, STEP);
            relax(c, r, 0, -1, STEP);
            relax(c, r, -1, -1, DIAGONAL);
            relax(c, r, 1, -1, DIAGONAL);
        }
    for (int r = rows - 1; r >= 0; --r)
        for (int c = columns - 1; c >= 0; --c)
        {
            relax(c, r, 1, 0, STEP);
            relax(c, r, 0, 1, STEP);
            relax(c, r, 1, 1, DIAGONAL);
            relax(c, r, -1, 1, DIAGONAL);
        }
    return d;
}

// The palette. Water keeps blue its strongest channel and land never does; sand and earth are warm
// (little blue), rock is grey to greyish brown.
using SRgb = CTerrainPainter::SRgb;
constexpr SRgb SHALLOW = {72, 178, 200}, DEEP = {22, 78, 152}, FOAM = {226, 242, 248},
               GLINT = {168, 214, 238};
constexpr SRgb SAND = {232, 206, 130}, WET_SAND = {188, 160, 104};
constexpr SRgb GRASS_DARK = {70, 128, 48}, GRASS_LIGHT = {116, 166, 62};
constexpr SRgb MEADOW_DARK = {100, 152, 58}, MEADOW_LIGHT = {146, 184, 76};
constexpr SRgb EARTH_DARK = {132, 98, 66}, EARTH_LIGHT = {176, 140, 98}, PEBBLE = {186, 172, 150};
constexpr SRgb ROCK_GREY = {150, 146, 138}, ROCK_BROWN = {142, 128, 112};
constexpr SRgb ROCK_LINE = {58, 50, 44}, CRACK = {76, 66, 56};
constexpr SRgb FLOWERS[] = {{246, 244, 232}, {250, 220, 72}, {240, 150, 186}, {236, 112, 74}};

} // namespace

CValueNoise::CValueNoise(std::uint32_t seed, double spacing)
    : m_fScale(1.0 / spacing), m_Values(static_cast<std::size_t>(SIZE) * SIZE)
{
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            m_Values[static_cast<std::size_t>(y) * SIZE + x] = static_cast<float>(
                2.0 * Unit(Hash(seed, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))) - 1.0);
}

double CValueNoise::At(double x, double y) const
{
    const double fx = x * m_fScale, fy = y * m_fScale;
    const double lx = std::floor(fx), ly = std::floor(fy);
    // The lattice repeats every SIZE points, far wider than an island at any spacing we use.
    const int x0 = static_cast<int>(lx) & (SIZE - 1), y0 = static_cast<int>(ly) & (SIZE - 1);
    const int x1 = (x0 + 1) & (SIZE - 1), y1 = (y0 + 1) & (SIZE - 1);
    const double tx = Smooth(fx - lx), ty = Smooth(fy - ly);
    const float* row0 = &m_Values[static_cast<std::size_t>(y0) * SIZE];
    const float* row1 = &m_Values[static_cast<std::size_t>(y1) * SIZE];
    return Mix(Mix(row0[x0], row0[x1], tx), Mix(row1[x0], row1[x1], tx), ty);
}

CTerrainPainter::CTerrainPainter(const CTerrainMap& map, int seed)
    : m_nSeed(static_cast<std::uint32_t>(seed)), m_nColumns(map.Columns()), m_nRows(map.Rows()),
      m_Edge(Hash(m_nSeed, SALT_NOISE, 1), 36.0), m_EdgeFine(Hash(m_nSeed, SALT_NOISE, 2), 11.0),
      m_Depth(Hash(m_nSeed, SALT_NOISE, 3), 90.0), m_Wave(Hash(m_nSeed, SALT_NOISE, 4), 70.0),
      m_Glint(Hash(m_nSeed, SALT_NOISE, 5), 34.0), m_Patches(Hash(m_nSeed, SALT_NOISE, 6), 84.0),
      m_Tint(Hash(m_nSeed, SALT_NOISE, 7), 22.0)
{
    const std::size_t count = static_cast<std::size_t>(m_nColumns) * m_nRows;
    std::vector<ETerrain> terrain(count);
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c)
            terrain[static_cast<std::size_t>(r) * m_nColumns + c] = map.At(c, r);
    auto where = [&terrain](auto test)
    {
        std::vector<bool> mask(terrain.size());
        for (std::size_t i = 0; i < terrain.size(); ++i)
            mask[i] = test(terrain[i]);
        return mask;
    };
    // Distance to the nearest cell of the kind, made signed (+0.5 on the kind's own cells at its
    // edge, growing inwards; -0.5 on the next cells outside, falling away), then blurred so borders
    // run smoothly over the steps of the grid; every cell keeps the margin on its own side.
    auto signedField = [&](auto inside, float cap)
    {
        const std::vector<float> out = Distances(m_nColumns, m_nRows, where(inside), cap);
        const std::vector<float> in =
            Distances(m_nColumns, m_nRows, where([&inside](ETerrain t) { return !inside(t); }), cap);
        std::vector<float> field(count);
        for (std::size_t i = 0; i < count; ++i)
            field[i] = out[i] == 0.0f ? in[i] - 0.5f : 0.5f - out[i];
        std::vector<float> smooth = Blur(m_nColumns, m_nRows, field);
        for (std::size_t i = 0; i < count; ++i)
            smooth[i] = field[i] > 0.0f ? std::max(smooth[i], MARGIN) : std::min(smooth[i], -MARGIN);
        return smooth;
    };
    const std::vector<float> coast = signedField([](ETerrain t) { return t == ETerrain::WATER; }, MAX_DEPTH);
    const std::vector<float> cliff = signedField([](ETerrain t) { return t == ETerrain::ROCK; }, MAX_REACH);
    std::vector<float> ground[GROUNDS];
    for (int k = 0; k < GROUNDS; ++k)
        ground[k] = signedField([kind = GROUND_TERRAIN[k]](ETerrain t) { return t == kind; }, MAX_REACH);
    m_Cells.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        SCellInfo& cell = m_Cells[i];
        cell.fCoast = coast[i];
        cell.fCliff = cliff[i];
        cell.fHeight = std::max(0.0f, cliff[i] + 0.5f);
        float others = -MAX_REACH;
        for (int k = 0; k < GROUNDS; ++k)
        {
            cell.fGround[k] = ground[k][i];
            if (terrain[i] != GROUND_TERRAIN[k])
                others = std::max(others, ground[k][i]);
        }
        // An open-land cell's own ground leads the others by the margin at its centre.
        for (int k = 0; k < GROUNDS; ++k)
            if (terrain[i] == GROUND_TERRAIN[k])
                cell.fGround[k] = std::max(cell.fGround[k], others + 2.0f * MARGIN);
    }
}

const CTerrainPainter::SCellInfo& CTerrainPainter::Cell(int column, int row) const
{
    const int c = std::clamp(column, 0, m_nColumns - 1);
    const int r = std::clamp(row, 0, m_nRows - 1);
    return m_Cells[static_cast<std::size_t>(r) * m_nColumns + c];
}

// Blends the four cell centres around the point: a straight border between two cells lies
// exactly on their common edge, and corners round off.
CTerrainPainter::SSample CTerrainPainter::Sample(double x, double y) const
{
    const double cx = x / TERRAIN_CELL - 0.5, cy = y / TERRAIN_CELL - 0.5;
    const int c0 = FloorInt(cx), r0 = FloorInt(cy);
    const double fx = cx - c0, fy = cy - r0;
    const SCellInfo* corner[4] = {&Cell(c0, r0), &Cell(c0 + 1, r0), &Cell(c0, r0 + 1), &Cell(c0 + 1, r0 + 1)};
    const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    SSample s;
    for (int k = 0; k < 4; ++k)
    {
        s.coast += w[k] * corner[k]->fCoast;
        s.cliff += w[k] * corner[k]->fCliff;
        s.height += w[k] * corner[k]->fHeight;
        for (int g = 0; g < GROUNDS; ++g)
            s.ground[g] += w[k] * corner[k]->fGround[g];
    }
    const double h00 = corner[0]->fHeight, h10 = corner[1]->fHeight;
    const double h01 = corner[2]->fHeight, h11 = corner[3]->fHeight;
    s.heightDx = ((1 - fy) * (h10 - h00) + fy * (h11 - h01)) / TERRAIN_CELL;
    s.heightDy = ((1 - fx) * (h01 - h00) + fx * (h11 - h10)) / TERRAIN_CELL;
    return s;
}

double CTerrainPainter::CliffAt(double x, double y) const
{
    const double cx = x / TERRAIN_CELL - 0.5, cy = y / TERRAIN_CELL - 0.5;
    const int c0 = FloorInt(cx), r0 = FloorInt(cy);
    const double fx = cx - c0, fy = cy - r0;
    return Mix(Mix(Cell(c0, r0).fCliff, Cell(c0 + 1, r0).fCliff, fx),
               Mix(Cell(c0, r0 + 1).fCliff, Cell(c0 + 1, r0 + 1).fCliff, fx), fy);
}

CTerrainPainter::SRgb CTerrainPainter::WaterColour(int x, int y, const SSample& s) const
{
    // Turquoise over the shelf, darkening towards the open sea, in broad uneven patches.
    const double deep = SmoothStep(0.1, 4.3, s.coast + 0.7 * m_Depth.At(x, y));
    SRgb c = SHALLOW.Toward(DEEP, deep);
    // Gentle crests: slanted rows of short glints, broken up so they never form stripes.
    const double phase = (y + 8.0 * m_Wave.At(x, y)) / 26.0 + x / 380.0;
    const double crest = phase - std::floor(phase);
    const double glint = crest < 0.08 ? 1.0 - crest / 0.08 : 0.0;
    c = c.Toward(GLINT,
                 0.5 * glint * SmoothStep(0.1, 0.55, m_Glint.At(x, y)) * SmoothStep(-0.3, 0.1, s.coast));
    // Foam where the water meets the shore, and a broken second line a little further out.
    c = c.Toward(FOAM, 0.85 * (1.0 - SmoothStep(0.0, 0.09, s.coast)));
    if (std::fabs(s.coast - 0.19) < 0.025)
        c = c.Toward(FOAM, 0.35 * SmoothStep(0.0, 0.4, m_Tint.At(x, y)));
    return c;
}

CTerrainPainter::SRgb CTerrainPainter::RockColour(int x, int y, const SSample& s) const
{
    // Boulders: the nearest two points of a jittered 16-pixel lattice; each point's own region is a
    // stone, domed towards the light at the top left, with a dark crack where two stones meet.
    constexpr double SPACING = 16.0;
    const int lx = FloorInt(x / SPACING), ly = FloorInt(y / SPACING);
    double f1 = std::numeric_limits<double>::max(), f2 = f1, px = 0.0, py = 0.0;
    std::uint32_t stone = 0;
    for (int j = ly - 1; j <= ly + 1; ++j)
        for (int i = lx - 1; i <= lx + 1; ++i)
        {
            const std::uint32_t h =
                Hash(m_nSeed + SALT_BOULDER, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
            const double fx = (i + 0.15 + 0.7 * Unit(h)) * SPACING;
            const double fy = (j + 0.15 + 0.7 * Unit(Hash(h, SALT_BOULDER, 0))) * SPACING;
            const double d = std::hypot(x + 0.5 - fx, y + 0.5 - fy);
            if (d < f1)
            {
                f2 = f1;
                f1 = d;
                px = fx;
                py = fy;
                stone = h;
            }
            else if (d < f2)
                f2 = d;
        }
    const double radius = 0.5 * (f1 + f2);
    const double ux = (x + 0.5 - px) / radius, uy = (y + 0.5 - py) / radius;
    const double uz = std::sqrt(std::max(0.0, 1.0 - ux * ux - uy * uy));
    // Light from the top left and above.
    const double lit = std::clamp(-0.48 * ux - 0.56 * uy + 0.67 * uz, 0.0, 1.0);
    // The mass of the rock: faces turned towards the light are brighter.
    const double slope = std::clamp(1.0 - 9.0 * (s.heightDx * 0.6 + s.heightDy * 0.7), 0.72, 1.25);
    const double tint = Unit(Hash(stone, SALT_BOULDER_TINT, 0)) * 0.8 + 0.1 + 0.15 * m_Tint.At(x, y);
    const double shade = (0.62 + 0.5 * lit) * slope;
    const SRgb c =
        ROCK_GREY.Toward(ROCK_BROWN, tint).Scaled(shade).Toward(CRACK, 1.0 - SmoothStep(0.6, 1.8, f2 - f1));
    // The outline round the whole rock.
    return c.Toward(ROCK_LINE, 1.0 - SmoothStep(0.05, 0.09, s.cliff));
}

CTerrainPainter::SRgb CTerrainPainter::GroundColour(int x, int y, int ground) const
{
    const double patches = 0.5 + 0.5 * (0.75 * m_Patches.At(x, y) + 0.25 * m_Tint.At(x, y));
    const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
    switch (ground)
    {
    case SAND_GROUND:
    {
        const double tint = m_Tint.At(x, y);
        const SRgb c = {SAND.r + 10.0 * tint, SAND.g + 10.0 * tint, SAND.b + 6.0 * tint};
        // Sparse grains, darker and lighter.
        const std::uint32_t h = Hash(m_nSeed + SALT_SPECK, ux / 3, uy / 3);
        if ((h & 0xFF) < 22 && ux % 3 == (h >> 8) % 3 && uy % 3 == (h >> 10) % 3)
            return c.Scaled((h & 0x1000) ? 0.86 : 1.05);
        return c;
    }
    case EARTH_GROUND:
    {
        // Trodden earth in worn patches, with pebbles: light on top, a dark edge below.
        const std::uint32_t h = Hash(m_nSeed + SALT_PEBBLE, ux / 7, uy / 7);
        const std::uint32_t ox = (h >> 8) % 4, oy = (h >> 12) % 4;
        if ((h & 0xFF) < 60 && ux % 7 - ox < 3 && uy % 7 - oy < 3)
            return PEBBLE.Scaled(uy % 7 == oy + 2 ? 0.62 : (uy % 7 == oy ? 1.06 : 0.94));
        return EARTH_DARK.Toward(EARTH_LIGHT, 0.5 + 0.5 * m_Tint.At(x, y));
    }
    case MEADOW_GROUND:
    {
        const std::uint32_t h = Hash(m_nSeed + SALT_FLOWER, ux / 6, uy / 6);
        const std::uint32_t ox = (h >> 8) % 4, oy = (h >> 12) % 4;
        // Small flowers of four colours among the grass.
        if ((h & 0xFF) < 80 && ux % 6 - ox < 2 && uy % 6 - oy < 2)
            return FLOWERS[(h >> 16) % 4];
        return MEADOW_DARK.Toward(MEADOW_LIGHT, patches);
    }
    default:
        break;
    }
    const SRgb c = GRASS_DARK.Toward(GRASS_LIGHT, patches);
    // Tufts: short upright strokes, a shade darker or lighter than the ground around them.
    const std::uint32_t h = Hash(m_nSeed + SALT_TUFT, ux / 5, uy / 5);
    const std::uint32_t ox = (h >> 8) % 4, oy = (h >> 12) % 2;
    if ((h & 0xFF) < 72 && ux % 5 == ox && uy % 5 - oy < 3)
        return c.Scaled((h & 0x10000) ? 0.8 : 1.14);
    return c;
}

CTerrainPainter::SRgb CTerrainPainter::LandColour(int x, int y, const SSample& s) const
{
    // The ground of the nearest open-land kind, blended with the runner-up along borders.
    int best = 0, second = 1;
    if (s.ground[second] > s.ground[best])
        std::swap(best, second);
    for (int k = 2; k < GROUNDS; ++k)
    {
        if (s.ground[k] > s.ground[best])
        {
            second = best;
            best = k;
        }
        else if (s.ground[k] > s.ground[second])
            second = k;
    }
    SRgb c = GroundColour(x, y, best);
    const double lead = s.ground[best] - s.ground[second];
    if (lead < 0.1)
        c = c.Toward(GroundColour(x, y, second), 0.5 - 0.5 * lead / 0.1);
    // Every shore gets a lip of sand, wet at the waterline.
    return c.Toward(SAND, SmoothStep(-0.1, -0.06, s.coast))
        .Toward(WET_SAND, 0.75 * SmoothStep(-0.05, 0.0, s.coast));
}

std::uint32_t CTerrainPainter::PixelAt(int x, int y) const
{
    const double px = x + 0.5, py = y + 0.5;
    SSample s = Sample(px, py);
    // Borders wander a little off the blended line; never by the margin, so every cell centre keeps
    // its own look.
    auto wander = [this](double ax, double ay)
    { return 0.7 * m_Edge.At(ax, ay) + 0.3 * m_EdgeFine.At(ax, ay); };
    s.coast += EDGE_NOISE * wander(px, py);
    s.cliff += EDGE_NOISE * wander(px + 4111.0, py + 1237.0);
    for (int k = 0; k < GROUNDS; ++k)
        s.ground[k] += 0.5 * EDGE_NOISE * wander(px + 977.0 * (k + 1), py + 2903.0 * (k + 1));
    SRgb c;
    if (s.coast > 0.0)
        c = WaterColour(x, y, s);
    else if (s.cliff > 0.0)
        c = RockColour(x, y, s);
    else
        c = LandColour(x, y, s);
    if (s.cliff <= 0.0)
    {
        // Rocks cast their shadow down to the right.
        c = c.Scaled(1.0 - 0.3 * SmoothStep(-0.08, 0.12, CliffAt(px - 5.0, py - 6.0)));
    }
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

void CTerrainPainter::Paint(int x, int y, int w, int h, std::uint32_t* texels, int stride) const
{
    if (m_Cells.empty() || w <= 0 || h <= 0)
        return;
    // Bands of rows on their own threads: each texel depends on its position alone, so the split
    // changes nothing in the picture.
    const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(h, 8));
    std::vector<std::thread> workers;
    for (int band = 0; band < bands; ++band)
        workers.emplace_back(
            [=, this]
            {
                for (int j = h * band / bands; j < h * (band + 1) / bands; ++j)
                    for (int i = 0; i < w; ++i)
                        texels[static_cast<std::size_t>(j) * stride + i] = PixelAt(x + i, y + j);
            });
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace QLMArtGen
