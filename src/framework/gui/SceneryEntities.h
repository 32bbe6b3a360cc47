#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/VisualEntities.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CSprite;
class EntityManager;

// A cloud of a menu background: starts at a random place beside the screen, with a random depth,
// size and transparency. Its creator gives it a sprite and a CClouds effector that drifts it.
class CCloudsEntity : public CSpriteEntity
{
public:
    CCloudsEntity();
    ~CCloudsEntity() override;
};

// The scrolling water band of the menu backgrounds: the sprite "DynamicWater" four times side by
// side, plain and mirrored in turn so their edges meet, moved to the right by a looping effector.
class CDynamicWaterEntity : public CEntity
{
public:
    CDynamicWaterEntity();
    // The effector is a child and dies with the band.
    ~CDynamicWaterEntity() override;

    // Copies at x and x - 1600 plain, at x + 800 and x - 800 mirrored: the band at 0 covers the
    // screen, and so does every place the scroll takes it to.
    void Render() override;
    // (Re)starts the scroll: 1600 pixels to the right in 160 seconds, then back to 0.
    void StartScroll();

    CSprite* m_pSprite;                    // the resource's, shared; null draws nothing
    CEntityRef<CEntity> m_pScrollEffector; // a child
};

// A twig of a menu or window frame, swaying from its start angle by its swing and back once a
// period. The entity itself is not updated; its effector is.
class CTwigEntity : public CEntity
{
public:
    // Swing in radians, period in seconds.
    CTwigEntity(float startAngle, float swing, float period);
    // The effector is a child and dies with the twig.
    ~CTwigEntity() override;

    // The sprite "TwigMenu" at the world position, angle and scale.
    void Render() override;
    void StartSway(float startAngle);

    CEntityRef<CEntity> m_pSwayEffector; // a child
    float m_fSwing;
    float m_fPeriod;
    CSprite* m_pSprite; // the resource's, shared; null draws nothing
};

// Clouds of the texture drifting across a backdrop, each a child of the parent at the depth, kept
// between the two heights; handed to the entity manager.
void AddDriftingClouds(CEntity& parent, EntityManager& manager, const std::string& texture, int count,
                       float depth, float top, float bottom);

// The eleven twigs that frame a full-screen window, placed relative to a parent at the screen's
// centre, each swaying by a random swing of 0.1 to 0.3 radians over 8 to 12 seconds. Their depths
// run from 1.03 to 1.13 times depthScale, so a window puts them between its own pictures.
// Handed to the entity manager; they die with the parent.
std::vector<CTwigEntity*> AddFramingTwigs(CEntity& parent, EntityManager& manager, float depthScale);

} // namespace QLMFramework
