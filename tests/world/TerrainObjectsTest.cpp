/*
 * Checks how objects, animals, tools, skins, puzzle parts and other inhabitants enter a terrain
 * world, are found there and leave it. Most tests build an island from text rows, register
 * prototypes made for the test, and let PlaceObject stamp a prototype's footprint onto the cell
 * grid; they then compare cells, owners, lists and storage totals. Removal has to undo the
 * stamping, the storage and the references to the object. Prototypes sit in a process-wide list
 * and are pointed at by placed objects, so the engine must shut down before they are taken out. A
 * last fixture boots with real sprites to check the pictures of the food depot's stages.
 */
#include "world/TerrainEntity.h"

#include "framework/scene/VisualEntities.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Animals.h"
#include "objects/Depot.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "platform/Core.h"
#include "tribe/HumanEntity.h"
#include "world/AmbientSound.h"
#include "world/Net.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Signed, so that cases can also name cells off the grid, such as (-1, 0).
struct SCell
{
    int x;
    int y;
};

CVector At(const SCell& cell)
{
    return CVector(static_cast<float>(cell.x), static_cast<float>(cell.y));
}

// One string for each row and one character for each column: 3 columns and 2 rows give two strings
// "...". Such cells start with kind NONE, which is what placing asks for.
std::vector<std::string> OpenIsland(int columns, int rows)
{
    return std::vector<std::string>(static_cast<std::size_t>(rows),
                                    std::string(static_cast<std::size_t>(columns), '.'));
}

// Adds to a freshly made cargo, so amounts other than these three stay as the default leaves them.
SCargo Cargo(std::int32_t wood, std::int32_t stones, std::int32_t skins)
{
    SCargo cargo;
    cargo.AddWood(wood);
    cargo.AddStones(stones);
    cargo.AddSkins(skins);
    return cargo;
}

void ExpectCargo(const SCargo& cargo, std::int32_t wood, std::int32_t stones, std::int32_t skins)
{
    EXPECT_EQ(cargo.GetWood(), wood);
    EXPECT_EQ(cargo.GetStones(), stones);
    EXPECT_EQ(cargo.GetSkins(), skins);
}

// Prototypes put into the process-wide list for one test and taken out again; the engine, whose
// objects point at them, must be gone by then.
class CTestPrototypes
{
public:
    // Takes out only the prototypes whose ids this object gave away, and frees them with it.
    // Prototypes put into the list by others stay.
    ~CTestPrototypes()
    {
        std::erase_if(GetGameDataManager().m_Prototypes,
                      [this](const std::unique_ptr<SUniqueObject>& prototype)
                      { return std::find(m_Ids.begin(), m_Ids.end(), prototype->m_nId) != m_Ids.end(); });
    }

    // Rows of the footprint run along the island's columns, characters along its rows.
    std::int32_t Add(std::int32_t kind, const std::vector<std::string>& field, const SCargo& resources = {},
                     const std::string& texture = "")
    {
        auto prototype = std::make_unique<SUniqueObject>();
        // Ids count up from kFirstId: the first prototype gets 91000, the third 91002. Two
        // instances alive at the same time would hand out the same ids.
        prototype->m_nId = kFirstId + static_cast<std::int32_t>(m_Ids.size());
        prototype->m_nKind = kind;
        prototype->m_Field = field;
        prototype->m_nFieldRows = static_cast<std::uint32_t>(field.size());
        // The length of the first row stands for all rows, so the rows of a footprint must be
        // equally long. An empty field gives 0.
        prototype->m_nFieldRowLength = field.empty() ? 0u : static_cast<std::uint32_t>(field.front().size());
        prototype->m_Resources = resources;
        prototype->m_sTexture = texture;
        // The id is noted before the prototype is moved into the list, since the local pointer is
        // null afterwards.
        m_Ids.push_back(prototype->m_nId);
        GetGameDataManager().m_Prototypes.push_back(std::move(prototype));
        return m_Ids.back();
    }

    // One single-cell prototype per kind.
    std::int32_t OfKind(std::int32_t kind)
    {
        // Asking again for the same kind gives the same id. Prototypes made through Add directly
        // are not known here, so a test that needs its own footprint or storage calls Add.
        const auto known = m_ByKind.find(kind);
        if (known != m_ByKind.end())
            return known->second;
        return m_ByKind[kind] = Add(kind, {"X"});
    }

private:
    static constexpr std::int32_t kFirstId = 91000;
    std::vector<std::int32_t> m_Ids;
    std::map<std::int32_t, std::int32_t> m_ByKind;
};

class TerrainObjectsTest : public QLMTest::CWorldFixture
{
protected:
    // The session belongs to the base class and would be destroyed after m_Prototypes, leaving
    // live objects that point at freed prototypes; shutting it down here turns that order round.
    // The gopher points are process-wide and would otherwise leak into the next test.
    void TearDown() override
    {
        m_Session.Shutdown();
        ClearGopherSpawnPoints();
    }

    // For cells on the grid only, as negative numbers would turn into huge unsigned indexes. The
    // reference points into the grid itself and so shows later changes.
    const STerrainCell& Cell(int x, int y) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }

    template <class T> T* Adopt(T* entity)
    {
        m_Session.Engine().m_pEntityManager->AddEntity(entity);
        entity->SetParent(m_pWorld);
        return entity;
    }

    // Builds the person by hand instead of through the world's AddHuman, so it has to join
    // m_Humans itself to be seen by the world. The id is 1 each time, so a test keeps one shaman
    // at a time.
    CHumanEntity* AddShaman(const SCell& cell)
    {
        auto* shaman =
            Adopt(new CHumanEntity(m_pWorld->m_pNet, 1, SHumanLook{}, 20.0f, false, At(cell), "Shaman"));
        shaman->SetShaman(true);
        m_pWorld->m_Humans.push_back(shaman);
        return shaman;
    }

    CTestPrototypes m_Prototypes;
};

TEST_F(TerrainObjectsTest, ASingleBodyCellIsStampedAtItsCellWithItsDepth)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));
    const std::int32_t id = m_Prototypes.Add(PALM_2_COCO, {"X"});

    CObject* palm = m_pWorld->PlaceObject(id, CVector(5.0f, 7.0f), false);

    ASSERT_NE(palm, nullptr);
    EXPECT_EQ(Cell(5, 7).kind, PALM_2_COCO);
    EXPECT_EQ(Cell(5, 7).owner, palm);
    EXPECT_EQ(m_pWorld->GetObjectAt(5, 7), palm);
    // 0.70005 has no exact float form, so the comparison allows for rounding; the positions below
    // are whole numbers and are compared exactly.
    EXPECT_FLOAT_EQ(palm->m_fDepth, 0.70005f);
    EXPECT_EQ(palm->m_Cell, CVector(5.0f, 7.0f));
    // Cells are 20 pixels wide and high: column 5 gives 100, and row 7 gives 140.
    EXPECT_EQ(palm->m_fX, 100.0f);
    EXPECT_EQ(palm->m_fY, 140.0f);
    EXPECT_EQ(palm->m_pParent, m_pWorld);
    EXPECT_EQ(palm->m_pTerrain, m_pWorld);
    EXPECT_EQ(m_pWorld->m_Objects, std::vector<CObject*>{palm});
    EXPECT_FALSE(palm->IsUnderConstruction());
}

// The body 'X' lands on the given cell and the rest is laid out around it. Here 'X' is in the
// second row, so the first row falls on column 9: '0' at (9, 10) and 'G' at (9, 11), while 'T'
// falls on (10, 11). 'X' takes the object's kind, 'T' blocks, and 'G' becomes a gathering cell.
TEST_F(TerrainObjectsTest, FootprintRowsRunAlongColumnsFromTheAnchor)
{
    struct SCase
    {
        SCell cell;
        std::int32_t kind;
        bool owned;
    };
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(15, 15));
    // A kind set beforehand shows that '0' leaves its cell alone, both kind and owner.
    m_pWorld->m_CellGrid.At(9, 10).kind = PASSABILITY;
    const std::int32_t id = m_Prototypes.Add(WELL, {"0G", "XT"});

    CObject* well = m_pWorld->PlaceObject(id, CVector(10.0f, 10.0f), false);

    ASSERT_NE(well, nullptr);
    const SCase cases[] = {{{9, 10}, PASSABILITY, false},
                           {{9, 11}, TAKE_GATHER, true},
                           {{10, 10}, WELL, true},
                           {{10, 11}, IMPASSABILITY, true}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Cell(c.cell.x, c.cell.y).kind, c.kind) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(Cell(c.cell.x, c.cell.y).owner, c.owned ? well : nullptr) << c.cell.x << "," << c.cell.y;
    }
    EXPECT_EQ(well->m_ApproachCells, std::vector<CVector>{CVector(9.0f, 11.0f)});
}

// With 'X' in the middle at (5, 5), the three rows fall on columns 4, 5 and 6, and their
// characters on rows 4, 5 and 6. The last row, "0G0", thus gives the single cell (6, 5).
TEST_F(TerrainObjectsTest, GatheringCellsAreRecordedRowByRowInCharacterOrder)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));
    const std::int32_t id = m_Prototypes.Add(GARTEN, {"G0G", "GXG", "0G0"});

    CObject* garden = m_pWorld->PlaceObject(id, CVector(5.0f, 5.0f), false);

    ASSERT_NE(garden, nullptr);
    const std::vector<CVector> expected = {CVector(4.0f, 4.0f), CVector(4.0f, 6.0f), CVector(5.0f, 4.0f),
                                           CVector(5.0f, 6.0f), CVector(6.0f, 5.0f)};
    // Compared as vectors, so the order counts as well as the cells.
    EXPECT_EQ(garden->m_ApproachCells, expected);
    for (const CVector& cell : expected)
        EXPECT_EQ(Cell(static_cast<int>(cell.x), static_cast<int>(cell.y)).kind, TAKE_GATHER);
}

// At (2, 0) on a 3 x 3 island the first 'T' falls on (2, -1) and all of "GGG" on column 3, both
// off the grid. Only the body and the 'T' at (2, 1) remain, so an object may stand without a
// single approach cell.
TEST_F(TerrainObjectsTest, FootprintCellsOffTheGridAreSkippedAndTheObjectStillStands)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(3, 3));
    const std::int32_t id = m_Prototypes.Add(CAMP, {"TXT", "GGG"});

    CObject* camp = m_pWorld->PlaceObject(id, CVector(2.0f, 0.0f), false);

    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(Cell(2, 0).kind, CAMP);
    EXPECT_EQ(Cell(2, 1).kind, IMPASSABILITY);
    EXPECT_TRUE(camp->m_ApproachCells.empty());
    EXPECT_EQ(m_pWorld->GetObjectAt(2, 0), camp);
}

TEST_F(TerrainObjectsTest, AnUnknownPrototypeOrACellOffTheGridPlacesNothing)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(5, 5));
    const std::int32_t id = m_Prototypes.Add(WELL, {"X"});
    // One cell left of the grid, one past its last column and one past its last row; on a 5 x 5
    // island the last valid index is 4.
    const std::vector<CVector> offGrid = {CVector(-1.0f, 2.0f), CVector(5.0f, 2.0f), CVector(2.0f, 5.0f)};

    // Ids are handed out one after another from 91000, so adding 1000 gives one that no prototype
    // here has.
    EXPECT_EQ(m_pWorld->PlaceObject(id + 1000, CVector(2.0f, 2.0f), false), nullptr);
    for (const CVector& cell : offGrid)
        EXPECT_EQ(m_pWorld->PlaceObject(id, cell, false), nullptr) << cell.x << "," << cell.y;

    EXPECT_TRUE(m_pWorld->m_Objects.empty());
    EXPECT_EQ(Cell(2, 2).kind, NONE);
}

// Two effects are told apart. A finished hut sets m_bHutBuilt, while its stages do not. The shaman
// hut and the two depots add their prototype's storage, and do so in every stage.
TEST_F(TerrainObjectsTest, KindsGetTheirSetUp)
{
    struct SCase
    {
        std::int32_t kind;
        bool hutBuilt;
        bool addsCapacity;
    };
    const SCase cases[] = {{HUT_1, true, false},
                           {HUT_1_BASIS_1, false, false},
                           {HUT_2, true, false},
                           {HUT_3, true, false},
                           {HUT_3_BASIS_2, false, false},
                           {HUT_SHAMAN, true, true},
                           {HUT_SHAMAN_BASIS_1, false, true},
                           {HUT_SHAMAN_BASIS_2, false, true},
                           {HUT_DEPOT_EAT, false, true},
                           {HUT_DEPOT_EAT_BASIS_1, false, true},
                           {HUT_DEPOT_EAT_BASIS_2, false, true},
                           {HUT_DEPOT_WOOD, false, true},
                           {HUT_DEPOT_WOOD_BASIS_1, false, true},
                           {HUT_DEPOT_WOOD_BASIS_2, false, true},
                           {WELL, false, false},
                           {KINDER_GARTEN, false, false}};
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(30, 5));
    // Each object gets a column of its own, so no object is placed on top of an earlier one.
    int column = 1;
    for (const SCase& c : cases)
    {
        // Flag and total are reset for each case; otherwise the effect of an earlier hut or depot
        // would count for a later one.
        m_pWorld->m_bHutBuilt = false;
        m_pWorld->m_StorageCapacity.Clear();
        const std::int32_t id = m_Prototypes.Add(c.kind, {"X"}, Cargo(3, 2, 1));

        ASSERT_NE(m_pWorld->PlaceObject(id, CVector(static_cast<float>(column++), 2.0f), false), nullptr);

        EXPECT_EQ(m_pWorld->m_bHutBuilt, c.hutBuilt) << c.kind;
        // A factor of 1 or 0: a kind that adds nothing must leave the total at 0, 0, 0 although
        // its prototype carries 3, 2, 1.
        const std::int32_t added = c.addsCapacity ? 1 : 0;
        ExpectCargo(m_pWorld->m_StorageCapacity, 3 * added, 2 * added, added);
    }
}

TEST_F(TerrainObjectsTest, HutsHangTheirCurtains)
{
    struct SCase
    {
        std::int32_t kind;
        const char* curtain;
        // Compared with the curtain's own position, in which the hut's cell plays no part: both
        // curtains keep their numbers although their huts stand in different columns.
        CVector offset;
    };
    const SCase cases[] = {{HUT_1, "Hut_1Curtain", CVector(33.0f, 37.0f)},
                           {HUT_SHAMAN, "Hut_ShamanCurtain", CVector(22.0f, -12.0f)},
                           {HUT_2, "", CVector(0.0f, 0.0f)},
                           {HUT_SHAMAN_BASIS_1, "", CVector(0.0f, 0.0f)}};
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 5));
    int column = 1;
    for (const SCase& c : cases)
    {
        // The cast gives null if another class was made, so the assertion after it also checks
        // that these kinds, a building stage among them, create a CHutEntity.
        auto* hut = dynamic_cast<CHutEntity*>(m_pWorld->PlaceObject(
            m_Prototypes.OfKind(c.kind), CVector(static_cast<float>(column++), 2.0f), false));

        ASSERT_NE(hut, nullptr) << c.kind;
        CAnimEntity* curtain = hut->GetCurtain();
        ASSERT_EQ(curtain != nullptr, *c.curtain != '\0') << c.kind;
        if (curtain)
        {
            EXPECT_EQ(CVector(curtain->m_fX, curtain->m_fY), c.offset) << c.kind;
        }
    }
}

// The world holds a single reference for each of the two, and placing another one overwrites it.
TEST_F(TerrainObjectsTest, TheLastKindergartenAndStablePlacedAreTheWorlds)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(30, 5));
    const std::int32_t kindergarten = m_Prototypes.Add(KINDER_GARTEN, {"X"});
    const std::int32_t stable = m_Prototypes.Add(STABLE, {"X"});

    // These kinds are laid out from a fixed anchor 21 rows into the footprint, so the body falls
    // 21 columns to the left: column 22 puts it on column 1, and column 28 on column 7. Smaller
    // columns would push it off the grid.
    CObject* firstGarten = m_pWorld->PlaceObject(kindergarten, CVector(22.0f, 1.0f), false);
    CObject* firstStable = m_pWorld->PlaceObject(stable, CVector(24.0f, 1.0f), false);
    EXPECT_EQ(m_pWorld->m_pKinderGarten, firstGarten);
    EXPECT_EQ(m_pWorld->m_pStable, firstStable);

    CObject* secondGarten = m_pWorld->PlaceObject(kindergarten, CVector(26.0f, 1.0f), false);
    CObject* secondStable = m_pWorld->PlaceObject(stable, CVector(28.0f, 1.0f), false);
    EXPECT_EQ(m_pWorld->m_pKinderGarten, secondGarten);
    EXPECT_EQ(m_pWorld->m_pStable, secondStable);
}

// Building starts only if it was asked for and the kind has a next stage: the first stage builds
// toward the second, and the second toward the finished hut. Asking for it on a finished hut or a
// palm does no harm and starts nothing.
TEST_F(TerrainObjectsTest, StagesStartBuildingTowardTheNextStageOnlyWhenAsked)
{
    struct SCase
    {
        std::int32_t kind;
        bool start;
        std::int32_t building;
    };
    const SCase cases[] = {{HUT_1_BASIS_1, true, HUT_1_BASIS_2},
                           {HUT_1_BASIS_2, true, HUT_1},
                           {HUT_1, true, NONE},
                           {HUT_1_BASIS_1, false, NONE},
                           {PALM_1_EMPTY, true, NONE}};
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 5));
    // The stages built toward must exist as prototypes.
    for (const std::int32_t kind : {HUT_1_BASIS_2, HUT_1})
        m_Prototypes.OfKind(kind);
    int column = 1;
    for (const SCase& c : cases)
    {
        CObject* object = m_pWorld->PlaceObject(m_Prototypes.OfKind(c.kind),
                                                CVector(static_cast<float>(column++), 2.0f), c.start);

        ASSERT_NE(object, nullptr);
        // The progress record is read only while construction runs, and it names the target by
        // prototype id and not by kind.
        const std::int32_t target = object->IsUnderConstruction() ? object->m_pBuildProgress->id : NONE;
        // NONE is handled apart, because OfKind would otherwise register a prototype for it.
        EXPECT_EQ(target, c.building == NONE ? NONE : m_Prototypes.OfKind(c.building))
            << c.kind << " " << c.start;
    }
}

// The kinds come in threes: the building, then its first and its second stage. For the building 9,
// stage 10 leads to 11 and 11 leads back to 9, so a first stage adds 1 and a second takes away 2.
// The threes have gaps between them, such as 27 and 31, so a remainder by 3 cannot tell the stages
// apart.
TEST_F(TerrainObjectsTest, FirstStageLeadsToSecondStageAndSecondStageToTheBuilding)
{
    struct SCase
    {
        std::int32_t kind;
        std::int32_t next;
    };
    const SCase cases[] = {{10, 11}, {11, 9},  {13, 14}, {14, 12}, {16, 17}, {17, 15}, {19, 20}, {20, 18},
                           {22, 23}, {23, 21}, {25, 26}, {26, 24}, {29, 30}, {30, 28}, {33, 34}, {34, 32},
                           {36, 37}, {37, 35}, {41, 42}, {42, 40}, {44, 45}, {45, 43}, {47, 48}, {48, 46},
                           {50, 51}, {51, 49}, {65, 66}, {66, 64}, {68, 69}, {69, 67}, {71, 72}, {72, 70},
                           {74, 75}, {75, 73}, {80, 81}, {81, 79}, {86, 87}, {87, 85}, {91, 92}, {92, 90}};
    for (const SCase& c : cases)
        EXPECT_EQ(CTerrainEntity::GetNextBuildStageKind(c.kind), c.next) << c.kind;
}

TEST_F(TerrainObjectsTest, FinishedBuildingsAndKindsWithoutStagesHaveNoNextStage)
{
    // Holds finished buildings such as 9, 18 and 90, numbers from the gaps between the threes such
    // as 27, 38 and 39, and 93 and 500 beyond the last one.
    const std::int32_t kinds[] = {9, 18, 90, 0, 27, 38, 39, 52, 53, 76, 77, 82, 88, 89, 93, 500};
    for (const std::int32_t kind : kinds)
        EXPECT_EQ(CTerrainEntity::GetNextBuildStageKind(kind), NONE) << kind;
}

// The footprint and the ring of cells around it must lie inside the grid and be untouched; even
// passable ground in the ring refuses the place. The two-row footprint at (2, 2) covers columns 1
// to 2 and rows 2 to 3, so its ring spans columns 0 to 3 and rows 1 to 4. The blocked cell (3, 4)
// of the last case is a corner of that ring.
TEST_F(TerrainObjectsTest, PlacementNeedsVacantFootprintAndUntouchedBorderInsideTheGrid)
{
    struct SCase
    {
        const char* name;
        std::vector<std::string> island;
        std::vector<std::string> field;
        SCell cell;
        bool placeable;
    };
    const SCase cases[] = {
        {"open ground", {".....", ".....", ".....", ".....", "....."}, {"X"}, {2, 2}, true},
        {"one cell in from the edge", {".....", ".....", ".....", ".....", "....."}, {"X"}, {1, 1}, true},
        {"passable border", {".....", ".p...", ".....", ".....", "....."}, {"X"}, {2, 2}, false},
        {"blocked footprint", {".....", ".....", "..#..", ".....", "....."}, {"X"}, {2, 2}, false},
        {"left edge", {".....", ".....", ".....", ".....", "....."}, {"X"}, {0, 2}, false},
        {"right edge", {".....", ".....", ".....", ".....", "....."}, {"X"}, {4, 2}, false},
        {"bottom edge", {".....", ".....", ".....", ".....", "....."}, {"X"}, {2, 4}, false},
        {"two rows", {"......", "......", "......", "......", "......"}, {"0G", "XT"}, {2, 2}, true},
        {"two rows, edge", {"......", "......", "......", "......", "......"}, {"0G", "XT"}, {1, 2}, false},
        {"two rows, border",
         {"......", "......", "......", "......", "...#.."},
         {"0G", "XT"},
         {2, 2},
         false}};
    for (const SCase& c : cases)
    {
        QLMTest::BuildIsland(*m_pWorld, c.island);
        const std::int32_t id = m_Prototypes.Add(WELL, c.field);

        EXPECT_EQ(m_pWorld->CanPlaceObject(id, At(c.cell)), c.placeable) << c.name;
    }
}

// A fern lies on a cell without changing its kind. On the footprint, (2, 2) and (2, 3), it is in
// the way; on the ring, where only the cell's kind is asked for, it is not.
TEST_F(TerrainObjectsTest, PlacementAsksForVacancyOnTheFootprintAndOnlyTheKindOnTheBorder)
{
    struct SCase
    {
        SCell fern;
        bool placeable;
    };
    const SCase cases[] = {{{2, 2}, false}, {{2, 3}, false}, {{1, 2}, true}, {{2, 4}, true}};
    const std::int32_t id = m_Prototypes.Add(WELL, {"XG"});
    for (const SCase& c : cases)
    {
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(5, 6));
        CGrassEntity* fern = m_pWorld->AddGrass();
        fern->SetCell(At(c.fern));

        EXPECT_EQ(m_pWorld->CanPlaceObject(id, CVector(2.0f, 2.0f)), c.placeable)
            << c.fern.x << "," << c.fern.y;

        // Taken away again so that the answer of the next case depends on its own fern only.
        m_pWorld->RemoveGrassAtCell(At(c.fern));
    }
    // An unknown prototype cannot be placed anywhere, not even on open ground.
    EXPECT_FALSE(m_pWorld->CanPlaceObject(id + 1000, CVector(2.0f, 2.0f)));
}

// Testing and stamping must work out the same cells. If the test took the position of 'X' as its
// anchor while the stamping took the fixed one, it would examine different ground from what the
// object then covers.
TEST_F(TerrainObjectsTest, KindergartenAndStablePlacementTestUsesTheAnchorTheyAreStampedWith)
{
    // The body sits on the footprint's first cell, far from the fixed anchor of these kinds.
    std::vector<std::string> field(22, "T");
    // Twenty-two rows of one character each, so the footprint is a line along the island's columns
    // with the body at its left end.
    field.front() = "X";
    // Runs through the kinds by number, so it relies on the stages of both buildings lying between
    // these two values.
    for (std::int32_t kind = KINDER_GARTEN; kind <= STABLE_BASIS_2; ++kind)
    {
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(30, 5));
        const std::int32_t id = m_Prototypes.Add(kind, field);

        EXPECT_TRUE(m_pWorld->CanPlaceObject(id, CVector(25.0f, 2.0f))) << kind;
        ASSERT_NE(m_pWorld->PlaceObject(id, CVector(25.0f, 2.0f), false), nullptr);
        // The anchor is the footprint's row 21, so row 0 with the body falls on 25 - 21 = 4 and
        // the last row on 25 itself. Column 26 stays free.
        EXPECT_EQ(Cell(4, 2).kind, kind);
        EXPECT_EQ(Cell(25, 2).kind, IMPASSABILITY);
        EXPECT_EQ(Cell(26, 2).kind, NONE);

        // On a fresh island only the body's cell is blocked. The refusal proves that the placement
        // test looks at column 4, far from the cell it was given.
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(30, 5));
        m_pWorld->m_CellGrid.At(4, 2).kind = IMPASSABILITY;
        EXPECT_FALSE(m_pWorld->CanPlaceObject(id, CVector(25.0f, 2.0f))) << kind;
    }
}

// Food and wood depots are counted apart, and a stage counts like a finished depot: one may go
// only if another of its sort remains. Huts and swings may go in any stage, while the shaman hut,
// the well and palms may not.
TEST_F(TerrainObjectsTest, OnlyHutsSwingsAndSpareDepotsMayBeRemoved)
{
    struct SCase
    {
        const char* name;
        std::vector<std::int32_t> kinds;
        // An index into kinds. Objects stand three columns apart from column 2 on, so index 1 is
        // the object at (5, 1).
        std::size_t tested;
        bool removable;
    };
    const SCase cases[] = {
        {"only food depot", {HUT_DEPOT_EAT, HUT_DEPOT_WOOD, HUT_DEPOT_WOOD_BASIS_1}, 0, false},
        {"one of two wood depots", {HUT_DEPOT_EAT, HUT_DEPOT_WOOD, HUT_DEPOT_WOOD_BASIS_1}, 1, true},
        {"first of two food depots", {HUT_DEPOT_EAT, HUT_DEPOT_EAT_BASIS_2}, 0, true},
        {"second of two food depots", {HUT_DEPOT_EAT, HUT_DEPOT_EAT_BASIS_2}, 1, true},
        {"only wood depot", {HUT_DEPOT_WOOD_BASIS_2, HUT_DEPOT_EAT}, 0, false},
        {"hut", {HUT_1}, 0, true},
        {"hut stage", {HUT_2_BASIS_1}, 0, true},
        {"last hut stage", {HUT_3_BASIS_2}, 0, true},
        {"swing", {SWING}, 0, true},
        {"swing stage", {SWING_BASIS_2}, 0, true},
        {"shaman hut", {HUT_SHAMAN}, 0, false},
        {"well", {WELL}, 0, false},
        {"palm", {PALM_1_EMPTY}, 0, false}};
    for (const SCase& c : cases)
    {
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(12, 3));
        // Emptied so that depots placed by an earlier case cannot pass for spare ones.
        m_pWorld->m_Objects.clear();
        for (std::size_t n = 0; n < c.kinds.size(); ++n)
            m_pWorld->PlaceObject(m_Prototypes.OfKind(c.kinds[n]),
                                  CVector(2.0f + 3.0f * static_cast<float>(n), 1.0f), false);

        EXPECT_EQ(m_pWorld->CanRemoveObjectAt(CVector(2.0f + 3.0f * static_cast<float>(c.tested), 1.0f)),
                  c.removable)
            << c.name;
    }
    // A cell without an object has nothing to remove, so the answer is no.
    EXPECT_FALSE(m_pWorld->CanRemoveObjectAt(CVector(0.0f, 0.0f)));
}

// The old stage has to be removed before the next one is placed. Its storage goes with it, so the
// total runs 5, 2, 1, then 0, 0, 0, then 9, 4, 3, and not up to the sum of 14, 6, 4.
TEST_F(TerrainObjectsTest, ReplacingAShamanHutStageSwapsTheStagesStorage)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));
    const std::int32_t first = m_Prototypes.Add(HUT_SHAMAN_BASIS_1, {"TT", "XG"}, Cargo(5, 2, 1));
    const std::int32_t second = m_Prototypes.Add(HUT_SHAMAN_BASIS_2, {"TT", "XG"}, Cargo(9, 4, 3));
    // Not placed here, but it must exist as a prototype, since the second stage starts building
    // toward it.
    const std::int32_t finished = m_Prototypes.OfKind(HUT_SHAMAN);
    const CVector cell(5.0f, 5.0f);

    CObject* stage = m_pWorld->PlaceObject(first, cell, true);
    ExpectCargo(m_pWorld->m_StorageCapacity, 5, 2, 1);
    ASSERT_TRUE(m_pWorld->RemoveObjectAt(cell));
    ExpectCargo(m_pWorld->m_StorageCapacity, 0, 0, 0);
    // The removed object is only marked dead; it can still be read because no step has run yet.
    EXPECT_TRUE(stage->m_bDead);
    // With 'X' at (5, 5) the row "TT" lies on column 4 and 'G' on (5, 6), so this looks at cells
    // beside the body: both the kind and the owner must be given back.
    EXPECT_EQ(Cell(4, 5).kind, NONE);
    EXPECT_EQ(Cell(5, 6).owner, nullptr);
    CObject* next = m_pWorld->PlaceObject(second, cell, true);

    ExpectCargo(m_pWorld->m_StorageCapacity, 9, 4, 3);
    EXPECT_EQ(m_pWorld->m_Objects, std::vector<CObject*>{next});
    ASSERT_TRUE(next->IsUnderConstruction());
    EXPECT_EQ(next->m_pBuildProgress->id, finished);
    EXPECT_EQ(Cell(5, 5).owner, next);
}

// Only the shaman hut and the depots add their storage when placed, yet every removed object took
// its storage off: a prototype of another kind given storage shrank the total with every finished
// stage.
TEST_F(TerrainObjectsTest,
       RemovingAnObjectThatHoldsNoStockLeavesTheStorageTotalAlone_PrototypesGivenStorageByHand)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));
    // Gives the total a base of 10 each. A wrong subtraction would then show at once as 6, 7 and
    // 8.
    m_pWorld->PlaceObject(m_Prototypes.Add(HUT_SHAMAN, {"X"}, Cargo(10, 10, 10)), CVector(2.0f, 2.0f), false);
    const CVector cell(6.0f, 6.0f);
    // The same cell serves for every kind in turn, with each object removed before the next one is
    // placed.
    for (const std::int32_t kind : {HUT_1_BASIS_2, HUT_1, MILL_BASIS_1, WELL, PALM_1_EMPTY})
    {
        ASSERT_NE(m_pWorld->PlaceObject(m_Prototypes.Add(kind, {"X"}, Cargo(4, 3, 2)), cell, false), nullptr);
        ExpectCargo(m_pWorld->m_StorageCapacity, 10, 10, 10);
        ASSERT_TRUE(m_pWorld->RemoveObjectAt(cell));
        ExpectCargo(m_pWorld->m_StorageCapacity, 10, 10, 10);
    }
}

// The world's two references must be cleared when the object they point at goes, and only then:
// removing the well leaves both, and removing the kindergarten leaves the stable's.
TEST_F(TerrainObjectsTest, RemovingTheKindergartenOrStableLeavesNoDanglingWorldReference)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(12, 3));
    // The fixed anchor puts the bodies of these two off this small island. They can be removed all
    // the same, since removal looks for the cell an object is registered at and not for its body.
    m_pWorld->PlaceObject(m_Prototypes.OfKind(KINDER_GARTEN), CVector(2.0f, 1.0f), false);
    m_pWorld->PlaceObject(m_Prototypes.OfKind(STABLE), CVector(5.0f, 1.0f), false);
    m_pWorld->PlaceObject(m_Prototypes.OfKind(WELL), CVector(8.0f, 1.0f), false);

    ASSERT_TRUE(m_pWorld->RemoveObjectAt(CVector(8.0f, 1.0f)));
    EXPECT_NE(m_pWorld->m_pKinderGarten, nullptr);
    EXPECT_NE(m_pWorld->m_pStable, nullptr);

    ASSERT_TRUE(m_pWorld->RemoveObjectAt(CVector(2.0f, 1.0f)));
    EXPECT_EQ(m_pWorld->m_pKinderGarten, nullptr);
    EXPECT_NE(m_pWorld->m_pStable, nullptr);

    ASSERT_TRUE(m_pWorld->RemoveObjectAt(CVector(5.0f, 1.0f)));
    EXPECT_EQ(m_pWorld->m_pStable, nullptr);
}

TEST_F(TerrainObjectsTest, RemovingAnObjectLeavesNoDanglingSoundEmitter)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 3));
    CObject* camp = m_pWorld->PlaceObject(m_Prototypes.OfKind(CAMP), CVector(2.0f, 1.0f), false);
    CObject* well = m_pWorld->PlaceObject(m_Prototypes.OfKind(WELL), CVector(5.0f, 1.0f), false);
    // The record alone is enough here: removal must not need the sound itself.
    auto sound = std::make_unique<CAmbientSound>(nullptr);
    sound->AddEmitter(camp);
    sound->AddEmitter(well);
    // Moving the owning pointer does not move the record, so this reference stays good until the
    // list is cleared at the end of the test.
    const CAmbientSound& record = *sound;
    m_pWorld->m_AmbientSounds.push_back(std::move(sound));

    ASSERT_TRUE(m_pWorld->RemoveObjectAt(CVector(2.0f, 1.0f)));

    EXPECT_EQ(record.GetEmitters(), std::vector<CEntity*>{well});
    // The record has no track behind it, so it leaves the world before the session shuts down.
    m_pWorld->m_AmbientSounds.clear();
}

TEST_F(TerrainObjectsTest, RemovingWhereNoObjectIsRegisteredChangesNothing)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(5, 5));
    CObject* well =
        m_pWorld->PlaceObject(m_Prototypes.Add(WELL, {"XT"}, Cargo(1, 1, 1)), CVector(2.0f, 2.0f), false);
    // Set to a known amount apart from the well's own 1, 1, 1, so that an unfounded subtraction
    // would show as 3.
    m_pWorld->m_StorageCapacity = Cargo(4, 4, 4);

    // (2, 3) carries the well's footprint but is not where the well is registered.
    const std::vector<CVector> cells = {CVector(2.0f, 3.0f), CVector(0.0f, 0.0f), CVector(-1.0f, 2.0f)};
    for (const CVector& cell : cells)
        EXPECT_FALSE(m_pWorld->RemoveObjectAt(cell)) << cell.x << "," << cell.y;

    EXPECT_EQ(m_pWorld->m_Objects, std::vector<CObject*>{well});
    EXPECT_EQ(Cell(2, 3).kind, IMPASSABILITY);
    ExpectCargo(m_pWorld->m_StorageCapacity, 4, 4, 4);
}

TEST_F(TerrainObjectsTest, DinosaurStandsOnLayerTenAtTheDepthOfItsCell)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));

    // The second argument is the dinosaur's type, which ends up in m_nType.
    CDinoEntity* dino = m_pWorld->AddDino(CVector(5.0f, 3.0f), 2);

    EXPECT_EQ(m_pWorld->m_Dinos, std::vector<CDinoEntity*>{dino});
    EXPECT_EQ(dino->m_pParent, m_pWorld);
    EXPECT_EQ(dino->m_pNet, m_pWorld->m_pNet);
    EXPECT_EQ(dino->m_nType, 2);
    EXPECT_EQ(dino->m_fLayer, 10.0f);
    EXPECT_FLOAT_EQ(dino->m_fDepth, 0.3001f);
}

// A dinosaur holds the 3 x 3 block around its cell, here columns and rows 4 to 6. Any of these
// nine cells finds it, corners included, and removing it sets the whole block back to NONE.
TEST_F(TerrainObjectsTest, RemovingADinosaurAtAnyCellOfItsBlockFreesTheBlock)
{
    struct SCase
    {
        SCell cell;
        bool removed;
    };
    const SCase cases[] = {{{4, 4}, true},  {{6, 6}, true},  {{5, 5}, true}, {{6, 4}, true},
                           {{7, 5}, false}, {{3, 3}, false}, {{5, 7}, false}};
    for (const SCase& c : cases)
    {
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));
        CDinoEntity* dino = m_pWorld->AddDino(CVector(5.0f, 5.0f), 0);
        m_pWorld->SetBlockKind(5, 5, DINO);
        // Lies just outside the block but carries the same kind. Asking for it must remove
        // nothing, and a real removal must leave it: the dinosaur's own cell decides, not the kind
        // on the grid.
        m_pWorld->m_CellGrid.At(7, 5).kind = DINO;

        m_pWorld->RemoveDinoAt(At(c.cell));

        EXPECT_EQ(dino->m_bDead, c.removed) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(m_pWorld->m_Dinos.empty(), c.removed) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(Cell(4, 4).kind, c.removed ? NONE : DINO);
        EXPECT_EQ(Cell(6, 6).kind, c.removed ? NONE : DINO);
        EXPECT_EQ(Cell(7, 5).kind, DINO);
        // In the cases that remove nothing the dinosaur is still listed, so the list is emptied
        // before the next case.
        m_pWorld->m_Dinos.clear();
    }
}

// The blocks overlap: one covers columns 4 to 6, the other 5 to 7, and (6, 6) lies in both. The
// one added first is taken, and the other stays listed.
TEST_F(TerrainObjectsTest, OnlyTheFirstDinosaurHoldingTheCellGoes)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));
    CDinoEntity* first = m_pWorld->AddDino(CVector(5.0f, 5.0f), 0);
    CDinoEntity* second = m_pWorld->AddDino(CVector(6.0f, 5.0f), 0);

    m_pWorld->RemoveDinoAt(CVector(6.0f, 6.0f));

    EXPECT_TRUE(first->m_bDead);
    EXPECT_FALSE(second->m_bDead);
    EXPECT_EQ(m_pWorld->m_Dinos, std::vector<CDinoEntity*>{second});
}

TEST_F(TerrainObjectsTest, AnimalsAndFernsJoinTheWorldAndTheirLists)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));

    CGopherEntity* gopher = m_pWorld->AddGopher(CVector(3.0f, 4.0f));
    CPterodactylEntity* pterodactyl = m_pWorld->AddPterodactyl();
    CGrassEntity* fern = m_pWorld->AddGrass();

    EXPECT_EQ(m_pWorld->m_Gophers, std::vector<CGopherEntity*>{gopher});
    EXPECT_EQ(m_pWorld->m_Pterodactyls, std::vector<CPterodactylEntity*>{pterodactyl});
    EXPECT_EQ(m_pWorld->m_Grass, std::vector<CGrassEntity*>{fern});
    EXPECT_EQ(gopher->m_Cell, CVector(3.0f, 4.0f));
    // All three classes derive from CObject, so one loop can check that each got the world both as
    // parent and as terrain.
    for (CObject* object : std::vector<CObject*>{gopher, pterodactyl, fern})
    {
        EXPECT_EQ(object->m_pParent, m_pWorld);
        EXPECT_EQ(object->m_pTerrain, m_pWorld);
    }
}

// The wave copies the source's position within the world and not its place on the screen. The
// scroll offset then counts once: 30 - 100 = -70 and 40 - 50 = -10. Copying the place on the
// screen would shift the wave twice.
TEST_F(TerrainObjectsTest, WaveTakesItsSourcesPlaceAndAngle)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));
    m_pWorld->SetScrollOffset(CVector(-100.0f, -50.0f));
    CEntity* source = Adopt(new CEntity());
    source->SetPosition(30.0f, 40.0f);
    source->SetAngle(0.5f);

    CWaveEntity* wave = m_pWorld->AddWave(*source);

    EXPECT_EQ(m_pWorld->m_Waves, std::vector<CWaveEntity*>{wave});
    EXPECT_EQ(wave->m_pParent, m_pWorld);
    EXPECT_FLOAT_EQ(wave->m_fDepth, 0.1f);
    EXPECT_FLOAT_EQ(wave->m_fAngle, 0.5f);
    EXPECT_FLOAT_EQ(wave->GetWorldX(), -70.0f);
    EXPECT_FLOAT_EQ(wave->GetWorldY(), -10.0f);
}

TEST_F(TerrainObjectsTest, AWaveThatDoesNotContainThePointStays)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));
    CEntity* source = Adopt(new CEntity());
    CWaveEntity* wave = m_pWorld->AddWave(*source);

    // A wave between two plays has no picture, so it holds no point at all.
    m_pWorld->RemoveWaveAt(CVector(wave->GetWorldX(), wave->GetWorldY()));

    EXPECT_FALSE(wave->m_bDead);
    EXPECT_EQ(m_pWorld->m_Waves.size(), 1u);
}

// The tool kind serves as the key: a second request returns the object already there, and another
// kind adds one to the end of the list. Finding by id makes nothing, so a tool that was not asked
// for before gives null.
TEST_F(TerrainObjectsTest, GetOrAddToolsKeepsOneObjectPerTool)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));

    CToolsEntity* lance = m_pWorld->GetOrAddTools(TOOLS_LANCE);
    CToolsEntity* again = m_pWorld->GetOrAddTools(TOOLS_LANCE);
    CToolsEntity* axe = m_pWorld->GetOrAddTools(TOOLS_AX);

    EXPECT_EQ(again, lance);
    EXPECT_NE(axe, lance);
    EXPECT_EQ(m_pWorld->m_Tools, (std::vector<CToolsEntity*>{lance, axe}));
    EXPECT_EQ(lance->GetToolKind(), TOOLS_LANCE);
    EXPECT_EQ(lance->m_fLayer, 7.0f);
    // A new tool starts out hidden.
    EXPECT_TRUE(lance->m_bHidden);
    EXPECT_EQ(lance->m_pParent, m_pWorld);
    EXPECT_EQ(lance->m_pTerrain, m_pWorld);
    EXPECT_EQ(m_pWorld->FindToolsById(TOOLS_AX), axe);
    EXPECT_EQ(m_pWorld->FindToolsById(TOOLS_BAG), nullptr);
}

TEST_F(TerrainObjectsTest, ToolsAreFoundAndRemovedOnlyAtCellsOfTheGrid)
{
    struct SCase
    {
        SCell query;
        int found; // index into the tools, -1 for none
    };
    // Two cells have a tool with exactly those coordinates but lie off the 5 x 5 grid, (-1, 0) and
    // (5, 0); the grid's bounds win and nothing is found. (3, 2) is (2, 3) with its coordinates
    // swapped.
    const SCase cases[] = {{{2, 3}, 0}, {{3, 2}, -1}, {{4, 4}, 1}, {{-1, 0}, -1}, {{5, 0}, -1}, {{0, 5}, -1}};
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(5, 5));
    const std::vector<SCell> cells = {{2, 3}, {4, 4}, {2, 3}, {-1, 0}, {5, 0}};
    std::vector<CToolsEntity*> tools;
    for (std::size_t n = 0; n < cells.size(); ++n)
    {
        // The index doubles as the tool kind. The numbers differ, so each call makes a new object.
        tools.push_back(m_pWorld->GetOrAddTools(static_cast<std::int32_t>(n)));
        tools.back()->SetCell(At(cells[n]));
    }

    for (const SCase& c : cases)
    {
        CToolsEntity* expected = c.found < 0 ? nullptr : tools[static_cast<std::size_t>(c.found)];
        EXPECT_EQ(m_pWorld->FindToolsAtCell(At(c.query)), expected) << c.query.x << "," << c.query.y;
    }

    // Off the grid nothing is removed, although the fourth tool has that very cell. At (2, 3) two
    // tools lie, and only the first in the list goes.
    m_pWorld->RemoveToolsAtCell(CVector(-1.0f, 0.0f));
    m_pWorld->RemoveToolsAtCell(CVector(2.0f, 3.0f));
    EXPECT_TRUE(tools[0]->m_bDead);
    EXPECT_FALSE(tools[2]->m_bDead);
    EXPECT_FALSE(tools[3]->m_bDead);
    EXPECT_EQ(m_pWorld->m_Tools, (std::vector<CToolsEntity*>{tools[1], tools[2], tools[3], tools[4]}));
}

TEST_F(TerrainObjectsTest, PickingUpTheLassoShowsTheStablesLasso)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(5, 5));
    // Without a stable there is nothing to show.
    m_pWorld->OnToolsPickedUp(TOOLS_LASSO);
    auto* stable = dynamic_cast<CStableEntity*>(
        m_pWorld->PlaceObject(m_Prototypes.OfKind(STABLE), CVector(2.0f, 2.0f), false));
    ASSERT_NE(stable, nullptr);
    CLassoEntity* lasso = stable->GetLasso();
    ASSERT_NE(lasso, nullptr);
    // Hidden by hand, so that the showing can be told from the state the stable made it in.
    lasso->Hide();

    // Picking up another tool must leave the lasso hidden.
    m_pWorld->OnToolsPickedUp(TOOLS_MOLOT);
    EXPECT_TRUE(lasso->m_bHidden);
    m_pWorld->OnToolsPickedUp(TOOLS_LASSO);
    EXPECT_FALSE(lasso->m_bHidden);
}

TEST_F(TerrainObjectsTest, SkinsWithoutAShamanStayWhereTheyWereMade)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));

    // Without a shaman no new cell is looked for, so the skins keep the cell (0, 0). With a shaman
    // but no fitting cell they go to (-100, -100) instead.
    CSkinesEntity* skins = m_pWorld->AddSkins();

    EXPECT_EQ(m_pWorld->m_Skins, std::vector<CSkinesEntity*>{skins});
    EXPECT_EQ(skins->m_Cell, CVector(0.0f, 0.0f));
    EXPECT_EQ(skins->m_pParent, m_pWorld);
    EXPECT_EQ(skins->m_pTerrain, m_pWorld);
}

// A cell is taken if its 3 x 3 block is vacant, the shaman can get there and it is out of view.
// Cells are drawn at random, so the test fixes the seed; each case but the first breaks one
// condition.
TEST_F(TerrainObjectsTest, SkinsMoveToAVacantReachableCellOutOfView)
{
    // Only (2, 2) has a vacant block; the right column is walled off from it.
    const std::vector<std::string> island = {"######", "#...#.", "#...#.", "#...#.", "######"};
    struct SCase
    {
        const char* name;
        SCell shaman;
        CVector offset;
        bool moves;
    };
    const SCase cases[] = {{"reachable and out of view", {1, 1}, CVector(-1000.0f, -1000.0f), true},
                           {"walled off from the shaman", {5, 2}, CVector(-1000.0f, -1000.0f), false},
                           {"in view", {1, 1}, CVector(0.0f, 0.0f), false}};
    constexpr int kSeed = 7;
    QLMPlatform::CCore& core = m_Session.Core();
    // Whether the 49 draws of this seed hit (2, 2) at all.
    core.Random_Seed(kSeed);
    bool drawn = false;
    for (int attempt = 0; attempt < 49 && !drawn; ++attempt)
    {
        const int x = core.Random_Int(0, 5);
        const int y = core.Random_Int(0, 4);
        drawn = x == 2 && y == 2;
    }
    // One draw in thirty hits the cell, so about one seed in five would miss it in all 49 tries.
    // Checking this first keeps an unlucky seed from looking like a failure of AddSkins.
    ASSERT_TRUE(drawn);
    for (const SCase& c : cases)
    {
        QLMTest::BuildIsland(*m_pWorld, island);
        // The offset moves the world: at -1000 the cell (2, 2) lies at 40 - 1000 = -960, out of
        // view, while at 0 it lies at 40, in view.
        m_pWorld->SetPosition(c.offset.x, c.offset.y);
        // Drops the shaman of the case before, who would otherwise stand for this one as well.
        m_pWorld->m_Humans.clear();
        // Inside a hut: standing in the only vacant block, the shaman would fill it.
        AddShaman(c.shaman)->SetHidden(true);
        // Seeded last, right before the call, so that AddSkins starts from the same draws as the
        // rehearsal.
        core.Random_Seed(kSeed);

        CSkinesEntity* skins = m_pWorld->AddSkins();

        EXPECT_EQ(skins->m_Cell, c.moves ? CVector(2.0f, 2.0f) : CVector(-100.0f, -100.0f)) << c.name;
        EXPECT_FALSE(skins->m_bHidden) << c.name;
        // The picture must follow the cell even when no place was found: -100 x 20 = -2000.
        EXPECT_EQ(skins->m_fX, skins->m_Cell.x * 20.0f) << c.name;
        if (c.moves)
        {
            EXPECT_EQ(m_pWorld->FindSkinsAtCell(CVector(2.0f, 2.0f)), skins);
        }
        // Taken off the list before being killed, so the world keeps no pointer to skins that the
        // entity manager will delete.
        m_pWorld->m_Skins.clear();
        skins->Kill();
    }
}

// Two of the skins share a cell, and the one added first is returned. The query (4, 3) swaps the
// coordinates of an occupied cell and must find nothing.
TEST_F(TerrainObjectsTest, SkinsAreFoundByTheirCell)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 10));
    CSkinesEntity* first = m_pWorld->AddSkins();
    CSkinesEntity* second = m_pWorld->AddSkins();
    CSkinesEntity* third = m_pWorld->AddSkins();
    first->PlaceAtCell(CVector(3.0f, 4.0f));
    second->PlaceAtCell(CVector(5.0f, 6.0f));
    third->PlaceAtCell(CVector(3.0f, 4.0f));

    EXPECT_EQ(m_pWorld->FindSkinsAtCell(CVector(3.0f, 4.0f)), first);
    EXPECT_EQ(m_pWorld->FindSkinsAtCell(CVector(5.0f, 6.0f)), second);
    EXPECT_EQ(m_pWorld->FindSkinsAtCell(CVector(4.0f, 3.0f)), nullptr);
    // Placing at a cell also moves the picture: row 6 x 20 pixels = 120.
    EXPECT_EQ(second->m_fY, 120.0f);
}

// The check runs only for a new part with a totem above 0, and then against the textures of all
// parts, whatever their totem. A part with totem 0 or -1 is added even if its texture is there
// already. A refused part gives null and leaves the list as it was.
TEST_F(TerrainObjectsTest, APuzzlePartOfATotemMayNotRepeatATextureOfAnyPart)
{
    struct SCase
    {
        const char* existingTexture;
        std::int32_t existingTotem;
        const char* texture;
        std::int32_t totem;
        bool added;
    };
    const SCase cases[] = {{"Stone_1", 1, "Stone_1", 1, false}, {"Stone_1", 2, "Stone_1", 1, false},
                           {"Stone_1", 0, "Stone_1", 1, false}, {"Stone_1", 1, "Stone_1", 0, true},
                           {"Stone_1", 1, "Stone_1", -1, true}, {"Stone_1", 1, "Stone_2", 1, true}};
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(5, 5));
    for (const SCase& c : cases)
    {
        m_pWorld->m_PuzzleParts.clear();
        m_pWorld->AddPuzzlePart(c.existingTexture, CVector(1.0f, 1.0f), false, false, c.existingTotem);

        CPuzzlePartEntity* part =
            m_pWorld->AddPuzzlePart(c.texture, CVector(2.0f, 2.0f), false, false, c.totem);

        EXPECT_EQ(part != nullptr, c.added) << c.texture << " " << c.totem << " after " << c.existingTotem;
        EXPECT_EQ(m_pWorld->m_PuzzleParts.size(), c.added ? 2u : 1u);
    }
}

TEST_F(TerrainObjectsTest, APuzzlePartKeepsWhatItWasMadeWith)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(5, 5));

    CPuzzlePartEntity* part = m_pWorld->AddPuzzlePart("Stone_3", CVector(45.0f, 65.0f), true, false, 2);

    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetTextureName(), "Stone_3");
    EXPECT_EQ(part->GetCenter(), CVector(45.0f, 65.0f));
    EXPECT_TRUE(part->m_bFound);
    EXPECT_FALSE(part->m_bTaken);
    // The part comes out hidden although no argument asks for it in so many words.
    EXPECT_TRUE(part->m_bHidden);
    EXPECT_EQ(part->m_nTotem, 2);
    EXPECT_EQ(part->m_pParent, m_pWorld);
    EXPECT_EQ(part->m_pTerrain, m_pWorld);
    EXPECT_EQ(m_pWorld->m_PuzzleParts, std::vector<CPuzzlePartEntity*>{part});
}

// A part is found only if it is neither hidden, found nor taken and the island itself is shown.
// Each case after the first sets just one of these.
TEST_F(TerrainObjectsTest, OnlyAVisiblePuzzlePartIsFoundAtItsCell)
{
    struct SCase
    {
        const char* name;
        bool hidden;
        bool islandHidden;
        bool found;
        bool taken;
        bool visible;
    };
    const SCase cases[] = {{"lying there", false, false, false, false, true},
                           {"hidden", true, false, false, false, false},
                           {"on a hidden island", false, true, false, false, false},
                           {"found", false, false, true, false, false},
                           {"taken", false, false, false, true, false}};
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(5, 5));
    for (const SCase& c : cases)
    {
        m_pWorld->m_PuzzleParts.clear();
        CPuzzlePartEntity* part = m_pWorld->AddPuzzlePart("Stone", CVector(0.0f, 0.0f), c.found, c.taken, 0);
        part->SetCell(CVector(3.0f, 1.0f));
        // Overwrites whatever the part was made with, so that the last two cases are refused for
        // being found or taken and not for being hidden.
        part->m_bHidden = c.hidden;
        // Set in every case, so the hidden island of one case is shown again in the next.
        m_pWorld->m_bHidden = c.islandHidden;

        EXPECT_EQ(m_pWorld->FindPuzzlePartAt(CVector(3.0f, 1.0f)), c.visible ? part : nullptr) << c.name;
        EXPECT_EQ(m_pWorld->FindPuzzlePartAt(CVector(1.0f, 3.0f)), nullptr) << c.name;
    }
}

TEST_F(TerrainObjectsTest, PuzzlePartsLeaveByCentreByTotemAndAreFoundWhenTaken)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(5, 5));
    CPuzzlePartEntity* a = m_pWorld->AddPuzzlePart("A", CVector(10.0f, 10.0f), false, false, 1);
    CPuzzlePartEntity* b = m_pWorld->AddPuzzlePart("B", CVector(10.0f, 10.0f), false, true, 2);
    CPuzzlePartEntity* c = m_pWorld->AddPuzzlePart("C", CVector(30.0f, 10.0f), false, true, 1);
    CPuzzlePartEntity* d = m_pWorld->AddPuzzlePart("D", CVector(50.0f, 10.0f), false, false, 3);
    // Two parts are marked as taken; the one added first is returned.
    EXPECT_EQ(m_pWorld->FindTakenPuzzlePart(), b);

    // Two parts share this centre, and one call removes only the first of them. The next call
    // misses by a single pixel and removes nothing, so the centre must match exactly.
    m_pWorld->RemovePuzzlePartAt(CVector(10.0f, 10.0f));
    m_pWorld->RemovePuzzlePartAt(CVector(10.0f, 11.0f));
    EXPECT_TRUE(a->m_bDead);
    EXPECT_EQ(m_pWorld->m_PuzzleParts, (std::vector<CPuzzlePartEntity*>{b, c, d}));

    // Goes by totem, whether a part is taken or not. The other part of this totem has already gone
    // by its centre, so one is left to remove.
    m_pWorld->RemovePuzzlePartsOfTotem(1);
    EXPECT_TRUE(c->m_bDead);
    EXPECT_EQ(m_pWorld->m_PuzzleParts, (std::vector<CPuzzlePartEntity*>{b, d}));

    // Removes the last part marked as taken, so none can be found afterwards.
    m_pWorld->RemovePuzzlePartsOfTotem(2);
    EXPECT_EQ(m_pWorld->FindTakenPuzzlePart(), nullptr);
    EXPECT_FALSE(d->m_bDead);
}

// Adding a known point again changes nothing, and the points keep the order in which they first
// came. The list is shared by the whole process, which is why the fixture empties it after each
// test.
TEST_F(TerrainObjectsTest, GopherPointsAreListedOnceUntilCleared)
{
    AddGopherSpawnPoint(CVector(3.0f, 4.0f));
    AddGopherSpawnPoint(CVector(5.0f, 1.0f));
    AddGopherSpawnPoint(CVector(3.0f, 4.0f));

    EXPECT_EQ(GetGopherSpawnPoints(), (std::vector<CVector>{CVector(3.0f, 4.0f), CVector(5.0f, 1.0f)}));

    ClearGopherSpawnPoints();
    EXPECT_TRUE(GetGopherSpawnPoints().empty());
}

// The depots' pictures come from the resource script, which names files relative to the working
// directory, so this runs inside the temporary folder.
class TerrainDepotPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sprite files are looked up from here, so the change has to come before the picture and
        // the script are written and the engine boots.
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        const std::vector<std::uint32_t> texels(4 * 4, 0xFFFFFFFF);
        QLMTest::WritePng("depot.png", 4, 4, texels.data());
        std::ofstream script("depot.res");
        // The three sprites are cut 4, 2 and 3 pixels wide, so a width alone tells which picture a
        // depot shows.
        script << "Texture Depot { filename = \"depot.png\" }\n"
               << "Sprite DepotBody { texture = Depot rect = 0, 0, 4, 4 }\n"
               << "Sprite Hut_Depot_Eat { texture = Depot rect = 0, 0, 2, 4 }\n"
               << "Sprite Hut_Depot_Eat_Basis_2_Roof { texture = Depot rect = 0, 0, 3, 4 }\n";
        // The script must be complete on disk before the engine starts with it.
        script.close();
        ASSERT_TRUE(m_Session.Boot<CEngine>([](CEngine& e) { e.m_sResourceScript = "depot.res"; }));
        m_pWorld = new CTerrainEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pWorld);
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(10, 3));
    }
    void TearDown() override { std::filesystem::current_path(m_OldCwd); }

    std::filesystem::path m_OldCwd;
    // Declared before the session, so it outlives the objects pointing at its prototypes.
    CTestPrototypes m_Prototypes;
    QLMTest::CHeadlessSession m_Session;
    CTerrainEntity* m_pWorld = nullptr;
};

// The prototype names the same body texture for all three kinds. The finished depot still has no
// picture of its own and shows only its content, 2 wide; the first stage shows only the body, 4
// wide; the second shows the body and its roof, 3 wide.
TEST_F(TerrainDepotPicturesTest, FoodDepotStagesShowTheirContentPictures)
{
    struct SCase
    {
        std::int32_t kind;
        float bodyWidth; // 0: no own picture
        float contentWidth;
    };
    const SCase cases[] = {{HUT_DEPOT_EAT, 0.0f, 2.0f},
                           {HUT_DEPOT_EAT_BASIS_1, 4.0f, 0.0f},
                           {HUT_DEPOT_EAT_BASIS_2, 4.0f, 3.0f}};
    int column = 1;
    for (const SCase& c : cases)
    {
        const std::int32_t id = m_Prototypes.Add(c.kind, {"X"}, {}, "DepotBody");
        auto* depot = dynamic_cast<CDepotEatEntity*>(
            m_pWorld->PlaceObject(id, CVector(static_cast<float>(column), 1.0f), false));
        // Three columns apart, so the depots stand on columns 1, 4 and 7 of the ten.
        column += 3;

        ASSERT_NE(depot, nullptr) << c.kind;
        EXPECT_EQ(depot->m_pSprite ? depot->m_pSprite->GetWidth() : 0.0f, c.bodyWidth) << c.kind;
        // A missing content entity and one without a sprite both count as width 0.
        const CSprite* content = depot->m_pContentSprite ? depot->m_pContentSprite->GetSprite() : nullptr;
        EXPECT_EQ(content ? content->GetWidth() : 0.0f, c.contentWidth) << c.kind;
    }
}

} // namespace
