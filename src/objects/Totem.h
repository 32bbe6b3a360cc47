#pragma once

#include "objects/Object.h"

namespace QLMFramework
{

// A totem and its stages: finished once all its precious stones are found, it opens a mini-game.
class CTotemEntity : public CObject
{
public:
    using CObject::CObject;
};

} // namespace QLMFramework
