#include "support/SteppedAudio.h"

#include "framework/sound/AudioManager.h"
#include "platform/OutputStream.h"
#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace
{

using QLMFramework::AudioManager;
using QLMPlatform::OutputStreamPtr;

constexpr int kFileRate = 44100;
constexpr float kSoundSeconds = 0.5f;

// Counts the device's calls to feed it.
class CCountingFeeder final : public QLMPlatform::CStreamFeeder
{
public:
    void Feed() override
    {
        std::lock_guard lock(m_Mutex);
        ++m_nFeeds;
    }
    int Feeds()
    {
        std::lock_guard lock(m_Mutex);
        return m_nFeeds;
    }

private:
    std::mutex m_Mutex;
    int m_nFeeds = 0;
};

// A session with a half-second tone as an effect, decoded whole, and as music, decoded while it
// plays.
class SteppedAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>());
        ASSERT_TRUE(Audio().GetDevice());
        const std::string path = m_Session.Folder() + "tone.wav";
        QLMTest::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kFileRate,
                           static_cast<int>(kSoundSeconds * kFileRate));
        ASSERT_TRUE(Audio().LoadSound("Effect", path, 1.0f));
        ASSERT_TRUE(Audio().LoadMusic("Music", path, 1.0f));
    }

    AudioManager& Audio() { return *m_Session.Engine().m_pAudioManager; }
    OutputStreamPtr Effect() { return Audio().FindSound("Effect")->GetStream(); }
    // Played on its own, without the music track's repeat.
    OutputStreamPtr Streamed() { return Audio().FindMusic("Music")->GetStream(); }

    void PlayBoth()
    {
        Effect()->Play();
        Streamed()->Play();
    }

    QLMTest::CHeadlessSession m_Session;
};

// Each frame mixes what its time covers, the part of a sample left over carried to the next: at
// 300 frames a second a frame covers 26 2/3 samples, and dropping the third would leave the sound
// playing after 151 frames.
TEST_F(SteppedAudioTest, ASoundLastsTheFramesThatCoverItsLengthAtEveryFrameTime)
{
    const struct
    {
        float dt;
        int framesWithin, framesPast; // covering a little less and a little more than the sound
    } cases[] = {{1.0f / 300.0f, 149, 151}, {1.0f / 60.0f, 29, 31}, {0.05f, 9, 11}, {0.2f, 2, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dt);
        m_Session.SetDt(c.dt);
        PlayBoth();
        m_Session.Step(c.framesWithin);
        EXPECT_TRUE(Effect()->IsPlaying());
        EXPECT_TRUE(Streamed()->IsPlaying());
        m_Session.Step(c.framesPast - c.framesWithin);
        EXPECT_FALSE(Effect()->IsPlaying());
        EXPECT_FALSE(Streamed()->IsPlaying());
    }
}

// The wall clock moves no sound on: a wait longer than what is left of the sounds ends neither,
// and no streamed sound is fed while no frame mixes.
TEST_F(SteppedAudioTest, NothingOnTheSteppedDeviceMovesWithTheWallClock)
{
    CCountingFeeder feeder;
    const QLMPlatform::AudioDevicePtr device = Audio().GetDevice();
    device->AddFeeder(&feeder);
    PlayBoth();
    m_Session.Advance(kSoundSeconds - 0.04f);
    const int feeds = feeder.Feeds();
    EXPECT_GT(feeds, 0) << "mixing feeds the streams";

    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(feeder.Feeds(), feeds);
    EXPECT_TRUE(Effect()->IsPlaying());
    EXPECT_TRUE(Streamed()->IsPlaying());

    m_Session.Advance(0.05f);
    EXPECT_FALSE(Effect()->IsPlaying());
    EXPECT_FALSE(Streamed()->IsPlaying());
    device->RemoveFeeder(&feeder);
}

// The look once asked whether the sound still played, so a sound that had ended before it went
// unheard.
TEST_F(SteppedAudioTest, SoundPlayedCountsASoundThatEndedBeforeTheLook)
{
    Audio().PlaySound("Effect", false);
    m_Session.Advance(2 * kSoundSeconds);
    ASSERT_FALSE(Effect()->IsPlaying());
    EXPECT_TRUE(m_Session.SoundPlayed("Effect"));
    EXPECT_FALSE(m_Session.SoundPlayed("Effect")) << "each look starts afresh";

    Audio().PlaySound("Effect", false);
    m_Session.Step();
    EXPECT_TRUE(m_Session.SoundPlayed("Effect"));
    Audio().PlaySound("Effect", false);
    ASSERT_TRUE(Effect()->IsPlaying());
    EXPECT_TRUE(m_Session.SoundPlayed("Effect")) << "played again while it still played: it goes on";
}

} // namespace
