/*
 * Holds the manager's code and name tables against written-out copies and pins down how look-ups
 * behave at the edges. The vectors are gathered in kTables, where each table comes with its
 * expected size, its default and functions that call the matching manager methods; the first two
 * tests run over that whole list and the third picks tables from it by index. The remaining tests
 * check single look-ups, the starting state, the reporting of failed saves and the shared manager.
 * Apart from the last, each test makes a manager of its own.
 */
#include "gamedata/GameDataManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using QLMFramework::GameDataManager;

// One expected pair. The numbers are spelled out here, so a shifted code in the manager shows up
// as a failure.
struct SEntry
{
    std::int32_t code;
    const char* name;
};

// Codes 0 to 42 have no gaps; 100 stands apart and is also what an unknown name gives. The first
// row must not be the default, since UnknownNamesGiveTheTableDefault alters the first name and
// expects a different code from its own.
const std::vector<SEntry> kHumanStates = {
    {0, "WALK_STATE"},
    {1, "WALK_KINDERGARTEN_STATE"},
    {2, "EAT_STATE"},
    {3, "EAT_HEALTH_GRASS"},
    {4, "EAT_LONGEVITY_GRASS"},
    {5, "FEED_TREE"},
    {6, "FEED_GROUND"},
    {7, "DRINK_STATE"},
    {8, "DRINK_FROM_RIVER"},
    {9, "SLEEPING_STATE"},
    {10, "CHOP_STATE"},
    {11, "GATHER_FRUITS_BANANAS"},
    {12, "GATHER_FRUITS_COCO"},
    {13, "QUARRY_STONE"},
    {14, "SUCK_DUMMY"},
    {15, "CHILD_THINK"},
    {16, "DIVERT_STATE"},
    {17, "TAKE_GATHER_STATE"},
    {18, "BUILD_STATE"},
    {19, "INTERCOURSE_STATE"},
    {20, "IN_LOVE_STATE"},
    {21, "SEX_STATE"},
    {22, "STAMP"},
    {23, "CURTSEY"},
    {24, "CURTSEY_GRASS"},
    {25, "CURTSEY_PRECIOUS_STONE"},
    {26, "CURTSEY_TOOLS"},
    {27, "CURTSEY_SKINS"},
    {28, "CURTSEY_EGGS"},
    {29, "CURTSEY_DOWN"},
    {30, "CURTSEY_UP"},
    {31, "SWING_STATE"},
    {32, "FISH_STATE"},
    {33, "PLANT_COLLECT_STATE"},
    {34, "CARRY_MEAL_STATE"},
    {35, "CARRY_BAKE_STATE"},
    {36, "FIRE_CAMP"},
    {37, "PLAY_TOTEM_STATE"},
    {38, "GATHER_BANAN_FOR_DECOY"},
    {39, "CREATE_DECOY_STATE"},
    {40, "GO_IN_DECOY_STATE"},
    {41, "LAY_EGG_STATE"},
    {42, "DEATH"},
    {100, "NONE_STATE"},
};

// The codes have holes, among them 27, 31, 60 and 76, and three-digit codes stand between 63 and
// 64, so a row's position does not tell its code. A building is followed by its two _BASIS_ stages
// at the next two codes, as 9, 10 and 11 for HUT_1.
const std::vector<SEntry> kObjectKinds = {
    {0, "PALM_1_EMPTY"},
    {1, "PALM_1_BANAN"},
    {2, "PALM_1_COCO"},
    {3, "PALM_2_EMPTY"},
    {4, "PALM_2_BANAN"},
    {5, "PALM_2_COCO"},
    {6, "PALM_3_EMPTY"},
    {7, "PALM_3_BANAN"},
    {8, "PALM_3_COCO"},
    {9, "HUT_1"},
    {10, "HUT_1_BASIS_1"},
    {11, "HUT_1_BASIS_2"},
    {12, "HUT_2"},
    {13, "HUT_2_BASIS_1"},
    {14, "HUT_2_BASIS_2"},
    {15, "HUT_3"},
    {16, "HUT_3_BASIS_1"},
    {17, "HUT_3_BASIS_2"},
    {18, "HUT_SHAMAN"},
    {19, "HUT_SHAMAN_BASIS_1"},
    {20, "HUT_SHAMAN_BASIS_2"},
    {21, "HUT_DEPOT_EAT"},
    {22, "HUT_DEPOT_EAT_BASIS_1"},
    {23, "HUT_DEPOT_EAT_BASIS_2"},
    {24, "HUT_DEPOT_WOOD"},
    {25, "HUT_DEPOT_WOOD_BASIS_1"},
    {26, "HUT_DEPOT_WOOD_BASIS_2"},
    {28, "WELL"},
    {29, "WELL_BASIS_1"},
    {30, "WELL_BASIS_2"},
    {32, "KINDER_GARTEN"},
    {33, "KINDER_GARTEN_BASIS_1"},
    {34, "KINDER_GARTEN_BASIS_2"},
    {35, "STABLE"},
    {36, "STABLE_BASIS_1"},
    {37, "STABLE_BASIS_2"},
    {38, "STABLE_NEST"},
    {39, "STABLE_LASSO"},
    {40, "GARTEN"},
    {41, "GARTEN_BASIS_1"},
    {42, "GARTEN_BASIS_2"},
    {43, "MILL"},
    {44, "MILL_BASIS_1"},
    {45, "MILL_BASIS_2"},
    {46, "OVEN"},
    {47, "OVEN_BASIS_1"},
    {48, "OVEN_BASIS_2"},
    {49, "SWING"},
    {50, "SWING_BASIS_1"},
    {51, "SWING_BASIS_2"},
    {52, "TAKE_GATHER_SHAMAN"},
    {53, "TAKE_GATHER"},
    {54, "IMPASSABILITY"},
    {55, "PASSABILITY"},
    {56, "STONE"},
    {57, "DEEP_WATER"},
    {58, "HUMAN"},
    {59, "DINO"},
    {61, "MAGIC_PLACE_REPLACE"},
    {62, "MAGIC_PLACE_PUZZLE"},
    {63, "MAGIC_PLACE_GOMOKU"},
    {640, "MAGIC_PLACE_SPROUT"},
    {660, "MAGIC_PLACE_ANIMALS"},
    {670, "MAGIC_PLACE_TAILS"},
    {680, "MAGIC_PLACE_COMPARE"},
    {690, "MAGIC_PLACE_BRICK"},
    {64, "BRIDGE"},
    {65, "BRIDGE_BASIS_1"},
    {66, "BRIDGE_BASIS_2"},
    {67, "TOTEM_1"},
    {68, "TOTEM_1_BASIS_1"},
    {69, "TOTEM_1_BASIS_2"},
    {70, "TOTEM_2"},
    {71, "TOTEM_2_BASIS_1"},
    {72, "TOTEM_2_BASIS_2"},
    {73, "TOTEM_3"},
    {74, "TOTEM_3_BASIS_1"},
    {75, "TOTEM_3_BASIS_2"},
    {760, "TOTEM_ICON_SPROUT"},
    {770, "TOTEM_ICON_REPLACE"},
    {780, "TOTEM_ICON_BRICK"},
    {77, "PRECIOUS_STONE"},
    {78, "SKINS"},
    {79, "CAMP"},
    {80, "CAMP_BASIS_1"},
    {81, "CAMP_BASIS_2"},
    {82, "TOOLS_OBJECT"},
    {83, "FERN_HEALTH"},
    {84, "GOPHER"},
    {85, "SHIPYARD"},
    {86, "SHIPYARD_BASIS_1"},
    {87, "SHIPYARD_BASIS_2"},
    {88, "PTERODACTYL"},
    {89, "PTERODACTYL_NEST"},
    {90, "WATER_TOWER"},
    {91, "WATER_TOWER_BASIS_1"},
    {92, "WATER_TOWER_BASIS_2"},
    {500, "NONE"},
};

const std::vector<SEntry> kWantEats = {
    {0, "WANT_EAT_BANAN"}, {1, "WANT_EAT_COCO"}, {2, "WANT_EAT_EGGS"}, {3, "WANT_EAT_FISH"},
    {4, "WANT_EAT_GRASS"}, {5, "WANT_EAT_BAKE"}, {6, "WANT_EAT_NONE"},
};

// No row stands for having no tool. Unknown names give 7, one past the last code, and the name of
// 7 is empty.
const std::vector<SEntry> kTools = {
    {0, "TOOLS_AX"},  {1, "TOOLS_BASKET"}, {2, "TOOLS_PICK"},  {3, "TOOLS_LANCE"},
    {4, "TOOLS_BAG"}, {5, "TOOLS_MOLOT"},  {6, "TOOLS_LASSO"},
};

// KINDER is both a real role and the default, so a caller that gets 3 for a name cannot tell a
// match from an unknown name.
const std::vector<SEntry> kFamilyRoles = {
    {0, "HUSBAND"},
    {1, "WIFE"},
    {2, "PARENT"},
    {3, "KINDER"},
};

// Codes run from 0 to 60 without a gap, and the last, HINT_NONE, is the default. Names are
// compared as exact text, so a spelling changed on one side only makes the look-up fall back to
// 60.
const std::vector<SEntry> kHints = {
    {0, "HINT_NEST_GOLD"},
    {1, "HINT_BTTN_TASK"},
    {2, "HINT_BTTN_SCORE"},
    {3, "HINT_FAST_MAGIC_FLOWER"},
    {4, "HINT_FAST_KINDER_GROWTH"},
    {5, "HINT_FAST_YOUTH_GROWTH"},
    {6, "HINT_FAST_RIGHT_BUTTON"},
    {7, "HINT_FAST_LEFT_BUTTON"},
    {8, "HINT_FAST_SHAMAN_SYMBOL"},
    {9, "HINT_FAST_ILL_SYMBOL"},
    {10, "HINT_FAST_EAT_PANEL"},
    {11, "HINT_FAST_RESOURCE_PANEL"},
    {12, "HINT_FAST_ENOUGH_RESOURCE"},
    {13, "HINT_FAST_INFORMATION_BUTTON"},
    {14, "HINT_FAST_HUMAN_PANEL"},
    {15, "HINT_FAST_NEXT_HUMAN_BTTN"},
    {16, "HINT_FAST_NEXT_HUMAN_QUICKLY"},
    {17, "HINT_FAST_OWN_NEEDS"},
    {18, "HINT_FAST_BTTN_BUILD"},
    {19, "HINT_FAST_BUILD_SWING"},
    {20, "HINT_FAST_BTTN_MAP"},
    {21, "HINT_FAST_BTTN_TOOL"},
    {22, "HINT_FAST_BTTN_DUSTBIN"},
    {23, "HINT_FAST_INFO_MAIN_HUMAN_SCREEN"},
    {24, "HINT_FAST_RENAME_HUMAN"},
    {25, "HINT_FAST_SKILLS"},
    {26, "HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK"},
    {27, "HINT_FAST_TOOL_SCREEN"},
    {28, "HINT_FAST_NEW_TASK_SCREEN"},
    {29, "HINT_FAST_CERTAIN_MATERAIL"},
    {30, "HINT_FAST_SHAMAN_HUT"},
    {31, "HINT_FAST_BASKET"},
    {32, "HINT_FAST_FRUIT_TREE"},
    {33, "HINT_FAST_COCONUT_TREE"},
    {34, "HINT_FAST_SELECT_HUMAN"},
    {35, "HINT_FAST_SELECT_ANOTHER_HUMAN"},
    {36, "HINT_FAST_SHAMAN_HUT_HELP"},
    {37, "HINT_FAST_DESELECT_HUMAN"},
    {38, "HINT_FAST_LOOK_AROUND"},
    {39, "HINT_FAST_HOLD_LEFT_CLICK"},
    {40, "HINT_FAST_EDGE_SCREEN"},
    {41, "HINT_FAST_MOVE_AROUND"},
    {42, "HINT_FAST_MAP_QUICKLY_MOVE"},
    {43, "HINT_FAST_MAP_QUICKLY_GO"},
    {44, "HINT_FAST_HAVE_FUN"},
    {45, "HINT_FAST_NO_BUILD"},
    {46, "HINT_FAST_NO_TOOLS"},
    {47, "HINT_FAST_NO_INTERCOURSE"},
    {48, "HINT_MATCH3_MOTION"},
    {49, "HINT_MATCH3_HINT_STONE_DESTROY"},
    {50, "HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY"},
    {51, "HINT_MATCH3_CHAIN"},
    {52, "HINT_TOTEM_1_RETURN_TO_GAME"},
    {53, "HINT_LEVELS_COMPLETE_MATCH3"},
    {54, "HINT_LEVELS_COMPLETE_SPROUT"},
    {55, "HINT_LEVELS_COMPLETE_BRICKS"},
    {56, "HINT_FAST_SELECT_SWING"},
    {57, "HINT_FAST_DELETE_SWING"},
    {58, "HINT_FAST_TOTEM_1"},
    {59, "HINT_FAST_WATER_TOWER"},
    {60, "HINT_NONE"},
};
// One code table with its two lookups.
struct STable
{
    const char* title;
    const std::vector<SEntry>& entries;
    // Written as a number and not taken from entries, so that a row dropped by mistake from the
    // vector is noticed.
    std::size_t size;
    // The code for an unknown name, and below it the name the manager gives for that code.
    std::int32_t fallback;
    const char* fallbackName;
    // The functions take the manager as an argument, which lets this one list serve the managers
    // that the tests create.
    std::function<std::string(const GameDataManager&, std::int32_t)> name;
    std::function<std::int32_t(const GameDataManager&, const std::string&)> code;
    std::function<std::size_t(const GameDataManager&)> stored;
};

// CodesWithoutEntryHaveEmptyNames picks tables by position, 0 for EHumanState up to 5 for EHint. A
// new table therefore goes at the end, or the numbers there have to move.
const STable kTables[] = {
    {"EHumanState", kHumanStates, 44, 100, "NONE_STATE",
     [](const GameDataManager& m, std::int32_t c) { return m.GetHumanStateName(c); },
     [](const GameDataManager& m, const std::string& n) { return m.GetHumanStateByName(n); },
     [](const GameDataManager& m) { return m.HumanStateNames.size(); }},
    {"EObjectKind", kObjectKinds, 98, 500, "NONE",
     [](const GameDataManager& m, std::int32_t c) { return m.GetObjectKindName(c); },
     [](const GameDataManager& m, const std::string& n) { return m.GetObjectKindByName(n); },
     [](const GameDataManager& m) { return m.ObjectKindNames.size(); }},
    {"EWantEat", kWantEats, 7, 6, "WANT_EAT_NONE",
     [](const GameDataManager& m, std::int32_t c) { return m.GetWantEatName(c); },
     [](const GameDataManager& m, const std::string& n) { return m.GetWantEatByName(n); },
     [](const GameDataManager& m) { return m.WantEatNames.size(); }},
    {"ETool", kTools, 7, 7, "", [](const GameDataManager& m, std::int32_t c) { return m.GetToolName(c); },
     [](const GameDataManager& m, const std::string& n) { return m.GetToolByName(n); },
     [](const GameDataManager& m) { return m.ToolNames.size(); }},
    {"EFamilyRole", kFamilyRoles, 4, 3, "KINDER",
     [](const GameDataManager& m, std::int32_t c) { return m.GetFamilyRoleName(c); },
     [](const GameDataManager& m, const std::string& n) { return m.GetFamilyRoleByName(n); },
     [](const GameDataManager& m) { return m.FamilyRoleNames.size(); }},
    {"EHint", kHints, 61, 60, "HINT_NONE",
     [](const GameDataManager& m, std::int32_t c) { return m.GetHintName(c); },
     [](const GameDataManager& m, const std::string& n) { return m.GetHintByName(n); },
     [](const GameDataManager& m) { return m.HintNames.size(); }},
};

// Works on the copy passed in and changes only A to Z, independent of the locale: WALK_STATE
// becomes walk_state with the underscore kept.
std::string Lower(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

TEST(GameDataManagerTest, EveryNameAndCodeRoundTrips)
{
    const GameDataManager manager;
    for (const STable& table : kTables)
    {
        ASSERT_EQ(table.entries.size(), table.size) << table.title;
        // Together with the loop below, an equal count shows that the manager holds no names
        // beyond those listed.
        EXPECT_EQ(table.stored(manager), table.size) << table.title;
        for (const SEntry& entry : table.entries)
        {
            EXPECT_EQ(table.name(manager, entry.code), entry.name) << table.title << " " << entry.code;
            // The way back also proves the names distinct: if two codes had one name, the look-up
            // could not return both.
            EXPECT_EQ(table.code(manager, entry.name), entry.code) << table.title << " " << entry.name;
        }
    }
}

TEST(GameDataManagerTest, UnknownNamesGiveTheTableDefault)
{
    const GameDataManager manager;
    for (const STable& table : kTables)
    {
        // The first entry has code 0 in each table and the default is never 0, so a look-up that
        // ignored case or trimmed blanks would return 0 and fail.
        const std::string first = table.entries.front().name;
        for (const std::string& unknown :
             {std::string(), std::string("UNKNOWN"), Lower(first), " " + first, first + " "})
            EXPECT_EQ(table.code(manager, unknown), table.fallback) << table.title << " '" << unknown << "'";
        // For ETool this expects an empty name, as its default 7 has no entry.
        EXPECT_EQ(table.name(manager, table.fallback), table.fallbackName) << table.title;
    }
}

TEST(GameDataManagerTest, CodesWithoutEntryHaveEmptyNames)
{
    const GameDataManager manager;
    struct SCase
    {
        // An index into kTables. The codes tried lie in holes or outside the ranges: 43, 99 and
        // 101 around the human states' last codes, 27, 31, 60 and 76 between object kinds, and -1
        // below the start.
        std::size_t table;
        std::int32_t code;
    } const cases[] = {
        {0, -1},  {0, 43}, {0, 99}, {0, 101}, {1, 27}, {1, 31}, {1, 60}, {1, 76}, {1, 93}, {1, 600},
        {1, 501}, {1, -1}, {2, 7},  {2, -1},  {3, 7},  {3, 8},  {4, 4},  {4, 9},  {5, 61}, {5, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(kTables[c.table].name(manager, c.code), "") << kTables[c.table].title << " " << c.code;
}

TEST(GameDataManagerTest, LookupsTheGameReliesOn)
{
    const GameDataManager manager;
    EXPECT_EQ(manager.GetHumanStateByName("walk_state"), 100);
    EXPECT_EQ(manager.GetObjectKindByName("MAGIC_PLACE_SPROUT"), 640);
    EXPECT_EQ(manager.GetObjectKindByName(""), 500);
    EXPECT_EQ(manager.GetHintByName("HINT_FAST_TOOL_SCREEN"), 27);
    EXPECT_EQ(manager.GetHintByName("HINT_FAST_LEFT_BUTTON"), 7);
    // The name is a key and has to stay spelled just like this.
    EXPECT_EQ(manager.GetHintName(29), "HINT_FAST_CERTAIN_MATERAIL");
    EXPECT_EQ(manager.GetToolByName("TOOLS_HAMMER"), 7);
    // Wife is not WIFE, so this is the default 3 and not role 1.
    EXPECT_EQ(manager.GetFamilyRoleByName("Wife"), 3);
}

TEST(GameDataManagerTest, StartsWithEmptyListsAndNoGame)
{
    const GameDataManager manager;
    // Of the fields checked here, this is the one that starts with a value.
    EXPECT_EQ(manager.m_sProfileFileName, "users.xml");
    EXPECT_TRUE(manager.m_ManNames.empty());
    EXPECT_TRUE(manager.m_WomanNames.empty());
    EXPECT_TRUE(manager.m_ManBodyColors.empty());
    EXPECT_TRUE(manager.m_WomanBodyColors.empty());
    EXPECT_EQ(manager.m_sUserFolder, "");
    EXPECT_EQ(manager.m_pGameController, nullptr);
}

TEST(GameDataManagerTest, AFailedSaveIsToldOnceUntilASaveGetsThrough)
{
    // One manager goes through all the steps, so each step starts from what the earlier ones left
    // and they cannot be reordered.
    GameDataManager manager;
    const struct
    {
        // Each pair says whether the save was written and which path it had. In step order:
        // nothing saved, nothing told; a good save, nothing told; two failures, the later path
        // told; one more failure, silent because one was told already; a good save, then a
        // failure, which is news again; and a failure followed by a good save, nothing told.
        std::vector<std::pair<bool, const char*>> saves;
        const char* told;
    } steps[] = {
        {{}, ""},
        {{{true, "1.xml"}}, ""},
        {{{false, "1.xml"}, {false, "users.xml"}}, "users.xml"},
        {{{false, "1.xml"}}, ""},
        {{{true, "1.xml"}, {false, "2.xml"}}, "2.xml"},
        {{{false, "3.xml"}, {true, "3.xml"}}, ""},
    };
    for (const auto& step : steps)
    {
        for (const auto& [written, path] : step.saves)
            manager.NoteGameSave(written, path);
        EXPECT_EQ(manager.TakeUntoldSaveFailure(), step.told) << step.saves.size();
        // Asking for the failure takes it, so the same one is not told twice.
        EXPECT_EQ(manager.TakeUntoldSaveFailure(), "") << "taken once";
    }
}

TEST(GameDataManagerTest, OneManagerPerProcess)
{
    // Equal addresses mean both calls give the same object, so what one caller loads into it the
    // others see.
    EXPECT_EQ(&QLMFramework::GetGameDataManager(), &QLMFramework::GetGameDataManager());
    EXPECT_EQ(QLMFramework::GetGameDataManager().GetToolName(0), "TOOLS_AX");
}

} // namespace
