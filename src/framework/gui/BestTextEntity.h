#pragma once

#include "framework/scene/Entity.h"
#include "kit/Font.h"

#include <cstdint>
#include <optional>
#include <string>

namespace QLMFramework
{

class CScriptFont;

// A free text of a window or screen: drawn in a registry font, optionally word-wrapped into a box
// centred on the entity, or else in a resource-script font at the entity's position. Creators set
// the public fields directly; the text is drawn as it stands, never looked up or formatted.
class CBestTextEntity : public CEntity
{
public:
    struct SBoxSize
    {
        float fWidth;
        float fHeight;
    };

    // No fonts, no text, no box, centred; never updated.
    CBestTextEntity();
    ~CBestTextEntity() override;

    // In its colour at the world alpha over its shade, at the larger of the entity's own scales (not the
    // parent's), so a zoomed window does not scale its texts twice. Shared fonts get their scale back
    // afterwards.
    void Render() override;

    // The text is then wrapped into a box of that size centred on the world position. Only the
    // registry font uses the box.
    void SetBox(float width, float height);
    void SetText(const std::string& text) { m_sText = text; }

    CFont* m_pFont = nullptr;             // the font registry's; not owned
    CScriptFont* m_pScriptFont = nullptr; // the resource script's; not owned; used without m_pFont
    std::string m_sText;
    std::optional<SBoxSize> m_Box;
    int m_nAlign = TEXT_CENTER;           // alignment bits of the font
    std::uint32_t m_nColor = 0x00FFFFFFu; // RGB; white reads on the dark hint boards
    // ARGB of a plate drawn behind a text without a box, so it reads over any ground; its alpha
    // follows the world alpha. An alpha of 0 draws none.
    std::uint32_t m_nShade = 0;

private:
    void DrawShade(const CFontBase& font, float x, float y);
};

} // namespace QLMFramework
