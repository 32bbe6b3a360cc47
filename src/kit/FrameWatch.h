#pragma once

#include <cstdint>

namespace QLMFramework
{

class CAnimation;

// Tells how often an animation stepped onto one of its frames since the last look, however many
// updates of the animation came between two looks and whether they came before or after the
// looker's own update in a frame. The first look at an animation, or at another one than last time
// (the shown animation changed), only notes where it stands: it neither reports an entry nor
// misses the next one.
class CFrameWatch
{
public:
    // How many times the frame was entered since the last look at that frame of that animation: a
    // long update can pass it more than once.
    std::uint32_t Entered(const CAnimation& animation, int frame);
    // For when the animation looked at may be gone: the next look only notes again.
    void Forget() { m_nAnimation = 0; }

private:
    // The serial of the animation last looked at, or 0.
    std::uint64_t m_nAnimation = 0;
    int m_nFrame = 0;
    std::uint32_t m_nSeen = 0;
};

} // namespace QLMFramework
