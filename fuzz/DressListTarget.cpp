// A dress list ("data\Dress\dress_man.xml", "dress_woman.xml"): the dress, hair and body-colour
// variants of the people's looks, read at start-up by the Expat reader.

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "gamedata/GameDataManager.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMFuzz::StartFuzzCore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("dress.xml", data, size);
    QLMFramework::GameDataManager& manager = QLMFramework::GetGameDataManager();
    QLMFuzz::ReportRead(manager.LoadDressCodes(true, path) && !manager.m_ManDresses.empty());
    // The lists only grow as files are read; the next run starts from none.
    manager.m_ManDresses.clear();
    manager.m_ManHairs.clear();
    manager.m_ManBodyColors.clear();
    return 0;
}
