#include "framework/gui/RefTextEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/Listeners.h"
#include "framework/util/StringManager.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

constexpr float HOVER_SCALE = 1.1f;
constexpr float PRESS_SCALE = 0.95f;

// The colour with its alpha byte scaled by a world alpha, truncated; alpha is public and may be
// written past 0..1, so the byte is kept within range instead of spilling into red.
std::uint32_t WithAlpha(std::uint32_t color, float alpha)
{
    const float byte = std::clamp(static_cast<float>(color >> 24) * alpha, 0.0f, 255.0f);
    return (static_cast<std::uint32_t>(byte) << 24) | (color & 0x00FFFFFFu);
}

} // namespace

CRefTextEntity::CRefTextEntity(const std::string& name, CButtonListener* listener) : m_pListener(listener)
{
    SetName(name);
}

CRefTextEntity::~CRefTextEntity() = default;

void CRefTextEntity::Update(float dt)
{
    CGUIEntity::Update(dt);
    if (m_nHotkey != 0 && m_pEngine && m_pEngine->m_pCore && m_pEngine->m_pCore->Input_KeyDown(m_nHotkey))
        OnLeftButton(true);
}

void CRefTextEntity::Render()
{
    if (m_sTextKey.empty() || !m_pEngine || !m_pEngine->m_pResourceManager || !m_pEngine->m_pStringManager)
        return;
    // Looked up every picture: the font belongs to a resource group that screens purge and reload.
    CScriptFont* font = m_pEngine->m_pResourceManager->GetFont(m_sFontName);
    if (!font)
        return;
    float scale = GetWorldScaleMax();
    if (m_bPressed)
        scale *= PRESS_SCALE;
    else if (m_bOver)
        scale *= HOVER_SCALE;
    // The font is shared with every other user of the resource, so its state is put back.
    const std::uint32_t savedColor = font->GetColor();
    font->SetScale(scale);
    font->SetColor(WithAlpha(m_nColor, GetWorldAlpha()));
    font->Render(GetWorldX() + m_fTextOffsetX, GetWorldY() - font->GetHeight() / 2 + m_fTextOffsetY,
                 TEXT_CENTER, m_pEngine->m_pStringManager->GetText(m_sTextKey));
    font->SetColor(savedColor);
    font->SetScale(1.0f);
}

void CRefTextEntity::Resume()
{
    CGUIEntity::Resume();
    m_bPressed = false;
}

void CRefTextEntity::OnMouseOver(bool over)
{
    m_bOver = over;
    ReportMouseOver(m_pListener, m_sName, over);
}

void CRefTextEntity::OnLeftButton(bool down)
{
    m_bPressed = down;
    ReportLeftButton(m_pListener, m_sName, down);
}

} // namespace QLMFramework
