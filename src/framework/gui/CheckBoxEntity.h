#pragma once

#include "framework/gui/GUIEntity.h"

#include <memory>
#include <string>

namespace QLMFramework
{

class CCheckBoxListener;
class CSprite;

// A two-state box: a press, or its hotkey, toggles it and tells the listener by the box's name. Its
// "off" and "on" looks are cut from one texture, "on" directly below "off".
class CCheckBoxEntity : public CGUIEntity
{
public:
    // Unchecked, without looks or hotkey. The listener is not owned and must outlive the box.
    CCheckBoxEntity(const std::string& name, CCheckBoxListener* listener);
    ~CCheckBoxEntity() override;

    // Mouse dispatch, then the hotkey, which counts as a press in the frame it goes down.
    void Update(float dt) override;
    // The look of the current state, never turned; nothing before SetSprites.
    void Render() override;
    // A press toggles the box; releases do nothing.
    void OnLeftButton(bool down) override;

    // "Off" is the rectangle (x, y, w, h) of the resource texture, "on" the one of the same size
    // below it; both centred on the box. An unknown texture leaves the box without looks.
    void SetSprites(const std::string& textureName, float x, float y, float w, float h);

    bool m_bChecked = false; // creators set it to show the current setting; the listener is not told
    int m_nHotkey = 0;       // core key code; 0 for none

protected:
    CCheckBoxListener* m_pListener;
    std::unique_ptr<CSprite> m_pOff;
    std::unique_ptr<CSprite> m_pOn;
};

} // namespace QLMFramework
