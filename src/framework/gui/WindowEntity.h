#pragma once

#include "framework/gui/GUIEntity.h"

#include <string>

namespace QLMFramework
{

class CSprite;

// The background panel of dialogs and windows: draws a resource sprite and, while the left button
// holds it, follows the mouse, carrying the buttons and texts on it along.
class CWindowEntity : public CGUIEntity
{
public:
    CWindowEntity();
    ~CWindowEntity() override;

    // Mouse dispatch, then this frame's step of a drag. A step that would put the window's centre
    // on or past the screen's edge is skipped, so the window stops at its last place inside.
    void Update(float dt) override;
    // Nothing for an empty or unknown sprite name.
    void Render() override;
    // A press starts the drag and its release ends it; both record the grab offset.
    void OnLeftButton(bool down) override;

    // A resource sprite, looked up at every picture; it stays the resource manager's.
    void SetSpriteName(const std::string& name) { m_sSpriteName = name; }
    bool IsDragging() const { return m_bDragging; }

protected:
    float m_fGrabX = 0.0f, m_fGrabY = 0.0f; // mouse minus world position at the last press
    std::string m_sSpriteName;
    bool m_bDragging = false;
};

// The way the widgets draw: white with the entity's world alpha, at its world position and world
// scale, turned by the given angle. A world height of 0 draws nothing (the sprite would read a
// vertical scale of 0 as "same as horizontal").
void DrawWidgetSprite(CEntity& entity, CSprite& sprite, float angle);
// The same with the resource sprite of that name; nothing for an empty or unknown name.
void DrawWidgetSprite(CEntity& entity, const std::string& spriteName, float angle);

} // namespace QLMFramework
