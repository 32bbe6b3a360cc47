/*
 * Parses character maps into terrain grids and hands them to the draw operations that use them.
 * AttachTerrainMaps works out each path, LoadMap reads the file and CTerrainMap::Read checks and
 * converts it. Results, good or bad, are kept per path, so operations naming the same map share
 * one read-only object.
 */
#include "artgen/TerrainMap.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace QLMArtGen
{

namespace
{

namespace fs = std::filesystem;

struct STerrainChar
{
    char c;
    ETerrain eTerrain;
};

const STerrainChar kChars[] = {
    {'~', ETerrain::WATER}, {'#', ETerrain::ROCK},  {'.', ETerrain::GRASS},
    {',', ETerrain::SAND},  {':', ETerrain::EARTH}, {'"', ETerrain::MEADOW},
};

// A map of this many cells is far beyond any island and keeps a slip from eating the memory.
constexpr std::size_t MAX_CELLS = 1u << 20;

std::string Printable(char c)
{
    // Where char is signed, a byte above 0x7F would be negative; the cast makes it print as two
    // hex digits.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F)
        return std::string("'") + c + "'";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", u);
    return code;
}

std::shared_ptr<const CTerrainMap> LoadMap(const fs::path& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Only a file that fails to open or read stops here. An empty one sets the fail bit on text,
    // not on in, and is reported by Read as having no rows.
    if (!in)
    {
        error = "cannot be read";
        return nullptr;
    }
    auto map = std::make_shared<CTerrainMap>();
    if (!map->Read(text.str(), error))
        return nullptr;
    return map;
}

} // namespace

bool TerrainOfChar(char c, ETerrain& terrain)
{
    for (const STerrainChar& known : kChars)
        if (known.c == c)
        {
            terrain = known.eTerrain;
            return true;
        }
    return false;
}

bool CTerrainMap::Read(const std::string& text, std::string& error)
{
    // Rows are gathered in a local vector and moved in at the very end, so every early return
    // leaves the map empty.
    m_nColumns = 0;
    m_Cells.clear();
    std::vector<ETerrain> cells;
    int columns = 0;
    std::size_t start = 0;
    // Skipped lines count too, so the number matches what an editor shows. A newline at the end of
    // the text adds no further row.
    for (int number = 1; start < text.size(); ++number)
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Otherwise files with CRLF line ends would have one bad cell per row, and their blank
        // lines would not be empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        const std::string at = "line " + std::to_string(number) + ": ";
        if (columns == 0)
            columns = static_cast<int>(line.size());
        else if (static_cast<int>(line.size()) != columns)
        {
            error = at + std::to_string(line.size()) + " cells where the first row has " +
                    std::to_string(columns);
            return false;
        }
        // Tested before the row is added: 1024 rows of 1024 cells just fit, and one more row
        // fails.
        if (cells.size() + line.size() > MAX_CELLS)
        {
            error = at + "more than " + std::to_string(MAX_CELLS) + " cells";
            return false;
        }
        for (std::size_t i = 0; i < line.size(); ++i)
        {
            ETerrain terrain = ETerrain::WATER;
            if (!TerrainOfChar(line[i], terrain))
            {
                // Columns are counted from 0 here, lines from 1.
                error = at + "column " + std::to_string(i) + ": " + Printable(line[i]) +
                        " is no terrain (~ water, # rock, . grass, , sand, : earth, \" meadow)";
                return false;
            }
            cells.push_back(terrain);
        }
    }
    if (cells.empty())
    {
        error = "no rows of cells";
        return false;
    }
    m_nColumns = columns;
    m_Cells = std::move(cells);
    return true;
}

ETerrain CTerrainMap::At(int column, int row) const
{
    // Needs a map with cells: on an empty one the upper bound would be -1, below the lower, which
    // std::clamp does not allow. With 10 columns, column 12 reads column 9.
    const int c = std::clamp(column, 0, m_nColumns - 1);
    const int r = std::clamp(row, 0, Rows() - 1);
    return m_Cells[static_cast<std::size_t>(r) * m_nColumns + c];
}

void AttachTerrainMaps(std::vector<SArtFile>& files, std::vector<std::string>& errors)
{
    std::map<fs::path, std::shared_ptr<const CTerrainMap>> read;
    std::map<fs::path, std::string> faults;
    for (SArtFile& file : files)
        for (SArtEntry& entry : file.Entries)
            for (SDrawOp& op : entry.Draws)
            {
                if (op.eShape != EShape::TERRAIN)
                    continue;
                // Normalising is purely textual and lets different spellings share a key:
                // ../maps/a.txt named from data/art/x.art becomes data/maps/a.txt.
                const fs::path path = (fs::path(op.Pos.sFile).parent_path() / op.sMap).lexically_normal();
                if (!read.count(path) && !faults.count(path))
                {
                    std::string error;
                    if (auto map = LoadMap(path, error))
                        read.emplace(path, std::move(map));
                    else
                        faults.emplace(path, error);
                }
                // Every operation that names a faulty map gets an error at its own position,
                // though the file was tried only once.
                if (faults.count(path))
                    errors.push_back(FormatError(op.Pos, "map " + path.string() + ": " + faults.at(path)));
                else
                    op.pTerrain = read.at(path);
            }
}

} // namespace QLMArtGen
