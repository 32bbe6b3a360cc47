#pragma once

#include "objects/Object.h"

#include <cstdint>

namespace QLMFramework
{

// A totem and its stages: finished once all its precious stones are found, it opens a mini-game.
class CTotemEntity : public CObject
{
public:
    using CObject::CObject;

    // A finished totem opens its mini-game in the running game; a stage or another kind does nothing.
    void StartMiniGame(std::int32_t kind);
};

} // namespace QLMFramework
