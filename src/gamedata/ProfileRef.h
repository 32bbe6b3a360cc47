#pragma once

namespace QLMFramework
{

class SPlayerProfile;

// A profile held by something that may outlive it, such as an island still fading out while the
// player list deletes the profile it was made with. The profile store empties every reference to a
// profile as it deletes it, so the holder then sees no profile rather than a freed one.
class CProfileRef
{
public:
    explicit CProfileRef(SPlayerProfile* profile = nullptr);
    CProfileRef(const CProfileRef&) = delete;
    CProfileRef& operator=(const CProfileRef&) = delete;
    ~CProfileRef();

    CProfileRef& operator=(SPlayerProfile* profile);
    operator SPlayerProfile*() const { return m_pProfile; }
    SPlayerProfile* operator->() const { return m_pProfile; }

    // Empties every reference to the profile; the store calls it before the profile is freed.
    static void Forget(const SPlayerProfile* profile);

private:
    SPlayerProfile* m_pProfile;
};

} // namespace QLMFramework
