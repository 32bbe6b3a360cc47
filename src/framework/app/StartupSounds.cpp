/*
 * Builds, once, the list that pairs each sound's name with its file path. Effects come from plain
 * name tables, their file stems derived by a spelling rule with a table of exceptions, while
 * voices are composed from speaker number and line. The order of the calls that fill the list is
 * its order: 42 general, 8 match-three and 12 mini-game names, 60 voices, then 2 late names.
 */
#include "framework/app/StartupSounds.h"

#include <cctype>

namespace QLMFramework
{

namespace
{

// Each spelling is both the play name and the source of the file stem: "HatshEgg" looks for
// "hatsh_egg", so correcting a name here also changes the file looked for.
constexpr const char* kGeneral[] = {
    "ClickInWater", "Chop_1",        "Chop_2",         "TakeWithGround", "QuarryStone_1", "QuarryStone_2",
    "TaskCreate",   "Drink",         "Build_1",        "MillWork",       "FireCamp",      "BirthBaby",
    "Death",        "RollSwing",     "Alarm",          "Question",       "Fishing_1",     "Fishing_2",
    "DivertAdult",  "Sleeping_Man",  "Sleeping_Woman", "Kiss",           "CloseDecoy",    "HatshEgg",
    "DinoEat",      "DinoRoar",      "Yawn",           "FlowWater",      "Pterodactyl",   "WindowCreate",
    "TakeMoney",    "HistoryCreate", "OnFinal",        "LifeLost",       "Eat_Man",       "Eat_Woman",
    "ButtonPress",  "MouseOver",     "BringEat",       "BringSkins",     "BringStone",    "BringWood",
};

// All but "LockOpen" take their stems from the exception table; a new shortened name needs a row
// there unless its file is shortened the same way.
constexpr const char* kMatchThree[] = {"ItemSlct", "ItemMism", "ItemDes",  "FldOpen",
                                       "FldClose", "ChestOpn", "LockOpen", "StoneDes"};

constexpr const char* kMiniGame[] = {
    "Hatch_egg_mini", "Eggs_Collect",   "Eggs_Collect_2", "LevelComplete", "GameOver",      "MoveStone",
    "Turn",           "PuzzleCoupling", "PuzzleRotate",   "BrickNoCombi",  "BrickYesCombi", "BrickSelect",
};

// The field screens' count-down tick and the bricks' crumble, which the first list leaves out: they
// come after the voices so the 122 keep their places.
constexpr const char* kLateMiniGame[] = {"ScoreCnt", "BrickDes"};

// Matched on the whole name, case included, before the rule is tried.
struct SStemException
{
    const char* pName;
    const char* pStem;
};

// Names whose files were called something else than the rule gives.
constexpr SStemException kStemExceptions[] = {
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

// A speaker's six lines: how the sound is named, how its file ends.
struct SVoiceLine
{
    // The part after the speaker's number in the play name; it can differ from the file's ending,
    // as "go_1" does from "out".
    const char* pName;
    const char* pFile;
};

constexpr SVoiceLine kVoiceLines[] = {
    {"dialog_1", "dialog_1"}, {"dialog_2", "dialog_2"}, {"dialog_3", "dialog_3"}, {"in", "in"},
    {"go_1", "out"},          {"go_2", "out_2"},
};

// Shared by men and women: one more speaker adds twelve entries and moves every later one.
constexpr int kSpeakersPerSex = 5;

// Taking the array by reference keeps its size, so a name added to a table is picked up without a
// count to update. The folder must end in a separator or be empty.
template <std::size_t N>
void AddEffects(std::vector<SStartupSound>& sounds, const std::string& folder, const char* const (&names)[N])
{
    for (const char* name : names)
        sounds.push_back({name, "data\\Music\\Sound\\" + folder + StartupSoundStem(name)});
}

void AddVoices(std::vector<SStartupSound>& sounds, const std::string& who, const std::string& folder,
               const std::string& prefix)
{
    // Speakers count from 1. For "Man_", speaker 2 and "go_1" the name is "Man_2_go_1" and the
    // path ends in "human\man_2\m_2_out".
    for (int n = 1; n <= kSpeakersPerSex; ++n)
    {
        const std::string number = std::to_string(n);
        for (const SVoiceLine& line : kVoiceLines)
            sounds.push_back({who + number + "_" + line.pName, "data\\Music\\Sound\\human\\" + folder +
                                                                   number + "\\" + prefix + number + "_" +
                                                                   line.pFile});
    }
}

} // namespace

std::string StartupSoundStem(std::string_view name)
{
    for (const SStemException& exception : kStemExceptions)
        if (name == exception.pName)
            return exception.pStem;
    std::string stem;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        // The character functions are undefined for negative values, which a plain char can hold,
        // hence the cast.
        const auto c = static_cast<unsigned char>(name[i]);
        // The index test avoids a leading "_" and keeps the look back inside the name.
        if (i > 0 && std::isupper(c))
        {
            // Looks at the original name, not the stem, which is already in lower case and would
            // make every capital seem to follow a small letter. "DinoEat" gives "dino_eat", while
            // "Eggs_Collect" gets no second "_".
            const auto before = static_cast<unsigned char>(name[i - 1]);
            if (std::islower(before) || std::isdigit(before))
                stem += '_';
        }
        stem += static_cast<char>(std::tolower(c));
    }
    return stem;
}

const std::vector<SStartupSound>& GetStartupSounds()
{
    // Filled on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<SStartupSound> sounds = []
    {
        std::vector<SStartupSound> list;
        AddEffects(list, "", kGeneral);
        AddEffects(list, "match3\\", kMatchThree);
        AddEffects(list, "mini_game\\", kMiniGame);
        AddVoices(list, "Man_", "man_", "m_");
        AddVoices(list, "Woman_", "woman_", "w_");
        AddEffects(list, "mini_game\\", kLateMiniGame);
        return list;
    }();
    return sounds;
}

} // namespace QLMFramework
