#pragma once

#include "framework/scene/Entity.h"

#include <algorithm>

namespace QLMFramework
{

// A held child may already be dead (a path kill, a killed subtree), so it is looked up among the
// parent's children before it is touched.
inline bool IsLiveChild(const CEntity& parent, const CEntity* child)
{
    if (!child)
        return false;
    const auto found = std::find(parent.m_Children.begin(), parent.m_Children.end(), child);
    return found != parent.m_Children.end() && !(*found)->m_bDead;
}

// The child when it is a live child of the parent, else null.
template <class T> T* LiveChild(const CEntity& parent, T* child)
{
    return IsLiveChild(parent, child) ? child : nullptr;
}

} // namespace QLMFramework
