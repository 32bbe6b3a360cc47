#include "objects/Tools.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/UniqueObject.h"
#include "kit/ParticleSystem.h"
#include "objects/GameIsland.h"
#include "objects/Stable.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;

// An island of 120 x 90 free cells, large enough to hold the middle cell (101, 76) that tools fall
// back on. The burst of an appearing tool emits for a second; its particles live half a second.
class ToolsTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr float kDt = 0.25f;
    static constexpr int kColumns = 120;
    static constexpr int kRows = 90;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        QLMTest::WriteParticleFile("data/Particle/part_create_tool.psi", 1.0f, 20, 0.5f);
        ASSERT_TRUE(
            BootOnScript(PersonScript() + WhiteTexture("Items", 32, 32) +
                         "Sprite ToolsAxMini { texture = ItemsTex rect = 0, 0, 24, 24 hotspot = 12, 12 }\n"
                         "Sprite SkinsMap { texture = ItemsTex rect = 0, 0, 32, 24 hotspot = 0, 0 }\n"
                         "Sprite TallTree { texture = ItemsTex rect = 0, 0, 32, 32 hotspot = 16, 32 }\n"
                         "Sprite PartCreateTools { texture = ItemsTex rect = 0, 0, 8, 8 hotspot = 4, 4 }\n"));
        m_Session.Core().Random_Seed(11);
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        BuildIsland({});
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // Free cells everywhere but the walls.
    void BuildIsland(const std::vector<std::pair<int, int>>& walls)
    {
        std::vector<std::string> lines(kRows, std::string(kColumns, '.'));
        for (const auto& [x, y] : walls)
            lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
        QLMTest::BuildIsland(*m_pWorld, lines);
        m_Session.Step();
    }

    // Walls on every cell of the rectangle.
    static void Wall(std::vector<std::pair<int, int>>& walls, int left, int top, int right, int bottom)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                walls.emplace_back(x, y);
    }

    CToolsEntity* HiddenAxe(const std::vector<CVector>& spawnPlaces)
    {
        CToolsEntity* axe = m_pWorld->GetOrAddTools(TOOLS_AX);
        for (const CVector& cell : spawnPlaces)
            axe->AddSpawnPosition(cell);
        m_Session.Step();
        return axe;
    }

    CHumanEntity* AddShaman(const CVector& cell)
    {
        CHumanEntity* shaman = QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, 30.0f, true);
        shaman->SetShaman(true);
        return shaman;
    }

    bool OnScreen(const CVector& cell)
    {
        return m_pWorld->IsPointOnScreen(CVector(cell.x * 20.0f, cell.y * 20.0f));
    }

    CTerrainEntity* m_pWorld = nullptr;

private:
    QLMTest::CGameDataScope m_GameData;
};

TEST_F(ToolsTest, AHiddenToolAppearsWithItsBurstWhereThereIsRoomOrStaysHidden)
{
    struct SCase
    {
        const char* name;
        // The walls as rectangles: left, top, right, bottom.
        std::vector<std::vector<int>> walls;
        // Where the tool must lie: exactly there, or within 10 cells of that cell; none: hidden.
        std::optional<CVector> at;
        bool nearby;
    };
    const SCase cases[] = {
        {"the first place's block touches a wall", {{21, 11, 21, 11}}, CVector(40.0f, 40.0f), false},
        // The free cell nearest the middle, searched ring by ring, is the one right above it.
        {"both places blocked", {{19, 9, 21, 11}, {39, 39, 41, 41}}, CVector(101.0f, 75.0f), true},
        {"nothing has room", {{0, 0, kColumns - 1, kRows - 1}}, std::nullopt, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> walls;
        for (const std::vector<int>& r : c.walls)
            Wall(walls, r[0], r[1], r[2], r[3]);
        BuildIsland(walls);
        CToolsEntity* axe = HiddenAxe({CVector(20.0f, 10.0f), CVector(40.0f, 40.0f)});
        axe->RelocateRandomly();
        if (!c.at)
        {
            EXPECT_TRUE(axe->m_bHidden);
            EXPECT_FALSE(axe->IsAppearing());
            // There is room again: the next call shows it.
            BuildIsland({});
            axe->RelocateRandomly();
            EXPECT_FALSE(axe->m_bHidden);
            EXPECT_EQ(axe->m_Cell, CVector(20.0f, 10.0f)) << "the first of the two places drawn";
        }
        else
        {
            EXPECT_FALSE(axe->m_bHidden);
            if (c.nearby)
            {
                EXPECT_LE(std::fabs(axe->m_Cell.x - c.at->x), 10.0f);
                EXPECT_LE(std::fabs(axe->m_Cell.y - c.at->y), 10.0f);
            }
            else
                EXPECT_EQ(axe->m_Cell, *c.at);
            // In the middle of its cell, on the tools' layer under buildings and people.
            EXPECT_EQ(axe->m_fX, axe->m_Cell.x * 20.0f + 10.0f);
            EXPECT_EQ(axe->m_fLayer, 7.0f);
            ASSERT_TRUE(axe->IsAppearing());
            EXPECT_EQ(axe->m_pCreateEffect->m_pParent, axe);
        }
        m_pWorld->RemoveToolsAtCell(axe->m_Cell);
        m_pWorld->m_Tools.clear();
        m_Session.Step(2);
    }
}

// A tool lies under the buildings and trees: behind one's picture nobody sees it, and the click
// goes to what stands in front.
TEST_F(ToolsTest, AToolAppearsWhereNoPictureStandsInFrontOfItWhileThereIsSuchAPlace)
{
    constexpr std::int32_t kTreeId = 97000;
    QLMTest::AddTestPrototype(kTreeId, PALM_3_COCO, {"X"});
    const CVector behind(20.0f, 10.0f), clear(40.0f, 40.0f);
    // Standing two cells below the place, clear of its block, the tree's picture rises over it.
    CObject* tree = m_pWorld->PlaceObject(kTreeId, CVector(20.0f, 12.0f), false);
    ASSERT_NE(tree, nullptr);
    tree->SetSpriteByName("TallTree");
    m_Session.Step();
    ASSERT_TRUE(m_pWorld->IsBlockVacant(20, 10));
    for (int seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE(seed);
        m_Session.Core().Random_Seed(seed);
        CToolsEntity* axe = HiddenAxe({behind, clear});
        EXPECT_FALSE(axe->IsInSightAt(CToolsEntity::PositionOf(behind)));
        EXPECT_TRUE(axe->IsInSightAt(CToolsEntity::PositionOf(clear)));
        axe->RelocateRandomly();
        EXPECT_EQ(axe->m_Cell, clear);
        m_pWorld->RemoveToolsAtCell(axe->m_Cell);
        m_pWorld->m_Tools.clear();
        m_Session.Step(2);
    }
    // With its only place behind the tree, the tool appears in sight near the middle.
    CToolsEntity* axe = HiddenAxe({behind});
    axe->RelocateRandomly();
    EXPECT_FALSE(axe->m_bHidden);
    EXPECT_LE(std::fabs(axe->m_Cell.x - 101.0f), 10.0f);
    EXPECT_LE(std::fabs(axe->m_Cell.y - 76.0f), 10.0f);
}

TEST_F(ToolsTest, TheBurstGoesOnceItHasBurntOutAndAVisibleToolStaysWhereItLies)
{
    CToolsEntity* axe = HiddenAxe({CVector(30.0f, 30.0f)});
    axe->RelocateRandomly();
    ASSERT_TRUE(axe->IsAppearing());
    CParticleEntityEx* burst = axe->m_pCreateEffect;
    // Game-speed frames: particles never step more than 0.03 s at a time.
    m_Session.SetDt(0.02f);
    m_Session.Step(30);
    EXPECT_GT(burst->GetSystem()->GetParticlesAlive(), 0);

    // Emission ends after a second, the last particles half a second later.
    int frames = 30;
    while (axe->IsAppearing() && frames < 200)
    {
        m_Session.Step();
        ++frames;
    }
    EXPECT_FALSE(axe->IsAppearing());
    EXPECT_GE(frames, 45);

    axe->AddSpawnPosition(CVector(60.0f, 60.0f));
    axe->RelocateRandomly();
    EXPECT_EQ(axe->m_Cell, CVector(30.0f, 30.0f));
    EXPECT_FALSE(axe->IsAppearing());
}

TEST_F(ToolsTest, SkinsMoveEveryFiveMinutesOnlyWhileOutOfViewAndOnlyWithAShaman)
{
    CSkinesEntity* skins = m_pWorld->AddSkins();
    skins->PlaceAtCell(CVector(5.0f, 5.0f));
    m_Session.Step();
    CTimer* timer = QLMTest::FirstLiveChild<CTimer>(*skins);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->m_nMode, CTimer::MODE_LOOP);
    EXPECT_EQ(timer->m_fDuration, 300.0f);
    const auto comeDue = [&]
    {
        timer->SetTime(300.0f - kDt / 2.0f);
        m_Session.Step();
    };

    comeDue();
    EXPECT_EQ(skins->m_Cell, CVector(5.0f, 5.0f)) << "no shaman";

    AddShaman(CVector(60.0f, 40.0f));
    ASSERT_TRUE(OnScreen(skins->m_Cell));
    comeDue();
    EXPECT_EQ(skins->m_Cell, CVector(5.0f, 5.0f)) << "in view";

    // Scrolled to the bottom-right corner, the pile at the top left is out of view.
    m_pWorld->SetScrollOffset(CVector(-1600.0f, -1200.0f));
    ASSERT_FALSE(OnScreen(skins->m_Cell));
    comeDue();
    EXPECT_NE(skins->m_Cell, CVector(5.0f, 5.0f));
    EXPECT_FALSE(OnScreen(skins->m_Cell));
}

TEST_F(ToolsTest, MovedSkinsLieOutOfViewOutsideTheStableWhereTheShamanCanWalk)
{
    // A stable whose inside covers the 30 x 30 cells of the bottom-right corner, the view on the
    // other corner.
    std::vector<std::string> field(30, std::string(30, 'P'));
    field[0][0] = 'X';
    QLMTest::AddTestPrototype(96000, STABLE, field);
    ASSERT_NE(m_pWorld->PlaceObject(96000, CVector(90.0f, 60.0f), false), nullptr);
    ASSERT_NE(m_pWorld->m_pStable, nullptr);
    // A wall cuts off the five columns on the left.
    std::vector<std::pair<int, int>> walls;
    Wall(walls, 5, 0, 5, kRows - 1);
    BuildIsland(walls);
    const CHumanEntity* shaman = AddShaman(CVector(60.0f, 40.0f));
    CSkinesEntity* skins = m_pWorld->AddSkins();

    std::set<std::pair<float, float>> places;
    for (int move = 0; move < 30; ++move)
    {
        SCOPED_TRACE(move);
        skins->RelocateRandomly();
        const CVector cell = skins->m_Cell;
        ASSERT_NE(cell, CVector(-100.0f, -100.0f));
        places.insert({cell.x, cell.y});
        EXPECT_FALSE(OnScreen(cell));
        EXPECT_FALSE(cell.x >= 90.0f && cell.y >= 60.0f) << "inside the stable";
        EXPECT_GT(cell.x, 5.0f) << "beyond the wall";
        EXPECT_TRUE(m_pWorld->m_pNet->IsReachable(shaman->GetCell(), cell));
    }
    EXPECT_GT(places.size(), 1u);

    // A shaman walled into a single cell reaches no room for the pile.
    Wall(walls, 59, 39, 61, 39);
    Wall(walls, 59, 41, 61, 41);
    Wall(walls, 59, 40, 59, 40);
    Wall(walls, 61, 40, 61, 40);
    BuildIsland(walls);
    skins->RelocateRandomly();
    EXPECT_EQ(skins->m_Cell, CVector(-100.0f, -100.0f));
}

} // namespace
