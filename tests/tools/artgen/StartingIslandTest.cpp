/*
 * Checks the hand-written starting island against the rules the game will hold it to. The fixture
 * loads the object prototypes, the terrain and the list of things, then stamps the objects'
 * footprints, so that each test can ask which cells are land, free or reachable. Faults met while
 * loading and stamping are collected and not raised at once; two tests report them, which shows
 * all the bad lines in one run. The remaining tests work on the lines that did read.
 */
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/UniqueObject.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CVector;
using QLMFramework::GameDataManager;
using QLMFramework::SUniqueObject;

const std::string kData = VELMORIN_DATA_DIR;
// The grid in cells, with columns along x and rows along y.
constexpr int kColumns = 153, kRows = 106;
// The island in pixels. At the 20 pixels a cell used for the waves, 3072 makes 153 whole columns
// and 2128 makes 106 whole rows, each with a part of a cell left over.
constexpr int kWidth = 3072, kHeight = 2128;

// One line of the island's list of things, as the island builder reads it.
struct SThing
{
    // The line number doubles as the thing's identity: the stamp and occupancy maps store it, and
    // so the messages can point at the line to change.
    int nLine = 0;
    std::string sKind;
    int nColumn = 0, nRow = 0; // the cell; a wave's island pixel
    int nNumber = 0;           // prototype id, tool, totem or dinosaur type
    // Only a "human" line sets the sex and the age, and only a "tools" line sets bShown; for other
    // kinds they keep these defaults.
    bool bMan = false;
    double fAge = 0.0;
    bool bShown = false;
    std::string sName; // a stone's texture or a hint's name
};

bool ReadInt(const std::string& word, int& value)
{
    // The whole word has to be used up, so "12a" is refused although 12 was read. A number too
    // large for int is refused as well. Negative numbers do read; ranges are left to the tests.
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool ReadReal(const std::string& word, double& value)
{
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // For an empty word strtod stops where it began, which is also the end, so the second check
    // alone would accept it. A word such as "16y" stops before its end and is refused.
    return !word.empty() && end == word.c_str() + word.size();
}

// The words after the kind, by kind: c column, r row, n number, s sex, a age, v shown or hidden,
// t texture or hint name, x and y pixels.
const std::map<std::string, std::string> kGrammar = {
    {"view", "cr"},  {"object", "ncr"}, {"human", "scra"}, {"tools", "ncrv"},     {"stone", "ntcr"},
    {"fern", "cr"},  {"skins", "cr"},   {"gopher", "cr"},  {"gopherpoint", "cr"}, {"dino", "crn"},
    {"ptero", "cr"}, {"wave", "xy"},    {"hint", "t"},
};

// Empty when the line reads; else what is wrong with it.
std::string ParseThing(const std::string& line, SThing& thing)
{
    // From a semicolon on, the line is a comment. Without one find gives npos and substr keeps the
    // whole line.
    std::istringstream in(line.substr(0, line.find(';')));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // A blank or comment line is no fault. It leaves sKind empty, which is how the caller knows
    // there is nothing to store.
    if (words.empty())
        return {};
    const auto grammar = kGrammar.find(words[0]);
    if (grammar == kGrammar.end())
        return "unknown thing '" + words[0] + "'";
    const std::string& form = grammar->second;
    // The exact count also keeps words[i + 1] below in range. For example "dino 40 50 2" has the
    // form "crn": three words after the kind, giving column 40, row 50 and number 2.
    if (words.size() != form.size() + 1)
        return words[0] + " takes " + std::to_string(form.size()) + " words";
    // The kind is set before the other words are read, so a line that fails may be half filled in.
    // Callers have to look at the returned fault before they use the thing.
    thing.sKind = words[0];
    for (std::size_t i = 0; i < form.size(); ++i)
    {
        const std::string& w = words[i + 1];
        bool ok = true;
        switch (form[i])
        {
        // A wave's pixels share the fields of the cell, so the kind has to be known before the two
        // numbers are used.
        case 'c':
        case 'x':
            ok = ReadInt(w, thing.nColumn);
            break;
        case 'r':
        case 'y':
            ok = ReadInt(w, thing.nRow);
            break;
        case 'n':
            ok = ReadInt(w, thing.nNumber);
            break;
        case 's':
            ok = w == "man" || w == "woman";
            thing.bMan = w == "man";
            break;
        case 'a':
            ok = ReadReal(w, thing.fAge);
            break;
        case 'v':
            ok = w == "shown" || w == "hidden";
            thing.bShown = w == "shown";
            break;
        // A texture or hint name is taken as it stands; whether a hint exists is checked in a
        // test.
        default:
            thing.sName = w;
            break;
        }
        if (!ok)
            return "'" + w + "' does not read";
    }
    return {};
}

// The defaulted comparison orders cells by x and then by y, which lets them serve as keys of maps
// and sets, and it brings equality with it.
struct SCell
{
    int x, y;
    auto operator<=>(const SCell&) const = default;
};

// The starting island as the builder will make it: the terrain, the things, and the cells that the
// objects' footprints write, stamped as the world stamps them.
class StartingIslandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new QLMPlatform::CHeadlessCore();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
        // The prototypes have to be loaded before Stamp, which looks up each object's footprint in
        // them.
        for (const char* map : {"map_hut", "map_tree", "map_totem"})
            ASSERT_TRUE(m_Data.LoadObjectPrototypes(kData + "/Map/" + map + ".xml")) << map;
        std::ifstream terrain(kData + "/island/island_1.terrain");
        // Comment and blank lines are dropped, so that the index of a kept line is its y on the
        // grid.
        for (std::string line; std::getline(terrain, line);)
            if (!line.empty() && line[0] != ';')
                m_Rows.push_back(line);
        // Fatal, because Stamp and the tests index the rows by y up to kRows - 1. A fatal failure
        // here skips the test body, but TearDown still runs.
        ASSERT_EQ(m_Rows.size(), static_cast<std::size_t>(kRows));
        std::ifstream things(kData + "/island/island_1.things");
        ASSERT_TRUE(things.good());
        int number = 0;
        for (std::string line; std::getline(things, line);)
        {
            SThing thing;
            // Every line counts, comments and blanks too, so the number matches what an editor
            // shows.
            thing.nLine = ++number;
            const std::string fault = ParseThing(line, thing);
            if (!fault.empty())
                m_Faults.push_back("line " + std::to_string(number) + ": " + fault);
            else if (!thing.sKind.empty())
                m_Things.push_back(thing);
        }
        // Comes last, since it needs the prototypes, the terrain and the things together.
        Stamp();
    }
    void TearDown() override { m_pCore->Release(); }

    // Walks the footprint of an object as the world stamps it: character c of row r of the
    // prototype's field lies on (x - anchor row + r, y - anchor character + c).
    template <class TVisit> void ForEachFootprintCell(const SThing& object, TVisit visit) const
    {
        // An unknown prototype has no footprint to walk; the first test reports its number.
        const SUniqueObject* prototype = m_Data.GetPrototypeById(object.nNumber);
        if (!prototype)
            return;
        // The field's rows run along x and its characters along y. For an object at (40, 50) with
        // its anchor at (1, 2), character 0 of row 0 lies on (39, 48) and character 2 of row 1 on
        // the object's own cell.
        const CVector anchor = prototype->FindAnchorCell();
        for (std::size_t r = 0; r < prototype->m_Field.size(); ++r)
            for (std::size_t c = 0; c < prototype->m_Field[r].size(); ++c)
                visit(SCell{object.nColumn - static_cast<int>(anchor.x) + static_cast<int>(r),
                            object.nRow - static_cast<int>(anchor.y) + static_cast<int>(c)},
                      prototype->m_Field[r][c]);
    }

    // Fills m_Stamped, m_Gathering and m_StampFaults from the footprints. '0' writes nothing,
    // though its cell must still lie inside the grid. Any other character takes its cell, '-' may
    // do so over water, and 'G' also marks a gathering cell.
    void Stamp()
    {
        for (const SThing& t : Of("object"))
            ForEachFootprintCell(t,
                                 [&](SCell cell, char c)
                                 {
                                     const std::string at = "line " + std::to_string(t.nLine) + ": (" +
                                                            std::to_string(cell.x) + ", " +
                                                            std::to_string(cell.y) + ")";
                                     if (!IsInside(cell))
                                         m_StampFaults.push_back(at + " is outside the grid");
                                     // A bridge's deck lies over the water it spans.
                                     else if (c != '0' && c != '-' && !IsOpenLand(cell))
                                         m_StampFaults.push_back(at + " is no open land");
                                     // emplace leaves an existing entry alone, so the first object
                                     // in the file keeps the cell and the message names its line.
                                     // The test for '0' comes first, so such a cell is never
                                     // entered.
                                     if (c != '0' && !m_Stamped.emplace(cell, t.nLine).second)
                                         m_StampFaults.push_back(at + " is stamped by line " +
                                                                 std::to_string(m_Stamped.at(cell)) + " too");
                                     // A gathering cell has been stamped as well and so is not
                                     // free; people can only stand beside it.
                                     if (c == 'G')
                                         m_Gathering[t.nLine].push_back(cell);
                                 });
    }

    // Copies the things of one kind in the order of the file, so front() is the first one listed.
    std::vector<SThing> Of(const std::string& kind) const
    {
        std::vector<SThing> of;
        for (const SThing& t : m_Things)
            if (t.sKind == kind)
                of.push_back(t);
        return of;
    }
    std::int32_t KindOf(const SThing& object) const
    {
        const SUniqueObject* prototype = m_Data.GetPrototypeById(object.nNumber);
        // An unknown prototype counts as NONE, so it falls under none of the kinds the campaign
        // test asks for.
        return prototype ? prototype->m_nKind : QLMFramework::NONE;
    }
    static bool IsInside(SCell c) { return c.x >= 0 && c.y >= 0 && c.x < kColumns && c.y < kRows; }
    // The y picks the line and the x the character in it. The cell has to lie inside the grid.
    char At(SCell c) const { return m_Rows[static_cast<std::size_t>(c.y)][static_cast<std::size_t>(c.x)]; }
    // IsInside comes first and guards the lookup, so callers may pass cells beyond the edge and
    // get false. Any character but '~' and '#' counts as open land.
    bool IsOpenLand(SCell c) const { return IsInside(c) && At(c) != '~' && At(c) != '#'; }
    // Free as the world counts it once the objects stand: open land that no footprint wrote.
    bool IsFree(SCell c) const { return IsOpenLand(c) && !m_Stamped.count(c); }
    static SCell CellOf(const SThing& t) { return {t.nColumn, t.nRow}; }

    // Every free cell a person can walk to from the start, stepping to any of the eight neighbours.
    std::set<SCell> Reachable(SCell start) const
    {
        std::set<SCell> seen;
        // A start that is blocked or off the grid gives an empty set, which makes the tests that
        // look for cells in it fail.
        if (!IsFree(start))
            return seen;
        // A breadth-first search. A cell is marked when it is queued and not when it is taken out,
        // so none is queued twice.
        std::deque<SCell> wave = {start};
        seen.insert(start);
        while (!wave.empty())
        {
            const SCell c = wave.front();
            wave.pop_front();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    // The middle step, 0 and 0, is the cell itself and is turned down by the
                    // insert. A diagonal step asks only about its target, so it also passes
                    // between two blocked cells that touch at a corner.
                    const SCell n{c.x + dx, c.y + dy};
                    if (IsFree(n) && seen.insert(n).second)
                        wave.push_back(n);
                }
        }
        return seen;
    }

    QLMTest::CTempFolder m_Folder;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
    GameDataManager m_Data;
    std::vector<std::string> m_Rows;
    std::vector<SThing> m_Things;
    std::vector<std::string> m_Faults, m_StampFaults;
    std::map<SCell, int> m_Stamped;                // cell -> line of the object that wrote it
    std::map<int, std::vector<SCell>> m_Gathering; // line of an object -> its gathering cells
};

TEST_F(StartingIslandTest, EveryLineReadsAsAThingOfTheIsland)
{
    for (const std::string& fault : m_Faults)
        ADD_FAILURE() << fault;
    // With an empty list the loop below would pass without checking anything.
    EXPECT_GT(m_Things.size(), 50u);
    EXPECT_EQ(Of("view").size(), 1u);
    for (const SThing& t : m_Things)
    {
        SCOPED_TRACE("line " + std::to_string(t.nLine));
        // Waves are placed in pixels, so they are held against the picture's size and must skip
        // the cell check below.
        if (t.sKind == "wave")
        {
            EXPECT_TRUE(t.nColumn >= 0 && t.nRow >= 0 && t.nColumn < kWidth && t.nRow < kHeight);
            continue;
        }
        // A hint has no place on the island, only a name the game data has to know.
        if (t.sKind == "hint")
        {
            EXPECT_NE(m_Data.GetHintByName(t.sName), QLMFramework::HINT_NONE) << t.sName;
            continue;
        }
        EXPECT_TRUE(IsInside(CellOf(t)));
        if (t.sKind == "object")
        {
            EXPECT_NE(m_Data.GetPrototypeById(t.nNumber), nullptr) << "prototype " << t.nNumber;
        }
        if (t.sKind == "tools")
        {
            EXPECT_TRUE(t.nNumber >= 0 && t.nNumber <= 6) << "tool " << t.nNumber;
        }
        if (t.sKind == "stone")
        {
            EXPECT_TRUE(t.nNumber >= 1 && t.nNumber <= 3) << "totem " << t.nNumber;
        }
        if (t.sKind == "dino")
        {
            EXPECT_TRUE(t.nNumber == 1 || t.nNumber == 2) << "type " << t.nNumber;
        }
        if (t.sKind == "human")
        {
            EXPECT_GE(t.fAge, 16.0) << "the starting tribe are grown-ups";
        }
    }
}

TEST_F(StartingIslandTest, FootprintsLieInsideTheGridOnOpenLandWithoutOverlapping)
{
    // Without any stamped cell there would be no faults either, and the test would pass for the
    // wrong reason.
    EXPECT_FALSE(m_Stamped.empty());
    for (const std::string& fault : m_StampFaults)
        ADD_FAILURE() << fault;
}

TEST_F(StartingIslandTest, LooseThingsLieOnFreeCellsOutOfEachOthersWay)
{
    // Tools, ferns and skins appear, and gophers land, only where the whole 3 x 3 block is vacant;
    // a dinosaur's body covers its block.
    const std::set<std::string> blockThings = {"tools", "fern", "skins", "gopher", "gopherpoint", "dino"};
    // Gopher points are not in this set and so take up no cell: a gopher may sit on one. People
    // and stones are here but not among the block things, so they need only their own cell.
    const std::set<std::string> lying = {"human", "tools", "stone", "fern", "skins", "gopher", "dino"};
    std::map<SCell, int> occupied;
    // All the cells are entered before the second loop begins, so a thing is also checked against
    // those on later lines.
    for (const SThing& t : m_Things)
        if (lying.count(t.sKind))
        {
            // When the cell is taken, emplace returns the entry already there, which gives the
            // message the line of the other thing.
            const auto [at, added] = occupied.emplace(CellOf(t), t.nLine);
            EXPECT_TRUE(added) << "line " << t.nLine << " shares its cell with line " << at->second;
        }
    std::set<SCell> gophers;
    for (const SThing& t : Of("gopher"))
        gophers.insert(CellOf(t));
    for (const SThing& t : m_Things)
    {
        if (!lying.count(t.sKind) && !blockThings.count(t.sKind))
            continue;
        SCOPED_TRACE("line " + std::to_string(t.nLine) + " " + t.sKind);
        // A fern at (100, 70) needs (99, 69) to (101, 71) free and without another thing, while a
        // stone needs just its own cell. Blocks may overlap: ferns at (100, 70) and (102, 70) both
        // pass, since neither lies in the other's block.
        const int reach = blockThings.count(t.sKind) ? 1 : 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
            {
                const SCell c{t.nColumn + dx, t.nRow + dy};
                EXPECT_TRUE(IsFree(c)) << "(" << c.x << ", " << c.y << ") is not free";
                const auto other = occupied.find(c);
                // A gopher sits on one of its own points.
                const bool gopherOnItsPoint = t.sKind == "gopherpoint" && gophers.count(c);
                // A thing finds itself in the middle of its own block, so its own line is left
                // out.
                if (other != occupied.end() && other->second != t.nLine && !gopherOnItsPoint)
                    ADD_FAILURE() << "(" << c.x << ", " << c.y << ") holds line " << other->second;
            }
    }
}

TEST_F(StartingIslandTest, TheIslandHoldsWhatTheTutorialAndTheCampaignNeed)
{
    int men = 0, women = 0;
    for (const SThing& t : Of("human"))
        ++(t.bMan ? men : women);
    EXPECT_GE(men, 2);
    EXPECT_GE(women, 2);

    std::map<std::int32_t, std::vector<SThing>> byKind;
    // Looking up a kind that is absent adds an empty list, so the checks below see a size of 0 and
    // need no separate search.
    for (const SThing& t : Of("object"))
        byKind[KindOf(t)].push_back(t);
    // Fatal, because front() on the next line needs an entry, and the hut's cell is the village
    // centre for the distances below.
    ASSERT_EQ(byKind[QLMFramework::HUT_SHAMAN_BASIS_2].size(), 1u) << "the shaman hut's second stage";
    const SCell hut = CellOf(byKind[QLMFramework::HUT_SHAMAN_BASIS_2].front());
    ASSERT_EQ(byKind[QLMFramework::PTERODACTYL_NEST].size(), 1u);
    EXPECT_TRUE(CellOf(byKind[QLMFramework::PTERODACTYL_NEST].front()) == (SCell{35, 58}))
        << "the nest hint looks for the nest at (35, 58)";
    EXPECT_FALSE(byKind[QLMFramework::PALM_1_BANAN].empty()) << "the fruit-tree hint";
    EXPECT_FALSE(byKind[QLMFramework::PALM_3_COCO].empty()) << "the coconut hint";
    EXPECT_FALSE(byKind[QLMFramework::STONE].empty()) << "stones to quarry";
    int palms = 0;
    // Walks the palm kinds by number, which relies on them standing in one unbroken run of the
    // enum from the first to the last named here.
    for (std::int32_t kind = QLMFramework::PALM_1_EMPTY; kind <= QLMFramework::PALM_3_COCO; ++kind)
        palms += static_cast<int>(byKind[kind].size());
    EXPECT_GE(palms, 20);

    // Every tool has somewhere to appear; the hammer and the basket lie by the village from the start.
    std::map<int, int> places, shown;
    for (const SThing& t : Of("tools"))
    {
        // Each line of a tool counts as one place where it may appear; only those marked as shown
        // are there at the start.
        ++places[t.nNumber];
        if (t.bShown)
        {
            ++shown[t.nNumber];
            if (t.nNumber == 1 || t.nNumber == 5)
            {
                // The distance is the sum of columns and rows: 7 across and 5 down just passes.
                // Tool 1 is the basket and tool 5 the hammer.
                EXPECT_LE(std::abs(t.nColumn - hut.x) + std::abs(t.nRow - hut.y), 12) << "tool " << t.nNumber;
            }
        }
    }
    for (int tool = 0; tool <= 6; ++tool)
    {
        EXPECT_GE(places[tool], 1) << "tool " << tool;
        // A tool may have many places, but it must not lie in two of them at once.
        EXPECT_LE(shown[tool], 1) << "tool " << tool;
    }
    EXPECT_EQ(shown[5], 1) << "the hammer";
    EXPECT_EQ(shown[1], 1) << "the basket";

    // The totems take 3, 6 and 5 precious stones, each with a picture of its own.
    std::map<int, int> stones;
    std::set<std::string> textures;
    for (const SThing& t : Of("stone"))
    {
        ++stones[t.nNumber];
        EXPECT_TRUE(textures.insert(t.sName).second) << t.sName << " twice";
    }
    EXPECT_EQ(stones[1], 3);
    EXPECT_EQ(stones[2], 6);
    EXPECT_EQ(stones[3], 5);

    EXPECT_FALSE(Of("fern").empty());
    EXPECT_EQ(Of("gopher").size(), 1u);
    EXPECT_GE(Of("gopherpoint").size(), 2u);
    EXPECT_GE(Of("dino").size(), 1u) << "the stable's lasso calls a dinosaur";
    // The hold-left-click hint looks for a free cell near (96, 57); tools that find none of their
    // places free fall back to a cell near (101, 76).
    EXPECT_TRUE(IsFree({96, 57}));
    EXPECT_TRUE(IsFree({101, 76}));
    const SThing view = Of("view").at(0);
    EXPECT_LE(std::abs(view.nColumn - hut.x) + std::abs(view.nRow - hut.y), 10)
        << "the view opens on the village";
}

TEST_F(StartingIslandTest, NewFamiliesComeAshoreOnTheSpitAndWalkToTheVillage)
{
    // The start is one column short of the right edge, as columns run from 0 to 152. The search
    // covers only free cells, so an object set across the way would cut the route and fail this
    // test.
    const std::set<SCell> reach = Reachable({151, 80});
    EXPECT_TRUE(reach.count({110, 80}));
    EXPECT_TRUE(reach.count({108, 80}));
}

TEST_F(StartingIslandTest, TheTribeReachesItsToolsItsWorkAndTheWater)
{
    ASSERT_FALSE(Of("human").empty());
    // The search starts from the first person listed. The others must lie in the same set, so the
    // whole tribe shares one connected stretch of land.
    const std::set<SCell> reach = Reachable(CellOf(Of("human").front()));
    for (const std::string kind : {"human", "tools", "fern", "skins", "stone"})
        for (const SThing& t : Of(kind))
            EXPECT_TRUE(reach.count(CellOf(t))) << "line " << t.nLine << " " << kind;
    // People work an object standing next to one of its gathering cells.
    for (const auto& [line, cells] : m_Gathering)
    {
        // One free and reachable neighbour of any gathering cell is enough. Objects without a 'G'
        // have no entry in the map and are not asked for one.
        bool workable = false;
        for (const SCell& g : cells)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    workable |= reach.count({g.x + dx, g.y + dy}) > 0;
        EXPECT_TRUE(workable) << "the object of line " << line;
    }
    // People fish and drink from free cells directly left or right of deep water.
    SCell hut{};
    for (const SThing& t : Of("object"))
        if (KindOf(t) == QLMFramework::HUT_SHAMAN_BASIS_2)
            hut = CellOf(t);
    // These count pairs of a water cell and a side, not separate standing cells: a strip of land
    // one cell wide between two water cells counts twice. Beside the edge the neighbour falls off
    // the grid and is simply not in the set.
    int shore = 0, nearVillage = 0;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            if (At({x, y}) == '~')
                for (int side : {-1, 1})
                    if (reach.count({x + side, y}))
                    {
                        ++shore;
                        // The comparison adds 1 when the water cell is within 20 steps of the hut,
                        // columns and rows summed.
                        nearVillage += std::abs(x - hut.x) + std::abs(y - hut.y) <= 20;
                    }
    EXPECT_GE(shore, 40);
    EXPECT_GE(nearVillage, 5);
}

TEST_F(StartingIslandTest, WavesBreakJustOffTheShore)
{
    ASSERT_FALSE(Of("wave").empty());
    for (const SThing& t : Of("wave"))
    {
        // Turns pixels into a cell by whole division: (1230, 815) lies in cell (61, 40). The
        // leftover strip at the right and bottom falls outside the grid, so a wave at x = 3065
        // gives column 153 and is refused although it is within the picture.
        const SCell cell{t.nColumn / 20, t.nRow / 20};
        ASSERT_TRUE(IsInside(cell)) << "line " << t.nLine;
        EXPECT_EQ(At(cell), '~') << "line " << t.nLine;
        bool nearLand = false;
        // Looks through the 5 x 5 block around the wave, so land may be up to two cells away.
        // Cells beyond the edge count as no land.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                nearLand |= IsOpenLand({cell.x + dx, cell.y + dy});
        EXPECT_TRUE(nearLand) << "line " << t.nLine;
    }
}

} // namespace
