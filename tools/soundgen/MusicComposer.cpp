/*
 * Composes a seamless stereo music track from a style and its seed. ComposeLoop sizes a circular
 * buffer and hands it to CArranger, which has CTunesmith write the melodies and then renders every
 * bar, using CKey to turn scale positions and chord roots into notes. Sound that runs past the end
 * of the buffer wraps to its start, and the reverb is circular too, so the track can repeat
 * without a seam. One generator serves the whole piece: adding, removing or reordering a draw
 * changes everything drawn after it.
 */
#include "MusicComposer.h"

#include "Instruments.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace QLMSoundGen
{

// Mixes a mono signal in at a time in seconds, wrapping round the end as often as its length
// requires. Times before zero or past the end are valid and land at the matching place in the
// loop.
void CStereoLoop::Add(const CSignal& signal, double at, float gain, float pan)
{
    const std::size_t frames = Frames();
    // An empty loop would otherwise cause a remainder by zero below.
    if (frames == 0)
        return;
    // Signed on purpose: start can be negative, and an unsigned remainder would give a wrong
    // position.
    const auto loopFrames = static_cast<long long>(frames);
    long long start = std::llround(at * kRate) % loopFrames;
    if (start < 0)
        start += loopFrames;
    // Equal-power panning: -1 gives angle 0 and only the left channel, 0 gives about 0.707 on each
    // side, 1 only the right. The squares of the two gains always add up to gain squared, so
    // loudness holds across the field.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi / 4.0f;
    const float left = gain * std::cos(angle), right = gain * std::sin(angle);
    auto index = static_cast<std::size_t>(start);
    for (std::size_t i = 0; i < signal.Size(); ++i)
    {
        m_Left[index] += left * signal[i];
        m_Right[index] += right * signal[i];
        if (++index == frames)
            index = 0;
    }
}

namespace
{

// Runs a filter over the loop twice and keeps the second pass: by then its memory holds the end of
// the loop, exactly what it would hold when the track comes round again.
template <class TFilter>
void RunCircular(TFilter& filter, const std::vector<float>& in, std::vector<float>& out)
{
    // The output of this pass is dropped; only the filter's memory matters. The filter must be
    // newly made for each run, and out must already be as long as in.
    for (const float x : in)
        filter.Process(x);
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = filter.Process(in[i]);
}

// A delay line that feeds back into itself through a one-pole low-pass, so the echoes get duller
// as they repeat. The delay must be at least 1 and the feedback below 1. At 0.78 a low tone needs
// about 28 trips to fall to a thousandth.
class CComb
{
public:
    CComb(std::size_t delay, float feedback, float damp)
        : m_Buffer(delay, 0.0f), m_fFeedback(feedback), m_fDamp(damp)
    {
    }
    float Process(float x)
    {
        // Read before it is overwritten: this is the value stored exactly one buffer length ago.
        const float y = m_Buffer[m_uPos];
        m_fStore = y * (1.0f - m_fDamp) + m_fStore * m_fDamp;
        m_Buffer[m_uPos] = x + m_fStore * m_fFeedback;
        if (++m_uPos == m_Buffer.size())
            m_uPos = 0;
        return y;
    }

private:
    std::vector<float> m_Buffer;
    float m_fFeedback, m_fDamp;
    // The low-pass memory, which is what makes high frequencies fade faster than low ones.
    float m_fStore = 0.0f;
    std::size_t m_uPos = 0;
};

// Thickens the echoes by smearing each one over time. A single 1 comes out as -1 at once, then as
// 1, 0.5, 0.25 and so on, one delay apart. The delay must be at least 1.
class CAllPass
{
public:
    explicit CAllPass(std::size_t delay) : m_Buffer(delay, 0.0f) {}
    float Process(float x)
    {
        const float held = m_Buffer[m_uPos];
        m_Buffer[m_uPos] = x + 0.5f * held;
        if (++m_uPos == m_Buffer.size())
            m_uPos = 0;
        return held - x;
    }

private:
    std::vector<float> m_Buffer;
    std::size_t m_uPos = 0;
};

// Four combs in parallel, then two all-passes; the right channel's delays are a little longer.
std::vector<float> Room(const std::vector<float>& in, std::size_t spread)
{
    // Unequal delays keep the echoes of the four combs from piling up at the same moments.
    const std::size_t combDelays[] = {1116, 1188, 1277, 1356};
    std::vector<float> sum(in.size(), 0.0f), part(in.size(), 0.0f);
    for (const std::size_t delay : combDelays)
    {
        CComb comb(delay + spread, 0.78f, 0.3f);
        RunCircular(comb, in, part);
        for (std::size_t i = 0; i < in.size(); ++i)
            sum[i] += 0.25f * part[i];
    }
    for (const std::size_t delay : {556, 441})
    {
        CAllPass allPass(delay + spread);
        RunCircular(allPass, sum, part);
        // The output becomes the input of the next stage without copying, and after the last stage
        // sum holds the result.
        sum.swap(part);
    }
    return sum;
}

} // namespace

void CStereoLoop::Reverb(float wet)
{
    // The mono mix is finished before either channel changes, so both sides reverberate the same
    // dry sound.
    std::vector<float> mono(Frames());
    for (std::size_t i = 0; i < Frames(); ++i)
        mono[i] = 0.5f * (m_Left[i] + m_Right[i]);
    const std::vector<float> left = Room(mono, 0);
    // Delays 23 samples longer make the right side differ from the left, which gives the room
    // width.
    const std::vector<float> right = Room(mono, 23);
    for (std::size_t i = 0; i < Frames(); ++i)
    {
        m_Left[i] += wet * left[i];
        m_Right[i] += wet * right[i];
    }
}

void CStereoLoop::Scale(float gain)
{
    for (std::size_t i = 0; i < Frames(); ++i)
    {
        m_Left[i] *= gain;
        m_Right[i] *= gain;
    }
}

float CStereoLoop::Peak() const
{
    // One peak for both channels, so scaling by it keeps the stereo balance. It is 0 for an empty
    // or silent loop.
    float peak = 0.0f;
    for (std::size_t i = 0; i < Frames(); ++i)
        peak = std::max({peak, std::fabs(m_Left[i]), std::fabs(m_Right[i])});
    return peak;
}

std::vector<float> CStereoLoop::Interleaved() const
{
    std::vector<float> out(2 * Frames());
    for (std::size_t i = 0; i < Frames(); ++i)
    {
        out[2 * i] = m_Left[i];
        out[2 * i + 1] = m_Right[i];
    }
    return out;
}

namespace
{

// The level the loudest sample is brought to, leaving headroom below full scale.
constexpr float kPeak = 0.7f;

// The key: its pentatonic for tunes, its seven-note scale for chords.
class CKey
{
public:
    CKey(int tonic, bool minor) : m_iTonic(tonic), m_bMinor(minor) {}

    // The index-th pentatonic note counted from the tonic; negative indices go below it.
    int Penta(int index) const
    {
        static constexpr int kMajor[5] = {0, 2, 4, 7, 9};
        static constexpr int kMinor[5] = {0, 3, 5, 7, 10};
        // Division rounded down, since plain integer division rounds towards zero. Index -1 gives
        // octave -1 and degree 4: in a major key that is 9 - 12, three semitones below the tonic.
        const int octave = index >= 0 ? index / 5 : -((4 - index) / 5);
        const int degree = index - 5 * octave;
        return m_iTonic + 12 * octave + (m_bMinor ? kMinor : kMajor)[degree];
    }

    // The triad on a root (semitones above the tonic) built from the key's own notes.
    void Triad(int root, int* out) const
    {
        static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
        static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
        const int* scale = m_bMinor ? kMinor : kMajor;
        // Reduces the root to 0..11, negative roots included, before looking it up. One outside
        // the scale is not found and gives 7, which the next line turns into degree 0, so it gets
        // the shape of the tonic chord.
        const int* found = std::find(scale, scale + 7, ((root % 12) + 12) % 12);
        const auto degree = static_cast<int>(found - scale) % 7;
        for (int k = 0; k < 3; ++k)
        {
            const int step = degree + 2 * k;
            // Results are semitones above the tonic, not absolute notes. In major, root 7 is
            // degree 4 and gives 7, 11 and 14: the last step is 8, which wraps to scale[1] = 2 and
            // needs the extra octave.
            out[k] = root + scale[step % 7] - scale[degree] + (step >= 7 ? 12 : 0);
        }
    }

    bool InChord(int note, int root) const
    {
        int triad[3];
        Triad(root, triad);
        for (const int tone : triad)
            if (((note - m_iTonic - tone) % 12 + 12) % 12 == 0)
                return true;
        return false;
    }

    int Tonic() const { return m_iTonic; }

private:
    int m_iTonic;
    bool m_bMinor;
};

// One melody note, timed in beats so that it does not depend on the tempo; Lead converts it to
// seconds.
struct SNote
{
    float fBeat; // from the start of its bar
    float fBeats;
    int iNote;
    float fVelocity;
};
using TBar = std::vector<SNote>;

struct SPhrase
{
    TBar aBars[4];
};

// Eighth-note rhythms of a bar ('x' starts a note); cadences leave room for a long last note.
constexpr const char* kRhythms[] = {"x.x.x...", "x..x..x.", "x.xx.x..", "x...x.x.",
                                    "xx.x..x.", "x.x..xx.", "x..x.x.x", "x...x..."};
// Exactly eight characters each, because Bar reads eight slots. The last start is at slot 4 or
// earlier, so the closing note always gets the full two beats.
constexpr const char* kCadences[] = {"x.x.x...", "x..x....", "xx.x....", "x.......", "x.xx...."};

// Writes melodies as a random walk over pentatonic indices. The position carries over from bar to
// bar, which keeps the tune connected. Key, style and generator are held by reference and must
// outlive it.
class CTunesmith
{
public:
    CTunesmith(const CKey& key, const SMusicStyle& style, CRandom& rng)
        : m_Key(key), m_Style(style), m_Rng(rng)
    {
    }

    SPhrase Phrase(int low, int high)
    {
        SPhrase phrase;
        // Each phrase starts from the middle of its range, so it does not depend on where the last
        // one ended.
        m_iIndex = (low + high) / 2;
        for (int bar = 0; bar < 4; ++bar)
            phrase.aBars[bar] = Bar(m_Style.aChords[bar], low, high, bar == 3);
        return phrase;
    }

    // The same phrase with a new answer in its last bar.
    SPhrase Vary(const SPhrase& phrase, int low, int high)
    {
        SPhrase varied = phrase;
        // The position is not reset, so the new bar walks on from wherever the previous call
        // stopped.
        varied.aBars[3] = Bar(m_Style.aChords[3], low, high, true);
        return varied;
    }

private:
    TBar Bar(int chord, int low, int high, bool cadence)
    {
        const char* rhythm = cadence ? kCadences[m_Rng.Int(0, static_cast<int>(std::size(kCadences)) - 1)]
                                     : kRhythms[m_Rng.Int(0, static_cast<int>(std::size(kRhythms)) - 1)];
        std::vector<int> onsets;
        for (int slot = 0; slot < 8; ++slot)
            if (rhythm[slot] == 'x')
                onsets.push_back(slot);
        // Single steps are listed twice, making them twice as likely as the others, and up
        // balances down so the walk does not drift.
        static constexpr int kSteps[] = {-2, -1, -1, 0, 1, 1, 2, -3, 3};
        TBar bar;
        for (std::size_t k = 0; k < onsets.size(); ++k)
        {
            const int slot = onsets[k];
            const bool last = k + 1 == onsets.size();
            // A note lasts until the next start or the end of the bar, so onsets at slots 3 and 6
            // give 1.5 beats.
            const int next = last ? 8 : onsets[k + 1];
            m_iIndex = std::clamp(m_iIndex + kSteps[m_Rng.Int(0, static_cast<int>(std::size(kSteps)) - 1)],
                                  low, high);
            // Strong beats rest on the chord; a phrase ends on its root.
            if (cadence && last)
                m_iIndex = Snap(m_iIndex, low, high,
                                [&](int note) { return (note - m_Key.Tonic() - chord) % 12 == 0; });
            else if (slot % 4 == 0)
                m_iIndex = Snap(m_iIndex, low, high, [&](int note) { return m_Key.InChord(note, chord); });
            const float velocity = slot % 4 == 0 ? 0.9f : m_Rng.Range(0.55f, 0.8f);
            // Slots are half beats, hence the 0.5; the length is capped at two beats.
            bar.push_back(
                {0.5f * slot, std::min(0.5f * (next - slot), 2.0f), m_Key.Penta(m_iIndex), velocity});
        }
        return bar;
    }

    template <class TFits> int Snap(int index, int low, int high, TFits fits) const
    {
        // Nearest first, and downwards on a tie. If nothing within three steps fits, the index
        // stays as it was: a major pentatonic has no note for root 5, so a cadence on that chord
        // keeps the walk's own note.
        for (const int d : {0, -1, 1, -2, 2, -3, 3})
        {
            const int candidate = index + d;
            if (candidate >= low && candidate <= high && fits(m_Key.Penta(candidate)))
                return candidate;
        }
        return index;
    }

    const CKey& m_Key;
    const SMusicStyle& m_Style;
    CRandom& m_Rng;
    int m_iIndex = 0;
};

// Brings a note into [low, low + 11] by whole octaves.
int IntoOctave(int note, int low)
{
    while (note < low)
        note += 12;
    while (note >= low + 12)
        note -= 12;
    return note;
}

// Renders the arrangement bar by bar into the loop. Each part computes its own voices and adds
// them at an absolute time in seconds, relying on the loop to wrap tails.
class CArranger
{
public:
    CArranger(const SMusicStyle& style, CStereoLoop& loop, CRandom& rng)
        : m_Style(style), m_Key(style.iKey, style.bMinor), m_Loop(loop), m_Rng(rng),
          m_fBeat(60.0f / style.fTempo)
    {
    }

    void Arrange()
    {
        // All melodies are written before anything is rendered, so their draws come first from the
        // generator.
        CTunesmith smith(m_Key, m_Style, m_Rng);
        const SPhrase a = smith.Phrase(3, 11);
        const SPhrase a2 = smith.Vary(a, 3, 11);
        const SPhrase b = smith.Phrase(5, 13);
        const SPhrase b2 = smith.Vary(b, 5, 13);
        // With 32 bars there are eight phrases, and the six in the middle walk through this list
        // once; longer pieces repeat it. With one or two phrases all are quiet and no lead plays.
        const SPhrase* order[] = {&a, &a2, &b, &a2, &b2, &a};
        // Whole phrases only: bars beyond a multiple of four get no new notes, just the tails of
        // earlier ones.
        const int phrases = m_Style.iBars / 4;
        for (int p = 0; p < phrases; ++p)
        {
            // The first and last phrases stay light, so the loop point is calm.
            const bool quiet = p == 0 || p == phrases - 1;
            for (int bar = 0; bar < 4; ++bar)
            {
                const double start = (4.0 * p + bar) * 4.0 * m_fBeat;
                const int chord = m_Style.aChords[bar];
                Pad(chord, start);
                Bass(chord, start, quiet);
                Drums(start, quiet, bar == 3);
                if (quiet)
                    Arpeggio(chord, start);
                else
                    Lead(order[static_cast<std::size_t>(p - 1) % std::size(order)]->aBars[bar], start);
            }
        }
    }

private:
    double Humanize() { return m_Rng.Range(-0.004f, 0.004f); }

    void Pad(int chord, double start)
    {
        int triad[3];
        m_Key.Triad(chord, triad);
        // The pad outlasts its bar by 1.2 s, releasing while the next chord swells over 0.6 s. The
        // last bar's release wraps into the first.
        const float seconds = 4.0f * m_fBeat + 1.2f;
        const float corner = m_Style.bMinor ? 700.0f : 1000.0f;
        for (int k = 0; k < 3; ++k)
        {
            // Folding each voice into notes 52 to 63 keeps the chords close together, so the pad
            // moves little when the harmony changes.
            const float freq = NoteFreq(IntoOctave(m_Key.Tonic() + triad[k], 52));
            // Two saws 0.4 percent either side of the pitch beat slowly: at 220 Hz they differ by
            // about 1.8 Hz.
            CSignal voice = Tone(seconds, freq * 0.996f, freq * 0.996f, EWave::Saw);
            voice.Mix(Tone(seconds, freq * 1.004f, freq * 1.004f, EWave::Saw), 0.0f);
            Filter(voice, EFilter::LowPass, corner, corner);
            Shape(voice, {{0.0f, 0.0f}, {0.6f, 1.0f}, {seconds - 1.2f, 0.9f}, {seconds, 0.0f}});
            m_Loop.Add(voice, start, 0.05f, k == 1 ? -0.5f : 0.5f);
        }
    }

    void Bass(int chord, double start, bool quiet)
    {
        const int root = IntoOctave(m_Key.Tonic() + chord, 36);
        const float beats[] = {0.0f, 2.5f};
        for (int k = 0; k < (quiet ? 1 : 2); ++k)
        {
            // Only the second note may move up to the fifth, so the root stays on the first beat.
            // The draw is made only when k is 1, so quiet bars use none.
            const int note = k == 1 && m_Rng.Chance(0.5f) ? root + 7 : root;
            CSignal tone = Tone(1.4f, NoteFreq(note), NoteFreq(note));
            tone.Mix(Tone(1.4f, NoteFreq(note), NoteFreq(note), EWave::Triangle), 0.0f, 0.3f);
            Percussive(tone, 0.01f, 0.45f);
            tone.Fade(0.0f, 0.2f);
            m_Loop.Add(tone, start + beats[k] * m_fBeat + Humanize(), 0.35f, 0.0f);
        }
    }

    void Drums(double start, bool quiet, bool fill)
    {
        static constexpr char kLow[] = "x.....x.x.......";
        static constexpr char kHigh[] = "....x.......x.x.";
        static constexpr char kFill[] = "....x.......xxxx";
        const double step = m_fBeat / 4.0;
        for (int s = 0; s < 16; ++s)
        {
            // Drawn once per sixteenth, even on empty ones, so that drums and shaker on the same
            // step stay together.
            const double at = start + s * step + Humanize();
            if (kLow[s] == 'x')
                m_Loop.Add(HandDrum(110.0f, false, m_Rng.Range(0.8f, 1.0f), m_Rng), at, quiet ? 0.2f : 0.35f,
                           -0.3f);
            // Hits off the beat are slaps, so the fill ends in three slaps after an open tone at
            // step 12.
            if (!quiet && (fill ? kFill : kHigh)[s] == 'x')
                m_Loop.Add(HandDrum(220.0f, s % 4 != 0, m_Rng.Range(0.6f, 0.9f), m_Rng), at, 0.22f, 0.35f);
            if (s % 2 == 0)
                m_Loop.Add(Shaker(s % 4 == 2 ? 1.0f : 0.6f, m_Rng), at, quiet ? 0.05f : 0.08f, 0.6f);
        }
    }

    // The instruments use different arguments: the mallet and the plucked string ring for a length
    // of their own, while the flute takes the given seconds but no velocity.
    CSignal Voice(ELead lead, int note, float seconds, float velocity)
    {
        switch (lead)
        {
        case ELead::Marimba:
            return Marimba(NoteFreq(note), velocity, m_Rng);
        case ELead::Pluck:
            return Pluck(NoteFreq(note), 1.6f, 0.4f + 0.4f * velocity, m_Rng);
        case ELead::Flute:
            return Flute(NoteFreq(note), seconds, m_Rng);
        }
        // A value outside the enumeration yields an empty signal, which adds nothing to the loop.
        return CSignal();
    }

    void Lead(const TBar& bar, double start)
    {
        for (const SNote& note : bar)
        {
            // Slightly more than the written length at ordinary tempos, to join the notes: one
            // beat at 120 is 0.5 s and gives 0.555.
            const float seconds = note.fBeats * m_fBeat * 0.95f + 0.08f;
            m_Loop.Add(Voice(m_Style.eLead, note.iNote, seconds, note.fVelocity),
                       start + note.fBeat * m_fBeat + Humanize(), 0.45f * note.fVelocity, 0.1f);
        }
    }

    // Rolling eighths through the chord, on a plucked voice (or mallets when the lead plucks).
    void Arpeggio(int chord, double start)
    {
        int triad[3];
        m_Key.Triad(chord, triad);
        const int base = IntoOctave(m_Key.Tonic() + triad[0], 62);
        const int shape[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        const ELead voice = m_Style.eLead == ELead::Pluck ? ELead::Marimba : ELead::Pluck;
        for (int k = 0; k < 8; ++k)
        {
            const int degree = shape[k];
            // Degree 3 is the root an octave up. Only the root is folded into range, so the chord
            // keeps its order: tonic 60 with chord 7 gives 67, 71, 74 and 79.
            const int note = degree == 3 ? base + 12 : base + triad[degree] - triad[0];
            m_Loop.Add(Voice(voice, note, m_fBeat, 0.5f), start + 0.5 * k * m_fBeat + Humanize(), 0.2f,
                       k % 2 == 0 ? -0.4f : 0.4f);
        }
    }

    const SMusicStyle& m_Style;
    CKey m_Key;
    CStereoLoop& m_Loop;
    CRandom& m_Rng;
    float m_fBeat;
};

} // namespace

CStereoLoop ComposeLoop(const SMusicStyle& style)
{
    CRandom rng(style.uSeed);
    // Four beats a bar, so 16 bars at 120 last 32 s. The tempo must be above zero.
    const double seconds = style.iBars * 4.0 * 60.0 / style.fTempo;
    CStereoLoop loop(static_cast<std::size_t>(std::llround(seconds * kRate)));
    CArranger(style, loop, rng).Arrange();
    // Needs the finished arrangement, as it only treats what is already in the loop. The peak is
    // measured afterwards because the reverb changes it.
    loop.Reverb(0.3f);
    const float peak = loop.Peak();
    // A silent loop is left alone, which avoids dividing by zero.
    if (peak > 0.0f)
        loop.Scale(kPeak / peak);
    return loop;
}

} // namespace QLMSoundGen
