#pragma once

namespace QLMFramework
{

// Counts the live objects of every class derived from it, so leaks show in the shutdown log.
class CCountBase
{
public:
    CCountBase() { ++s_nCount; }
    CCountBase(const CCountBase&) { ++s_nCount; }
    CCountBase& operator=(const CCountBase&) = default;
    virtual ~CCountBase() { --s_nCount; }

    static int GetCount() { return s_nCount; }

private:
    static inline int s_nCount = 0;
};

} // namespace QLMFramework
