// The profile file "users.xml" in the per-user folder, read at start-up, with its checksum summed
// again first as a player who edits the file by hand would sum it. What the game then does
// with the profiles read follows: a file it cannot use is dropped whole, the first profile becomes
// active, and the list is written back (a damaged file kept as "users.xml.bad") and read again.

#include "FuzzChecksum.h"
#include "FuzzCore.h"
#include "FuzzGameData.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMFuzz::StartFuzzCore();
    QLMFuzz::LoadFuzzGameData();
    QLMFramework::GetGameDataManager().m_sUserFolder = QLMFuzz::CFuzzScratch::Get().Path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QLMFramework::GameDataManager& manager = QLMFramework::GetGameDataManager();
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write(manager.m_sProfileFileName, data, size);
    const QLMFuzz::EXmlChecksum checksum = QLMFuzz::FixXmlChecksum(path, "Main", "AllUsers");

    const bool read = manager.LoadUsers();
    QLMFuzz::ReportRead(read && manager.HasProfiles(), checksum == QLMFuzz::EXmlChecksum::MENDED);
    if (!read)
        manager.ClearProfiles();
    if (manager.HasProfiles())
        manager.SetActiveProfile(std::string(manager.m_Profiles.front()->GetName()));
    manager.SaveUsers();
    manager.ClearProfiles();
    manager.LoadUsers();
    manager.ClearProfiles();

    std::error_code ignored;
    std::filesystem::remove(path + ".bad", ignored);
    return 0;
}
