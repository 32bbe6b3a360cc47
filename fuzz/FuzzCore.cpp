#include "FuzzCore.h"

#include "framework/log/GameLog.h"

namespace QLMFuzz
{

namespace
{

const char* const kNowhere = "/dev/null";

} // namespace

QLMPlatform::CHeadlessCore& StartFuzzCore()
{
    static QLMPlatform::CHeadlessCore* core = []
    {
        auto* made = new QLMPlatform::CHeadlessCore();
        SilenceLogs(*made);
        made->System_Initiate();
        return made;
    }();
    return *core;
}

void SilenceLogs(QLMPlatform::CCore& core)
{
    core.System_SetState(QLMPlatform::CORE_LOGFILE, kNowhere);
    QLMFramework::GetGameLog().SetFile(kNowhere);
}

} // namespace QLMFuzz
