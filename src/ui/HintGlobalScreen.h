#pragma once

#include "framework/scene/ScreenEntity.h"

#include <cstdint>

namespace QLMFramework
{

// The tutorial's hint window. While any is open, clicks on the island and several of the island
// screen's buttons wait.
class CHintGlobalScreen : public CScreenEntity
{
public:
    CHintGlobalScreen();
    ~CHintGlobalScreen() override;

    // Hint windows open right now.
    static int GetOpenCount() { return s_nOpenCount; }

    // An EHint code.
    std::int32_t m_nHintId = -1;
    // The entity the window attaches to once it has glided in, or none.
    CEntity* m_pTarget = nullptr;

private:
    static int s_nOpenCount;
};

} // namespace QLMFramework
