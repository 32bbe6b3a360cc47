#pragma once

#include "framework/scene/Entity.h"
#include "kit/Geometry.h"

#include <vector>

namespace QLMFramework
{

// An entity that takes the mouse through a hit rectangle. Each frame, in its own update, it checks
// whether it is the topmost GUI entity under the mouse (by world layer, then world depth, the keys
// that order drawing) and reports entering, leaving, pressing and releasing. There is no central
// dispatcher: every GUI entity compares itself with all the others.
class CGUIEntity : public CEntity
{
public:
    // Joins the process-wide list of GUI entities.
    CGUIEntity();
    ~CGUIEntity() override;

    // Dispatches the mouse; dt is not used. Derived widgets call it from their own Update. Paused
    // entities are not updated, so they keep their hover and press state until resumed.
    void Update(float dt) override;
    // Keeps the rectangle's size and centres it on the new world position.
    void OnPositionChanged() override;

    // The hooks are called from Update; they may kill, pause or create entities.
    // True when the mouse enters (the entity becomes topmost under it), false when it leaves.
    virtual void OnMouseOver(bool over);
    // True on the press, false on its release, which reaches the entity wherever the mouse is.
    virtual void OnLeftButton(bool down);
    virtual void OnRightButton(bool down);
    // Right and bottom edges are outside.
    virtual bool HitTest(float x, float y);

    // In screen coordinates.
    void SetRect(float x, float y, float width, float height);
    // The hit rectangle centred on the current world position; creators call it after placing.
    void SetRectCentered(float width, float height)
    {
        SetRect(GetWorldX() - width / 2, GetWorldY() - height / 2, width, height);
    }

    // Every live GUI entity, in construction order.
    static const std::vector<CGUIEntity*>& GetAll() { return s_All; }

    CRect m_Rect{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bHovered = false;
    bool m_bLeftDown = false;
    bool m_bRightDown = false;
    // While set, a mouse press over the entity is not taken; hovering, releases and keys are.
    bool m_bPressesHeld = false;

private:
    void DispatchMouse();
    // True when some other GUI entity that takes the mouse at (x, y) lies above this one.
    bool IsCovered(float x, float y);
    void MouseOut();

    static inline std::vector<CGUIEntity*> s_All;
};

} // namespace QLMFramework
