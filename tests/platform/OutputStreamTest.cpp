#include "platform/OutputStream.h"

#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

namespace
{

using QLMPlatform::AudioDevicePtr;
using QLMPlatform::OutputStreamPtr;

constexpr int kRate = 44100;

int Frames(double seconds)
{
    return static_cast<int>(seconds * kRate);
}

// Listens through a loopback device, which mixes only when asked: the tests decide how much time
// passes for the sounds.
class LoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDevice = QLMPlatform::OpenLoopbackDevice(kRate);
        ASSERT_TRUE(m_pDevice);
    }

    OutputStreamPtr Open(double seconds, bool streaming, int channels = 1)
    {
        const std::string path = m_Folder.Path() + "tone" + std::to_string(++m_nFiles) + ".wav";
        QLMTest::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, kRate, Frames(seconds));
        return QLMPlatform::OpenSound(m_pDevice, QLMPlatform::OpenSampleSource(path), streaming);
    }

    // Mixes the next stretch of time; returns its peak level.
    float Render(double seconds)
    {
        std::vector<float> mix(2 * static_cast<std::size_t>(Frames(seconds)));
        EXPECT_TRUE(m_pDevice->RenderSamples(mix.data(), Frames(seconds)));
        float peak = 0.0f;
        for (float sample : mix)
            peak = std::max(peak, std::abs(sample));
        return peak;
    }

    QLMTest::CTempFolder m_Folder;
    AudioDevicePtr m_pDevice;
    int m_nFiles = 0;
};

constexpr float kAudible = 0.1f;
constexpr float kSilent = 1e-4f;

// Every behaviour holds for sounds decoded into memory (false) and streamed ones (true).
class OutputStreamTest : public LoopbackTest, public ::testing::WithParamInterface<bool>
{
protected:
    OutputStreamPtr Open(double seconds, int channels = 1)
    {
        return LoopbackTest::Open(seconds, GetParam(), channels);
    }
};

TEST_P(OutputStreamTest, PlayProducesSamplesUntilTheNaturalEnd)
{
    OutputStreamPtr stream = Open(0.5);
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_LT(Render(0.1), kSilent);
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_GT(Render(0.2), kAudible);
    EXPECT_TRUE(stream->IsPlaying());
    Render(0.35);
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_LT(Render(0.1), kSilent);
}

TEST_P(OutputStreamTest, PlayAfterTheEndStartsOverAndPlayWhilePlayingDoesNotRestart)
{
    OutputStreamPtr stream = Open(0.5);
    ASSERT_TRUE(stream);
    stream->Play();
    Render(0.6);
    ASSERT_FALSE(stream->IsPlaying());
    stream->Play();
    Render(0.3);
    stream->Play();
    Render(0.15);
    EXPECT_TRUE(stream->IsPlaying());
    Render(0.1);
    EXPECT_FALSE(stream->IsPlaying());
}

TEST_P(OutputStreamTest, StopPausesAndPlayResumesWhereItStopped)
{
    OutputStreamPtr stream = Open(0.5);
    ASSERT_TRUE(stream);
    stream->Play();
    Render(0.3);
    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_LT(Render(0.5), kSilent);
    EXPECT_FALSE(stream->IsPlaying());
    stream->Play();
    EXPECT_GT(Render(0.15), kAudible);
    EXPECT_TRUE(stream->IsPlaying());
    Render(0.1);
    EXPECT_FALSE(stream->IsPlaying());
}

TEST_P(OutputStreamTest, ResetRewindsAndKeepsAPlayingSoundPlaying)
{
    for (bool stopFirst : {false, true})
    {
        SCOPED_TRACE(stopFirst ? "stopped" : "playing");
        OutputStreamPtr stream = Open(0.5);
        ASSERT_TRUE(stream);
        stream->Play();
        Render(0.3);
        if (stopFirst)
            stream->Stop();
        stream->Reset();
        EXPECT_EQ(stream->IsPlaying(), !stopFirst);
        stream->Play();
        Render(0.4);
        EXPECT_TRUE(stream->IsPlaying());
        Render(0.15);
        EXPECT_FALSE(stream->IsPlaying());
    }
}

TEST_P(OutputStreamTest, RepeatGoesRoundUntilSwitchedOff)
{
    OutputStreamPtr stream = Open(0.5);
    ASSERT_TRUE(stream);
    stream->SetRepeat(true);
    stream->Play();
    Render(1.2);
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_GT(Render(0.1), kAudible);
    stream->SetRepeat(false);
    Render(1.5);
    EXPECT_FALSE(stream->IsPlaying());
}

TEST_P(OutputStreamTest, VolumeReadsBackExactlyWithinTheUnitRange)
{
    OutputStreamPtr stream = Open(0.1);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetVolume(), 1.0f);
    const struct
    {
        float set, get;
    } cases[] = {
        {0.123456f, 0.123456f},
        {0.001f, 0.001f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {1.5f, 1.0f},
        {-0.5f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases)
    {
        stream->SetVolume(c.set);
        EXPECT_EQ(stream->GetVolume(), c.get) << c.set;
    }
}

TEST_P(OutputStreamTest, VolumeScalesTheMix)
{
    OutputStreamPtr stream = Open(0.5);
    ASSERT_TRUE(stream);
    stream->SetRepeat(true);
    stream->Play();
    Render(0.05);
    const float full = Render(0.1);
    stream->SetVolume(0.25f);
    Render(0.05);
    EXPECT_NEAR(Render(0.1) / full, 0.25f, 0.02f);
}

TEST_P(OutputStreamTest, MonoAndStereoPlayOtherLayoutsAreRefused)
{
    const struct
    {
        int channels;
        bool opens;
    } cases[] = {{1, true}, {2, true}, {3, false}, {6, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Open(0.1, c.channels) != nullptr, c.opens) << c.channels;
}

TEST_P(OutputStreamTest, AnEmptySoundEndsAtOnceEvenOnRepeat)
{
    OutputStreamPtr stream = Open(0.0);
    ASSERT_TRUE(stream);
    stream->SetRepeat(true);
    stream->Play();
    EXPECT_LT(Render(0.1), kSilent);
    EXPECT_FALSE(stream->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(MemoryAndStreamed, OutputStreamTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Streamed" : "InMemory"; });

TEST_F(LoopbackTest, AStreamedSoundLongerThanItsQueuePlaysToTheEndWithoutGaps)
{
    OutputStreamPtr stream = Open(3.0, true, 2);
    ASSERT_TRUE(stream);
    stream->Play();
    for (int slice = 0; slice < 29; ++slice)
        ASSERT_GT(Render(0.1), kAudible) << slice;
    EXPECT_TRUE(stream->IsPlaying());
    Render(0.2);
    EXPECT_FALSE(stream->IsPlaying());
}

TEST_F(LoopbackTest, TheProcessHasOneDeviceAtATime)
{
    EXPECT_EQ(QLMPlatform::OpenDevice(), m_pDevice);
    EXPECT_FALSE(QLMPlatform::OpenLoopbackDevice(kRate));
    m_pDevice.reset();
    m_pDevice = QLMPlatform::OpenLoopbackDevice(kRate);
    EXPECT_TRUE(m_pDevice);
}

// The game's frames may pause (loading, a dialog): the device's own thread keeps streamed music fed.
// Without it the sound would run dry after its first buffers, and the next call would start the rest.
TEST(AudioDeviceTest, StreamedMusicPlaysToItsEndWhileNobodyCallsIn)
{
    QLMTest::CTempFolder folder;
    AudioDevicePtr device = QLMPlatform::OpenDevice();
    ASSERT_TRUE(device);
    float none[2];
    EXPECT_FALSE(device->RenderSamples(none, 1));
    QLMTest::WriteTone(folder.Path() + "music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate, Frames(1.5));
    OutputStreamPtr music =
        QLMPlatform::OpenSound(device, QLMPlatform::OpenSampleSource(folder.Path() + "music.ogg"), true);
    ASSERT_TRUE(music);
    music->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_FALSE(music->IsPlaying());
}

} // namespace
