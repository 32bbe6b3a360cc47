#include "gamedata/ProfileRef.h"

#include <set>

namespace QLMFramework
{

namespace
{

// Built on first use and never freed, so references that die after the store at the program's end
// still find it.
std::set<CProfileRef*>& LiveReferences()
{
    static auto* references = new std::set<CProfileRef*>();
    return *references;
}

} // namespace

CProfileRef::CProfileRef(SPlayerProfile* profile) : m_pProfile(profile)
{
    LiveReferences().insert(this);
}

CProfileRef::~CProfileRef()
{
    LiveReferences().erase(this);
}

CProfileRef& CProfileRef::operator=(SPlayerProfile* profile)
{
    m_pProfile = profile;
    return *this;
}

void CProfileRef::Forget(const SPlayerProfile* profile)
{
    for (CProfileRef* reference : LiveReferences())
    {
        if (reference->m_pProfile == profile)
            reference->m_pProfile = nullptr;
    }
}

} // namespace QLMFramework
