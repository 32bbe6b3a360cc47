/*
 * Checks the signal building blocks: the random stream, mixing, curves, fades, tones and filters.
 * Signals are made with a length in seconds, so tests that need exact frames divide a frame count
 * by kRate. Small cases compare samples one by one through Samples, while tones are judged by
 * counting zero crossings and filters by the loudness that Rms measures.
 */
#include "soundgen/Dsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{

using namespace QLMSoundGen;

// Copies the signal into a vector, which gtest can compare and print whole.
std::vector<float> Samples(const CSignal& s)
{
    return std::vector<float>(s.Data(), s.Data() + s.Size());
}

// Root mean square of the samples from index from to the end. That index must be below the size,
// or the division has zero or a wrapped unsigned count under it.
float Rms(const CSignal& s, std::size_t from)
{
    double energy = 0.0;
    for (std::size_t i = from; i < s.Size(); ++i)
        energy += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(energy / static_cast<double>(s.Size() - from)));
}

TEST(DspTest, RandomStreamRepeatsForItsSeedAndStaysInRange)
{
    CRandom a(9), b(9);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_EQ(a.Next(), b.Next());
        const float f = a.Float();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        const int k = a.Int(-2, 2);
        EXPECT_GE(k, -2);
        EXPECT_LE(k, 2);
        seen.insert(k);
        // Draws the same two values from b as were drawn from a, so both streams are at the same
        // place when Next is compared again.
        b.Float();
        b.Int(-2, 2);
    }
    // Shows that both ends of the range can come up, since Int includes its upper bound.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_NE(HashName("Chop_1"), HashName("Chop_2"));
}

TEST(DspTest, MixAddsFromItsOffsetAndDropsWhatFallsPastTheEnd)
{
    CSignal base(5.0f / kRate);
    CSignal add(3.0f / kRate);
    for (std::size_t i = 0; i < add.Size(); ++i)
        add[i] = 1.0f + static_cast<float>(i);
    // The added signal is 1, 2, 3 and the gain 2, so 2, 4, 6 arrive. From frame 3 only 2 and 4 fit
    // and the 6 is dropped; a start of -4 is moved to frame 0 with nothing cut off.
    const struct
    {
        int iAtFrame;
        std::vector<float> Expected;
    } cases[] = {
        {0, {2, 4, 6, 0, 0}},
        {3, {0, 0, 0, 2, 4}},
        {5, {0, 0, 0, 0, 0}},
        {-4, {2, 4, 6, 0, 0}},
    };
    for (const auto& c : cases)
    {
        CSignal s = base;
        s.Mix(add, static_cast<float>(c.iAtFrame) / kRate, 2.0f);
        EXPECT_EQ(Samples(s), c.Expected) << c.iAtFrame;
    }
}

TEST(DspTest, CurveIsFlatOutsideItsPointsAndStraightBetween)
{
    // At time 3 the curve is halfway from 20 down to 0, which gives 10.
    const SPoint points[] = {{1.0f, 10.0f}, {2.0f, 20.0f}, {4.0f, 0.0f}};
    const struct
    {
        float fTime, fValue;
    } cases[] = {{0.0f, 10.0f}, {1.0f, 10.0f}, {1.5f, 15.0f}, {3.0f, 10.0f}, {4.0f, 0.0f}, {9.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Curve(std::begin(points), std::end(points), c.fTime), c.fValue) << c.fTime;
    // An empty range of points gives 0 at any time.
    EXPECT_FLOAT_EQ(Curve(std::begin(points), std::begin(points), 1.0f), 0.0f);
}

TEST(DspTest, FadeRampsFromSilenceAndBackIntoIt)
{
    CSignal s(0.1f);
    for (std::size_t i = 0; i < s.Size(); ++i)
        s[i] = 1.0f;
    s.Fade(0.01f, 0.02f);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_EQ(s[s.Size() - 1], 0.0f);
    EXPECT_NEAR(s[220], 0.5f, 0.01f); // halfway through the 441-sample fade-in
    // The middle, near frame 2205 of 4410, lies after the 441-frame fade-in and before the
    // 882-frame fade-out, so it must be untouched.
    EXPECT_EQ(s[s.Size() / 2], 1.0f);
    for (std::size_t i = 1; i < 441; ++i)
        EXPECT_LT(s[i - 1], s[i]);
}

TEST(DspTest, ToneCrossesZeroTwiceACycle)
{
    const struct
    {
        EWave eWave;
        float fFreq;
    } cases[] = {
        {EWave::Sine, 441.0f}, {EWave::Triangle, 220.5f}, {EWave::Saw, 882.0f}, {EWave::Square, 147.0f}};
    for (const auto& c : cases)
    {
        // The same pitch is passed twice so that it holds steady; one second at 441 Hz must then
        // cross zero about 882 times.
        const CSignal s = Tone(1.0f, c.fFreq, c.fFreq, c.eWave);
        int crossings = 0;
        for (std::size_t i = 1; i < s.Size(); ++i)
            crossings += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
        EXPECT_NEAR(crossings, 2.0f * c.fFreq, 3.0f) << c.fFreq;
    }
}

TEST(DspTest, FiltersPassTheirBandAndStopTheRest)
{
    const struct
    {
        EFilter eKind;
        float fCorner, fToneHz;
        bool bPasses;
    } cases[] = {
        {EFilter::LowPass, 500.0f, 100.0f, true},    {EFilter::LowPass, 500.0f, 5000.0f, false},
        {EFilter::HighPass, 2000.0f, 8000.0f, true}, {EFilter::HighPass, 2000.0f, 200.0f, false},
        {EFilter::BandPass, 1000.0f, 1000.0f, true}, {EFilter::BandPass, 1000.0f, 9000.0f, false},
    };
    for (const auto& c : cases)
    {
        CSignal s = Tone(0.3f, c.fToneHz, c.fToneHz);
        Filter(s, c.eKind, c.fCorner, c.fCorner, 0.707f);
        // Measures only the second half, leaving out the filter's settling at the start, which
        // would blur the passed and stopped levels.
        const float rms = Rms(s, s.Size() / 2);
        if (c.bPasses)
            EXPECT_GT(rms, 0.5f) << c.fCorner << " " << c.fToneHz;
        else
            EXPECT_LT(rms, 0.1f) << c.fCorner << " " << c.fToneHz;
    }
}

} // namespace
