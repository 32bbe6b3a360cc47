#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"

#include <string>

namespace QLMFramework
{

class CSliderListener;

// What a slider's cursor tells its slider.
class CSlCurListener
{
public:
    // Once a frame while the cursor is dragged, the frame of the press included.
    virtual void OnCursorDrag() {}

protected:
    ~CSlCurListener() = default;
};

// The knob of a slider: a child of the slider that the mouse drags, reporting every frame of the
// drag to its owner, which moves it.
class CSlCurEntity : public CGUIEntity
{
public:
    // The owner is not owned; null reports nowhere.
    explicit CSlCurEntity(CSlCurListener* owner);
    ~CSlCurEntity() override;

    // Mouse dispatch, then the owner's drag notice while dragging.
    void Update(float dt) override;
    // The resource sprite, never turned.
    void Render() override;
    // A press while idle starts the drag; a release, or a second press, ends it.
    void OnLeftButton(bool down) override;

    void SetSpriteName(const std::string& name) { m_sSpriteName = name; }
    // The slider lets go of its cursor when it is deleted first.
    void SetOwner(CSlCurListener* owner) { m_pOwner = owner; }
    bool IsDragging() const { return m_bDragging; }

protected:
    CSlCurListener* m_pOwner;
    std::string m_sSpriteName;
    bool m_bDragging = false;
};

// A horizontal slider with a value from 0 to 1: a rail drawn at its position and a cursor that runs
// inside its hit rectangle, half a cursor's width in from either end. A press on the rail or a drag
// of the cursor sets the value and tells the listener, every time, by the slider's name.
class CSliderEntity : public CGUIEntity, public CSlCurListener
{
public:
    // The listener is not owned and must outlive the slider. The cursor is made here, attached as a
    // child at depth 2 and handed to the entity manager; without a manager there is no cursor.
    CSliderEntity(const std::string& name, CSliderListener* listener);
    ~CSliderEntity() override;

    // The rail's resource sprite, never turned.
    void Render() override;
    // A press puts the value and the cursor under the mouse; releases do nothing.
    void OnLeftButton(bool down) override;
    // The cursor follows the mouse while its x lies inside the hit rectangle; only x counts.
    void OnCursorDrag() override;

    void SetSpriteName(const std::string& name) { m_sSpriteName = name; }
    void SetCursorSpriteName(const std::string& name);
    // A w x h hit rectangle for the cursor, centred on it. Call it before SetValue, which needs
    // the cursor's width to find the rail's ends.
    void SetCursorSize(float w, float h);
    // Clamped to 0..1 (a value that is not a number counts as 0); the cursor moves to match. The
    // listener is not told. Does nothing once the cursor is gone.
    void SetValue(float v);

    float GetValue() const { return m_fValue; }
    // Null once the cursor is gone.
    CSlCurEntity* GetCursor() const;

protected:
    CSliderListener* m_pListener;
    std::string m_sSpriteName;
    CEntityRef<CSlCurEntity> m_pCursor;
    float m_fValue = 0.0f;
    float m_fHalfCursorWidth = 0.0f;

private:
    // The cursor and the value go to the mouse's x within the rail; the listener hears of it.
    void FollowMouse();
    void MoveCursor(float worldX);
    float RailLeft() const { return m_Rect.x1 + m_fHalfCursorWidth; }
    float RailRight() const { return m_Rect.x2 - m_fHalfCursorWidth; }

    bool m_bReportedNoRange = false;
};

} // namespace QLMFramework
