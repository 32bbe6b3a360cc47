#include "platform/OutputStream.h"

#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <utility>

namespace
{

using QLMPlatform::AudioDevicePtr;
using QLMPlatform::OutputStreamPtr;

constexpr int kRate = 44100;
constexpr int kWave = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

int Frames(double seconds)
{
    return static_cast<int>(seconds * kRate);
}

// Says the wave file holds that many bytes of silent samples. The file stays sparse: only its header
// takes room on the disk.
void ClaimLength(const std::string& path, std::uint32_t dataBytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    for (const auto& [offset, value] : {std::pair{4, dataBytes + 36}, std::pair{40, dataBytes}})
    {
        const char bytes[] = {static_cast<char>(value), static_cast<char>(value >> 8),
                              static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
        file.seekp(offset);
        file.write(bytes, sizeof bytes);
    }
    file.close();
    std::filesystem::resize_file(path, 44 + std::uintmax_t{dataBytes});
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

    // A tone in a file of its own; returns the path.
    std::string Write(double seconds, int channels = 1, int format = kWave)
    {
        const std::string path = m_Folder.Path() + "tone" + std::to_string(++m_nFiles);
        QLMTest::WriteTone(path, format, channels, kRate, Frames(seconds));
        return path;
    }

    OutputStreamPtr OpenFile(const std::string& path, bool streaming)
    {
        return QLMPlatform::OpenSound(m_pDevice, QLMPlatform::OpenSampleSource(path), streaming);
    }

    OutputStreamPtr Open(double seconds, bool streaming, int channels = 1)
    {
        return OpenFile(Write(seconds, channels), streaming);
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

// Whatever a file cut short still holds plays, and nothing more; the header of an Ogg file cut
// short cannot even tell its length.
TEST_P(OutputStreamTest, AFileCutShortPlaysWhatItHoldsAndOneThatDecodesToNothingEndsAtOnce)
{
    const struct
    {
        const char* what;
        int format, channels;
        double seconds;
        double keep; // the share of the written file left
        bool heard;
        double endsWithin;
    } cases[] = {
        {"wave cut to its header", kWave, 1, 0.5, 0.001, false, 0.2},
        {"wave cut in half", kWave, 1, 0.5, 0.5, true, 0.3},
        {"Ogg cut before its first sound", kOgg, 1, 2.0, 0.75, false, 0.2},
        {"Ogg cut near its end", kOgg, 2, 2.0, 0.9, true, 2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.seconds, c.channels, c.format);
        std::filesystem::resize_file(
            path,
            static_cast<std::uintmax_t>(static_cast<double>(std::filesystem::file_size(path)) * c.keep));
        OutputStreamPtr stream = OpenFile(path, GetParam());
        ASSERT_TRUE(stream);
        stream->Play();
        EXPECT_EQ(Render(0.2) > kAudible, c.heard);
        Render(c.endsWithin - 0.2);
        EXPECT_FALSE(stream->IsPlaying());
        EXPECT_LT(Render(0.05), kSilent);
    }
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

// Effects decode on the device's own thread in the order they were opened, so the one just opened
// waits behind the others: its first play must still start at once and play it whole.
TEST_F(LoopbackTest, AnEffectPlayedRightAfterOpeningPlaysWhole)
{
    std::vector<std::string> ahead;
    for (int i = 0; i < 8; ++i)
        ahead.push_back(Write(2.0, 2, kOgg));
    const std::string path = Write(1.0, 2, kOgg);
    // Held, or their decodes would be skipped.
    std::vector<OutputStreamPtr> waiting;
    for (const std::string& file : ahead)
        waiting.push_back(OpenFile(file, false));
    OutputStreamPtr stream = OpenFile(path, false);
    ASSERT_TRUE(stream);
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    for (int slice = 0; slice < 9; ++slice)
        ASSERT_GT(Render(0.1), kAudible) << slice;
    EXPECT_TRUE(stream->IsPlaying());
    Render(0.2);
    EXPECT_FALSE(stream->IsPlaying());
}

// The game may drop effects, or quit, while their decodes still wait. The decode thread must not
// touch a stream that is gone, every file is closed once decoded, and closing the device stops the
// thread in the middle of its queue without keeping anything alive.
TEST_F(LoopbackTest, StreamsDestroyedWhileTheirDecodesWaitLeaveNothingBehind)
{
    const std::string path = Write(1.0, 2, kOgg);
    std::vector<std::weak_ptr<QLMPlatform::CSampleSource>> sources;
    std::vector<OutputStreamPtr> kept;
    for (int i = 0; i < 40; ++i)
    {
        const QLMPlatform::SampleSourcePtr source = QLMPlatform::OpenSampleSource(path);
        sources.push_back(source);
        OutputStreamPtr stream = QLMPlatform::OpenSound(m_pDevice, source, false);
        ASSERT_TRUE(stream);
        // None of these needs the samples, so none waits for the decode.
        stream->SetRepeat(true);
        stream->SetVolume(0.5f);
        stream->Stop();
        stream->Reset();
        EXPECT_FALSE(stream->IsPlaying());
        if (i % 2 == 0)
            kept.push_back(std::move(stream));
    }
    // Its play waits for its decode, which comes after all the others.
    OutputStreamPtr last = OpenFile(path, false);
    ASSERT_TRUE(last);
    last->Play();
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_TRUE(sources[i].expired()) << i;
    EXPECT_GT(Render(0.1), kAudible);
    last->Stop();
    kept.front()->SetRepeat(false);
    kept.front()->Play();
    EXPECT_GT(Render(0.5), kAudible);
    EXPECT_GT(Render(0.4), kAudible);
    Render(0.2);
    EXPECT_FALSE(kept.front()->IsPlaying());

    for (int i = 0; i < 40; ++i)
        kept.push_back(OpenFile(path, false));
    kept.clear();
    last.reset();
    m_pDevice.reset();
    m_pDevice = QLMPlatform::OpenLoopbackDevice(kRate);
    EXPECT_TRUE(m_pDevice);
}

// An effect lasts seconds: decoding a longer one whole would take minutes and gigabytes at start-up
// (a one-frame-too-many effect, and one that one OpenAL buffer could not even hold). Music never
// needs it whole.
TEST_F(LoopbackTest, AnEffectLongerThanAMinuteIsRefusedFromItsHeader)
{
    constexpr std::uint32_t kMinute = 60 * 48000;
    const struct
    {
        int channels;
        std::uint32_t frames;
        bool streaming, opens;
    } cases[] = {
        {1, kMinute, false, true},      {2, kMinute, false, true},      {1, kMinute + 1, false, false},
        {2, kMinute + 1, false, false}, {1, 0x40000000u, false, false}, {2, 0x20000000u, false, false},
        {1, 0x40000000u, true, true},   {2, 0x20000000u, true, true},
    };
    for (const auto& c : cases)
    {
        const std::string path = Write(0.0, c.channels);
        ClaimLength(path, c.frames * 2u * static_cast<std::uint32_t>(c.channels));
        OutputStreamPtr stream = OpenFile(path, c.streaming);
        EXPECT_EQ(stream != nullptr, c.opens) << c.channels << " " << c.frames << " " << c.streaming;
    }
}

// Counts the feeds and lets a test wait for them.
class CCountingFeeder final : public QLMPlatform::CStreamFeeder
{
public:
    void Feed() override
    {
        {
            std::lock_guard lock(m_Mutex);
            ++m_nFeeds;
        }
        m_Fed.notify_all();
    }
    void WaitForFeeds(int feeds)
    {
        std::unique_lock lock(m_Mutex);
        m_Fed.wait(lock, [this, feeds] { return m_nFeeds >= feeds; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Fed;
    int m_nFeeds = 0;
};

// The game's frames may pause (loading, a dialog): a real device's own thread keeps streamed music
// fed, or it would run dry after its first buffers. A loopback device feeds only as it mixes.
TEST(AudioDeviceTest, ARealDeviceFeedsItsStreamsWhileNobodyCallsIn)
{
    AudioDevicePtr device = QLMPlatform::OpenDevice();
    ASSERT_TRUE(device);
    float none[2];
    EXPECT_FALSE(device->RenderSamples(none, 1));
    CCountingFeeder feeder;
    device->AddFeeder(&feeder);
    feeder.WaitForFeeds(3);
    device->RemoveFeeder(&feeder);
}

} // namespace
