/*
 * Builds the process-wide core and engine for the fuzz targets, each in a lambda that initialises
 * a function-local static, so later calls return the same object. Neither is ever deleted, so
 * their destructors do not run at exit. The two are separate: the engine gets its own core from
 * the factory set here.
 */
#include "FuzzCore.h"

#include "FuzzGameData.h"
#include "FuzzScratch.h"

#include "framework/app/Engine.h"
#include "framework/log/GameLog.h"
#include "gamedata/GameDataManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
        // Done before System_Initiate, so that anything logged while initiating already goes to
        // the null path.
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

QLMFramework::CEngine& StartFuzzEngine()
{
    static QLMFramework::CEngine* engine = []
    {
        const std::string& folder = CFuzzScratch::Get().Path();
        QLMFramework::GetGameDataManager().m_sUserFolder = folder;
        auto* made = new QLMFramework::CEngine();
        made->m_sSaveFolder = folder;
        made->m_CreateCore = [] { return new QLMPlatform::CHeadlessCore(); };
        made->m_OpenAudioDevice = nullptr;
        if (!made->Init())
        {
            std::fprintf(stderr, "fuzz target: the engine does not start\n");
            std::abort();
        }
        SilenceLogs(*made->m_pCore);
        LoadFuzzGameData();
        return made;
    }();
    return *engine;
}

} // namespace QLMFuzz
