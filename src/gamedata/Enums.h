#pragma once

#include <cstdint>
#include <span>

// The code spaces of the game and their name tables. Data files name codes by these names, so
// every name, gap and misspelling is part of the file formats.
namespace QLMFramework
{

// A person's command, its body animation and a task file's "state" at once.
enum EHumanState : std::int32_t
{
    WALK_STATE = 0,
    WALK_KINDERGARTEN_STATE = 1,
    EAT_STATE = 2,
    EAT_HEALTH_GRASS = 3,
    EAT_LONGEVITY_GRASS = 4,
    FEED_TREE = 5,
    FEED_GROUND = 6,
    DRINK_STATE = 7,
    DRINK_FROM_RIVER = 8,
    SLEEPING_STATE = 9,
    CHOP_STATE = 10,
    GATHER_FRUITS_BANANAS = 11,
    GATHER_FRUITS_COCO = 12,
    QUARRY_STONE = 13,
    SUCK_DUMMY = 14,
    CHILD_THINK = 15,
    DIVERT_STATE = 16,
    TAKE_GATHER_STATE = 17,
    BUILD_STATE = 18,
    INTERCOURSE_STATE = 19,
    IN_LOVE_STATE = 20,
    SEX_STATE = 21,
    STAMP = 22,
    CURTSEY = 23,
    CURTSEY_GRASS = 24,
    CURTSEY_PRECIOUS_STONE = 25,
    CURTSEY_TOOLS = 26,
    CURTSEY_SKINS = 27,
    CURTSEY_EGGS = 28,
    CURTSEY_DOWN = 29,
    CURTSEY_UP = 30,
    SWING_STATE = 31,
    FISH_STATE = 32,
    PLANT_COLLECT_STATE = 33,
    CARRY_MEAL_STATE = 34,
    CARRY_BAKE_STATE = 35,
    FIRE_CAMP = 36,
    PLAY_TOTEM_STATE = 37,
    GATHER_BANAN_FOR_DECOY = 38,
    CREATE_DECOY_STATE = 39,
    GO_IN_DECOY_STATE = 40,
    LAY_EGG_STATE = 41,
    DEATH = 42,
    NONE_STATE = 100,
};

// A prototype, an object placed on the island and a grid cell alike. A building's two
// construction stages take the two codes after it; the MAGIC_PLACE codes are the mini-game
// identifiers. The gaps (27, 31, 60, 76 and others) are no kind.
enum EObjectKind : std::int32_t
{
    PALM_1_EMPTY = 0,
    PALM_1_BANAN = 1,
    PALM_1_COCO = 2,
    PALM_2_EMPTY = 3,
    PALM_2_BANAN = 4,
    PALM_2_COCO = 5,
    PALM_3_EMPTY = 6,
    PALM_3_BANAN = 7,
    PALM_3_COCO = 8,
    HUT_1 = 9,
    HUT_1_BASIS_1 = 10,
    HUT_1_BASIS_2 = 11,
    HUT_2 = 12,
    HUT_2_BASIS_1 = 13,
    HUT_2_BASIS_2 = 14,
    HUT_3 = 15,
    HUT_3_BASIS_1 = 16,
    HUT_3_BASIS_2 = 17,
    HUT_SHAMAN = 18,
    HUT_SHAMAN_BASIS_1 = 19,
    HUT_SHAMAN_BASIS_2 = 20,
    HUT_DEPOT_EAT = 21,
    HUT_DEPOT_EAT_BASIS_1 = 22,
    HUT_DEPOT_EAT_BASIS_2 = 23,
    HUT_DEPOT_WOOD = 24,
    HUT_DEPOT_WOOD_BASIS_1 = 25,
    HUT_DEPOT_WOOD_BASIS_2 = 26,
    WELL = 28,
    WELL_BASIS_1 = 29,
    WELL_BASIS_2 = 30,
    KINDER_GARTEN = 32,
    KINDER_GARTEN_BASIS_1 = 33,
    KINDER_GARTEN_BASIS_2 = 34,
    STABLE = 35,
    STABLE_BASIS_1 = 36,
    STABLE_BASIS_2 = 37,
    STABLE_NEST = 38,
    STABLE_LASSO = 39,
    GARTEN = 40,
    GARTEN_BASIS_1 = 41,
    GARTEN_BASIS_2 = 42,
    MILL = 43,
    MILL_BASIS_1 = 44,
    MILL_BASIS_2 = 45,
    OVEN = 46,
    OVEN_BASIS_1 = 47,
    OVEN_BASIS_2 = 48,
    SWING = 49,
    SWING_BASIS_1 = 50,
    SWING_BASIS_2 = 51,
    TAKE_GATHER_SHAMAN = 52,
    TAKE_GATHER = 53,
    IMPASSABILITY = 54,
    PASSABILITY = 55,
    STONE = 56,
    DEEP_WATER = 57,
    HUMAN = 58,
    DINO = 59,
    MAGIC_PLACE_REPLACE = 61,
    MAGIC_PLACE_PUZZLE = 62,
    MAGIC_PLACE_GOMOKU = 63,
    BRIDGE = 64,
    BRIDGE_BASIS_1 = 65,
    BRIDGE_BASIS_2 = 66,
    TOTEM_1 = 67,
    TOTEM_1_BASIS_1 = 68,
    TOTEM_1_BASIS_2 = 69,
    TOTEM_2 = 70,
    TOTEM_2_BASIS_1 = 71,
    TOTEM_2_BASIS_2 = 72,
    TOTEM_3 = 73,
    TOTEM_3_BASIS_1 = 74,
    TOTEM_3_BASIS_2 = 75,
    PRECIOUS_STONE = 77,
    SKINS = 78,
    CAMP = 79,
    CAMP_BASIS_1 = 80,
    CAMP_BASIS_2 = 81,
    TOOLS_OBJECT = 82,
    FERN_HEALTH = 83,
    GOPHER = 84,
    SHIPYARD = 85,
    SHIPYARD_BASIS_1 = 86,
    SHIPYARD_BASIS_2 = 87,
    PTERODACTYL = 88,
    PTERODACTYL_NEST = 89,
    WATER_TOWER = 90,
    WATER_TOWER_BASIS_1 = 91,
    WATER_TOWER_BASIS_2 = 92,
    NONE = 500,
    MAGIC_PLACE_SPROUT = 640,
    MAGIC_PLACE_ANIMALS = 660,
    MAGIC_PLACE_TAILS = 670,
    MAGIC_PLACE_COMPARE = 680,
    MAGIC_PLACE_BRICK = 690,
    TOTEM_ICON_SPROUT = 760,
    TOTEM_ICON_REPLACE = 770,
    TOTEM_ICON_BRICK = 780,
};

// A craved food; 0 to 5 are also the food kinds of SFood in its field order.
enum EWantEat : std::int32_t
{
    WANT_EAT_BANAN = 0,
    WANT_EAT_COCO = 1,
    WANT_EAT_EGGS = 2,
    WANT_EAT_FISH = 3,
    WANT_EAT_GRASS = 4,
    WANT_EAT_BAKE = 5,
    WANT_EAT_NONE = 6,
};

// The tools; NO_TOOL below stands for none.
enum ETool : std::int32_t
{
    TOOLS_AX = 0,
    TOOLS_BASKET = 1,
    TOOLS_PICK = 2,
    TOOLS_LANCE = 3,
    TOOLS_BAG = 4,
    TOOLS_MOLOT = 5,
    TOOLS_LASSO = 6,
};

// What another person is to this one.
enum EFamilyRole : std::int32_t
{
    HUSBAND = 0,
    WIFE = 1,
    PARENT = 2,
    KINDER = 3,
};

// The tutorial hints.
enum EHint : std::int32_t
{
    HINT_NEST_GOLD = 0,
    HINT_BTTN_TASK = 1,
    HINT_BTTN_SCORE = 2,
    HINT_FAST_MAGIC_FLOWER = 3,
    HINT_FAST_KINDER_GROWTH = 4,
    HINT_FAST_YOUTH_GROWTH = 5,
    HINT_FAST_RIGHT_BUTTON = 6,
    HINT_FAST_LEFT_BUTTON = 7,
    HINT_FAST_SHAMAN_SYMBOL = 8,
    HINT_FAST_ILL_SYMBOL = 9,
    HINT_FAST_EAT_PANEL = 10,
    HINT_FAST_RESOURCE_PANEL = 11,
    HINT_FAST_ENOUGH_RESOURCE = 12,
    HINT_FAST_INFORMATION_BUTTON = 13,
    HINT_FAST_HUMAN_PANEL = 14,
    HINT_FAST_NEXT_HUMAN_BTTN = 15,
    HINT_FAST_NEXT_HUMAN_QUICKLY = 16,
    HINT_FAST_OWN_NEEDS = 17,
    HINT_FAST_BTTN_BUILD = 18,
    HINT_FAST_BUILD_SWING = 19,
    HINT_FAST_BTTN_MAP = 20,
    HINT_FAST_BTTN_TOOL = 21,
    HINT_FAST_BTTN_DUSTBIN = 22,
    HINT_FAST_INFO_MAIN_HUMAN_SCREEN = 23,
    HINT_FAST_RENAME_HUMAN = 24,
    HINT_FAST_SKILLS = 25,
    HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK = 26,
    HINT_FAST_TOOL_SCREEN = 27,
    HINT_FAST_NEW_TASK_SCREEN = 28,
    HINT_FAST_CERTAIN_MATERAIL = 29,
    HINT_FAST_SHAMAN_HUT = 30,
    HINT_FAST_BASKET = 31,
    HINT_FAST_FRUIT_TREE = 32,
    HINT_FAST_COCONUT_TREE = 33,
    HINT_FAST_SELECT_HUMAN = 34,
    HINT_FAST_SELECT_ANOTHER_HUMAN = 35,
    HINT_FAST_SHAMAN_HUT_HELP = 36,
    HINT_FAST_DESELECT_HUMAN = 37,
    HINT_FAST_LOOK_AROUND = 38,
    HINT_FAST_HOLD_LEFT_CLICK = 39,
    HINT_FAST_EDGE_SCREEN = 40,
    HINT_FAST_MOVE_AROUND = 41,
    HINT_FAST_MAP_QUICKLY_MOVE = 42,
    HINT_FAST_MAP_QUICKLY_GO = 43,
    HINT_FAST_HAVE_FUN = 44,
    HINT_FAST_NO_BUILD = 45,
    HINT_FAST_NO_TOOLS = 46,
    HINT_FAST_NO_INTERCOURSE = 47,
    HINT_MATCH3_MOTION = 48,
    HINT_MATCH3_HINT_STONE_DESTROY = 49,
    HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY = 50,
    HINT_MATCH3_CHAIN = 51,
    HINT_TOTEM_1_RETURN_TO_GAME = 52,
    HINT_LEVELS_COMPLETE_MATCH3 = 53,
    HINT_LEVELS_COMPLETE_SPROUT = 54,
    HINT_LEVELS_COMPLETE_BRICKS = 55,
    HINT_FAST_SELECT_SWING = 56,
    HINT_FAST_DELETE_SWING = 57,
    HINT_FAST_TOTEM_1 = 58,
    HINT_FAST_WATER_TOWER = 59,
    HINT_NONE = 60,
};

// The tool code that stands for no tool; the tool table has no name for it.
constexpr ETool NO_TOOL = static_cast<ETool>(7);

struct SCodeName
{
    std::int32_t code;
    const char* name;
};

// Each table in ascending code order.
std::span<const SCodeName> HumanStateCodeNames();
std::span<const SCodeName> ObjectKindCodeNames();
std::span<const SCodeName> WantEatCodeNames();
std::span<const SCodeName> ToolCodeNames();
std::span<const SCodeName> FamilyRoleCodeNames();
std::span<const SCodeName> HintCodeNames();

} // namespace QLMFramework
