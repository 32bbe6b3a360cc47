// A sound or music file of the game ("data\Music\*.ogg", the sounds' ".ogg" and ".wav"), opened by
// the sound layer's decoder as the audio manager opens every sound: read to its end in the slices
// a stream is fed with, rewound as a looped sound is, and read again; then opened as an effect,
// decoded whole on the device's thread and played, on a device that mixes only when asked.

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "platform/AudioDevice.h"
#include "platform/OutputStream.h"
#include "platform/SampleSource.h"

#include <array>
#include <cstdint>
#include <string>

namespace
{

// A slice of frames as the streaming feeder asks for them, and enough slices for a minute of
// 44.1 kHz sound: a longer file is read that far. Files of more channels are read in shorter
// slices of the same buffer.
constexpr int kSliceFrames = 4096;
constexpr int kMostSlices = 700;
constexpr int kSliceChannels = 8;

// The frames read until the end or the bound.
long ReadThrough(QLMPlatform::CSampleSource& source)
{
    std::array<std::int16_t, kSliceFrames * kSliceChannels> slice{};
    const int frames = kSliceFrames * kSliceChannels / source.GetChannels();
    long total = 0;
    for (int read = 0, slices = 0; slices < kMostSlices; ++slices, total += read)
    {
        read = source.Read(slice.data(), frames);
        if (read <= 0)
            break;
    }
    return total;
}

} // namespace

namespace
{

// Null where OpenAL has no loopback device: then no effect opens.
QLMPlatform::AudioDevicePtr g_pDevice;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMFuzz::StartFuzzCore();
    g_pDevice = QLMPlatform::OpenLoopbackDevice(44100);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("sound", data, size);
    const QLMPlatform::SampleSourcePtr source = QLMPlatform::OpenSampleSource(path);
    if (!source)
    {
        QLMFuzz::ReportRead(false);
        return 0;
    }
    const long frames = ReadThrough(*source);
    const bool rewound = source->Reset();
    if (rewound)
        ReadThrough(*source);
    // The first play waits for the whole decode and hands it to OpenAL.
    if (const QLMPlatform::OutputStreamPtr effect =
            QLMPlatform::OpenSound(g_pDevice, QLMPlatform::OpenSampleSource(path), false))
    {
        effect->Play();
        float mix[2 * 64];
        g_pDevice->RenderSamples(mix, 64);
    }
    QLMFuzz::ReportRead(frames > 0 && rewound);
    return 0;
}
