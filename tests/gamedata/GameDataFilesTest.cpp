/*
 * Loads the committed data files the way SetUp lists them and checks the result against rules on
 * names, kinds, footprints, costs, storage, looks and level places. The prototypes end up in one
 * list in load order, and footprints are read as rows of characters through CellOf and its
 * helpers, which treat everything outside a footprint as free ground. The tests share no state,
 * since gtest builds a new fixture, and with it a new manager, for each of them. Kind codes are
 * bare numbers, so a renumbering of kinds has to be followed here.
 */
#include "gamedata/GameDataManager.h"

#include "gamedata/DataFileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

using QLMFramework::GameDataManager;
using QLMFramework::SDress;
using QLMFramework::SUniqueObject;

const std::string kData = VELMORIN_DATA_DIR;

// The buildings that go up in two stages: the finished kind, its stages are the two codes after it.
const std::int32_t kBuildings[] = {9,  12, 15, 18, 21, 24, 28, 32, 35, 40,
                                   43, 46, 49, 64, 67, 70, 73, 79, 85, 90};
// Everything else the island, the editor and the main menu place from a prototype.
const std::int32_t kOtherPlaced[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 56, 89, 760, 770, 780};

// The committed data files, loaded once as start-up loads them.
class GameDataFilesTest : public QLMTest::CDataFileTest
{
protected:
    // Runs before each test. A failed ASSERT here ends the set-up and gtest then skips the test
    // body, so no test works on half-loaded data.
    void SetUp() override
    {
        CDataFileTest::SetUp();
        ASSERT_TRUE(m_Data.LoadHumanNames(kData + "/Text/name.xml"));
        // The three loads add to one prototype list. Their order decides the order of that list,
        // which HutsComeFirstThenTreesThenTotems checks.
        for (const char* map : {"map_hut", "map_tree", "map_totem"})
            ASSERT_TRUE(m_Data.LoadObjectPrototypes(kData + "/Map/" + map + ".xml")) << map;
        ASSERT_TRUE(m_Data.LoadDressCodes(true, kData + "/Dress/dress_man.xml"));
        ASSERT_TRUE(m_Data.LoadDressCodes(false, kData + "/Dress/dress_woman.xml"));
        // The numbers are object kinds used as mini-game codes; the name table gives 61, 62, 640
        // and 690 as MAGIC_PLACE_REPLACE, _PUZZLE, _SPROUT and _BRICK. The level look-ups must use
        // the same codes.
        struct SRegistry
        {
            const char* file;
            std::int32_t miniGame;
        } const registries[] = {{"replace", 61}, {"puzzle", 62}, {"sprout", 640}, {"brick", 690}};
        for (const SRegistry& registry : registries)
            ASSERT_TRUE(
                m_Data.LoadLevelList(kData + "/Location/" + registry.file + ".xml", registry.miniGame))
                << registry.file;
    }

    // Gives an empty object for a kind without a prototype, so a test does not follow a null
    // pointer. Two absent kinds give the same object and compare equal, so presence is proved by
    // EveryPlacedKindHasAPrototypeAndEveryIdIsUnique alone.
    const SUniqueObject& Prototype(std::int32_t kind) const
    {
        const SUniqueObject* prototype = m_Data.GetPrototypeByKind(kind);
        // Static, because the caller gets a reference that has to stay valid after the return.
        static const SUniqueObject none;
        return prototype ? *prototype : none;
    }

    // The footprint character at that row and character index; ' ' outside the footprint.
    static char CellOf(const SUniqueObject& object, int row, int character)
    {
        // The range of row is tested before m_Field[row] is indexed for its length. Callers may
        // pass neighbours of edge cells, negative ones too, without checks of their own.
        if (row < 0 || character < 0 || row >= static_cast<int>(object.m_Field.size()) ||
            character >= static_cast<int>(object.m_Field[row].size()))
            return ' ';
        return object.m_Field[row][character];
    }

    // The footprint character of the island cell (dx, dy) from the anchor.
    static char CellFromAnchor(const SUniqueObject& object, int dx, int dy)
    {
        // The anchor's x is its row and its y the character index within that row, so dx steps
        // over rows and dy along one. With the anchor at (21, 0), the offset (-14, 13) gives row
        // 7, character 13.
        const auto anchor = object.FindAnchorCell();
        return CellOf(object, static_cast<int>(anchor.x) + dx, static_cast<int>(anchor.y) + dy);
    }

    // Outside the footprint, or a cell the footprint leaves free to walk on.
    static bool IsStandingCell(const SUniqueObject& object, int row, int character)
    {
        // The blank in the list is what CellOf gives outside the footprint; '0', 'K' and 'P' are
        // the free cells inside it.
        return std::string(" 0KP").find(CellOf(object, row, character)) != std::string::npos;
    }

    GameDataManager m_Data;
};

TEST_F(GameDataFilesTest, EveryFileParsesWithoutAComplaint)
{
    EXPECT_EQ(CoreLog(), "");
}

TEST_F(GameDataFilesTest, NamesAreShortDistinctAndTypeable)
{
    for (const auto* names : {&m_Data.m_ManNames, &m_Data.m_WomanNames})
    {
        EXPECT_GE(names->size(), 20u);
        EXPECT_LE(names->size(), 30u);
    }
    // One set serves both lists, so a name given to a man and to a woman counts as a repeat too.
    std::set<std::string> seen;
    for (const auto* names : {&m_Data.m_ManNames, &m_Data.m_WomanNames})
    {
        for (const std::string& name : *names)
        {
            EXPECT_TRUE(seen.insert(name).second) << name;
            EXPECT_GE(name.size(), 2u) << name;
            EXPECT_LE(name.size(), 9u) << name;
            EXPECT_TRUE(std::all_of(name.begin(), name.end(), GameDataManager::IsAlphanumeric)) << name;
            EXPECT_NE(name, "NoName");
        }
    }
}

TEST_F(GameDataFilesTest, EveryPlacedKindHasAPrototypeAndEveryIdIsUnique)
{
    // Builds the full list of allowed kinds: 14 single ones and three for each of the 20
    // buildings, 74 in all. Building 9, for example, adds 9, 10 and 11.
    std::vector<std::int32_t> kinds(std::begin(kOtherPlaced), std::end(kOtherPlaced));
    for (const std::int32_t building : kBuildings)
        kinds.insert(kinds.end(), {building, building + 1, building + 2});
    for (const std::int32_t kind : kinds)
        EXPECT_NE(m_Data.GetPrototypeByKind(kind), nullptr) << m_Data.GetObjectKindName(kind);

    // The second pass goes from prototypes to kinds and so finds a prototype that nothing in the
    // list asks for. Ids must differ across all three files, not just within one.
    std::set<std::int32_t> ids;
    for (const auto& prototype : m_Data.m_Prototypes)
    {
        EXPECT_TRUE(ids.insert(prototype->m_nId).second) << prototype->m_nId;
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), prototype->m_nKind), kinds.end()) << prototype->m_nId;
        // A look-up by kind gives one prototype, so getting back this very object proves that no
        // second one has the same kind. Kind 56 is left out because it may have several.
        if (prototype->m_nKind != 56)
        {
            EXPECT_EQ(m_Data.GetPrototypeByKind(prototype->m_nKind), prototype.get()) << prototype->m_nId;
        }
    }
}

TEST_F(GameDataFilesTest, HutsComeFirstThenTreesThenTotems)
{
    std::vector<int> files;
    for (const auto& prototype : m_Data.m_Prototypes)
    {
        const std::int32_t kind = prototype->m_nKind;
        // Gives each kind the place of its file in the load order: 0 to 8 and 56 are trees and
        // stones, 67 to 75 and 760 upwards belong to the totems, the rest to the huts. Equal
        // neighbours pass is_sorted; a step back such as 2 then 0 does not.
        files.push_back(kind <= 8 || kind == 56 ? 1 : (kind >= 67 && kind <= 75) || kind >= 760 ? 2 : 0);
    }
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
}

TEST_F(GameDataFilesTest, FootprintsAreWholeWithOneAnchorAndUsableWorkCells)
{
    for (const auto& prototype : m_Data.m_Prototypes)
    {
        const SUniqueObject& object = *prototype;
        const std::string label = m_Data.GetObjectKindName(object.m_nKind);
        ASSERT_GT(object.m_nFieldRows, 0u) << label;
        ASSERT_EQ(object.m_Field.size(), object.m_nFieldRows) << label;
        int anchors = 0, gathers = 0;
        for (std::size_t r = 0; r < object.m_Field.size(); ++r)
        {
            ASSERT_EQ(object.m_Field[r].size(), object.m_nFieldRowLength) << label;
            for (std::size_t c = 0; c < object.m_Field[r].size(); ++c)
            {
                const char cell = object.m_Field[r][c];
                EXPECT_NE(std::string("XGT0KPB-").find(cell), std::string::npos) << label << " " << cell;
                anchors += cell == 'X';
                if (cell != 'G')
                    continue;
                ++gathers;
                // Looks at the 3 by 3 block around the gathering cell. The centre is 'G' itself
                // and does not count, while a neighbour outside the grid does, so a gathering cell
                // on the border passes.
                bool usable = false;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        usable = usable ||
                                 IsStandingCell(object, static_cast<int>(r) + dr, static_cast<int>(c) + dc);
                EXPECT_TRUE(usable) << label << " gathering cell " << r << ", " << c;
            }
        }
        // The grid holds an object only at its anchor, so searches by kind must find that one cell.
        EXPECT_EQ(anchors, 1) << label;
        // Kinds 89 and 760 upwards must have no gathering cell at all; every other prototype needs
        // at least one.
        const bool worked = object.m_nKind != 89 && object.m_nKind < 760;
        EXPECT_EQ(gathers > 0, worked) << label;
    }
}

TEST_F(GameDataFilesTest, StagesShareTheFootprintOfTheirBuilding)
{
    for (const std::int32_t building : kBuildings)
    {
        const SUniqueObject& finished = Prototype(building);
        for (const std::int32_t stage : {building + 1, building + 2})
            EXPECT_EQ(Prototype(stage).m_Field, finished.m_Field) << m_Data.GetObjectKindName(stage);
    }
    // Kinds 32 to 37 are two buildings with their stages. Their anchor is pinned to row 21,
    // character 0; the stable test's offsets are counted from it.
    for (const std::int32_t kind : {32, 33, 34, 35, 36, 37})
    {
        EXPECT_FLOAT_EQ(Prototype(kind).FindAnchorCell().x, 21.0f) << kind;
        EXPECT_FLOAT_EQ(Prototype(kind).FindAnchorCell().y, 0.0f) << kind;
    }
}

TEST_F(GameDataFilesTest, WorkersFindStandingCellsAtTreesStonesAndGardens)
{
    struct SCase
    {
        std::vector<std::int32_t> kinds;
        // Rows to add to a gathering cell's row, with the character index unchanged. Each listed
        // offset has to lead to a standing cell: for kind 1, a 'G' in row 5 needs free cells in
        // rows 2 and 8.
        std::vector<int> offsets;
    } const cases[] = {
        {{1, 2, 4, 5, 7, 8, 56}, {-3, 3}},
        {{0}, {-4, 3}},
        {{3, 6}, {-4, 4}},
        {{40}, {1}},
    };
    for (const SCase& c : cases)
    {
        for (const std::int32_t kind : c.kinds)
        {
            const SUniqueObject& object = Prototype(kind);
            for (std::size_t r = 0; r < object.m_Field.size(); ++r)
            {
                for (std::size_t i = 0; i < object.m_Field[r].size(); ++i)
                {
                    if (object.m_Field[r][i] != 'G')
                        continue;
                    for (const int offset : c.offsets)
                        EXPECT_TRUE(IsStandingCell(object, static_cast<int>(r) + offset, static_cast<int>(i)))
                            << m_Data.GetObjectKindName(kind) << " offset " << offset;
                }
            }
        }
    }
}

TEST_F(GameDataFilesTest, StableEnclosesTheDecoyAndTheNestBehindAGate)
{
    const SUniqueObject& stable = Prototype(35);
    // From the anchor at row 21, character 0, these are row 7, character 13 and row 11, character
    // 5.
    EXPECT_EQ(CellFromAnchor(stable, -14, 13), 'P');
    EXPECT_EQ(CellFromAnchor(stable, -10, 5), 'P');
    int gates = 0;
    for (std::size_t r = 0; r < stable.m_Field.size(); ++r)
    {
        for (std::size_t c = 0; c < stable.m_Field[r].size(); ++c)
        {
            if (stable.m_Field[r][c] != 'B')
                continue;
            ++gates;
            const int row = static_cast<int>(r), character = static_cast<int>(c);
            // The character before a gate cell must be enclosed ground; the one after it may be
            // any standing cell, even one beyond the footprint's edge.
            EXPECT_EQ(CellOf(stable, row, character - 1), 'P');
            EXPECT_TRUE(IsStandingCell(stable, row, character + 1));
        }
    }
    // The dinosaur needs three free cells side by side to pass.
    EXPECT_GE(gates, 3);
}

TEST_F(GameDataFilesTest, SwingFitsOnTheKindergartenGround)
{
    const SUniqueObject& ground = Prototype(32);
    const SUniqueObject& swing = Prototype(49);
    bool fits = false;
    for (std::size_t r0 = 0; r0 < ground.m_Field.size() && !fits; ++r0)
    {
        for (std::size_t c0 = 0; c0 < ground.m_nFieldRowLength && !fits; ++c0)
        {
            // Tries the swing with its first cell on (r0, c0) of the ground. Each swing cell other
            // than '0' has to fall on 'K'; '0' cells may lie on anything or stick out. The size
            // checks come before the indexing, so a position where the swing overhangs is turned
            // down without a read past the grid.
            bool all = true;
            for (std::size_t r = 0; r < swing.m_Field.size(); ++r)
                for (std::size_t c = 0; c < swing.m_Field[r].size(); ++c)
                    if (swing.m_Field[r][c] != '0')
                        all = all && r0 + r < ground.m_Field.size() && c0 + c < ground.m_nFieldRowLength &&
                              ground.m_Field[r0 + r][c0 + c] == 'K';
            fits = all;
        }
    }
    EXPECT_TRUE(fits);
}

TEST_F(GameDataFilesTest, EveryBuildingCostsSomethingAndCountsItsTwoStages)
{
    for (const std::int32_t building : kBuildings)
    {
        const std::string label = m_Data.GetObjectKindName(building);
        // For building 9, kind 11 holds state 0 and the cost of the first stage, kind 9 holds
        // state 1 and the cost of the second, and kind 10 must cost nothing.
        const SUniqueObject& first = Prototype(building + 2);
        const SUniqueObject& second = Prototype(building);
        EXPECT_EQ(first.m_nCurrStateBuild, 0) << label;
        EXPECT_EQ(second.m_nCurrStateBuild, 1) << label;
        EXPECT_EQ(first.m_nMaxStateBuild, 2) << label;
        EXPECT_EQ(second.m_nMaxStateBuild, 2) << label;
        EXPECT_GT(first.m_fMaxBuild, 0.0f) << label;
        EXPECT_GT(second.m_fMaxBuild, 0.0f) << label;
        const int wood = first.m_BuildCost.GetWood() + second.m_BuildCost.GetWood();
        const int stones = first.m_BuildCost.GetStones() + second.m_BuildCost.GetStones();
        const int skins = first.m_BuildCost.GetSkins() + second.m_BuildCost.GetSkins();
        EXPECT_GT(wood + stones, 0) << label;
        // A positive sum can hide a negative part, as wood 5 and stones -2 give 3, so the smallest
        // of the three is checked too.
        EXPECT_GE(std::min({wood, stones, skins}), 0) << label;
        // Only a stage's target is ever charged; the first stage's own cost would go unused.
        EXPECT_EQ(Prototype(building + 1).m_BuildCost.GetWood() +
                      Prototype(building + 1).m_BuildCost.GetStones() +
                      Prototype(building + 1).m_BuildCost.GetSkins(),
                  0)
            << label;
    }
}

TEST_F(GameDataFilesTest, StorageComesFromTheShamanHutAndTheDepots)
{
    const SUniqueObject& shaman = Prototype(18);
    const SUniqueObject& food = Prototype(21);
    const SUniqueObject& wood = Prototype(24);
    // A new game adds 65 wood, 65 stones and 12 skins; the shaman hut and one wood depot hold them.
    EXPECT_GE(shaman.m_Resources.GetWood() + wood.m_Resources.GetWood(), 65);
    EXPECT_GE(shaman.m_Resources.GetStones() + wood.m_Resources.GetStones(), 65);
    EXPECT_GE(shaman.m_Resources.GetSkins() + wood.m_Resources.GetSkins(), 12);
    for (const SUniqueObject* store : {&shaman, &food})
    {
        EXPECT_GT(store->m_Resources.GetBananas(), 0.0f);
        EXPECT_GT(store->m_Resources.GetCoco(), 0.0f);
        EXPECT_GT(store->m_Resources.GetEggs(), 0.0f);
        EXPECT_GT(store->m_Resources.GetFish(), 0.0f);
        EXPECT_GT(store->m_Resources.GetBake(), 0.0f);
    }
    EXPECT_EQ(food.m_Resources.GetWood(), 0);
    EXPECT_FLOAT_EQ(wood.m_Resources.GetBananas(), 0.0f);
    // A stage under construction must not store more than the finished building; wood stands for
    // the materials here and bananas for the foods.
    for (const std::int32_t building : {18, 21, 24})
    {
        for (const std::int32_t stage : {building + 1, building + 2})
        {
            EXPECT_LE(Prototype(stage).m_Resources.GetWood(), Prototype(building).m_Resources.GetWood());
            EXPECT_LE(Prototype(stage).m_Resources.GetBananas(),
                      Prototype(building).m_Resources.GetBananas());
        }
    }
    for (const auto& prototype : m_Data.m_Prototypes)
    {
        // Kinds 18 to 26 are the three storage buildings and their stages. Everything else must
        // store nothing.
        if (prototype->m_nKind >= 18 && prototype->m_nKind <= 26)
            continue;
        EXPECT_FALSE(prototype->m_Resources.HasAny()) << prototype->m_nId;
        EXPECT_EQ(prototype->m_Resources.GetWood() + prototype->m_Resources.GetStones() +
                      prototype->m_Resources.GetSkins(),
                  0)
            << prototype->m_nId;
    }
}

// An object cuts no rectangle of its own from its sprite's texture, which an atlas shares with
// other pictures: it draws the sprite as the art script declares it. The art tests hold the
// pictures against the footprints.
TEST_F(GameDataFilesTest, ObjectsDrawTheirNamedSpriteWithoutARectangleOfTheirOwn)
{
    for (const auto& prototype : m_Data.m_Prototypes)
    {
        const SUniqueObject& object = *prototype;
        const std::string label = m_Data.GetObjectKindName(object.m_nKind);
        EXPECT_FALSE(object.m_sTexture.empty()) << label;
        EXPECT_FALSE(object.HasTextureRect()) << label;
        EXPECT_GE(object.m_fHotX, 0.0f) << label;
        EXPECT_GE(object.m_fHotY, 0.0f) << label;
    }
    EXPECT_EQ(Prototype(21).m_sTexture, "Hut_Depot_Eat");
}

TEST_F(GameDataFilesTest, EachSexHasSeveralDistinctLooks)
{
    struct SCase
    {
        const std::vector<SDress>* dresses;
        const std::vector<SDress>* hairs;
        const std::vector<std::uint32_t>* colors;
        const char* accessory;
    } const cases[] = {
        {&m_Data.m_ManDresses, &m_Data.m_ManHairs, &m_Data.m_ManBodyColors, "bone"},
        {&m_Data.m_WomanDresses, &m_Data.m_WomanHairs, &m_Data.m_WomanBodyColors, "flower"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_GE(c.dresses->size(), 3u) << c.accessory;
        EXPECT_GE(c.hairs->size(), 3u) << c.accessory;
        EXPECT_GE(c.colors->size(), 3u) << c.accessory;
        // Stepping through a list starts from the first equal entry, so a repeat could never be reached.
        for (const auto* list : {c.dresses, c.hairs})
        {
            for (std::size_t i = 0; i < list->size(); ++i)
            {
                EXPECT_EQ(std::count(list->begin(), list->end(), (*list)[i]), 1) << c.accessory << " " << i;
                EXPECT_GE((*list)[i].m_nType, 1);
                EXPECT_LE((*list)[i].m_nType, 3);
                // The top byte of a colour is its alpha; 0xFF means fully opaque, and the body
                // colours below have to meet the same rule.
                EXPECT_EQ((*list)[i].m_nColor >> 24, 0xFFu);
            }
        }
        EXPECT_TRUE(std::any_of(c.hairs->begin(), c.hairs->end(),
                                [&](const SDress& hair) { return hair.m_sCorrection == c.accessory; }));
        for (const std::uint32_t color : *c.colors)
            EXPECT_EQ(color >> 24, 0xFFu);
    }
}

TEST_F(GameDataFilesTest, LevelRegistriesHoldThePlannedLevels)
{
    struct SCase
    {
        std::int32_t miniGame;
        int count;
        const char* folder;
    } const cases[] = {{61, 12, "Replace"}, {62, 1, "Puzzle"}, {640, 49, "Sprout"}, {690, 12, "Brick"}};
    std::set<std::string> paths;
    for (const SCase& c : cases)
    {
        // An ASSERT, because the checks after it read entries by index up to this count.
        ASSERT_EQ(m_Data.GetLevelCount(c.miniGame), c.count) << c.miniGame;
        for (int i = 0; i < c.count; ++i)
        {
            const auto* entry = m_Data.GetLevelEntry(c.miniGame, static_cast<std::uint32_t>(i));
            ASSERT_NE(entry, nullptr);
            // Searching backwards from position 0 can only match at the very beginning, so this is
            // a prefix test. The paths keep the backslashes of the data files.
            EXPECT_EQ(entry->m_sPath.rfind(std::string("data\\Location\\") + c.folder + "\\", 0), 0u)
                << entry->m_sPath;
            EXPECT_TRUE(paths.insert(entry->m_sPath).second) << entry->m_sPath;
            EXPECT_GE(entry->m_fX, 30.0f) << entry->m_sPath;
            EXPECT_LE(entry->m_fX, 770.0f) << entry->m_sPath;
            EXPECT_LE(entry->m_fY, 570.0f) << entry->m_sPath;
            // Clear of the Play and Back buttons in the top left corner.
            EXPECT_TRUE(entry->m_fY > 110.0f || entry->m_fX > 360.0f) << entry->m_sPath;
        }
    }
    // The tiger stands 30 pixels above a match-three spot.
    for (std::uint32_t i = 0; i < 12; ++i)
        EXPECT_GE(m_Data.GetLevelEntry(61, i)->m_fY - 30.0f, 60.0f);
    // A sprout flower grows on a stalk down to its bed's base line, seven levels to a bed.
    const float baseLines[] = {500, 490, 395, 300, 286, 231, 137};
    // Whole-number division finds the bed: levels 0 to 6 use 500, 7 to 13 use 490, 42 to 48 use
    // 137. Since y grows downwards, a flower of the first bed must lie between 400 and 500, both
    // ends excluded.
    for (std::uint32_t i = 0; i < 49; ++i)
    {
        const float y = m_Data.GetLevelEntry(640, i)->m_fY;
        EXPECT_LT(y, baseLines[i / 7]) << i;
        EXPECT_GT(y, baseLines[i / 7] - 100.0f) << i;
    }
}

} // namespace
