/*
 * Provides the building blocks of synthesis: repeatable random numbers, mono sample buffers,
 * oscillators, noise, envelopes and filters. Generators return a new signal, and the shaping
 * functions then change it in place, so their order matters. Oscillators keep a phase in [0, 1)
 * and advance it by frequency over kRate for each sample, which lets the pitch change without a
 * jump in the wave. Random state lives only in the CRandom that the caller passes.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace QLMSoundGen
{

// The state itself only moves by a fixed odd step; the shifts and multiplications scramble a copy,
// so the output never feeds back into the sequence.
std::uint64_t CRandom::Next()
{
    std::uint64_t z = (m_uState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float CRandom::Float()
{
    // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 /
    // 16777216, so rounding never yields 1.
    return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
}

int CRandom::Int(int lo, int hi)
{
    // Needs lo <= hi. For 1 to 6 the span is 6, and the remainders 0 to 5 are moved up by lo.
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(Next() % span);
}

std::uint64_t HashName(std::string_view name)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : name)
    {
        // The cast keeps characters above 127 from being sign-extended, which would make the hash
        // depend on whether char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// The length is rounded to the nearest sample, so 0.5 seconds gives 22050; a negative length gives
// an empty signal.
CSignal::CSignal(float seconds)
    : m_Samples(static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * kRate)), 0.0f)
{
}

void CSignal::Mix(const CSignal& other, float at, float gain)
{
    const auto start = static_cast<std::size_t>(std::max(0.0f, at) * kRate);
    // Also keeps the subtraction below from wrapping when the start lies past the end.
    if (start >= m_Samples.size())
        return;
    const std::size_t count = std::min(other.Size(), m_Samples.size() - start);
    for (std::size_t i = 0; i < count; ++i)
        m_Samples[start + i] += gain * other[i];
}

void CSignal::Scale(float gain)
{
    for (float& x : m_Samples)
        x *= gain;
}

float CSignal::Peak() const
{
    float peak = 0.0f;
    for (const float x : m_Samples)
        peak = std::max(peak, std::fabs(x));
    return peak;
}

void CSignal::Fade(float inSeconds, float outSeconds)
{
    // Each ramp is cut to the signal's length. Where the two overlap, both gains apply. A ramp of
    // 0.01 seconds covers 441 samples, with gains of 0, 1/441, 2/441 and so on from the outer end
    // inwards.
    const std::size_t n = m_Samples.size();
    const std::size_t in = std::min(n, static_cast<std::size_t>(inSeconds * kRate));
    const std::size_t out = std::min(n, static_cast<std::size_t>(outSeconds * kRate));
    for (std::size_t i = 0; i < in; ++i)
        m_Samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i)
        m_Samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

namespace
{

// Smooths the jump of a saw or square over one sample so high notes do not alias into hiss.
float PolyBlep(float phase, float step)
{
    // The correction runs from 0 to 1 in the step before the wrap and from -1 back to 0 in the
    // step after it. Subtracted from a saw at phase 0, it turns -1 into 0, the middle of the jump.
    if (phase < step)
    {
        const float t = phase / step;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - step)
    {
        const float t = (phase - 1.0f) / step;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float WaveSample(EWave wave, float phase, float step)
{
    switch (wave)
    {
    case EWave::Sine:
        return std::sin(2.0f * kPi * phase);
    case EWave::Triangle:
        return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case EWave::Saw:
        return 2.0f * phase - 1.0f - PolyBlep(phase, step);
    case EWave::Square:
    {
        // The square also falls at phase 0.5. Shifting the phase by half a cycle puts that edge at
        // the wrap, and the opposite sign suits a fall instead of a rise.
        float half = phase + 0.5f;
        if (half >= 1.0f)
            half -= 1.0f;
        return (phase < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase, step) - PolyBlep(half, step);
    }
    }
    return 0.0f;
}

} // namespace

CSignal Tone(float seconds, float f0, float f1, EWave wave)
{
    CSignal s(seconds);
    const std::size_t n = s.Size();
    // There are n - 1 steps between the first and last sample, so the last one plays at f1. Both
    // frequencies must be above zero, as they form a ratio that is raised to a power.
    const float ratio = n > 1 ? std::pow(f1 / f0, 1.0f / static_cast<float>(n - 1)) : 1.0f;
    float freq = f0;
    float phase = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        // A step below one half keeps the tone under half the sample rate and lets a single
        // subtraction bring the phase back into range.
        const float step = std::min(freq / kRate, 0.49f);
        s[i] = WaveSample(wave, phase, step);
        phase += step;
        if (phase >= 1.0f)
            phase -= 1.0f;
        freq *= ratio;
    }
    return s;
}

CSignal Sweep(std::initializer_list<SPoint> points, EWave wave)
{
    CSignal s(points.size() == 0 ? 0.0f : (points.end() - 1)->fTime);
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.Size(); ++i)
    {
        const float freq = Curve(points.begin(), points.end(), static_cast<float>(i) / kRate);
        // The lower bound matters here because a curve can go below zero, and a negative step
        // would push the phase out of [0, 1).
        const float step = std::clamp(freq / kRate, 0.0f, 0.49f);
        s[i] = WaveSample(wave, phase, step);
        phase += step;
        if (phase >= 1.0f)
            phase -= 1.0f;
    }
    return s;
}

// Takes one number per sample from rng, so changing the length changes whatever is drawn
// afterwards.
CSignal WhiteNoise(float seconds, CRandom& rng)
{
    CSignal s(seconds);
    for (std::size_t i = 0; i < s.Size(); ++i)
        s[i] = rng.Range(-1.0f, 1.0f);
    return s;
}

void Percussive(CSignal& s, float attack, float decay)
{
    const auto attackSamples = static_cast<std::size_t>(attack * kRate);
    // The factor per sample: after decay seconds the gain has fallen to 1/e, about 0.37. The fall
    // starts when the attack ends, and decay must be above zero.
    const float fall = std::exp(-1.0f / (decay * kRate));
    float gain = 1.0f;
    for (std::size_t i = 0; i < s.Size(); ++i)
    {
        if (i < attackSamples)
        {
            s[i] *= static_cast<float>(i) / static_cast<float>(attackSamples);
            continue;
        }
        s[i] *= gain;
        gain *= fall;
    }
}

float Curve(const SPoint* begin, const SPoint* end, float t)
{
    if (begin == end)
        return 0.0f;
    if (t <= begin->fTime)
        return begin->fValue;
    // The strict comparison lets two points share a time to make a sudden step, as a segment of
    // zero length is never chosen and so never divides by zero. Between (0, 0) and (0.06, 1), t =
    // 0.03 gives 0.5.
    for (const SPoint* p = begin + 1; p != end; ++p)
        if (t < p->fTime)
        {
            const SPoint& a = *(p - 1);
            return a.fValue + (t - a.fTime) / (p->fTime - a.fTime) * (p->fValue - a.fValue);
        }
    return (end - 1)->fValue;
}

void Shape(CSignal& s, std::initializer_list<SPoint> points)
{
    for (std::size_t i = 0; i < s.Size(); ++i)
        s[i] *= Curve(points.begin(), points.end(), static_cast<float>(i) / kRate);
}

void Tremolo(CSignal& s, float rate, float depth)
{
    for (std::size_t i = 0; i < s.Size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        s[i] *= 1.0f - depth * (0.5f - 0.5f * std::cos(2.0f * kPi * rate * t));
    }
}

// Replaces only the coefficients and keeps the filter's memory, so it can be retuned in the middle
// of a signal. Everything is divided by a0 so that Process needs no division. q must not be zero.
void CBiquad::Set(EFilter kind, float freq, float q)
{
    const float w = 2.0f * kPi * std::clamp(freq, 10.0f, 0.45f * kRate) / kRate;
    const float cw = std::cos(w);
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    switch (kind)
    {
    case EFilter::LowPass:
        b0 = b2 = (1.0f - cw) / 2.0f;
        b1 = 1.0f - cw;
        break;
    case EFilter::HighPass:
        b0 = b2 = (1.0f + cw) / 2.0f;
        b1 = -(1.0f + cw);
        break;
    case EFilter::BandPass:
        // With b1 left at zero this form passes the centre frequency at gain 1 whatever q is; q
        // only sets the width.
        b0 = alpha;
        b2 = -alpha;
        break;
    }
    m_fB0 = b0 / a0;
    m_fB1 = b1 / a0;
    m_fB2 = b2 / a0;
    m_fA1 = -2.0f * cw / a0;
    m_fA2 = (1.0f - alpha) / a0;
}

void Filter(CSignal& s, EFilter kind, float f0, float f1, float q)
{
    // Coefficients follow the glide in small blocks: smooth enough, and far cheaper than per sample.
    constexpr std::size_t kBlock = 16;
    const std::size_t n = s.Size();
    const float span = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    CBiquad biquad;
    for (std::size_t i = 0; i < n; ++i)
    {
        // The glide is even in pitch, not in hertz: halfway from 400 to 1600 the corner is at 800.
        // Both ends must be above zero.
        if (i % kBlock == 0)
            biquad.Set(kind, f0 * std::pow(f1 / f0, static_cast<float>(i) / span), q);
        s[i] = biquad.Process(s[i]);
    }
}

float NoteFreq(int note)
{
    // Twelve notes double the frequency, so note 81 gives 880 Hz and note 60 about 261.6 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

} // namespace QLMSoundGen
