#include "FuzzOutcome.h"

namespace QLMFuzz
{

namespace
{

bool g_bReadSound = false;

} // namespace

void ReportRead(bool sound)
{
    g_bReadSound = sound;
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
