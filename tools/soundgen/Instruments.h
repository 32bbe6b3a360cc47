#pragma once

#include "Dsp.h"

#include <initializer_list>

namespace QLMSoundGen
{

// Struck, plucked and noisy building blocks shared by the effect recipes and the music.

struct SPartial
{
    float fRatio; // of the fundamental
    float fGain;
    float fDecay; // time constant, seconds
};

// A sum of exponentially decaying sines: bells, mallets, coins.
CSignal Partials(float seconds, float freq, std::initializer_list<SPartial> partials, float attack = 0.002f);
// A soft, round chime.
CSignal Chime(float freq, float seconds);
// A bright, glassy bell.
CSignal Bell(float freq, float seconds);
// A wooden bar struck with a soft mallet; velocity 0..1 brightens the strike.
CSignal Marimba(float freq, float velocity, CRandom& rng);
// A plucked string (Karplus-Strong); brightness 0..1 sets how much of the pluck's noise survives.
CSignal Pluck(float freq, float seconds, float brightness, CRandom& rng);
// A sine whose pitch drops from f0 to f1 under a fast decay: thuds, plops, drum bodies.
CSignal Thump(float f0, float f1, float seconds, float decay);
// Filtered noise under a percussive envelope: the body of splashes, cracks and clicks.
CSignal NoiseHit(float seconds, EFilter kind, float f0, float f1, float q, float decay, CRandom& rng);
// A short woody knock: a pitched thud and a crack.
CSignal Knock(float freq, float seconds, CRandom& rng);
// A hand drum: open tone, or a slap with more skin noise.
CSignal HandDrum(float freq, bool slap, float velocity, CRandom& rng);
// A breathy bamboo flute note with a vibrato that sets in after the attack.
CSignal Flute(float freq, float seconds, CRandom& rng);
// One stroke of a seed shaker.
CSignal Shaker(float velocity, CRandom& rng);
// A creaking joint: a stuttering train of clicks, rate gliding from rate0 to rate1, through a
// wooden resonance at tone Hz.
CSignal Creak(float seconds, float rate0, float rate1, float tone, CRandom& rng);
// Cracks of a shell or of twigs: count sharp clicks spread over the time; brightness 0..1.
CSignal Crackle(float seconds, int count, float brightness, CRandom& rng);
// Air rushing past: noise through a band gliding from f0 to f1, swelling in and out.
CSignal Whoosh(float seconds, float f0, float f1, CRandom& rng);

} // namespace QLMSoundGen
