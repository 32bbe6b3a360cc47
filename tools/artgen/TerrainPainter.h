#pragma once

#include "artgen/TerrainMap.h"

#include <cstdint>
#include <vector>

namespace QLMArtGen
{

// Smooth random values on a square lattice, -1 to 1: the grain of coasts, fields and waves.
class CValueNoise
{
public:
    CValueNoise(std::uint32_t seed, double spacing);
    double At(double x, double y) const;

private:
    static constexpr int SIZE = 256; // lattice points per side before the values repeat
    double m_fScale;
    std::vector<float> m_Values;
};

// Paints island pixels from a terrain map: water shaded by its depth with foam along the shore and
// wave glints, sand, grass, meadow and earth with their grain, rocks as outlined boulders. Each
// pixel depends only on its island position, the map and the seed, so tiles cut from one map meet
// without a seam and every run paints the same bytes.
class CTerrainPainter
{
public:
    // A colour being mixed, straight, each channel 0 to 255.
    struct SRgb
    {
        double r, g, b;
        constexpr SRgb Toward(const SRgb& o, double t) const
        {
            return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
        }
        constexpr SRgb Scaled(double k) const { return {r * k, g * k, b * k}; }
    };

    CTerrainPainter(const CTerrainMap& map, int seed);

    // Fills w x h opaque 0xAARRGGBB texels, the first showing island pixel (x, y); rows lie stride
    // texels apart.
    void Paint(int x, int y, int w, int h, std::uint32_t* texels, int stride) const;

private:
    static constexpr int GROUNDS = 4; // grass, sand, earth, meadow
    // Per cell, signed distances in cells: above 0 inside the cell's own kind, below 0 outside,
    // crossing 0 half way between a cell and its neighbour of another kind. Blended between cell
    // centres they give borders that run between the cells and round off at the corners.
    struct SCellInfo
    {
        float fCoast = 0.0f;  // water inside; in the water it also tells the depth
        float fCliff = 0.0f;  // rock inside
        float fHeight = 0.0f; // rock: how far in from its edge, 0 outside
        float fGround[GROUNDS] = {};
    };
    // What the terrain grid says around one point.
    struct SSample
    {
        double coast = 0.0, cliff = 0.0, height = 0.0;
        double heightDx = 0.0, heightDy = 0.0; // the slope of the rock, per pixel
        double ground[GROUNDS] = {};
    };
    const SCellInfo& Cell(int column, int row) const;
    SSample Sample(double x, double y) const;
    double CliffAt(double x, double y) const;
    std::uint32_t PixelAt(int x, int y) const;
    SRgb WaterColour(int x, int y, const SSample& s) const;
    SRgb RockColour(int x, int y, const SSample& s) const;
    SRgb GroundColour(int x, int y, int ground) const;
    SRgb LandColour(int x, int y, const SSample& s) const;

    std::uint32_t m_nSeed;
    int m_nColumns, m_nRows;
    std::vector<SCellInfo> m_Cells;
    CValueNoise m_Edge, m_EdgeFine;
    CValueNoise m_Depth, m_Wave, m_Glint, m_Patches, m_Tint;
};

} // namespace QLMArtGen
