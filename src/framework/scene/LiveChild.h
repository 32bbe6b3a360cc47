#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"

namespace QLMFramework
{

// A held child may already be dead (a path kill, a killed subtree) or deleted, or have moved to
// another parent, so it is checked before it is touched.
template <class T> T* LiveChild(const CEntity& parent, const CEntityRef<T>& child)
{
    T* entity = child.Get();
    return entity && entity->m_pParent == &parent ? entity : nullptr;
}

template <class T> bool IsLiveChild(const CEntity& parent, const CEntityRef<T>& child)
{
    return LiveChild(parent, child) != nullptr;
}

// Whether the entity hangs somewhere under the root; both must exist.
inline bool IsDescendantOf(const CEntity& entity, const CEntity& root)
{
    for (const CEntity* parent = entity.m_pParent; parent; parent = parent->m_pParent)
    {
        if (parent == &root)
            return true;
    }
    return false;
}

// The entity when it is alive somewhere under the root, else null.
template <class T> T* LiveDescendant(const CEntity& root, const CEntityRef<T>& descendant)
{
    T* entity = descendant.Get();
    return entity && IsDescendantOf(*entity, root) ? entity : nullptr;
}

template <class T> bool IsLiveDescendant(const CEntity& root, const CEntityRef<T>& descendant)
{
    return LiveDescendant(root, descendant) != nullptr;
}

} // namespace QLMFramework
