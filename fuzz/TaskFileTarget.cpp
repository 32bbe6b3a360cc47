// A task file of the campaign ("data\Task\task_*.xml"), opened as the task manager opens the task
// that the task list names: the kind its "type" names is made and reads the file's pictures, texts
// and command lists. Nothing is run: the commands act on a running island.

#include "FuzzCore.h"
#include "FuzzGameData.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "campaign/Task.h"
#include "campaign/TaskKinds.h"
#include "campaign/TaskManager.h"

#include <cstdint>
#include <string>

namespace
{

// A manager of its own, whose list names the one task file the input becomes.
QLMFramework::CTaskManager* g_pTasks = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMFuzz::StartFuzzCore();
    QLMFuzz::LoadFuzzGameData();
    const QLMFuzz::CFuzzScratch& scratch = QLMFuzz::CFuzzScratch::Get();
    const std::string list =
        scratch.Write("locations_task.xml", "<?xml version=\"1.0\"?>\n<locations><task>" + scratch.Path() +
                                                "task.xml</task></locations>\n");
    g_pTasks = new QLMFramework::CTaskManager();
    QLMFramework::RegisterTaskKinds(*g_pTasks);
    g_pTasks->LoadLocations(list);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QLMFuzz::CFuzzScratch::Get().Write("task.xml", data, size);
    const bool opened = g_pTasks->LoadTask(0);
    const QLMFramework::CTask* task = g_pTasks->GetCurrentTask();
    QLMFuzz::ReportRead(opened && task && !task->GetText(false).empty());
    g_pTasks->DeleteCurrentTask();
    return 0;
}
