#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CAnimEntity;
class CAnimationEffector;
class CTimer;

// The sky behind both sprout screens: a colour gradient over the whole window and three clouds
// drifting across it, which come back in at a random height between the top and the cloud band.
class CBackgroundSproutEntity : public CEntity
{
public:
    // The owner makes it a child at depth -100 and hands it to the entity manager; the clouds are
    // handed over at once, so an entity manager must exist.
    CBackgroundSproutEntity(const std::string& cloudSprite, float cloudBand, std::uint32_t topColour,
                            std::uint32_t bottomColour);
    ~CBackgroundSproutEntity() override;

    // One quad over the 800 x 600 window, the top colour above and the bottom colour below, faded
    // with the world alpha.
    void Render() override;

    const CColor& GetTopColour() const { return m_TopColour; }
    const CColor& GetBottomColour() const { return m_BottomColour; }

private:
    CColor m_TopColour;
    CColor m_BottomColour;
};

// A butterfly of the game screen: it flies in a straight line to a random point near the top of
// the window, rests there 10 to 20 seconds with a short turn after landing, and flies on. It
// ignores the player and stands still with a paused screen.
class CButterfly : public CEntity, public CTimerListener
{
public:
    // Kind 0 to 4 picks the animation; any other kind flies invisibly. The owner makes it a child
    // and hands it to the entity manager; its children are handed over at once.
    explicit CButterfly(int kind);
    ~CButterfly() override;

    // Ends a finished flight with a rest and a turn, and drops a finished turn.
    void Update(float dt) override;
    // The animation child draws the butterfly.
    void Render() override;
    // The rest timer's end sends it on.
    void OnTimer(int timerId, int eventId) override;

    // Heads for the point (world coordinates) at 60 to 90 pixels a second, dropping a flight
    // under way.
    void FlyTo(float targetX, float targetY);
    void FlyToRandomPoint();

    CAnimEntity* GetAnimation() const { return m_pAnimation; }
    // Each null once gone.
    CAnimationEffector* GetFlight() const;
    CAnimationEffector* GetTurn() const;
    CTimer* GetRestTimer() const;

private:
    CAnimEntity* m_pAnimation = nullptr;
    CEntityRef<CAnimationEffector> m_pFlight;
    CEntityRef<CAnimationEffector> m_pTurn;
    CEntityRef<CTimer> m_pRestTimer;
};

// The angle a butterfly at (x, y) takes to face (targetX, targetY): 0 faces down the screen,
// +pi/2 to the right and -pi/2 to the left. A target on its own position keeps the current angle.
float ButterflyHeading(float x, float y, float targetX, float targetY, float current);

} // namespace QLMFramework
