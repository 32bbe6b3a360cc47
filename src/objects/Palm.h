#pragma once

#include "objects/Object.h"

namespace QLMFramework
{

// A palm; its fruit grows back after the tribe gathered it.
class CPalmEntity : public CObject
{
public:
    using CObject::CObject;

    // 0 while the palm carries no fruit.
    float m_fFruit = 0.0f;
};

// A fern; the shaman's fern of longevity is one too.
class CGrassEntity : public CObject
{
public:
    CGrassEntity();

    std::int32_t GetKind() override { return FERN_HEALTH; }

    bool IsShamanFern() const { return m_bShaman; }

    bool m_bShaman = false;
};

} // namespace QLMFramework
