#include "kit/StringTable.h"

#include "gamedata/DataFileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <sstream>
#include <string>

namespace
{

using QLMFramework::CStringTable;

const std::string kEnglish = std::string(VELMORIN_DATA_DIR) + "/Text/English.txt";

// Every string-table key the game's code asks for, and who asks. A feature that asks for a new key
// adds it here and its text to English.txt.
const char* const kKeysInUse[] = {
    "M_PROFILES_IS_CORRUPTED",  // the main menu, once, after start-up could not use the profiles
    "M_SAVE_FILE_IS_CORRUPTED", // the island, after a saved game could not be loaded
    "M_GAME_NOT_SAVED",         // the island or the main menu, once, after a game save failed
    // The main menu, once, when the per-user folder could not be written.
    "M_USER_FOLDER_NOT_WRITABLE",
    "M_PROGRESS_SAVED_HERE",
    // The main menu, once, when progress kept in the game's folder came back to the per-user one.
    "M_PROGRESS_BROUGHT_BACK",
    "Q_QUIT", // the exit question
    // The question at the start of a new game, the build and tools windows' hints, and the news
    // of a death and of a new couple.
    "Q_USE_HINT",
    "HELP",
    "TEXT_HINT_FAST_BUILD_SWING",
    "TEXT_HINT_FAST_TOOL_SCREEN",
    "DEATH_HUMAN_SCREEN",
    "MESSAGE_NEW_PEOPLE",
    // The hint window's footer, and the hints the tutorial and the island's click orders open.
    "CLICK_TO_CONTINUE",
    "TEXT_HINT_FAST_LEFT_BUTTON",
    "TEXT_HINT_FAST_RIGHT_BUTTON",
    "TEXT_HINT_FAST_BTTN_TOOL",
    "HINT_BTTN_TASK",
    "TEXT_HINT_FAST_RESOURCE_PANEL",
    "TEXT_HINT_FAST_ENOUGH_RESOURCE",
    "TEXT_HINT_FAST_SHAMAN_HUT",
    "TEXT_HINT_FAST_SELECT_ANOTHER_HUMAN",
    "TEXT_HINT_FAST_SHAMAN_HUT_HELP",
    "TEXT_HINT_FAST_DESELECT_HUMAN",
    "TEXT_HINT_FAST_LOOK_AROUND",
    "TEXT_HINT_FAST_HOLD_LEFT_CLICK",
    "TEXT_HINT_FAST_EDGE_SCREEN",
    "TEXT_HINT_FAST_MOVE_AROUND",
    "TEXT_HINT_FAST_BTTN_MAP",
    "TEXT_HINT_NEST_GOLD",
    "TEXT_HINT_BTTN_SCORE",
    "TEXT_HINT_FAST_HAVE_FUN",
    "TEXT_HINT_FAST_EAT_PANEL",
    "TEXT_HINT_FAST_BASKET",
    "TEXT_HINT_FAST_FRUIT_TREE",
    "TEXT_HINT_FAST_COCONUT_TREE",
    "TEXT_HINT_FAST_BTTN_BUILD",
    "TEXT_HINT_TOTEM_1_RETURN_TO_GAME",
    "TEXT_HINT_FAST_TOTEM_1",
    "TEXT_HINT_FAST_WATER_TOWER",
    "TEXT_HINT_FAST_NO_TOOLS",
    "TEXT_HINT_FAST_NO_BUILD",
    "TEXT_HINT_FAST_MAGIC_FLOWER",
    "TEXT_HINT_FAST_SELECT_SWING",
    "TEXT_HINT_FAST_DELETE_SWING",
    "TEXT_HINT_FAST_KINDER_GROWTH",
    "TEXT_HINT_FAST_YOUTH_GROWTH",
    "TEXT_HINT_FAST_HUMAN_PANEL",
    "TEXT_HINT_FAST_SHAMAN_SYMBOL",
    "TEXT_HINT_FAST_NEXT_HUMAN_BTTN",
    "TEXT_HINT_FAST_NEXT_HUMAN_QUICKLY",
    "TEXT_HINT_FAST_OWN_NEEDS",
    "TEXT_HINT_FAST_INFORMATION_BUTTON",
    "TEXT_HINT_FAST_ILL_SYMBOL",
    // The task windows (heading, OK buttons), the
    // overview map's heading and the in-game menu's button back to the game.
    "OK",
    "TASK",
    "MAP",
    "RESUME",
    // The question window's buttons and the question whether to pull a building down.
    "YES",
    "NO",
    "Q_HUT_DELETE",
    // The depots' refusal while the other stores cannot hold the stock.
    "Q_DEPOT_EAT_DELETE",
    "Q_DEPOT_WOOD_DELETE",
    "TEXT_IN_OBJECT_EXIST_HUMAN",
    // The resource panel: its counters' tooltips and labels.
    "TEXT_GASIPAES",
    "TEXT_COCO",
    "TEXT_FISH",
    "TEXT_EGGS",
    "TEXT_BREAD",
    "TEXT_GRASS",
    "TEXT_STONES",
    "TEXT_WOOD",
    "TEXT_DIAMOND",
    "TEXT_SKINES_2",
    "TEXT_PEOPLES",
    "TEXT_SCORE",
    // The counts over the mill and the oven (bread as above).
    "TEXT_MEAL",
    // The person's panel and window: needs, title, age and experience.
    "TEXT_HUNGER",
    "TEXT_THIRST",
    "TEXT_VIVACITY",
    "TEXT_TIREDNESS",
    "TEXT_PROFILE",
    "TEXT_AGE",
    "TEXT_YEARS",
    "TEXT_MONTHS",
    "TEXT_SCORE_INFO_HUMAN",
    // The person's window: skills, family cards, the figure's button, the rename window and the
    // window's lessons.
    "TEXT_PROFESSION",
    "TEXT_LUMBERER",
    "TEXT_BUILDER",
    "TEXT_GETHERER",
    "TEXT_FISHERMAN",
    "TEXT_GETTER",
    "TEXT_FAMILY_HUSBAND",
    "TEXT_FAMILY_WIFE",
    "TEXT_FAMILY_PARENT",
    "TEXT_FAMILY_KINDER",
    "STOP",
    "PLAY",
    // The main menu's buttons, the continue question and its confirmation, and the message when the
    // starting island is missing.
    "MINIGAME",
    "OPTIONS",
    "EXIT",
    "BACK",
    "Q_CONTINUE",
    "Q_DELETE_LAST_GAME",
    "M_NO_STARTING_ISLAND",
    // The help book, the mini-game list's message about locked games, and the frame every
    // mini-game shares: Skip, the give-up question, the win messages and the footprints' rules.
    "TEXT_HOW_TO_PLAY",
    "SKIP",
    "NEXT",
    "CLOSE",
    "MESSAGE_OPEN_CASTLE_MINI_GAME",
    "Q_ESCAPE_MINI_GAME",
    "LEVELCOMPLETE",
    "LEVEL_COMPLETE_SKILL",
    "TEXT_START_ANIMALS_GAME",
    // The match-three board: the names of its six bonuses after "+1 ", and its tutorial hints.
    "TEXT_MATCH3_WOOD_BONUS",
    "TEXT_MATCH3_STONE_BONUS",
    "TEXT_MATCH3_SKINES_BONUS",
    "TEXT_MATCH3_BANANAS_BONUS",
    "TEXT_MATCH3_COCO_BONUS",
    "TEXT_MATCH3_FISH_BONUS",
    "TEXT_HINT_MATCH3_MOTION",
    "TEXT_HINT_STONE_DESTROY",
    "TEXT_HINT_MACTH3_CHAIN",
    "TEXT_HINT_STONE_DESTROY_AFTER_KEY",
    // The match-three game screen's level number and results, and the level map's rules and its
    // message once every level is done.
    "TEXT_MATCH3_LEVEL",
    "LEVEL_COMPLETE_RESOURCE",
    "GAME_OVER",
    "TEXT_START_MINI_GAME_2",
    "TEXT_HINT_LEVELS_COMPLETE_MATCH3",
    // Five in a row's rules, side choice and result with its verdict; the rules of the puzzle, the sliding
    // board and the spot-the-difference game.
    "TEXT_START_MINI_GAME_1",
    "GOMOKU_NAME",
    "WIN_MINI_GAME_GOMOKU_1",
    "WIN_MINI_GAME_GOMOKU_2",
    "WIN_MINI_GAME_GOMOKU_3",
    "WIN_MINI_GAME_GOMOKU_UNSTORED",
    "WIN_MINI_GAME_GOMOKU_WON",
    "WIN_MINI_GAME_GOMOKU_LOST",
    "WIN_MINI_GAME_GOMOKU_DRAWN",
    "WIN_MINI_GAME_GOMOKU_ROWS",
    "WIN_MINI_GAME_GOMOKU_ROWS_THEIRS",
    "TEXT_START_MINI_GAME_3",
    "TEXT_START_TAILS_GAME",
    "TEXT_START_COMPARE_GAME",
    // The sprout game's invitation, rules and completion message.
    "TEXT_SPROUT_CLICK_TO_START",
    "TEXT_START_SPROUT_GAME",
    "TEXT_HINT_LEVELS_COMPLETE_SPROUT",
    // The bricks game's rules and completion message.
    "TEXT_START_BRICK_GAME",
    "TEXT_HINT_LEVELS_COMPLETE_BRICKS",
    // The new-task window's headings and lessons, and the overview map's lessons.
    "HINT_TASK",
    "MATERIAL_BUILD",
    "TEXT_HINT_FAST_NEW_TASK_SCREEN",
    "TEXT_HINT_FAST_CERTAIN_MATERAIL",
    "TEXT_HINT_FAST_MAP_QUICKLY_MOVE",
    "TEXT_HINT_FAST_MAP_QUICKLY_GO",
    "RENAME",
    "ENTER_NEW_NAME",
    "TEXT_HUMAN_EXIST",
    "TEXT_HINT_FAST_INFO_MAIN_HUMAN_SCREEN",
    "TEXT_HINT_FAST_RENAME_HUMAN",
    "TEXT_HINT_FAST_SKILLS",
    "TEXT_HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK",
    // The build window's title and buildings, and the take-tools window.
    "TEXT_BUILDING_SCREEN",
    "TEXT_BUILDING_HUT_1",
    "TEXT_BUILDING_HUT_FOOD_STOTAGE",
    "TEXT_BUILDING_HUT_WOOD_STOTAGE",
    "TEXT_BUILDING_SWING",
    "TOOLS_TAKE_WINDOW_HEADER",
    "TOOLS_TAKE_WINDOW_AX",
    "TOOLS_TAKE_WINDOW_BASKET",
    "TOOLS_TAKE_WINDOW_PICK",
    "TOOLS_TAKE_WINDOW_LANCE",
    "TOOLS_TAKE_WINDOW_BAG",
    "TOOLS_TAKE_WINDOW_MOLOT",
    "TOOLS_TAKE_WINDOW_LASSO",
    // The status line: an idle remark and every action a person's queue can hold.
    "NOTNING_STATE_1",
    "NOTNING_STATE_2",
    "NOTNING_STATE_3",
    "NOTNING_STATE_4",
    "NOTNING_STATE_5",
    // What a carrier says that found no way home with its load.
    "CARRY_NO_WAY",
    // What a builder who gave up says of the missing material.
    "BUILD_NO_WOOD",
    "BUILD_NO_STONES",
    "BUILD_NO_SKINES",
    "BUILD_NO_JEWEL",
    // What a builder waiting beside its site says of the missing material.
    "BUILD_WAIT_WOOD",
    "BUILD_WAIT_STONES",
    "BUILD_WAIT_SKINES",
    // Why a building in hand may not stand where the player clicked.
    "PLACE_REFUSED_LYING",
    "PLACE_REFUSED_WATER",
    "PLACE_REFUSED_ROCK",
    "PLACE_REFUSED_EDGE",
    "PLACE_REFUSED_ROOM",
    "PLACE_REFUSED_SWING",
    "WALK_STATE",
    "WALK_KINDERGARTEN_STATE",
    "EAT_STATE",
    "EAT_HEALTH_GRASS",
    "EAT_LONGEVITY_GRASS",
    "FEED_TREE",
    "FEED_GROUND",
    "DRINK_STATE",
    "DRINK_FROM_RIVER",
    "SLEEPING_STATE",
    "CHOP_STATE",
    "GATHER_FRUITS_BANANAS",
    "GATHER_FRUITS_COCO",
    "QUARRY_STONE",
    "SUCK_DUMMY",
    "CHILD_THINK",
    "DIVERT_STATE",
    "TAKE_GATHER_STATE",
    // What a carrier brings, read straight after the words of TAKE_GATHER_STATE.
    "BACKET_BANANA",
    "BACKET_COCO",
    "BACKET_WOOD",
    "BACKET_STONE",
    "BACKET_FISH",
    "BACKET_BREAD",
    "BACKET_CORN",
    "BACKET_GRASS",
    "BACKET_SKINES",
    "BACKET_PRECIOUS_STONE",
    "BACKET_EGGS",
    "BACKET_MEAL",
    "BUILD_STATE",
    "INTERCOURSE_STATE",
    "IN_LOVE_STATE",
    "SEX_STATE",
    "STAMP",
    "CURTSEY",
    "CURTSEY_GRASS",
    "CURTSEY_PRECIOUS_STONE",
    "CURTSEY_TOOLS",
    "CURTSEY_SKINS",
    "CURTSEY_EGGS",
    "CURTSEY_DOWN",
    "CURTSEY_UP",
    "SWING_STATE",
    "FISH_STATE",
    "PLANT_COLLECT_STATE",
    "CARRY_MEAL_STATE",
    "CARRY_BAKE_STATE",
    "FIRE_CAMP",
    "PLAY_TOTEM_STATE",
    "GATHER_BANAN_FOR_DECOY",
    "CREATE_DECOY_STATE",
    "GO_IN_DECOY_STATE",
    "LAY_EGG_STATE",
    "DEATH",
    "NONE_STATE",
    // The object's window: the names and descriptions of the island's objects.
    "TEXT_NAME_BUILDING",
    "TEXT_DESCRIPTION_NAME_BUILDING",
    "TEXT_NAME_PALM",
    "TEXT_DESCRIPTION_NAME_PALM",
    "TEXT_NAME_PALM_BANAN",
    "TEXT_DESCRIPTION_NAME_PALM_BANAN",
    "TEXT_NAME_PALM_COCO",
    "TEXT_DESCRIPTION_NAME_PALM_COCO",
    "TEXT_NAME_HUT",
    "TEXT_DESCRIPTION_NAME_HUT",
    "TEXT_DESCRIPTION_NAME_HUT_IM",
    "TEXT_NAME_HUT_SHAMAN",
    "TEXT_DESCRIPTION_NAME_HUT_SHAMAN",
    "TEXT_DESCRIPTION_NAME_HUT_SHAMAN_IM",
    "TEXT_NAME_HUT_DEPOT_EAT",
    "TEXT_NAME_HUT_DEPOT_EAT_BASIS_1",
    "TEXT_DESCRIPTION_NAME_HUT_DEPOT_EAT",
    "TEXT_DESCRIPTION_NAME_HUT_DEPOT_EAT_BASIS_1_IM",
    "TEXT_DESCRIPTION_NAME_HUT_DEPOT_EAT_BASIS_2_IM",
    "TEXT_NAME_HUT_DEPOT_WOOD",
    "TEXT_NAME_HUT_DEPOT_WOOD_BASIS_1",
    "TEXT_NAME_HUT_DEPOT_WOOD_BASIS_2",
    "TEXT_DESCRIPTION_NAME_HUT_DEPOT_WOOD",
    "TEXT_DESCRIPTION_NAME_HUT_DEPOT_WOOD_BASIS_1_IM",
    "TEXT_DESCRIPTION_NAME_HUT_DEPOT_WOOD_BASIS_2_IM",
    "TEXT_NAME_WELL",
    "TEXT_DESCRIPTION_NAME_WELL",
    "TEXT_DESCRIPTION_NAME_WELL_IM",
    "TEXT_NAME_KINDER_GARTEN",
    "TEXT_DESCRIPTION_NAME_KINDER_GARTEN",
    "TEXT_DESCRIPTION_NAME_KINDER_GARTEN_IM",
    "TEXT_NAME_STABLE",
    "TEXT_DESCRIPTION_NAME_STABLE",
    "TEXT_DESCRIPTION_NAME_STABLE_IM",
    "TEXT_NAME_GARTEN",
    "TEXT_DESCRIPTION_NAME_GARTEN",
    "TEXT_DESCRIPTION_NAME_GARTEN_IM",
    "TEXT_NAME_MILL",
    "TEXT_DESCRIPTION_NAME_MILL",
    "TEXT_DESCRIPTION_NAME_MILL_IM",
    "TEXT_NAME_OVEN",
    "TEXT_DESCRIPTION_NAME_OVEN",
    "TEXT_DESCRIPTION_NAME_OVEN_IM",
    "TEXT_NAME_SWING",
    "TEXT_DESCRIPTION_NAME_SWING",
    "TEXT_DESCRIPTION_NAME_SWING_IM",
    "TEXT_NAME_STONE",
    "TEXT_DESCRIPTION_NAME_STONE",
    "TEXT_NAME_BRIDGE",
    "TEXT_DESCRIPTION_NAME_BRIDGE",
    "TEXT_DESCRIPTION_NAME_BRIDGE_IM",
    "TEXT_NAME_TOTEM",
    "TEXT_DESCRIPTION_NAME_TOTEM_1",
    "TEXT_DESCRIPTION_NAME_TOTEM_1_IM",
    "TEXT_DESCRIPTION_NAME_TOTEM_2",
    "TEXT_DESCRIPTION_NAME_TOTEM_2_IM",
    "TEXT_DESCRIPTION_NAME_TOTEM_3",
    "TEXT_DESCRIPTION_NAME_TOTEM_3_IM",
    "TEXT_NAME_CAMP",
    "TEXT_DESCRIPTION_NAME_CAMP",
    "TEXT_DESCRIPTION_NAME_CAMP_IM",
    "TEXT_NAME_FERN",
    "TEXT_DESCRIPTION_NAME_FERN",
    "TEXT_NAME_FERN_LONGEVITY",
    "TEXT_DESCRIPTION_NAME_FERN_LONGEVITY",
    "TEXT_NAME_SHIPYARD",
    "TEXT_DESCRIPTION_NAME_SHIPYARD",
    "TEXT_DESCRIPTION_NAME_SHIPYARD_IM",
    "TEXT_NAME_NEST",
    "TEXT_DESCRIPTION_NAME_NEST",
    "TEXT_NAME_WATER_TOWER",
    "TEXT_DESCRIPTION_NAME_WATER_TOWER",
    "TEXT_DESCRIPTION_NAME_WATER_TOWER_IM",
    // The island screen: its buttons' captions ("MAP" and "TASK" above) and the person buttons'
    // tooltips.
    "MENU",
    "BUILD",
    "TOOLS",
    "SKIP_TUTORIAL",
    "DESTROY",
    "CHARACTER_INFO",
    "TEXT_NEXT_HUMAN",
    "LOCATE",
    // The story window: its button and the texts under its pictures.
    "CONTINUE",
    "TEXT_HISTORY_1",
    "TEXT_HISTORY_2",
    "TEXT_HISTORY_3",
    "TEXT_HISTORY_5",
    "TEXT_HISTORY_6",
    // The credits: the title, the line between the logos and the roles.
    "CREDITS",
    "CREDITS_PRESENTS",
    "CREDITS_PRODUCER",
    "CREDITS_CREATIVE_DIRECTOR",
    "CREDITS_PROJECT_MANAGER",
    "CREDITS_GAME_DESIGN",
    "CREDITS_3D_ARTIST",
    "CREDITS_ARTIST",
    "CREDITS_PROGRAMMING",
    "CREDITS_LEVEL_DESIGN",
    "CREDITS_QA_TESTING",
    "CREDITS_SOUND_FX",
    "CREDITS_MUSIC",
    // The main menu's player lines, the player list, the profile creation and the options window.
    "IFNOTYOU",
    "WELCOME",
    "PLAYERS",
    "CREATENEW",
    "DELETE",
    "Q_DELETE",
    "TEXT_MUCH_PLAYER",
    "CREATE_PROFILE",
    "TEXT_ABOUT_SELECT_PROFILE",
    "ENTERNAME",
    "TEXT_PLAYER_EXIST",
    "CANCEL",
    "MUSICVOLUME",
    "SOUNDVOLUME",
    "FULLSCREEN",
    "SYSCURSOR",
    // The map editor's "Create" button and its palette's buttons.
    "TEXT_EDITOR_MENU",
    "TEXT_EDITOR_MAN",
    "TEXT_EDITOR_WOMAN",
    "TEXT_EDITOR_DINO",
    "TEXT_EDITOR_KINDER",
    "TEXT_EDITOR_GOPHER",
    "TEXT_EDITOR_PTERODACTYL",
    "TEXT_EDITOR_HUT_1",
    "TEXT_EDITOR_HUT_2",
    "TEXT_EDITOR_BUILD",
    "TEXT_EDITOR_GARTEN",
    "TEXT_EDITOR_MILL",
    "TEXT_EDITOR_OVEN",
    "TEXT_EDITOR_CAMP",
    "TEXT_EDITOR_STABLE",
    "TEXT_EDITOR_SWING",
    "TEXT_EDITOR_SHIPYARD",
    "TEXT_EDITOR_WATERTOWER",
    "TEXT_EDITOR_HUT__1",
    "TEXT_EDITOR_HUT__2",
    "TEXT_EDITOR_HUT__3",
    "TEXT_EDITOR_PRECIOUS_1",
    "TEXT_EDITOR_PRECIOUS_2",
    "TEXT_EDITOR_PRECIOUS_3",
    "TEXT_EDITOR_TOTEM_1",
    "TEXT_EDITOR_TOTEM_2",
    "TEXT_EDITOR_TOTEM_3",
    "TEXT_EDITOR_ICON_BRICK",
    "TEXT_EDITOR_ICON_REPLACE",
    "TEXT_EDITOR_ICON_SPROUT",
    "TEXT_EDITOR_TREE_1",
    "TEXT_EDITOR_TREE_2",
    "TEXT_EDITOR_GRASS",
    "TEXT_EDITOR_PTERODACTYL_NEST",
    "TEXT_EDITOR_TOOLS",
    "TEXT_EDITOR_SKINS",
    // The message when the starting island is damaged, and the map editor's messages after a save
    // or an opening.
    "M_STARTING_ISLAND_IS_DAMAGED",
    "TEXT_EDITOR_ISLAND_SAVED",
    "TEXT_EDITOR_ISLAND_NOT_SAVED",
    "TEXT_EDITOR_ISLAND_OPENED",
    "TEXT_EDITOR_ISLAND_NOT_OPENED",
    // The message when a new game cannot be played on the starting island, the map editor's
    // question before it saves such an island, its notices of refused clicks, and the titles and
    // names of its choice lists, some of them the names of the island's things.
    "M_STARTING_ISLAND_NOT_PLAYABLE",
    "Q_EDITOR_SAVE_NO_HUT",
    "Q_EDITOR_SAVE_NO_PEOPLE",
    "Q_EDITOR_SAVE_NO_HUT_NO_PEOPLE",
    "TEXT_EDITOR_NOT_PLACED_OBJECT",
    "TEXT_EDITOR_NOT_PLACED_PERSON",
    "TEXT_EDITOR_NOT_PLACED_DINO",
    "TEXT_EDITOR_NOT_PLACED_STONE",
    "TEXT_EDITOR_LIST_SAVE",
    "TEXT_EDITOR_LIST_OPEN",
    "TEXT_EDITOR_LIST_GROUND",
    "TEXT_EDITOR_LIST_WAVES",
    "TEXT_EDITOR_LIST_HUTS",
    "TEXT_EDITOR_LIST_OTHERS",
    "TEXT_EDITOR_LIST_SITES",
    "TEXT_EDITOR_LIST_PALMS",
    "TEXT_EDITOR_STAGE_1",
    "TEXT_EDITOR_STAGE_2",
    "TEXT_EDITOR_ITEM_DINO_1",
    "TEXT_EDITOR_ITEM_DINO_2",
    "TEXT_EDITOR_ITEM_WOMAN",
    "TEXT_EDITOR_ITEM_MAN",
    "TEXT_EDITOR_ITEM_BOY",
    "TEXT_EDITOR_ITEM_GIRL",
    "TEXT_EDITOR_ITEM_HUT_1",
    "TEXT_EDITOR_ITEM_HUT_2",
    "TEXT_EDITOR_ITEM_HUT_3",
    "TEXT_EDITOR_ITEM_STONE",
    "TEXT_EDITOR_ITEM_FERN",
    "TEXT_EDITOR_ITEM_AX",
    "TEXT_EDITOR_ITEM_BASKET",
    "TEXT_EDITOR_ITEM_PICK",
    "TEXT_EDITOR_ITEM_LANCE",
    "TEXT_EDITOR_ITEM_BAG",
    "TEXT_EDITOR_ITEM_HAMMER",
    "TEXT_EDITOR_ITEM_LASSO",
    "TEXT_EDITOR_ITEM_CLIFF",
    "TEXT_EDITOR_ITEM_PATH",
    "TEXT_EDITOR_ITEM_DEEP_WATER",
    "TEXT_EDITOR_ITEM_WELL_PLACE",
    "TEXT_EDITOR_ITEM_OPEN_GROUND",
    "TEXT_EDITOR_ITEM_WAVE",
};

// A key rather than a text: capitals, digits and underscores only.
bool LooksLikeAKey(const std::string& text)
{
    for (const char c : text)
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) &&
            c != '_')
            return false;
    return !text.empty();
}

// The texts the code fills with numbers, and how many it passes.
const std::map<std::string, std::size_t>& FormattedKeys()
{
    static const std::map<std::string, std::size_t> keys = {{"LEVEL_COMPLETE_SKILL", 1}};
    return keys;
}

using EnglishTextTest = QLMTest::CDataFileTest;

TEST_F(EnglishTextTest, TheCommittedTableReadsWithoutAComplaint)
{
    const CStringTable table(kEnglish);
    EXPECT_NE(table.GetString(kKeysInUse[0]), nullptr) << "the table was read";
    EXPECT_EQ(CoreLog(), "");
}

TEST_F(EnglishTextTest, EveryKeyTheCodeAsksForHasAPlayersText)
{
    const CStringTable table(kEnglish);
    for (const char* key : kKeysInUse)
    {
        SCOPED_TRACE(key);
        const char* text = table.GetString(key);
        ASSERT_NE(text, nullptr) << "missing from English.txt";
        // Only the answers of a question are this short.
        const bool answer = std::string(key) == "YES" || std::string(key) == "NO";
        EXPECT_GE(std::string(text).size(), answer ? 2u : 4u);
        EXPECT_FALSE(LooksLikeAKey(text)) << text;
        // The code fills only "%d", with the numbers it passes; every other text shows as it stands.
        const std::string shown(text);
        const std::size_t numbers = FormattedKeys().count(key) ? FormattedKeys().at(key) : 0;
        std::size_t found = 0;
        for (std::size_t at = shown.find("%d"); at != std::string::npos; at = shown.find("%d", at + 2))
            ++found;
        EXPECT_EQ(found, numbers) << text;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '%'), static_cast<std::ptrdiff_t>(numbers)) << text;
    }
}

TEST_F(EnglishTextTest, EveryKeyIsDefinedOnceAndTheFileIsLatin1)
{
    const std::string file = QLMTest::ReadFile(kEnglish);
    ASSERT_FALSE(file.empty());
    // A later definition would silently win over an earlier one.
    std::map<std::string, int> definitions;
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != ';' && line[0] != '[' && line.find('=') != std::string::npos)
            ++definitions[line.substr(0, line.find('='))];
    EXPECT_GE(definitions.size(), std::size(kKeysInUse));
    for (const auto& [key, count] : definitions)
        EXPECT_EQ(count, 1) << key;

    // Latin-1 text: no control characters besides line ends and tabs, nothing from 0x80 to 0x9F,
    // and no two-byte UTF-8 sequence (a lead byte 0xC2 to 0xF4 before a byte 0x80 to 0xBF).
    for (std::size_t i = 0; i < file.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(file[i]);
        const bool control = c < 0x20 && c != '\n' && c != '\r' && c != '\t';
        EXPECT_FALSE(control || c == 0x7F || (c >= 0x80 && c <= 0x9F)) << "byte " << int(c) << " at " << i;
        if (c >= 0xC2 && c <= 0xF4 && i + 1 < file.size())
        {
            const unsigned char next = static_cast<unsigned char>(file[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0xBF) << "UTF-8 at " << i;
        }
    }
}

} // namespace
