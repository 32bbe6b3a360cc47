/*
 * Checks the generator's tables of effects and music against names and paths written out by hand.
 * Order matters as much as content: positions 0 to 61 hold the three effect groups, 62 to 121 the
 * voices, and 122 and 123 the two late additions. The effects are compared entry by entry, while
 * the sixty voices are rebuilt from their naming rule and that rule is backed by a few literal
 * examples. One test calls the game's own function for turning a sound name into a file stem,
 * which ties the generator's file names to what the game asks for.
 */
#include "soundgen/SoundTable.h"

#include "framework/app/StartupSounds.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMSoundGen;

// One expected pair of name and path, used for effects, voice examples and music alike.
struct SExpectedSound
{
    const char* pName;
    const char* pFile;
};

// The three effect groups in load order, each with the file the game falls back to after ".ogg".
const SExpectedSound kEffects[] = {
    {"ClickInWater", "Music/Sound/click_in_water.wav"},
    {"Chop_1", "Music/Sound/chop_1.wav"},
    {"Chop_2", "Music/Sound/chop_2.wav"},
    {"TakeWithGround", "Music/Sound/take_with_ground.wav"},
    {"QuarryStone_1", "Music/Sound/quarry_stone_1.wav"},
    {"QuarryStone_2", "Music/Sound/quarry_stone_2.wav"},
    {"TaskCreate", "Music/Sound/task_create.wav"},
    {"Drink", "Music/Sound/drink.wav"},
    {"Build_1", "Music/Sound/build_1.wav"},
    {"MillWork", "Music/Sound/mill_work.wav"},
    {"FireCamp", "Music/Sound/fire_camp.wav"},
    {"BirthBaby", "Music/Sound/birth_baby.wav"},
    {"Death", "Music/Sound/death.wav"},
    {"RollSwing", "Music/Sound/roll_swing.wav"},
    {"Alarm", "Music/Sound/alarm.wav"},
    {"Question", "Music/Sound/question.wav"},
    {"Fishing_1", "Music/Sound/fishing_1.wav"},
    {"Fishing_2", "Music/Sound/fishing_2.wav"},
    {"DivertAdult", "Music/Sound/divert_adult.wav"},
    {"Sleeping_Man", "Music/Sound/sleeping_man.wav"},
    {"Sleeping_Woman", "Music/Sound/sleeping_woman.wav"},
    {"Kiss", "Music/Sound/kiss.wav"},
    {"CloseDecoy", "Music/Sound/close_decoy.wav"},
    {"HatshEgg", "Music/Sound/hatsh_egg.wav"},
    {"DinoEat", "Music/Sound/dino_eat.wav"},
    {"DinoRoar", "Music/Sound/dino_roar.wav"},
    {"Yawn", "Music/Sound/yawn.wav"},
    {"FlowWater", "Music/Sound/flow_water.wav"},
    {"Pterodactyl", "Music/Sound/pterodactyl.wav"},
    {"WindowCreate", "Music/Sound/window_create.wav"},
    {"TakeMoney", "Music/Sound/take_money.wav"},
    {"HistoryCreate", "Music/Sound/history_create.wav"},
    {"OnFinal", "Music/Sound/OnFinal.wav"},
    {"LifeLost", "Music/Sound/life_lost.wav"},
    {"Eat_Man", "Music/Sound/eat_man_1.wav"},
    {"Eat_Woman", "Music/Sound/eat_woman_1.wav"},
    {"ButtonPress", "Music/Sound/button_press.wav"},
    {"MouseOver", "Music/Sound/mouse_over.wav"},
    {"BringEat", "Music/Sound/bring_eat.wav"},
    {"BringSkins", "Music/Sound/bring_skins.wav"},
    {"BringStone", "Music/Sound/bring_stone.wav"},
    {"BringWood", "Music/Sound/bring_wood.wav"},
    {"ItemSlct", "Music/Sound/match3/item_select.wav"},
    {"ItemMism", "Music/Sound/match3/item_mismatch.wav"},
    {"ItemDes", "Music/Sound/match3/item_dead.wav"},
    {"FldOpen", "Music/Sound/match3/field_open.wav"},
    {"FldClose", "Music/Sound/match3/field_close.wav"},
    {"ChestOpn", "Music/Sound/match3/chest_open.wav"},
    {"LockOpen", "Music/Sound/match3/lock_open.wav"},
    {"StoneDes", "Music/Sound/match3/stone_dead.wav"},
    {"Hatch_egg_mini", "Music/Sound/mini_game/hatch_egg_mini.wav"},
    {"Eggs_Collect", "Music/Sound/mini_game/eggs_collect.wav"},
    {"Eggs_Collect_2", "Music/Sound/mini_game/eggs_collect_2.wav"},
    {"LevelComplete", "Music/Sound/mini_game/level_complete.wav"},
    {"GameOver", "Music/Sound/mini_game/game_over.wav"},
    {"MoveStone", "Music/Sound/mini_game/move_stone.wav"},
    {"Turn", "Music/Sound/mini_game/turn.wav"},
    {"PuzzleCoupling", "Music/Sound/mini_game/puzzle_coupling.wav"},
    {"PuzzleRotate", "Music/Sound/mini_game/puzzle_rotate.wav"},
    {"BrickNoCombi", "Music/Sound/mini_game/brick_no_combination.wav"},
    {"BrickYesCombi", "Music/Sound/mini_game/brick_yes_combination.wav"},
    {"BrickSelect", "Music/Sound/mini_game/brick_select.wav"},
};

// The index in kEffects is also the index in the table, so an entry inserted or moved near the top
// makes every later comparison slip, not just its own.
TEST(SoundTableTest, EffectsComeInLoadOrderWithTheFilesTheGameLooksFor)
{
    const std::vector<SSound>& sounds = GetSounds();
    // Asserted because the code below indexes up to 123 directly. The 122 is 62 effects plus 60
    // voices.
    ASSERT_EQ(sounds.size(), 122u + 2u);
    for (std::size_t i = 0; i < std::size(kEffects); ++i)
    {
        SCOPED_TRACE(kEffects[i].pName);
        EXPECT_EQ(sounds[i].sName, kEffects[i].pName);
        EXPECT_EQ(sounds[i].sFile, kEffects[i].pFile);
    }
    // The count-down tick and the bricks' crumble come after the voices.
    EXPECT_EQ(sounds[122].sName, "ScoreCnt");
    EXPECT_EQ(sounds[122].sFile, "Music/Sound/mini_game/score_cnt.wav");
    EXPECT_EQ(sounds[123].sName, "BrickDes");
    EXPECT_EQ(sounds[123].sFile, "Music/Sound/mini_game/brick_des.wav");
}

// Mini-game sounds are not contiguous: twelve sit at positions 50 to 61 and two more follow the
// voices at 122 and 123. Code that walks the table by group cannot assume one block per group.
TEST(SoundTableTest, GroupsHoldFortyTwoEightTwelveAndSixtySoundsInThatOrderThenTheTickAndTheCrumble)
{
    const std::vector<SSound>& sounds = GetSounds();
    // Built as one flat list of 42 + 8 + 12 + 60 + 2 = 124 groups, so a sound in the wrong block
    // is reported by its own name.
    std::vector<ESoundGroup> expected;
    expected.insert(expected.end(), 42, ESoundGroup::General);
    expected.insert(expected.end(), 8, ESoundGroup::MatchThree);
    expected.insert(expected.end(), 12, ESoundGroup::MiniGame);
    expected.insert(expected.end(), 60, ESoundGroup::Voice);
    expected.insert(expected.end(), 2, ESoundGroup::MiniGame);
    ASSERT_EQ(sounds.size(), expected.size());
    for (std::size_t i = 0; i < sounds.size(); ++i)
        EXPECT_EQ(sounds[i].eGroup, expected[i]) << sounds[i].sName;
}

TEST(SoundTableTest, VoicesGoMenFirstThenWomenSixLinesEach)
{
    // Name ending and file ending of each line, in load order.
    const std::pair<const char*, const char*> lines[] = {{"dialog_1", "dialog_1"}, {"dialog_2", "dialog_2"},
                                                         {"dialog_3", "dialog_3"}, {"in", "in"},
                                                         {"go_1", "out"},          {"go_2", "out_2"}};
    // Filled in load order: sex, then speaker number, then line. An entry lands at 30 for a woman
    // plus 6 * (n - 1) plus the line's index, so Woman_3_go_2 is at 30 + 12 + 5 = 47, which is
    // position 109 in the whole table.
    std::vector<std::pair<std::string, std::string>> expected;
    for (const bool female : {false, true})
        for (int n = 1; n <= 5; ++n)
            for (const auto& [name, file] : lines)
            {
                // The number appears in the name, the folder and the file, as in Man_2_in, stored
                // at Music/Sound/human/man_2/m_2_in.wav. Only the two go lines have a file ending
                // that differs from the name's: go_1 becomes out, without a number, and go_2
                // becomes out_2.
                const std::string number = std::to_string(n);
                expected.emplace_back(std::string(female ? "Woman_" : "Man_") + number + "_" + name,
                                      std::string("Music/Sound/human/") + (female ? "woman_" : "man_") +
                                          number + "/" + (female ? "w_" : "m_") + number + "_" + file +
                                          ".wav");
            }
    const std::vector<SSound>& sounds = GetSounds();
    // The voices start after the 62 effects and are followed by two more sounds. Checking the
    // total first keeps the offset of 62 within the table.
    ASSERT_EQ(sounds.size(), 62u + expected.size() + 2u);
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(sounds[62 + i].sName, expected[i].first);
        EXPECT_EQ(sounds[62 + i].sFile, expected[i].second);
    }
}

TEST(SoundTableTest, WrittenExamplesOfTheVoiceRuleHold)
{
    // Written out in full, so a slip in the rule above that the table happens to share would still
    // show up here.
    const SExpectedSound examples[] = {
        {"Man_1_dialog_1", "Music/Sound/human/man_1/m_1_dialog_1.wav"},
        {"Woman_3_go_2", "Music/Sound/human/woman_3/w_3_out_2.wav"},
        {"Man_5_in", "Music/Sound/human/man_5/m_5_in.wav"},
        {"Woman_1_go_1", "Music/Sound/human/woman_1/w_1_out.wav"},
    };
    for (const SExpectedSound& example : examples)
    {
        SCOPED_TRACE(example.pName);
        // The pointer is used after the loop has ended, so GetSounds has to hand out a table that
        // outlives the call. The search does not stop at the first match; with unique names that
        // makes no difference.
        const SSound* found = nullptr;
        for (const SSound& sound : GetSounds())
            if (sound.sName == example.pName)
                found = &sound;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->sFile, example.pFile);
    }
}

// insert reports false in its second member when the value is already there, so the repeated entry
// is the one named in the failure. Two sounds with one file would overwrite each other when
// written. Names and files are compared with their case, and the music table is not part of this
// check.
TEST(SoundTableTest, NamesAndFilesAreUnique)
{
    std::set<std::string> names, files;
    for (const SSound& sound : GetSounds())
    {
        EXPECT_TRUE(names.insert(sound.sName).second) << sound.sName;
        EXPECT_TRUE(files.insert(sound.sFile).second) << sound.sFile;
    }
}

// The general rule puts an underscore before a capital that follows a lower-case letter or a
// digit, then lowers everything. A1B therefore becomes a1_b, while ABC stays in one piece as abc.
// In Sleeping_Man the capital follows an underscore, so no second one is added.
TEST(SoundTableTest, StemRuleSplitsAfterLowerCaseAndDigitsOnly)
{
    // The last three rows are exceptions to the rule, which would give on_final, item_des and
    // brick_yes_combi. Their files carry other names, so the function has to treat them
    // separately.
    const std::pair<const char*, const char*> cases[] = {
        {"ClickInWater", "click_in_water"},
        {"QuarryStone_1", "quarry_stone_1"},
        {"Sleeping_Man", "sleeping_man"},
        {"LockOpen", "lock_open"},
        {"Drink", "drink"},
        {"A1B", "a1_b"},
        {"ABC", "abc"},
        {"", ""},
        {"OnFinal", "OnFinal"},
        {"ItemDes", "item_dead"},
        {"BrickYesCombi", "brick_yes_combination"},
    };
    for (const auto& [name, stem] : cases)
        EXPECT_EQ(QLMFramework::StartupSoundStem(name), stem) << name;
}

// Tracks are Ogg files directly under Music, whereas the effects are WAV files under Music/Sound.
// The size is asserted first because the loop runs over the table and indexes the expected list
// with the same counter.
TEST(SoundTableTest, ThreeMusicTracksGoToTheMusicFolder)
{
    const SExpectedSound expected[] = {
        {"Music1", "Music/music_1.ogg"}, {"Music2", "Music/music_2.ogg"}, {"Music3", "Music/music_3.ogg"}};
    const std::vector<SMusic>& music = GetMusic();
    ASSERT_EQ(music.size(), std::size(expected));
    for (std::size_t i = 0; i < music.size(); ++i)
    {
        EXPECT_EQ(music[i].sName, expected[i].pName);
        EXPECT_EQ(music[i].sFile, expected[i].pFile);
    }
}

} // namespace
