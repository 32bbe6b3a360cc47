/*
 * Builds short interface and game-event sounds by layering instrument voices. A typical recipe
 * makes a CSignal canvas of a fixed length in seconds, mixes voices onto it at a start time and a
 * gain, and returns it by value. Note, Arpeggio, Coin and Click are building blocks shared by
 * several recipes. Recipes that take part in the randomness advance the caller's generator, so the
 * order in which they run affects how each one comes out; those with an unnamed CRandom parameter
 * draw nothing from it.
 */
#include "EffectRecipes.h"
#include "Instruments.h"

#include <initializer_list>

namespace QLMSoundGen::Recipes
{

namespace
{

// A soft lead note: a triangle with a gentle attack and release.
CSignal Note(int note, float seconds, EWave wave = EWave::Triangle)
{
    CSignal s = Tone(seconds, NoteFreq(note), NoteFreq(note), wave);
    // Square and saw waves have strong upper harmonics and would sound harsh next to the others,
    // so they are dulled here; a triangle's harmonics fall off quickly and a sine has none.
    if (wave != EWave::Triangle && wave != EWave::Sine)
        Filter(s, EFilter::LowPass, 2500.0f, 2500.0f);
    // The third point scales with the note while the attack stays at 0.01 s, so the points keep
    // their time order only for notes longer than about 0.017 s.
    Shape(s, {{0.0f, 0.0f}, {0.01f, 1.0f}, {0.6f * seconds, 0.7f}, {seconds, 0.0f}});
    return s;
}

// Notes one after another, each `step` seconds after the last, on the given instrument.
CSignal Arpeggio(std::initializer_list<int> notes, float step, float tail, CRandom& rng)
{
    // The last note starts at step * (size - 1), which leaves it step + tail seconds to ring: four
    // notes at 0.07 with a tail of 0.4 make 0.68 s, and the last one starts at 0.21.
    CSignal s(step * static_cast<float>(notes.size()) + tail);
    float at = 0.0f;
    for (const int note : notes)
    {
        s.Mix(Marimba(NoteFreq(note), 0.8f, rng), at, 0.5f);
        // Doubles the mallet an octave higher, quietly enough to add shimmer and not a second
        // tune.
        s.Mix(Bell(NoteFreq(note + 12), 0.5f), at, 0.12f);
        at += step;
    }
    return s;
}

// The overtones are not whole multiples of the fundamental, which makes the ring metallic, and the
// higher ones die sooner, so it mellows as it fades.
CSignal Coin(float freq)
{
    return Partials(0.4f, freq,
                    {{1.0f, 1.0f, 0.15f}, {2.4f, 0.5f, 0.1f}, {3.9f, 0.35f, 0.06f}, {5.2f, 0.2f, 0.04f}});
}

CSignal Click(CRandom& rng)
{
    CSignal s(0.07f);
    s.Mix(NoiseHit(0.03f, EFilter::BandPass, 2500.0f, 2000.0f, 1.2f, 0.003f, rng), 0.0f);
    s.Mix(Thump(900.0f, 700.0f, 0.05f, 0.012f), 0.0f, 0.6f);
    s.Fade(0.0f, 0.01f);
    return s;
}

} // namespace

CSignal TaskCreate(CRandom&)
{
    CSignal s(1.3f);
    s.Mix(Chime(NoteFreq(84), 1.2f), 0.0f, 0.6f);
    s.Mix(Chime(NoteFreq(91), 1.1f), 0.12f, 0.5f);
    return s;
}

CSignal WindowCreate(CRandom&)
{
    CSignal s(0.9f);
    s.Mix(Chime(NoteFreq(79), 0.9f), 0.0f, 0.5f);
    s.Mix(Chime(NoteFreq(86), 0.85f), 0.03f, 0.35f);
    return s;
}

CSignal Alarm(CRandom&)
{
    CSignal s(0.65f);
    // Beeps of 0.12 s start every 0.2 s, leaving 0.08 s of silence between them; the last ends at
    // 0.52 s.
    for (int k = 0; k < 3; ++k)
        s.Mix(Note(81, 0.12f, EWave::Square), 0.2f * k);
    return s;
}

CSignal Question(CRandom&)
{
    CSignal s(0.5f);
    s.Mix(Note(79, 0.16f), 0.0f);
    // The answer glides up a semitone instead of holding its pitch, which gives the rise of a
    // spoken question.
    CSignal up = Tone(0.3f, NoteFreq(85), NoteFreq(86), EWave::Triangle);
    Shape(up, {{0.0f, 0.0f}, {0.01f, 1.0f}, {0.3f, 0.0f}});
    s.Mix(up, 0.18f);
    return s;
}

CSignal TakeMoney(CRandom&)
{
    CSignal s(0.5f);
    s.Mix(Coin(2100.0f), 0.0f, 0.6f);
    // The second coin is about a major third above the first (2650 / 2100 = 1.26) and starts while
    // the first still rings.
    s.Mix(Coin(2650.0f), 0.07f, 0.5f);
    return s;
}

CSignal HistoryCreate(CRandom& rng)
{
    CSignal s(1.5f);
    const int notes[] = {72, 74, 76, 79, 81, 84, 86, 88};
    float at = 0.0f;
    for (const int note : notes)
    {
        s.Mix(Pluck(NoteFreq(note), 0.9f, 0.6f, rng), at, 0.4f);
        at += 0.05f;
    }
    // After eight plucks the running time is 8 * 0.05 = 0.4 s, so the chime falls on the next step
    // of the run and ends at 1.4 s, inside the canvas.
    s.Mix(Chime(NoteFreq(91), 1.0f), at, 0.3f);
    return s;
}

CSignal OnFinal(CRandom& rng)
{
    CSignal s = Arpeggio({60, 64, 67, 72, 76, 79}, 0.1f, 2.0f, rng);
    // The pad chord enters at 0.6 s, one step after the last of six arpeggio notes, and lasts 2 s,
    // ending exactly with the 2.6 s signal. Five voices sound at once, hence the small gain of
    // 0.08 for each.
    for (const int note : {48, 60, 64, 67, 72})
    {
        CSignal pad = Tone(2.0f, NoteFreq(note), NoteFreq(note) * 1.003f, EWave::Saw);
        Filter(pad, EFilter::LowPass, 1800.0f, 900.0f);
        Shape(pad, {{0.0f, 0.0f}, {0.15f, 1.0f}, {1.2f, 0.7f}, {2.0f, 0.0f}});
        s.Mix(pad, 0.6f, 0.08f);
    }
    s.Mix(Bell(NoteFreq(84), 1.5f), 0.6f, 0.25f);
    return s;
}

CSignal LifeLost(CRandom&)
{
    CSignal s(1.1f);
    s.Mix(Note(76, 0.2f), 0.0f);
    s.Mix(Note(72, 0.2f), 0.2f);
    CSignal last = Note(69, 0.6f);
    // Applied to the last note before it is mixed, so that the first two stay steady.
    Tremolo(last, 6.0f, 0.3f);
    s.Mix(last, 0.4f);
    return s;
}

CSignal ButtonPress(CRandom& rng)
{
    return Click(rng);
}

CSignal MouseOver(CRandom&)
{
    CSignal s = Tone(0.06f, 1500.0f, 1700.0f);
    Shape(s, {{0.0f, 0.0f}, {0.004f, 1.0f}, {0.055f, 0.0f}});
    return s;
}

CSignal ItemSelect(CRandom&)
{
    CSignal s = Partials(0.18f, NoteFreq(88), {{1.0f, 1.0f, 0.05f}, {2.0f, 0.3f, 0.03f}});
    s.Fade(0.0f, 0.02f);
    return s;
}

CSignal ItemMismatch(CRandom&)
{
    CSignal s(0.3f);
    s.Mix(Note(52, 0.11f, EWave::Square), 0.0f);
    s.Mix(Note(47, 0.16f, EWave::Square), 0.12f);
    return s;
}

CSignal ItemDead(CRandom& rng)
{
    CSignal s(0.45f);
    s.Mix(NoiseHit(0.1f, EFilter::HighPass, 2000.0f, 4000.0f, 0.7f, 0.02f, rng), 0.0f, 0.5f);
    const int notes[] = {88, 91, 96};
    // The bells enter at 0.03, 0.08 and 0.13 s, overlapping into one upward sparkle; the last ends
    // at 0.43 s.
    for (int k = 0; k < 3; ++k)
        s.Mix(Bell(NoteFreq(notes[k]), 0.3f), 0.03f + 0.05f * k, 0.3f);
    return s;
}

CSignal FieldOpen(CRandom& rng)
{
    CSignal s(0.7f);
    s.Mix(Whoosh(0.4f, 400.0f, 3000.0f, rng), 0.0f, 0.6f);
    s.Mix(Chime(NoteFreq(84), 0.35f), 0.3f, 0.4f);
    return s;
}

CSignal FieldClose(CRandom& rng)
{
    CSignal s(0.55f);
    s.Mix(Whoosh(0.4f, 3000.0f, 400.0f, rng), 0.0f, 0.6f);
    // The knock lands just before the whoosh runs out at 0.4 s, so the movement seems to end in a
    // stop.
    s.Mix(Knock(220.0f, 0.15f, rng), 0.38f, 0.5f);
    return s;
}

CSignal ChestOpen(CRandom& rng)
{
    CSignal s(1.1f);
    s.Mix(Creak(0.4f, 30.0f, 60.0f, 800.0f, rng), 0.0f);
    // Starts 0.05 s before the creak ends so that no gap opens between the two; its 0.68 s finish
    // at 1.03 s.
    s.Mix(Arpeggio({84, 88, 91, 96}, 0.07f, 0.4f, rng), 0.35f, 0.7f);
    return s;
}

CSignal LockOpen(CRandom& rng)
{
    CSignal s(0.4f);
    // Two clicks 0.09 s apart, the second ringing at 2600 Hz instead of 3200; the bell then takes
    // the third step at 0.18 s.
    for (int k = 0; k < 2; ++k)
    {
        s.Mix(NoiseHit(0.03f, EFilter::HighPass, 4000.0f, 4000.0f, 0.7f, 0.004f, rng), 0.09f * k, 0.6f);
        s.Mix(Partials(0.1f, 3200.0f - 600.0f * k, {{1.0f, 1.0f, 0.015f}, {1.5f, 0.5f, 0.01f}}), 0.09f * k,
              0.4f);
    }
    s.Mix(Bell(NoteFreq(91), 0.2f), 0.18f, 0.2f);
    return s;
}

CSignal StoneDead(CRandom& rng)
{
    CSignal s(0.6f);
    s.Mix(Thump(110.0f, 60.0f, 0.4f, 0.08f), 0.0f, 0.7f);
    // Each fragment gets its own starting band, time and loudness. The latest can start at 0.4 s
    // and lasts 0.04 s, so the rubble is over before the canvas ends.
    for (int k = 0; k < 20; ++k)
        s.Mix(NoiseHit(0.04f, EFilter::BandPass, rng.Range(800.0f, 3000.0f), 600.0f, 1.0f, 0.006f, rng),
              rng.Range(0.0f, 0.4f), rng.Range(0.2f, 0.6f));
    return s;
}

CSignal HatchEggMini(CRandom& rng)
{
    CSignal s = Crackle(0.35f, 4, 0.8f, rng);
    // The pitch rises here, against the usual fall of a thump, which turns the thud into a small
    // pop.
    s.Mix(Thump(500.0f, 800.0f, 0.08f, 0.02f), 0.32f, 0.3f);
    return s;
}

CSignal EggsCollect(CRandom&)
{
    CSignal s(0.3f);
    s.Mix(Thump(400.0f, 900.0f, 0.06f, 0.015f), 0.0f, 0.5f);
    s.Mix(Bell(NoteFreq(84), 0.25f), 0.03f, 0.4f);
    return s;
}

// The same recipe as EggsCollect with the bell seven semitones higher; keep the two in step when
// changing either.
CSignal EggsCollectHigh(CRandom&)
{
    CSignal s(0.3f);
    s.Mix(Thump(500.0f, 1100.0f, 0.06f, 0.015f), 0.0f, 0.5f);
    s.Mix(Bell(NoteFreq(91), 0.25f), 0.03f, 0.4f);
    return s;
}

CSignal LevelComplete(CRandom& rng)
{
    CSignal s = Arpeggio({72, 76, 79, 84}, 0.11f, 1.6f, rng);
    for (const int note : {72, 76, 79})
    {
        CSignal lead = Note(note, 1.2f, EWave::Square);
        // The sustained chord comes in just after the arpeggio's fourth note, which starts at 0.33
        // s.
        s.Mix(lead, 0.45f, 0.12f);
    }
    s.Mix(Chime(NoteFreq(96), 1.2f), 0.45f, 0.3f);
    return s;
}

CSignal GameOver(CRandom&)
{
    CSignal s(1.8f);
    const int notes[] = {67, 64, 60};
    for (int k = 0; k < 3; ++k)
        s.Mix(Note(notes[k], 0.3f, EWave::Square), 0.3f * k, 0.5f);
    // Starts as the third note ends and slides down a whole octave, filling the canvas exactly to
    // 1.8 s.
    CSignal slide = Tone(0.9f, NoteFreq(55), NoteFreq(43), EWave::Triangle);
    Shape(slide, {{0.0f, 0.0f}, {0.02f, 1.0f}, {0.9f, 0.0f}});
    s.Mix(slide, 0.9f);
    return s;
}

CSignal MoveStone(CRandom& rng)
{
    CSignal s = WhiteNoise(0.5f, rng);
    Filter(s, EFilter::LowPass, 700.0f, 500.0f);
    Tremolo(s, 23.0f, 0.6f);
    // Shaping comes last so that the filtered, pulsing noise still starts and ends at zero.
    Shape(s, {{0.0f, 0.0f}, {0.08f, 1.0f}, {0.35f, 0.8f}, {0.5f, 0.0f}});
    return s;
}

CSignal Turn(CRandom& rng)
{
    CSignal s = Knock(420.0f, 0.18f, rng);
    s.Fade(0.0f, 0.04f);
    return s;
}

CSignal PuzzleCoupling(CRandom& rng)
{
    CSignal s(0.4f);
    s.Mix(Click(rng), 0.0f);
    s.Mix(Chime(NoteFreq(81), 0.35f), 0.02f, 0.4f);
    return s;
}

CSignal PuzzleRotate(CRandom& rng)
{
    CSignal s(0.25f);
    s.Mix(Whoosh(0.15f, 800.0f, 2500.0f, rng), 0.0f, 0.5f);
    s.Mix(Click(rng), 0.14f, 0.7f);
    return s;
}

CSignal BrickNoCombination(CRandom&)
{
    CSignal s = Tone(0.3f, 180.0f, 150.0f, EWave::Triangle);
    s.Mix(Thump(120.0f, 80.0f, 0.3f, 0.05f), 0.0f, 0.6f);
    // The thump is already mixed in, so one envelope closes both layers together.
    Shape(s, {{0.0f, 0.0f}, {0.005f, 1.0f}, {0.3f, 0.0f}});
    return s;
}

CSignal BrickYesCombination(CRandom& rng)
{
    return Arpeggio({84, 91}, 0.1f, 0.3f, rng);
}

CSignal BrickSelect(CRandom& rng)
{
    CSignal s = Marimba(NoteFreq(81), 1.0f, rng);
    // Marimba takes no length, so the note goes onto a canvas of 0.15 s, whose end is then faded
    // to avoid a click.
    CSignal cut(0.15f);
    cut.Mix(s, 0.0f);
    cut.Fade(0.0f, 0.04f);
    return cut;
}

// A brick crumbling away: a dry crack as the stone splits, then its grit trickling off, thinning
// out within half a second.
CSignal BrickDestroy(CRandom& rng)
{
    CSignal s(0.5f);
    s.Mix(NoiseHit(0.04f, EFilter::HighPass, 2500.0f, 2500.0f, 0.7f, 0.005f, rng), 0.0f, 0.8f);
    s.Mix(Thump(190.0f, 90.0f, 0.12f, 0.025f), 0.0f, 0.5f);
    s.Mix(Crackle(0.1f, 4, 0.7f, rng), 0.01f, 0.45f);
    constexpr int kGrains = 16;
    for (int k = 0; k < kGrains; ++k)
    {
        // Runs from 0 to 15/16; without the cast the integer division would give 0 for every
        // grain.
        const float t = static_cast<float>(k) / kGrains;
        // Squaring t widens the gaps as the grains go on: k = 0 starts at 0.05 s, k = 8 at 0.14
        // and k = 15 at about 0.37, each plus up to 0.02 of jitter. The gain falls from 0.7 to
        // about 0.31 over the same run.
        s.Mix(NoiseHit(0.03f, EFilter::BandPass, rng.Range(1500.0f, 4500.0f), 1200.0f, 1.2f, 0.006f, rng),
              0.05f + 0.36f * t * t + rng.Range(0.0f, 0.02f), 0.7f * (1.0f - 0.6f * t));
    }
    s.Mix(NoiseHit(0.4f, EFilter::LowPass, 3000.0f, 800.0f, 0.7f, 0.15f, rng), 0.04f, 0.2f);
    s.Fade(0.0f, 0.05f);
    return s;
}

// A light wooden tick, over well before the next one a fifth of a second later.
CSignal ScoreCount(CRandom& rng)
{
    CSignal s(0.08f);
    // With a time constant of 0.012 s the ring is down to about a thousandth by 0.08 s, so the
    // short canvas cuts off nothing audible.
    s.Mix(Partials(0.08f, 1760.0f, {{1.0f, 1.0f, 0.012f}, {2.7f, 0.25f, 0.006f}}), 0.0f, 0.7f);
    s.Mix(NoiseHit(0.02f, EFilter::BandPass, 3000.0f, 2500.0f, 1.5f, 0.002f, rng), 0.0f, 0.25f);
    s.Fade(0.0f, 0.01f);
    return s;
}

} // namespace QLMSoundGen::Recipes
