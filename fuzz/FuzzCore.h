#pragma once

#include "platform/HeadlessCore.h"

namespace QLMFramework
{
class CEngine;
}

namespace QLMFuzz
{

// The process's headless core, made and initiated on first use and kept until the process ends.
// Its log and the game's "Log.html" go to /dev/null: every line is still formatted, so a text used
// as a format would still show, but a long run fills no disk.
QLMPlatform::CHeadlessCore& StartFuzzCore();

// Points both logs of an existing core at /dev/null, as StartFuzzCore does for its own.
void SilenceLogs(QLMPlatform::CCore& core);

// An engine on a headless core of its own, without sound and pictures, its save folder the scratch
// folder, its logs silenced and the game data loaded: for readers that need the entity manager.
// Made on first use and kept until the process ends, which ends when the engine does not start.
QLMFramework::CEngine& StartFuzzEngine();

} // namespace QLMFuzz
