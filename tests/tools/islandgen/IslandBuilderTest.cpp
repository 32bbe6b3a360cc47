/*
 * Builds small islands from a text terrain and a text list of things and checks the world that
 * results. The fixture reads the same 60 by 40 terrain for each test; Build parses the list,
 * passes both to BuildIsland and so fills the fixture's world. Parsing and building report through
 * the same error string, which names the line of the list. The tests then look into the grid, the
 * entity lists, the view offset and the pending hints, or compare the exact message of a refused
 * list. A test that builds more than once has to clear the world in between.
 */
#include "islandgen/IslandBuilder.h"

#include "IslandFixture.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/UniqueObject.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "tribe/HumanEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CVector;
using QLMIslandGen::BuildIsland;
using QLMIslandGen::ReadThingList;
using QLMIslandGen::SThing;

// The cases below depend on these sizes: column 60 is the first one outside, and at 20 pixels a
// cell so is pixel 1200.
constexpr int kColumns = 60;
constexpr int kRows = 40;

// Rock down the west edge, deep water along the top and down the east edge, grass elsewhere.
std::string TestTerrain()
{
    // The comment line must not count as a row, or the grid would come out one row too high.
    std::string text = "; a test island\n";
    for (int y = 0; y < kRows; ++y)
    {
        // Water is decided before rock, so the corner (0, 0) is deep water and the rock starts at
        // (0, 1).
        for (int x = 0; x < kColumns; ++x)
            text += y == 0 || x == kColumns - 1 ? '~' : x == 0 ? '#' : '.';
        text += '\n';
    }
    return text;
}

class IslandBuilderTest : public QLMTest::CIslandFixture
{
protected:
    void SetUp() override
    {
        // The base creates the world that Build fills, so it has to run first.
        CIslandFixture::SetUp();
        std::string error;
        ASSERT_TRUE(m_Terrain.Read(TestTerrain(), error)) << error;
    }

    // The things of the text built on the test terrain.
    bool Build(const std::string& text, std::string& error)
    {
        std::vector<SThing> things;
        if (!ReadThingList(text, things, error))
            return false;
        return BuildIsland(*m_pWorld, m_Terrain, things, error);
    }

    // The grid takes unsigned indices, so a negative coordinate would wrap to a huge one; callers
    // pass cells inside the island.
    std::int32_t KindAt(int x, int y) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind;
    }

    QLMArtGen::CTerrainMap m_Terrain;
};

TEST_F(IslandBuilderTest, TheGridTakesTheTerrainsSizeWaterAndRock)
{
    std::string error;
    // An empty list is valid and gives the bare terrain.
    ASSERT_TRUE(Build("", error)) << error;
    ASSERT_EQ(m_pWorld->GetColumns(), kColumns);
    ASSERT_EQ(m_pWorld->GetRows(), kRows);
    struct SCellCase
    {
        int x, y;
        std::int32_t kind;
    };
    const SCellCase cases[] = {
        {0, 0, QLMFramework::DEEP_WATER},     {30, 0, QLMFramework::DEEP_WATER},
        {59, 39, QLMFramework::DEEP_WATER},   {0, 1, QLMFramework::IMPASSABILITY},
        {0, 39, QLMFramework::IMPASSABILITY}, {1, 1, QLMFramework::NONE},
        {58, 39, QLMFramework::NONE},         {30, 20, QLMFramework::NONE},
    };
    for (const SCellCase& c : cases)
        EXPECT_EQ(KindAt(c.x, c.y), c.kind) << "(" << c.x << ", " << c.y << ")";
    // The free cells beside the eastern water are the fishing places.
    EXPECT_EQ(m_pWorld->m_ShoreCells.size(), static_cast<std::size_t>(kRows - 1));
    // The expected 39 cells are column 58 in rows 1 to 39, as row 0 is water there. The land along
    // the top water does not add to the count.
    EXPECT_NE(std::find(m_pWorld->m_ShoreCells.begin(), m_pWorld->m_ShoreCells.end(), CVector(58.0f, 5.0f)),
              m_pWorld->m_ShoreCells.end());
}

TEST_F(IslandBuilderTest, EveryKindOfThingStandsWhereTheListPutsIt)
{
    // The order of the lines matters to the checks below: people get their ids in list order, the
    // first fern is the shaman's, and the two lines for tool 5 merge into one entity with two
    // places.
    const std::string text = "view 50 35\n"
                             "object 1 20 10\n"
                             "human man 6 4 24\n"
                             "human woman 7 4 22.5\n"
                             "tools 5 4 8 shown\n"
                             "tools 5 7 12 hidden\n"
                             "tools 1 2 15 hidden\n"
                             "stone 1 Totem_0_PreciousStone_1 16 25\n"
                             "fern 3 20\n"
                             "fern 8 25\n"
                             "skins 12 13\n"
                             "gopher 28 13\n"
                             "gopherpoint 28 13\n"
                             "gopherpoint 3 30\n"
                             "dino 40 20 2\n"
                             "ptero 45 11\n"
                             "wave 30 10\n"
                             "hint HINT_FAST_BTTN_MAP\n";
    std::string error;
    ASSERT_TRUE(Build(text, error)) << error;

    // The view: the screen centre (400, 300) shows the view cell.
    EXPECT_EQ(m_pWorld->m_fX, 400.0f - 1010.0f);
    // The middle of cell (50, 35) lies at 50 x 20 + 10 = 1010 and 35 x 20 + 10 = 710 in island
    // pixels, so the world is shifted by -610 and -410.
    EXPECT_EQ(m_pWorld->m_fY, 300.0f - 710.0f);

    QLMFramework::CObject* palm = m_pWorld->GetObjectAt(20, 10);
    ASSERT_NE(palm, nullptr);
    EXPECT_EQ(palm->m_pPrototype->m_nId, 1);
    // Placed from the list, this object stands finished at once.
    EXPECT_FALSE(palm->IsUnderConstruction());
    EXPECT_EQ(m_pWorld->m_Objects.size(), 1u);

    ASSERT_EQ(m_pWorld->m_Humans.size(), 2u);
    const QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    // The list gives no names, so the test accepts any name from the list for the person's sex.
    const struct
    {
        bool male;
        CVector cell;
        float age;
        const std::vector<std::string>& names;
    } people[] = {{true, CVector(6.0f, 4.0f), 24.0f, data.m_ManNames},
                  {false, CVector(7.0f, 4.0f), 22.5f, data.m_WomanNames}};
    for (std::size_t i = 0; i < std::size(people); ++i)
    {
        const QLMFramework::CHumanEntity& person = *m_pWorld->m_Humans[i];
        // Ids start at 1, not 0.
        EXPECT_EQ(person.GetId(), static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(person.IsMale(), people[i].male);
        EXPECT_EQ(person.GetCell(), people[i].cell);
        EXPECT_EQ(person.GetAge(), people[i].age);
        EXPECT_FALSE(person.m_bHidden);
        EXPECT_NE(std::find(people[i].names.begin(), people[i].names.end(), person.GetName()),
                  people[i].names.end())
            << person.GetName();
        // A person also marks the grid cell underneath.
        EXPECT_EQ(KindAt(static_cast<int>(people[i].cell.x), static_cast<int>(people[i].cell.y)),
                  QLMFramework::HUMAN);
    }

    ASSERT_EQ(m_pWorld->m_Tools.size(), 2u);
    const QLMFramework::CToolsEntity* hammer = m_pWorld->FindToolsById(QLMFramework::TOOLS_MOLOT);
    ASSERT_NE(hammer, nullptr);
    // Both places are kept in list order, whether shown or hidden; the shown one decides where the
    // tool lies at the start.
    EXPECT_EQ(hammer->m_SpawnPositions, (std::vector<CVector>{CVector(4.0f, 8.0f), CVector(7.0f, 12.0f)}));
    EXPECT_FALSE(hammer->m_bHidden);
    EXPECT_EQ(hammer->m_Cell, CVector(4.0f, 8.0f));
    const QLMFramework::CToolsEntity* basket = m_pWorld->FindToolsById(QLMFramework::TOOLS_BASKET);
    ASSERT_NE(basket, nullptr);
    EXPECT_EQ(basket->m_SpawnPositions, (std::vector<CVector>{CVector(2.0f, 15.0f)}));
    // With no shown line the tool exists, with its places known, but stays hidden.
    EXPECT_TRUE(basket->m_bHidden);

    ASSERT_EQ(m_pWorld->m_PuzzleParts.size(), 1u);
    const QLMFramework::CPuzzlePartEntity& stone = *m_pWorld->m_PuzzleParts.front();
    EXPECT_EQ(stone.GetTextureName(), "Totem_0_PreciousStone_1");
    // The totem number is the first field of the line, 1, and not the digit 0 in the texture name.
    EXPECT_EQ(stone.m_nTotem, 1);
    EXPECT_EQ(stone.GetCenter(), CVector(16.0f, 25.0f));
    // A stone starts out hidden, neither found nor taken, and the list has no field to say
    // otherwise.
    EXPECT_TRUE(stone.m_bHidden);
    EXPECT_FALSE(stone.m_bFound);
    EXPECT_FALSE(stone.IsTaken());

    ASSERT_EQ(m_pWorld->m_Grass.size(), 2u);
    EXPECT_EQ(m_pWorld->m_Grass[0]->m_Cell, CVector(3.0f, 20.0f));
    EXPECT_TRUE(m_pWorld->m_Grass[0]->IsShamanFern());
    EXPECT_EQ(m_pWorld->m_Grass[1]->m_Cell, CVector(8.0f, 25.0f));
    EXPECT_FALSE(m_pWorld->m_Grass[1]->IsShamanFern());

    ASSERT_EQ(m_pWorld->m_Skins.size(), 1u);
    EXPECT_EQ(m_pWorld->m_Skins.front()->m_Cell, CVector(12.0f, 13.0f));
    EXPECT_FALSE(m_pWorld->m_Skins.front()->m_bHidden);

    ASSERT_EQ(m_pWorld->m_Gophers.size(), 1u);
    EXPECT_EQ(m_pWorld->m_Gophers.front()->m_Cell, CVector(28.0f, 13.0f));
    // Two points but one gopher: a gopherpoint line adds a place and no animal.
    EXPECT_EQ(QLMFramework::GetGopherSpawnPoints(),
              (std::vector<CVector>{CVector(28.0f, 13.0f), CVector(3.0f, 30.0f)}));

    ASSERT_EQ(m_pWorld->m_Dinos.size(), 1u);
    EXPECT_EQ(m_pWorld->m_Dinos.front()->m_Cell, CVector(40.0f, 20.0f));
    EXPECT_EQ(m_pWorld->m_Dinos.front()->m_nType, 2);

    // Flying things and waves sit at island pixels, whatever the view.
    ASSERT_EQ(m_pWorld->m_Pterodactyls.size(), 1u);
    const QLMFramework::CPterodactylEntity& pterodactyl = *m_pWorld->m_Pterodactyls.front();
    EXPECT_EQ(pterodactyl.m_Cell, CVector(45.0f, 11.0f));
    // The cell times 20 gives the pixels: 45 x 20 = 900 and 11 x 20 = 220.
    EXPECT_EQ(pterodactyl.m_fX, 900.0f);
    EXPECT_EQ(pterodactyl.m_fY, 220.0f);
    ASSERT_EQ(m_pWorld->m_Waves.size(), 1u);
    // The numbers of a wave line are pixels already and are not multiplied.
    EXPECT_EQ(m_pWorld->m_Waves.front()->m_fX, 30.0f);
    EXPECT_EQ(m_pWorld->m_Waves.front()->m_fY, 10.0f);

    EXPECT_EQ(m_pWorld->m_PendingHints, std::vector<std::int32_t>{QLMFramework::HINT_FAST_BTTN_MAP});
}

TEST_F(IslandBuilderTest, AThingTheIslandCannotHoldStopsTheBuildAtItsLine)
{
    struct SFaultCase
    {
        const char* pText;
        const char* pError;
    };
    // The messages are compared in full, line number included. Where two lines clash, as with a
    // second view, a second object on a cell or a texture used twice, the later line is the one
    // named. The limits are tried from both sides: a negative row and a column past the last, tool
    // -1 and tool 7.
    const SFaultCase cases[] = {
        {"fern 2 2\nfern 60 3", "line 2: (60, 3) lies outside the island"},
        {"view 10 -1", "line 1: (10, -1) lies outside the island"},
        {"wave 1200 10", "line 1: pixel (1200, 10) lies outside the island"},
        {"wave 10 -1", "line 1: pixel (10, -1) lies outside the island"},
        {"view 10 10\nview 20 20", "line 2: a second view"},
        {"object 9999 10 10", "line 1: no object has prototype id 9999"},
        {"object 1 10 10\nobject 2 10 10", "line 2: another object stands on this cell"},
        {"human man 5 5 -1", "line 1: an impossible age of -1 years"},
        {"human woman 5 5 1000.5", "line 1: an impossible age of 1000.5 years"},
        {"tools 7 5 5 hidden", "line 1: no tool 7"},
        {"tools -1 5 5 hidden", "line 1: no tool -1"},
        {"tools 5 5 5 shown\ntools 5 6 6 shown", "line 2: tool 5 is shown at a second place"},
        {"stone 4 Totem_2_PreciousStone_1 5 5", "line 1: no totem 4"},
        {"stone 1 Totem_0_PreciousStone_1 5 5\nstone 2 Totem_0_PreciousStone_1 6 6",
         "line 2: texture Totem_0_PreciousStone_1 is used by another stone"},
        {"dino 10 10 3", "line 1: no dinosaur type 3"},
        {"hint HINT_NO_SUCH_HINT", "line 1: no fast hint HINT_NO_SUCH_HINT"},
        {"hint HINT_NONE", "line 1: no fast hint HINT_NONE"},
    };
    for (const SFaultCase& c : cases)
    {
        SCOPED_TRACE(c.pText);
        // Things left from an earlier case could set off another message: several cases use cell
        // (10, 10) or (5, 5). The error string starts anew for the same reason.
        m_pWorld->ClearWorld();
        std::string error;
        EXPECT_FALSE(Build(c.pText, error));
        EXPECT_EQ(error, c.pError);
    }
}

} // namespace
