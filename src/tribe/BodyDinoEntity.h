#pragma once

#include "framework/scene/Entity.h"

#include <string>

namespace QLMFramework
{

class CAnimEntity;
class CAnimStateBody;

// The dinosaur's body: a part per action, of which it shows the one for the dinosaur's state and
// facing, untinted. Parts are built once; acting and turning only hide, show, rewind and mirror them.
class CBodyDinoEntity : public CEntity
{
public:
    // The actions the body has a part for, in field order.
    enum EPartSlot
    {
        PART_WALK,
        PART_FEED_TREE,
        PART_FEED_GROUND,
        PART_LAY_EGG,
        PART_COUNT
    };

    CBodyDinoEntity();

    // Turns the body, showing the stored action again: feeding starts over.
    virtual void SetDirection(int direction);
    // Stops and hides every part with its direction animations.
    virtual void HideParts();
    // Kills every part.
    virtual void RemoveParts();

    // Replaces the parts by those of the variant; any name but "Dino" builds nothing.
    void CreateParts(const std::string& name, int variant);
    // Puts a new untinted part without sex word into the slot, child of the body.
    void CreatePart(int slot, const std::string& baseName, int mask);
    // Shows the state's part in the stored facing; false, showing nothing, when the body has none.
    bool SetAction(int state, int mode);

    // The part that plays the state, or null.
    CAnimStateBody* GetPart(int state) const;
    CAnimEntity* GetPartAnimation(int state, int direction) const;
    bool IsPlaying(int state, int direction) const;

    int GetDirection() const { return m_nDirection; }
    // NONE_STATE while no part shows.
    int GetState() const { return m_nState; }
    int GetMode() const { return m_nMode; }

private:
    int m_nDirection = 0;
    int m_nState;
    CAnimStateBody* m_pParts[PART_COUNT] = {};
    int m_nMode;
};

} // namespace QLMFramework
