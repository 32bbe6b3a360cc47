#pragma once

#include "Dsp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QLMSoundGen
{

// A stereo track at kRate whose last sample leads straight back into its first: every note, tail
// and echo that runs past the end is folded onto the start.
class CStereoLoop
{
public:
    explicit CStereoLoop(std::size_t frames) : m_Left(frames, 0.0f), m_Right(frames, 0.0f) {}

    std::size_t Frames() const { return m_Left.size(); }
    const std::vector<float>& Left() const { return m_Left; }
    const std::vector<float>& Right() const { return m_Right; }

    // Adds a mono signal at `at` seconds, panned from -1 (left) to 1 (right), wrapping at the end.
    void Add(const CSignal& signal, double at, float gain, float pan);
    // A small room around everything mixed so far, computed as if the loop had always been playing.
    void Reverb(float wet);
    void Scale(float gain);
    float Peak() const;
    // Left and right samples alternating, as the encoder takes them.
    std::vector<float> Interleaved() const;

private:
    std::vector<float> m_Left;
    std::vector<float> m_Right;
};

enum class ELead
{
    Marimba,
    Pluck,
    Flute
};

// What makes one track its own: tempo, key, lead instrument, chords and the seed of its tunes.
struct SMusicStyle
{
    std::uint64_t uSeed;
    float fTempo; // beats a minute, four to the bar
    int iBars;    // a multiple of four
    int iKey;     // MIDI note of the tonic
    bool bMinor;  // minor pentatonic instead of major
    ELead eLead;
    int aChords[4]; // one chord a bar, repeated: semitones of each chord's root above the key
};

// Composes and renders the loop: pad chords, a bass, hand drums and a shaker under a pentatonic
// melody in four-bar phrases (A A' B A' B' A as far as the bars go) between a light first and last
// phrase, so the loop point is calm.
CStereoLoop ComposeLoop(const SMusicStyle& style);

} // namespace QLMSoundGen
