/*
 * Checks how a terrain world draws its background tiles, and what clearing, pausing and resuming
 * it do to everything living on it. The background tests run an engine with six real sprites and
 * read back the quads of a frame, while the filtering test renders with a recording core and no
 * engine. The other tests build an island from rows of text, fill it through the world's own Add
 * functions or by direct registration, call ClearWorld, Pause or Resume, and inspect flags, lists,
 * pointers and grids. Killed entities are marked m_bDead at once and deleted by the entity manager
 * in a later step, so their pointers may be read only before the session steps again.
 */
#include "world/TerrainEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanLook.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Animals.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "platform/Core.h"
#include "platform/HeadlessCore.h"
#include "support/Tones.h"
#include "tribe/HumanEntity.h"
#include "world/ChooseRegionEntity.h"
#include "world/Net.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CChooseRegionEntity;
using QLMFramework::CEngine;
using QLMFramework::CEntity;
using QLMFramework::CHumanEntity;
using QLMFramework::CObject;
using QLMFramework::CTerrainEntity;
using QLMFramework::CVector;
using QLMFramework::STerrainCell;

using Corners = std::vector<CVector>;

// The cell is in grid units, and the id also makes the name: id 2 gives "P2".
CHumanEntity* AddPerson(CTerrainEntity& world, std::int32_t id, const CVector& cell)
{
    return world.AddHuman(cell, id, 20.0f, false, QLMFramework::SHumanLook(), "P" + std::to_string(id), 1);
}

// An object registered at the cell as placing would leave it, its footprint a blocked cell.
template <class T>
T* PutOnGrid(QLMFramework::EntityManager& manager, CTerrainEntity& world, T* object, int x, int y)
{
    manager.AddEntity(object);
    object->SetParent(&world);
    object->m_pTerrain = &world;
    // The grids are indexed with unsigned numbers, so x and y must not be negative: -1 would turn
    // into 4294967295.
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    world.m_ObjectGrid.At(ux, uy) = object;
    // Only this one cell is stamped. A test that wants a larger footprint sets the further cells
    // itself, with the same owner.
    world.m_CellGrid.At(ux, uy) = STerrainCell{QLMFramework::IMPASSABILITY, object};
    world.m_Objects.push_back(object);
    object->SetCell(CVector(static_cast<float>(x), static_cast<float>(y)));
    return object;
}

// Six 1024 x 1024 background pictures drawn from their top-left corners. The resource script names
// files relative to the working directory, so this runs inside the temporary folder.
class TerrainBackgroundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so it is kept here and put back in
        // TearDown; otherwise later tests would run in this folder.
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        // The picture has 4 x 4 texels although the sprites claim 1024 x 1024. That is enough,
        // since these tests compare quad corners and vertex colours and do not look at texels.
        const std::vector<std::uint32_t> texels(4 * 4, 0xFFFFFFFF);
        QLMTest::WritePng("island.png", 4, 4, texels.data());
        std::ofstream script("island.res");
        script << "Texture Island { filename = \"island.png\" }\n";
        for (int n = 1; n <= 6; ++n)
            script << "Sprite BG_Island__" << n << " { texture = Island rect = 0, 0, 1024, 1024 }\n";
        // Closing writes the buffered script to disk before the engine is booted with it.
        script.close();
        // If booting fails, the assertion leaves SetUp and gtest skips the test body but still
        // runs TearDown, so the directory is restored all the same.
        ASSERT_TRUE(m_Session.Boot<CEngine>([](CEngine& e) { e.m_sResourceScript = "island.res"; }));
        m_pWorld = new CTerrainEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pWorld);
    }
    // Runs before the fixture's members are destroyed, so the process has left the session's
    // folder by the time the session ends.
    void TearDown() override { std::filesystem::current_path(m_OldCwd); }

    // The top-left corners of the quads of the next picture.
    Corners DrawnCorners()
    {
        m_Session.Step();
        Corners corners;
        for (const SQuad& quad : m_Session.Core().GetQuads())
            corners.emplace_back(quad.v[0].x, quad.v[0].y);
        return corners;
    }

    QLMTest::CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
    CTerrainEntity* m_pWorld = nullptr;
};

// The tiles form three columns and two rows, and the corners are compared in drawing order, row by
// row. At offset (-1500, -1000) the first column spans x -1500 to -476 and is skipped, while the
// second starts at -476 and the third at -1500 + 2048 = 548.
TEST_F(TerrainBackgroundTest, OnlyTilesOverlappingTheScreenAreDrawn)
{
    struct SCase
    {
        const char* what;
        CVector offset;
        // Counts from 0, while the case texts and the sprite names count from 1: the value 2 takes
        // away the third tile, whose corner would be (548, -1000).
        int withoutPicture; // a tile whose sprite is missing; -1 for none
        Corners drawn;
    };
    // The edge cases rest on an 800 x 600 screen. At x offset -1248 the third tile starts at 2048
    // - 1248 = 800, and at y offset -424 the second row starts at 1024 - 424 = 600; a tile that
    // merely touches an edge is not drawn. Truncation goes toward zero, so -1500.75 becomes -1500
    // and not -1501.
    const SCase cases[] = {
        {"tiles 1 and 4 wholly left of the screen",
         {-1500.0f, -1000.0f},
         -1,
         {{-476.0f, -1000.0f}, {548.0f, -1000.0f}, {-476.0f, 24.0f}, {548.0f, 24.0f}}},
        {"the offset truncated",
         {-1500.75f, -1000.5f},
         -1,
         {{-476.0f, -1000.0f}, {548.0f, -1000.0f}, {-476.0f, 24.0f}, {548.0f, 24.0f}}},
        {"home position", {0.0f, 0.0f}, -1, {{0.0f, 0.0f}}},
        {"tile 1 touching the left edge, tile 5 the bottom edge", {-1024.0f, -424.0f}, -1, {{0.0f, -424.0f}}},
        {"tile 3 touching the right edge", {-1248.0f, 0.0f}, -1, {{-224.0f, 0.0f}}},
        {"a missing picture",
         {-1500.0f, -1000.0f},
         2,
         {{-476.0f, -1000.0f}, {-476.0f, 24.0f}, {548.0f, 24.0f}}},
    };
    for (const SCase& c : cases)
    {
        // All six sprites are set again for every case, so a picture taken away by one case cannot
        // be missing in another.
        for (int n = 0; n < 6; ++n)
            m_pWorld->m_Tiles[static_cast<std::size_t>(n)].sprite =
                n == c.withoutPicture
                    ? nullptr
                    : m_Session.Engine().m_pResourceManager->GetSprite("BG_Island__" + std::to_string(n + 1));
        m_pWorld->SetScrollOffset(c.offset);
        EXPECT_EQ(DrawnCorners(), c.drawn) << c.what;
    }
}

TEST_F(TerrainBackgroundTest, TilesAreDrawnWithTheLargerOwnScaleAtWholePixels)
{
    // With unequal scales the larger one, 0.3, counts in both directions. The whole background is
    // then 921.6 pixels wide, and its last column starts at 614, still left of the screen's right
    // edge, so all six tiles are drawn.
    m_pWorld->SetScaleX(0.1f);
    m_pWorld->SetScaleY(0.3f);
    // 1024 x 0.3 = 307.2 and 2048 x 0.3 = 614.4 pixels.
    const Corners drawn = DrawnCorners();
    EXPECT_EQ(drawn, (Corners{{0.0f, 0.0f},
                              {307.0f, 0.0f},
                              {614.0f, 0.0f},
                              {0.0f, 307.0f},
                              {307.0f, 307.0f},
                              {614.0f, 307.0f}}));
    // Taken without another step, so these are the quads of the picture just compared.
    const std::vector<SQuad> quads = m_Session.Core().GetQuads();
    ASSERT_EQ(quads.size(), 6u);
    // Only the corner is cut to a whole pixel; the size keeps its fraction. The first tile thus
    // reaches to 307.2 while the next starts at 307, so neighbours overlap slightly instead of
    // leaving a gap.
    EXPECT_NEAR(quads[1].v[2].x - quads[1].v[0].x, 307.2f, 1e-3f);
    EXPECT_NEAR(quads[1].v[2].y - quads[1].v[0].y, 307.2f, 1e-3f);
}

TEST_F(TerrainBackgroundTest, TilesTakeTheWorldAlphaTruncated)
{
    struct SCase
    {
        float parentAlpha;
        float ownAlpha;
        std::uint32_t color;
    };
    // The alpha is the product of both values times 255, cut down: 0.5 gives 127.5 and so 0x7F,
    // and 0.5 x 0.5 gives 63.75 and so 0x3F. Rounding would give 0x80 and 0x40. A fully
    // transparent tile is still drawn.
    const SCase cases[] = {
        {1.0f, 1.0f, 0xFFFFFFFF},
        {1.0f, 0.5f, 0x7FFFFFFF},
        {0.5f, 0.5f, 0x3FFFFFFF},
        {1.0f, 0.0f, 0x00FFFFFF},
    };
    auto* parent = new CEntity();
    m_Session.Engine().m_pEntityManager->AddEntity(parent);
    m_pWorld->SetParent(parent);
    for (const SCase& c : cases)
    {
        parent->SetAlpha(c.parentAlpha);
        m_pWorld->SetAlpha(c.ownAlpha);
        m_Session.Step();
        const std::vector<SQuad> quads = m_Session.Core().GetQuads();
        // At the home position only the first tile overlaps the screen, which leaves a single quad
        // to check.
        ASSERT_EQ(quads.size(), 1u);
        for (const auto& vertex : quads.front().v)
            EXPECT_EQ(vertex.col, c.color) << c.parentAlpha << " x " << c.ownAlpha;
    }
}

// Writes down, in order, every switch of texture filtering and every quad drawn.
class CFilterProbeCore : public QLMPlatform::CHeadlessCore
{
public:
    void Gfx_RenderQuad(const SQuad* quad) override
    {
        // Recorded first and then passed on, so the headless core still handles the quad as usual.
        m_Events.push_back("quad");
        CHeadlessCore::Gfx_RenderQuad(quad);
    }

    std::vector<std::string> m_Events;

protected:
    void OnStateChanged(QLMPlatform::BoolState state) override
    {
        // The state read here must already be the new one, otherwise the first switch of a picture
        // would be written down as "filter on".
        if (state == QLMPlatform::CORE_TEXTUREFILTER)
            m_Events.push_back(System_GetState(state) ? "filter on" : "filter off");
    }
};

// Every switch ends the renderer's batch, so filtering goes off once before the first tile drawn and
// on once after the last, and stays untouched when no tile is drawn.
TEST(TerrainFilteringTest, FilteringIsOffOnceAroundAllTheTilesDrawn)
{
    // The world is rendered here without an engine, so none may be left over from another test.
    ASSERT_EQ(QLMFramework::GetEngine(), nullptr);
    struct SCase
    {
        const char* what;
        std::vector<int> pictured; // tiles with a picture; 1, 2, 4 and 5 overlap the screen
        std::vector<std::string> events;
    };
    const SCase cases[] = {
        {"every tile", {0, 1, 2, 3, 4, 5}, {"filter off", "quad", "quad", "quad", "quad", "filter on"}},
        {"a drawn tile after one off the screen", {0, 1}, {"filter off", "quad", "filter on"}},
        {"only tiles off the screen", {0, 3}, {}},
        {"no picture at all", {}, {}},
    };
    for (const SCase& c : cases)
    {
        auto* core = new CFilterProbeCore();
        {
            // Declared before the world because the tiles keep plain pointers to it: the world is
            // destroyed first, then the picture, and the core is released only after this block.
            QLMFramework::CSprite picture(0, 0.0f, 0.0f, 1024.0f, 1024.0f);
            auto world = std::make_unique<CTerrainEntity>();
            for (int tile : c.pictured)
                world->m_Tiles.at(static_cast<std::size_t>(tile)).sprite = &picture;
            world->SetScrollOffset(CVector(-1500.0f, -1000.0f));
            world->Render();
        }
        EXPECT_EQ(core->m_Events, c.events) << c.what;
        // Filtering must end switched on, also when no tile was drawn and nothing was switched.
        EXPECT_TRUE(core->System_GetState(QLMPlatform::CORE_TEXTUREFILTER)) << c.what;
        core->Release();
    }
}

class TerrainLifecycleTest : public QLMTest::CWorldFixture
{
protected:
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // The entity becomes a child of the world but enters none of the world's lists, so ClearWorld
    // and Pause can reach it only through a pointer a test sets.
    template <class T> T* AddChild(T* entity)
    {
        Manager().AddEntity(entity);
        entity->SetParent(m_pWorld);
        return entity;
    }
};

// One of each kind of inhabitant goes onto the island, and every list, counter and pointer gets
// something in it, so that a member the clearing forgot would show. The second half sets up what
// must survive.
TEST_F(TerrainLifecycleTest, ClearWorldEmptiesTheIslandAndKeepsTheGridSize)
{
    // Five strings of six characters make 6 columns and 5 rows. The mixed ground proves that the
    // clearing resets the cells themselves and not just those owned by objects.
    QLMTest::BuildIsland(*m_pWorld, {"~~~~~~", "pp#..p", "p....~", "..##.~", "......"});
    auto* hut = PutOnGrid(Manager(), *m_pWorld, new CObject(), 1, 1);
    // A second footprint cell, away from the one the object is registered at, must lose its kind
    // and owner too.
    m_pWorld->m_CellGrid.At(2, 1) = STerrainCell{QLMFramework::TAKE_GATHER, hut};
    auto* kindergarten = PutOnGrid(Manager(), *m_pWorld, new QLMFramework::CKinderGartenEntity(), 3, 3);
    // Outlives the stable, which points at it until the entity manager deletes it.
    static QLMFramework::SUniqueObject stablePrototype;
    stablePrototype.m_nKind = QLMFramework::STABLE;
    auto* stable =
        PutOnGrid(Manager(), *m_pWorld,
                  new QLMFramework::CStableEntity(&stablePrototype, 0.2f, CVector(80.0f, 40.0f)), 4, 2);
    // PutOnGrid goes past the world's own placing, so these two references are set by hand.
    m_pWorld->m_pKinderGarten = kindergarten;
    m_pWorld->m_pStable = stable;
    const std::vector<CEntity*> everything = {
        hut,
        kindergarten,
        stable,
        AddPerson(*m_pWorld, 1, CVector(0.0f, 2.0f)),
        AddPerson(*m_pWorld, 2, CVector(1.0f, 2.0f)),
        m_pWorld->AddDino(CVector(4.0f, 4.0f), 0),
        m_pWorld->AddWave(*hut),
        m_pWorld->AddPuzzlePart("Stone_1", CVector(2.0f, 2.0f), false, false, 1),
        m_pWorld->AddGrass(),
        m_pWorld->GetOrAddTools(QLMFramework::TOOLS_AX),
        m_pWorld->AddSkins(),
        m_pWorld->AddGopher(CVector(5.0f, 4.0f)),
        m_pWorld->AddPterodactyl(),
    };
    // The spawn points are reached through free functions and not through the world, yet clearing
    // has to empty them as well.
    QLMFramework::AddGopherSpawnPoint(CVector(5.0f, 4.0f));
    m_pWorld->m_StorageCapacity.AddWood(30);
    m_pWorld->m_StorageCapacity.AddStones(20);
    m_pWorld->m_StorageCapacity.AddSkins(10);
    m_pWorld->m_StorageCapacity.AddBananas(4.0f);
    m_pWorld->m_StorageCapacity.AddGrass(2);
    m_pWorld->m_ShoreCells.push_back(CVector(0.0f, 1.0f));
    m_pWorld->m_PendingHints = {7, 6, 7};
    m_pWorld->m_bHutBuilt = true;
    // What the clearing leaves as it is.
    m_pWorld->m_bNewGame = true;
    m_pWorld->m_bSaveCorrupt = true;
    auto* ghost = AddChild(new CEntity());
    m_pWorld->m_pPlacementGhost = ghost;
    auto* glide = AddChild(new QLMFramework::CAnimationEffector());
    m_pWorld->m_pGlideEffector = glide;
    auto* drag = AddChild(new CChooseRegionEntity(m_pWorld));
    m_pWorld->m_pDragController = drag;
    QLMFramework::CNet* net = m_pWorld->m_pNet;

    m_pWorld->ClearWorld();

    // No step has run since the clearing, so the dead entities still exist and their flags can be
    // read.
    for (std::size_t n = 0; n < everything.size(); ++n)
        EXPECT_TRUE(everything[n]->m_bDead) << "entity " << n;
    ASSERT_EQ(m_pWorld->GetColumns(), 6);
    ASSERT_EQ(m_pWorld->GetRows(), 5);
    EXPECT_EQ(m_pWorld->m_ObjectGrid.m_nWidth, 6u);
    EXPECT_EQ(m_pWorld->m_ObjectGrid.m_nHeight, 5u);
    for (int x = 0; x < 6; ++x)
    {
        for (int y = 0; y < 5; ++y)
        {
            const STerrainCell& cell =
                m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            EXPECT_EQ(cell.kind, QLMFramework::NONE) << x << ", " << y;
            EXPECT_EQ(cell.owner, nullptr) << x << ", " << y;
            EXPECT_EQ(m_pWorld->GetObjectAt(x, y), nullptr) << x << ", " << y;
        }
    }
    EXPECT_TRUE(m_pWorld->m_Objects.empty());
    EXPECT_TRUE(m_pWorld->m_Humans.empty());
    EXPECT_TRUE(m_pWorld->m_Dinos.empty());
    EXPECT_TRUE(m_pWorld->m_Waves.empty());
    EXPECT_TRUE(m_pWorld->m_PuzzleParts.empty());
    EXPECT_TRUE(m_pWorld->m_Grass.empty());
    EXPECT_TRUE(m_pWorld->m_Tools.empty());
    EXPECT_TRUE(m_pWorld->m_Skins.empty());
    EXPECT_TRUE(m_pWorld->m_Gophers.empty());
    EXPECT_TRUE(m_pWorld->m_Pterodactyls.empty());
    EXPECT_TRUE(m_pWorld->m_ShoreCells.empty());
    EXPECT_TRUE(m_pWorld->m_PendingHints.empty());
    EXPECT_TRUE(QLMFramework::GetGopherSpawnPoints().empty());
    EXPECT_EQ(m_pWorld->m_pKinderGarten, nullptr);
    EXPECT_EQ(m_pWorld->m_pStable, nullptr);
    EXPECT_FALSE(m_pWorld->m_bHutBuilt);

    const QLMFramework::SCargo& capacity = m_pWorld->m_StorageCapacity;
    EXPECT_EQ(capacity.GetWood(), 0);
    EXPECT_EQ(capacity.GetStones(), 0);
    EXPECT_EQ(capacity.GetSkins(), 0);
    EXPECT_EQ(capacity.GetBananas(), 0.0f);
    EXPECT_EQ(capacity.GetCoco(), 0.0f);
    EXPECT_EQ(capacity.GetEggs(), 0.0f);
    EXPECT_EQ(capacity.GetFish(), 0.0f);
    EXPECT_EQ(capacity.GetBake(), 0.0f);
    // Grass is the exception among the amounts: a cleared store holds 5 of it, not 0 and not the 2
    // added above.
    EXPECT_EQ(capacity.GetGrass(), 5);

    EXPECT_TRUE(m_pWorld->m_bNewGame);
    EXPECT_TRUE(m_pWorld->m_bSaveCorrupt);
    EXPECT_EQ(m_pWorld->m_pPlacementGhost, ghost);
    EXPECT_FALSE(ghost->m_bDead);
    EXPECT_EQ(m_pWorld->m_pDragController, drag);
    EXPECT_FALSE(drag->m_bDead);
    EXPECT_EQ(m_pWorld->GetGlideEffector(), glide);
    EXPECT_FALSE(glide->m_bDead);
    EXPECT_EQ(m_pWorld->m_pNet, net);
    EXPECT_FALSE(net->m_bDead);

    // The entity manager takes the dead away; the world goes on with an empty island.
    m_Session.Step(2);
    EXPECT_FALSE(m_pWorld->m_bDead);
}

// The grid no longer leads to the object here, so ClearWorld has to kill through m_Objects; going
// over the cells alone would leave the object alive.
TEST_F(TerrainLifecycleTest, AnObjectListedButNoLongerOnTheGridDoesNotOutliveTheClear)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "...."});
    CObject* object = PutOnGrid(Manager(), *m_pWorld, new CObject(), 1, 1);
    // A resize leaves every object cell empty while the list keeps the object.
    m_pWorld->ResizeGrids(4 * 20, 2 * 20);
    // The sizes passed are pixels at 20 per cell, so the island stays 4 x 2, and still the cells
    // come out empty.
    ASSERT_EQ(m_pWorld->GetObjectAt(1, 1), nullptr);

    m_pWorld->ClearWorld();
    EXPECT_TRUE(object->m_bDead);
    EXPECT_TRUE(m_pWorld->m_Objects.empty());
}

// An entity can stand still in two ways: its own m_bPaused is set, or its parent, the world, is
// paused. Pause sets the flag on people, waves, puzzle parts, skins and grass; the others are held
// by the parent alone.
TEST_F(TerrainLifecycleTest, PauseFreezesPeopleAndLooseItemsAndResumeFreesThem)
{
    QLMTest::BuildIsland(*m_pWorld, {"......", "......", "......", "......"});
    CObject* hut = PutOnGrid(Manager(), *m_pWorld, new CObject(), 1, 1);
    struct SCase
    {
        CEntity* entity;
        bool pausedByItself;
    };
    const SCase cases[] = {
        {AddPerson(*m_pWorld, 1, CVector(0.0f, 2.0f)), true},
        {m_pWorld->AddWave(*hut), true},
        {m_pWorld->AddPuzzlePart("Stone_1", CVector(2.0f, 2.0f), false, false, 1), true},
        {m_pWorld->AddSkins(), true},
        {m_pWorld->AddGrass(), true},
        // These stop only with the world, their parent.
        {hut, false},
        {m_pWorld->AddDino(CVector(4.0f, 2.0f), 0), false},
        {m_pWorld->GetOrAddTools(QLMFramework::TOOLS_AX), false},
        {m_pWorld->AddGopher(CVector(5.0f, 3.0f)), false},
        {m_pWorld->AddPterodactyl(), false},
    };

    m_pWorld->Pause();
    EXPECT_TRUE(m_pWorld->m_bPaused);
    for (const SCase& c : cases)
    {
        // The case is a reference into the array, so the pointer difference gives its index for
        // the message.
        EXPECT_EQ(c.entity->m_bPaused, c.pausedByItself) << "entity " << (&c - cases);
        EXPECT_TRUE(c.entity->IsWorldPaused()) << "entity " << (&c - cases);
    }

    m_pWorld->Resume();
    EXPECT_FALSE(m_pWorld->m_bPaused);
    for (const SCase& c : cases)
        EXPECT_FALSE(c.entity->IsWorldPaused()) << "entity " << (&c - cases);
}

TEST_F(TerrainLifecycleTest, PausingDuringADragEndsIt)
{
    // A step first lets the manager settle its lists, so that the count taken next does not change
    // for other reasons.
    m_Session.Step();
    // The count is shared by all controllers, so the test compares with this starting value
    // instead of zero.
    const int drags = CChooseRegionEntity::GetDragCount();
    auto* drag = AddChild(new CChooseRegionEntity(m_pWorld));
    m_pWorld->m_pDragController = drag;
    ASSERT_EQ(CChooseRegionEntity::GetDragCount(), drags + 1);

    m_pWorld->Pause();
    // Pause kills the controller and drops the world's pointer at once, but the count falls only
    // when the manager deletes the controller, hence the steps further down.
    EXPECT_TRUE(drag->m_bDead);
    EXPECT_EQ(m_pWorld->m_pDragController, nullptr);

    m_pWorld->Resume();
    // The controller joins the manager's list at the end of a frame and leaves it at the start of
    // the next.
    m_Session.Step(2);
    EXPECT_EQ(m_pWorld->m_pDragController, nullptr);
    EXPECT_EQ(CChooseRegionEntity::GetDragCount(), drags);
}

// Every sound is a quarter-second tone, longer than the frames these tests step after starting it:
// a sound found silent was stopped.
class TerrainLifecycleSoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"FireCamp", "Question"}));
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        QLMTest::BuildIsland(*m_pWorld, {"..........", "..........", ".........."});
    }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    QLMFramework::CSoundTrack* Track(const std::string& name)
    {
        return m_Session.Engine().m_pAudioManager->FindSound(name);
    }
    // The track is used without a null check, so the name must be one of those given to
    // BootWithTones.
    bool IsPlaying(const std::string& name) { return Track(name)->GetStream()->IsPlaying(); }

    // A campfire, whose sound its own update keeps going, and a person who has just called out.
    void StartSounds()
    {
        m_pCamp = PutOnGrid(Manager(), *m_pWorld, new CObject(), 2, 1);
        m_pCamp->SetAmbientTrack(Track("FireCamp"));
        CHumanEntity* person = AddPerson(*m_pWorld, 1, CVector(5.0f, 1.0f));
        // The campfire's sound is started by its own update, which needs these frames. The call is
        // played only afterwards, so that none of its quarter second is used up before the checks.
        m_Session.Step(2);
        person->PlayPositionalSound(Track("Question"));
        ASSERT_TRUE(IsPlaying("FireCamp"));
        ASSERT_TRUE(IsPlaying("Question"));
        // The world keeps one record for each sound, here the campfire and the call.
        ASSERT_EQ(m_pWorld->m_AmbientSounds.size(), 2u);
    }

    QLMTest::CHeadlessSession m_Session;
    CTerrainEntity* m_pWorld = nullptr;
    CObject* m_pCamp = nullptr;
};

TEST_F(TerrainLifecycleSoundsTest, ResumingDoesNotBringBackASoundStoppedByPausing)
{
    StartSounds();

    m_pWorld->Pause();
    EXPECT_FALSE(IsPlaying("FireCamp"));
    EXPECT_FALSE(IsPlaying("Question"));
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.empty());
    // These frames would restart the campfire if its update still ran while the world is paused.
    m_Session.Step(3);
    EXPECT_FALSE(IsPlaying("FireCamp"));

    // Resume by itself starts nothing; a sound comes back only through an update in a later frame.
    m_pWorld->Resume();
    EXPECT_FALSE(IsPlaying("FireCamp"));
    EXPECT_FALSE(IsPlaying("Question"));
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.empty());

    // Once the world runs again the campfire starts its own sound; the call is over.
    m_Session.Step();
    EXPECT_TRUE(IsPlaying("FireCamp"));
    EXPECT_FALSE(IsPlaying("Question"));
}

TEST_F(TerrainLifecycleSoundsTest, ClearWorldStopsTheSoundsForGood)
{
    StartSounds();

    m_pWorld->ClearWorld();
    EXPECT_FALSE(IsPlaying("FireCamp"));
    EXPECT_FALSE(IsPlaying("Question"));
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.empty());

    // Unlike a pause, clearing kills the campfire, so further frames find no emitter that could
    // start the sound again.
    m_Session.Step(2);
    EXPECT_FALSE(IsPlaying("FireCamp"));
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.empty());
}

} // namespace
