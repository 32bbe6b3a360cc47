/*
 * Checks the terrain world's view: limits on the scroll offset, notices to child entities, the
 * cell under the mouse, grid lookups, fading, the profile it belongs to and its background tiles.
 * The offset is the world's own position, zero or negative, so a more negative value shows ground
 * further right or down. Tests with a table of cases run the rows on one world, and what a row
 * leaves behind is the start of the next. The tile test needs real resources, so it boots its own
 * engine on a small script written to a temporary folder.
 */
#include "world/TerrainEntity.h"

#include "framework/scene/AnimationEffector.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Object.h"
#include "world/ChooseRegionEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CAnimationEffector;
using QLMFramework::CEntity;
using QLMFramework::CTerrainEntity;
using QLMFramework::CVector;

// Counts the position notices the world passes on to its children.
class CPositionProbe : public CEntity
{
public:
    // Only counts, so a test can tell one notice per move from none or several.
    void OnPositionChanged() override { ++m_nNotices; }
    int m_nNotices = 0;
};

class TerrainViewTest : public QLMTest::CWorldFixture
{
protected:
    // The entity manager gets the entity before the world becomes its parent. The caller keeps a
    // plain pointer for its checks and does not delete it.
    template <class T> T* AddChild(T* entity)
    {
        m_Session.Engine().m_pEntityManager->AddEntity(entity);
        entity->SetParent(m_pWorld);
        return entity;
    }

    // Reads the position fields directly, so the checks see what the world really stored after
    // clamping.
    CVector Offset() const { return CVector(m_pWorld->m_fX, m_pWorld->m_fY); }
};

// The offset is changed in place and each axis is limited on its own: x to -2272..0 and y to
// -1528..0. So (10, -2000) becomes (0, -1528), while values exactly on a limit stay as they are.
TEST(TerrainViewClampTest, ClampScrollOffsetKeepsTheViewOverTheIsland)
{
    struct SCase
    {
        CVector offset;
        CVector clamped;
    };
    const SCase cases[] = {
        {{10.0f, -2000.0f}, {0.0f, -1528.0f}},
        {{-3000.0f, 5.0f}, {-2272.0f, 0.0f}},
        {{-100.0f, -200.0f}, {-100.0f, -200.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{-2272.0f, -1528.0f}, {-2272.0f, -1528.0f}},
        {{-2272.5f, -1528.5f}, {-2272.0f, -1528.0f}},
        {{0.25f, 0.25f}, {0.0f, 0.0f}},
    };
    for (const SCase& c : cases)
    {
        CVector offset = c.offset;
        CTerrainEntity::ClampScrollOffset(offset);
        EXPECT_EQ(offset, c.clamped) << "offset (" << c.offset.x << ", " << c.offset.y << ")";
    }
}

// The middle of the view is at (400, 300), and the wanted offset is that minus the point. Point
// (1000, 700) gives (-600, -400); point (3000, 2000) would give (-2600, -1700) and is held at
// (-2272, -1528).
TEST_F(TerrainViewTest, CenterViewOnBringsThePointToTheMiddleAsFarAsTheLimitsAllow)
{
    struct SCase
    {
        CVector point;
        CVector offset;
    };
    const SCase cases[] = {
        {{100.0f, 100.0f}, {0.0f, 0.0f}},
        {{3000.0f, 2000.0f}, {-2272.0f, -1528.0f}},
        {{1000.0f, 700.0f}, {-600.0f, -400.0f}},
        {{400.0f, 300.0f}, {0.0f, 0.0f}},
    };
    auto* probe = AddChild(new CPositionProbe());
    // Starts away from the first expected offset, (0, 0). Each row's result also differs from the
    // one before it, so every call really moves the view.
    m_pWorld->SetScrollOffset(CVector(-50.0f, -60.0f));
    for (const SCase& c : cases)
    {
        // Taken anew for each row, because the setup call above and the earlier rows have already
        // raised the count.
        const int notices = probe->m_nNotices;
        m_pWorld->CenterViewOn(c.point);
        EXPECT_EQ(Offset(), c.offset) << "point (" << c.point.x << ", " << c.point.y << ")";
        EXPECT_EQ(probe->m_nNotices, notices + 1);
    }
}

TEST_F(TerrainViewTest, ScrollingMovesTheOffsetWithinTheLimitsAndTellsTheChildren)
{
    auto* probe = AddChild(new CPositionProbe());

    m_pWorld->ScrollBy(CVector(-500.0f, -100.0f));
    EXPECT_EQ(Offset(), CVector(-500.0f, -100.0f));
    // Steps add to the current offset before the limits apply: -500 + 600 = 100 is cut to 0, and
    // -100 - 2000 = -2100 is cut to -1528.
    m_pWorld->ScrollBy(CVector(600.0f, -2000.0f));
    EXPECT_EQ(Offset(), CVector(0.0f, -1528.0f));
    m_pWorld->SetScrollOffset(CVector(-5000.0f, 10.0f));
    EXPECT_EQ(Offset(), CVector(-2272.0f, 0.0f));
    // One notice for each of the two scrolls and one for the direct set, even though two of them
    // were clamped.
    EXPECT_EQ(probe->m_nNotices, 3);
}

// A cell is 20 pixels wide and high, and its index is (mouse - offset) / 20 with the fraction
// dropped. Mouse (10, 590) at offset (-400, -300) gives 20.5 and 44.5, so cell (20, 44). The three
// ways of asking must agree.
TEST_F(TerrainViewTest, MouseCellCutsTowardZeroAtTheCurrentOffset)
{
    struct SCase
    {
        CVector offset;
        CVector mouse;
        int i, j;
    };
    const SCase cases[] = {
        {{-400.0f, -300.0f}, {10.0f, 590.0f}, 20, 44},
        // 20.975 and 43.9875 cells: cut, not rounded.
        {{-400.5f, -300.25f}, {19.0f, 579.5f}, 20, 43},
        // Just short of the first cell's far edge.
        {{-0.5f, -19.75f}, {19.4f, 0.2f}, 0, 0},
        {{0.0f, 0.0f}, {0.0f, 0.0f}, 0, 0},
        {{-2272.0f, -1528.0f}, {799.0f, 599.0f}, 153, 106},
    };
    for (const SCase& c : cases)
    {
        m_pWorld->SetScrollOffset(c.offset);
        m_Session.MoveMouse(c.mouse.x, c.mouse.y);
        // The cell is read only after a step, once the new mouse position and offset have been
        // through a frame.
        m_Session.Step();
        const CVector expected(static_cast<float>(c.i), static_cast<float>(c.j));
        EXPECT_EQ(m_pWorld->GetMouseCell(), expected) << "mouse (" << c.mouse.x << ", " << c.mouse.y << ")";
        // Starts from -7, which no row expects, so a call that leaves its output untouched fails
        // the check.
        CVector stored(-7.0f, -7.0f);
        m_pWorld->StoreMouseCell(stored);
        EXPECT_EQ(stored, expected);
        int i = -7, j = -7;
        m_pWorld->GetMouseCellInt(i, j);
        EXPECT_EQ(i, c.i);
        EXPECT_EQ(j, c.j);
    }
}

TEST_F(TerrainViewTest, GetObjectAtAnswersNoneOutsideTheGrid)
{
    // Asked before BuildIsland has laid out any cells: the answer must be null here too.
    EXPECT_EQ(m_pWorld->GetObjectAt(0, 0), nullptr);

    // Three columns by two rows, so valid cells are 0..2 by 0..1. In the table, (3, 0) and (1, 2)
    // lie just one past the last column and the last row.
    QLMTest::BuildIsland(*m_pWorld, {"...", "..."});
    auto* object = AddChild(new QLMFramework::CObject());
    // Entered by hand in both the grid and the object list, with the object's own cell set to
    // match, so the three agree on where it stands.
    m_pWorld->m_ObjectGrid.At(1, 1) = object;
    m_pWorld->m_Objects.push_back(object);
    object->SetCell(CVector(1.0f, 1.0f));

    struct SCase
    {
        int i, j;
        QLMFramework::CObject* expected;
    };
    const SCase cases[] = {
        {1, 1, object},
        {0, 0, nullptr},
        {-1, 0, nullptr},
        {3, 0, nullptr},
        {0, -1, nullptr},
        {1, 2, nullptr},
        {-1000000, 1000000, nullptr},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_pWorld->GetObjectAt(c.i, c.j), c.expected) << "cell (" << c.i << ", " << c.j << ")";
}

TEST_F(TerrainViewTest, TheWorldDoesNotFade)
{
    struct SCase
    {
        const char* what;
        float alpha;
        bool fadingIn, fadingOut;
    };
    const SCase cases[] = {
        {"fading in", 0.25f, true, false},
        {"closing", 1.0f, false, true},
    };
    for (const SCase& c : cases)
    {
        // Both rows use the same world, so each sets the alpha and all the flags again. After the
        // steps the alpha must be unchanged and the world neither dead nor hidden, even with the
        // closing flag set.
        m_pWorld->SetAlpha(c.alpha);
        m_pWorld->m_bFadingIn = c.fadingIn;
        m_pWorld->m_bFadingOut = c.fadingOut;
        m_pWorld->m_bClosing = c.fadingOut;
        m_Session.Step(100);
        EXPECT_EQ(m_pWorld->m_fAlpha, c.alpha) << c.what;
        EXPECT_FALSE(m_pWorld->m_bDead) << c.what;
        EXPECT_FALSE(m_pWorld->m_bHidden) << c.what;
    }
}

TEST_F(TerrainViewTest, TheWorldServesTheProfileActiveWhenItWasMade)
{
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    ASSERT_TRUE(data.CreateProfile("Ann", QLMFramework::SHumanLook()));
    ASSERT_TRUE(data.CreateProfile("Bob", QLMFramework::SHumanLook()));
    ASSERT_TRUE(data.SetActiveProfile("Ann"));
    // Fetched while Ann is active, since the active profile changes to Bob before the comparison.
    QLMFramework::SPlayerProfile* ann = data.GetActiveProfile();

    auto* world = new CTerrainEntity();
    m_Session.Engine().m_pEntityManager->AddEntity(world);
    ASSERT_TRUE(data.SetActiveProfile("Bob"));

    EXPECT_EQ(world->m_pProfile, ann);
    data.ClearProfiles();
}

// The game's resource script names files relative to the working directory, so this runs inside
// the temporary folder.
class TerrainTilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        // Must come before the files are written and the engine boots, as both use bare file
        // names.
        std::filesystem::current_path(m_Session.Folder());
        const std::vector<std::uint32_t> texels(4 * 4, 0xFFFFFFFF);
        QLMTest::WritePng("island.png", 4, 4, texels.data());
        std::ofstream script("island.res");
        script << "Texture Island { filename = \"island.png\" }\n";
        // The sixth picture is missing.
        for (int n = 1; n <= 5; ++n)
            script << "Sprite BG_Island__" << n << " { texture = Island rect = 0, 0, " << n << ", 4 }\n";
        // Closing flushes the script to disk; the engine reads it during Boot just below.
        script.close();
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>([](QLMFramework::CEngine& e)
                                                          { e.m_sResourceScript = "island.res"; }));
        ASSERT_NE(Resources(), nullptr);
    }
    // GoogleTest also runs this when SetUp stops on a failed assertion, so the working directory
    // is restored for later tests either way.
    void TearDown() override { std::filesystem::current_path(m_OldCwd); }
    QLMFramework::ResourceManager* Resources() { return m_Session.Engine().m_pResourceManager; }

    QLMTest::CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
};

TEST_F(TerrainTilesTest, SixTilesTakeTheManagersSpritesAndOutliveNoneOfThem)
{
    struct SCase
    {
        const char* sprite;
        float x, y;
        bool declared;
    };
    const SCase cases[] = {
        {"BG_Island__1", 0.0f, 0.0f, true},       {"BG_Island__2", 1024.0f, 0.0f, true},
        {"BG_Island__3", 2048.0f, 0.0f, true},    {"BG_Island__4", 0.0f, 1024.0f, true},
        {"BG_Island__5", 1024.0f, 1024.0f, true}, {"BG_Island__6", 2048.0f, 1024.0f, false},
    };
    // Not given to the entity manager, so the test owns this world and can delete it itself
    // further down.
    auto* world = new CTerrainEntity();
    // A tile exists for every picture, three columns by two rows at a spacing of 1024. The
    // undeclared sixth keeps its place and position with a null sprite.
    ASSERT_EQ(world->m_Tiles.size(), std::size(cases));
    for (std::size_t n = 0; n < std::size(cases); ++n)
    {
        const SCase& c = cases[n];
        const QLMFramework::STerrainTile& tile = world->m_Tiles[n];
        EXPECT_EQ(tile.sprite, Resources()->GetSprite(c.sprite)) << c.sprite;
        EXPECT_EQ(tile.sprite != nullptr, c.declared) << c.sprite;
        EXPECT_EQ(tile.x, c.x) << c.sprite;
        EXPECT_EQ(tile.y, c.y) << c.sprite;
    }

    auto* drag = new QLMFramework::CChooseRegionEntity(world);
    m_Session.Engine().m_pEntityManager->AddEntity(drag);
    drag->SetParent(world);
    world->m_pDragController = drag;
    delete world;

    // Read after the world is gone: deleting the world marks its drag controller dead but must not
    // free it.
    EXPECT_TRUE(drag->m_bDead);
    const QLMFramework::CSprite* second = Resources()->GetSprite("BG_Island__2");
    ASSERT_NE(second, nullptr);
    // Sprite n was declared n pixels wide, so a width of 2 shows that the manager's second sprite
    // survived the world that used it.
    EXPECT_EQ(second->GetWidth(), 2.0f);
}

} // namespace
