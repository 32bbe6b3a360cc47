/*
 * Checks the grid searches of CNet on small islands drawn as text: nearest cells, huts, nests,
 * gardens and shore places, random picks, and the choice of where a person stands to work. Each
 * test builds an island, places people and objects on it, runs one search and compares the cell
 * written through the output argument. A failed search has to return false and leave its output as
 * it was, which is why outputs are preset to kUntouched. Ties matter as much as distances, because
 * some searches go by grid order and others by list order. Random picks are checked by seeding the
 * generator, replaying the expected draws and seeding it again before the call.
 */
#include "world/Net.h"

#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/UniqueObject.h"
#include "objects/Garden.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/Pterodactyl.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CHumanEntity;
using QLMFramework::CNet;
using QLMFramework::CObject;
using QLMFramework::CVector;
using QLMFramework::SHumanCommand;
using QLMFramework::SNetCell;
using QLMFramework::SUniqueObject;

// Cuts fractions toward zero, so (3.6, 2.4) reads as (3,2). Comparing text makes a failed check
// print both cells readably, but it cannot tell apart points within the same cell.
std::string Text(const CVector& v)
{
    return "(" + std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) + ")";
}

// Runs the cells together without separators, so order and count are both part of the comparison;
// an empty list gives an empty string.
std::string Text(const std::vector<CVector>& cells)
{
    std::string text;
    for (const CVector& c : cells)
        text += Text(c);
    return text;
}

// What a search must leave alone when it finds nothing.
const CVector kUntouched(-7.0f, -9.0f);

class NetSearchesTest : public QLMTest::CWorldFixture
{
protected:
    CNet& Net() { return *m_pWorld->m_pNet; }

    // Inside a hut, so the person's own mark never hides the cell kinds the searches look for.
    CHumanEntity* AddPerson(std::int32_t id, const CVector& cell)
    {
        // The person is entered in m_Humans as well as in the entity manager. A later NewIsland
        // leaves that list alone, so one person can serve a whole table of cases.
        auto* person = new CHumanEntity(m_pWorld->m_pNet, id, QLMFramework::SHumanLook(), 20.0f, true, cell,
                                        "P" + std::to_string(id));
        m_Session.Engine().m_pEntityManager->AddEntity(person);
        m_pWorld->m_Humans.push_back(person);
        return person;
    }

    // Someone else already walking to work at that gathering cell.
    void TakeApproachPoint(const CVector& cell)
    {
        // The id grows with the number of people and starts above 100, so it cannot meet the small
        // ids the tests hand out themselves.
        CHumanEntity* other =
            AddPerson(100 + static_cast<std::int32_t>(m_pWorld->m_Humans.size()), CVector(0, 0));
        auto command = std::make_unique<SHumanCommand>();
        command->approach = cell;
        // A standing place off the grid, so that only the approach point can make a cell count as
        // used.
        command->cell = CVector(-3, -3);
        other->AddCommand(std::move(command));
    }

    // Registered on the grid as the world's placement does it: its own cell holds its kind, its
    // gathering cells are stamped TAKE_GATHER.
    template <class T = CObject>
    T* AddObject(std::int32_t kind, const CVector& cell, const std::vector<CVector>& gathers = {})
    {
        // The object keeps working with a raw pointer to its prototype, so the prototype has to
        // live in m_Prototypes. The vector may grow and move its unique_ptrs, but the prototypes
        // they point to stay where they are.
        auto prototype = std::make_unique<SUniqueObject>();
        prototype->m_nKind = kind;
        m_Prototypes.push_back(std::move(prototype));
        auto* object = new T(m_Prototypes.back().get(), 0.0f, cell * 20.0f);
        m_Session.Engine().m_pEntityManager->AddEntity(object);
        object->SetParent(m_pWorld);
        object->SetCell(cell);
        object->m_ApproachCells = gathers;
        m_pWorld->m_Objects.push_back(object);
        // The cast needs whole, non-negative coordinates inside the current island. The island
        // therefore has to be built before objects are added, and building another one calls for
        // adding them again.
        const auto x = static_cast<std::uint32_t>(cell.x);
        const auto y = static_cast<std::uint32_t>(cell.y);
        // Both grids are filled because the searches differ in what they read: a cell may carry a
        // kind and still have no object registered on it, which one test below sets up on purpose.
        m_pWorld->m_ObjectGrid.At(x, y) = object;
        m_pWorld->m_CellGrid.At(x, y).kind = kind;
        for (const CVector& g : gathers)
            m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(g.x), static_cast<std::uint32_t>(g.y)).kind =
                QLMFramework::TAKE_GATHER;
        return object;
    }

    // A fresh island with no objects on it.
    void NewIsland(const std::vector<std::string>& map)
    {
        // Empties the list of objects but not the list of people. Tests in which someone's command
        // takes up a place have to clear m_Humans themselves, or that place stays in use in the
        // next case.
        m_pWorld->m_Objects.clear();
        QLMTest::BuildIsland(*m_pWorld, map);
    }

    QLMPlatform::CCore& Core() { return m_Session.Core(); }

    // Owns the prototypes of the objects made by AddObject for as long as the test runs.
    std::vector<std::unique_ptr<SUniqueObject>> m_Prototypes;
};

TEST_F(NetSearchesTest, ManhattanDistanceCutsTheRealSumTowardZero)
{
    // The fourth case shows when the cut happens: 1.5 + 0.75 = 2.25 gives 2, while cutting each
    // part first would give 1 + 0 = 1. The case with negative coordinates checks that differences
    // are taken without their sign: 3 + 4 = 7.
    struct SCase
    {
        CVector a, b;
        int distance;
    } const cases[] = {
        {{0, 0}, {3, 4}, 7},        {{3, 4}, {0, 0}, 7}, {{-2, -3}, {1, 1}, 7},
        {{1.5f, 0}, {0, 0.75f}, 2}, {{5, 5}, {5, 5}, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CNet::ManhattanDistance(c.a, c.b), c.distance) << Text(c.a) << " to " << Text(c.b);
}

TEST_F(NetSearchesTest, ListDirectionsReplacesTheListWithTheEightOffsetsInOrder)
{
    // The (9, 9) entry must be gone afterwards, which shows that the list is replaced and not
    // added to. The order is part of the contract: four straight neighbours first, then the four
    // diagonal ones.
    std::vector<CVector> directions{{9, 9}};
    CNet::ListDirections(directions);
    EXPECT_EQ(Text(directions), "(0,1)(1,0)(0,-1)(-1,0)(-1,-1)(1,-1)(-1,1)(1,1)");
}

TEST_F(NetSearchesTest, ListBlockAroundGoesRowByRowFromTheTopLeftCellsOffTheGridIncluded)
{
    // Around (0, 0) five of the nine cells have a negative column or row. They are still listed,
    // so a caller has to test each cell against the grid before reading it.
    std::vector<SNetCell> cells{{9, 9}};
    CNet::ListBlockAround(0, 0, cells);
    const std::vector<SNetCell> expected{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0},
                                         {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    EXPECT_EQ(cells, expected);
}

TEST_F(NetSearchesTest, NearestCellOfKindBreaksTiesBySmallerColumnThenSmallerRow)
{
    using QLMFramework::DEEP_WATER;
    using QLMFramework::IMPASSABILITY;
    // In the maps a tilde is deep water and a hash sign an impassable cell. In the first case (3,
    // 1) and (1, 3) are both 2 away from (2, 2), and column 1 wins. In the tie across kinds, the
    // blocked cell (2, 0) and the water at (0, 2) are also both 2 away; column 0 wins although its
    // kind comes second in the list.
    struct SCase
    {
        const char* name;
        std::vector<std::string> map;
        CVector person;
        std::vector<std::int32_t> kinds;
        bool found;
        CVector cell;
    } const cases[] = {
        {"equal distance: the smaller column, though its row is larger",
         {".....", "...~.", ".....", ".~...", "....."},
         {2, 2},
         {DEEP_WATER},
         true,
         {1, 3}},
        {"equal distance in one column: the smaller row",
         {"..~..", ".....", ".....", ".....", "..~.."},
         {2, 2},
         {DEEP_WATER},
         true,
         {2, 0}},
        {"a nearer cell later in the scan wins",
         {"~....", ".....", "....~"},
         {4, 1},
         {DEEP_WATER},
         true,
         {4, 2}},
        {"the person's own cell counts at distance 0",
         {".....", "..~..", "~...."},
         {2, 1},
         {DEEP_WATER},
         true,
         {2, 1}},
        {"no cell of the kind", {"...", "..#"}, {0, 0}, {DEEP_WATER}, false, kUntouched},
        {"any kind of the list, nearest first",
         {"~....", ".....", "...#."},
         {4, 2},
         {DEEP_WATER, IMPASSABILITY},
         true,
         {3, 2}},
        {"a tie across kinds still goes by column",
         {"..#..", ".....", "~...."},
         {2, 2},
         {IMPASSABILITY, DEEP_WATER},
         true,
         {0, 2}},
        {"an empty list of kinds finds nothing", {"~~"}, {0, 0}, {}, false, kUntouched},
    };
    // One person is moved from case to case, since neither the person's own mark nor a command
    // plays a part here.
    CHumanEntity* person = AddPerson(1, CVector(0, 0));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland(c.map);
        person->MoveToCell(c.person);
        CVector cell = kUntouched;
        EXPECT_EQ(Net().FindNearestCellOfKinds(*person, c.kinds, cell), c.found);
        EXPECT_EQ(Text(cell), Text(c.cell));
        // The form for a single kind has to agree with the list form holding just that kind,
        // including on a miss, when its output stays as it was.
        if (c.kinds.size() == 1)
        {
            CVector single = kUntouched;
            EXPECT_EQ(Net().FindNearestCellOfKind(*person, c.kinds.front(), single), c.found);
            EXPECT_EQ(Text(single), Text(c.cell));
        }
    }
}

struct SHut
{
    std::int32_t kind;
    CVector cell;
    bool occupied;
};

TEST_F(NetSearchesTest, NearestEmptyHutSkipsOccupiedHutsAndConstructionSites)
{
    using namespace QLMFramework;
    // Distances are taken from the person at (2, 0). In the first case the hut one cell away is
    // occupied, so the one 5 cells away is chosen. In the tie, (4, 0) and (0, 0) are both 2 away
    // and the earlier entry wins; a scan by column would have given (0, 0).
    struct SCase
    {
        const char* name;
        std::vector<SHut> huts;
        bool found;
        CVector cell;
    } const cases[] = {
        {"an occupied hut, however near, is passed over",
         {{HUT_1, {1, 0}, true}, {HUT_2, {7, 0}, false}},
         true,
         {7, 0}},
        {"construction stages are no candidates",
         {{HUT_SHAMAN_BASIS_1, {1, 0}, false}, {HUT_1_BASIS_2, {2, 0}, false}, {HUT_SHAMAN, {8, 0}, false}},
         true,
         {8, 0}},
        {"equal distance: the first in the object list",
         {{HUT_3, {4, 0}, false}, {HUT_1, {0, 0}, false}},
         true,
         {4, 0}},
        {"every hut occupied", {{HUT_1, {1, 0}, true}, {HUT_SHAMAN, {3, 0}, true}}, false, kUntouched},
    };
    CHumanEntity* person = AddPerson(1, CVector(2, 0));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland({"........."});
        for (const SHut& hut : c.huts)
        {
            // The entity's class follows the kind, and both branches end up in one pointer type
            // through which the occupants are reached.
            auto* entity = hut.kind >= HUT_SHAMAN ? AddObject<CHutShamanEntity>(hut.kind, hut.cell)
                                                  : AddObject<CHutEntity>(hut.kind, hut.cell);
            // A single entry in the list is enough to make the hut count as occupied.
            if (hut.occupied)
                entity->m_Occupants.push_back(5);
        }
        CVector cell = kUntouched;
        EXPECT_EQ(Net().FindNearestEmptyHut(*person, cell), c.found);
        EXPECT_EQ(Text(cell), Text(c.cell));
    }
    // Each construction stage stands alone on its island, one cell from the person and with no
    // occupants. Only its kind can be the reason for passing it over.
    for (const std::int32_t site : {HUT_1_BASIS_1, HUT_1_BASIS_2, HUT_2_BASIS_1, HUT_2_BASIS_2, HUT_3_BASIS_1,
                                    HUT_3_BASIS_2, HUT_SHAMAN_BASIS_1, HUT_SHAMAN_BASIS_2})
    {
        NewIsland({"..."});
        AddObject<CHutEntity>(site, CVector(1, 0));
        CVector cell = kUntouched;
        EXPECT_FALSE(Net().FindNearestEmptyHut(*person, cell)) << "kind " << site;
        EXPECT_EQ(Text(cell), Text(kUntouched));
    }
}

TEST_F(NetSearchesTest, NearestEmptyNestSkipsNestsHoldingAStone)
{
    struct SNest
    {
        CVector cell;
        bool stone;
    };
    // This search starts from a point, not a person, and the point may have a fraction. From 2.6
    // the nests at 0 and 5 are 2.6 and 2.4 away; both cut to 2, so the first in the list wins
    // although the other is really nearer.
    struct SCase
    {
        const char* name;
        std::vector<SNest> nests;
        CVector point;
        bool found;
        CVector cell;
    } const cases[] = {
        {"the nearest nest holds a stone", {{{4, 1}, true}, {{0, 0}, false}}, {4, 0}, true, {0, 0}},
        {"equal distance: the first in the object list",
         {{{6, 1}, false}, {{2, 1}, false}},
         {4, 1},
         true,
         {6, 1}},
        {"distances cut toward zero can tie", {{{0, 0}, false}, {{5, 0}, false}}, {2.6f, 0}, true, {0, 0}},
        {"every nest holds a stone", {{{1, 1}, true}}, {0, 0}, false, kUntouched},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland({".......", "......."});
        for (const SNest& nest : c.nests)
            AddObject<QLMFramework::CNestPterodactlyEntity>(QLMFramework::PTERODACTYL_NEST, nest.cell)
                ->m_bHasStone = nest.stone;
        CVector cell = kUntouched;
        EXPECT_EQ(Net().FindNearestEmptyNest(c.point, cell), c.found);
        EXPECT_EQ(Text(cell), Text(c.cell));
    }
}

TEST_F(NetSearchesTest, PickRandomSwingDrawsOneOfTheFreeSwings)
{
    using QLMFramework::CSwingEntity;
    NewIsland({"......"});
    CVector cell = kUntouched;
    EXPECT_FALSE(Net().PickRandomSwing(cell)) << "no swing at all";
    // Seating a child is what takes a swing out of the draw. With no other swing around, the
    // search has to fail as it does with none at all.
    AddObject<CSwingEntity>(QLMFramework::SWING, CVector(0, 0))->SeatChildWithLook(3, false, 0);
    EXPECT_FALSE(Net().PickRandomSwing(cell)) << "the only swing is taken";
    EXPECT_EQ(Text(cell), Text(kUntouched));

    AddObject<CSwingEntity>(QLMFramework::SWING, CVector(2, 0));
    AddObject<CSwingEntity>(QLMFramework::SWING, CVector(4, 0))->SeatChildWithLook(4, true, 0);
    // With one free swing between two taken ones the result must not depend on the seed, so a
    // range of seeds is tried.
    for (int seed = 1; seed <= 20; ++seed)
    {
        Core().Random_Seed(seed);
        ASSERT_TRUE(Net().PickRandomSwing(cell));
        EXPECT_EQ(Text(cell), "(2,0)") << "seed " << seed;
    }

    AddObject<CSwingEntity>(QLMFramework::SWING, CVector(5, 0));
    // In the order the swings were added, because the number drawn below is used as an index into
    // the free swings alone, with the taken ones left out.
    const std::vector<CVector> free{{2, 0}, {5, 0}};
    for (int seed = 1; seed <= 20; ++seed)
    {
        Core().Random_Seed(seed);
        // Replays the one draw the search is expected to make, over 0 to 1 for two free swings.
        // Seeding again afterwards gives the search the same number, so any extra draw before the
        // choice would shift its result.
        const int drawn = Core().Random_Int(0, 1);
        Core().Random_Seed(seed);
        ASSERT_TRUE(Net().PickRandomSwing(cell));
        EXPECT_EQ(Text(cell), Text(free[static_cast<std::size_t>(drawn)])) << "seed " << seed;
    }
}

TEST_F(NetSearchesTest, NearestRipeGardenNamesTheGardenNotTheFreeCell)
{
    struct SGarden
    {
        CVector cell;
        std::vector<CVector> gathers;
        bool ripe;
    };
    // Distances start at (4, 1). In the third case the garden at (2, 0) has its nearest free cell
    // at (2, 1), 2 away, while the one at (9, 0) is gathered from (5, 1), whose left neighbour is
    // (4, 1) itself, 0 away. The second garden wins although it lies farther off.
    struct SCase
    {
        const char* name;
        std::vector<std::string> map;
        std::vector<SGarden> gardens;
        bool found;
        CVector target;
    } const cases[] = {
        {"an unripe garden is passed over",
         {"..........", ".........."},
         {{{1, 0}, {{1, 1}}, false}, {{8, 0}, {{8, 1}}, true}},
         true,
         {8, 0}},
        {"a garden whose offset cells are all blocked is passed over",
         {"..........", "#.#......."},
         {{{1, 0}, {{1, 1}}, true}, {{8, 0}, {{8, 1}}, true}},
         true,
         {8, 0}},
        {"distance to the free cell beside the gathering cell, not to the garden",
         {"..........", ".........."},
         {{{2, 0}, {{1, 1}}, true}, {{9, 0}, {{5, 1}}, true}},
         true,
         {9, 0}},
        {"no ripe garden", {"...", "..."}, {{{1, 0}, {{1, 1}}, false}}, false, kUntouched},
    };
    // Person at (4, 1); offsets left and right of the gathering cell.
    CHumanEntity* person = AddPerson(1, CVector(4, 1));
    const std::vector<CVector> offsets{{-1, 0}, {1, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland(c.map);
        for (const SGarden& garden : c.gardens)
        {
            auto* entity =
                AddObject<QLMFramework::CGardenEntity>(QLMFramework::GARTEN, garden.cell, garden.gathers);
            // State 1 serves as the unripe state; the search accepts kRipe.
            entity->SetState(garden.ripe ? QLMFramework::CGardenEntity::kRipe : 1);
        }
        SHumanCommand command;
        command.pos = kUntouched;
        command.cell = kUntouched;
        EXPECT_EQ(Net().FindNearestRipeGarden(*person, offsets, command), c.found);
        EXPECT_EQ(Text(command.pos), Text(c.target));
        // The search names a target only. Where to stand is left to a later choice, so cell must
        // keep its preset value.
        EXPECT_EQ(Text(command.cell), Text(kUntouched));
    }
}

TEST_F(NetSearchesTest, NearestReachableObjectNeedsItsKindAnObjectAndAFreeCellBesideAGatheringCell)
{
    using QLMFramework::GARTEN;
    using QLMFramework::HUT_1;
    struct SPlaced
    {
        std::int32_t kind;
        CVector cell;
        CVector gather;
    };
    // The search starts at (4, 0) with offsets to the left and right. In the second case the
    // gathering cell (1, 1) has blocked cells on both sides, so its garden drops out. In the tie
    // the gardens at columns 6 and 2 are both 2 away, and column 2 wins although it was added
    // last, so the order of the object list does not decide here.
    struct SCase
    {
        const char* name;
        std::vector<std::string> map;
        std::vector<SPlaced> objects;
        bool found;
        CVector cell;
    } const cases[] = {
        {"a kind not asked for is passed over",
         {"........", "........"},
         {{HUT_1, {1, 0}, {1, 1}}, {GARTEN, {6, 0}, {6, 1}}},
         true,
         {6, 0}},
        {"no free cell beside the gathering cell",
         {"........", "#.#....."},
         {{GARTEN, {1, 0}, {1, 1}}, {GARTEN, {6, 0}, {6, 1}}},
         true,
         {6, 0}},
        {"equal Manhattan distance: the smaller column",
         {"........", "........"},
         {{GARTEN, {6, 0}, {6, 1}}, {GARTEN, {2, 0}, {2, 1}}},
         true,
         {2, 0}},
        {"nothing qualifies", {"........", "#.#....."}, {{GARTEN, {1, 0}, {1, 1}}}, false, kUntouched},
    };
    const std::vector<CVector> offsets{{-1, 0}, {1, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland(c.map);
        for (const SPlaced& placed : c.objects)
            AddObject(placed.kind, placed.cell, {placed.gather});
        CVector cell = kUntouched;
        EXPECT_EQ(Net().FindNearestReachableObject(CVector(4, 0), {GARTEN}, offsets, cell), c.found);
        EXPECT_EQ(Text(cell), Text(c.cell));
    }

    // A cell of the kind with no object registered on it is no candidate.
    NewIsland({"........", "........"});
    // This cell is 1 away from the start and the real garden 3 away, so it would win if the kind
    // alone were enough.
    m_pWorld->m_CellGrid.At(3, 0).kind = GARTEN;
    AddObject(GARTEN, CVector(7, 0), {CVector(7, 1)});
    CVector cell = kUntouched;
    EXPECT_TRUE(Net().FindNearestReachableObject(CVector(4, 0), {GARTEN}, offsets, cell));
    EXPECT_EQ(Text(cell), "(7,0)");
}

TEST_F(NetSearchesTest, NearestShoreCellGoesByDistanceThenListOrderAndSkipsPlacesInUse)
{
    // Twenty cells on one diagonal, all 19 from (0, 0), listed from the middle of the diagonal.
    std::vector<CVector> diagonal;
    // The start at column 7 makes the list's order differ from column order. The length matters
    // too: a sort that is not stable can leave a short list of equal distances in order by chance,
    // while twenty entries are more likely to show it.
    for (int k = 0; k < 20; ++k)
        diagonal.emplace_back(static_cast<float>((k + 7) % 20), static_cast<float>(19 - (k + 7) % 20));
    // Distance is measured from the reference, but reachability from the person, who stands at (4,
    // 0). With the wall in column 2, (1, 0) is nearest to the reference (0, 0) yet cut off from
    // the person, so (5, 0) is taken. The target is water next to the chosen cell; with water on
    // both sides of (1, 0) it is (2, 0), and with none it keeps its old value.
    struct SCase
    {
        const char* name;
        std::vector<std::string> map;
        std::vector<CVector> shore;
        CVector reference;
        std::vector<CVector> taken;
        bool found;
        CVector cell;
        CVector target;
    } const cases[] = {
        {"equal distance: the list's order",
         {"~.....~", "......."},
         {{1, 0}, {5, 0}},
         {3, 1},
         {},
         true,
         {1, 0},
         {0, 0}},
        {"equal distance, the list the other way round",
         {"~.....~", "......."},
         {{5, 0}, {1, 0}},
         {3, 1},
         {},
         true,
         {5, 0},
         {6, 0}},
        {"a nearer cell later in the list",
         {"~.....~", "......."},
         {{1, 0}, {5, 0}},
         {5, 1},
         {},
         true,
         {5, 0},
         {6, 0}},
        {"the nearest place is someone's approach point",
         {"~.....~", "......."},
         {{1, 0}, {5, 0}},
         {5, 1},
         {{5, 0}},
         true,
         {1, 0},
         {0, 0}},
        {"the nearest place cannot be reached",
         {"~.#...~", "..#...."},
         {{1, 0}, {5, 0}},
         {0, 0},
         {},
         true,
         {5, 0},
         {6, 0}},
        {"water on both sides: the right-hand water",
         {"~.~....", "......."},
         {{1, 0}, {1, 0}},
         {1, 0},
         {},
         true,
         {1, 0},
         {2, 0}},
        {"no water beside a listed cell keeps the target point",
         {"......."},
         {{3, 0}},
         {3, 0},
         {},
         true,
         {3, 0},
         kUntouched},
        {"every place in use",
         {"~.....~"},
         {{1, 0}, {5, 0}},
         {0, 0},
         {{1, 0}, {5, 0}},
         false,
         kUntouched,
         kUntouched},
        {"no shore at all", {"......."}, {}, {0, 0}, {}, false, kUntouched, kUntouched},
        {"a long list of equal distances keeps its order",
         std::vector<std::string>(20, std::string(20, '.')),
         diagonal,
         {0, 0},
         {},
         true,
         {7, 12},
         kUntouched},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland(c.map);
        // Drops the people of the case before, whose commands would otherwise keep shore places in
        // use.
        m_pWorld->m_Humans.clear();
        CHumanEntity* person = AddPerson(1, CVector(4, 0));
        for (const CVector& cell : c.taken)
            TakeApproachPoint(cell);
        m_pWorld->m_ShoreCells = c.shore;
        SHumanCommand command;
        command.pos = kUntouched;
        command.cell = kUntouched;
        command.approach = kUntouched;
        EXPECT_EQ(Net().FindNearestShoreCell(*person, c.reference, command), c.found);
        EXPECT_EQ(Text(command.cell), Text(c.cell));
        EXPECT_EQ(Text(command.pos), Text(c.target));
        // A success fills cell and pos but must not touch approach.
        EXPECT_EQ(Text(command.approach), Text(kUntouched));
    }
}

TEST_F(NetSearchesTest, NearestShoreCellTakesTheCommandsOwnTargetAsReference)
{
    NewIsland({"~.....~", "......."});
    CHumanEntity* person = AddPerson(1, CVector(3, 1));
    m_pWorld->m_ShoreCells = {CVector(1, 0), CVector(5, 0)};
    SHumanCommand command;
    command.pos = CVector(6, 1);
    // The same field is reference and output here: pos goes in as (6, 1) and comes out as the
    // water at (6, 0). From (6, 1) the shore cell (5, 0) is 2 away and (1, 0) is 6 away, so the
    // distances have to be settled by the old value.
    ASSERT_TRUE(Net().FindNearestShoreCell(*person, command.pos, command));
    EXPECT_EQ(Text(command.cell), "(5,0)");
    EXPECT_EQ(Text(command.pos), "(6,0)");
}

TEST_F(NetSearchesTest, FindNearestFreeCellWalksTheRingsInOrder)
{
    // Around (2, 2) the first ring is walked along the top row, down the right column, along the
    // bottom row from the left, and last up the left column. From (1000, 1000) on a 3 x 3 island,
    // ring 998 is the first to touch the grid, and its top left is (2, 2). The last centre does
    // not fit an int, so a plain cast of it would be undefined.
    struct SCase
    {
        const char* name;
        std::vector<std::string> map;
        CVector centre;
        CVector cell;
    } const cases[] = {
        {"a free centre still gives the first ring's top-left",
         {".....", ".....", ".....", ".....", "....."},
         {2, 2},
         {1, 1}},
        {"the top row from left to right", {".....", ".#...", ".....", ".....", "....."}, {2, 2}, {2, 1}},
        {"then the right column from below its top",
         {".....", ".###.", ".....", ".....", "....."},
         {2, 2},
         {3, 2}},
        {"then the bottom row from the left", {".....", ".###.", ".#.#.", "...#.", "....."}, {2, 2}, {1, 3}},
        {"the bottom row before the left column",
         {".....", ".###.", "...#.", "##.#.", "....."},
         {2, 2},
         {2, 3}},
        {"the left column last", {".....", ".###.", "...#.", ".###.", "....."}, {2, 2}, {1, 2}},
        {"a blocked first ring: the next ring's top-left",
         {".....", ".###.", ".#.#.", ".###.", "....."},
         {2, 2},
         {0, 0}},
        {"at the corner the ring is clipped to the grid", {"D#.", "...", "..."}, {0, 0}, {1, 1}},
        {"a blocked corner ring goes on outward", {".#.", "##.", "..."}, {0, 0}, {2, 0}},
        {"a centre far off the grid reaches it", {"...", "...", "..."}, {1000, 1000}, {2, 2}},
        {"a centre far off the other side", {"...", "...", "..."}, {-1000, -1000}, {0, 0}},
        {"a centre beyond the integers", {"...", "...", "..."}, {3.0e12f, -3.0e12f}, {0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland(c.map);
        CVector cell = kUntouched;
        // All of these islands have a free cell other than the centre, so a miss here means a ring
        // was left out or the search gave up too early.
        EXPECT_TRUE(Net().FindNearestFreeCell(c.centre, cell));
        EXPECT_EQ(Text(cell), Text(c.cell));
    }
}

TEST_F(NetSearchesTest, FindNearestFreeCellOnAFullIslandGivesUpInsteadOfHanging)
{
    // The logged centre shows how large coordinates are treated: 1.0e20 is held to 2147483647, the
    // largest 32-bit int, while -50 is logged unchanged.
    struct SCase
    {
        CVector centre;
        const char* log;
    } const cases[] = {
        {{1, 1}, "FindNearestFreeCell around (1, 1): no free cell on the island\n"},
        {{-50, 9}, "FindNearestFreeCell around (-50, 9): no free cell on the island\n"},
        {{1.0e20f, 1.0e20f},
         "FindNearestFreeCell around (2147483647, 2147483647): no free cell on the island\n"},
    };
    std::string log;
    NewIsland({"#~#", "~##", "###"});
    for (const SCase& c : cases)
    {
        CVector cell = kUntouched;
        EXPECT_FALSE(Net().FindNearestFreeCell(c.centre, cell));
        EXPECT_EQ(Text(cell), Text(kUntouched));
        log += c.log;
    }
    // Only the centre is free, and the centre is never tried.
    NewIsland({"###", "#.#", "###"});
    CVector cell = kUntouched;
    EXPECT_FALSE(Net().FindNearestFreeCell(CVector(1, 1), cell));
    EXPECT_EQ(Text(cell), Text(kUntouched));
    log += "FindNearestFreeCell around (1, 1): no free cell on the island\n";
    // The whole log is compared, so each failed search must write exactly one line, in order, and
    // nothing else may be logged on the way.
    EXPECT_EQ(Log(), log);
}

TEST_F(NetSearchesTest, PickRandomFreeCellDrawsColumnThenRowFromTheClippedBox)
{
    // The box is the centre plus and minus the radius, clipped to 12 columns and 10 rows. Around
    // (10, 8) with radius 5 the columns 5 to 15 become 5 to 11 and the rows 3 to 13 become 3 to 9.
    struct SCase
    {
        const char* name;
        CVector centre;
        int radius;
        int lowX, highX, lowY, highY;
    } const cases[] = {
        {"near (0, 0) with radius 5: columns and rows 0 to 5", {0, 0}, 5, 0, 5, 0, 5},
        {"near the far corner", {10, 8}, 5, 5, 11, 3, 9},
        {"inside", {6, 4}, 2, 4, 8, 2, 6},
        {"radius 0", {3, 7}, 0, 3, 3, 7, 7},
    };
    // With nothing blocked the first try hits, so the result shows the first two draws directly.
    NewIsland(std::vector<std::string>(10, std::string(12, '.')));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int seed = 1; seed <= 30; ++seed)
        {
            Core().Random_Seed(seed);
            // Column and row are drawn in separate statements because the order of the draws is
            // what is being checked; as two arguments of one call their order would not be fixed.
            const int x = Core().Random_Int(c.lowX, c.highX);
            const int y = Core().Random_Int(c.lowY, c.highY);
            Core().Random_Seed(seed);
            CVector cell = kUntouched;
            ASSERT_TRUE(Net().PickRandomFreeCell(c.centre, c.radius, cell));
            EXPECT_EQ(Text(cell), Text(CVector(static_cast<float>(x), static_cast<float>(y))))
                << "seed " << seed;
        }
    }
}

TEST_F(NetSearchesTest, PickRandomFreeCellNearTheCornerStaysWithinColumnsAndRowsZeroToFive)
{
    NewIsland(std::vector<std::string>(12, std::string(12, '.')));
    // Staying inside the box would also hold for a range that is too narrow. These flags make sure
    // that the lowest and the highest line of the box, 0 and 5, are really drawn.
    bool sawLow = false, sawHigh = false;
    for (int seed = 1; seed <= 300; ++seed)
    {
        Core().Random_Seed(seed);
        CVector cell;
        ASSERT_TRUE(Net().PickRandomFreeCell(CVector(0, 0), 5, cell));
        EXPECT_TRUE(cell.x >= 0 && cell.x <= 5 && cell.y >= 0 && cell.y <= 5) << Text(cell);
        sawLow = sawLow || cell.x == 0 || cell.y == 0;
        sawHigh = sawHigh || cell.x == 5 || cell.y == 5;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST_F(NetSearchesTest, PickRandomFreeCellGivesUpAfterFortyNineTries)
{
    // One free cell in a 6 x 6 box: find seeds whose first hit comes on try 49 and on try 50.
    const std::vector<std::string> map{"######", "######", "######", "####.#", "######", "######"};
    NewIsland(map);
    // Plays the draws for one seed without calling the search and returns the number of the first
    // try that meets the free cell (4, 3), or 0 if 200 tries miss it. Its range 0 to 5 must match
    // the box the search clips from centre (2, 2) and radius 3, which is -1 to 5 before clipping.
    const auto firstHit = [&](int seed)
    {
        Core().Random_Seed(seed);
        for (int attempt = 1; attempt <= 200; ++attempt)
        {
            const int x = Core().Random_Int(0, 5);
            const int y = Core().Random_Int(0, 5);
            if (x == 4 && y == 3)
                return attempt;
        }
        return 0;
    };
    int seed49 = 0, seed50 = 0;
    // A first hit on exactly try 49 has a chance of (35/36)^48 / 36, about 0.7 percent, and try 50
    // is close to that. So 20000 seeds are ample, and the loop ends once both are found.
    for (int seed = 1; seed < 20000 && (seed49 == 0 || seed50 == 0); ++seed)
    {
        const int hit = firstHit(seed);
        if (hit == 49 && seed49 == 0)
            seed49 = seed;
        if (hit == 50 && seed50 == 0)
            seed50 = seed;
    }
    ASSERT_NE(seed49, 0);
    ASSERT_NE(seed50, 0);

    CVector cell = kUntouched;
    Core().Random_Seed(seed49);
    // A hit on the last permitted try still counts, while one try later the search has already
    // given up. Together the two seeds fix the limit from both sides.
    EXPECT_TRUE(Net().PickRandomFreeCell(CVector(2, 2), 3, cell));
    EXPECT_EQ(Text(cell), "(4,3)");
    cell = kUntouched;
    Core().Random_Seed(seed50);
    EXPECT_FALSE(Net().PickRandomFreeCell(CVector(2, 2), 3, cell));
    EXPECT_EQ(Text(cell), Text(kUntouched));

    // A miss uses exactly 98 draws: the next draw is the 99th of the seed.
    Core().Random_Seed(7);
    // 49 tries of two draws each make 98. The ranges differ between this replay and the search, so
    // the check relies on each call advancing the generator by the same amount whatever its range.
    for (int i = 0; i < 98; ++i)
        Core().Random_Int(0, 1000);
    const int ninetyNinth = Core().Random_Int(0, 1000);
    NewIsland({"######", "######"});
    Core().Random_Seed(7);
    EXPECT_FALSE(Net().PickRandomFreeCell(CVector(2, 1), 3, cell));
    EXPECT_EQ(Core().Random_Int(0, 1000), ninetyNinth);
}

TEST_F(NetSearchesTest, PickRandomFreeCellWithNoGridCellInReachDoesNotFallBackOnTheBoxCorner)
{
    // An empty box drawn from would give its low corner: column 0 for a centre left of the grid.
    NewIsland({"......", "......"});
    // Around (-10, 1) the box covers columns -15 to -5, around (3, 40) it covers rows 35 to 45,
    // and radius -1 turns the bounds round, with 3 as the low column and 1 as the high one. In
    // each case no grid cell is left to draw.
    const struct
    {
        CVector centre;
        int radius;
    } cases[] = {{{-10, 1}, 5}, {{3, 40}, 5}, {{2, 1}, -1}};
    for (const auto& c : cases)
    {
        CVector cell = kUntouched;
        EXPECT_FALSE(Net().PickRandomFreeCell(c.centre, c.radius, cell))
            << Text(c.centre) << " r " << c.radius;
        EXPECT_EQ(Text(cell), Text(kUntouched));
    }
}

TEST_F(NetSearchesTest, FreeCellNearHumanLooksAllRoundTheRingAtDistanceThree)
{
    const std::vector<std::string> open(11, std::string(11, '.'));
    std::vector<std::string> withGap = open;
    // Maps are indexed by row first, so this blocks the cell (5, 2), the ring cell nearest to a
    // person at (5, 0).
    withGap[2][5] = '#';
    std::vector<std::string> ringBlocked = open;
    // Blocks the outline of the square from 2 to 8, which is the ring at distance 3 around (5, 5).
    // Cells inside and outside it stay free, so a search that strays from the ring would still
    // find something.
    for (int i = 2; i <= 8; ++i)
    {
        ringBlocked[2][static_cast<std::size_t>(i)] = ringBlocked[8][static_cast<std::size_t>(i)] = '#';
        ringBlocked[static_cast<std::size_t>(i)][2] = ringBlocked[static_cast<std::size_t>(i)][8] = '#';
    }
    // The result lies on the ring around b, as near to a as possible. With (5, 2) blocked, (4, 2)
    // and (6, 2) are both 3 away from (5, 0) and the smaller column wins. With b at (1, 1) only
    // column 4 and row 4 of the ring are on the grid; (0, 4) and (4, 0) are both 4 away from a,
    // and again the smaller column is taken.
    struct SCase
    {
        const char* name;
        std::vector<std::string> map;
        CVector a;
        CVector b;
        bool found;
        CVector cell;
    } const cases[] = {
        {"A above", open, {5, 0}, {5, 5}, true, {5, 2}},
        {"A to the right", open, {10, 5}, {5, 5}, true, {8, 5}},
        {"A below", open, {5, 10}, {5, 5}, true, {5, 8}},
        {"A to the left", open, {0, 5}, {5, 5}, true, {2, 5}},
        {"A beside B: the first of four at distance 3", open, {5, 5}, {5, 5}, true, {2, 5}},
        {"the nearest blocked: the first neighbour in scan order", withGap, {5, 0}, {5, 5}, true, {4, 2}},
        {"B near the corner: the ring is clipped", open, {0, 0}, {1, 1}, true, {0, 4}},
        {"every ring cell blocked", ringBlocked, {5, 0}, {5, 5}, false, kUntouched},
    };
    CHumanEntity* a = AddPerson(1, CVector(0, 0));
    CHumanEntity* b = AddPerson(2, CVector(0, 0));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland(c.map);
        a->MoveToCell(c.a);
        b->MoveToCell(c.b);
        CVector cell = kUntouched;
        EXPECT_EQ(Net().FindFreeCellNearHuman(*a, *b, cell), c.found);
        EXPECT_EQ(Text(cell), Text(c.cell));
    }
}

// The pocket (2, 2)-(2, 4) lies beside the gathering cell (3, 3) but behind walls; the person at
// (0, 3) walks round to the open side (4, 2)-(4, 4).
const std::vector<std::string> kPocketMap{".......", ".#####.", ".#.#...", ".#.....",
                                          ".#.#...", ".#####.", "......."};

TEST_F(NetSearchesTest, ApproachPointsChooseWhereToStandAndWhatToWorkAt)
{
    // cell is where the person stands and approach the gathering cell worked at. From (6, 2) the
    // three offsets around (3, 3) give (2, 3), (4, 3) and (4, 2) at distances 5, 3 and 2, so (4,
    // 2) is chosen. From (0, 3) the pocket cell (2, 3) is 2 away and wins despite the walls, as
    // this search does not ask for a path.
    struct SCase
    {
        const char* name;
        // One signature for searches with different arguments, so that they fit in one table;
        // those that begin at a fixed start ignore the person.
        std::function<bool(CNet&, const CHumanEntity&, SHumanCommand&)> search;
        CVector cell;
        CVector approach;
    } const cases[] = {
        {"reachable: the pocket is nearer but cannot be reached",
         [](CNet& net, const CHumanEntity& p, SHumanCommand& cmd)
         { return net.ChooseReachableApproachPoint(p, cmd); },
         {4, 3},
         {3, 3}},
        {"free: the nearest free cell, reachable or not",
         [](CNet& net, const CHumanEntity& p, SHumanCommand& cmd)
         { return net.ChooseFreeApproachPoint(p, cmd); },
         {2, 3},
         {3, 3}},
        {"from a start, by Manhattan distance over the given offsets",
         [](CNet& net, const CHumanEntity&, SHumanCommand& cmd) {
             return net.ChooseApproachPointFrom(CVector(6, 2),
                                                {CVector(-1, 0), CVector(1, 0), CVector(1, -1)}, cmd);
         },
         {4, 2},
         {3, 3}},
        {"from a start on the pocket's side",
         [](CNet& net, const CHumanEntity&, SHumanCommand& cmd) {
             return net.ChooseApproachPointFrom(CVector(0, 3), {CVector(1, 0), CVector(-1, 0)}, cmd);
         },
         {2, 3},
         {3, 3}},
    };
    CHumanEntity* person = AddPerson(1, CVector(0, 3));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland(kPocketMap);
        AddObject(QLMFramework::HUT_DEPOT_WOOD, CVector(3, 2), {CVector(3, 3)});
        SHumanCommand command;
        // The fraction has to be cut, not rounded: (3, 2) holds the object, whereas rounding 3.6
        // up would look at (4, 2), where there is none, and the search would fail.
        command.pos = CVector(3.6f, 2.4f);
        EXPECT_TRUE(c.search(Net(), *person, command));
        EXPECT_EQ(Text(command.cell), Text(c.cell));
        EXPECT_EQ(Text(command.approach), Text(c.approach));
        EXPECT_EQ(Text(command.pos), "(3,2)");
    }
}

TEST_F(NetSearchesTest, OnlyTheReachableChoiceSkipsAGatheringCellAnotherCommandUses)
{
    // Gathering cells (2, 2) and (4, 2) either side of the object at (3, 2); the person at (0, 2).
    struct SCase
    {
        const char* name;
        bool reachableVersion;
        bool taken;
        CVector cell;
        CVector approach;
    } const cases[] = {
        {"reachable, nothing taken: the near gathering cell", true, false, {1, 2}, {2, 2}},
        {"reachable, near one taken: the far one", true, true, {3, 1}, {4, 2}},
        {"free may share a gathering cell", false, true, {1, 2}, {2, 2}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland({".......", ".......", ".......", ".......", "......."});
        // Someone from an earlier case may still hold (2, 2) as an approach point, which would
        // spoil a case where nothing is taken.
        m_pWorld->m_Humans.clear();
        CHumanEntity* person = AddPerson(1, CVector(0, 2));
        AddObject(QLMFramework::HUT_DEPOT_EAT, CVector(3, 2), {CVector(2, 2), CVector(4, 2)});
        if (c.taken)
            TakeApproachPoint(CVector(2, 2));
        SHumanCommand command;
        command.pos = CVector(3, 2);
        // With (2, 2) taken, the reachable choice turns to (4, 2) and stands at (3, 1), 4 away
        // from the person, since (3, 2) holds the object itself. The free choice still stands at
        // (1, 2) and shares (2, 2).
        EXPECT_TRUE(c.reachableVersion ? Net().ChooseReachableApproachPoint(*person, command)
                                       : Net().ChooseFreeApproachPoint(*person, command));
        EXPECT_EQ(Text(command.cell), Text(c.cell));
        EXPECT_EQ(Text(command.approach), Text(c.approach));
    }
}

TEST_F(NetSearchesTest, ApproachPointsWithoutAnObjectOrAPlaceLeaveTheCommandAlone)
{
    // The object stands at (2, 0) in these cases, so a target of (1, 0) finds none. The target -1
    // must not wrap round when used as an unsigned index, and 1.0e10 does not fit an int. In the
    // blocked case the gathering cell (2, 1) has only blocked cells and the edge of the grid
    // around it.
    struct SCase
    {
        const char* name;
        std::vector<std::string> map;
        CVector target;
        std::vector<CVector> gathers;
    } const cases[] = {
        {"no object at the target", {".....", "....."}, {1, 0}, {{2, 1}}},
        {"a target off the grid", {".....", "....."}, {-1, 0}, {{2, 1}}},
        {"a target far off the grid", {".....", "....."}, {1.0e10f, 3}, {{2, 1}}},
        {"no free cell beside the gathering cell", {".###.", ".###."}, {2, 0}, {{2, 1}}},
        {"an object without gathering cells", {".....", "....."}, {2, 0}, {}},
    };
    using Search = bool (*)(CNet&, const CHumanEntity&, SHumanCommand&);
    // Lambdas without captures convert to plain function pointers, so one array holds the three
    // searches and each case runs through them all.
    const Search searches[] = {
        [](CNet& net, const CHumanEntity& p, SHumanCommand& cmd)
        { return net.ChooseReachableApproachPoint(p, cmd); },
        [](CNet& net, const CHumanEntity& p, SHumanCommand& cmd)
        { return net.ChooseFreeApproachPoint(p, cmd); },
        [](CNet& net, const CHumanEntity&, SHumanCommand& cmd)
        {
            std::vector<CVector> directions;
            CNet::ListDirections(directions);
            return net.ChooseApproachPointFrom(CVector(0, 0), directions, cmd);
        },
    };
    CHumanEntity* person = AddPerson(1, CVector(0, 0));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland(c.map);
        AddObject(QLMFramework::HUT_DEPOT_EAT, CVector(2, 0), c.gathers);
        for (const Search search : searches)
        {
            // A fresh command for each search, so that what one search wrote cannot hide or cause
            // a failure in the next.
            SHumanCommand command;
            command.pos = c.target;
            command.cell = kUntouched;
            command.approach = kUntouched;
            EXPECT_FALSE(search(Net(), *person, command));
            EXPECT_EQ(Text(command.cell), Text(kUntouched));
            EXPECT_EQ(Text(command.approach), Text(kUntouched));
        }
    }
    // Every candidate of the reachable choice walled off from the person.
    NewIsland({"..#..", "..#.."});
    // Column 2 is a wall from top to bottom, with the person at (0, 0) on one side and the free
    // cells beside (4, 1) on the other. Only the reachable choice is tried, because the other
    // searches do not look for a path.
    AddObject(QLMFramework::HUT_DEPOT_EAT, CVector(4, 0), {CVector(4, 1)});
    SHumanCommand command;
    command.pos = CVector(4, 0);
    command.cell = kUntouched;
    EXPECT_FALSE(Net().ChooseReachableApproachPoint(*person, command));
    EXPECT_EQ(Text(command.cell), Text(kUntouched));
}

} // namespace
