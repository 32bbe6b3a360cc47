#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"

#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CButtonListener;
class CSprite;
class CSpriteEntity;

// One spot of the compare game: an unseen patch of the picture that reports the left button by
// name, and the circle that marks it once its pair is found.
class CBttnCompare : public CGUIEntity
{
public:
    CBttnCompare(const std::string& name, CButtonListener* listener);
    ~CBttnCompare() override;

    // The mouse; forgets the circle's animation once it has ended, keeping the circle.
    void Update(float dt) override;
    // Press and release go to the listener under the spot's name.
    void OnLeftButton(bool down) override;

    // Replaces the circle with a hidden copy of the sprite; the spot takes the mouse over the
    // sprite's size less 4 pixels each side, centred on the spot. Place the spot first.
    void SetCircleSprite(const CSprite* sprite);
    // A found spot shows its circle: after the delay in seconds it fades in and swells past its
    // size before it settles. Nothing more while the circle is still appearing.
    void SetFound(bool found, float delay);
    bool IsFound() const { return m_bFound; }
    // The circle is still appearing (or waiting for its delay).
    bool IsAnimating() const;
    CSpriteEntity* GetCircle() const;

private:
    void DropEndedAnimation();

    CButtonListener* m_pListener;
    bool m_bFound = false;
    // Children: they die with the spot. The animation is the circle's child.
    CEntityRef<CSpriteEntity> m_pCircle;
    CEntityRef<CAnimationEffector> m_pCircleAnimation;
};

} // namespace QLMFramework
