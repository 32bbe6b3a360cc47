/*
 * Checks loading, playing, looping, fading and unloading of sounds and music against a device that
 * renders into memory. Two clocks run apart: Render moves the mix on and measures its level, while
 * Update moves fades and restarts looping sounds, so a test has to advance whichever one it
 * depends on, often both. The volume of a stream is the track's volume times the manager's volume
 * for its kind. Sounds take a new manager volume at their next play, music during the following
 * updates.
 */
#include "framework/sound/AudioManager.h"

#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace
{

using QLMFramework::AudioManager;
using QLMFramework::CSoundTrack;
using QLMFramework::CTrack;

// Used for the files and the device alike, so a length in seconds turns into the same number of
// frames on both sides.
constexpr int kRate = 44100;
// Every ordering comparison with this value is false, so a clamp built from plain comparisons can
// let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A manager on a loopback device: nothing reaches the speakers, and the mix advances only when a
// test renders it. The fixture sounds are short tones written into a temporary folder.
class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders must exist before the tones are written into them.
        std::filesystem::create_directories(m_Folder.Path() + "Music/Sound");
        Write("Music/Sound/click.wav", 0.25);
        Write("Music/Sound/bell.wav", 0.5);
        Write("Music/theme.ogg", 2.0);
        Write("Music/calm.ogg", 2.0);
        m_pDevice = QLMPlatform::OpenLoopbackDevice(kRate);
        ASSERT_TRUE(m_pDevice);
        // The manager gets a function instead of a device and calls it on OpenDevice. The fixture
        // keeps its own handle to the same device, which Render needs.
        m_pManager = std::make_unique<AudioManager>([this] { return m_pDevice; });
        ASSERT_TRUE(m_pManager->OpenDevice());
    }

    void Write(const std::string& file, double seconds)
    {
        // The extension picks the encoding: Vorbis for .ogg, 16-bit PCM for the rest. A length of
        // 0.25 s comes to 11025 mono frames.
        const int format =
            file.ends_with(".ogg") ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QLMTest::WriteTone(m_Folder.Path() + file, format, 1, kRate, static_cast<int>(seconds * kRate));
    }

    // The game names its files Windows-style.
    std::string Path(const std::string& file) const { return m_Folder.Path() + file; }

    // Mixes the next stretch of time; returns its root-mean-square level.
    float Render(double seconds)
    {
        const int frames = static_cast<int>(seconds * kRate);
        // Two floats a frame, for left and right: 0.1 s is 4410 frames and 8820 samples. The
        // stretch must hold at least one frame, because the mean below divides by the number of
        // samples.
        std::vector<float> mix(2 * static_cast<std::size_t>(frames));
        EXPECT_TRUE(m_pDevice->RenderSamples(mix.data(), frames));
        double sum = 0.0;
        for (float sample : mix)
            sum += static_cast<double>(sample) * sample;
        return static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size())));
    }

    // Reads the stream and not the track's own setting, so it shows fades in progress. The music
    // must be loaded, since FindMusic gives null for an unknown name and the result is not
    // checked.
    float MusicVolume(const std::string& name)
    {
        return m_pManager->FindMusic(name)->GetStream()->GetVolume();
    }
    // Differs from the track's IsPlaying while music fades out: the track says no as soon as it is
    // stopped, but its stream runs on until the fade ends.
    bool MusicStreamPlays(const std::string& name)
    {
        return m_pManager->FindMusic(name)->GetStream()->IsPlaying();
    }

    // Updates the manager in steps of dt and checks the music's stream volume after each.
    void ExpectVolumes(const std::string& name, float dt, std::initializer_list<float> volumes)
    {
        int step = 0;
        for (float expected : volumes)
        {
            // The update comes before the check, so the first expected value is the volume after
            // one dt and not the starting volume.
            m_pManager->Update(dt);
            EXPECT_NEAR(MusicVolume(name), expected, 1e-5f) << "after step " << ++step;
        }
    }

    // Members are destroyed from the last to the first: the manager with its tracks, then the
    // device, and the folder once nothing plays from its files any more.
    QLMTest::CTempFolder m_Folder;
    QLMPlatform::AudioDevicePtr m_pDevice;
    std::unique_ptr<AudioManager> m_pManager;
};

TEST(AudioManagerWithoutDeviceTest, StartsWithFullSoundAndMostlyFullMusic)
{
    AudioManager manager;
    EXPECT_EQ(manager.GetSoundVolume(), 1.0f);
    // This default enters every music test that sets no volume: a track at 0.999 aims for 0.8 x
    // 0.999 = 0.7992.
    EXPECT_EQ(manager.GetMusicVolume(), 0.8f);
    EXPECT_EQ(manager.GetDevice(), nullptr);
}

// With no device, loading reports success without creating a track, so a game without sound does
// not mistake silence for a broken installation. Even a missing file counts as loaded, and finding
// either name gives null.
TEST(AudioManagerWithoutDeviceTest, RunsSilentWhileLoadsSucceed)
{
    QLMTest::CTempFolder folder;
    QLMTest::WriteTone(folder.Path() + "click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, 1000);
    // The count covers all live tracks in the process, so the tests compare it with a starting
    // value instead of with 0.
    const int tracks = CTrack::GetLiveCount();
    AudioManager manager([] { return nullptr; });
    EXPECT_FALSE(manager.OpenDevice());
    EXPECT_FALSE(manager.GetDevice());
    EXPECT_TRUE(manager.LoadSound("click", folder.Path() + "click.wav", 1.0f));
    EXPECT_TRUE(manager.LoadSound("gone", folder.Path() + "missing.wav", 1.0f));
    EXPECT_TRUE(manager.LoadMusic("theme", folder.Path() + "click.wav", 1.0f));
    EXPECT_EQ(CTrack::GetLiveCount(), tracks);
    EXPECT_EQ(manager.FindSound("click"), nullptr);
    EXPECT_EQ(manager.FindMusic("theme"), nullptr);
    // These calls name tracks that were not created; each has to return quietly.
    manager.PlaySound("click", true);
    manager.PlayMusic("theme", true);
    manager.Update(0.5f);
    manager.StopMusic("theme", true);
    manager.StopAllSounds();
    manager.UnloadSound("click");
    manager.UnloadMusic("theme");
    manager.UnloadAll();
    // The volume is still stored without a device, so a settings screen would show what was
    // chosen.
    manager.SetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(manager.GetMusicVolume(), 0.3f);
}

// Covers a file that is absent and one that exists but holds plain text. Both must be refused, and
// the unchanged track count shows that a failed load leaves no half-made track behind.
TEST_F(AudioManagerTest, AFileThatCannotBeReadAddsNothing)
{
    std::ofstream(Path("Music/notes.ogg")) << "not a sound";
    const int tracks = CTrack::GetLiveCount();
    for (const char* file : {"Music\\missing.ogg", "Music\\notes.ogg"})
    {
        EXPECT_FALSE(m_pManager->LoadSound("x", Path(file), 1.0f)) << file;
        EXPECT_FALSE(m_pManager->LoadMusic("x", Path(file), 1.0f)) << file;
    }
    EXPECT_EQ(m_pManager->FindSound("x"), nullptr);
    EXPECT_EQ(m_pManager->FindMusic("x"), nullptr);
    EXPECT_EQ(CTrack::GetLiveCount(), tracks);
}

TEST_F(AudioManagerTest, ALoadedSoundsStreamTakesTrackTimesSoundVolume)
{
    // Set before loading, because the load is what applies it here: 0.6 x 0.5 = 0.3. Music goes by
    // its own volume, so the theme gets 0.5 x 0.8 = 0.4.
    m_pManager->SetSoundVolume(0.5f);
    // The backslashes name the file written above with forward slashes, so loading must accept
    // them as separators on every platform.
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\click.wav"), 0.6f));
    EXPECT_FLOAT_EQ(m_pManager->FindSound("click")->GetStream()->GetVolume(), 0.3f);
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 0.5f));
    EXPECT_FLOAT_EQ(MusicVolume("theme"), 0.4f);
}

// The sound volume is at its default of 1, so the stream shows the track's stored volume
// unchanged. Not-a-number ends at the lower limit, like any value that is too small.
TEST_F(AudioManagerTest, TrackVolumesStayBetweenOneThousandthAndNineHundredNinetyNine)
{
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\click.wav"), 1.0f));
    CSoundTrack* track = m_pManager->FindSound("click");
    EXPECT_FLOAT_EQ(track->GetStream()->GetVolume(), 0.999f);
    const struct
    {
        float set, stored;
    } cases[] = {{1.0f, 0.999f},  {1.5f, 0.999f}, {0.0f, 0.001f},
                 {-2.0f, 0.001f}, {0.5f, 0.5f},   {kNaN, 0.001f}};
    for (const auto& c : cases)
    {
        track->SetVolume(c.set);
        EXPECT_FLOAT_EQ(track->GetStream()->GetVolume(), c.stored) << c.set;
    }
}

// Unlike a track's volume, the manager's may be exactly 0 or 1, so the player can turn a kind of
// sound off completely.
TEST_F(AudioManagerTest, ManagerVolumesAreClampedToTheUnitRange)
{
    const struct
    {
        float set, stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}};
    for (const auto& c : cases)
    {
        m_pManager->SetSoundVolume(c.set);
        m_pManager->SetMusicVolume(c.set);
        EXPECT_EQ(m_pManager->GetSoundVolume(), c.stored) << c.set;
        EXPECT_EQ(m_pManager->GetMusicVolume(), c.stored) << c.set;
    }
}

// The volumes come from the player's ini file, where "nan" reads as a number that no clamp catches:
// it would leave a music stuck, never reaching its target.
TEST_F(AudioManagerTest, VolumesThatAreNotANumberCountAsTheLowestVolume)
{
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\click.wav"), kNaN));
    EXPECT_EQ(m_pManager->FindSound("click")->GetStream()->GetVolume(), 0.001f);
    m_pManager->SetSoundVolume(kNaN);
    EXPECT_EQ(m_pManager->GetSoundVolume(), 0.0f);
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    m_pManager->PlayMusic("theme", true);
    // Five seconds at 0.2 a second cover a full 1.0, more than any fade needs, so one call brings
    // the music to its target of 0.7992.
    m_pManager->Update(5.0f);
    m_pManager->SetMusicVolume(kNaN);
    EXPECT_EQ(m_pManager->GetMusicVolume(), 0.0f);
    // The target is now 0 x 0.999 = 0. The volume drops by 0.2 a step and ends at 0, not at the
    // 0.001 where stopped music ends.
    ExpectVolumes("theme", 1.0f, {0.5992f, 0.3992f, 0.1992f, 0.0f});
}

TEST_F(AudioManagerTest, NamesLongerThanTheOldFieldAreKeptWhole)
{
    const std::string name(200, 'x');
    ASSERT_TRUE(m_pManager->LoadSound(name, Path("Music\\Sound\\click.wav"), 1.0f));
    ASSERT_NE(m_pManager->FindSound(name), nullptr);
    EXPECT_EQ(m_pManager->FindSound(name)->GetName(), name);
    // The first 127 characters alone must not match, so names are compared over their full length.
    EXPECT_EQ(m_pManager->FindSound(name.substr(0, 127)), nullptr);
}

// PlaySound starts every sound with the given name, while FindSound returns the one loaded first.
// Names are case-sensitive: "Click" is a separate sound, and "CLICK" finds nothing although the
// other two spellings are loaded.
TEST_F(AudioManagerTest, TwoSoundsUnderOneNameBothPlayAndFindGivesTheFirst)
{
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\click.wav"), 0.3f));
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\click.wav"), 0.7f));
    ASSERT_TRUE(m_pManager->LoadSound("Click", Path("Music\\Sound\\click.wav"), 0.5f));
    CSoundTrack* first = m_pManager->FindSound("click");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->GetStream()->GetVolume(), 0.3f);
    EXPECT_EQ(m_pManager->FindSound("CLICK"), nullptr);

    // Played through the track itself, so that one tone sounds by itself and gives the level to
    // compare with.
    first->Play(false);
    const float alone = Render(0.1);
    m_pManager->StopAllSounds();
    // Rewinds the first tone, so both start from the beginning and the two measurements cover the
    // same stretch of it.
    first->GetStream()->Reset();
    // Both tones start on the same frame, so their levels add up: 0.3 + 0.7 against 0.3 alone.
    m_pManager->PlaySound("click", false);
    EXPECT_NEAR(Render(0.1) / alone, 3.33f, 0.1f);
    EXPECT_FALSE(m_pManager->FindSound("Click")->GetStream()->IsPlaying());
}

TEST_F(AudioManagerTest, APlayingSoundIsHeardAndTheSoundVolumeAppliesAtItsNextPlay)
{
    ASSERT_TRUE(m_pManager->LoadSound("bell", Path("Music\\Sound\\bell.wav"), 0.8f));
    // Nothing was played yet, so the mix must be silent; otherwise the level measured later would
    // prove little.
    EXPECT_LT(Render(0.05), 1e-5f);
    m_pManager->PlaySound("bell", false);
    // This stretch is thrown away, so the measurement does not include the start of the tone while
    // it settles.
    Render(0.05);
    const float heard = Render(0.1);
    EXPECT_GT(heard, 0.05f);
    // The running stream keeps 0.8. The next PlaySound applies the new volume, giving 0.8 x 0.5 =
    // 0.4 and half the level heard.
    m_pManager->SetSoundVolume(0.5f);
    const auto stream = m_pManager->FindSound("bell")->GetStream();
    EXPECT_FLOAT_EQ(stream->GetVolume(), 0.8f);
    m_pManager->PlaySound("bell", false);
    EXPECT_FLOAT_EQ(stream->GetVolume(), 0.4f);
    // The test renders 0.3 s from the first play on, less than the bell's 0.5 s, so the second
    // measurement cannot run into the end of the sound.
    Render(0.05);
    EXPECT_NEAR(Render(0.1) / heard, 0.5f, 0.05f);
}

TEST_F(AudioManagerTest, ASoundPlayedWithoutLoopPlaysOnce)
{
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\click.wav"), 1.0f));
    m_pManager->PlaySound("click", false);
    // Longer than the 0.25 s of the sound, so it has ended. The update that follows is where a
    // looping sound would be restarted, and this one must stay quiet.
    Render(0.3);
    m_pManager->Update(0.01f);
    EXPECT_FALSE(m_pManager->FindSound("click")->GetStream()->IsPlaying());
}

// The stream itself does not loop: it ends after 0.25 s and Update starts it again. A looping
// sound therefore falls silent when updates stop coming.
TEST_F(AudioManagerTest, ALoopingSoundRestartsAfterItsEndUntilStopped)
{
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\click.wav"), 1.0f));
    CSoundTrack* track = m_pManager->FindSound("click");
    const struct
    {
        const char* how;
        std::function<void()> stop;
    } stops[] = {
        {"StopAllSounds", [&] { m_pManager->StopAllSounds(); }},
        {"Stop", [&] { track->Stop(); }},
        {"PlaySound without loop", [&] { m_pManager->PlaySound("click", false); }},
    };
    for (const auto& s : stops)
    {
        SCOPED_TRACE(s.how);
        // Each way of stopping starts from the beginning of the sound, whatever the previous one
        // left behind.
        track->GetStream()->Reset();
        m_pManager->PlaySound("click", true);
        Render(0.3);
        EXPECT_FALSE(track->GetStream()->IsPlaying());
        m_pManager->Update(0.01f);
        EXPECT_TRUE(track->GetStream()->IsPlaying());
        EXPECT_GT(Render(0.05), 0.05f);
        s.stop();
        EXPECT_FALSE(track->IsLooping());
        // Lets the rest of the sound run out, so the update would restart it if the loop flag were
        // still set.
        Render(0.3);
        m_pManager->Update(0.01f);
        EXPECT_FALSE(track->GetStream()->IsPlaying());
    }
}

TEST_F(AudioManagerTest, MusicFadesInAtTwoTenthsASecondToItsTarget)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    m_pManager->PlayMusic("theme", true);
    EXPECT_TRUE(m_pManager->FindMusic("theme")->IsPlaying());
    EXPECT_TRUE(MusicStreamPlays("theme"));
    // Starting puts the stream at the lowest track volume, whatever it had after loading, and the
    // fade climbs from there by 0.2 x 0.5 = 0.1 a step. The eighth step would reach 0.801 and is
    // cut to the target; the ninth shows that it stays there.
    EXPECT_EQ(MusicVolume("theme"), 0.001f);
    // The target is 0.8 x 0.999.
    ExpectVolumes("theme", 0.5f, {0.101f, 0.201f, 0.301f, 0.401f, 0.501f, 0.601f, 0.701f, 0.7992f, 0.7992f});
}

TEST_F(AudioManagerTest, LoweringTheMusicVolumeFadesDownToTheNewTargetInAboutTwoSeconds)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    m_pManager->PlayMusic("theme", true);
    m_pManager->Update(5.0f);
    ASSERT_NEAR(MusicVolume("theme"), 0.7992f, 1e-5f);
    m_pManager->SetMusicVolume(0.4f);
    // The new target is 0.4 x 0.999 = 0.3996, a way of 0.3996 at 0.2 a second, so four half-second
    // steps. The fourth would reach 0.3992 and is held at the target.
    ExpectVolumes("theme", 0.5f, {0.6992f, 0.5992f, 0.4992f, 0.3996f, 0.3996f});
    // Reaching a lower target is not the end of a stopped music: this one is still current and
    // keeps playing.
    EXPECT_TRUE(MusicStreamPlays("theme"));
}

TEST_F(AudioManagerTest, StoppedMusicFadesOutAndStopsAtTheFloor)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    m_pManager->PlayMusic("theme", true);
    m_pManager->Update(5.0f);
    m_pManager->StopMusic("theme", true);
    // The track counts as stopped at once, although its stream is heard until the fade is over.
    EXPECT_FALSE(m_pManager->FindMusic("theme")->IsPlaying());
    ExpectVolumes("theme", 1.0f, {0.5992f, 0.3992f, 0.1992f});
    EXPECT_TRUE(MusicStreamPlays("theme"));
    // From 0.1992 a further 0.2 would go below zero, so the volume is held at 0.001, and reaching
    // that floor is what stops the stream.
    ExpectVolumes("theme", 1.0f, {0.001f});
    EXPECT_FALSE(MusicStreamPlays("theme"));
}

TEST_F(AudioManagerTest, WithoutFadingEveryChangeHappensInTheNextUpdate)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 0.5f));
    m_pManager->PlayMusic("theme", false);
    // The step is so short that a fade would only get from 0.001 to 0.003; reaching 0.5 x 0.8 =
    // 0.4 shows a jump. Later volume changes jump too, because the music was started without
    // fading.
    ExpectVolumes("theme", 0.01f, {0.4f});
    m_pManager->SetMusicVolume(1.0f);
    ExpectVolumes("theme", 0.01f, {0.5f});
    m_pManager->StopMusic("theme", false);
    ExpectVolumes("theme", 0.01f, {0.001f});
    EXPECT_FALSE(MusicStreamPlays("theme"));
}

// A game may ask for the same music again on entering a screen. Since it is already current, its
// volume must not fall back to 0.001 and fade in anew.
TEST_F(AudioManagerTest, PlayingTheCurrentMusicAgainKeepsItWithoutARestart)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    m_pManager->PlayMusic("theme", true);
    m_pManager->Update(5.0f);
    m_pManager->PlayMusic("theme", true);
    EXPECT_TRUE(m_pManager->FindMusic("theme")->IsPlaying());
    EXPECT_NEAR(MusicVolume("theme"), 0.7992f, 1e-5f);
    ExpectVolumes("theme", 0.5f, {0.7992f});
}

TEST_F(AudioManagerTest, AMusicFadingOutRisesAgainFromWhereItIsWhenPlayedAgain)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    m_pManager->PlayMusic("theme", true);
    m_pManager->Update(5.0f);
    m_pManager->StopMusic("theme", true);
    ExpectVolumes("theme", 1.0f, {0.5992f});
    // The fade turns round at 0.5992 instead of starting over at 0.001, so there is no drop in
    // level. Two steps of 0.1 bring it back to the target.
    m_pManager->PlayMusic("theme", true);
    EXPECT_NEAR(MusicVolume("theme"), 0.5992f, 1e-5f);
    ExpectVolumes("theme", 0.5f, {0.6992f, 0.7992f});
}

TEST_F(AudioManagerTest, PlayMusicFadesOutTheCurrentOneAndStartsTheNew)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    ASSERT_TRUE(m_pManager->LoadMusic("calm", Path("Music\\calm.ogg"), 1.0f));
    m_pManager->PlayMusic("theme", true);
    m_pManager->Update(5.0f);
    m_pManager->PlayMusic("calm", true);
    EXPECT_FALSE(m_pManager->FindMusic("theme")->IsPlaying());
    EXPECT_TRUE(m_pManager->FindMusic("calm")->IsPlaying());
    // One update moves both: the old music falls from 0.7992 to 0.5992 while the new one rises
    // from 0.001 to 0.201, so they overlap for a while.
    m_pManager->Update(1.0f);
    EXPECT_NEAR(MusicVolume("theme"), 0.5992f, 1e-5f);
    EXPECT_NEAR(MusicVolume("calm"), 0.201f, 1e-5f);
}

// The name has to be looked up before the current music is faded out; in the other order a
// mistyped name would leave the game without music.
TEST_F(AudioManagerTest, PlayMusicWithAnUnknownNameLeavesTheCurrentMusicPlaying)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    m_pManager->PlayMusic("theme", true);
    m_pManager->PlayMusic("nothing", true);
    m_pManager->StopMusic("nothing", true);
    EXPECT_TRUE(m_pManager->FindMusic("theme")->IsPlaying());
    EXPECT_TRUE(MusicStreamPlays("theme"));
}

// Kept on purpose: the next PlayMusic then leaves the music that still plays alone.
TEST_F(AudioManagerTest, StopMusicOfAnotherTrackStillLeavesNoMusicCurrent)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    ASSERT_TRUE(m_pManager->LoadMusic("calm", Path("Music\\calm.ogg"), 1.0f));
    m_pManager->PlayMusic("theme", true);
    // Clears the current music although the theme was not the one named, so the PlayMusic below
    // finds nothing to fade out and both tracks count as playing.
    m_pManager->StopMusic("calm", true);
    m_pManager->PlayMusic("calm", true);
    EXPECT_TRUE(m_pManager->FindMusic("theme")->IsPlaying());
    EXPECT_TRUE(m_pManager->FindMusic("calm")->IsPlaying());
}

TEST_F(AudioManagerTest, AMusicFadeLowersTheLevelHeardOverTime)
{
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    // Without fading, a single short update brings the music to full volume, which gives the
    // loudest level to start comparing from.
    m_pManager->PlayMusic("theme", false);
    m_pManager->Update(0.01f);
    Render(0.05);
    float previous = Render(0.1);
    EXPECT_GT(previous, 0.1f);
    m_pManager->StopMusic("theme", true);
    for (int step = 0; step < 3; ++step)
    {
        m_pManager->Update(1.0f);
        Render(0.05);
        const float level = Render(0.1);
        // The volumes 0.7992, 0.5992, 0.3992 and 0.1992 fall by a quarter or more at each step,
        // well past the tenth required here. All the rendering takes 0.75 s, so the 2 s music does
        // not end by itself.
        EXPECT_LT(level, previous * 0.9f) << "after step " << step;
        previous = level;
    }
    // The fourth second reaches the floor and stops the stream, so the mix is silent and not just
    // very quiet.
    m_pManager->Update(1.0f);
    Render(0.05);
    EXPECT_LT(Render(0.1), 1e-5f);
}

TEST_F(AudioManagerTest, UnloadingDeletesTheTracksAndForgetsTheCurrentMusic)
{
    const int tracks = CTrack::GetLiveCount();
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\click.wav"), 1.0f));
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\bell.wav"), 1.0f));
    ASSERT_TRUE(m_pManager->LoadMusic("theme", Path("Music\\theme.ogg"), 1.0f));
    ASSERT_TRUE(m_pManager->LoadMusic("calm", Path("Music\\calm.ogg"), 1.0f));
    EXPECT_EQ(CTrack::GetLiveCount(), tracks + 4);
    // Removes every sound with that name: two of the four tracks go in one call, even though they
    // came from different files.
    m_pManager->UnloadSound("click");
    EXPECT_EQ(m_pManager->FindSound("click"), nullptr);
    EXPECT_EQ(CTrack::GetLiveCount(), tracks + 2);
    m_pManager->PlayMusic("theme", true);
    m_pManager->UnloadMusic("theme");
    EXPECT_EQ(m_pManager->FindMusic("theme"), nullptr);
    // The deleted music is no longer current, so starting another one must not touch it.
    m_pManager->PlayMusic("calm", true);
    m_pManager->Update(0.1f);
    m_pManager->UnloadAll();
    EXPECT_EQ(m_pManager->FindMusic("calm"), nullptr);
    EXPECT_EQ(CTrack::GetLiveCount(), tracks);
    ASSERT_TRUE(m_pManager->LoadSound("click", Path("Music\\Sound\\click.wav"), 1.0f));
    // Destroying the manager must delete the track it still holds, with no UnloadAll before it.
    m_pManager.reset();
    EXPECT_EQ(CTrack::GetLiveCount(), tracks);
}

// OpenDevice reports whether the manager has a device afterwards, not whether this attempt
// succeeded. The switch captured by reference lets the test make single attempts fail.
TEST_F(AudioManagerTest, ANewlyOpenedDeviceReplacesTheHeldOneAndAFailedOpenKeepsIt)
{
    EXPECT_TRUE(m_pManager->OpenDevice());
    EXPECT_EQ(m_pManager->GetDevice(), m_pDevice);
    bool open = false;
    AudioManager manager([&] { return open ? m_pDevice : nullptr; });
    EXPECT_FALSE(manager.OpenDevice());
    open = true;
    EXPECT_TRUE(manager.OpenDevice());
    open = false;
    // The attempt yields nothing, but the device from the earlier success is kept, so the answer
    // is still true.
    EXPECT_TRUE(manager.OpenDevice());
    EXPECT_EQ(manager.GetDevice(), m_pDevice);
}

} // namespace
