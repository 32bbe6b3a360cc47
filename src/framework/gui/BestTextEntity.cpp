/*
 * Draws a text entity in one of two fonts, with an optional plate behind it. Rendering picks the
 * font, scales it, draws the plate and then the text. The scale has to be set before the plate is
 * measured, since the plate's size is taken from the font as it stands.
 */
#include "framework/gui/BestTextEntity.h"

#include "framework/app/Engine.h"
#include "platform/Core.h"
#include "platform/Quad.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

// The shade reaches this far past the text on every side.
constexpr float kShadeMargin = 6.0f;

// The colour with the alpha byte of a world alpha, truncated. Alpha is public and may be written past
// 0..1, so it is kept within the byte rather than spilling into the red channel.
std::uint32_t ColorAt(float alpha, std::uint32_t rgb)
{
    return (static_cast<std::uint32_t>(std::clamp(alpha * 255.0f, 0.0f, 255.0f)) << 24) | (rgb & 0x00FFFFFFu);
}

} // namespace

CBestTextEntity::CBestTextEntity()
{
    m_bUpdatable = false;
}

CBestTextEntity::~CBestTextEntity() = default;

void CBestTextEntity::Render()
{
    // Held by the common base, so both kinds of font share the code below; the registry font wins
    // when both are set.
    CFontBase* font = m_pFont;
    if (!font)
        font = m_pScriptFont;
    if (!font)
        return;
    const float x = GetWorldX(), y = GetWorldY();
    font->SetScale(std::max(m_fScaleX, m_fScaleY));
    // A box set on a text that uses the script font is ignored, and such a text can still have a
    // plate.
    const bool boxed = m_pFont && m_Box;
    if ((m_nShade >> 24) != 0 && !boxed)
        DrawShade(*font, x, y);
    font->SetColor(ColorAt(GetWorldAlpha(), m_nColor));
    if (boxed)
        font->RenderInBox(x - m_Box->fWidth / 2, y - m_Box->fHeight / 2, m_Box->fWidth, m_Box->fHeight,
                          m_nAlign, m_sText);
    else
        font->Render(x, y, m_nAlign, m_sText);
    // Set to 1, not to whatever scale the font had before this call.
    font->SetScale(1.0f);
}

void CBestTextEntity::DrawShade(const CFontBase& font, float x, float y)
{
    if (!m_pEngine || !m_pEngine->m_pCore)
        return;
    const float width = font.GetTextWidth(m_sText, true);
    // Counts line breaks plus one, so an empty text still gets a plate one line high.
    const float lines = static_cast<float>(1 + std::count(m_sText.begin(), m_sText.end(), '\n'));
    const float height = font.GetHeight() * font.GetScale() * lines;
    const int align = m_nAlign & TEXT_HORZMASK;
    // The position is the text's middle, right or left edge by alignment: at x 300 a width of 100
    // starts at 250, 200 or 300.
    const float left = align == TEXT_CENTER ? x - width / 2 : align == TEXT_RIGHT ? x - width : x;
    const float corners[4][2] = {{left - kShadeMargin, y - kShadeMargin},
                                 {left + width + kShadeMargin, y - kShadeMargin},
                                 {left + width + kShadeMargin, y + height + kShadeMargin},
                                 {left - kShadeMargin, y + height + kShadeMargin}};
    // ColorAt drops the shade's own alpha byte, so it is multiplied in here: a shade alpha of 128
    // at world alpha 0.5 gives about a quarter.
    const float alpha = std::clamp(GetWorldAlpha(), 0.0f, 1.0f) * static_cast<float>(m_nShade >> 24) / 255.0f;
    SQuad shade;
    for (int i = 0; i < 4; ++i)
    {
        shade.v[i].x = corners[i][0];
        shade.v[i].y = corners[i][1];
        shade.v[i].col = ColorAt(alpha, m_nShade);
    }
    m_pEngine->m_pCore->Gfx_RenderQuad(&shade);
}

void CBestTextEntity::SetBox(float width, float height)
{
    m_Box = SBoxSize{width, height};
}

} // namespace QLMFramework
