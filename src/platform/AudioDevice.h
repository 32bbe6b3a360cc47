#pragma once

#include "platform/JobThread.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace QLMPlatform
{

// A sound that decodes while it plays. On a real device the feeder thread calls Feed every few
// milliseconds, so music keeps playing while the game's frames pause; on a loopback device only the
// mixing calls it, between its slices.
class CStreamFeeder
{
public:
    virtual void Feed() = 0;

protected:
    ~CStreamFeeder() = default;
};

// The process's audio device: one OpenAL device with its context, which is current for the whole
// process, the thread that keeps streamed sounds fed (real devices only: a loopback device's sounds
// change only as it mixes) and the one that decodes effects. Sounds hold the device, so it outlives
// them.
class CAudioDevice
{
public:
    // The OpenAL handles, kept out of this header. Made by OpenDevice and OpenLoopbackDevice.
    struct SHandles;
    explicit CAudioDevice(std::unique_ptr<SHandles> handles);
    CAudioDevice(const CAudioDevice&) = delete;
    CAudioDevice& operator=(const CAudioDevice&) = delete;
    // Stops and joins its threads, then closes the context and the device.
    ~CAudioDevice();

    // Loopback devices only (tests listen through them): mixes the next frames as interleaved
    // stereo floats, feeding streamed sounds between small slices. False on a real device.
    bool RenderSamples(float* out, int frames);

    // Streamed sounds register when made and leave before they are destroyed; after RemoveFeeder
    // returns, neither the thread nor the mixing calls the feeder.
    void AddFeeder(CStreamFeeder* feeder);
    void RemoveFeeder(CStreamFeeder* feeder);

    // Runs the job on the decode thread, after every job posted before it, so opening an effect
    // never waits for its decode. Jobs still waiting when the device closes never run.
    void PostDecode(std::function<void()> job);

private:
    void FeedAll();
    void FeederLoop();

    std::unique_ptr<SHandles> m_pHandles;
    std::mutex m_FeedersMutex;
    std::condition_variable m_Wake;
    std::vector<CStreamFeeder*> m_Feeders;
    bool m_bStopping = false;
    std::thread m_Feeder; // not started on a loopback device
    std::unique_ptr<CJobThread> m_pDecoder;
};

using AudioDevicePtr = std::shared_ptr<CAudioDevice>;

// The system's default output device, or the device already open in this process (OpenAL keeps
// one current context per process, so all sounds share it). Null when no device can be opened.
AudioDevicePtr OpenDevice();

// A device that mixes only when asked (RenderSamples), at the given rate. Null when another device
// is open or the OpenAL library lacks loopback support.
AudioDevicePtr OpenLoopbackDevice(int frequency);

} // namespace QLMPlatform
