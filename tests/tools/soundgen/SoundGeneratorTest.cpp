/*
 * Writes effects and music into temporary folders with the generator's own functions, then opens
 * the results with libsndfile and judges the decoded samples. Inspect turns a file into a handful
 * of measurements, and the tests compare these with limits for length, format and loudness. The
 * remaining tests cover repeatable output, removal of old Ogg files and the cases where writing
 * has to fail with a message. Each test works in its own temporary folder, so they share no files
 * and can run in any order.
 */
#include "soundgen/SoundGenerator.h"

#include "support/HeadlessSession.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{

using namespace QLMSoundGen;
namespace fs = std::filesystem;

// Minus one decibel as a linear peak: 10^(-1/20) is about 0.8913, cut to three places. Peaks have
// to stay strictly below it.
constexpr float kMinusOneDb = 0.891f;

// Measurements of one decoded file. If the file cannot be opened they all keep these zero
// defaults, so check bOpened before trusting the rest.
struct SFileInfo
{
    bool bOpened = false;
    int iFormat = 0;
    int iRate = 0;
    int iChannels = 0;
    double fSeconds = 0.0;
    float fPeak = 0.0f;
    float fRms = 0.0f;
};

SFileInfo Inspect(const fs::path& path)
{
    SFileInfo info;
    // libsndfile wants the format field to be zero before a file is opened for reading, hence the
    // empty braces.
    SF_INFO sf{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sf);
    if (!file)
        return info;
    // Channels are interleaved, so a stereo file needs two floats for each frame.
    std::vector<float> samples(static_cast<std::size_t>(sf.frames * sf.channels));
    const sf_count_t got = sf_readf_float(file, samples.data(), sf.frames);
    sf_close(file);
    // The read call counts frames, not samples. A file that opens but decodes short, or holds no
    // frames, counts as not opened.
    info.bOpened = got == sf.frames && sf.frames > 0;
    info.iFormat = sf.format;
    info.iRate = sf.samplerate;
    info.iChannels = sf.channels;
    info.fSeconds = static_cast<double>(sf.frames) / sf.samplerate;
    // Summed in double because a 90-second track at 44100 Hz has almost four million samples per
    // channel, enough for a float total to lose the quiet ones.
    double energy = 0.0;
    for (const float x : samples)
    {
        info.fPeak = std::max(info.fPeak, std::fabs(x));
        energy += static_cast<double>(x) * x;
    }
    info.fRms = static_cast<float>(std::sqrt(energy / static_cast<double>(samples.size())));
    return info;
}

// Binary mode keeps line endings as they are, so a comparison covers the exact bytes. A file that
// cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct SRange
{
    double fShortest, fLongest;
};

// Voices have a tighter range, the same 0.4 to 1.2 seconds the voice tests demand. The other
// groups are listed without a default, so a compiler that checks enums can point out a new one.
SRange LengthOf(ESoundGroup group)
{
    switch (group)
    {
    case ESoundGroup::Voice:
        return {0.4, 1.2};
    case ESoundGroup::General:
    case ESoundGroup::MatchThree:
    case ESoundGroup::MiniGame:
        break;
    }
    return {0.05, 3.0};
}

// Peak and RMS are both needed. One sample of 0.5 in 22050 silent ones passes the peak check, but
// its RMS is about 0.003 and fails.
void ExpectAudible(const SFileInfo& info)
{
    EXPECT_TRUE(info.iRate == 22050 || info.iRate == 44100) << info.iRate;
    EXPECT_LT(info.fPeak, kMinusOneDb);
    EXPECT_GT(info.fPeak, 0.1f);
    EXPECT_GT(info.fRms, 0.01f);
}

// Output streams do not create folders, so the parents are made first. The temporary stream closes
// at the end of its statement, which puts the text on disk before the function returns.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SoundGeneratorTest, EverySoundAndTrackIsWrittenWhereTheGameLooksPlayableAndInRange)
{
    // A data folder from the days when the effects were Ogg Vorbis too.
    QLMTest::CTempFolder folder;
    const fs::path data = folder.Path();
    // Only the suffix changes, so drink.wav gets an old drink.ogg beside it.
    for (const SSound& sound : GetSounds())
        WriteText(data / fs::path(sound.sFile).replace_extension(".ogg"), "old effect");
    std::string error;
    ASSERT_TRUE(GenerateAll(data, error)) << error;

    // These paths are spelled out by hand. The loops below take theirs from the table, so a wrong
    // path there would go unnoticed by them.
    for (const char* file :
         {"Music/Sound/human/man_1/m_1_dialog_1.wav", "Music/Sound/click_in_water.wav",
          "Music/Sound/match3/item_select.wav", "Music/Sound/OnFinal.wav",
          "Music/Sound/mini_game/brick_yes_combination.wav", "Music/Sound/human/woman_3/w_3_out_2.wav",
          "Music/music_1.ogg", "Music/music_2.ogg", "Music/music_3.ogg"})
        EXPECT_TRUE(fs::is_regular_file(data / file)) << file;

    // Being a set, it would come out smaller than 127 if two entries shared a file.
    std::set<std::string> expected;
    for (const SSound& sound : GetSounds())
    {
        SCOPED_TRACE(sound.sName);
        expected.insert(sound.sFile);
        const SFileInfo info = Inspect(data / sound.sFile);
        // Stops the test here, since the other fields say nothing about a file that was not fully
        // read.
        ASSERT_TRUE(info.bOpened);
        EXPECT_EQ(info.iFormat, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(info.iChannels, 1);
        EXPECT_GE(info.fSeconds, LengthOf(sound.eGroup).fShortest);
        EXPECT_LE(info.fSeconds, LengthOf(sound.eGroup).fLongest);
        ExpectAudible(info);
    }
    for (const SMusic& music : GetMusic())
    {
        SCOPED_TRACE(music.sName);
        expected.insert(music.sFile);
        const SFileInfo info = Inspect(data / music.sFile);
        ASSERT_TRUE(info.bOpened);
        EXPECT_EQ(info.iFormat, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        EXPECT_TRUE(info.iChannels == 1 || info.iChannels == 2);
        EXPECT_GE(info.fSeconds, 60.0);
        EXPECT_LE(info.fSeconds, 90.0);
        ExpectAudible(info);
    }
    // The 122 effects, the count-down tick, the bricks' crumble and the three tracks, each in a file of
    // its own.
    EXPECT_EQ(expected.size(), 122u + 2u + 3u);

    // The list names exactly the sound files on disk: not one old effect is left for the game to load.
    std::set<std::string> listed, onDisk;
    // The list holds one path per line. Reading it into a set leaves its order unchecked.
    std::istringstream list(ReadBytes(data / kListFile));
    for (std::string line; std::getline(list, line);)
        listed.insert(line);
    // The list does not name itself, so it is left out. Paths are made relative with forward
    // slashes to match the table's spelling on any platform.
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file() && entry.path() != data / kListFile)
            onDisk.insert(fs::relative(entry.path(), data).generic_string());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(onDisk, expected);
}

TEST(SoundGeneratorTest, TwoRunsWriteIdenticalBytes)
{
    // Six effects drawn from all four groups, two of them voices.
    const std::set<std::string> picked = {"ClickInWater", "FireCamp",       "ItemSlct",
                                          "BrickSelect",  "Man_2_dialog_1", "Woman_5_go_2"};
    QLMTest::CTempFolder first, second;
    std::string error;
    std::size_t compared = 0;
    for (const SSound& sound : GetSounds())
    {
        if (!picked.count(sound.sName))
            continue;
        // The writes are asserted because two missing files would both read as empty and compare
        // equal.
        ASSERT_TRUE(WriteSound(sound, first.Path(), error)) << error;
        ASSERT_TRUE(WriteSound(sound, second.Path(), error)) << error;
        EXPECT_EQ(ReadBytes(fs::path(first.Path()) / sound.sFile),
                  ReadBytes(fs::path(second.Path()) / sound.sFile))
            << sound.sName;
        ++compared;
    }
    // A name in the picked set that matches no sound would be skipped silently; the count exposes
    // it.
    EXPECT_EQ(compared, picked.size());
    const SMusic& music = GetMusic().back();
    ASSERT_TRUE(WriteMusic(music, first.Path(), error)) << error;
    ASSERT_TRUE(WriteMusic(music, second.Path(), error)) << error;
    // Ogg pages carry a stream serial number, so that has to repeat between runs as well as the
    // audio.
    EXPECT_EQ(ReadBytes(fs::path(first.Path()) / music.sFile),
              ReadBytes(fs::path(second.Path()) / music.sFile));
}

TEST(SoundGeneratorTest, FullScaleSoundsAreTurnedDownBelowTheCeiling)
{
    // A square wave at full scale. As an effect it is held right at the ceiling; as Vorbis the
    // codec's ringing pushes its decoded peak past the source's, so it is turned down further.
    const SSound loud{"Loud", ESoundGroup::General, "Music/Sound/loud.wav", 0.0f,
                      [](CRandom&) { return Tone(0.5f, 440.0f, 440.0f, EWave::Square); }};
    CRandom rng(1);
    const CSignal square = loud.Render(rng);
    // WriteVorbis takes finished samples, not a recipe, so the same square wave is rendered here
    // and wrapped as one channel.
    const SAudio audio{kRate, 1, std::vector<float>(square.Data(), square.Data() + square.Size())};
    QLMTest::CTempFolder folder;
    std::string error;
    ASSERT_TRUE(WriteSound(loud, folder.Path(), error)) << error;
    ASSERT_TRUE(WriteVorbis(audio, "Music/loud.ogg", folder.Path(), error)) << error;

    const struct
    {
        const char* pFile;
        // Together with the ceiling this leaves the WAV a window from 0.89 to 0.891, about 33
        // steps of 16-bit audio. The Vorbis file gets a wide one because its decoded peak depends
        // on the codec.
        float fQuietest;
    } cases[] = {{"Music/Sound/loud.wav", 0.89f}, {"Music/loud.ogg", 0.6f}};
    for (const auto& c : cases)
    {
        const SFileInfo info = Inspect(fs::path(folder.Path()) / c.pFile);
        ASSERT_TRUE(info.bOpened) << c.pFile;
        EXPECT_LT(info.fPeak, kMinusOneDb) << c.pFile;
        EXPECT_GT(info.fPeak, c.fQuietest) << c.pFile;
    }
}

TEST(SoundGeneratorTest, WritingAnEffectRemovesItsOldOggAndNothingElse)
{
    const SSound& click = GetSounds().front();
    // The cases below are written around this path, so the test stops if another sound comes
    // first.
    ASSERT_EQ(click.sFile, "Music/Sound/click_in_water.wav");
    // Each file that must survive differs from the removed one in a single respect or two: its
    // stem, a longer suffix or its folder.
    const struct
    {
        const char* pFile;
        bool bRemoved;
    } cases[] = {
        {"Music/Sound/click_in_water.ogg", true},
        {"Music/Sound/chop_1.ogg", false},
        {"Music/Sound/click_in_water.ogg.bak", false},
        {"Music/Sound/match3/click_in_water.ogg", false},
        {"Music/music_1.ogg", false},
    };
    QLMTest::CTempFolder folder;
    const fs::path data = folder.Path();
    for (const auto& c : cases)
        WriteText(data / c.pFile, "old");
    std::string error;
    ASSERT_TRUE(WriteSound(click, data, error)) << error;
    EXPECT_TRUE(Inspect(data / click.sFile).bOpened);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(data / c.pFile), !c.bRemoved) << c.pFile;
}

TEST(SoundGeneratorTest, OldOggThatCannotBeRemovedIsReported)
{
    // Left in place, it would be the file the game plays.
    QLMTest::CTempFolder folder;
    const fs::path data = folder.Path();
    // A folder holding a file takes the old effect's name, so an ordinary file removal fails
    // whatever the permissions are.
    WriteText(data / "Music/Sound/click_in_water.ogg/inside", "x");
    std::string error;
    EXPECT_FALSE(WriteSound(GetSounds().front(), data, error));
    EXPECT_NE(error.find("click_in_water.ogg"), std::string::npos) << error;
}

TEST(SoundGeneratorTest, SilentRecipesAreRefusedAndWriteNothing)
{
    const struct
    {
        const char* pWhat;
        float fSeconds;
    } cases[] = {{"half a second of silence", 0.5f}, {"no samples at all", 0.0f}};
    for (const auto& c : cases)
    {
        // A capture list cannot name a member such as c.fSeconds directly, so the length is copied
        // to a local first.
        const float seconds = c.fSeconds;
        const SSound quiet{"Quiet", ESoundGroup::General, "Music/Sound/quiet.wav", -6.0f,
                           [seconds](CRandom&) { return CSignal(seconds); }};
        QLMTest::CTempFolder folder;
        std::string error;
        EXPECT_FALSE(WriteSound(quiet, folder.Path(), error)) << c.pWhat;
        EXPECT_NE(error.find("Music/Sound/quiet.wav"), std::string::npos) << error;
        // The refusal must come before the file is created, or the game would find a silent one.
        EXPECT_FALSE(fs::exists(fs::path(folder.Path()) / quiet.sFile)) << c.pWhat;
    }
}

TEST(SoundGeneratorTest, FolderThatCannotBeMadeIsReported)
{
    QLMTest::CTempFolder folder;
    // An ordinary file stands where the data folder should be, so no subfolder can be created
    // under it.
    const fs::path blocker = fs::path(folder.Path()) / "not_a_folder";
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(WriteSound(GetSounds().front(), blocker, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(GenerateAll(blocker, error));
}

} // namespace
