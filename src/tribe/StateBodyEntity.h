#pragma once

#include "framework/scene/Entity.h"

#include <cstddef>
#include <vector>

namespace QLMFramework
{

class CAnimEntity;
class CAnimStateBody;

// A body drawn by a part per action, of which it shows the one for the state and facing. Parts are
// built once; acting and turning only hide, show, rewind and mirror them. Only the parts' direction
// animations draw and update. The bodies of people and of the dinosaur differ in their parts and in
// how an action starts over.
class CStateBodyEntity : public CEntity
{
public:
    // Turns the body, showing the stored action again: an action that starts over does.
    virtual void SetDirection(int direction);
    // Stops and hides every part's direction animations.
    virtual void HideParts();
    // Kills every part.
    virtual void RemoveParts();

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

protected:
    explicit CStateBodyEntity(std::size_t partCount);

    // The slot of the part that plays the state; -1 for states the body does not show.
    virtual int PartSlotOf(int state) const = 0;
    // Sets the part's frame (and for some actions its mode) as the state's action begins.
    virtual void Rewind(CAnimStateBody& part, int state, int mode) const = 0;

    int m_nDirection = 0;
    int m_nState;
    std::vector<CAnimStateBody*> m_Parts;
    int m_nMode;
};

} // namespace QLMFramework
