#pragma once

#include "framework/scene/Entity.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace QLMFramework
{

class CSprite;
class CTerrainEntity;

// The placement ghost: the chosen building's picture under the mouse, red where it may not stand.
// A left click on an allowed place starts the building's construction, sends the selected people
// to build it and ends the placement. A left click elsewhere keeps the building in hand and says
// why it may not stand there; a right click drops it.
class CMouseBuildObject : public CEntity
{
public:
    // The finished building's prototype; the world is the one of the game under way.
    explicit CMouseBuildObject(std::int32_t uniqueId);
    // Frees the world for its own clicks again.
    ~CMouseBuildObject() override;

    void Update(float dt) override;
    // Follows the mouse freely: the picture does not snap to cells.
    void Render() override;

    // Writes the cell under the mouse; whether the building may stand with its anchor there.
    virtual bool CanPlace(CVector& cell);
    // The text key of why the building may not stand under the mouse; empty where it may.
    virtual std::string GetRefusal();
    // Says for a little while, with a short sound, why the building may not stand under the mouse.
    void ShowRefusal();
    // What the last refused click said, while it still shows; empty otherwise.
    const std::string& GetShownRefusal() const { return m_sRefusal; }

    std::int32_t m_nUniqueId;
    std::unique_ptr<CSprite> m_pSprite;
    CTerrainEntity* m_pWorld = nullptr;

private:
    // The first construction stage goes up and the selected people get their orders.
    void StartBuilding(const CVector& cell);
    // The plate with the reason below the ghost.
    void RenderRefusal(float x, float y, float alpha);

    std::string m_sRefusal;
    float m_fRefusalTime = 0.0f;
};

// The ghost of the huts and depots, which follow the world's own placement rule.
class CMouseBuildHut : public CMouseBuildObject
{
public:
    using CMouseBuildObject::CMouseBuildObject;
};

// The swing's ghost: a swing stands only on free cells of the kindergarten's ground.
class CMouseBuildSwing : public CMouseBuildObject
{
public:
    using CMouseBuildObject::CMouseBuildObject;

    bool CanPlace(CVector& cell) override;
    std::string GetRefusal() override;
};

} // namespace QLMFramework
