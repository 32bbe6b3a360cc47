#pragma once

#include "artgen/ArtManifest.h"

#include <string>
#include <vector>

namespace QLMArtGen
{

// A terrain description: one character per 20-pixel island cell, row by row from the top. Only deep
// water and rock matter to the game's cell grid; the other characters are looks of open land.

enum class ETerrain
{
    WATER,  // '~' deep water
    ROCK,   // '#' rock or cliff, impassable
    GRASS,  // '.'
    SAND,   // ','
    EARTH,  // ':' trodden earth
    MEADOW, // '"' grass with flowers
};

inline constexpr int TERRAIN_CELL = 20;
inline constexpr int TERRAIN_KINDS = 6;

// False for a character that is no terrain.
bool TerrainOfChar(char c, ETerrain& terrain);

class CTerrainMap
{
public:
    // Lines starting with ';' are comments and blank lines are skipped; every other line is a row of
    // cells, all rows equally long. On a fault the map is left empty and error says
    // "line N: what is wrong".
    bool Read(const std::string& text, std::string& error);

    int Columns() const { return m_nColumns; }
    int Rows() const { return static_cast<int>(m_Cells.size()) / (m_nColumns > 0 ? m_nColumns : 1); }
    // A cell outside the map takes the nearest cell's terrain, so art that runs past the grid's
    // last column or row continues what the edge shows.
    ETerrain At(int column, int row) const;

private:
    int m_nColumns = 0;
    std::vector<ETerrain> m_Cells;
};

// Reads the maps that the terrain layers of the files name, each path taken relative to the folder
// of the .art file that names it; a map named by several layers is read once. Faults are appended to
// errors as "file:line: message" of the draw line.
void AttachTerrainMaps(std::vector<SArtFile>& files, std::vector<std::string>& errors);

} // namespace QLMArtGen
