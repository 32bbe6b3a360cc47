#pragma once

#include "framework/scene/ScreenEntity.h"
#include "kit/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimationEffector;
class CSpriteEntity;

// One totem of the main menu: a lit totem, drawn as its sprite, or the unlit place of one, where
// small stars rise and fade over and over. Fades in from a fifth of its alpha when made.
class CTotemMenuEntity : public CScreenEntity
{
public:
    CTotemMenuEntity();

    // Over a place, every star whose rise has ended gives way to a new one in its slot, so the
    // place always shows all its stars at different stages.
    void Update(float dt) override;

    // Shows the resource sprite of that name in place of the one before.
    void SetSprite(const std::string& name);
    // Where the stars rise from, relative to the totem.
    void SetStarArea(const CRect& area);
    // The place's fifteen stars.
    void SpawnStars();
    // A new star rising somewhere in the star area; both null without an area or a manager.
    void SpawnStar(CSpriteEntity*& star, CAnimationEffector*& effector);

    CSpriteEntity* GetSprite() const { return m_pSprite; }
    const std::optional<CRect>& GetStarArea() const { return m_StarArea; }
    const std::vector<CSpriteEntity*>& GetStars() const { return m_Stars; }
    const std::vector<CAnimationEffector*>& GetStarEffectors() const { return m_StarEffectors; }

private:
    // Children, owned by the entity manager; the star lists pair up by index.
    CSpriteEntity* m_pSprite = nullptr;
    std::optional<CRect> m_StarArea;
    std::vector<CSpriteEntity*> m_Stars;
    std::vector<CAnimationEffector*> m_StarEffectors;
};

} // namespace QLMFramework
