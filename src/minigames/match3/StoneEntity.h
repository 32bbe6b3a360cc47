#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"

#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CShakeEffector;
class CSprite;
class CStoneListener;

// A stone under a board cell: it pops in with the pieces, shakes when the chest opens, and breaks
// into sparks when the piece above it is destroyed, leaving its bonus word to the field.
class CStoneEntity : public CEntity
{
public:
    // Starts hidden. The sprite is the resource sprite of that name; without one nothing is drawn.
    CStoneEntity(CStoneListener* listener, const std::string& spriteName, char letter,
                 const std::string& content);

    // Lets an ended pop-in or shake go.
    void Update(float dt) override;
    void Render() override;

    // The pieces' pop-in, then shown.
    void Appear(float delay);
    // Sparks and "StoneDes" once, then the stone is killed; the sparks outlive it by a second.
    void Break();
    // A jiggle that dies down over two seconds.
    void Shake();

    char GetLetter() const { return m_cLetter; }
    const std::string& GetContent() const { return m_sContent; }

    CStoneListener* m_pListener;

private:
    CEntityRef<CAnimationEffector> m_pAppear;
    CEntityRef<CShakeEffector> m_pShake;
    CSprite* m_pSprite;
    char m_cLetter;
    std::string m_sContent;
    bool m_bBroken = false;
};

} // namespace QLMFramework
