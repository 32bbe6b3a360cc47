/*
 * Turns each table entry into samples, encodes them in memory and writes the bytes under the data
 * folder. Effects and music take separate paths: an effect is rendered, faded, scaled to its level
 * and stored as PCM, while a music loop is encoded, decoded again and measured until its peak
 * fits. Both end in WriteBytes, as does the list. A failed step returns false with its reason in
 * `error`, and GenerateAll stops there, before the list is written.
 */
#include "SoundGenerator.h"

#include "AudioFile.h"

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
// The most a decoded file may reach: a hair under -1 dBFS (0.8913), so 16-bit rounding cannot cross it.
constexpr float kCeiling = 0.891f;
// Well under the ceiling, which leaves room for the codec's overshoot to differ on the next
// encoding.
constexpr float kRetryPeak = 0.8f;
// Counts encodings, so the source is turned down at most three times.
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
    // Closing flushes the buffer, so the test below sees a failed open, a failed write and a
    // failed flush alike.
    out.close();
    if (!out)
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace

bool WriteVorbis(SAudio audio, const std::string& file, const std::filesystem::path& dataDir,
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
        // The gain builds up in `audio` over the attempts: a decoded peak of 0.96 gives a factor
        // of 0.8 / 0.96, about 0.83.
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

bool WriteSound(const SSound& sound, const std::filesystem::path& dataDir, std::string& error)
{
    // Seeding from the name gives Chop_1 and Chop_2 different random draws though they share a
    // recipe, and keeps a sound unchanged when rows are moved.
    CRandom rng(HashName(sound.sName));
    CSignal signal = sound.Render(rng);
    // Faded before the peak is measured, since a fade may lower the loudest sample and the level
    // must hold for what is written.
    signal.Fade(0.002f, 0.01f);
    const float peak = signal.Peak();
    if (peak <= 0.0f)
    {
        error = sound.sFile + ": the recipe made silence";
        return false;
    }
    // PCM keeps the peak where it is put, so a level above the ceiling is simply held at it.
    signal.Scale(std::min(std::pow(10.0f, sound.fPeakDb / 20.0f), kCeiling) / peak);
    SAudio audio;
    audio.iRate = kRate;
    audio.iChannels = 1;
    audio.Samples.assign(signal.Data(), signal.Data() + signal.Size());
    const std::vector<unsigned char> bytes = EncodePcmWav(audio, error);
    if (bytes.empty())
    {
        error = sound.sFile + ": " + error;
        return false;
    }
    const std::filesystem::path path = dataDir / sound.sFile;
    if (!WriteBytes(path, bytes, error))
        return false;
    // The game opens "<name>.ogg" before "<name>.wav": one left by an older build would be played.
    std::filesystem::path stale = path;
    stale.replace_extension(".ogg");
    std::error_code ec;
    // A missing file is not an error here: remove then returns false and leaves `ec` clear.
    std::filesystem::remove(stale, ec);
    if (ec)
    {
        error = "cannot remove " + stale.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool WriteMusic(const SMusic& music, const std::filesystem::path& dataDir, std::string& error)
{
    SAudio audio;
    audio.iRate = kRate;
    audio.iChannels = 2;
    audio.Samples = ComposeLoop(music.Style).Interleaved();
    return WriteVorbis(std::move(audio), music.sFile, dataDir, error);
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
