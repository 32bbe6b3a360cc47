/*
 * Writes small sound files into a temporary folder, opens them through OpenSampleSource and checks
 * the 16-bit samples that come back. Most tests drain the source with ReadAll, which leaves it at
 * its end, so a second pass needs Reset first. Lengths are counted in frames, while the vectors
 * hold interleaved samples, one per channel in each frame. A file that cannot be opened as sound
 * shows up as an empty source, so tests assert the source before using it.
 */
#include "platform/SampleSource.h"

#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

namespace
{

using QLMPlatform::OpenSampleSource;

// Reads every frame that is left.
std::vector<std::int16_t> ReadAll(QLMPlatform::CSampleSource& source)
{
    std::vector<std::int16_t> all, chunk(1000 * source.GetChannels());
    // Read counts frames, so the copy scales by the channel count: 300 stereo frames are 600
    // samples. A short last read leaves old samples in the chunk's tail, which the end iterator
    // keeps out. Zero frames ends the loop.
    while (int read = source.Read(chunk.data(), 1000))
        all.insert(all.end(), chunk.begin(), chunk.begin() + read * source.GetChannels());
    return all;
}

TEST(SampleSourceTest, TheFormatComesFromTheDataNotTheName)
{
    QLMTest::CTempFolder folder;
    // The last two names mislead on purpose: music.dat holds Ogg data and effect.ogg holds a wave.
    const struct
    {
        const char* file;
        int format, channels, rate;
    } cases[] = {
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100},
        {"music.dat", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 32000},
        {"effect.ogg", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 11025},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.Path() + c.file;
        QLMTest::WriteTone(path, c.format, c.channels, c.rate, 5000);
        auto source = OpenSampleSource(path);
        ASSERT_TRUE(source) << c.file;
        EXPECT_EQ(source->GetChannels(), c.channels) << c.file;
        EXPECT_EQ(source->GetSampleRate(), c.rate) << c.file;
        EXPECT_EQ(source->GetFrameCount(), std::optional<std::int64_t>(5000)) << c.file;
        // 5000 frames give 5000 samples in mono and 10000 in stereo.
        EXPECT_EQ(ReadAll(*source).size(), 5000u * c.channels) << c.file;
    }
}

TEST(SampleSourceTest, SixteenBitSamplesComeBackUnchanged)
{
    QLMTest::CTempFolder folder;
    const std::vector<short> written = {0, 1, -1, 1000, -1000, 16384, 32767, -32768};
    QLMTest::WriteSamples(folder.Path() + "exact.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, written);
    auto source = OpenSampleSource(folder.Path() + "exact.wav");
    ASSERT_TRUE(source);
    EXPECT_EQ(ReadAll(*source), std::vector<std::int16_t>(written.begin(), written.end()));
}

TEST(SampleSourceTest, FloatSamplesBeyondFullScaleClipAndNotANumberIsSilence)
{
    QLMTest::CTempFolder folder;
    const std::vector<float> written = {0.5f, 1.5f, -2.0f, std::numeric_limits<float>::quiet_NaN(), -0.25f};
    QLMTest::WriteSamples(folder.Path() + "loud.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, written);
    auto source = OpenSampleSource(folder.Path() + "loud.wav");
    ASSERT_TRUE(source);
    // Full scale is 32768: 0.5 gives 16384 and -0.25 gives -8192. 1.5 would be 49152, past the
    // 16-bit range, so it stops at 32767, and -2.0 stops at -32768.
    EXPECT_EQ(ReadAll(*source), (std::vector<std::int16_t>{16384, 32767, -32768, 0, -8192}));
}

TEST(SampleSourceTest, ResetGoesBackToTheFirstFrame)
{
    QLMTest::CTempFolder folder;
    QLMTest::WriteTone(folder.Path() + "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 3000);
    auto source = OpenSampleSource(folder.Path() + "tone.ogg");
    ASSERT_TRUE(source);
    const std::vector<std::int16_t> first = ReadAll(*source);
    std::int16_t none[16];
    // A drained source keeps answering 0 until it is reset.
    EXPECT_EQ(source->Read(none, 16), 0);
    ASSERT_TRUE(source->Reset());
    EXPECT_EQ(ReadAll(*source), first);
}

// An Ogg file's length comes from its last page. Cut short, its header cannot tell the length, which
// must not read as a length no buffer could hold.
TEST(SampleSourceTest, AnOggFileCutShortHasNoKnownLength)
{
    QLMTest::CTempFolder folder;
    const std::string path = folder.Path() + "cut.ogg";
    QLMTest::WriteTone(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 88200);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) * 9 / 10);
    auto source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetFrameCount(), std::nullopt);
    // The frames before the cut still decode, so an unknown length does not mean an empty sound.
    EXPECT_GT(ReadAll(*source).size(), 0u);
}

TEST(SampleSourceTest, WindowsStylePathsFindTheFileWhateverTheCase)
{
    QLMTest::CTempFolder folder;
    std::filesystem::create_directories(folder.Path() + "Music/Sound");
    QLMTest::WriteTone(folder.Path() + "Music/Sound/Click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000,
                       100);
    EXPECT_TRUE(OpenSampleSource(folder.Path() + "music\\SOUND\\click.wav"));
}

TEST(SampleSourceTest, MissingEmptyAndForeignFilesGiveNoSource)
{
    QLMTest::CTempFolder folder;
    // Each unnamed stream closes at the end of its statement, so the files are complete on disk
    // before they are opened.
    std::ofstream(folder.Path() + "empty.ogg");
    std::ofstream(folder.Path() + "text.wav") << "RIFF? no, just words in a file\n";
    for (const char* file : {"missing.ogg", "empty.ogg", "text.wav"})
        EXPECT_FALSE(OpenSampleSource(folder.Path() + file)) << file;
    // The folder itself exists but is no file.
    EXPECT_FALSE(OpenSampleSource(folder.Path()));
}

} // namespace
