#pragma once

class TiXmlElement;

namespace QLMFramework
{

// One step of the campaign, read from its task file: each kind of task derives from it and tests
// its own completion. The task manager creates it; whoever drops it deletes it through this base.
class CTask
{
public:
    CTask() = default;
    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;
    virtual ~CTask() = default;

    // Reads the task file's "task" element; the manager does not look at the result.
    virtual bool Load(const TiXmlElement& task) = 0;
    // The completion test, run once a frame by the island world while no new-task window is open.
    virtual void Update(float dt) = 0;
    // Wins the task at once (the developer mode's key); true when the victory window opened.
    virtual bool Complete() = 0;
};

} // namespace QLMFramework
