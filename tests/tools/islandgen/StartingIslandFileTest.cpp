/*
 * Checks the generated starting island against the two sources it is made from, then the generator
 * tool itself. The fixture loads the built file into a fresh world for each test; ListedThings and
 * TerrainRows read the list and the terrain again, and the tests compare them with the loaded
 * entities and cells. Entities are mostly matched by index, so the list order within a kind has to
 * survive building, saving and loading. ForEachFootprintCell lays an object's field on the grid
 * for the tests of ownership and reachability. The last tests start the tool as a separate process
 * and look at its exit code, its output and what it leaves behind.
 */
#include "islandgen/IslandGenerator.h"

#include "IslandFixture.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/UniqueObject.h"
#include "islandgen/ThingList.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using QLMFramework::CVector;
using QLMIslandGen::EThing;
using QLMIslandGen::SThing;

// Both paths are macros set when the test is compiled; the island must have been generated before
// the test runs.
const std::string kData = VELMORIN_DATA_DIR;
const std::string kBuiltIsland = ISLANDGEN_BUILT_ISLAND;

// Not for waves: their two numbers are pixels, not cells.
CVector CellOf(const SThing& thing)
{
    return CVector(static_cast<float>(thing.nColumn), static_cast<float>(thing.nRow));
}

std::vector<SThing> ListedThings()
{
    std::vector<SThing> things;
    std::string error;
    // A fatal assertion cannot be used in a function that returns a value, so after a failed read
    // the test goes on with whatever the vector holds.
    EXPECT_TRUE(
        QLMIslandGen::ReadThingList(QLMTest::ReadFile(kData + "/island/island_1.things"), things, error))
        << error;
    return things;
}

// Keeps the order of the list, which the comparisons by index rely on. The things are copied, so
// the result does not depend on the argument's lifetime.
std::vector<SThing> Of(const std::vector<SThing>& things, EThing kind)
{
    std::vector<SThing> of;
    std::copy_if(things.begin(), things.end(), std::back_inserter(of),
                 [kind](const SThing& thing) { return thing.eKind == kind; });
    return of;
}

// The rows of cells of the terrain file, the top row first.
std::vector<std::string> TerrainRows()
{
    // Reads the file without the generator's own terrain reader, so an error there cannot hide on
    // both sides of the comparison. A file that does not open gives no rows, which fails the check
    // of the row count.
    std::vector<std::string> rows;
    std::ifstream in(kData + "/island/island_1.terrain");
    for (std::string line; std::getline(in, line);)
    {
        // getline leaves the "\r" of a "\r\n" line end. It goes before the test for empty lines,
        // so a line holding nothing else is skipped and the other rows keep their true length.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != ';')
            rows.push_back(line);
    }
    return rows;
}

// Calls visit(column, row, character) for every character of the object's footprint, laid as the
// world lays it: character c of field row r covers the cell r columns right and c rows down of the
// field's corner. The kindergarten and the stable keep the fixed anchor that saved games stamp their
// body from.
template <class TVisit> void ForEachFootprintCell(const QLMFramework::CObject& object, TVisit visit)
{
    const QLMFramework::SUniqueObject& prototype = *object.m_pPrototype;
    // The range test relies on the order of the kind enum: the kinds from the kindergarten's first
    // to the stable's last stage must stay together.
    const bool fixedAnchor =
        prototype.m_nKind >= QLMFramework::KINDER_GARTEN && prototype.m_nKind <= QLMFramework::STABLE_BASIS_2;
    const CVector anchor = fixedAnchor ? CVector(21.0f, 0.0f) : prototype.FindAnchorCell();
    // The object's cell is where the anchor lies, so taking the anchor away gives the corner. With
    // the fixed anchor an object at (50, 40) has its corner at (29, 40), and character 3 of field
    // row 2 falls on (31, 43).
    const int left = static_cast<int>(object.m_Cell.x - anchor.x);
    const int top = static_cast<int>(object.m_Cell.y - anchor.y);
    for (std::size_t r = 0; r < prototype.m_Field.size(); ++r)
    {
        // Field rows may differ in length, so each is measured by itself.
        for (std::size_t c = 0; c < prototype.m_Field[r].size(); ++c)
            visit(left + static_cast<int>(r), top + static_cast<int>(c), prototype.m_Field[r][c]);
    }
}

std::string CellText(int column, int row, char character)
{
    return "(" + std::to_string(column) + ", " + std::to_string(row) + ") '" + character + "'";
}

// Runs the tool in the working folder with its temporary files under temporary; its error output
// goes to errors. The exit status.
int RunTool(const std::string& data, const std::string& island, const std::string& working,
            const std::string& temporary, const std::string& errors)
{
    // A failed cd keeps the tool from starting, and its status is returned instead. TMPDIR is set
    // for this one command and does not leak into the test process. The paths stand in single
    // quotes, so they may hold spaces but no single quote. The redirection empties the errors file
    // at each run.
    const std::string command = "cd '" + working + "' && TMPDIR='" + temporary + "' '" + ISLANDGEN_TOOL +
                                "' '" + data + "' '" + island + "' 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    // A process that did not exit normally gives -1, which matches neither the success nor the
    // failure the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsEmptyFolder(const std::string& path)
{
    // is_empty throws for a path that does not exist and accepts an empty plain file, so the
    // folder check comes first. A missing folder therefore counts as a failure, not as empty.
    return fs::is_directory(path) && fs::is_empty(path);
}

class StartingIslandFileTest : public QLMTest::CIslandFixture
{
protected:
    void SetUp() override
    {
        CIslandFixture::SetUp();
        // Needs the world that the base has just made. Loading for each test lets one of them run
        // the game without changing what the next one sees. The log is printed because the call
        // itself only says that it failed.
        ASSERT_TRUE(m_pWorld->LoadFromFile(kBuiltIsland))
            << QLMTest::ReadFile(m_Session.Folder() + "app.log");
    }
};

TEST_F(StartingIslandFileTest, TheBuiltIslandLoadsWithAValidChecksumAtItsFullSize)
{
    // That the file loads at all is asserted in SetUp, which leaves the size. The next test uses
    // the same two numbers to index the grid.
    EXPECT_EQ(m_pWorld->GetColumns(), 153);
    EXPECT_EQ(m_pWorld->GetRows(), 106);
}

TEST_F(StartingIslandFileTest, TheCellKindsFollowTheTerrainFileCellByCell)
{
    const std::vector<std::string> rows = TerrainRows();
    ASSERT_EQ(rows.size(), 106u);
    int water = 0;
    int rock = 0;
    for (int y = 0; y < 106; ++y)
    {
        // Checked before any character of the row is read; a short row would otherwise be indexed
        // past its end.
        ASSERT_EQ(rows[static_cast<std::size_t>(y)].size(), 153u);
        for (int x = 0; x < 153; ++x)
        {
            const char terrain = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const QLMFramework::STerrainCell& cell =
                m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            SCOPED_TRACE("(" + std::to_string(x) + ", " + std::to_string(y) + ") '" + terrain + "'");
            if (terrain == '~' || terrain == '#')
            {
                // The conditional picks which of the two counters is raised.
                ++(terrain == '~' ? water : rock);
                EXPECT_EQ(cell.kind, terrain == '~' ? QLMFramework::DEEP_WATER : QLMFramework::IMPASSABILITY);
                // Water and rock belong to no object, so a footprint reaching over them shows up
                // here.
                EXPECT_EQ(cell.owner, nullptr);
            }
            else if (!cell.owner)
            {
                // Open land: empty, or a person, a dinosaur or a gopher there; footprints write
                // their own kinds.
                EXPECT_TRUE(cell.kind == QLMFramework::NONE || cell.kind == QLMFramework::HUMAN ||
                            cell.kind == QLMFramework::DINO || cell.kind == QLMFramework::GOPHER)
                    << cell.kind;
            }
        }
    }
    // Without these two, a terrain with no water or rock would pass while the strict branch above
    // was never entered.
    EXPECT_GT(water, 0);
    EXPECT_GT(rock, 0);
}

TEST_F(StartingIslandFileTest, EveryThingOfTheListIsOnTheLoadedIsland)
{
    // The meaning of nNumber depends on the kind of thing: the prototype id of an object, the
    // number of a tool, the totem of a stone, the type of a dinosaur.
    const std::vector<SThing> things = ListedThings();

    const std::vector<SThing> objects = Of(things, EThing::OBJECT);
    // Objects are looked up by cell and not by index, so a wrong count need not stop the test. The
    // kinds compared by index below assert their counts first.
    EXPECT_EQ(m_pWorld->m_Objects.size(), objects.size());
    for (const SThing& thing : objects)
    {
        const QLMFramework::CObject* object = m_pWorld->GetObjectAt(thing.nColumn, thing.nRow);
        ASSERT_NE(object, nullptr) << "line " << thing.nLine;
        EXPECT_EQ(object->m_pPrototype->m_nId, thing.nNumber) << "line " << thing.nLine;
        // A construction stage is a site the tribe goes on building.
        const bool stage = QLMFramework::CTerrainEntity::GetNextBuildStageKind(
                               object->m_pPrototype->m_nKind) != QLMFramework::NONE;
        // A kind with no next stage gives NONE and must load as finished; a kind with one must
        // load as a site still being built.
        EXPECT_EQ(object->IsUnderConstruction(), stage) << "line " << thing.nLine;
    }

    const std::vector<SThing> people = Of(things, EThing::HUMAN);
    ASSERT_EQ(m_pWorld->m_Humans.size(), people.size());
    for (std::size_t i = 0; i < people.size(); ++i)
    {
        const QLMFramework::CHumanEntity& person = *m_pWorld->m_Humans[i];
        SCOPED_TRACE("line " + std::to_string(people[i].nLine));
        EXPECT_EQ(person.GetCell(), CellOf(people[i]));
        EXPECT_EQ(person.IsMale(), people[i].bMan);
        // The comparison is exact, so an age such as 22.5 must come back from the file unchanged.
        EXPECT_EQ(person.GetAge(), people[i].fAge);
        // Ids follow the list from 1, so moving a person's line changes the ids.
        EXPECT_EQ(person.GetId(), static_cast<std::int32_t>(i + 1));
        EXPECT_FALSE(person.GetName().empty());
        EXPECT_FALSE(person.m_bHidden);
    }

    // The list has one line for each place of a tool, while the world has one entity for each
    // tool. Three lines for one tool thus become one entry here with three cells, and at most one
    // of them is the shown one.
    std::map<int, std::vector<CVector>> places;
    std::map<int, CVector> shown;
    for (const SThing& thing : Of(things, EThing::TOOLS))
    {
        places[thing.nNumber].push_back(CellOf(thing));
        if (thing.bShown)
            shown[thing.nNumber] = CellOf(thing);
    }
    EXPECT_EQ(m_pWorld->m_Tools.size(), places.size());
    for (const auto& [tool, cells] : places)
    {
        SCOPED_TRACE("tool " + std::to_string(tool));
        const QLMFramework::CToolsEntity* tools = m_pWorld->FindToolsById(tool);
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(tools->m_SpawnPositions, cells);
        // A tool without a shown line must load hidden. Its cell is then not compared, as the list
        // does not name one, and at() would throw for the missing key.
        EXPECT_EQ(tools->m_bHidden, !shown.count(tool));
        if (shown.count(tool))
        {
            EXPECT_EQ(tools->m_Cell, shown.at(tool));
        }
    }

    const std::vector<SThing> stones = Of(things, EThing::STONE);
    ASSERT_EQ(m_pWorld->m_PuzzleParts.size(), stones.size());
    for (std::size_t i = 0; i < stones.size(); ++i)
    {
        const QLMFramework::CPuzzlePartEntity& stone = *m_pWorld->m_PuzzleParts[i];
        SCOPED_TRACE("line " + std::to_string(stones[i].nLine));
        EXPECT_EQ(stone.GetTextureName(), stones[i].sName);
        EXPECT_EQ(stone.m_nTotem, stones[i].nNumber);
        EXPECT_EQ(stone.GetCenter(), CellOf(stones[i]));
        EXPECT_TRUE(stone.m_bHidden);
        EXPECT_FALSE(stone.m_bFound);
        EXPECT_FALSE(stone.IsTaken());
    }

    const std::vector<SThing> ferns = Of(things, EThing::FERN);
    ASSERT_EQ(m_pWorld->m_Grass.size(), ferns.size());
    for (std::size_t i = 0; i < ferns.size(); ++i)
    {
        EXPECT_EQ(m_pWorld->m_Grass[i]->m_Cell, CellOf(ferns[i])) << "line " << ferns[i].nLine;
        // Only the first fern of the list is the shaman's, so putting another line before it moves
        // that role.
        EXPECT_EQ(m_pWorld->m_Grass[i]->IsShamanFern(), i == 0) << "line " << ferns[i].nLine;
    }

    const std::vector<SThing> skins = Of(things, EThing::SKINS);
    ASSERT_EQ(m_pWorld->m_Skins.size(), skins.size());
    for (std::size_t i = 0; i < skins.size(); ++i)
        EXPECT_EQ(m_pWorld->m_Skins[i]->m_Cell, CellOf(skins[i])) << "line " << skins[i].nLine;

    const std::vector<SThing> gophers = Of(things, EThing::GOPHER);
    ASSERT_EQ(m_pWorld->m_Gophers.size(), gophers.size());
    for (std::size_t i = 0; i < gophers.size(); ++i)
        EXPECT_EQ(m_pWorld->m_Gophers[i]->m_Cell, CellOf(gophers[i])) << "line " << gophers[i].nLine;
    std::vector<CVector> points;
    for (const SThing& thing : Of(things, EThing::GOPHER_POINT))
        points.push_back(CellOf(thing));
    // The points are kept outside the world. The fixture clears them before loading, so an exact
    // match shows that they came from this file.
    EXPECT_EQ(QLMFramework::GetGopherSpawnPoints(), points);

    const std::vector<SThing> dinosaurs = Of(things, EThing::DINO);
    ASSERT_EQ(m_pWorld->m_Dinos.size(), dinosaurs.size());
    for (std::size_t i = 0; i < dinosaurs.size(); ++i)
    {
        EXPECT_EQ(m_pWorld->m_Dinos[i]->m_Cell, CellOf(dinosaurs[i])) << "line " << dinosaurs[i].nLine;
        EXPECT_EQ(m_pWorld->m_Dinos[i]->m_nType, dinosaurs[i].nNumber) << "line " << dinosaurs[i].nLine;
    }

    // Flying things and waves keep their island pixels under the loaded view.
    const std::vector<SThing> pterodactyls = Of(things, EThing::PTERO);
    ASSERT_EQ(m_pWorld->m_Pterodactyls.size(), pterodactyls.size());
    for (std::size_t i = 0; i < pterodactyls.size(); ++i)
    {
        const QLMFramework::CPterodactylEntity& pterodactyl = *m_pWorld->m_Pterodactyls[i];
        EXPECT_EQ(pterodactyl.m_Cell, CellOf(pterodactyls[i]));
        // A pterodactyl is listed by cell but placed by pixel, at 20 pixels a cell: column 45
        // gives 900.
        EXPECT_EQ(pterodactyl.m_fX, static_cast<float>(pterodactyls[i].nColumn * 20));
        EXPECT_EQ(pterodactyl.m_fY, static_cast<float>(pterodactyls[i].nRow * 20));
    }
    const std::vector<SThing> waves = Of(things, EThing::WAVE);
    ASSERT_EQ(m_pWorld->m_Waves.size(), waves.size());
    for (std::size_t i = 0; i < waves.size(); ++i)
    {
        // A wave is listed in pixels, so nothing is multiplied here.
        EXPECT_EQ(m_pWorld->m_Waves[i]->m_fX, static_cast<float>(waves[i].nColumn))
            << "line " << waves[i].nLine;
        EXPECT_EQ(m_pWorld->m_Waves[i]->m_fY, static_cast<float>(waves[i].nRow)) << "line " << waves[i].nLine;
    }

    std::vector<std::int32_t> hints;
    // The list names hints and the world stores their numbers; both sides keep the list order.
    for (const SThing& thing : Of(things, EThing::HINT))
        hints.push_back(QLMFramework::GetGameDataManager().GetHintByName(thing.sName));
    EXPECT_EQ(m_pWorld->m_PendingHints, hints);

    // The screen centre (400, 300) shows the view cell.
    const std::vector<SThing> views = Of(things, EThing::VIEW);
    ASSERT_EQ(views.size(), 1u);
    // The offset puts the middle of the view cell at the screen centre, so the division ends in a
    // half and truncating gives the column: for column 50 it is 1010 / 20 = 50.5, so 50.
    EXPECT_EQ(static_cast<int>((400.0f - m_pWorld->m_fX) / 20.0f), views.front().nColumn);
    EXPECT_EQ(static_cast<int>((300.0f - m_pWorld->m_fY) / 20.0f), views.front().nRow);
}

TEST_F(StartingIslandFileTest, TheIslandHoldsTheTribeTheShamanHutTheNestTheFirstToolsAndTheStones)
{
    EXPECT_GE(m_pWorld->CountHumansOfSex(true), 2);
    EXPECT_GE(m_pWorld->CountHumansOfSex(false), 2);
    // Exactly one hut at this building stage; a second, or one at another stage only, fails.
    EXPECT_EQ(m_pWorld->CountObjectsOfKind(QLMFramework::HUT_SHAMAN_BASIS_2), 1);
    // The nest is looked up at a fixed cell, so moving it in the list means changing these numbers
    // too.
    QLMFramework::CObject* nest = m_pWorld->GetObjectAt(35, 58);
    ASSERT_NE(nest, nullptr);
    EXPECT_EQ(nest->GetKind(), QLMFramework::PTERODACTYL_NEST);
    for (const std::int32_t tool : {QLMFramework::TOOLS_MOLOT, QLMFramework::TOOLS_BASKET})
    {
        const QLMFramework::CToolsEntity* tools = m_pWorld->FindToolsById(tool);
        ASSERT_NE(tools, nullptr) << "tool " << tool;
        EXPECT_FALSE(tools->m_bHidden) << "tool " << tool;
    }
    // Counting by totem also catches a stone with an unexpected totem number, as the maps must
    // match in full: 3, 6 and 5 stones, 14 together.
    std::map<std::int32_t, int> stones;
    for (const QLMFramework::CPuzzlePartEntity* stone : m_pWorld->m_PuzzleParts)
        ++stones[stone->m_nTotem];
    EXPECT_EQ(stones, (std::map<std::int32_t, int>{{1, 3}, {2, 6}, {3, 5}}));
    EXPECT_FALSE(m_pWorld->m_ShoreCells.empty());
}

// The list's footprints keep to open land and apart (the art generator's test); on the built island
// each object also owns every cell the world stamped for it, so no later thing took one over.
TEST_F(StartingIslandFileTest, EveryObjectOwnsTheCellsItsFootprintStamps)
{
    for (const SThing& thing : Of(ListedThings(), EThing::OBJECT))
    {
        const QLMFramework::CObject* object = m_pWorld->GetObjectAt(thing.nColumn, thing.nRow);
        ASSERT_NE(object, nullptr) << "line " << thing.nLine;
        ForEachFootprintCell(
            *object,
            [&](int column, int row, char character)
            {
                // Only these three characters are cells that must belong to the object. The others
                // may lie under a neighbour or outside the island, so they are passed over.
                if (character != 'X' && character != 'T' && character != 'G')
                    return;
                // Keeps the grid from being asked for a cell outside it. A fatal assertion in a
                // lambda leaves only the lambda, so the remaining cells are still visited.
                ASSERT_TRUE(m_pWorld->IsCellInside(column, row));
                EXPECT_EQ(m_pWorld->m_CellGrid
                              .At(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row))
                              .owner,
                          object)
                    << "line " << thing.nLine << " " << CellText(column, row, character);
            });
    }
}

TEST_F(StartingIslandFileTest, TheTribeWalksFromTheVillageToTheWorkCellsOfEveryObject)
{
    ASSERT_FALSE(m_pWorld->m_Humans.empty());
    // The first person's cell stands for the whole village; the paths of the others are not tried.
    const CVector village = m_pWorld->m_Humans.front()->GetCell();
    for (const SThing& thing : Of(ListedThings(), EThing::OBJECT))
    {
        const QLMFramework::CObject* object = m_pWorld->GetObjectAt(thing.nColumn, thing.nRow);
        ASSERT_NE(object, nullptr) << "line " << thing.nLine;
        ForEachFootprintCell(
            *object,
            [&](int column, int row, char character)
            {
                // Only the 'G' cells are tried, the ones people work from; the rest of the
                // footprint need not be reachable.
                if (character == 'G')
                {
                    EXPECT_TRUE(m_pWorld->m_pNet->IsReachable(
                        village, CVector(static_cast<float>(column), static_cast<float>(row))))
                        << "line " << thing.nLine << " " << CellText(column, row, character);
                }
            });
    }
}

// Five seconds of frames of a new game: nothing on the loaded island may bring the world down.
TEST_F(StartingIslandFileTest, ANewGameRunsOnTheLoadedIsland)
{
    m_pWorld->PrepareNewGame();
    // Counted after the preparation, so the comparison covers only what the frames do.
    const std::size_t people = m_pWorld->m_Humans.size();
    m_Session.Advance(5.0f);
    EXPECT_EQ(m_pWorld->m_Humans.size(), people);
    for (const QLMFramework::CHumanEntity* person : m_pWorld->m_Humans)
        EXPECT_TRUE(m_pWorld->IsCellInside(static_cast<int>(person->GetCell().x),
                                           static_cast<int>(person->GetCell().y)));
}

TEST(StartingIslandToolTest, EveryRunWritesTheSameBytes)
{
    QLMTest::CTempFolder folder;
    // Neither subfolder exists yet, so the tool also has to create the folder of its output.
    const std::string first = folder.Path() + "first/island_1.xml";
    const std::string second = folder.Path() + "second/island_1.xml";
    ASSERT_EQ(RunTool(kData, first, folder.Path(), folder.Path(), folder.Path() + "errors"), 0);
    ASSERT_EQ(RunTool(kData, second, folder.Path(), folder.Path(), folder.Path() + "errors"), 0);
    const std::string written = QLMTest::ReadFile(first);
    // Two empty reads would compare equal and prove nothing.
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(written == QLMTest::ReadFile(second));
    // Ties the island the other tests load to the present tool and data: if either has changed
    // since the build, the bytes differ.
    EXPECT_TRUE(written == QLMTest::ReadFile(kBuiltIsland)) << "the build's island is another run's";
}

TEST(StartingIslandToolTest, TheToolLeavesThePerUserTheWorkingAndTheTemporaryFoldersAlone)
{
    QLMTest::CTempFolder output;
    QLMTest::CTempFolder working;
    QLMTest::CTempFolder temporary;
    // Made last, so XDG_DATA_HOME points at it for the run.
    QLMTest::CTempFolder perUser;
    const std::string island = output.Path() + "island_1.xml";
    // The island and the error output both go to the output folder, so the three folders checked
    // below can be expected to stay entirely empty.
    ASSERT_EQ(RunTool(kData, island, working.Path(), temporary.Path(), output.Path() + "errors"), 0)
        << QLMTest::ReadFile(output.Path() + "errors");
    EXPECT_TRUE(fs::exists(island));
    // Data the game ships, readable by everyone like the rest of its folder.
    EXPECT_EQ(fs::status(island).permissions() & fs::perms::others_read, fs::perms::others_read);
    // A successful run is silent on the error output.
    EXPECT_EQ(QLMTest::ReadFile(output.Path() + "errors"), "");
    EXPECT_TRUE(IsEmptyFolder(perUser.Path()));
    EXPECT_TRUE(IsEmptyFolder(working.Path()));
    EXPECT_TRUE(IsEmptyFolder(temporary.Path())) << "the scratch folder is removed";
}

TEST(StartingIslandToolTest, ABrokenListFailsTheRunNamingItsLineAndWritesNoFile)
{
    struct SBrokenCase
    {
        const char* pThings;
        const char* pError;
    };
    const SBrokenCase cases[] = {
        {"fern 99 76\nforest 1 2\n", "island_1.things: line 2: 'forest' is no thing of the island\n"},
        {"fern 99 76\n; a comment\nobject 9999 50 50\n",
         "island_1.things: line 3: no object has prototype id 9999\n"},
    };
    for (const SBrokenCase& c : cases)
    {
        SCOPED_TRACE(c.pThings);
        QLMTest::CTempFolder folder;
        const std::string data = folder.Path() + "data";
        // The copies create only their own last folder, so the parent has to exist first.
        fs::create_directory(data);
        for (const char* part : {"Map", "Dress", "Text", "island"})
            fs::copy(kData + "/" + part, data + "/" + part, fs::copy_options::recursive);
        // Must come after the copy, which would otherwise meet an existing file. Only the copied
        // list is replaced; the real data stays as it is.
        QLMTest::WriteTextFile(data + "/island/island_1.things", c.pThings);
        // Has to exist beforehand, as a missing folder does not pass for an empty one at the end.
        fs::create_directory(folder.Path() + "temporary");
        const std::string island = folder.Path() + "out/island_1.xml";
        EXPECT_EQ(RunTool(data, island, folder.Path(), folder.Path() + "temporary", folder.Path() + "errors"),
                  1);
        // A failed run must not leave a partly written island behind.
        EXPECT_FALSE(fs::exists(island));
        const std::string errors = QLMTest::ReadFile(folder.Path() + "errors");
        // Searched for and not compared whole, so other text may stand around the message.
        EXPECT_NE(errors.find(c.pError), std::string::npos) << errors;
        EXPECT_TRUE(IsEmptyFolder(folder.Path() + "temporary")) << "the scratch folder is removed";
    }
}

} // namespace
