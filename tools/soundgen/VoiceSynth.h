#pragma once

#include "Dsp.h"

#include <string>
#include <vector>

namespace QLMSoundGen
{

// A tiny formant synthesizer for the islanders' babble: a glottal buzz and breath noise through a
// cascade of resonators that glide from sound to sound, plus noise bursts for the consonants.

struct SSpeaker
{
    float fPitch;        // mean pitch, Hz
    float fFormantScale; // vocal tract: above 1 shorter and brighter
    float fBreath;       // 0..1 of breath noise under the buzz
    float fTilt;         // Hz above which the buzz softens: lower sounds darker
    float fTempo;        // speaking speed factor
};

// The five men's (female false) or women's voices, number 1..5, each its own pitch and timbre.
SSpeaker GetSpeaker(bool female, int number);

// What to say. Phones: vowels a e i o u (upper case: stressed), m n w r h, b d g p t k; each ':'
// lengthens the phone before it. Pitch: semitones from the speaker's pitch over the utterance (0..1).
struct SUtterance
{
    std::string sPhones;
    std::vector<SPoint> Pitch;
    float fTempo = 1.0f;
    float fExtraBreath = 0.0f;
};

// Length of the utterance as Say renders it, lead-in and tail included.
float UtteranceSeconds(const SSpeaker& speaker, const SUtterance& utterance);
CSignal Say(const SSpeaker& speaker, const SUtterance& utterance, CRandom& rng);

enum class EVoiceLine
{
    Dialog1,
    Dialog2,
    Dialog3,
    In,
    Go1,
    Go2
};

// One of a speaker's six lines: chatter for the dialogs, "hm!" for in, "ho!" calls for go.
CSignal SpeakLine(const SSpeaker& speaker, EVoiceLine line, CRandom& rng);

} // namespace QLMSoundGen
