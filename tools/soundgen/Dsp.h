#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace QLMSoundGen
{

// Every effect, voice and music track is rendered at this rate.
inline constexpr int kRate = 44100;
inline constexpr float kPi = 3.14159265358979f;

// Deterministic random numbers (SplitMix64): the same seed renders the same samples on every run.
class CRandom
{
public:
    explicit CRandom(std::uint64_t seed) : m_uState(seed) {}
    std::uint64_t Next();
    // Uniform in [0, 1).
    float Float();
    float Range(float lo, float hi) { return lo + (hi - lo) * Float(); }
    // Uniform in [lo, hi], both included.
    int Int(int lo, int hi);
    bool Chance(float p) { return Float() < p; }

private:
    std::uint64_t m_uState;
};

// FNV-1a of a name: each sound draws from its own stable stream of random numbers.
std::uint64_t HashName(std::string_view name);

// A mono signal at kRate, the unit every recipe builds and mixes.
class CSignal
{
public:
    CSignal() = default;
    explicit CSignal(float seconds);

    std::size_t Size() const { return m_Samples.size(); }
    float Seconds() const { return static_cast<float>(m_Samples.size()) / kRate; }
    float* Data() { return m_Samples.data(); }
    const float* Data() const { return m_Samples.data(); }
    float& operator[](std::size_t i) { return m_Samples[i]; }
    float operator[](std::size_t i) const { return m_Samples[i]; }

    // Adds `other` from `at` seconds on, scaled by gain; whatever falls past the end is dropped.
    void Mix(const CSignal& other, float at, float gain = 1.0f);
    void Scale(float gain);
    float Peak() const;
    // Linear ramps at both ends, so a sound never starts or stops with a click.
    void Fade(float inSeconds, float outSeconds);

private:
    std::vector<float> m_Samples;
};

// A point of a piecewise-linear curve: a gain, a pitch or a frequency at a time in seconds.
struct SPoint
{
    float fTime;
    float fValue;
};
// The curve through points sorted by time at t; flat before the first and after the last.
float Curve(const SPoint* begin, const SPoint* end, float t);

enum class EWave
{
    Sine,
    Triangle,
    Saw,
    Square
};

// A full-scale tone whose pitch glides exponentially from f0 to f1 over its length.
CSignal Tone(float seconds, float f0, float f1, EWave wave = EWave::Sine);
// A full-scale tone following a frequency curve (Hz) that ends with its last point.
CSignal Sweep(std::initializer_list<SPoint> points, EWave wave = EWave::Sine);
CSignal WhiteNoise(float seconds, CRandom& rng);

// Linear attack, then exponential decay with the given time constant.
void Percussive(CSignal& s, float attack, float decay);

// Multiplies by the gain curve through the points.
void Shape(CSignal& s, std::initializer_list<SPoint> points);
// Multiplies by 1 - depth * (0.5 - 0.5 cos(2 pi rate t)): a wobble that starts at full level.
void Tremolo(CSignal& s, float rate, float depth);

enum class EFilter
{
    LowPass,
    HighPass,
    BandPass
};

// A second-order filter section (the usual audio cookbook forms).
class CBiquad
{
public:
    void Set(EFilter kind, float freq, float q);
    float Process(float x)
    {
        const float y = m_fB0 * x + m_fZ1;
        m_fZ1 = m_fB1 * x - m_fA1 * y + m_fZ2;
        m_fZ2 = m_fB2 * x - m_fA2 * y;
        return y;
    }

private:
    float m_fB0 = 1.0f, m_fB1 = 0.0f, m_fB2 = 0.0f, m_fA1 = 0.0f, m_fA2 = 0.0f;
    float m_fZ1 = 0.0f, m_fZ2 = 0.0f;
};

// Filters in place; the corner glides exponentially from f0 to f1 over the signal.
void Filter(CSignal& s, EFilter kind, float f0, float f1, float q = 0.707f);

// Equal-tempered pitch of a MIDI note (69 = A4 = 440 Hz).
float NoteFreq(int note);

} // namespace QLMSoundGen
