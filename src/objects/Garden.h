#pragma once

#include "objects/Object.h"

#include <cstdint>

namespace QLMFramework
{

// A maize garden: it grows through its states and is harvested when ripe.
class CGardenEntity : public CObject
{
public:
    using CObject::CObject;

    static constexpr std::int32_t kRipe = 3;

    bool IsRipe() const { return m_nGrowState == kRipe; }

    std::int32_t m_nGrowState = 0;
};

// The mill grinds maize into flour.
class CMillEntity : public CObject
{
public:
    using CObject::CObject;
};

// The oven bakes the flour into meals.
class COvenEntity : public CObject
{
public:
    using CObject::CObject;

    // Meals waiting to be carried to the food depot.
    std::int32_t m_nMeals = 0;
};

} // namespace QLMFramework
