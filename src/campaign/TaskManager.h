#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

class CTask;

// The campaign's ordered list of task files, one per location of the island, and the one task
// loaded from it. Task number n names the n-th file; the active profile keeps the number. Each
// kind of task registers under the "type" its files name it by.
class CTaskManager
{
public:
    using TaskMaker = std::function<std::unique_ptr<CTask>()>;

    CTaskManager() = default;
    CTaskManager(const CTaskManager&) = delete;
    CTaskManager& operator=(const CTaskManager&) = delete;
    // Leaves a current task alone: the island screen deletes it while the engine still exists.
    ~CTaskManager();

    // Appends the paths of the list file's "task" elements; false when the file cannot be read or
    // parsed, and the list stays as it was.
    bool LoadLocations(const std::string& path);
    // Empties the list, for a start of the game that reads it afresh in the same process.
    void ClearLocations() { m_TaskPaths.clear(); }
    // Drops the current task and makes task file number index the new one. False, changing
    // nothing, for an index outside the list; false with no current task for a file that cannot be
    // read. A file without a "task" root or with a type no kind registered loads no task, yet
    // counts as read.
    bool LoadTask(int index);

    // Asks the running game's island screen for a task window: kind 0 the new-task window, 1 the
    // victory window. False without a game controller or an island screen, or when refused.
    bool ShowTaskWindow(int kind);

    // A type is compared exactly, case included; registering it again replaces the maker.
    void RegisterTaskKind(const std::string& type, TaskMaker make);

    const std::vector<std::string>& GetTaskPaths() const { return m_TaskPaths; }
    // Null while no task is loaded.
    CTask* GetCurrentTask() const { return m_pCurrentTask; }
    // The island screen drops the task as it goes, so a task never outlives the world it watches.
    void DeleteCurrentTask();

private:
    std::vector<std::string> m_TaskPaths;
    CTask* m_pCurrentTask = nullptr;
    std::map<std::string, TaskMaker> m_TaskKinds;
};

// The one task manager of the process; it lives until the process exits.
CTaskManager& GetTaskManager();

} // namespace QLMFramework
