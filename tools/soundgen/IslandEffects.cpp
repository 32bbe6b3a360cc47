/*
 * Builds the sounds of island life: work, water, eating, sleeping and animals. Most recipes stack
 * a low thump for weight, filtered noise for texture and sometimes partials or bubbles for a ring,
 * each mixed at its own time and gain. Frequencies, times and gains are often drawn from the
 * caller's generator, so repeated calls vary and also change what later recipes draw. Where
 * filters, tremolo and an envelope act on a whole mix, their place in the sequence decides which
 * layers they touch.
 */
#include "EffectRecipes.h"
#include "Instruments.h"
#include "VoiceSynth.h"

namespace QLMSoundGen::Recipes
{

namespace
{

// A few bites of something crisp: grains of bright noise in quick bursts.
CSignal Crunch(float seconds, int bites, float low, float high, CRandom& rng)
{
    CSignal s(seconds);
    for (int bite = 0; bite < bites; ++bite)
    {
        // Spreads the bites over the length less 0.12 s, which is kept back for the last burst.
        // With 0.6 s and two bites they start at 0.02 and 0.26 s. The length must exceed 0.12 s or
        // later bites would move backwards; with no bites the loop never divides and the result is
        // silence.
        const float at = 0.02f + bite * (seconds - 0.12f) / bites;
        // Seven grains scattered over 0.08 s blur into one crunch, while the thump below marks the
        // bite itself.
        for (int grain = 0; grain < 7; ++grain)
            s.Mix(NoiseHit(0.05f, EFilter::BandPass, rng.Range(low, high), low, 1.0f,
                           rng.Range(0.004f, 0.012f), rng),
                  at + rng.Range(0.0f, 0.08f), rng.Range(0.4f, 1.0f));
        s.Mix(Thump(150.0f, 90.0f, 0.1f, 0.02f), at, 0.4f);
    }
    return s;
}

// A small air bubble: a short sine that slides up as it rises.
CSignal Bubble(float freq, float seconds)
{
    CSignal s = Tone(seconds, freq, freq * 1.6f);
    // The decay follows the length, so short and long bubbles die away in the same proportion.
    Percussive(s, 0.002f, seconds / 4.0f);
    return s;
}

// A breathy snore: a slow low buzz for the in-breath, a softer sigh out.
CSignal Snore(float buzzHz, float band, CRandom& rng)
{
    CSignal s(2.4f);
    CSignal in = Tone(1.1f, buzzHz, buzzHz * 0.9f, EWave::Saw);
    Filter(in, EFilter::LowPass, band, band, 0.9f);
    CSignal air = WhiteNoise(1.1f, rng);
    Filter(air, EFilter::BandPass, band * 0.8f, band, 1.0f);
    // Breath noise joins the buzz before shaping, so both swell and stop together.
    in.Mix(air, 0.0f, 0.5f);
    Shape(in, {{0.0f, 0.0f}, {0.7f, 1.0f}, {1.1f, 0.0f}});
    s.Mix(in, 0.1f);
    CSignal out = WhiteNoise(0.9f, rng);
    Filter(out, EFilter::BandPass, band * 1.6f, band * 1.2f, 1.0f);
    Shape(out, {{0.0f, 0.0f}, {0.2f, 0.5f}, {0.9f, 0.0f}});
    // The in-breath runs from 0.1 to 1.2 s and the sigh from 1.3 to 2.2, leaving a short pause
    // between them and a rest at the end of the 2.4 s.
    s.Mix(out, 1.3f);
    return s;
}

} // namespace

CSignal ClickInWater(CRandom& rng)
{
    CSignal s(0.55f);
    s.Mix(NoiseHit(0.5f, EFilter::BandPass, 3000.0f, 500.0f, 0.9f, 0.1f, rng), 0.0f, 0.8f);
    s.Mix(Thump(900.0f, 350.0f, 0.12f, 0.03f), 0.005f, 0.5f);
    // Bubbles wait until at least 0.08 s so that the splash is heard first; the latest ends by 0.4
    // s.
    for (int k = 0; k < 4; ++k)
        s.Mix(Bubble(rng.Range(1200.0f, 2200.0f), 0.05f), rng.Range(0.08f, 0.35f), 0.15f);
    return s;
}

CSignal Chop(CRandom& rng)
{
    CSignal s(0.4f);
    // Drawn once because both ends of the thump depend on it: a pitch of 150 falls from 270 Hz to
    // 150, and the drop keeps its proportion at any pitch.
    const float pitch = rng.Range(150.0f, 220.0f);
    s.Mix(Thump(pitch * 1.8f, pitch, 0.3f, 0.06f), 0.0f);
    s.Mix(NoiseHit(0.08f, EFilter::BandPass, rng.Range(1800.0f, 2600.0f), 1500.0f, 1.2f, 0.012f, rng), 0.0f,
          0.9f);
    s.Mix(NoiseHit(0.3f, EFilter::LowPass, 900.0f, 400.0f, 0.7f, 0.05f, rng), 0.003f, 0.3f);
    return s;
}

CSignal TakeWithGround(CRandom& rng)
{
    CSignal s(0.45f);
    s.Mix(Thump(160.0f, 90.0f, 0.2f, 0.04f), 0.0f, 0.4f);
    // The jitter of up to 0.03 s is smaller than the 0.08 s spacing, so the clods vary in rhythm
    // but never change places.
    for (int k = 0; k < 4; ++k)
        s.Mix(NoiseHit(0.12f, EFilter::BandPass, rng.Range(600.0f, 1400.0f), 500.0f, 0.8f, 0.03f, rng),
              0.02f + 0.08f * k + rng.Range(0.0f, 0.03f), 0.5f);
    return s;
}

CSignal QuarryStone(CRandom& rng)
{
    CSignal s(0.45f);
    s.Mix(NoiseHit(0.05f, EFilter::HighPass, 3000.0f, 3000.0f, 0.7f, 0.006f, rng), 0.0f, 0.9f);
    // A brief ring with uneven overtones, redrawn on each call so that repeated blows do not sound
    // identical.
    s.Mix(Partials(0.3f, rng.Range(1800.0f, 2600.0f),
                   {{1.0f, 1.0f, 0.03f}, {1.47f, 0.6f, 0.02f}, {2.3f, 0.4f, 0.012f}}),
          0.0f, 0.3f);
    s.Mix(Thump(120.0f, 60.0f, 0.35f, 0.07f), 0.0f, 0.8f);
    s.Mix(NoiseHit(0.3f, EFilter::LowPass, 1200.0f, 300.0f, 0.7f, 0.05f, rng), 0.01f, 0.25f);
    return s;
}

CSignal Build(CRandom& rng)
{
    CSignal s(0.9f);
    // Blows fall at 0.02, 0.29 and 0.56 s, each with a slightly different pitch.
    for (int k = 0; k < 3; ++k)
        s.Mix(Knock(rng.Range(170.0f, 210.0f), 0.3f, rng), 0.02f + 0.27f * k);
    return s;
}

CSignal MillWork(CRandom& rng)
{
    // Two turns of the wheel; quiet at both ends so the game can loop it.
    CSignal s(2.0f);
    for (int turn = 0; turn < 2; ++turn)
    {
        // The turn number doubles as its start in seconds. The first knock waits for the 0.02 s
        // fade-in to finish.
        s.Mix(Knock(rng.Range(110.0f, 130.0f), 0.3f, rng), 0.02f + turn, 0.6f);
        // Creaks end at 0.85 and 1.85 s, leaving 0.17 s before the next knock both inside the
        // sound and across the loop point, so the beat stays even when repeated.
        s.Mix(Creak(0.7f, 40.0f, 70.0f, rng.Range(900.0f, 1200.0f), rng), 0.15f + turn);
    }
    s.Fade(0.02f, 0.05f);
    return s;
}

CSignal FireCamp(CRandom& rng)
{
    CSignal s = WhiteNoise(2.0f, rng);
    Filter(s, EFilter::LowPass, 250.0f, 250.0f);
    // Scaled before anything is mixed in, so that only the rumble gets quieter and not the
    // crackle.
    s.Scale(0.6f);
    s.Mix(Crackle(1.9f, 40, 0.6f, rng), 0.0f, 0.5f);
    for (int k = 0; k < 5; ++k)
        s.Mix(NoiseHit(0.06f, EFilter::BandPass, 1500.0f, 1200.0f, 1.0f, 0.01f, rng), rng.Range(0.05f, 1.9f),
              0.6f);
    s.Fade(0.05f, 0.05f);
    return s;
}

CSignal Fishing(CRandom& rng)
{
    CSignal s(0.45f);
    s.Mix(Thump(rng.Range(500.0f, 700.0f), 180.0f, 0.2f, 0.05f), 0.0f);
    s.Mix(NoiseHit(0.3f, EFilter::BandPass, 2000.0f, 700.0f, 1.0f, 0.05f, rng), 0.01f, 0.25f);
    for (int k = 0; k < 3; ++k)
        s.Mix(Bubble(rng.Range(700.0f, 1300.0f), 0.06f), rng.Range(0.1f, 0.3f), 0.2f);
    return s;
}

CSignal FlowWater(CRandom& rng)
{
    CSignal s = WhiteNoise(2.0f, rng);
    Filter(s, EFilter::LowPass, 1500.0f, 1500.0f);
    s.Scale(0.25f);
    // Fifty overlapping bubbles merge into a babble over the quiet noise bed. The latest ends by
    // 1.97 s, within the 2 s signal.
    for (int k = 0; k < 50; ++k)
        s.Mix(Bubble(rng.Range(500.0f, 1100.0f), rng.Range(0.03f, 0.07f)), rng.Range(0.0f, 1.9f),
              rng.Range(0.1f, 0.3f));
    s.Fade(0.05f, 0.05f);
    return s;
}

CSignal CloseDecoy(CRandom& rng)
{
    CSignal s(0.5f);
    s.Mix(Knock(300.0f, 0.3f, rng), 0.0f);
    s.Mix(NoiseHit(0.04f, EFilter::HighPass, 4000.0f, 4000.0f, 0.7f, 0.005f, rng), 0.0f, 0.6f);
    // The pluck follows the knock by 0.01 s, like something taut twanging after the wood has
    // struck.
    s.Mix(Pluck(180.0f, 0.45f, 0.7f, rng), 0.01f, 0.5f);
    return s;
}

CSignal BringEat(CRandom& rng)
{
    CSignal s(0.4f);
    s.Mix(Thump(180.0f, 110.0f, 0.25f, 0.05f), 0.0f);
    s.Mix(NoiseHit(0.2f, EFilter::BandPass, 1500.0f, 800.0f, 0.8f, 0.04f, rng), 0.01f, 0.5f);
    return s;
}

CSignal BringSkins(CRandom& rng)
{
    CSignal s(0.45f);
    CSignal flump = WhiteNoise(0.4f, rng);
    Filter(flump, EFilter::LowPass, 1200.0f, 300.0f);
    Shape(flump, {{0.0f, 0.0f}, {0.02f, 1.0f}, {0.4f, 0.0f}});
    s.Mix(flump, 0.0f);
    s.Mix(Thump(120.0f, 80.0f, 0.2f, 0.05f), 0.01f, 0.4f);
    return s;
}

CSignal BringStone(CRandom& rng)
{
    CSignal s(0.5f);
    for (int k = 0; k < 2; ++k)
    {
        s.Mix(NoiseHit(0.05f, EFilter::HighPass, 3500.0f, 3500.0f, 0.7f, 0.005f, rng), 0.1f * k,
              0.7f - 0.3f * k);
        s.Mix(Partials(0.2f, rng.Range(2200.0f, 3000.0f), {{1.0f, 1.0f, 0.02f}, {1.6f, 0.5f, 0.015f}}),
              0.1f * k, 0.3f);
    }
    s.Mix(Thump(130.0f, 70.0f, 0.3f, 0.06f), 0.0f, 0.7f);
    return s;
}

CSignal BringWood(CRandom& rng)
{
    CSignal s(0.6f);
    // Each log lands more softly than the last, at gains of 1.0, 0.75 and 0.5.
    for (int k = 0; k < 3; ++k)
        s.Mix(Knock(rng.Range(140.0f, 200.0f), 0.3f, rng), 0.11f * k + rng.Range(0.0f, 0.03f),
              1.0f - 0.25f * k);
    return s;
}

CSignal Drink(CRandom& rng)
{
    CSignal s(0.8f);
    for (int k = 0; k < 3; ++k)
    {
        // The two ranges do not overlap, so a gulp always slides upwards whatever is drawn.
        CSignal gulp = Tone(0.12f, rng.Range(200.0f, 260.0f), rng.Range(420.0f, 520.0f));
        Percussive(gulp, 0.01f, 0.04f);
        s.Mix(gulp, 0.05f + 0.22f * k, 0.8f);
        s.Mix(NoiseHit(0.06f, EFilter::BandPass, 600.0f, 800.0f, 2.0f, 0.02f, rng), 0.05f + 0.22f * k, 0.3f);
    }
    return s;
}

CSignal BirthBaby(CRandom& rng)
{
    CSignal s(1.5f);
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k)
        s.Mix(Marimba(NoteFreq(notes[k]), 0.6f, rng), 0.12f * k, 0.5f);
    // Enters after the fourth mallet note at 0.36 s and rings exactly to the end of the canvas.
    s.Mix(Chime(NoteFreq(91), 1.0f), 0.5f, 0.2f);
    return s;
}

CSignal Death(CRandom&)
{
    CSignal s = Tone(1.5f, 220.0f, 70.0f, EWave::Triangle);
    // Both ends are half those of the main tone, so this layer stays an octave below it all the
    // way down.
    s.Mix(Tone(1.5f, 110.0f, 35.0f), 0.0f, 0.6f);
    Filter(s, EFilter::LowPass, 800.0f, 400.0f);
    Tremolo(s, 6.0f, 0.3f);
    // The envelope comes after mixing, filtering and tremolo, so the complete sound ends at zero.
    Shape(s, {{0.0f, 0.0f}, {0.06f, 1.0f}, {0.8f, 0.7f}, {1.5f, 0.0f}});
    return s;
}

CSignal RollSwing(CRandom& rng)
{
    CSignal s = Whoosh(0.8f, 400.0f, 1600.0f, rng);
    Tremolo(s, 9.0f, 0.5f);
    return s;
}

CSignal DivertAdult(CRandom& rng)
{
    // A two-part whistle to catch someone's attention.
    CSignal s =
        Sweep({{0.0f, 1400.0f}, {0.12f, 1900.0f}, {0.2f, 1900.0f}, {0.24f, 1500.0f}, {0.5f, 1450.0f}});
    Tremolo(s, 7.0f, 0.2f);
    // The gain dips to 0.1 at 0.2 s, just as the pitch starts its drop from 1900 to 1500 Hz. That
    // nearly hides the slide and splits one continuous sweep into two whistled notes.
    Shape(s, {{0.0f, 0.0f}, {0.03f, 1.0f}, {0.17f, 0.8f}, {0.2f, 0.1f}, {0.25f, 0.9f}, {0.5f, 0.0f}});
    CSignal breath = WhiteNoise(0.5f, rng);
    Filter(breath, EFilter::BandPass, 1600.0f, 1500.0f, 2.0f);
    s.Mix(breath, 0.0f, 0.15f);
    return s;
}

CSignal SleepingMan(CRandom& rng)
{
    // A lower buzz and a darker band than in SleepingWoman; timing and structure are shared
    // through Snore.
    return Snore(45.0f, 450.0f, rng);
}

CSignal SleepingWoman(CRandom& rng)
{
    return Snore(75.0f, 650.0f, rng);
}

CSignal Kiss(CRandom& rng)
{
    CSignal s(0.25f);
    s.Mix(NoiseHit(0.04f, EFilter::BandPass, 2500.0f, 1500.0f, 1.5f, 0.004f, rng), 0.0f);
    s.Mix(Thump(600.0f, 900.0f, 0.06f, 0.012f), 0.005f, 0.8f);
    return s;
}

CSignal Yawn(CRandom& rng)
{
    // The one recipe here that goes through the voice synthesizer: an utterance with a pitch curve
    // that rises a little and then falls well below its start, spoken slowly and with added
    // breath.
    SUtterance yawn;
    yawn.sPhones = "hA::a:o::";
    yawn.Pitch = {{0.0f, 5.0f}, {0.35f, 7.0f}, {1.0f, -5.0f}};
    yawn.fTempo = 0.8f;
    yawn.fExtraBreath = 0.6f;
    return Say(GetSpeaker(false, 2), yawn, rng);
}

CSignal EatMan(CRandom& rng)
{
    return Crunch(0.6f, 2, 1500.0f, 3500.0f, rng);
}

CSignal EatWoman(CRandom& rng)
{
    // Brighter grains and a shorter length than EatMan, with the same two bites.
    return Crunch(0.5f, 2, 2500.0f, 5000.0f, rng);
}

CSignal HatchEgg(CRandom& rng)
{
    CSignal s(0.65f);
    s.Mix(Crackle(0.5f, 6, 0.7f, rng), 0.0f);
    // Starts 0.05 s before the crackle ends and finishes with the canvas at 0.65 s.
    s.Mix(Partials(0.2f, 3200.0f, {{1.0f, 1.0f, 0.03f}, {1.7f, 0.5f, 0.02f}}), 0.45f, 0.15f);
    return s;
}

CSignal DinoEat(CRandom& rng)
{
    CSignal s = Crunch(0.7f, 3, 700.0f, 2000.0f, rng);
    CSignal growl = Tone(0.6f, 80.0f, 65.0f, EWave::Saw);
    Filter(growl, EFilter::LowPass, 500.0f, 500.0f);
    Shape(growl, {{0.0f, 0.0f}, {0.1f, 0.5f}, {0.6f, 0.0f}});
    s.Mix(growl, 0.0f, 0.6f);
    return s;
}

CSignal DinoRoar(CRandom& rng)
{
    CSignal s(1.6f);
    // Three slightly mistuned copies beat against each other and sound rougher and larger than
    // one. At the peak they are at 95, about 98.3 and about 92.2 Hz.
    const float detune[] = {1.0f, 1.035f, 0.97f};
    for (const float d : detune)
        s.Mix(Sweep({{0.0f, 60.0f * d}, {0.5f, 95.0f * d}, {1.6f, 55.0f * d}}, EWave::Saw), 0.0f, 0.4f);
    CSignal breath = WhiteNoise(1.6f, rng);
    Filter(breath, EFilter::BandPass, 300.0f, 800.0f, 0.8f);
    s.Mix(breath, 0.0f, 0.5f);
    // The throat: a resonance that opens and closes, and a fast flutter for the growl.
    Filter(s, EFilter::BandPass, 500.0f, 700.0f, 1.5f);
    // Tremolo follows the throat filter and precedes the envelope, so voice and breath flutter as
    // one.
    Tremolo(s, 18.0f, 0.4f);
    Shape(s, {{0.0f, 0.0f}, {0.3f, 1.0f}, {1.0f, 0.8f}, {1.6f, 0.0f}});
    return s;
}

CSignal Pterodactyl(CRandom& rng)
{
    CSignal s = Sweep({{0.0f, 1000.0f}, {0.2f, 1750.0f}, {0.75f, 850.0f}}, EWave::Saw);
    // Roughly one and a half times the main sweep but never an exact ratio, which makes the cry
    // shrill and rough.
    s.Mix(Sweep({{0.0f, 1520.0f}, {0.2f, 2600.0f}, {0.75f, 1300.0f}}, EWave::Saw), 0.0f, 0.4f);
    Tremolo(s, 35.0f, 0.4f);
    Filter(s, EFilter::BandPass, 2000.0f, 1600.0f, 1.0f);
    CSignal rasp = WhiteNoise(0.75f, rng);
    Filter(rasp, EFilter::BandPass, 2500.0f, 2000.0f, 1.5f);
    // Added after the tremolo, so the rasp stays steady while the voice flutters; the envelope
    // below still covers both.
    s.Mix(rasp, 0.0f, 0.2f);
    Shape(s, {{0.0f, 0.0f}, {0.05f, 1.0f}, {0.4f, 0.8f}, {0.75f, 0.0f}});
    return s;
}

} // namespace QLMSoundGen::Recipes
