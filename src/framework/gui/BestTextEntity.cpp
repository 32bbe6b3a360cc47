#include "framework/gui/BestTextEntity.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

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
    CFontBase* font = m_pFont;
    if (!font)
        font = m_pScriptFont;
    if (!font)
        return;
    const float x = GetWorldX(), y = GetWorldY();
    font->SetColor(ColorAt(GetWorldAlpha(), m_nColor));
    font->SetScale(std::max(m_fScaleX, m_fScaleY));
    if (m_pFont && m_Box)
        font->RenderInBox(x - m_Box->fWidth / 2, y - m_Box->fHeight / 2, m_Box->fWidth, m_Box->fHeight,
                          m_nAlign, m_sText);
    else
        font->Render(x, y, m_nAlign, m_sText);
    font->SetScale(1.0f);
}

void CBestTextEntity::SetBox(float width, float height)
{
    m_Box = SBoxSize{width, height};
}

} // namespace QLMFramework
