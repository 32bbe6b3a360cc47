#pragma once

#include "platform/AudioDevice.h"

#include <vector>

namespace QLMTest
{

// Sound for the tests that run the game: a loopback device mixed by the frames, each frame the
// samples its unscaled dt covers (sounds play in real time, not in the game's scaled time), so a
// sound lasts as many frames as its length covers whatever the machine's speed or the wall clock.
class CSteppedAudio
{
public:
    // The lowest rate OpenAL mixes at: the tests listen to no sample, and the campaign's hours of
    // frames mix in seconds.
    static constexpr int kRate = 8000;

    // The opener an engine takes as its m_OpenAudioDevice. Null while another device is open.
    static QLMPlatform::AudioDevicePtr Open();

    // Mixes what the seconds cover on the device, carrying the part of a sample left over to the
    // next call, so a run of frames adds up to their time. Nothing without a device; a device that
    // does not mix when asked (not one Open made) fails the test.
    void Mix(QLMPlatform::CAudioDevice* device, float seconds);

private:
    double m_dOwed = 0.0; // samples due, less than one after each mix
    std::vector<float> m_Mix;
};

} // namespace QLMTest
