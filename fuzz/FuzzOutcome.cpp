#include "FuzzOutcome.h"

#include <cstdio>
#include <cstdlib>

namespace QLMFuzz
{

namespace
{

bool g_bReadSound = false;

// With VELMORIN_FUZZ_TALLY set, the process says at its end how many inputs its reader took as
// sound, so a run over a corpus shows whether fuzzer-made inputs reach past a file's checksum.
struct STally
{
    ~STally()
    {
        if (std::getenv("VELMORIN_FUZZ_TALLY"))
            std::fprintf(stderr, "read as sound: %ld of %ld, past a mended checksum: %ld\n", sound, reported,
                         mended);
    }
    long sound = 0, reported = 0, mended = 0;
} g_Tally;

} // namespace

void ReportRead(bool sound, bool checksumMended)
{
    g_bReadSound = sound;
    ++g_Tally.reported;
    if (sound)
        ++g_Tally.sound;
    if (sound && checksumMended)
        ++g_Tally.mended;
}

void ForgetRead()
{
    g_bReadSound = false;
}

bool WasReadSound()
{
    return g_bReadSound;
}

} // namespace QLMFuzz
