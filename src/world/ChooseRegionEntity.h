#pragma once

#include "framework/scene/Entity.h"

namespace QLMFramework
{

class CTerrainEntity;

// The drag controller of one left press on the island: while the button is held the island
// follows the mouse. It draws nothing.
class CChooseRegionEntity : public CEntity
{
public:
    explicit CChooseRegionEntity(CTerrainEntity* world);
    ~CChooseRegionEntity() override;

    void Update(float dt) override;

    // From the press point to the mouse.
    float GetDragDistance() const;
    // Live drag controllers; while not 0 the edge arrows and the arrow keys do not scroll.
    static int GetDragCount() { return s_nDragCount; }

    float m_fLastMouseX = 0.0f;
    float m_fLastMouseY = 0.0f;
    float m_fStartX = 0.0f;
    float m_fStartY = 0.0f;
    CTerrainEntity* m_pWorld;

private:
    static int s_nDragCount;
};

} // namespace QLMFramework
