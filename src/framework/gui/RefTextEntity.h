#pragma once

#include "framework/gui/GUIEntity.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CButtonListener;

// A clickable caption: a string-table text in a resource font that grows under the mouse, shrinks
// while pressed and reports hover, press and release to its listener by its own name.
class CRefTextEntity : public CGUIEntity
{
public:
    // The listener is not owned and must outlive the text. The font is the resource font "Main".
    CRefTextEntity(const std::string& name, CButtonListener* listener);
    ~CRefTextEntity() override;

    // Mouse dispatch, then the hotkey, which presses the text without a matching release.
    void Update(float dt) override;
    // Draws nothing for an empty key, a key the string table lacks or a missing font.
    void Render() override;
    // Also lets go of a press that never saw its release.
    void Resume() override;
    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;

    void SetTextOffsetX(float x) { m_fTextOffsetX = x; }

    bool IsHovered() const { return m_bOver; }
    bool IsPressed() const { return m_bPressed; }

    std::string m_sTextKey;              // string-table key; empty draws nothing
    std::uint32_t m_nColor = 0xFFFFFFFF; // ARGB; its alpha is scaled by the world alpha
    int m_nHotkey = 0;                   // core key code, 0 for none
    float m_fTextOffsetY = 0.0f;         // from the world position, in pixels

private:
    CButtonListener* m_pListener;
    std::string m_sFontName = "Main";
    bool m_bOver = false;
    bool m_bPressed = false;
    float m_fTextOffsetX = 0.0f;
};

} // namespace QLMFramework
