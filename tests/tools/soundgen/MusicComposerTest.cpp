/*
 * Checks the looping stereo buffer and the composer that fills it. Sounds added to a CStereoLoop
 * wrap round its end, and the reverb tail has to do the same, so that the loop can repeat without
 * a gap. The low-level tests use tiny loops or a single click with a known answer. The last two
 * compose a whole short piece and check its length, level, join and dependence on the seed.
 */
#include "soundgen/MusicComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using namespace QLMSoundGen;

// Eight bars at 120 beats a minute: sixteen seconds.
const SMusicStyle kShortStyle = {77, 120.0f, 8, 60, false, ELead::Marimba, {0, 9, 5, 7}};

// Start frames are taken modulo the loop's 100 frames: 95 runs on to 99 and then 0 to 4, -3 begins
// at 97, and 250 begins at 50. Pan -1 sends all of it left, so the right channel must stay at
// zero.
TEST(MusicComposerTest, AddWrapsWhatRunsPastTheEndOntoTheStart)
{
    const struct
    {
        long long iAtFrame;
        std::vector<std::size_t> Expected; // frames that hold the ten added samples
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {95, {95, 96, 97, 98, 99, 0, 1, 2, 3, 4}},
        {-3, {97, 98, 99, 0, 1, 2, 3, 4, 5, 6}},
        {250, {50, 51, 52, 53, 54, 55, 56, 57, 58, 59}},
    };
    CSignal ones(10.0f / kRate);
    for (std::size_t i = 0; i < ones.Size(); ++i)
        ones[i] = 1.0f;
    for (const auto& c : cases)
    {
        CStereoLoop loop(100);
        loop.Add(ones, static_cast<double>(c.iAtFrame) / kRate, 1.0f, -1.0f);
        std::vector<float> expected(100, 0.0f);
        for (const std::size_t frame : c.Expected)
            expected[frame] = 1.0f;
        EXPECT_EQ(loop.Left(), expected) << c.iAtFrame;
        EXPECT_EQ(loop.Right(), std::vector<float>(100, 0.0f)) << c.iAtFrame;
    }
}

TEST(MusicComposerTest, PanSpreadsPowerBetweenTheChannels)
{
    // The squares of the two gains add up to 1: in the middle each is 0.70711, whose square is one
    // half.
    const struct
    {
        float fPan, fLeft, fRight;
    } cases[] = {{-1.0f, 1.0f, 0.0f}, {0.0f, 0.70711f, 0.70711f}, {1.0f, 0.0f, 1.0f}};
    CSignal one(1.0f / kRate);
    one[0] = 1.0f;
    for (const auto& c : cases)
    {
        CStereoLoop loop(4);
        loop.Add(one, 0.0, 1.0f, c.fPan);
        EXPECT_NEAR(loop.Left()[0], c.fLeft, 1e-4f) << c.fPan;
        EXPECT_NEAR(loop.Right()[0], c.fRight, 1e-4f) << c.fPan;
    }
}

TEST(MusicComposerTest, ReverbTailOfTheLastFrameRingsIntoTheStart)
{
    CStereoLoop loop(5 * kRate);
    CSignal click(1.0f / kRate);
    click[0] = 1.0f;
    // Places the click on the very last frame, so whatever the reverb adds after it can only land
    // at the start.
    loop.Add(click, (5.0 * kRate - 1) / kRate, 1.0f, 0.0f);
    loop.Reverb(1.0f);
    float start = 0.0f, middle = 0.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRate / 5); ++i)
        start = std::max(start, std::fabs(loop.Left()[i]));
    // Seconds two to three must be almost silent, which shows that the tail has died away and does
    // not fill the whole loop.
    for (std::size_t i = 2 * kRate; i < 3 * static_cast<std::size_t>(kRate); ++i)
        middle = std::max(middle, std::fabs(loop.Left()[i]));
    EXPECT_GT(start, 0.01f);
    EXPECT_LT(middle, 1e-4f);
}

// The largest sample-to-sample step within 200 frames either side of a frame, wrapping round.
float RoughestStepNear(const std::vector<float>& channel, std::size_t centre)
{
    const std::size_t n = channel.size();
    float roughest = 0.0f;
    for (std::size_t k = 0; k < 400; ++k)
    {
        // Adding n before taking 200 away keeps the unsigned index from wrapping below zero when
        // centre is 0. The channel needs at least 200 frames for this.
        const std::size_t i = (centre + n - 200 + k) % n;
        roughest = std::max(roughest, std::fabs(channel[(i + 1) % n] - channel[i]));
    }
    return roughest;
}

TEST(MusicComposerTest, LoopHasItsBarsLengthAndJoinsItsStartLikeAnyOtherDownbeat)
{
    const CStereoLoop loop = ComposeLoop(kShortStyle);
    // Eight bars of four beats at half a second each make 16 seconds. The indexing by bar below
    // relies on this length.
    ASSERT_EQ(loop.Frames(), 16u * kRate);
    const float peak = loop.Peak();
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 0.891f);
    // A bar is two seconds; a tail cut at the join would make it rougher than the drums' attacks.
    const std::size_t bar = 2 * kRate;
    for (const std::vector<float>* channel : {&loop.Left(), &loop.Right()})
    {
        float downbeats = 0.0f;
        // Bars 1 to 7 start inside the loop, so the roughest of them is the yardstick for frame 0,
        // where the end meets the start. The join may exceed it by a fifth.
        for (std::size_t b = 1; b < 8; ++b)
            downbeats = std::max(downbeats, RoughestStepNear(*channel, b * bar));
        EXPECT_LE(RoughestStepNear(*channel, 0), 1.2f * downbeats);
    }
}

TEST(MusicComposerTest, SeedDecidesTheTune)
{
    SMusicStyle other = kShortStyle;
    // Only the seed differs, so the changed samples must come from it, while two runs of the same
    // style have to match exactly.
    other.uSeed = 78;
    const CStereoLoop a = ComposeLoop(kShortStyle);
    const CStereoLoop b = ComposeLoop(kShortStyle);
    const CStereoLoop c = ComposeLoop(other);
    EXPECT_EQ(a.Left(), b.Left());
    EXPECT_EQ(a.Right(), b.Right());
    EXPECT_NE(a.Left(), c.Left());
}

} // namespace
