/*
 * Pins the list of sounds loaded at start: its order, its names and the file path behind each
 * name. One test checks chosen positions and uniqueness, one checks how a name is turned into a
 * file stem, and one compares the list entry by entry with the sound generator's table. Adding,
 * moving or renaming a sound therefore means changing both lists and often the positions here.
 */
#include "framework/app/StartupSounds.h"

#include "soundgen/SoundTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace
{

using QLMFramework::GetStartupSounds;
using QLMFramework::StartupSoundStem;

TEST(StartupSoundsTest, The122SoundsComeInTheirGroupsInLoadingOrderThenTheCountDownTickAndTheCrumble)
{
    const auto& sounds = GetStartupSounds();
    ASSERT_EQ(sounds.size(), 122u + 2u);
    // Many rows sit where the folder changes: 41 is the last sound directly under Sound, 42 to 49
    // are match3, 50 to 61 mini_game. The voices fill 62 to 121 with six per person, so Man_5 ends
    // at 62 + 5 * 6 - 1 = 91 and Woman_1 begins at 92.
    const struct
    {
        std::size_t index;
        const char* name;
        const char* basePath;
    } rows[] = {
        {0, "ClickInWater", "data\\Music\\Sound\\click_in_water"},
        {1, "Chop_1", "data\\Music\\Sound\\chop_1"},
        {19, "Sleeping_Man", "data\\Music\\Sound\\sleeping_man"},
        {32, "OnFinal", "data\\Music\\Sound\\OnFinal"},
        {34, "Eat_Man", "data\\Music\\Sound\\eat_man_1"},
        {41, "BringWood", "data\\Music\\Sound\\bring_wood"},
        {42, "ItemSlct", "data\\Music\\Sound\\match3\\item_select"},
        {48, "LockOpen", "data\\Music\\Sound\\match3\\lock_open"},
        {49, "StoneDes", "data\\Music\\Sound\\match3\\stone_dead"},
        {50, "Hatch_egg_mini", "data\\Music\\Sound\\mini_game\\hatch_egg_mini"},
        {52, "Eggs_Collect_2", "data\\Music\\Sound\\mini_game\\eggs_collect_2"},
        {59, "BrickNoCombi", "data\\Music\\Sound\\mini_game\\brick_no_combination"},
        {61, "BrickSelect", "data\\Music\\Sound\\mini_game\\brick_select"},
        {62, "Man_1_dialog_1", "data\\Music\\Sound\\human\\man_1\\m_1_dialog_1"},
        {65, "Man_1_in", "data\\Music\\Sound\\human\\man_1\\m_1_in"},
        {66, "Man_1_go_1", "data\\Music\\Sound\\human\\man_1\\m_1_out"},
        {67, "Man_1_go_2", "data\\Music\\Sound\\human\\man_1\\m_1_out_2"},
        {91, "Man_5_go_2", "data\\Music\\Sound\\human\\man_5\\m_5_out_2"},
        {92, "Woman_1_dialog_1", "data\\Music\\Sound\\human\\woman_1\\w_1_dialog_1"},
        {109, "Woman_3_go_2", "data\\Music\\Sound\\human\\woman_3\\w_3_out_2"},
        {121, "Woman_5_go_2", "data\\Music\\Sound\\human\\woman_5\\w_5_out_2"},
        {122, "ScoreCnt", "data\\Music\\Sound\\mini_game\\score_cnt"},
        {123, "BrickDes", "data\\Music\\Sound\\mini_game\\brick_des"},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(sounds[row.index].sName, row.name) << row.index;
        EXPECT_EQ(sounds[row.index].sBasePath, row.basePath) << row.index;
    }
    std::set<std::string> names, paths;
    for (const auto& sound : sounds)
    {
        // insert reports false for a value already in the set, so a repeated name or path fails
        // here and is printed.
        EXPECT_TRUE(names.insert(sound.sName).second) << sound.sName;
        EXPECT_TRUE(paths.insert(sound.sBasePath).second) << sound.sBasePath;
    }
}

TEST(StartupSoundsTest, StemsBreakBeforeCapitalsAfterLowerCaseOrDigitsSaveTheTwelveExceptions)
{
    const struct
    {
        const char* name;
        const char* stem;
    } cases[] = {
        {"ClickInWater", "click_in_water"},
        {"QuarryStone_1", "quarry_stone_1"},
        {"Sleeping_Man", "sleeping_man"},
        {"LockOpen", "lock_open"},
        {"Hatch_egg_mini", "hatch_egg_mini"},
        {"Ab1Cd", "ab1_cd"},
        {"ABCd", "abcd"},
        {"Turn", "turn"},
        {"", ""},
        {"OnFinal", "OnFinal"},
        {"Eat_Man", "eat_man_1"},
        {"Eat_Woman", "eat_woman_1"},
        {"ItemSlct", "item_select"},
        {"ItemMism", "item_mismatch"},
        {"ItemDes", "item_dead"},
        {"FldOpen", "field_open"},
        {"FldClose", "field_close"},
        {"ChestOpn", "chest_open"},
        {"StoneDes", "stone_dead"},
        {"BrickNoCombi", "brick_no_combination"},
        {"BrickYesCombi", "brick_yes_combination"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartupSoundStem(c.name), c.stem) << c.name;
}

// The generator writes the files the game loads; the two lists must never drift apart.
TEST(StartupSoundsTest, TheGamesListNamesExactlyTheFilesTheSoundGeneratorWrites)
{
    const auto& game = GetStartupSounds();
    const auto& made = QLMSoundGen::GetSounds();
    // Has to stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(game.size(), made.size());
    for (std::size_t i = 0; i < game.size(); ++i)
    {
        // Brings the generator's path into the game's form: Music/Sound/chop_1.wav gets data/ in
        // front, loses its four-character extension and has its slashes turned, giving
        // data\Music\Sound\chop_1.
        std::string file = "data/" + made[i].sFile;
        ASSERT_TRUE(file.ends_with(".wav")) << file;
        file.resize(file.size() - 4);
        std::replace(file.begin(), file.end(), '/', '\\');
        EXPECT_EQ(game[i].sName, made[i].sName) << i;
        EXPECT_EQ(game[i].sBasePath, file) << i;
    }
}

} // namespace
