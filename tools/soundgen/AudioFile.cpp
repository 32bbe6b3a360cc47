/*
 * Encodes and decodes sounds entirely in memory by giving libsndfile callbacks over a byte vector
 * in place of a file. Both encoders follow the same path: OpenWriter checks the audio and opens
 * the stream, the samples are written, and FinishWriting closes the stream and hands over the
 * bytes. SetOggSerial works on finished Ogg bytes without libsndfile, walking them page by page
 * and recomputing each checksum.
 */
#include "AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace QLMSoundGen
{

namespace
{

// A growable byte buffer that libsndfile reads and writes through its virtual I/O.
struct SMemoryFile
{
    // Not owned: the vector and this struct must both outlive the SNDFILE, which calls back into
    // them until it is closed.
    std::vector<unsigned char>* pBytes;
    sf_count_t iPos = 0;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<SMemoryFile*>(user)->pBytes->size());
}

// A target past the end is accepted: a later read then finds nothing available, and a later write
// grows the buffer. A negative target fails and leaves the position alone.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<SMemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->iPos;
    else if (whence == SEEK_END)
        base = MemoryLength(user);
    const sf_count_t target = base + offset;
    if (target < 0)
        return -1;
    file->iPos = target;
    return target;
}

sf_count_t MemoryRead(void* ptr, sf_count_t count, void* user)
{
    auto* file = static_cast<SMemoryFile*>(user);
    // The position may lie past the end after a seek, so the difference is held at zero or above.
    const sf_count_t available = std::max<sf_count_t>(0, MemoryLength(user) - file->iPos);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
    if (n > 0)
        std::memcpy(ptr, file->pBytes->data() + file->iPos, static_cast<std::size_t>(n));
    file->iPos += n;
    return n;
}

sf_count_t MemoryWrite(const void* ptr, sf_count_t count, void* user)
{
    auto* file = static_cast<SMemoryFile*>(user);
    if (count <= 0)
        return 0;
    // Grows only when the write passes the current end, so a seek back followed by a write
    // overwrites in place, as when a header is filled in late. A gap left by a seek past the end
    // becomes zeros.
    const auto end = static_cast<std::size_t>(file->iPos + count);
    if (end > file->pBytes->size())
        file->pBytes->resize(end);
    std::memcpy(file->pBytes->data() + file->iPos, ptr, static_cast<std::size_t>(count));
    file->iPos += count;
    return count;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<SMemoryFile*>(user)->iPos;
}

SF_VIRTUAL_IO MemoryIo()
{
    return {&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
}

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, starting from zero.
std::uint32_t OggCrc(const unsigned char* data, std::size_t size)
{
    // Built once, on the first call. Entry i is the remainder of byte i after eight shifts: for i
    // = 1 the bit reaches the top after seven shifts, and the eighth drops it and leaves
    // 0x04C11DB7.
    static const std::array<std::uint32_t, 256> table = []
    {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// Ogg stores its numbers low byte first, so 0x01020304 becomes 04 03 02 01 whatever the byte order
// of the machine.
void PutLe32(unsigned char* at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<unsigned char>(value >> (8 * k));
}

// Offsets within an Ogg page. The 27 fixed bytes end with the segment count, and one length byte
// per segment follows them before the body.
constexpr std::size_t kPageHeader = 27;
constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kCrcAt = 22;
constexpr std::size_t kSegmentCountAt = 26;

// Length of the whole page starting at `at`, or 0 when no complete page starts there.
std::size_t PageLength(const std::vector<unsigned char>& bytes, std::size_t at)
{
    // Needs at <= bytes.size(), since the unsigned difference would wrap otherwise. The size test
    // comes first so that the four mark bytes exist when they are compared.
    if (bytes.size() - at < kPageHeader || std::memcmp(bytes.data() + at, "OggS", 4) != 0)
        return 0;
    const std::size_t segments = bytes[at + kSegmentCountAt];
    const std::size_t header = kPageHeader + segments;
    if (bytes.size() - at < header)
        return 0;
    // The body is the sum of the segment lengths: two segments of 255 and 10 bytes give a header
    // of 29, a body of 265 and a page of 294.
    std::size_t body = 0;
    for (std::size_t k = 0; k < segments; ++k)
        body += bytes[at + kPageHeader + k];
    return bytes.size() - at < header + body ? 0 : header + body;
}

// Rounded here: libsndfile's own conversion scales by 32767, while decoders divide by 32768.
std::int16_t PcmStep(float x)
{
    // 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 would be 32768, one more than 16 bits
    // hold, so it is clipped to 32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(x * 32768.0f, -32768.0f, 32767.0f)));
}

// A writer of the format into the memory file; null, with a reason, when there is nothing to write
// or libsndfile refuses.
SNDFILE* OpenWriter(const SAudio& audio, int format, SF_VIRTUAL_IO& io, SMemoryFile& file, std::string& error)
{
    if (audio.iChannels <= 0 || audio.iRate <= 0 || audio.Frames() == 0)
    {
        error = "nothing to encode";
        return nullptr;
    }
    SF_INFO info{};
    info.samplerate = audio.iRate;
    info.channels = audio.iChannels;
    info.format = format;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    // No handle exists after a failed open, so the reason comes from the library's global error.
    if (!sf)
        error = sf_strerror(nullptr);
    return sf;
}

// Closes the writer; the bytes written, or none with a reason when writing or closing failed.
std::vector<unsigned char> FinishWriting(SNDFILE* sf, bool written, const char* closeFailure,
                                         std::vector<unsigned char>& bytes, std::string& error)
{
    // The message belongs to the handle, so it has to be fetched before sf_close frees it.
    if (!written)
        error = sf_strerror(sf);
    // Closing flushes what the encoder still holds and completes the header, so the bytes are
    // whole only after this. The call stands first in the condition so that the handle is closed
    // after a failed write too, while the earlier reason is kept.
    if (sf_close(sf) != 0 && written)
    {
        written = false;
        error = closeFailure;
    }
    if (!written)
        return {};
    // bytes is a reference to the caller's vector, so without the move the whole file would be
    // copied.
    return std::move(bytes);
}

// Vorbis takes its input in slices: a minute of audio handed over in one write crashes libvorbis.
constexpr sf_count_t kWriteFrames = 4096;

} // namespace

std::vector<unsigned char> EncodeOggVorbis(const SAudio& audio, double quality, std::string& error)
{
    std::vector<unsigned char> bytes;
    SMemoryFile file{&bytes};
    SF_VIRTUAL_IO io = MemoryIo();
    SNDFILE* sf = OpenWriter(audio, SF_FORMAT_OGG | SF_FORMAT_VORBIS, io, file, error);
    if (!sf)
        return {};
    // The quality has to be set before the first samples, because the encoder takes no change once
    // writing has begun.
    if (sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality)) != SF_TRUE)
    {
        error = "the encoder refused the quality setting";
        sf_close(sf);
        return {};
    }
    const auto frames = static_cast<sf_count_t>(audio.Frames());
    bool ok = true;
    for (sf_count_t done = 0; ok && done < frames; done += kWriteFrames)
    {
        // The last slice is whatever is left: 10000 frames go out as 4096, 4096 and 1808. The
        // sample offset is multiplied by the channel count because the samples are interleaved.
        const sf_count_t n = std::min(kWriteFrames, frames - done);
        ok = sf_writef_float(sf, audio.Samples.data() + done * audio.iChannels, n) == n;
    }
    return FinishWriting(sf, ok, "could not finish the Ogg stream", bytes, error);
}

bool SetOggSerial(std::vector<unsigned char>& bytes, std::uint32_t serial)
{
    if (bytes.empty())
        return false;
    // The first pass only measures. The second edits in place, so a broken page found there would
    // leave the stream half rewritten. A zero length must also stop the walk, which would
    // otherwise never advance.
    for (std::size_t at = 0; at < bytes.size();)
    {
        const std::size_t length = PageLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    for (std::size_t at = 0; at < bytes.size();)
    {
        // Needs no second check: the edits touch neither the page mark nor the segment table, so
        // each length is the same as in the first pass.
        const std::size_t length = PageLength(bytes, at);
        unsigned char* page = bytes.data() + at;
        PutLe32(page + kSerialAt, serial);
        // The checksum covers the whole page with its own field taken as zero, so the field is
        // cleared after the serial is in place and before the sum is made.
        PutLe32(page + kCrcAt, 0);
        PutLe32(page + kCrcAt, OggCrc(page, length));
        at += length;
    }
    return true;
}

std::vector<unsigned char> EncodePcmWav(const SAudio& audio, std::string& error)
{
    std::vector<unsigned char> bytes;
    SMemoryFile file{&bytes};
    SF_VIRTUAL_IO io = MemoryIo();
    SNDFILE* sf = OpenWriter(audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16, io, file, error);
    if (!sf)
        return {};
    // Handing over 16-bit values keeps libsndfile from applying its own float scaling. Samples
    // beyond the last whole frame are converted but not written.
    std::vector<std::int16_t> steps(audio.Samples.size());
    std::transform(audio.Samples.begin(), audio.Samples.end(), steps.begin(), &PcmStep);
    const auto frames = static_cast<sf_count_t>(audio.Frames());
    bool ok = sf_writef_short(sf, steps.data(), frames) == frames;
    return FinishWriting(sf, ok, "could not finish the WAV header", bytes, error);
}

bool DecodeAudio(const std::vector<unsigned char>& bytes, SAudio& audio, std::string& error)
{
    // The memory file needs a vector it may change, while the caller's is const.
    std::vector<unsigned char> copy = bytes;
    SMemoryFile file{&copy};
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf)
    {
        error = sf_strerror(nullptr);
        return false;
    }
    audio.iRate = info.samplerate;
    audio.iChannels = info.channels;
    // audio is overwritten before the read is checked, so after a short stream it holds the
    // samples that were read followed by zeros, and only the return value tells.
    audio.Samples.assign(static_cast<std::size_t>(info.frames * info.channels), 0.0f);
    const sf_count_t got = sf_readf_float(sf, audio.Samples.data(), info.frames);
    sf_close(sf);
    if (got != info.frames)
    {
        error = "the stream ended early";
        return false;
    }
    return true;
}

} // namespace QLMSoundGen
