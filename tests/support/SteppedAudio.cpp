/*
 * Turns frame time into audio frames rendered on a loopback device.
 */
#include "support/SteppedAudio.h"

#include <gtest/gtest.h>

namespace QLMTest
{

QLMPlatform::AudioDevicePtr CSteppedAudio::Open()
{
    return QLMPlatform::OpenLoopbackDevice(kRate);
}

void CSteppedAudio::Mix(QLMPlatform::CAudioDevice* device, float seconds)
{
    if (!device)
        return;
    // Owing 26.67 frames, a call mixes 26 and keeps 0.67; the next such call owes 27.33 and mixes
    // 27.
    m_dOwed += static_cast<double>(seconds) * kRate;
    const int frames = static_cast<int>(m_dOwed);
    m_dOwed -= frames;
    m_Mix.resize(2 * static_cast<std::size_t>(frames));
    if (!device->RenderSamples(m_Mix.data(), frames))
        ADD_FAILURE() << "the game's sound is not on the stepped device";
}

} // namespace QLMTest
