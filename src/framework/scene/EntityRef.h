#pragma once

#include "framework/scene/Entity.h"

#include <memory>

namespace QLMFramework
{

// An entity held by someone it does not tell of its end. Its address alone cannot say whether it
// is still there: the allocator may hand a deleted entity's memory to a newcomer, even of another
// kind. The entity's life token can, so the reference keeps both.
template <class T> class CEntityRef
{
public:
    CEntityRef() = default;
    // Implicit, so a member is set as a raw pointer would be. Asks the entity for its token: the
    // first time, that is one small allocation.
    CEntityRef(T* entity) : m_pEntity(entity)
    {
        if (entity)
            m_Life = entity->GetLifeToken();
    }

    // The entity while it is neither deleted nor killed, else null.
    T* Get() const { return m_pEntity && !m_Life.expired() && !m_pEntity->m_bDead ? m_pEntity : nullptr; }
    // The entity while it is not deleted, even when killed: for tidying up after one on its way out.
    T* GetUndeleted() const { return m_pEntity && !m_Life.expired() ? m_pEntity : nullptr; }
    // Whether an entity was set, even one gone since.
    bool IsSet() const { return m_pEntity != nullptr; }
    void Reset() { *this = CEntityRef(); }

private:
    T* m_pEntity = nullptr;
    std::weak_ptr<const void> m_Life;
};

} // namespace QLMFramework
