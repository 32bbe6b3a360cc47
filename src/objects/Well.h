#pragma once

#include "objects/Object.h"

namespace QLMFramework
{

// The well: people drink at it.
class CWellEntity : public CObject
{
public:
    using CObject::CObject;
};

// The water tower: water for the gardens.
class CWaterTowerEntity : public CObject
{
public:
    using CObject::CObject;
};

} // namespace QLMFramework
