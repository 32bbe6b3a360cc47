#include "SoundGenerator.h"

#include "OggVorbis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <utility>

namespace QLMSoundGen
{

namespace
{

constexpr double kQuality = 0.4;
// -1 dBFS, the most a decoded file may reach; the codec's ringing can add a little to the source.
constexpr float kCeiling = 0.891f;
constexpr float kRetryPeak = 0.8f;
constexpr int kAttempts = 4;

float PeakOf(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (const float x : samples)
        peak = std::max(peak, std::fabs(x));
    return peak;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
    {
        error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Encodes, checks the decoded peak (turning the source down and trying again when the codec pushed
// it over the ceiling), fixes the serial number and writes the file.
bool WriteAudio(SAudio audio, const std::string& file, const std::filesystem::path& dataDir,
                std::string& error)
{
    std::vector<unsigned char> bytes;
    for (int attempt = 0;; ++attempt)
    {
        bytes = EncodeOggVorbis(audio, kQuality, error);
        SAudio decoded;
        if (bytes.empty() || !DecodeAudio(bytes, decoded, error))
        {
            error = file + ": " + error;
            return false;
        }
        const float peak = PeakOf(decoded.Samples);
        if (peak < kCeiling)
            break;
        if (attempt + 1 == kAttempts)
        {
            error = file + ": stays too loud after encoding";
            return false;
        }
        for (float& x : audio.Samples)
            x *= kRetryPeak / peak;
    }
    // A serial of its own per file, taken from its name rather than the clock.
    if (!SetOggSerial(bytes, static_cast<std::uint32_t>(HashName(file))))
    {
        error = file + ": the encoder wrote something that is not Ogg";
        return false;
    }
    return WriteBytes(dataDir / file, bytes, error);
}

} // namespace

bool WriteSound(const SSound& sound, const std::filesystem::path& dataDir, std::string& error)
{
    CRandom rng(HashName(sound.sName));
    CSignal signal = sound.Render(rng);
    signal.Fade(0.002f, 0.01f);
    const float peak = signal.Peak();
    if (peak <= 0.0f)
    {
        error = sound.sFile + ": the recipe made silence";
        return false;
    }
    signal.Scale(std::pow(10.0f, sound.fPeakDb / 20.0f) / peak);
    SAudio audio;
    audio.iRate = kRate;
    audio.iChannels = 1;
    audio.Samples.assign(signal.Data(), signal.Data() + signal.Size());
    return WriteAudio(std::move(audio), sound.sFile, dataDir, error);
}

bool WriteMusic(const SMusic& music, const std::filesystem::path& dataDir, std::string& error)
{
    SAudio audio;
    audio.iRate = kRate;
    audio.iChannels = 2;
    audio.Samples = ComposeLoop(music.Style).Interleaved();
    return WriteAudio(std::move(audio), music.sFile, dataDir, error);
}

bool GenerateAll(const std::filesystem::path& dataDir, std::string& error)
{
    std::string list;
    for (const SSound& sound : GetSounds())
    {
        if (!WriteSound(sound, dataDir, error))
            return false;
        list += sound.sFile + "\n";
    }
    for (const SMusic& music : GetMusic())
    {
        if (!WriteMusic(music, dataDir, error))
            return false;
        list += music.sFile + "\n";
    }
    return WriteBytes(dataDir / kListFile, std::vector<unsigned char>(list.begin(), list.end()), error);
}

} // namespace QLMSoundGen
