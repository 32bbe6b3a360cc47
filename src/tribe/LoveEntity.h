#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"

#include <vector>

namespace QLMFramework
{

class CAnimationEffector;

// The hearts that rise in a zigzag over a couple. Neither drawn nor updated itself: each heart is
// a sprite child moved by an effector of its own. Its owner kills it once every heart has played.
class CLoveEntity : public CEntity
{
public:
    CLoveEntity();

    // A heart that appears start seconds from now, swinging first to the left when side is true.
    // Nothing without an entity manager to own it.
    void AddHeart(float start, bool side);
    // Every heart has played to its end (its effector paused, itself or through a parent) or is
    // gone; true without hearts.
    bool IsFinished();

private:
    // Each under its heart, which others may kill and the manager then deletes.
    std::vector<CEntityRef<CAnimationEffector>> m_Hearts;
};

} // namespace QLMFramework
