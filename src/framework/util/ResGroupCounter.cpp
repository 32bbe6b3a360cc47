/*
 * Passes only the first Acquire and the last Release of a group on to the resource manager. A
 * group has a map entry exactly while its count is at least 1, so each Acquire needs one matching
 * Release.
 */
#include "framework/util/ResGroupCounter.h"

#include "framework/app/Engine.h"
#include "kit/ResourceManager.h"

namespace QLMFramework
{

namespace
{

// Null without an engine or without a resource script; the counting goes on regardless.
ResourceManager* GetResourceManager()
{
    CEngine* engine = GetEngine();
    return engine ? engine->m_pResourceManager : nullptr;
}

} // namespace

void CResGroupCounter::Acquire(int group)
{
    auto it = m_Counts.find(group);
    if (it != m_Counts.end())
    {
        ++it->second;
        return;
    }
    m_Counts[group] = 1;
    if (ResourceManager* rm = GetResourceManager())
        rm->Precache(group);
}

void CResGroupCounter::Release(int group)
{
    auto it = m_Counts.find(group);
    if (it == m_Counts.end())
        return;
    // After two Acquires the first Release leaves 1 and returns; the second reaches 0 and purges.
    if (--it->second > 0)
        return;
    m_Counts.erase(it);
    if (ResourceManager* rm = GetResourceManager())
        rm->Purge(group);
}

int CResGroupCounter::GetCount(int group) const
{
    const auto it = m_Counts.find(group);
    return it == m_Counts.end() ? 0 : it->second;
}

CResGroupCounter& GetResGroupCounter()
{
    // Built on the first call and shared by all callers.
    static CResGroupCounter counter;
    return counter;
}

} // namespace QLMFramework
