/*
 * Checks what the world answers about cells, blocks, objects, ferns, stones, screen points and
 * queued commands, and how it writes and clears cells. Small islands are drawn as rows of
 * characters, and things are put on them through the fixture's helpers. A placed object is
 * recorded in several places at once: the object list, the grid of anchors, and the kind and owner
 * of its footprint cells. The helpers fill these together, and the removal tests check that they
 * are cleared together. Skins, ferns, tools and precious stones lie in lists of their own, so the
 * vacancy queries have to look there as well as at the grid.
 */
#include "world/TerrainEntity.h"

#include "framework/scene/Timer.h"
#include "framework/util/Exceptions.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/UniqueObject.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Tools.h"
#include "tribe/HumanEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using QLMFramework::CGrassEntity;
using QLMFramework::CHumanEntity;
using QLMFramework::CObject;
using QLMFramework::CPuzzlePartEntity;
using QLMFramework::CSkinesEntity;
using QLMFramework::CToolsEntity;
using QLMFramework::CVector;
using QLMFramework::SHumanCommand;
using QLMFramework::STerrainCell;
using QLMFramework::SUniqueObject;

// Whole cell coordinates, signed so that a case can name a cell outside the grid, such as column
// -1.
struct SCell
{
    int x;
    int y;
};

class TerrainQueriesTest : public QLMTest::CWorldFixture
{
protected:
    // Handed to the entity manager and hung under the world, as the world's own placement does.
    template <class T> T* Adopt(T* entity)
    {
        // Expects an object made with new and hands the same pointer back, so that creating and
        // registering fit into one expression. It enters the object in none of the world's own
        // lists; that is left to the caller.
        m_Session.Engine().m_pEntityManager->AddEntity(entity);
        entity->SetParent(m_pWorld);
        return entity;
    }

    template <class T> T* Lay(T* thing, const CVector& cell)
    {
        // The caller still has to add the thing to its list, such as m_Grass or m_Skins, since the
        // queries search those lists.
        Adopt(thing)->SetCell(cell);
        return thing;
    }

    // The fixture keeps the prototype until the test ends. The wood and stones are what the object
    // adds to storage, and removing the object takes them off again.
    const SUniqueObject* Prototype(std::int32_t kind, std::int32_t wood = 0, std::int32_t stones = 0)
    {
        auto prototype = std::make_unique<SUniqueObject>();
        prototype->m_nKind = kind;
        prototype->m_Resources.AddWood(wood);
        prototype->m_Resources.AddStones(stones);
        m_Prototypes.push_back(std::move(prototype));
        return m_Prototypes.back().get();
    }

    // Registers the object at its anchor cell; the footprint cells become hut cells it owns.
    CObject* Place(CObject* object, const SCell& anchor, const std::vector<SCell>& footprint)
    {
        // The anchor is the one cell through which the object can later be looked up or removed.
        Adopt(object)->SetCell(CVector(static_cast<float>(anchor.x), static_cast<float>(anchor.y)));
        m_pWorld->m_Objects.push_back(object);
        m_pWorld->m_ObjectGrid.At(anchor.x, anchor.y) = object;
        // The footprint cells become HUT_1 whatever kind the prototype has. The anchor cell is
        // written only if the list names it, so an empty footprint leaves the cell grid untouched.
        for (const SCell& c : footprint)
            m_pWorld->m_CellGrid.At(c.x, c.y) = STerrainCell{QLMFramework::HUT_1, object};
        return object;
    }

    // For objects with a prototype; an object without one goes through the other overload.
    CObject* Place(const SUniqueObject* prototype, const SCell& anchor, const std::vector<SCell>& footprint)
    {
        return Place(new CObject(prototype, 0.0f, CVector(0.0f, 0.0f)), anchor, footprint);
    }

    // Lists the kinds row by row, so cell (x, y) is at y * width + x: in a grid three wide, (1, 1)
    // is entry 4. Comparing two such lists shows a change in any cell.
    std::vector<std::int32_t> Kinds() const
    {
        std::vector<std::int32_t> kinds;
        for (std::uint32_t y = 0; y < m_pWorld->m_CellGrid.m_nHeight; ++y)
        {
            for (std::uint32_t x = 0; x < m_pWorld->m_CellGrid.m_nWidth; ++x)
                kinds.push_back(m_pWorld->m_CellGrid.At(x, y).kind);
        }
        return kinds;
    }

    // Held by pointer, so a prototype keeps its address when the vector grows; the placed objects
    // were given that address.
    std::vector<std::unique_ptr<SUniqueObject>> m_Prototypes;
};

TEST_F(TerrainQueriesTest, OnlyPassableAndEmptyKindsAreFree)
{
    struct SCase
    {
        std::int32_t kind;
        bool free;
    };
    const SCase cases[] = {
        {QLMFramework::PASSABILITY, true},   {QLMFramework::NONE, true},
        {QLMFramework::TAKE_GATHER, false},  {QLMFramework::IMPASSABILITY, false},
        {QLMFramework::DEEP_WATER, false},   {QLMFramework::HUMAN, false},
        {QLMFramework::DINO, false},         {QLMFramework::HUT_1, false},
        {QLMFramework::PALM_1_EMPTY, false},
    };
    QLMTest::BuildIsland(*m_pWorld, {"..."});
    for (const SCase& c : cases)
    {
        // Written straight into the grid, because SetCellKind would also remove an object standing
        // there.
        m_pWorld->m_CellGrid.At(1, 0).kind = c.kind;
        // Inside the grid both queries must agree; they differ outside it, where one throws and
        // the other answers false.
        EXPECT_EQ(m_pWorld->IsCellKindFree(1, 0), c.free) << c.kind;
        EXPECT_EQ(m_pWorld->IsCellFree(1, 0), c.free) << c.kind;
    }
}

TEST_F(TerrainQueriesTest, CellsAndBlocksOutsideTheGridAreNeverFree)
{
    struct SCase
    {
        const char* name;
        SCell cell;
        bool cellFree;
        bool blockFree;
    };
    // A block is the cell with its eight neighbours, so a cell on the edge can be free while its
    // block isn't, as part of the block lies outside.
    const SCase cases[] = {
        {"a passable cell in the middle", {1, 1}, true, true},
        {"an empty cell of the top edge", {1, 0}, true, false},
        {"an empty cell of the left edge", {0, 2}, true, false},
        {"the bottom right corner", {4, 3}, true, false},
        {"a block holding deep water", {2, 2}, true, false},
        {"a block holding a blocked cell", {3, 1}, true, false},
        {"column -1", {-1, 1}, false, false},
        {"column equal to the width", {5, 1}, false, false},
        {"row -1", {1, -1}, false, false},
        {"row equal to the height", {1, 4}, false, false},
    };
    // Five columns by four rows, with deep water at (3, 2) and a blocked cell at (4, 0). The block
    // around (2, 2) covers columns 1 to 3 and rows 1 to 3 and so takes in the water.
    QLMTest::BuildIsland(*m_pWorld, {"....#", ".p...", "...~.", "....."});
    for (const SCase& c : cases)
    {
        EXPECT_EQ(m_pWorld->IsCellFree(c.cell.x, c.cell.y), c.cellFree) << c.name;
        EXPECT_EQ(m_pWorld->IsBlockFree(c.cell.x, c.cell.y), c.blockFree) << c.name;
        // Nothing lies on this island, so vacant and free must give the same answers.
        EXPECT_EQ(m_pWorld->IsCellVacant(c.cell.x, c.cell.y), c.cellFree) << c.name;
        EXPECT_EQ(m_pWorld->IsBlockVacant(c.cell.x, c.cell.y), c.blockFree) << c.name;
    }
}

// This query doesn't answer false beyond the edge as IsCellFree does, so a caller has to keep
// within the grid or handle the exception. The cases step just past each of the four sides.
TEST_F(TerrainQueriesTest, IsCellKindFreeOutsideTheGridThrowsOutOfRange)
{
    QLMTest::BuildIsland(*m_pWorld, {"...", "..."});
    const SCell outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}};
    for (const SCell& c : outside)
        EXPECT_THROW(m_pWorld->IsCellKindFree(c.x, c.y), QLM_Exception::Out_of_range) << c.x << "," << c.y;
}

TEST_F(TerrainQueriesTest, IsCellVacantLooksAtWhatLiesOnTheCell)
{
    enum class EThing
    {
        Nothing,
        Skins,
        Fern,
        Tools,
        Part
    };
    struct SCase
    {
        const char* name;
        EThing thing;
        bool hidden;
        float alpha;
        // Fractions are allowed here, so that a thing can lie between two cells.
        CVector at;
        bool vacant;
        bool blockVacant;
    };
    // Each kind of thing has its own rule. Skins and precious stones count unless hidden, a fern
    // counts even when hidden, and tools go by full opacity whatever the hidden flag says. Skins
    // at (1.5, 1) block neither the cell nor the block, so positions are compared exactly and not
    // cut to a cell.
    const SCase cases[] = {
        {"a free cell with nothing on it", EThing::Nothing, false, 1.0f, {1, 1}, true, true},
        {"hidden skins", EThing::Skins, true, 1.0f, {1, 1}, true, true},
        {"shown skins", EThing::Skins, false, 1.0f, {1, 1}, false, false},
        {"a fern", EThing::Fern, false, 1.0f, {1, 1}, false, false},
        {"a hidden fern still counts", EThing::Fern, true, 1.0f, {1, 1}, false, false},
        {"fully shown tools, hidden flag or not", EThing::Tools, true, 1.0f, {1, 1}, false, false},
        {"tools still fading in", EThing::Tools, false, 0.5f, {1, 1}, true, true},
        {"a shown precious stone", EThing::Part, false, 1.0f, {1, 1}, false, false},
        {"a hidden precious stone", EThing::Part, true, 1.0f, {1, 1}, true, true},
        {"skins on the neighbouring cell", EThing::Skins, false, 1.0f, {2, 1}, true, false},
        {"skins between two cells", EThing::Skins, false, 1.0f, {1.5f, 1.0f}, true, true},
    };
    QLMTest::BuildIsland(*m_pWorld, {"...", "...", "..."});
    for (const SCase& c : cases)
    {
        CObject* thing = nullptr;
        switch (c.thing)
        {
        case EThing::Nothing:
            break;
        case EThing::Skins:
            m_pWorld->m_Skins.push_back(Lay(new CSkinesEntity(), c.at));
            thing = m_pWorld->m_Skins.back();
            break;
        case EThing::Fern:
            m_pWorld->m_Grass.push_back(Lay(new CGrassEntity(), c.at));
            thing = m_pWorld->m_Grass.back();
            break;
        case EThing::Tools:
            m_pWorld->m_Tools.push_back(Lay(new CToolsEntity(QLMFramework::TOOLS_AX), c.at));
            thing = m_pWorld->m_Tools.back();
            break;
        case EThing::Part:
            m_pWorld->m_PuzzleParts.push_back(Lay(new CPuzzlePartEntity(), c.at));
            thing = m_pWorld->m_PuzzleParts.back();
            break;
        }
        // Both values are set for each thing, so a case shows which of them its rule looks at.
        if (thing)
        {
            thing->m_bHidden = c.hidden;
            thing->SetAlpha(c.alpha);
        }

        EXPECT_EQ(m_pWorld->IsCellVacant(1, 1), c.vacant) << c.name;
        EXPECT_EQ(m_pWorld->IsBlockVacant(1, 1), c.blockVacant) << c.name;
        // The plain query reads the grid alone, and lying things leave no mark there.
        EXPECT_TRUE(m_pWorld->IsCellFree(1, 1)) << c.name;

        // The lists hold plain pointers, so clearing them only makes the world forget the thing;
        // it has to be killed separately before the next case.
        if (thing)
            thing->Kill();
        m_pWorld->m_Skins.clear();
        m_pWorld->m_Grass.clear();
        m_pWorld->m_Tools.clear();
        m_pWorld->m_PuzzleParts.clear();
    }
}

TEST_F(TerrainQueriesTest, IsBlockVacantFailsWhenAnyOfTheNineCellsIsTaken)
{
    struct SCase
    {
        SCell centre;
        bool vacant;
    };
    // The fern lies at (3, 3). The block around (2, 2) spans 1 to 3 both ways and reaches it at a
    // corner, while the one around (3, 1) ends at row 2 and misses it.
    const SCase cases[] = {{{1, 1}, true}, {{2, 2}, false}, {{3, 3}, false}, {{3, 1}, true}, {{2, 3}, false}};
    QLMTest::BuildIsland(*m_pWorld, {".....", ".....", ".....", ".....", "....."});
    m_pWorld->m_Grass.push_back(Lay(new CGrassEntity(), CVector(3.0f, 3.0f)));
    for (const SCase& c : cases)
        EXPECT_EQ(m_pWorld->IsBlockVacant(c.centre.x, c.centre.y), c.vacant)
            << c.centre.x << "," << c.centre.y;
}

TEST_F(TerrainQueriesTest, SetBlockKindWritesOnlyTheKindsOfTheCellsInsideTheGrid)
{
    QLMTest::BuildIsland(*m_pWorld, {"...", "...", "..."});
    CObject* hut = Place(Prototype(QLMFramework::HUT_1), {1, 1}, {{1, 1}});

    // Around (0, 0) the block runs from -1 to 1 both ways, so four of its nine cells lie inside
    // and are written; the rest are skipped without an error.
    m_pWorld->SetBlockKind(0, 0, QLMFramework::DINO);

    const std::vector<std::int32_t> expected = {QLMFramework::DINO, QLMFramework::DINO, QLMFramework::NONE,
                                                QLMFramework::DINO, QLMFramework::DINO, QLMFramework::NONE,
                                                QLMFramework::NONE, QLMFramework::NONE, QLMFramework::NONE};
    EXPECT_EQ(Kinds(), expected);
    // The hut's cell gets the new kind, but its owner and its anchor entry stay. This is unlike
    // SetCellKind, which removes the object.
    EXPECT_EQ(m_pWorld->m_CellGrid.At(1, 1).owner, hut);
    EXPECT_EQ(m_pWorld->GetObjectAt(1, 1), hut);
}

TEST_F(TerrainQueriesTest, SetCellKindOutsideTheGridChangesNothing)
{
    // One step past each side, and a value far beyond the grid that still fits into an int.
    const CVector outside[] = {{-1.0f, 0.0f}, {3.0f, 0.0f}, {0.0f, 2.0f}, {0.0f, -1.0f}, {1e9f, 0.0f}};
    QLMTest::BuildIsland(*m_pWorld, {".#p", "~.."});
    const std::vector<std::int32_t> before = Kinds();
    for (const CVector& cell : outside)
    {
        // Besides the refusal, the whole grid is compared, so a write that landed in a wrong cell
        // would show.
        EXPECT_FALSE(m_pWorld->SetCellKind(cell, QLMFramework::DINO)) << cell.x << "," << cell.y;
        EXPECT_EQ(Kinds(), before) << cell.x << "," << cell.y;
    }
}

TEST_F(TerrainQueriesTest, SetCellKindCutsTheCellTowardZeroAndRemovesTheObjectThere)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "...."});
    // Three cells belong to the hut, and its anchor is (2, 1).
    CObject* hut = Place(Prototype(QLMFramework::HUT_1), {2, 1}, {{2, 1}, {3, 1}, {2, 0}});

    // (2.9, 1.7) is cut to (2, 1), the hut's anchor. On the next line -0.5 is cut to 0, so it
    // counts as inside, whereas -1 doesn't.
    EXPECT_TRUE(m_pWorld->SetCellKind(CVector(2.9f, 1.7f), QLMFramework::IMPASSABILITY));
    EXPECT_TRUE(m_pWorld->SetCellKind(CVector(-0.5f, 0.0f), QLMFramework::DEEP_WATER));

    EXPECT_TRUE(hut->m_bDead);
    EXPECT_TRUE(m_pWorld->m_Objects.empty());
    EXPECT_EQ(m_pWorld->GetObjectAt(2, 1), nullptr);
    const STerrainCell& anchor = m_pWorld->m_CellGrid.At(2, 1);
    // Removal sets the hut's cells to NONE, so it has to happen before the new kind is written, or
    // this cell would end up empty.
    EXPECT_EQ(anchor.kind, QLMFramework::IMPASSABILITY);
    EXPECT_EQ(anchor.owner, nullptr);
    // This cell belonged to the hut but wasn't named in the call, so it is just emptied.
    EXPECT_EQ(m_pWorld->m_CellGrid.At(3, 1).kind, QLMFramework::NONE);
    EXPECT_EQ(m_pWorld->m_CellGrid.At(0, 0).kind, QLMFramework::DEEP_WATER);
}

// The kind comes from each object's prototype, and the footprints are left empty to show that the
// cell grid plays no part. Ferns and tools are kept in other lists, so they count 0 here. With two
// huts, the one placed first is returned.
TEST_F(TerrainQueriesTest, CountsAndFindsByKindWalkTheObjectListOnly)
{
    QLMTest::BuildIsland(*m_pWorld, {"....."});
    const SUniqueObject* hutPrototype = Prototype(QLMFramework::HUT_1);
    CObject* firstHut = Place(hutPrototype, {0, 0}, {});
    CObject* depot = Place(Prototype(QLMFramework::HUT_DEPOT_EAT), {1, 0}, {});
    Place(hutPrototype, {2, 0}, {});
    m_pWorld->m_Grass.push_back(Lay(new CGrassEntity(), CVector(3.0f, 0.0f)));
    m_pWorld->m_Tools.push_back(Lay(new CToolsEntity(QLMFramework::TOOLS_AX), CVector(4.0f, 0.0f)));

    struct SCase
    {
        std::int32_t kind;
        int count;
        CObject* first;
    };
    const SCase cases[] = {
        {QLMFramework::HUT_1, 2, firstHut},       {QLMFramework::HUT_DEPOT_EAT, 1, depot},
        {QLMFramework::STABLE, 0, nullptr},       {QLMFramework::FERN_HEALTH, 0, nullptr},
        {QLMFramework::TOOLS_OBJECT, 0, nullptr},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(m_pWorld->CountObjectsOfKind(c.kind), c.count) << c.kind;
        EXPECT_EQ(m_pWorld->FindObjectOfKind(c.kind), c.first) << c.kind;
    }
}

TEST_F(TerrainQueriesTest, FernsAreFoundAndRemovedFirstMatchFirst)
{
    QLMTest::BuildIsland(*m_pWorld, {"...", "..."});
    CGrassEntity* first = Lay(new CGrassEntity(), CVector(2.0f, 1.0f));
    CGrassEntity* elsewhere = Lay(new CGrassEntity(), CVector(0.0f, 0.0f));
    CGrassEntity* second = Lay(new CGrassEntity(), CVector(2.0f, 1.0f));
    // The two ferns on one cell are kept apart in the list by a third, so both the choice of the
    // first and the order after removal can be checked.
    m_pWorld->m_Grass = {first, elsewhere, second};

    struct SCase
    {
        CVector cell;
        CGrassEntity* found;
    };
    // The cell asked for is cut to whole numbers: (2.7, 1.2) finds the fern at (2, 1).
    const SCase cases[] = {
        {{2.0f, 1.0f}, first},   {{2.7f, 1.2f}, first},     {{0.0f, 0.0f}, elsewhere},
        {{1.0f, 1.0f}, nullptr}, {{-1.0f, -1.0f}, nullptr}, {{5.0f, 9.0f}, nullptr},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_pWorld->FindGrassAtCell(c.cell), c.found) << c.cell.x << "," << c.cell.y;

    // One call removes one fern. The other on the same cell stays, the list keeps its order, and
    // the next search finds the second.
    EXPECT_TRUE(m_pWorld->RemoveGrassAtCell(CVector(2.0f, 1.0f)));
    EXPECT_TRUE(first->m_bDead);
    EXPECT_FALSE(second->m_bDead);
    EXPECT_EQ(m_pWorld->m_Grass, (std::vector<CGrassEntity*>{elsewhere, second}));
    EXPECT_EQ(m_pWorld->FindGrassAtCell(CVector(2.0f, 1.0f)), second);

    EXPECT_FALSE(m_pWorld->RemoveGrassAtCell(CVector(1.0f, 1.0f)));
    EXPECT_FALSE(m_pWorld->RemoveGrassAtCell(CVector(-1.0f, 0.0f)));
    EXPECT_EQ(m_pWorld->m_Grass.size(), 2u);
}

TEST_F(TerrainQueriesTest, OpenPuzzlePartsShowsTheTotemsMissingStonesOneAfterAnother)
{
    // Makes a stone of the given totem and lists it. The order of the calls sets the order of the
    // list, and so the order of the reveal.
    auto part = [this](std::int32_t totem, bool found)
    {
        CPuzzlePartEntity* stone = Adopt(new CPuzzlePartEntity());
        stone->m_nTotem = totem;
        stone->m_bFound = found;
        m_pWorld->m_PuzzleParts.push_back(stone);
        return stone;
    };
    CPuzzlePartEntity* a = part(1, true);
    CPuzzlePartEntity* other = part(2, false);
    CPuzzlePartEntity* b = part(1, false);
    CPuzzlePartEntity* c = part(1, false);
    // A reveal already under way starts again from the new schedule.
    c->StartShowTimer(50.0f, 5.0f);

    EXPECT_FALSE(m_pWorld->AreAllPuzzlePartsFound(1));
    EXPECT_FALSE(m_pWorld->AreAllPuzzlePartsFound(2));
    // No stone belongs to totem 3, and with none missing the answer is true.
    EXPECT_TRUE(m_pWorld->AreAllPuzzlePartsFound(3));

    m_pWorld->OpenPuzzleParts(1);

    struct SCase
    {
        const char* name;
        CPuzzlePartEntity* part;
        float eventTime; // 0: no reveal
    };
    // Missing stones get slots 100 apart in list order: B is first at 100 and C second at 200. A
    // stone already found or of another totem is passed over and uses no slot.
    const SCase cases[] = {
        {"A, already found", a, 0.0f},
        {"another totem's stone", other, 0.0f},
        {"B", b, 100.0f},
        {"C", c, 200.0f},
    };
    for (const SCase& s : cases)
    {
        SCOPED_TRACE(s.name);
        QLMFramework::CTimer* timer = s.part->GetShowTimer();
        // Fatal, because the lines below rely on the timer being there exactly when a reveal is
        // expected.
        ASSERT_EQ(timer != nullptr, s.eventTime != 0.0f);
        if (!timer)
            continue;
        ASSERT_NE(timer->FindEvent(QLMFramework::kObjectTimerEvent), nullptr);
        EXPECT_EQ(timer->FindEvent(QLMFramework::kObjectTimerEvent)->m_fTime, s.eventTime);
        // The clock must stand at zero, which for C shows that the earlier reveal, set to 50, was
        // replaced.
        EXPECT_EQ(timer->m_fTime, 0.0f);
    }

    b->m_bFound = true;
    c->m_bFound = true;
    EXPECT_TRUE(m_pWorld->AreAllPuzzlePartsFound(1));
}

TEST_F(TerrainQueriesTest, IsPointOnScreenIncludesTheLeftAndTopEdgesOnly)
{
    struct SCase
    {
        CVector point;
        bool onScreen;
    };
    const SCase cases[] = {
        {{899.0f, 10.0f}, true},  {{900.0f, 10.0f}, false}, {{100.0f, 0.0f}, true},
        {{99.0f, 10.0f}, false},  {{500.0f, 599.0f}, true}, {{500.0f, 600.0f}, false},
        {{500.0f, -1.0f}, false},
    };
    // The world is shifted 100 to the left, so the screen shows world x from 100 to 899 and y from
    // 0 to 599. Point 899 falls on screen column 799 and is visible; 900 falls on 800 and isn't.
    m_pWorld->SetPosition(-100.0f, 0.0f);
    for (const SCase& c : cases)
        EXPECT_EQ(m_pWorld->IsPointOnScreen(c.point), c.onScreen) << c.point.x << "," << c.point.y;
}

TEST_F(TerrainQueriesTest, RemoveObjectAtClearsItsCellsListsAndStorage)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "...."});
    // Filled by hand, since the placing helper adds nothing to the storage.
    m_pWorld->m_StorageCapacity.AddWood(100);
    m_pWorld->m_StorageCapacity.AddStones(50);
    CObject* neighbour = Place(Prototype(QLMFramework::HUT_2), {0, 0}, {{0, 0}});
    CObject* depot = Place(Prototype(QLMFramework::HUT_DEPOT_WOOD, 30, 20), {2, 1}, {{2, 1}, {3, 1}, {2, 0}});
    // One of the depot's cells gets another kind but keeps its owner. It must be cleared all the
    // same, so the cells have to be found by owner and not by kind.
    m_pWorld->m_CellGrid.At(3, 1).kind = QLMFramework::TAKE_GATHER;

    EXPECT_TRUE(m_pWorld->RemoveObjectAt(CVector(2.0f, 1.0f)));

    EXPECT_TRUE(depot->m_bDead);
    EXPECT_FALSE(neighbour->m_bDead);
    EXPECT_EQ(m_pWorld->m_Objects, (std::vector<CObject*>{neighbour}));
    EXPECT_EQ(m_pWorld->GetObjectAt(2, 1), nullptr);
    EXPECT_EQ(m_pWorld->GetObjectAt(0, 0), neighbour);
    const SCell cleared[] = {{2, 1}, {3, 1}, {2, 0}};
    for (const SCell& c : cleared)
    {
        const STerrainCell& cell = m_pWorld->m_CellGrid.At(c.x, c.y);
        EXPECT_EQ(cell.kind, QLMFramework::NONE) << c.x << "," << c.y;
        EXPECT_EQ(cell.owner, nullptr) << c.x << "," << c.y;
    }
    EXPECT_EQ(m_pWorld->m_CellGrid.At(0, 0).owner, neighbour);
    // The cell shows HUT_1 although the prototype is HUT_2, because the helper writes that kind
    // into each footprint.
    EXPECT_EQ(m_pWorld->m_CellGrid.At(0, 0).kind, QLMFramework::HUT_1);
    // The depot's share goes: 100 - 30 = 70 wood and, below, 50 - 20 = 30 stones.
    EXPECT_EQ(m_pWorld->m_StorageCapacity.GetWood(), 70);
    EXPECT_EQ(m_pWorld->m_StorageCapacity.GetStones(), 30);
}

// Without a prototype there is no share to take off, so the storage stays at 40, while the object
// itself is still removed from the list.
TEST_F(TerrainQueriesTest, RemoveObjectAtWithoutAPrototypeLeavesTheStorageAlone)
{
    QLMTest::BuildIsland(*m_pWorld, {"..", ".."});
    m_pWorld->m_StorageCapacity.AddWood(40);
    CObject* bare = Place(new CObject(), {1, 1}, {{1, 1}});

    EXPECT_TRUE(m_pWorld->RemoveObjectAt(CVector(1.0f, 1.0f)));

    EXPECT_TRUE(bare->m_bDead);
    EXPECT_TRUE(m_pWorld->m_Objects.empty());
    EXPECT_EQ(m_pWorld->m_StorageCapacity.GetWood(), 40);
}

TEST_F(TerrainQueriesTest, RemoveObjectAtAnEmptyOrOutsideCellIsRefused)
{
    // (1, 1) is covered by the hut but isn't its anchor, so it is refused like an empty cell; the
    // others are bare or outside the grid.
    const CVector cells[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, 0.0f},
                             {3.0f, 0.0f}, {0.0f, 2.0f}, {-1e9f, 1e9f}};
    QLMTest::BuildIsland(*m_pWorld, {"...", "..."});
    CObject* hut = Place(Prototype(QLMFramework::HUT_1), {2, 1}, {{2, 1}, {1, 1}});
    const std::vector<std::int32_t> before = Kinds();
    for (const CVector& cell : cells)
    {
        EXPECT_FALSE(m_pWorld->RemoveObjectAt(cell)) << cell.x << "," << cell.y;
        EXPECT_EQ(Kinds(), before) << cell.x << "," << cell.y;
    }
    EXPECT_FALSE(hut->m_bDead);
    EXPECT_EQ(m_pWorld->m_Objects.size(), 1u);
}

TEST_F(TerrainQueriesTest, ApproachPointsAndTargetCellsOfQueuedCommandsAreTaken)
{
    // Fills in just the two places the queries compare and leaves the rest of the command at its
    // defaults.
    auto command = [](const CVector& approach, const CVector& cell)
    {
        auto queued = std::make_unique<SHumanCommand>();
        queued->approach = approach;
        queued->cell = cell;
        return queued;
    };
    // With nobody in the world nothing can be taken.
    EXPECT_FALSE(m_pWorld->IsApproachPointTaken(CVector(2.0f, 3.0f)));

    // Puts the person straight into the world's list, without AddHuman, so no cell is marked and
    // the queued commands are all that the queries have to go by.
    auto person = [this](std::int32_t id)
    {
        CHumanEntity* human =
            Adopt(new CHumanEntity(m_pWorld->m_pNet, id, {}, 20.0f, false, CVector(0.0f, 0.0f), "Person"));
        m_pWorld->m_Humans.push_back(human);
        return human;
    };
    CHumanEntity* first = person(1);
    // The second person has no commands, so the search has to pass over an empty queue to reach
    // the third.
    person(2);
    CHumanEntity* third = person(3);
    first->AddCommand(command({2.0f, 3.0f}, {4.0f, 5.0f}));
    // A command further back in the queue counts as well as the one at its front.
    first->AddCommand(command({6.0f, 1.0f}, {7.0f, 7.0f}));
    third->AddCommand(command({8.0f, 8.0f}, {9.0f, 0.0f}));

    struct SCase
    {
        CVector cell;
        bool approachTaken;
        bool targetTaken;
    };
    // Approach points and target cells are kept apart: (2, 3) is taken as the first and free as
    // the second. The comparison is exact, so (2, 3.5) isn't cut to (2, 3), and (3, 2) makes sure
    // that x and y aren't mixed up.
    const SCase cases[] = {
        {{2.0f, 3.0f}, true, false},  {{4.0f, 5.0f}, false, true},  {{6.0f, 1.0f}, true, false},
        {{7.0f, 7.0f}, false, true},  {{8.0f, 8.0f}, true, false},  {{9.0f, 0.0f}, false, true},
        {{2.0f, 3.5f}, false, false}, {{3.0f, 2.0f}, false, false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(m_pWorld->IsApproachPointTaken(c.cell), c.approachTaken) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(m_pWorld->IsTargetCellTaken(c.cell), c.targetTaken) << c.cell.x << "," << c.cell.y;
    }
}

} // namespace
