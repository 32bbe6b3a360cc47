/*
 * Follows terrain from text to pixels: a grid of characters is read into a map, draw lines are
 * parsed into terrain layers, manifest reading attaches the maps to them, and a painter turns map
 * and seed into texels. The painter tests and the test of the built island tiles share one check,
 * which samples the middle of each 20-pixel cell and compares its colour class with the cell's
 * character. Tests that cut or place parts of a picture compare them texel by texel with a direct
 * painting of the same region.
 */
#include "artgen/TerrainMap.h"
#include "artgen/TerrainPainter.h"

#include "artgen/ArtGenerator.h"
#include "artgen/TextureCanvas.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace QLMArtGen;

const std::string kData = VELMORIN_DATA_DIR;
constexpr int kIslandColumns = 153, kIslandRows = 106;
// Slightly more than the cells cover: 153 x 20 = 3060 and 106 x 20 = 2120, so the picture runs 12
// pixels past the last column and 8 past the last row. The width is three tiles of 1024, the
// height 1024 + 1104.
constexpr int kIslandWidth = 3072, kIslandHeight = 2128;

// Texels are packed as 0xAARRGGBB; this and the two helpers below widen to int so that channels
// can be compared and summed without unsigned arithmetic.
int Red(std::uint32_t argb)
{
    return static_cast<int>((argb >> 16) & 0xFF);
}

int Green(std::uint32_t argb)
{
    return static_cast<int>((argb >> 8) & 0xFF);
}

int Blue(std::uint32_t argb)
{
    return static_cast<int>(argb & 0xFF);
}

// Both comparisons are strict, so a neutral grey, with its three channels equal, does not count as
// blue.
bool IsBlueDominant(std::uint32_t argb)
{
    return Blue(argb) > Red(argb) && Blue(argb) > Green(argb);
}

// What a cell looks like at a glance, from its pixels: the exact centre tells water from land, the
// land round it tells the kind of land (a flower or a pebble may sit right on the centre).
std::string LookOf(const std::vector<std::uint32_t>& around, std::uint32_t centre)
{
    if (IsBlueDominant(centre))
        return "water";
    double r = 0.0, g = 0.0, b = 0.0;
    // Bluish pixels are left out so that water reaching into the sample does not tint the land
    // colour. Sums are enough, as only ratios are compared below. The caller's sample includes the
    // centre, which is known not to be blue here, so at least one pixel is counted.
    for (std::uint32_t p : around)
        if (!IsBlueDominant(p))
        {
            r += Red(p);
            g += Green(p);
            b += Blue(p);
        }
    if (g > r && g > b)
        return "green";
    // The blue share separates sand and earth from rock. With sums in the ratio r=200, g=170, the
    // limit is 0.68 x 200 = 136: b=120 is warm, b=150 falls through to grey.
    if (g > b && b < 0.68 * r)
        return "warm";
    if (b >= 0.68 * r && b <= r)
        return "grey";
    // No character expects this look, so a colour outside the classes above is counted as wrong
    // whatever the cell is.
    return "odd";
}

const char* ExpectedLook(char cell)
{
    switch (cell)
    {
    case '~':
        return "water";
    case '#':
        return "grey";
    case '.':
    case '"':
        return "green";
    // Sand ',' and earth ':' share one look, so the pixel check cannot tell them apart. An unknown
    // character would land here too; it has to be caught when the map is read.
    default:
        return "warm";
    }
}

// Paints the whole of a map, or a part of it, into a plain buffer.
struct SPicture
{
    int nWidth = 0, nHeight = 0;
    std::vector<std::uint32_t> Texels;

    SPicture(const CTerrainPainter& painter, int x, int y, int w, int h)
        : nWidth(w), nHeight(h), Texels(static_cast<std::size_t>(w) * h)
    {
        // The last argument is the row length of the buffer in texels. It equals the picture's
        // width, which is what At relies on when it indexes by y * nWidth + x.
        painter.Paint(x, y, w, h, Texels.data(), w);
    }
    // Coordinates count from the picture's own corner, not from the island's, and are not
    // range-checked. A picture painted from x = 137 returns island column 137 for At(0, y).
    std::uint32_t At(int x, int y) const { return Texels[static_cast<std::size_t>(y) * nWidth + x]; }
};

// Checks every cell's look against its character; pixel(x, y) gives the picture's island pixel.
template <class TPixel>
void ExpectEveryCellLooksLikeItsCharacter(const std::vector<std::string>& rows, TPixel pixel)
{
    int wrong = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
        {
            // Cells are 20 pixels square, so cell (3, 2) has its centre at (70, 50). The 5 x 5
            // block round it then spans x 68 to 72 and y 48 to 52, well inside the cell.
            const int cx = 20 * c + 10, cy = 20 * r + 10;
            std::vector<std::uint32_t> around;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    around.push_back(pixel(cx + dx, cy + dy));
            const std::string look = LookOf(around, pixel(cx, cy));
            // The counter moves only on a mismatch, because && skips it otherwise. The first ten
            // wrong cells are reported one by one, and the check after the loops still gives the
            // full number.
            if (look != ExpectedLook(rows[r][c]) && ++wrong <= 10)
                ADD_FAILURE() << "cell (" << c << ", " << r << ") '" << rows[r][c] << "' looks " << look;
        }
    EXPECT_EQ(wrong, 0);
}

CTerrainMap ReadMap(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    CTerrainMap map;
    std::string error;
    // EXPECT is needed here because the ASSERT macros return without a value, which a function
    // returning a map cannot do. After a failed read the test goes on with whatever the map then
    // holds.
    EXPECT_TRUE(map.Read(text, error)) << error;
    return map;
}

// The grid rows of a terrain file: every line that is no comment.
std::vector<std::string> GridRows(const std::string& path)
{
    // A file that cannot be opened gives no rows rather than an error, so callers must assert the
    // row count before they index into the result.
    std::ifstream in(path);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != ';')
            rows.push_back(line);
    return rows;
}

TEST(TerrainMapTest, RowsReadPastCommentsBlankLinesAndWindowsLineEnds)
{
    CTerrainMap map;
    std::string error;
    // One text covers a comment before and after the grid, a blank line between two rows, and a
    // last line without a line end. The carriage returns must not become cells, or the column
    // count would be 4.
    ASSERT_TRUE(map.Read("; the key\r\n~#.\r\n\r\n,:\"\r\n; the end", error)) << error;
    EXPECT_EQ(map.Columns(), 3);
    EXPECT_EQ(map.Rows(), 2);
    struct SCase
    {
        int column, row;
        ETerrain terrain;
    };
    const SCase cases[] = {
        {0, 0, ETerrain::WATER},
        {1, 0, ETerrain::ROCK},
        {2, 0, ETerrain::GRASS},
        {0, 1, ETerrain::SAND},
        {1, 1, ETerrain::EARTH},
        {2, 1, ETerrain::MEADOW},
        // Past the edge the nearest cell continues.
        {-4, 0, ETerrain::WATER},
        {9, -2, ETerrain::GRASS},
        {7, 30, ETerrain::MEADOW},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(map.At(c.column, c.row), c.terrain) << c.column << ", " << c.row;
}

TEST(TerrainMapTest, FaultsNameTheirLineAndLeaveTheMapEmpty)
{
    struct SCase
    {
        const char* text;
        const char* error;
    };
    const SCase cases[] = {
        {"~~\n~x\n", "line 2: column 1: 'x' is no terrain"},
        {";\n~~~\n~~\n", "line 3: 2 cells where the first row has 3"},
        {"~ ~\n", "line 1: column 1: ' ' is no terrain"},
        {"~\t~\n", "line 1: column 1: 0x09 is no terrain"},
        {"; only a comment\n\n", "no rows of cells"},
    };
    for (const SCase& c : cases)
    {
        CTerrainMap map;
        std::string error;
        // A good read comes first so that the map holds cells. Only then does the zero column
        // count at the end show that the failed read cleared it, and not merely that nothing was
        // ever stored.
        ASSERT_TRUE(map.Read("~.\n", error));
        EXPECT_FALSE(map.Read(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(map.Columns(), 0);
    }
}

TEST(TerrainDrawTest, ATerrainLayerReadsItsMapOriginAndSeed)
{
    std::vector<std::string> errors;
    // The quotes keep the space inside the map path, and the origin may be negative. Parsing alone
    // opens no file, so the named map need not exist here.
    const SArtFile file = ParseArtFile("sprite S\n    group = 1\n    size = 8x8\n"
                                       "    draw = terrain map=\"../island/a b.terrain\" origin=1024,-20 "
                                       "seed=3 box=2,2,4,4\n",
                                       "t.art", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const SDrawOp& op = file.Entries.at(0).Draws.at(0);
    EXPECT_EQ(op.eShape, EShape::TERRAIN);
    EXPECT_EQ(op.sMap, "../island/a b.terrain");
    EXPECT_EQ(op.nOriginX, 1024);
    EXPECT_EQ(op.nOriginY, -20);
    EXPECT_EQ(op.nSeed, 3);
    EXPECT_TRUE(op.bHasBox);
    EXPECT_EQ(op.pTerrain, nullptr) << "maps are read with the whole manifest";
}

TEST(TerrainDrawTest, FaultyTerrainLayersAreRefused)
{
    struct SCase
    {
        const char* draw;
        const char* error;
    };
    const SCase cases[] = {
        {"terrain", "terrain needs a map"},
        {"terrain map=a.terrain fill=FF0000", "'fill' is no setting of terrain"},
        {"terrain map=a.terrain angle=30", "'angle' is no setting of terrain"},
        {"terrain map=a.terrain origin=1.5,0", "origin: expected x, y in whole island pixels"},
        {"terrain map=a.terrain origin=3", "origin: expected x, y in whole island pixels"},
        {"terrain map=a.terrain seed=-1", "seed: expected a seed of 0 or more"},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> errors;
        ParseArtFile(std::string("sprite S\n    group = 1\n    size = 8x8\n    draw = ") + c.draw + "\n",
                     "t.art", errors);
        // Exactly one message is allowed, so a single bad setting must not set off further errors.
        // The draw line is the fourth line of the text built above, hence the "t.art:4: " looked
        // for next.
        ASSERT_EQ(errors.size(), 1u) << c.draw;
        EXPECT_NE(errors[0].find("t.art:4: "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST(TerrainDrawTest, MapsAreReadBesideTheArtFileOnceAndFaultsNameTheDrawLine)
{
    QLMTest::CTempFolder folder;
    const std::string art = folder.Path() + "art/";
    std::filesystem::create_directories(art);
    std::filesystem::create_directories(folder.Path() + "island");
    // Each stream is a temporary that is destroyed at the end of its statement, which flushes and
    // closes the file before ReadManifest opens it.
    std::ofstream(folder.Path() + "island/good.terrain") << "; two rows\n~~.\n~..\n";
    std::ofstream(folder.Path() + "island/bad.terrain") << "~~.\n~?.\n";
    std::ofstream(art + "a.art") << "sprite A\n    group = 1\n    size = 8x8\n"
                                    "    draw = terrain map=../island/good.terrain\n"
                                    "sprite B\n    group = 1\n    size = 8x8\n"
                                    "    draw = terrain map=../island/good.terrain origin=20,0\n";
    std::ofstream(art + "b.art") << "sprite C\n    group = 1\n    size = 8x8\n"
                                    "    draw = terrain map=../island/bad.terrain\n"
                                    "sprite D\n    group = 1\n    size = 8x8\n"
                                    "    draw = terrain map=missing.terrain\n";
    std::vector<std::string> errors;
    const SCatalog catalog = ReadManifest(art, EPacking::LOOSE, errors);
    // Only the two layers in b.art fail. Their messages come in the order of the draw lines, and a
    // bad first map does not keep the second from being tried.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("b.art:4: map "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("bad.terrain: line 2: column 1: '?' is no terrain"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("b.art:8: map "), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("missing.terrain: cannot be read"), std::string::npos) << errors[1];
    const auto& a = catalog.Files.at(0).Entries;
    ASSERT_EQ(a.size(), 2u);
    ASSERT_NE(a[0].Draws[0].pTerrain, nullptr);
    // Pointers are compared, not contents: both sprites must share a single map object even though
    // their origins differ.
    EXPECT_EQ(a[0].Draws[0].pTerrain, a[1].Draws[0].pTerrain) << "one map read once";
    EXPECT_EQ(a[0].Draws[0].pTerrain->Columns(), 3);
}

// Every kind next to every other, lone cells, a one-cell stream on the diagonal, a checkerboard:
// the places where blending cell centres could let a neighbour take over.
const std::vector<std::string> kHardMap = {
    "~~~~~~~~~~~~~~",   "~.,.~..###..:~", "~,~,~.#.#~~.\"~", "~.,.~..###~..~",
    "~~~~~.~..~..,~",   "~#.#~~.~.~.~.~", "~.#.~~..~..~.~",  "~#.#~..~~~~..~",
    "~\"~\"..~.#.#.~~", "~~:~~~.#.#.#.~", "~,#,~..~.~.~.~",  "~~~~~~~~~~~~~~",
};

TEST(TerrainPainterTest, EveryCellCentreShowsItsOwnKindWhateverItsNeighbours)
{
    const std::vector<std::string>& rows = kHardMap;
    const CTerrainMap map = ReadMap(rows);
    for (int seed : {1, 7, 1234})
    {
        SCOPED_TRACE(seed);
        const CTerrainPainter painter(map, seed);
        // The hard map has 14 columns and 12 rows, so this is the whole of it at 280 x 240 pixels.
        // The opacity loop below then covers the blended borders as well, not only the cell
        // centres.
        const SPicture picture(painter, 0, 0, 14 * 20, 12 * 20);
        ExpectEveryCellLooksLikeItsCharacter(rows, [&](int x, int y) { return picture.At(x, y); });
        for (std::uint32_t texel : picture.Texels)
            ASSERT_EQ(texel >> 24, 0xFFu) << "terrain is opaque";
    }
}

TEST(TerrainPainterTest, TilesCutFromOnePictureMeetWithoutASeam)
{
    const CTerrainMap map = ReadMap(kHardMap);
    const CTerrainPainter painter(map, 7);
    const SPicture whole(painter, 0, 0, 280, 240);
    // The cuts at 137 and 101 are no multiples of 20, so they run through the inside of cells: 137
    // is 17 pixels into the seventh column, 101 one pixel into the sixth row. The lower part also
    // crosses the left-right cut.
    const SPicture left(painter, 0, 0, 137, 240);
    const SPicture right(painter, 137, 0, 143, 240);
    const SPicture lower(painter, 0, 101, 280, 139);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 280; ++x)
        {
            const std::uint32_t part = x < 137 ? left.At(x, y) : right.At(x - 137, y);
            ASSERT_EQ(whole.At(x, y), part) << x << "," << y;
            if (y >= 101)
            {
                ASSERT_EQ(whole.At(x, y), lower.At(x, y - 101)) << x << "," << y;
            }
        }
}

TEST(TerrainPainterTest, TheSeedChangesTheGrainButPaintsTheSameBytesEveryTime)
{
    const CTerrainMap map = ReadMap(kHardMap);
    // Every picture gets a painter of its own, so equal bytes cannot come from state kept inside
    // one painter. The temporary painter may go at once, as the picture keeps only the texels.
    const SPicture first(CTerrainPainter(map, 7), 0, 0, 280, 240);
    const SPicture again(CTerrainPainter(map, 7), 0, 0, 280, 240);
    const SPicture other(CTerrainPainter(map, 8), 0, 0, 280, 240);
    EXPECT_TRUE(first.Texels == again.Texels);
    EXPECT_FALSE(first.Texels == other.Texels);
}

TEST(TerrainPainterTest, ACanvasPaintsOnlyInsideTheLayersBoxFromItsOrigin)
{
    std::vector<std::string> errors;
    std::vector<SArtFile> files = {ParseArtFile("sprite S\n    group = 1\n    size = 40x40\n"
                                                "    draw = rect fill=FF0000\n"
                                                "    draw = terrain map=m box=10,10,20,20 origin=40,0\n",
                                                "t.art", errors)};
    const CTerrainMap map = ReadMap({"~~#"});
    // No manifest is read here, so the map, which "m" merely names, is attached by hand. This has
    // to happen before the files are moved into the catalog.
    files[0].Entries[0].Draws[1].pTerrain = std::make_shared<CTerrainMap>(map);
    const SCatalog catalog = BuildCatalog(std::move(files), EPacking::LOOSE, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    CTextureCanvas canvas(40, 40);
    canvas.PaintPlan(catalog.Textures.at(0));
    // Outside the box the layer below shows; inside, island pixels from (40, 0) on: the rock cell.
    EXPECT_EQ(canvas.Texel(9, 20), 0xFFFF0000u);
    // The box covers x 10 to 29, so 9 and 30 are the nearest columns outside it on either side.
    EXPECT_EQ(canvas.Texel(30, 20), 0xFFFF0000u);
    // Rock is the third cell of "~~#" and starts at island x = 40, the layer's origin. The box
    // corner (10, 10) must therefore show island pixel (40, 0). The draw line gives no seed, so
    // the match also fixes the default seed at 1.
    const SPicture rock(CTerrainPainter(map, 1), 40, 0, 20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.Texel(10 + x, 10 + y), rock.At(x, y)) << x << "," << y;
}

TEST(StartingIslandTerrainTest, TheMapHas106RowsOf153KnownCellsWithSeaAllRoundButTheSpit)
{
    const std::vector<std::string> rows = GridRows(kData + "/island/island_1.terrain");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kIslandRows));
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        // Stops the test on a row of the wrong length, as the edge checks below index the first
        // and last rows by column without a range check.
        ASSERT_EQ(rows[r].size(), static_cast<std::size_t>(kIslandColumns)) << "row " << r;
        for (char c : rows[r])
        {
            ETerrain terrain = ETerrain::WATER;
            ASSERT_TRUE(TerrainOfChar(c, terrain)) << "row " << r << ": '" << c << "'";
        }
    }
    // New families come ashore at the east edge near row 80; everywhere else the edge is sea.
    for (int c = 0; c < kIslandColumns; ++c)
    {
        EXPECT_EQ(rows.front()[c], '~') << c;
        EXPECT_EQ(rows.back()[c], '~') << c;
    }
    for (int r = 0; r < kIslandRows; ++r)
    {
        EXPECT_EQ(rows[r].front(), '~') << r;
        // Rows 76 to 84 may be land or sea at the east edge; only row 80 is required to be land,
        // in its last two columns.
        if (r < 76 || r > 84)
        {
            EXPECT_EQ(rows[r].back(), '~') << r;
        }
    }
    EXPECT_NE(rows[80][152], '~');
    EXPECT_NE(rows[80][151], '~');
}

TEST(StartingIslandTerrainTest, TheSixTilesAreSpritesOfTheirOwnPaintedFromTheMapAtTheirPlace)
{
    std::vector<std::string> errors;
    const SCatalog catalog = ReadManifest(ARTGEN_MANIFEST, EPacking::LOOSE, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    std::vector<int> seeds;
    for (int n = 1; n <= 6; ++n)
    {
        const std::string name = "BG_Island__" + std::to_string(n);
        SCOPED_TRACE(name);
        const SArtEntry* tile = nullptr;
        for (const SArtFile& file : catalog.Files)
            for (const SArtEntry& e : file.Entries)
                if (e.sName == name && e.eKind == EKind::SPRITE)
                    tile = &e;
        ASSERT_NE(tile, nullptr);
        // Tiles are numbered row by row, three to a row. For n = 5, 4 % 3 = 1 gives x = 1024 and 4
        // / 3 = 1 gives y = 1024.
        const int x = (n - 1) % 3 * 1024, y = (n - 1) / 3 * 1024;
        EXPECT_TRUE(tile->bHasSize);
        EXPECT_EQ(tile->nWidth, 1024);
        // The lower row reaches down to the island's last pixel row.
        EXPECT_EQ(y + tile->nHeight, y == 0 ? 1024 : kIslandHeight);
        EXPECT_EQ(tile->fHotX, 0.0);
        EXPECT_EQ(tile->fHotY, 0.0);
        EXPECT_EQ(tile->nGroup, 102) << "loaded by the loading screen, purged by no window";
        ASSERT_EQ(tile->Draws.size(), 1u);
        const SDrawOp& op = tile->Draws[0];
        EXPECT_EQ(op.eShape, EShape::TERRAIN);
        EXPECT_EQ(op.nOriginX, x);
        EXPECT_EQ(op.nOriginY, y);
        seeds.push_back(op.nSeed);
        ASSERT_NE(op.pTerrain, nullptr);
        EXPECT_EQ(op.pTerrain->Columns(), kIslandColumns);
    }
    // One seed for all six: they are cut from one picture and meet without a seam.
    EXPECT_EQ(std::count(seeds.begin(), seeds.end(), seeds.front()), 6);
}

// The tiles the build wrote into the game folder, read back as the game reads them.
TEST(StartingIslandTerrainTest, TheTilesShowWaterExactlyWhereTheCellsAreDeepWater)
{
    const std::vector<std::string> rows = GridRows(kData + "/island/island_1.terrain");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kIslandRows));
    auto* core = new QLMPlatform::CHeadlessCore();
    std::vector<HTEXTURE> tiles;
    std::vector<QLMPlatform::STexelView> views;
    for (int n = 1; n <= 6; ++n)
    {
        const HTEXTURE tex = core->Texture_Load(std::string(ARTGEN_SHIPPED_FOLDER) +
                                                "/data/Textures/BG_Island__" + std::to_string(n) + ".png");
        ASSERT_NE(tex, 0u) << n;
        EXPECT_EQ(core->Texture_GetWidth(tex, true), 1024) << n;
        EXPECT_EQ(core->Texture_GetHeight(tex, true), n <= 3 ? 1024 : 1104) << n;
        tiles.push_back(tex);
        // The views are read through the lambda below, so the textures stay loaded until the last
        // pixel has been checked and are freed only then, before the core is released.
        views.push_back(core->Texture_Lock(tex));
    }
    auto pixel = [&](int x, int y)
    {
        // Maps an island pixel to its tile and the place within it: (1500, 1200) has column 1 and
        // row 1, so it is read from views[4], the fifth tile, at (476, 176).
        const int column = std::min(x / 1024, 2), row = y < 1024 ? 0 : 1;
        return views[static_cast<std::size_t>(row * 3 + column)].Texel(x - column * 1024, y - row * 1024);
    };
    ExpectEveryCellLooksLikeItsCharacter(rows, pixel);
    // The island's last pixel row and column are painted too.
    EXPECT_EQ(pixel(kIslandWidth - 1, kIslandHeight - 1) >> 24, 0xFFu);
    for (HTEXTURE tex : tiles)
        core->Texture_Free(tex);
    core->Release();
}

} // namespace
