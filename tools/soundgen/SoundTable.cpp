/*
 * Builds the two tables the generator works from, each once, on the first call. Constant rows hold
 * an effect's name, recipe and level; AddEffects turns them into SSound entries, and AddVoices
 * makes the spoken ones by crossing ten speakers with six lines. Both ask FileOf for the output
 * path, which comes from the game's own start-up list, so a name unknown there stops the run with
 * an exception. Rows are appended in sequence, and that sequence is the order callers see.
 */
#include "SoundTable.h"

#include "EffectRecipes.h"
#include "VoiceSynth.h"

#include "framework/app/StartupSounds.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace QLMSoundGen
{

namespace
{

// One effect as a compile-time constant, copied into an SSound at run time. Rows may share a
// recipe, since WriteSound seeds the random numbers from the name.
struct SEffectRow
{
    const char* pName;
    TRecipe pRecipe;
    float fPeakDb;
};

// Loud enough to hear over the music; the interface and the loops that run for long stay softer.
constexpr SEffectRow kGeneral[] = {
    {"ClickInWater", &Recipes::ClickInWater, -4.0f},
    {"Chop_1", &Recipes::Chop, -4.0f},
    {"Chop_2", &Recipes::Chop, -4.0f},
    {"TakeWithGround", &Recipes::TakeWithGround, -5.0f},
    {"QuarryStone_1", &Recipes::QuarryStone, -4.0f},
    {"QuarryStone_2", &Recipes::QuarryStone, -4.0f},
    {"TaskCreate", &Recipes::TaskCreate, -5.0f},
    {"Drink", &Recipes::Drink, -5.0f},
    {"Build_1", &Recipes::Build, -4.0f},
    {"MillWork", &Recipes::MillWork, -7.0f},
    {"FireCamp", &Recipes::FireCamp, -8.0f},
    {"BirthBaby", &Recipes::BirthBaby, -5.0f},
    {"Death", &Recipes::Death, -4.0f},
    {"RollSwing", &Recipes::RollSwing, -5.0f},
    {"Alarm", &Recipes::Alarm, -6.0f},
    {"Question", &Recipes::Question, -6.0f},
    {"Fishing_1", &Recipes::Fishing, -5.0f},
    {"Fishing_2", &Recipes::Fishing, -5.0f},
    {"DivertAdult", &Recipes::DivertAdult, -6.0f},
    {"Sleeping_Man", &Recipes::SleepingMan, -8.0f},
    {"Sleeping_Woman", &Recipes::SleepingWoman, -9.0f},
    {"Kiss", &Recipes::Kiss, -6.0f},
    {"CloseDecoy", &Recipes::CloseDecoy, -4.0f},
    {"HatshEgg", &Recipes::HatchEgg, -5.0f},
    {"DinoEat", &Recipes::DinoEat, -4.0f},
    {"DinoRoar", &Recipes::DinoRoar, -3.0f},
    {"Yawn", &Recipes::Yawn, -6.0f},
    {"FlowWater", &Recipes::FlowWater, -9.0f},
    {"Pterodactyl", &Recipes::Pterodactyl, -5.0f},
    {"WindowCreate", &Recipes::WindowCreate, -7.0f},
    {"TakeMoney", &Recipes::TakeMoney, -5.0f},
    {"HistoryCreate", &Recipes::HistoryCreate, -6.0f},
    {"OnFinal", &Recipes::OnFinal, -3.0f},
    {"LifeLost", &Recipes::LifeLost, -5.0f},
    {"Eat_Man", &Recipes::EatMan, -6.0f},
    {"Eat_Woman", &Recipes::EatWoman, -7.0f},
    {"ButtonPress", &Recipes::ButtonPress, -8.0f},
    {"MouseOver", &Recipes::MouseOver, -14.0f},
    {"BringEat", &Recipes::BringEat, -5.0f},
    {"BringSkins", &Recipes::BringSkins, -5.0f},
    {"BringStone", &Recipes::BringStone, -5.0f},
    {"BringWood", &Recipes::BringWood, -5.0f},
};

// Names must match the game's start-up list letter for letter, including case, as FileOf compares
// them exactly.
constexpr SEffectRow kMatchThree[] = {
    {"ItemSlct", &Recipes::ItemSelect, -8.0f}, {"ItemMism", &Recipes::ItemMismatch, -8.0f},
    {"ItemDes", &Recipes::ItemDead, -6.0f},    {"FldOpen", &Recipes::FieldOpen, -6.0f},
    {"FldClose", &Recipes::FieldClose, -6.0f}, {"ChestOpn", &Recipes::ChestOpen, -5.0f},
    {"LockOpen", &Recipes::LockOpen, -6.0f},   {"StoneDes", &Recipes::StoneDead, -5.0f},
};

constexpr SEffectRow kMiniGame[] = {
    {"Hatch_egg_mini", &Recipes::HatchEggMini, -5.0f},
    {"Eggs_Collect", &Recipes::EggsCollect, -6.0f},
    {"Eggs_Collect_2", &Recipes::EggsCollectHigh, -6.0f},
    {"LevelComplete", &Recipes::LevelComplete, -3.0f},
    {"GameOver", &Recipes::GameOver, -4.0f},
    {"MoveStone", &Recipes::MoveStone, -6.0f},
    {"Turn", &Recipes::Turn, -7.0f},
    {"PuzzleCoupling", &Recipes::PuzzleCoupling, -6.0f},
    {"PuzzleRotate", &Recipes::PuzzleRotate, -7.0f},
    {"BrickNoCombi", &Recipes::BrickNoCombination, -6.0f},
    {"BrickYesCombi", &Recipes::BrickYesCombination, -6.0f},
    {"BrickSelect", &Recipes::BrickSelect, -8.0f},
};

// The count-down tick ticks five times a second while a level's time runs out, so it stays soft.
constexpr SEffectRow kLateMiniGame[] = {
    {"ScoreCnt", &Recipes::ScoreCount, -14.0f},
    {"BrickDes", &Recipes::BrickDestroy, -6.0f},
};

// Each speaker's six lines: the name's ending, the file's ending, what is said.
struct SVoiceRow
{
    // Follows "Man_3_" or the like, and the whole must be a name the game loads.
    const char* pName;
    const char* pFile;
    EVoiceLine eLine;
};

constexpr SVoiceRow kVoiceLines[] = {
    {"dialog_1", "dialog_1", EVoiceLine::Dialog1},
    {"dialog_2", "dialog_2", EVoiceLine::Dialog2},
    {"dialog_3", "dialog_3", EVoiceLine::Dialog3},
    {"in", "in", EVoiceLine::In},
    {"go_1", "out", EVoiceLine::Go1},
    {"go_2", "out_2", EVoiceLine::Go2},
};

constexpr float kVoicePeakDb = -4.0f;

// The effect's start-up base path under the data folder, as ".wav": the game tries ".ogg" first and
// falls back to it.
std::string FileOf(const std::string& name)
{
    for (const QLMFramework::SStartupSound& sound : QLMFramework::GetStartupSounds())
    {
        if (sound.sName != name)
            continue;
        // The prefix is cut by its length, five characters, without being compared, so base paths
        // have to begin with it: data\A\B becomes A\B.wav here and A/B.wav after the next line.
        std::string file = sound.sBasePath.substr(std::string_view("data\\").size()) + ".wav";
        std::replace(file.begin(), file.end(), '\\', '/');
        return file;
    }
    // Thrown rather than returned as an error: it means the table and the game disagree, and it
    // passes through GetSounds to its caller.
    throw std::logic_error("sound " + name + " is not one the game loads");
}

void AddEffects(std::vector<SSound>& sounds, ESoundGroup group, const SEffectRow* begin,
                const SEffectRow* end)
{
    for (const SEffectRow* row = begin; row != end; ++row)
        sounds.push_back({row->pName, group, FileOf(row->pName), row->fPeakDb, row->pRecipe});
}

// Appends thirty entries, speaker by speaker, with the six lines of one speaker next to each
// other.
void AddVoices(std::vector<SSound>& sounds, bool female)
{
    const std::string who = female ? "Woman_" : "Man_";
    for (int n = 1; n <= 5; ++n)
    {
        const std::string number = std::to_string(n);
        const SSpeaker speaker = GetSpeaker(female, n);
        for (const SVoiceRow& line : kVoiceLines)
        {
            const EVoiceLine kind = line.eLine;
            const std::string name = who + number + "_" + line.pName;
            // The lambda keeps copies of the speaker and the line, because it is called after this
            // loop has ended.
            sounds.push_back({name, ESoundGroup::Voice, FileOf(name), kVoicePeakDb,
                              [speaker, kind](CRandom& rng) { return SpeakLine(speaker, kind, rng); }});
        }
    }
}

} // namespace

const std::vector<SSound>& GetSounds()
{
    // A function-local static: built on the first call and shared afterwards, so references to its
    // entries stay valid until the program ends. If building throws, the next call tries again.
    static const std::vector<SSound> sounds = []
    {
        std::vector<SSound> list;
        AddEffects(list, ESoundGroup::General, std::begin(kGeneral), std::end(kGeneral));
        AddEffects(list, ESoundGroup::MatchThree, std::begin(kMatchThree), std::end(kMatchThree));
        AddEffects(list, ESoundGroup::MiniGame, std::begin(kMiniGame), std::end(kMiniGame));
        AddVoices(list, false);
        AddVoices(list, true);
        // Kept apart from the other mini-game rows because these two come after the voices in load
        // order.
        AddEffects(list, ESoundGroup::MiniGame, std::begin(kLateMiniGame), std::end(kLateMiniGame));
        return list;
    }();
    return sounds;
}

// At four beats a bar, 28 bars at 92 beats a minute last 112 * 60 / 92, about 73.0 seconds; the
// other two come to about 73.8. Chords are offsets from the key: 0, 9, 5, 7 over key 60 puts the
// roots at 60, 69, 65 and 67.
const std::vector<SMusic>& GetMusic()
{
    // Three calm loops of a little over 73 seconds: a bright marimba morning, a minor plucked evening,
    // a quicker flute walk.
    static const std::vector<SMusic> music = {
        {"Music1", "Music/music_1.ogg", {0x51A4D0001ull, 92.0f, 28, 60, false, ELead::Marimba, {0, 9, 5, 7}}},
        {"Music2", "Music/music_2.ogg", {0x51A4D0002ull, 78.0f, 24, 57, true, ELead::Pluck, {0, 8, 3, 10}}},
        {"Music3", "Music/music_3.ogg", {0x51A4D0003ull, 104.0f, 32, 62, false, ELead::Flute, {0, 5, 9, 7}}},
    };
    return music;
}

} // namespace QLMSoundGen
