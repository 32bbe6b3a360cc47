/*
 * Checks the sound file code by building audio in memory, encoding it to Ogg Vorbis or PCM WAV and
 * looking at the bytes or at what DecodeAudio makes of them. Vorbis is lossy, so its round trip
 * compares rate, channels and length, while WAV is held to exact bytes and to half a step for each
 * sample. SetOggSerial is run on encoded bytes in place, and must either mark every page or change
 * nothing. SineWave and Encode supply most of the inputs, and PutLe and PutText build the expected
 * WAV by hand.
 */
#include "soundgen/AudioFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace QLMSoundGen;

// Fills interleaved samples, frame by frame, at 44100 frames a second. Channel c runs at c + 1
// times the base pitch, so swapped or merged channels show up when samples are compared. Half a
// second of stereo gives 22050 frames and 44100 samples.
SAudio SineWave(float seconds, int channels)
{
    SAudio audio;
    audio.iRate = 44100;
    audio.iChannels = channels;
    const auto frames = static_cast<std::size_t>(seconds * audio.iRate);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            audio.Samples.push_back(0.5f *
                                    std::sin(0.06f * static_cast<float>(i) * static_cast<float>(c + 1)));
    return audio;
}

// Uses EXPECT because gtest's ASSERT macros work only in functions returning void. After a failed
// encode the caller therefore goes on with an empty vector.
std::vector<unsigned char> Encode(const SAudio& audio)
{
    std::string error;
    std::vector<unsigned char> bytes = EncodeOggVorbis(audio, 0.4, error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

// Offsets of every "OggS" capture pattern: page starts (a codec packet could contain one only by chance).
std::vector<std::size_t> PageStarts(const std::vector<unsigned char>& bytes)
{
    std::vector<std::size_t> starts;
    // Written as i + 4 <= size because size() - 4 would wrap round to a huge unsigned value for
    // fewer than four bytes.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, "OggS", 4) == 0)
            starts.push_back(i);
    return starts;
}

TEST(AudioFileTest, EncodedSoundDecodesWithItsRateChannelsAndLength)
{
    const SAudio source = SineWave(0.5f, 2);
    SAudio decoded;
    std::string error;
    ASSERT_TRUE(DecodeAudio(Encode(source), decoded, error)) << error;
    EXPECT_EQ(decoded.iRate, 44100);
    EXPECT_EQ(decoded.iChannels, 2);
    EXPECT_EQ(decoded.Frames(), source.Frames());
}

TEST(AudioFileTest, SetSerialMarksEveryPageAndKeepsTheChecksumsValid)
{
    // Three seconds are long enough to spread over several pages; the check for at least three
    // below keeps the loop from passing on too few.
    std::vector<unsigned char> bytes = Encode(SineWave(3.0f, 1));
    SAudio before, after;
    std::string error;
    ASSERT_TRUE(DecodeAudio(bytes, before, error)) << error;

    ASSERT_TRUE(SetOggSerial(bytes, 0x12345678u));

    const std::vector<std::size_t> starts = PageStarts(bytes);
    ASSERT_GE(starts.size(), 3u);
    for (const std::size_t at : starts)
    {
        // Ogg stores the serial low byte first, at byte 14 of the page header, so 0x12345678
        // appears as 78 56 34 12.
        const unsigned char serial[4] = {0x78, 0x56, 0x34, 0x12};
        EXPECT_EQ(std::memcmp(bytes.data() + at + 14, serial, 4), 0) << "page at " << at;
    }
    // The decoder drops pages whose checksum is wrong, so equal samples mean every page survived.
    ASSERT_TRUE(DecodeAudio(bytes, after, error)) << error;
    EXPECT_EQ(after.Samples, before.Samples);
}

TEST(AudioFileTest, ClockSeededSerialIsReplacedSoEncodingsMatch)
{
    const SAudio audio = SineWave(0.3f, 1);
    std::vector<unsigned char> first = Encode(audio);
    std::vector<unsigned char> second = Encode(audio);
    // Both encodings get the same serial, after which the full byte vectors must match, so no
    // other difference between two runs is tolerated.
    ASSERT_TRUE(SetOggSerial(first, 7));
    ASSERT_TRUE(SetOggSerial(second, 7));
    EXPECT_EQ(first, second);
}

// The refusal must be all or nothing. In the truncated and trailing cases the earlier pages are
// whole, yet they too must keep their old serial, so a fault at the very end still has to leave
// the start unchanged.
TEST(AudioFileTest, SetSerialLeavesAnythingButWholePagesUntouched)
{
    const std::vector<unsigned char> valid = Encode(SineWave(0.3f, 1));
    std::vector<unsigned char> truncated(valid.begin(), valid.end() - 1);
    std::vector<unsigned char> trailing = valid;
    trailing.push_back('x');
    std::vector<unsigned char> segmentTableCut(valid.begin(), valid.begin() + 28);
    const struct
    {
        const char* pWhat;
        std::vector<unsigned char> Bytes;
    } cases[] = {
        {"empty", {}},
        {"capture pattern only", {'O', 'g', 'g', 'S'}},
        {"header cut inside the segment table", segmentTableCut},
        {"last page cut short", truncated},
        {"bytes after the last page", trailing},
        {"not Ogg at all", std::vector<unsigned char>(64, 0xAB)},
    };
    for (const auto& c : cases)
    {
        // Works on a copy, which leaves c.Bytes as the reference to compare with afterwards.
        std::vector<unsigned char> bytes = c.Bytes;
        EXPECT_FALSE(SetOggSerial(bytes, 99)) << c.pWhat;
        EXPECT_EQ(bytes, c.Bytes) << c.pWhat;
    }
}

TEST(AudioFileTest, OneLongBufferDoesNotCrashTheEncoder)
{
    // Over a minute of stereo in one call: handed to libvorbis whole, this crashed the encoder.
    const SAudio audio = SineWave(75.0f, 2);
    SAudio decoded;
    std::string error;
    ASSERT_TRUE(DecodeAudio(Encode(audio), decoded, error)) << error;
    // Equal frame counts show that nothing is lost or added over the 3307500 frames of this sound.
    EXPECT_EQ(decoded.Frames(), audio.Frames());
}

// Appends the lowest size bytes of value, low byte first: 22050 is 0x5622 and goes in as 22 56.
// The size must not exceed 4, as shifting a 32-bit value by 32 or more is undefined.
void PutLe(std::vector<unsigned char>& bytes, std::uint32_t value, int size)
{
    for (int k = 0; k < size; ++k)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * k)));
}

// Appends the characters without the closing zero, which has no place in a chunk name.
void PutText(std::vector<unsigned char>& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

TEST(AudioFileTest, PcmWavIsThePlainHeaderAndEverySampleRoundedToItsStep)
{
    // A sample is scaled by 32768, rounded to the nearest step and held within 16 bits. So 0.891
    // gives 29196.3 and then 29196, exact halves go away from zero (0.5 becomes 1, -0.5 becomes
    // -1), and 1.0 would be 32768 but stops at 32767.
    const struct
    {
        float fSample;
        std::int16_t iStep;
    } cases[] = {
        {0.0f, 0},
        {0.5f, 16384},
        {-0.5f, -16384},
        {0.891f, 29196},
        {100.4f / 32768, 100},
        {100.6f / 32768, 101},
        {-100.6f / 32768, -101},
        {0.5f / 32768, 1},
        {-0.5f / 32768, -1},
        {-1.0f, -32768},
        {1.0f, 32767},
        {1.7f, 32767},
        {-3.0f, -32768},
    };
    SAudio audio{22050, 1, {}};
    for (const auto& c : cases)
        audio.Samples.push_back(c.fSample);
    // Two bytes for each of the 13 mono samples, 26 in all. The RIFF size is then 36 + 26 = 62,
    // which leaves out the first eight bytes of the 70-byte file.
    const std::uint32_t data = 2 * static_cast<std::uint32_t>(std::size(cases));

    // The 44-byte header: no chunk that could carry a time stamp or anything else of the moment.
    std::vector<unsigned char> expected;
    PutText(expected, "RIFF");
    PutLe(expected, 36 + data, 4);
    PutText(expected, "WAVEfmt ");
    // Length of the format chunk's body, the six fields that follow.
    PutLe(expected, 16, 4);
    PutLe(expected, 1, 2); // PCM
    PutLe(expected, 1, 2); // mono
    PutLe(expected, 22050, 4);
    PutLe(expected, 44100, 4); // bytes a second
    PutLe(expected, 2, 2);     // bytes a frame
    // Bits a sample.
    PutLe(expected, 16, 2);
    PutText(expected, "data");
    PutLe(expected, data, 4);
    // Going through uint16_t keeps the two's complement bits: -1 becomes 0xFFFF and is written as
    // FF FF.
    for (const auto& c : cases)
        PutLe(expected, static_cast<std::uint16_t>(c.iStep), 2);

    std::string error;
    EXPECT_EQ(EncodePcmWav(audio, error), expected) << error;
}

TEST(AudioFileTest, PcmWavDecodesToItsSourceWithinHalfAStep)
{
    const SAudio source = SineWave(0.5f, 2);
    std::string error;
    const std::vector<unsigned char> bytes = EncodePcmWav(source, error);
    SAudio decoded;
    ASSERT_TRUE(DecodeAudio(bytes, decoded, error)) << error;
    EXPECT_EQ(decoded.iRate, 44100);
    EXPECT_EQ(decoded.iChannels, 2);
    // Must hold before the loop, which indexes both vectors by the source's length.
    ASSERT_EQ(decoded.Samples.size(), source.Samples.size());
    float worst = 0.0f;
    for (std::size_t i = 0; i < source.Samples.size(); ++i)
        worst = std::max(worst, std::fabs(decoded.Samples[i] - source.Samples[i]));
    // One step is 1/32768, so rounding to the nearest costs at most half of that. The source peaks
    // at 0.5 and never reaches the limits, where the error could be larger.
    EXPECT_LE(worst, 0.5f / 32768);
}

TEST(AudioFileTest, NothingToEncodeIsAnError)
{
    // Both encoders are put behind one function pointer type. The lambda captures nothing, so it
    // converts to that type, and it supplies the extra argument that EncodeOggVorbis takes.
    const struct
    {
        const char* pFormat;
        std::vector<unsigned char> (*Encode)(const SAudio&, std::string&);
    } encoders[] = {
        {"Ogg Vorbis",
         [](const SAudio& audio, std::string& error) { return EncodeOggVorbis(audio, 0.4, error); }},
        {"PCM WAV", &EncodePcmWav},
    };
    // No samples, no channels and no rate, each with the other two values filled in so that it is
    // tested alone.
    const SAudio empty[] = {SAudio{44100, 1, {}}, SAudio{44100, 0, {0.1f}}, SAudio{0, 1, {0.1f}}};
    for (const auto& encoder : encoders)
        for (const SAudio& audio : empty)
        {
            std::string error;
            EXPECT_TRUE(encoder.Encode(audio, error).empty()) << encoder.pFormat;
            EXPECT_FALSE(error.empty()) << encoder.pFormat;
        }
}

TEST(AudioFileTest, DecodingSomethingElseFailsWithAReason)
{
    SAudio audio;
    std::string error;
    // A run of 0x11 bytes has neither the "OggS" nor the "RIFF" mark at its start.
    EXPECT_FALSE(DecodeAudio(std::vector<unsigned char>(200, 0x11), audio, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
