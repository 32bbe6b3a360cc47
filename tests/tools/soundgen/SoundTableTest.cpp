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

struct SExpectedSound
{
    const char* pName;
    const char* pFile;
};

// The three effect groups in load order, each with the file the game looks for.
const SExpectedSound kEffects[] = {
    {"ClickInWater", "Music/Sound/click_in_water.ogg"},
    {"Chop_1", "Music/Sound/chop_1.ogg"},
    {"Chop_2", "Music/Sound/chop_2.ogg"},
    {"TakeWithGround", "Music/Sound/take_with_ground.ogg"},
    {"QuarryStone_1", "Music/Sound/quarry_stone_1.ogg"},
    {"QuarryStone_2", "Music/Sound/quarry_stone_2.ogg"},
    {"TaskCreate", "Music/Sound/task_create.ogg"},
    {"Drink", "Music/Sound/drink.ogg"},
    {"Build_1", "Music/Sound/build_1.ogg"},
    {"MillWork", "Music/Sound/mill_work.ogg"},
    {"FireCamp", "Music/Sound/fire_camp.ogg"},
    {"BirthBaby", "Music/Sound/birth_baby.ogg"},
    {"Death", "Music/Sound/death.ogg"},
    {"RollSwing", "Music/Sound/roll_swing.ogg"},
    {"Alarm", "Music/Sound/alarm.ogg"},
    {"Question", "Music/Sound/question.ogg"},
    {"Fishing_1", "Music/Sound/fishing_1.ogg"},
    {"Fishing_2", "Music/Sound/fishing_2.ogg"},
    {"DivertAdult", "Music/Sound/divert_adult.ogg"},
    {"Sleeping_Man", "Music/Sound/sleeping_man.ogg"},
    {"Sleeping_Woman", "Music/Sound/sleeping_woman.ogg"},
    {"Kiss", "Music/Sound/kiss.ogg"},
    {"CloseDecoy", "Music/Sound/close_decoy.ogg"},
    {"HatshEgg", "Music/Sound/hatsh_egg.ogg"},
    {"DinoEat", "Music/Sound/dino_eat.ogg"},
    {"DinoRoar", "Music/Sound/dino_roar.ogg"},
    {"Yawn", "Music/Sound/yawn.ogg"},
    {"FlowWater", "Music/Sound/flow_water.ogg"},
    {"Pterodactyl", "Music/Sound/pterodactyl.ogg"},
    {"WindowCreate", "Music/Sound/window_create.ogg"},
    {"TakeMoney", "Music/Sound/take_money.ogg"},
    {"HistoryCreate", "Music/Sound/history_create.ogg"},
    {"OnFinal", "Music/Sound/OnFinal.ogg"},
    {"LifeLost", "Music/Sound/life_lost.ogg"},
    {"Eat_Man", "Music/Sound/eat_man_1.ogg"},
    {"Eat_Woman", "Music/Sound/eat_woman_1.ogg"},
    {"ButtonPress", "Music/Sound/button_press.ogg"},
    {"MouseOver", "Music/Sound/mouse_over.ogg"},
    {"BringEat", "Music/Sound/bring_eat.ogg"},
    {"BringSkins", "Music/Sound/bring_skins.ogg"},
    {"BringStone", "Music/Sound/bring_stone.ogg"},
    {"BringWood", "Music/Sound/bring_wood.ogg"},
    {"ItemSlct", "Music/Sound/match3/item_select.ogg"},
    {"ItemMism", "Music/Sound/match3/item_mismatch.ogg"},
    {"ItemDes", "Music/Sound/match3/item_dead.ogg"},
    {"FldOpen", "Music/Sound/match3/field_open.ogg"},
    {"FldClose", "Music/Sound/match3/field_close.ogg"},
    {"ChestOpn", "Music/Sound/match3/chest_open.ogg"},
    {"LockOpen", "Music/Sound/match3/lock_open.ogg"},
    {"StoneDes", "Music/Sound/match3/stone_dead.ogg"},
    {"Hatch_egg_mini", "Music/Sound/mini_game/hatch_egg_mini.ogg"},
    {"Eggs_Collect", "Music/Sound/mini_game/eggs_collect.ogg"},
    {"Eggs_Collect_2", "Music/Sound/mini_game/eggs_collect_2.ogg"},
    {"LevelComplete", "Music/Sound/mini_game/level_complete.ogg"},
    {"GameOver", "Music/Sound/mini_game/game_over.ogg"},
    {"MoveStone", "Music/Sound/mini_game/move_stone.ogg"},
    {"Turn", "Music/Sound/mini_game/turn.ogg"},
    {"PuzzleCoupling", "Music/Sound/mini_game/puzzle_coupling.ogg"},
    {"PuzzleRotate", "Music/Sound/mini_game/puzzle_rotate.ogg"},
    {"BrickNoCombi", "Music/Sound/mini_game/brick_no_combination.ogg"},
    {"BrickYesCombi", "Music/Sound/mini_game/brick_yes_combination.ogg"},
    {"BrickSelect", "Music/Sound/mini_game/brick_select.ogg"},
};

TEST(SoundTableTest, EffectsComeInLoadOrderWithTheFilesTheGameLooksFor)
{
    const std::vector<SSound>& sounds = GetSounds();
    ASSERT_EQ(sounds.size(), 122u);
    for (std::size_t i = 0; i < std::size(kEffects); ++i)
    {
        SCOPED_TRACE(kEffects[i].pName);
        EXPECT_EQ(sounds[i].sName, kEffects[i].pName);
        EXPECT_EQ(sounds[i].sFile, kEffects[i].pFile);
    }
}

TEST(SoundTableTest, GroupsHoldFortyTwoEightTwelveAndSixtySoundsInThatOrder)
{
    const std::vector<SSound>& sounds = GetSounds();
    std::vector<ESoundGroup> expected;
    expected.insert(expected.end(), 42, ESoundGroup::General);
    expected.insert(expected.end(), 8, ESoundGroup::MatchThree);
    expected.insert(expected.end(), 12, ESoundGroup::MiniGame);
    expected.insert(expected.end(), 60, ESoundGroup::Voice);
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
    std::vector<std::pair<std::string, std::string>> expected;
    for (const bool female : {false, true})
        for (int n = 1; n <= 5; ++n)
            for (const auto& [name, file] : lines)
            {
                const std::string number = std::to_string(n);
                expected.emplace_back(std::string(female ? "Woman_" : "Man_") + number + "_" + name,
                                      std::string("Music/Sound/human/") + (female ? "woman_" : "man_") +
                                          number + "/" + (female ? "w_" : "m_") + number + "_" + file +
                                          ".ogg");
            }
    const std::vector<SSound>& sounds = GetSounds();
    ASSERT_EQ(sounds.size(), 62u + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(sounds[62 + i].sName, expected[i].first);
        EXPECT_EQ(sounds[62 + i].sFile, expected[i].second);
    }
}

TEST(SoundTableTest, WrittenExamplesOfTheVoiceRuleHold)
{
    const SExpectedSound examples[] = {
        {"Man_1_dialog_1", "Music/Sound/human/man_1/m_1_dialog_1.ogg"},
        {"Woman_3_go_2", "Music/Sound/human/woman_3/w_3_out_2.ogg"},
        {"Man_5_in", "Music/Sound/human/man_5/m_5_in.ogg"},
        {"Woman_1_go_1", "Music/Sound/human/woman_1/w_1_out.ogg"},
    };
    for (const SExpectedSound& example : examples)
    {
        SCOPED_TRACE(example.pName);
        const SSound* found = nullptr;
        for (const SSound& sound : GetSounds())
            if (sound.sName == example.pName)
                found = &sound;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->sFile, example.pFile);
    }
}

TEST(SoundTableTest, NamesAndFilesAreUnique)
{
    std::set<std::string> names, files;
    for (const SSound& sound : GetSounds())
    {
        EXPECT_TRUE(names.insert(sound.sName).second) << sound.sName;
        EXPECT_TRUE(files.insert(sound.sFile).second) << sound.sFile;
    }
}

TEST(SoundTableTest, StemRuleSplitsAfterLowerCaseAndDigitsOnly)
{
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
