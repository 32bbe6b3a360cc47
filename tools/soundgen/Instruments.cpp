/*
 * Builds playable instruments and noises by layering the tones, noise, filters and envelopes of
 * Dsp. Partials sums decaying sines for the chime, bell and marimba, while Thump and NoiseHit
 * supply the body and the attack of the knock and the drum. The plucked string, the flute and the
 * creak compute their samples directly. Each call returns a new signal that is not normalised, so
 * layers may add up beyond full scale. The caller's random stream advances with the draws, so
 * their number affects later sounds.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace QLMSoundGen
{

CSignal Partials(float seconds, float freq, std::initializer_list<SPartial> partials, float attack)
{
    CSignal sum(seconds);
    for (const SPartial& p : partials)
    {
        // Partials above the audible band would only fold back as noise.
        if (freq * p.fRatio >= 0.45f * kRate)
            continue;
        // Each partial keeps one pitch but has its own decay, so the tone colour changes as the
        // shorter ones die away.
        CSignal partial = Tone(seconds, freq * p.fRatio, freq * p.fRatio);
        Percussive(partial, attack, p.fDecay);
        sum.Mix(partial, 0.0f, p.fGain);
    }
    // Whatever still rings at the end is faded, not cut.
    sum.Fade(0.0f, 0.2f * seconds);
    return sum;
}

CSignal Chime(float freq, float seconds)
{
    return Partials(seconds, freq,
                    {{1.0f, 1.0f, 0.9f}, {2.0f, 0.25f, 0.45f}, {3.01f, 0.12f, 0.25f}, {4.2f, 0.06f, 0.15f}},
                    0.004f);
}

CSignal Bell(float freq, float seconds)
{
    return Partials(seconds, freq,
                    {{1.0f, 1.0f, 0.7f}, {2.76f, 0.35f, 0.3f}, {5.4f, 0.18f, 0.12f}, {8.93f, 0.08f, 0.06f}});
}

CSignal Marimba(float freq, float velocity, CRandom& rng)
{
    // Low bars ring longer, as on the real instrument.
    const float ring = std::clamp(180.0f / freq, 0.25f, 0.9f);
    // Three time constants leave about 5 percent of the fundamental at the end. At 440 Hz ring is
    // about 0.41, so the note lasts about 1.23 seconds.
    CSignal bar =
        Partials(ring * 3.0f, freq,
                 {{1.0f, 1.0f, ring}, {3.93f, 0.3f * velocity, 0.08f}, {9.2f, 0.1f * velocity, 0.025f}});
    // velocity scales the upper partials and this click but not the fundamental, so a harder
    // stroke sounds brighter more than louder.
    bar.Mix(NoiseHit(0.02f, EFilter::LowPass, 2500.0f, 1500.0f, 0.7f, 0.003f, rng), 0.0f, 0.25f * velocity);
    return bar;
}

CSignal Pluck(float freq, float seconds, float brightness, CRandom& rng)
{
    // The line holds one period of the string, so its length sets the pitch: 220 Hz gives 200
    // samples. At least two are needed to average neighbours.
    const auto period = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(kRate / freq)));
    std::vector<float> line(period);
    float smooth = 0.0f;
    // At brightness 1 the line is raw noise; at 0 each sample moves only a fifth of the way to the
    // new value, which leaves a duller start.
    const float keep = 0.2f + 0.8f * brightness;
    for (float& x : line)
    {
        smooth += keep * (rng.Range(-1.0f, 1.0f) - smooth);
        x = smooth;
    }
    CSignal s(seconds);
    // Loss per pass so a string rings for about a second whatever its pitch.
    const float loss = std::pow(0.001f, 1.0f / (freq * 1.2f));
    std::size_t pos = 0;
    for (std::size_t i = 0; i < s.Size(); ++i)
    {
        const std::size_t next = pos + 1 == period ? 0 : pos + 1;
        const float out = line[pos];
        // Averaging neighbours on every pass wears down the high frequencies first, as a string
        // does. After freq * 1.2 passes, which is 1.2 seconds, the loss alone has multiplied the
        // level by 0.001.
        line[pos] = loss * 0.5f * (line[pos] + line[next]);
        s[i] = out;
        pos = next;
    }
    s.Fade(0.001f, 0.01f);
    return s;
}

// The pitch glides over the full length, not over the decay, so with a short decay most of what is
// heard lies near f0.
CSignal Thump(float f0, float f1, float seconds, float decay)
{
    CSignal s = Tone(seconds, f0, f1);
    Percussive(s, 0.001f, decay);
    return s;
}

CSignal NoiseHit(float seconds, EFilter kind, float f0, float f1, float q, float decay, CRandom& rng)
{
    CSignal s = WhiteNoise(seconds, rng);
    // Filtering before the envelope lets the decay shape the filter's ringing as well, so the hit
    // still ends on time.
    Filter(s, kind, f0, f1, q);
    Percussive(s, 0.0005f, decay);
    return s;
}

CSignal Knock(float freq, float seconds, CRandom& rng)
{
    // For 100 Hz the body drops from 150 to 100, a shorter overtone from 270 to 260, and the click
    // sweeps from 800 down to 600.
    CSignal s = Thump(freq * 1.5f, freq, seconds, 0.05f);
    s.Mix(Thump(freq * 2.7f, freq * 2.6f, seconds, 0.02f), 0.0f, 0.4f);
    s.Mix(NoiseHit(0.04f, EFilter::BandPass, freq * 8.0f, freq * 6.0f, 1.5f, 0.006f, rng), 0.0f, 1.2f);
    return s;
}

CSignal HandDrum(float freq, bool slap, float velocity, CRandom& rng)
{
    // A slap shortens the body here, and below it gets a brighter, longer and louder burst of
    // noise. Unlike in Marimba, velocity scales the finished mix.
    CSignal s = Thump(freq * 1.4f, freq, 0.5f, slap ? 0.06f : 0.16f);
    s.Mix(Thump(freq * 2.3f, freq * 2.2f, 0.3f, 0.04f), 0.0f, 0.3f);
    s.Mix(NoiseHit(0.08f, EFilter::BandPass, slap ? 3000.0f : 1200.0f, 900.0f, 0.8f, slap ? 0.02f : 0.008f,
                   rng),
          0.0f, slap ? 1.4f : 0.5f);
    s.Scale(velocity);
    s.Fade(0.0f, 0.05f);
    return s;
}

CSignal Flute(float freq, float seconds, CRandom& rng)
{
    CSignal s(seconds);
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.Size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        // Vibrato stays off for the first 0.15 seconds and then grows to its full 0.4 percent of
        // the pitch at 0.4 seconds.
        const float depth = 0.004f * std::min(1.0f, std::max(0.0f, (t - 0.15f) * 4.0f));
        phase += freq * (1.0f + depth * std::sin(2.0f * kPi * 5.0f * t)) / kRate;
        if (phase >= 1.0f)
            phase -= 1.0f;
        s[i] = std::sin(2.0f * kPi * phase) + 0.15f * std::sin(4.0f * kPi * phase);
    }
    CSignal breath = WhiteNoise(seconds, rng);
    Filter(breath, EFilter::BandPass, freq * 2.0f, freq * 2.0f, 2.0f);
    s.Mix(breath, 0.0f, 0.12f);
    // Curve needs its points in time order, which holds here only while 0.7 * seconds is above
    // 0.06, so for notes longer than about 0.09 seconds.
    Shape(s, {{0.0f, 0.0f}, {0.06f, 1.0f}, {0.7f * seconds, 0.8f}, {seconds, 0.0f}});
    return s;
}

CSignal Shaker(float velocity, CRandom& rng)
{
    CSignal s = WhiteNoise(0.09f, rng);
    Filter(s, EFilter::HighPass, 5000.0f, 5000.0f);
    Shape(s, {{0.0f, 0.0f}, {0.015f, 1.0f}, {0.09f, 0.0f}});
    s.Scale(velocity);
    return s;
}

CSignal Creak(float seconds, float rate0, float rate1, float tone, CRandom& rng)
{
    CSignal s(seconds);
    float t = 0.0f;
    while (t < seconds)
    {
        // Each click is a single sample; the narrow filter below rings at tone on every one, and
        // that ringing is the sound heard.
        s[static_cast<std::size_t>(t * kRate)] += rng.Range(0.5f, 1.0f);
        // The rate glides from rate0 to rate1 with up to 20 percent of jitter either way. At 20
        // clicks a second the next one comes about 0.05 seconds later. Both rates must be above
        // zero.
        const float rate = rate0 * std::pow(rate1 / rate0, t / seconds) * rng.Range(0.8f, 1.2f);
        t += 1.0f / rate;
    }
    Filter(s, EFilter::BandPass, tone, tone * 1.15f, 6.0f);
    Shape(s, {{0.0f, 0.0f}, {0.3f * seconds, 1.0f}, {0.8f * seconds, 0.8f}, {seconds, 0.0f}});
    return s;
}

CSignal Crackle(float seconds, int count, float brightness, CRandom& rng)
{
    // The extra time lets a hit of 0.03 seconds that starts right at the end of the span finish.
    CSignal s(seconds + 0.05f);
    // At brightness 0.5 low is 2750 Hz, and the hits start between 2750 and 4950 before gliding
    // down to it.
    const float low = 1500.0f + 2500.0f * brightness;
    for (int k = 0; k < count; ++k)
    {
        const float at = rng.Range(0.0f, seconds);
        s.Mix(NoiseHit(0.03f, EFilter::BandPass, rng.Range(low, low * 1.8f), low, 1.2f,
                       rng.Range(0.002f, 0.006f), rng),
              at, rng.Range(0.4f, 1.0f));
    }
    return s;
}

CSignal Whoosh(float seconds, float f0, float f1, CRandom& rng)
{
    CSignal s = WhiteNoise(seconds, rng);
    Filter(s, EFilter::BandPass, f0, f1, 1.4f);
    // The swell peaks a little before the middle, while the band keeps gliding from f0 to f1 over
    // the whole length.
    Shape(s, {{0.0f, 0.0f}, {0.45f * seconds, 1.0f}, {seconds, 0.0f}});
    return s;
}

} // namespace QLMSoundGen
