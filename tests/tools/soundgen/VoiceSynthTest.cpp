/*
 * Renders spoken lines and measures the signal itself: its length, its pitch and whether it
 * repeats. Pitch comes from a small autocorrelation helper, which lets the tests compare men and
 * women without knowing how the voice is built. Every random generator is seeded explicitly, so a
 * failure can be reproduced.
 */
#include "soundgen/VoiceSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace QLMSoundGen;

const EVoiceLine kLines[] = {EVoiceLine::Dialog1, EVoiceLine::Dialog2, EVoiceLine::Dialog3,
                             EVoiceLine::In,      EVoiceLine::Go1,     EVoiceLine::Go2};

// The lag of strongest self-similarity between 60 and 400 Hz over a window: the voice's pitch.
float EstimatePitch(const CSignal& s, float from, float to)
{
    // The sums read up to kRate / 60 samples past the end of the window. A window ending at 0.3 s
    // therefore needs about 0.317 s of signal, which the 0.4 s minimum of a line covers.
    const auto begin = static_cast<std::size_t>(from * kRate), end = static_cast<std::size_t>(to * kRate);
    float bestScore = -1.0f;
    int bestLag = 0;
    // A lag of kRate / 120 samples corresponds to 120 Hz, so short lags mean high voices.
    for (int lag = kRate / 400; lag <= kRate / 60; ++lag)
    {
        double cross = 0.0, energy = 0.0;
        for (std::size_t i = begin; i < end; ++i)
        {
            cross += s[i] * s[i + lag];
            energy += s[i + lag] * s[i + lag];
        }
        // Only the shifted window's energy is divided out. The fixed window's energy is the same
        // at every lag and cannot change which one wins. The small constant avoids dividing by
        // zero in silence.
        const auto score = static_cast<float>(cross / std::sqrt(energy + 1e-12));
        // A strict comparison keeps the shorter lag, the higher pitch, when two score the same.
        if (score > bestScore)
        {
            bestScore = score;
            bestLag = lag;
        }
    }
    return static_cast<float>(kRate) / static_cast<float>(bestLag);
}

TEST(VoiceSynthTest, EveryLineOfEverySpeakerLastsFourTenthsToOnePointTwoSeconds)
{
    for (const bool female : {false, true})
        for (int n = 1; n <= 5; ++n)
            for (const EVoiceLine line : kLines)
                for (std::uint64_t seed = 1; seed <= 2; ++seed)
                {
                    // Mixes the speaker number into the seed: speaker 3 gets 1003 and 2003.
                    CRandom rng(seed * 1000 + static_cast<std::uint64_t>(n));
                    const CSignal voice = SpeakLine(GetSpeaker(female, n), line, rng);
                    EXPECT_GE(voice.Seconds(), 0.4f) << female << n << static_cast<int>(line);
                    EXPECT_LE(voice.Seconds(), 1.2f) << female << n << static_cast<int>(line);
                    EXPECT_GT(voice.Peak(), 0.0f);
                }
}

TEST(VoiceSynthTest, WomenSpeakWellAboveMenOfTheSameNumber)
{
    for (int n = 1; n <= 5; ++n)
    {
        // Equal seeds leave the speaker as the only difference between the two renderings.
        CRandom manRng(5), womanRng(5);
        const float man = EstimatePitch(SpeakLine(GetSpeaker(false, n), EVoiceLine::Go1, manRng), 0.2f, 0.3f);
        const float woman =
            EstimatePitch(SpeakLine(GetSpeaker(true, n), EVoiceLine::Go1, womanRng), 0.2f, 0.3f);
        SCOPED_TRACE(n);
        EXPECT_GT(man, 70.0f);
        EXPECT_LT(man, 180.0f);
        EXPECT_GT(woman, 150.0f);
        EXPECT_LT(woman, 350.0f);
        // The two ranges above overlap between 150 and 180 Hz, so the ratio does the separating: a
        // man at 120 Hz needs a woman above 156 Hz.
        EXPECT_GT(woman, 1.3f * man);
    }
}

TEST(VoiceSynthTest, RenderedLengthIsTheAnnouncedLength)
{
    const SSpeaker speaker = GetSpeaker(false, 2);
    const char* phrases[] = {"bakuMA", "hO::", "ti kOnu", "m", ""};
    for (const char* phones : phrases)
    {
        SUtterance utterance;
        utterance.sPhones = phones;
        CRandom rng(3);
        // One sample of slack allows for rounding to whole samples.
        EXPECT_NEAR(Say(speaker, utterance, rng).Seconds(), UtteranceSeconds(speaker, utterance),
                    1.0f / kRate)
            << phones;
    }
}

TEST(VoiceSynthTest, SameSeedSaysTheSameThing)
{
    // The third seed shows that the generator really affects the voice; without it, ignoring the
    // seed would pass too.
    CRandom first(42), second(42), other(43);
    const SSpeaker speaker = GetSpeaker(true, 4);
    const CSignal a = SpeakLine(speaker, EVoiceLine::Dialog2, first);
    const CSignal b = SpeakLine(speaker, EVoiceLine::Dialog2, second);
    const CSignal c = SpeakLine(speaker, EVoiceLine::Dialog2, other);
    ASSERT_EQ(a.Size(), b.Size());
    EXPECT_EQ(std::vector<float>(a.Data(), a.Data() + a.Size()),
              std::vector<float>(b.Data(), b.Data() + b.Size()));
    EXPECT_NE(std::vector<float>(a.Data(), a.Data() + a.Size()),
              std::vector<float>(c.Data(), c.Data() + c.Size()));
}

} // namespace
