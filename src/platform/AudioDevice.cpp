/*
 * Opens the process's one OpenAL device, real or loopback, and keeps its streamed sounds fed. Both
 * open functions work under one lock and end in MakeDevice, which keeps only a weak reference, so
 * the device closes with its last holder and a later call can open a new one. On a real device a
 * thread feeds the registered streams; on a loopback device RenderSamples does it between slices.
 * One mutex guards the list of streams in both cases.
 */
#include "platform/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>

namespace QLMPlatform
{

// The CAudioDevice destructor closes these. Until that object exists, whoever opened a handle has
// to close it on failure, since this struct has no destructor of its own.
struct CAudioDevice::SHandles
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr; // set on loopback devices only
};

namespace
{

// Short enough that a streamed sound never runs dry between two feeds.
constexpr auto kFeedInterval = std::chrono::milliseconds(10);
// A loopback render feeds streamed sounds after each slice this long.
constexpr int kRenderSlice = 1024;

// Held for the whole of an open, so two threads cannot both find no live device and each make one.
std::mutex g_LiveMutex;
std::weak_ptr<CAudioDevice> g_LiveDevice;

template <class TFunction> TFunction GetAlcFunction(const char* name)
{
    // Looked up without a device, because one of these functions is what opens the loopback
    // device. A name the library lacks gives null, which the caller checks.
    return reinterpret_cast<TFunction>(alcGetProcAddress(nullptr, name));
}

// Takes over an opened device: makes a context for it and makes that current.
AudioDevicePtr MakeDevice(std::unique_ptr<CAudioDevice::SHandles> handles, const ALCint* attributes)
{
    handles->context = alcCreateContext(handles->device, attributes);
    if (!handles->context || alcMakeContextCurrent(handles->context) != ALC_TRUE)
    {
        // A context belongs to its device, so it goes first.
        if (handles->context)
            alcDestroyContext(handles->context);
        alcCloseDevice(handles->device);
        return nullptr;
    }
    auto device = std::make_shared<CAudioDevice>(std::move(handles));
    g_LiveDevice = device;
    return device;
}

} // namespace

CAudioDevice::CAudioDevice(std::unique_ptr<SHandles> handles)
    : m_pHandles(std::move(handles)), m_pDecoder(std::make_unique<CJobThread>())
{
    // Fed by the wall clock, a loopback device's streams would change while nobody mixes.
    if (!m_pHandles->renderSamples)
        m_Feeder = std::thread([this] { FeederLoop(); });
}

CAudioDevice::~CAudioDevice()
{
    {
        // Set under the mutex the feeder thread waits with. Otherwise the thread could test the
        // flag, miss the notification and sleep out one more interval.
        std::lock_guard lock(m_FeedersMutex);
        m_bStopping = true;
    }
    m_Wake.notify_all();
    if (m_Feeder.joinable())
        m_Feeder.join();
    // Both threads have ended before the context goes, so neither can work on a closed device.
    m_pDecoder.reset();
    if (alcGetCurrentContext() == m_pHandles->context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_pHandles->context);
    alcCloseDevice(m_pHandles->device);
}

bool CAudioDevice::RenderSamples(float* out, int frames)
{
    if (!m_pHandles->renderSamples || frames < 0)
        return false;
    for (int done = 0; done < frames;)
    {
        // 2500 frames are mixed as 1024, 1024 and 452. A frame is two floats, so the slices start
        // at out + 0, 2048 and 4096.
        const int slice = std::min(kRenderSlice, frames - done);
        m_pHandles->renderSamples(m_pHandles->device, out + 2 * done, slice);
        done += slice;
        std::lock_guard lock(m_FeedersMutex);
        FeedAll();
    }
    return true;
}

void CAudioDevice::AddFeeder(CStreamFeeder* feeder)
{
    std::lock_guard lock(m_FeedersMutex);
    m_Feeders.push_back(feeder);
}

void CAudioDevice::RemoveFeeder(CStreamFeeder* feeder)
{
    // Waits for a feeding pass under way, since FeedAll runs under this mutex. For the same reason
    // a Feed must not add or remove feeders: the mutex cannot be locked twice by one thread.
    std::lock_guard lock(m_FeedersMutex);
    std::erase(m_Feeders, feeder);
}

void CAudioDevice::PostDecode(std::function<void()> job)
{
    m_pDecoder->Post(std::move(job));
}

void CAudioDevice::FeedAll()
{
    for (CStreamFeeder* feeder : m_Feeders)
        feeder->Feed();
}

void CAudioDevice::FeederLoop()
{
    std::unique_lock lock(m_FeedersMutex);
    while (!m_bStopping)
    {
        FeedAll();
        // The wait lets go of the mutex, which gives sounds their chance to register and leave.
        // The flag is tested before sleeping too, so a stop is not slept through.
        m_Wake.wait_for(lock, kFeedInterval, [this] { return m_bStopping; });
    }
}

AudioDevicePtr OpenDevice()
{
    std::lock_guard lock(g_LiveMutex);
    // A live loopback device is returned as well, so sounds opened after it play through it.
    if (AudioDevicePtr live = g_LiveDevice.lock())
        return live;
    auto handles = std::make_unique<CAudioDevice::SHandles>();
    handles->device = alcOpenDevice(nullptr);
    if (!handles->device)
        return nullptr;
    return MakeDevice(std::move(handles), nullptr);
}

AudioDevicePtr OpenLoopbackDevice(int frequency)
{
    std::lock_guard lock(g_LiveMutex);
    if (!g_LiveDevice.expired() || frequency <= 0 || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    const auto openLoopback = GetAlcFunction<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT");
    const auto isFormatSupported =
        GetAlcFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>("alcIsRenderFormatSupportedSOFT");
    auto handles = std::make_unique<CAudioDevice::SHandles>();
    handles->renderSamples = GetAlcFunction<LPALCRENDERSAMPLESSOFT>("alcRenderSamplesSOFT");
    // Checked before anything is opened, so this return has no device to close.
    if (!openLoopback || !isFormatSupported || !handles->renderSamples)
        return nullptr;
    handles->device = openLoopback(nullptr);
    if (!handles->device)
        return nullptr;
    if (!isFormatSupported(handles->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
    {
        alcCloseDevice(handles->device);
        return nullptr;
    }
    // Pairs of name and value, ended by 0. The format has to match the interleaved stereo floats
    // that RenderSamples hands out.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 0};
    return MakeDevice(std::move(handles), attributes);
}

} // namespace QLMPlatform
