#pragma once

#include "objects/Object.h"

namespace QLMFramework
{

// The pterodactyls' nest, where a precious stone can lie.
class CNestPterodactlyEntity : public CObject
{
public:
    using CObject::CObject;

    bool HasStone() const { return m_bHasStone; }
    // With the animation the stone drops into the nest; without it, it simply lies there.
    void PutStone(bool animated);

    bool m_bHasStone = false;
};

} // namespace QLMFramework
