/*
 * Speaks short nonsense lines with a formant synthesizer driven by a string of letters. SpeakLine
 * picks letters, pitch curve and pace; BuildSegments turns the letters into timed targets; Say
 * goes through those sample by sample, easing its current state toward the target of the moment. A
 * saw and noise feed four resonators in series, followed by the nasal murmur and the stop bursts.
 * A capital vowel is stressed, a colon lengthens the sound before it and a space pauses. Random
 * choices come from the caller's CRandom, so its state decides the result.
 */
#include "VoiceSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace QLMSoundGen
{

namespace
{

// Seconds. The lead-in, tail and pause keep their length whatever the tempo, and the first two are
// part of every utterance's total.
constexpr float kLeadIn = 0.03f;
constexpr float kTail = 0.08f;
constexpr float kPause = 0.06f;
constexpr float kLongest = 1.15f;
constexpr float kShortest = 0.45f;

// Men's and women's voices, numbers 1..5: pitch, vocal tract, breath, brightness, speed. Each
// voice lies about two semitones or more from its neighbours in pitch and differs in timbre or pace too,
// so the five of a sex can be told apart by ear; each woman speaks well above the man of her number.
constexpr SSpeaker kMen[5] = {
    {102.0f, 1.00f, 0.08f, 1800.0f, 1.00f}, {88.0f, 0.93f, 0.18f, 1200.0f, 0.90f},
    {114.0f, 1.04f, 0.05f, 2500.0f, 1.05f}, {126.0f, 1.10f, 0.12f, 2000.0f, 1.18f},
    {140.0f, 1.12f, 0.25f, 2900.0f, 1.28f},
};
constexpr SSpeaker kWomen[5] = {
    {182.0f, 1.12f, 0.08f, 2200.0f, 0.95f}, {160.0f, 1.08f, 0.30f, 2000.0f, 0.90f},
    {204.0f, 1.16f, 0.12f, 2600.0f, 1.05f}, {228.0f, 1.20f, 0.20f, 3000.0f, 1.10f},
    {262.0f, 1.26f, 0.15f, 3300.0f, 1.20f},
};

// Vowels and sonorants: length and the first three formants of an adult man's voice.
struct SPhone
{
    char cName;
    float fSeconds;
    float aFormant[3];
    float fVoice;
    float fNasal;
};
constexpr SPhone kPhones[] = {
    {'a', 0.13f, {730.0f, 1090.0f, 2440.0f}, 1.0f, 0.0f},
    {'e', 0.12f, {530.0f, 1840.0f, 2480.0f}, 1.0f, 0.0f},
    {'i', 0.11f, {300.0f, 2250.0f, 2950.0f}, 1.0f, 0.0f},
    {'o', 0.13f, {570.0f, 840.0f, 2410.0f}, 1.0f, 0.0f},
    {'u', 0.12f, {320.0f, 870.0f, 2240.0f}, 1.0f, 0.0f},
    {'m', 0.07f, {250.0f, 1100.0f, 2300.0f}, 0.5f, 1.0f},
    {'n', 0.07f, {250.0f, 1700.0f, 2600.0f}, 0.5f, 1.0f},
    {'w', 0.06f, {300.0f, 700.0f, 2200.0f}, 0.7f, 0.0f},
    {'r', 0.04f, {420.0f, 1300.0f, 1600.0f}, 0.6f, 0.0f},
};

// Stops: a closure, a burst of noise, and for the voiceless ones a breath before the vowel.
struct SStop
{
    char cName;
    float fClosure;
    bool bVoiced;
    float fBurstFreq;
    float aLocus[3]; // where the formants start their glide into the vowel
};
constexpr SStop kStops[] = {
    {'b', 0.05f, true, 700.0f, {250.0f, 900.0f, 2200.0f}},
    {'d', 0.045f, true, 3500.0f, {250.0f, 1700.0f, 2600.0f}},
    {'g', 0.05f, true, 2000.0f, {250.0f, 2100.0f, 2300.0f}},
    {'p', 0.06f, false, 800.0f, {250.0f, 900.0f, 2200.0f}},
    {'t', 0.05f, false, 4000.0f, {250.0f, 1700.0f, 2600.0f}},
    {'k', 0.055f, false, 2200.0f, {250.0f, 2100.0f, 2300.0f}},
};

// Case is ignored because a capital marks stress. Returns null for stops, 'h', spaces and unknown
// letters, and BuildSegments tells these apart.
const SPhone* FindPhone(char c)
{
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const SPhone& p : kPhones)
        if (p.cName == lower)
            return &p;
    return nullptr;
}

const SStop* FindStop(char c)
{
    for (const SStop& s : kStops)
        if (s.cName == c)
            return &s;
    return nullptr;
}

// What one segment should sound like. The sources default to zero, so a fresh target is silent,
// and BuildSegments replaces the default formants.
struct STarget
{
    float aFormant[3] = {730.0f, 1090.0f, 2440.0f};
    float fVoice = 0.0f;
    float fBreath = 0.0f;
    float fBurst = 0.0f;
    float fBurstFreq = 1000.0f;
    float fNasal = 0.0f;
    float fAccent = 0.0f; // semitones added while a stressed vowel sounds
};

struct SSegment
{
    float fSeconds;
    STarget Target;
};

// Formants of the next vowel or sonorant from index i on: breath and stops glide into it.
void NextFormants(const std::string& phones, std::size_t i, float scale, float* out)
{
    // Starting at i itself means a vowel finds its own formants, while the h of "hO" already takes
    // those of O. With nothing left to find, the first row, 'a', is used.
    for (; i < phones.size(); ++i)
        if (const SPhone* p = FindPhone(phones[i]))
        {
            for (int k = 0; k < 3; ++k)
                out[k] = p->aFormant[k] * scale;
            return;
        }
    for (int k = 0; k < 3; ++k)
        out[k] = kPhones[0].aFormant[k] * scale;
}

std::vector<SSegment> BuildSegments(const SSpeaker& speaker, const SUtterance& utterance)
{
    const std::string& phones = utterance.sPhones;
    const float scale = speaker.fFormantScale;
    const float tempo = speaker.fTempo * utterance.fTempo;
    std::vector<SSegment> segments;
    STarget rest;
    NextFormants(phones, 0, scale, rest.aFormant);
    segments.push_back({kLeadIn, rest});
    for (std::size_t i = 0; i < phones.size(); ++i)
    {
        const char c = phones[i];
        // Each colon adds 0.8 of the length: m::: is 1 + 3 * 0.8 = 3.4 times 0.07, or 0.238
        // seconds at tempo 1.
        std::size_t colons = 0;
        while (i + 1 + colons < phones.size() && phones[i + 1 + colons] == ':')
            ++colons;
        const float stretch = 1.0f + 0.8f * static_cast<float>(colons);
        STarget target;
        NextFormants(phones, i, scale, target.aFormant);
        if (c == ' ')
            segments.push_back({kPause, target});
        else if (c == 'h')
        {
            target.fBreath = 0.8f;
            segments.push_back({0.07f * stretch / tempo, target});
        }
        else if (const SPhone* phone = FindPhone(c))
        {
            const bool stressed = std::isupper(static_cast<unsigned char>(c)) != 0;
            target.fVoice = phone->fVoice * (stressed ? 1.0f : 0.75f);
            target.fNasal = phone->fNasal;
            target.fAccent = stressed ? 2.0f : 0.0f;
            segments.push_back({phone->fSeconds * (stressed ? 1.3f : 1.0f) * stretch / tempo, target});
        }
        else if (const SStop* stop = FindStop(c))
        {
            // The mouth closes at the stop's own locus while `target` keeps the following sound's
            // formants, and the glide between them gives the consonant its colour.
            STarget closure = target;
            for (int k = 0; k < 3; ++k)
                closure.aFormant[k] = stop->aLocus[k] * scale;
            closure.fVoice = stop->bVoiced ? 0.12f : 0.0f;
            segments.push_back({stop->fClosure / tempo, closure});
            // The same closure is reused with noise switched on, so the voicing carries through
            // the burst. The burst's 12 milliseconds do not follow the tempo.
            closure.fBurst = stop->bVoiced ? 0.6f : 1.0f;
            closure.fBurstFreq = stop->fBurstFreq * scale;
            segments.push_back({0.012f, closure});
            if (!stop->bVoiced)
            {
                target.fBreath = 0.5f;
                segments.push_back({0.03f / tempo, target});
            }
        }
        i += colons;
    }
    // The lead-in guarantees a last segment. Keeping its formants and nasality lets the sound die
    // away in place instead of changing as it fades.
    STarget tail = segments.back().Target;
    tail.fVoice = tail.fBreath = tail.fBurst = 0.0f;
    segments.push_back({kTail, tail});
    return segments;
}

// A two-pole resonance with unity gain at 0 Hz, so a cascade of them keeps its level as formants move.
class CResonator
{
public:
    // The bandwidth sets the pole radius, below 1 for a positive bandwidth so the ringing decays,
    // and the frequency sets the angle. The two past outputs are left alone, so retuning during a
    // sound does not restart it.
    void Set(float freq, float bandwidth)
    {
        const float r = std::exp(-kPi * bandwidth / kRate);
        m_fC = -r * r;
        m_fB = 2.0f * r * std::cos(2.0f * kPi * freq / kRate);
        m_fA = 1.0f - m_fB - m_fC;
    }
    float Process(float x)
    {
        const float y = m_fA * x + m_fB * m_fY1 + m_fC * m_fY2;
        m_fY2 = m_fY1;
        m_fY1 = y;
        return y;
    }

private:
    float m_fA = 1.0f, m_fB = 0.0f, m_fC = 0.0f, m_fY1 = 0.0f, m_fY2 = 0.0f;
};

// Per-sample share of the remaining distance for a one-pole follower: after `seconds` about 63
// percent of a step is covered, after three times that about 95.
float Smoothing(float seconds)
{
    return 1.0f - std::exp(-1.0f / (seconds * kRate));
}

} // namespace

SSpeaker GetSpeaker(bool female, int number)
{
    const int index = std::clamp(number, 1, 5) - 1;
    return female ? kWomen[index] : kMen[index];
}

// Adds up the same segments Say will render but draws no random numbers, so timing a trial phrase
// leaves the sequence alone.
float UtteranceSeconds(const SSpeaker& speaker, const SUtterance& utterance)
{
    float total = 0.0f;
    for (const SSegment& segment : BuildSegments(speaker, utterance))
        total += segment.fSeconds;
    return total;
}

CSignal Say(const SSpeaker& speaker, const SUtterance& utterance, CRandom& rng)
{
    const std::vector<SSegment> segments = BuildSegments(speaker, utterance);
    float total = 0.0f;
    for (const SSegment& segment : segments)
        total += segment.fSeconds;
    CSignal out(total);

    // Bursts follow fastest, since their 12 millisecond segment is eight time constants of 1.5;
    // formants and accent move slowly enough to glide.
    const float formantRate = Smoothing(0.02f), levelRate = Smoothing(0.007f), burstRate = Smoothing(0.0015f),
                accentRate = Smoothing(0.05f), jitterRate = Smoothing(0.03f);
    const float bandwidth[4] = {80.0f, 100.0f, 140.0f, 250.0f};
    const float tiltLoss = std::exp(-2.0f * kPi * speaker.fTilt / kRate);
    const float nasalLoss = std::exp(-2.0f * kPi * 450.0f / kRate);
    STarget now = segments.front().Target;
    CResonator cascade[4];
    CBiquad burstFilter;
    float phase = 0.0f, buzz = 0.0f, murmur = 0.0f, previous = 0.0f;
    float jitter = 0.0f, jitterGoal = 0.0f;
    std::size_t segment = 0;
    float segmentEnd = segments.front().fSeconds;
    for (std::size_t i = 0; i < out.Size(); ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        // A loop rather than a single step, in case a segment is shorter than one sample. The last
        // segment is held if rounding leaves samples over.
        while (t >= segmentEnd && segment + 1 < segments.size())
            segmentEnd += segments[++segment].fSeconds;
        const STarget& goal = segments[segment].Target;
        for (int k = 0; k < 3; ++k)
            now.aFormant[k] += formantRate * (goal.aFormant[k] - now.aFormant[k]);
        now.fVoice += levelRate * (goal.fVoice - now.fVoice);
        now.fBreath += levelRate * (goal.fBreath - now.fBreath);
        now.fNasal += levelRate * (goal.fNasal - now.fNasal);
        now.fBurst += burstRate * (goal.fBurst - now.fBurst);
        now.fAccent += accentRate * (goal.fAccent - now.fAccent);
        if (i % 441 == 0)
            jitterGoal = rng.Range(-0.3f, 0.3f);
        jitter += jitterRate * (jitterGoal - jitter);

        // Coefficients are refreshed on every eighth sample, which saves exp and cos on the rest.
        // Sample 0 is included, so the filters are set before their first use.
        if (i % 8 == 0)
        {
            for (int k = 0; k < 3; ++k)
                cascade[k].Set(now.aFormant[k], bandwidth[k]);
            cascade[3].Set(3400.0f * speaker.fFormantScale, bandwidth[3]);
            burstFilter.Set(EFilter::BandPass, now.fBurstFreq, 1.2f);
        }

        const float semitones =
            Curve(utterance.Pitch.data(), utterance.Pitch.data() + utterance.Pitch.size(), t / total) +
            now.fAccent + jitter + 0.15f * std::sin(2.0f * kPi * 5.5f * t);
        // The fraction of a pitch cycle covered by one sample. Two semitones above 102 Hz is 102 *
        // 2^(2/12), about 114.5 Hz.
        const float step = speaker.fPitch * std::pow(2.0f, semitones / 12.0f) / kRate;
        phase += step;
        if (phase >= 1.0f)
            phase -= 1.0f;
        // The glottis: a saw softened above the speaker's tilt, breath louder while it is open.
        buzz = (1.0f - tiltLoss) * (2.0f * phase - 1.0f) + tiltLoss * buzz;
        const float noise = rng.Range(-1.0f, 1.0f);
        const float breath = now.fBreath + (speaker.fBreath + utterance.fExtraBreath) * now.fVoice;
        float x = now.fVoice * buzz + 0.4f * breath * noise * (phase < 0.5f ? 1.0f : 0.6f);
        for (CResonator& r : cascade)
            x = r.Process(x);
        // Closed lips: only the low murmur comes out of the nose.
        murmur = (1.0f - nasalLoss) * x + nasalLoss * murmur;
        x = x * (1.0f - now.fNasal) + 2.0f * murmur * now.fNasal;
        // Added after the resonators, so vowel formants do not shape it. The noise is drawn even
        // when the burst is zero, which keeps the random sequence independent of it.
        x += 0.3f * now.fBurst * burstFilter.Process(rng.Range(-1.0f, 1.0f));
        // The mouth radiates the slope of the air flow, which brightens the sound.
        out[i] = x - 0.9f * previous;
        // Keeps the value from before the slope was taken: a steady level comes out at a tenth.
        previous = x;
    }
    out.Fade(0.005f, 0.02f);
    return out;
}

namespace
{

// Strings together at least one syllable of consonant and vowel, some closed by m or n: "bakOm
// teno" is four, with stress on the second and a pause after it. Repeated letters in the two
// strings are drawn more often; 'a' fills three of ten vowel places.
std::string Babble(CRandom& rng, int syllables)
{
    static const char kOnsets[] = "bdgkmnthwrkmtnb";
    static const char kVowels[] = "aaooueeiau";
    const int stressed = rng.Int(0, syllables - 1);
    const int pauseAfter = syllables > 3 ? rng.Int(1, syllables - 2) : -1;
    std::string phones;
    for (int s = 0; s < syllables; ++s)
    {
        phones += kOnsets[rng.Int(0, static_cast<int>(std::strlen(kOnsets)) - 1)];
        char vowel = kVowels[rng.Int(0, static_cast<int>(std::strlen(kVowels)) - 1)];
        if (s == stressed)
            vowel = static_cast<char>(std::toupper(static_cast<unsigned char>(vowel)));
        phones += vowel;
        if (rng.Chance(0.15f))
            phones += rng.Chance(0.5f) ? 'm' : 'n';
        if (s == pauseAfter)
            phones += ' ';
    }
    return phones;
}

// Moves each pitch by up to a semitone but leaves the times alone, so the points stay in order.
std::vector<SPoint> Wobble(std::initializer_list<SPoint> points, CRandom& rng)
{
    std::vector<SPoint> out(points);
    for (SPoint& p : out)
        p.fValue += rng.Range(-1.0f, 1.0f);
    return out;
}

} // namespace

CSignal SpeakLine(const SSpeaker& speaker, EVoiceLine line, CRandom& rng)
{
    SUtterance utterance;
    switch (line)
    {
    case EVoiceLine::Dialog1:
    case EVoiceLine::Dialog2:
    case EVoiceLine::Dialog3:
    {
        const bool excited = line == EVoiceLine::Dialog3;
        utterance.fTempo = excited ? 1.15f : 1.0f;
        if (line == EVoiceLine::Dialog1)
            utterance.Pitch = Wobble({{0.0f, 1.0f}, {0.3f, 2.0f}, {1.0f, -3.0f}}, rng);
        else if (line == EVoiceLine::Dialog2)
            utterance.Pitch = Wobble({{0.0f, 0.0f}, {0.6f, -1.0f}, {1.0f, 4.0f}}, rng);
        else
            utterance.Pitch = Wobble({{0.0f, 3.0f}, {0.5f, 1.0f}, {1.0f, -2.0f}}, rng);
        // Fewer syllables until the line fits; a slow speaker says less.
        for (int syllables = rng.Int(4, 6); syllables >= 2; --syllables)
        {
            // Each try babbles a new phrase instead of cutting the last one. Two syllables are
            // kept even when they run over.
            utterance.sPhones = Babble(rng, syllables);
            if (UtteranceSeconds(speaker, utterance) <= kLongest)
                break;
        }
        break;
    }
    case EVoiceLine::In:
        utterance.sPhones = "hm:::";
        utterance.Pitch = Wobble({{0.0f, -1.0f}, {0.4f, 2.0f}, {1.0f, -4.0f}}, rng);
        break;
    case EVoiceLine::Go1:
        utterance.sPhones = "hO::";
        utterance.Pitch = Wobble({{0.0f, 2.0f}, {0.3f, 4.0f}, {1.0f, -4.0f}}, rng);
        break;
    case EVoiceLine::Go2:
        utterance.sPhones = "hahO::";
        utterance.Pitch = Wobble({{0.0f, 2.0f}, {0.4f, 1.0f}, {0.55f, 5.0f}, {1.0f, -2.0f}}, rng);
        break;
    }
    CSignal voice = Say(speaker, utterance, rng);
    // "hm:::" at tempo 1 takes 0.03 + 0.07 + 0.238 + 0.08 = 0.418 seconds, so it gets padded. The
    // voice sits at the start and the silence follows.
    if (voice.Seconds() >= kShortest)
        return voice;
    CSignal padded(kShortest);
    padded.Mix(voice, 0.0f);
    return padded;
}

} // namespace QLMSoundGen
