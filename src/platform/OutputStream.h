#pragma once

#include "platform/AudioDevice.h"
#include "platform/SampleSource.h"

#include <memory>

namespace QLMPlatform
{

// A sound ready to play on the device: decoded whole into memory (effects) or decoded while it plays
// (music). Call it from the game's thread; the device's threads decode effects and feed streams.
class COutputStream
{
public:
    virtual ~COutputStream() = default;

    // Does nothing while playing (a playing sound is never restarted). A stopped sound resumes where
    // it stopped; one that ran to its natural end starts again from the beginning.
    virtual void Play() = 0;
    // Pauses and keeps the position.
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Back to the start; a playing sound goes on playing from there.
    virtual void Reset() = 0;
    // With repeat on, the sound starts over at its end instead of stopping.
    virtual void SetRepeat(bool repeat) = 0;
    // Linear gain, clamped to 0..1. GetVolume returns exactly the value stored, so callers can add
    // tiny fade steps to it and compare.
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() const = 0;

    // How many times Play was called, whether it started the sound or found it playing: tells that
    // a sound was played even once it has ended.
    int GetPlayCount() const { return m_nPlays; }

protected:
    // 0..1; anything that is not a number counts as silence.
    static float ClampVolume(float volume);
    // Every Play calls it first.
    void CountPlay() { ++m_nPlays; }

private:
    int m_nPlays = 0;
};

using OutputStreamPtr = std::shared_ptr<COutputStream>;

// Makes a sound of a sample source on the device: streamed (decoded while it plays) or decoded into
// memory on the device's decode thread, returning before that decode is done. Starts stopped at full
// volume without repeat. Null when the source is not mono or stereo, its header tells more frames
// than an effect lasts, a minute at 48 kHz (in memory only), or the device has no voice left; a
// source whose header cannot tell is decoded that far. The sound reads
// the source from other threads: nobody else may use it afterwards.
OutputStreamPtr OpenSound(const AudioDevicePtr& device, const SampleSourcePtr& source, bool streaming);

} // namespace QLMPlatform
