#pragma once

#include "framework/scene/Entity.h"

namespace QLMTest
{

// Counts the position and scale notices an entity receives (and still passes them to its children).
class CNoticeCounter : public QLMFramework::CEntity
{
public:
    void OnPositionChanged() override
    {
        ++moves;
        CEntity::OnPositionChanged();
    }
    void OnScaleChanged() override
    {
        ++scalings;
        CEntity::OnScaleChanged();
    }
    int moves = 0;
    int scalings = 0;
};

} // namespace QLMTest
