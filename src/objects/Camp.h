#pragma once

#include "objects/Object.h"

#include <cstdint>

namespace QLMFramework
{

// The camp fire.
class CCampEntity : public CObject
{
public:
    using CObject::CObject;

    // The tribe lights it once; it burns for the camp's life.
    void LightFire() { m_nFire = 1; }
    bool HasFire() const { return m_nFire != 0; }

    // Not 0 while the fire burns.
    std::int32_t m_nFire = 0;
};

// The bridge and its stages.
class CBridgeEntity : public CObject
{
public:
    using CObject::CObject;
};

// The shipyard.
class CShipyardEntity : public CObject
{
public:
    using CObject::CObject;
};

} // namespace QLMFramework
