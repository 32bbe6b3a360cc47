#pragma once

#include "framework/gui/GUIEntity.h"

#include <string>

namespace QLMFramework
{

class CButtonListener;
class CFont;

// A text that works as a button: it grows under the mouse and shrinks while pressed, and reports
// hover and press to its listener by its own name. Its hit rectangle is the text's size, centred on
// the label.
class CButtonRenameEntity : public CGUIEntity
{
public:
    // The listener is not owned and must outlive the label. The font is "Zombi_0".
    CButtonRenameEntity(const std::string& name, CButtonListener* listener);
    ~CButtonRenameEntity() override;

    void Update(float dt) override;
    // Centred on the label, its middle on the label's height; nothing for an empty text.
    void Render() override;
    // Also lets go of a press that never saw its release.
    void Resume() override;
    // Both do nothing while the label or an ancestor is paused.
    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;

    // Shown as it stands, not looked up in the string table; the hit rectangle follows its width.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_sText; }
    // An unknown font name leaves the label without a font: it draws nothing and cannot be hit.
    void SetFont(const std::string& fontName);

    float m_fTextX = 0.0f, m_fTextY = 0.0f; // from the world position, in pixels
    float m_fTextScale = 1.0f;

private:
    void FitRect();

    CButtonListener* m_pListener;
    std::string m_sText;
    bool m_bOver = false;
    bool m_bPressed = false;
    CFont* m_pFont = nullptr; // the registry's, shared with every other user
};

} // namespace QLMFramework
