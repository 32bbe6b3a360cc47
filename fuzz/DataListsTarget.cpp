// The data lists read at start-up with TinyXML: the first byte of an input picks the reader, the
// rest is the file. 0 the name list ("data\Text\name.xml"), 1 a mini-game's level list
// ("data\Location\*.xml"), 2 the task list ("data\Task\locations_task.xml"); the byte is taken
// modulo 3.

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "campaign/TaskManager.h"
#include "gamedata/Enums.h"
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
    if (size == 0)
        return 0;
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("list.xml", data + 1, size - 1);
    QLMFramework::GameDataManager& manager = QLMFramework::GetGameDataManager();
    switch (data[0] % 3)
    {
    case 0:
        // Replaces the names: nothing is left over from an earlier run.
        QLMFuzz::ReportRead(manager.LoadHumanNames(path) &&
                            !(manager.m_ManNames.empty() && manager.m_WomanNames.empty()));
        break;
    case 1:
        QLMFuzz::ReportRead(manager.LoadLevelList(path, QLMFramework::MAGIC_PLACE_PUZZLE) &&
                            manager.GetLevelEntry(QLMFramework::MAGIC_PLACE_PUZZLE, 0));
        for (std::uint32_t level = 0; level < 4; ++level)
            manager.GetLevelEntry(QLMFramework::MAGIC_PLACE_PUZZLE, level);
        manager.m_LevelLists.clear();
        break;
    default:
    {
        // A manager of its own: the game's only ever appends.
        QLMFramework::CTaskManager tasks;
        QLMFuzz::ReportRead(tasks.LoadLocations(path) && !tasks.GetTaskPaths().empty());
        break;
    }
    }
    return 0;
}
