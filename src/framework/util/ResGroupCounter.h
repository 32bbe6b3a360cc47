#pragma once

#include <map>

namespace QLMFramework
{

// Counts the users of each resource group, so screens that share a group load it once and free it
// when the last of them goes. Groups are loaded and freed on the engine's resource manager.
class CResGroupCounter
{
public:
    CResGroupCounter() = default;
    CResGroupCounter(const CResGroupCounter&) = delete;
    CResGroupCounter& operator=(const CResGroupCounter&) = delete;

    // The first user precaches the group (0 precaches every group).
    void Acquire(int group);
    // The last user purges the group; a group nobody acquired is left alone.
    void Release(int group);
    // 0 for a group nobody holds.
    int GetCount(int group) const;

private:
    std::map<int, int> m_Counts;
};

CResGroupCounter& GetResGroupCounter();

} // namespace QLMFramework
