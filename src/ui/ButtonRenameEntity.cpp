/*
 * Draws a line of text that the mouse can work as a button. The mouse handlers record hover and
 * press and notify the listener, and Render turns those two flags into a change of size. SetText
 * and SetFont both end in FitRect, which matches the hit rectangle to the text, so a new
 * m_fTextScale reaches the rectangle only at the next such call.
 */
#include "ui/ButtonRenameEntity.h"

#include "framework/scene/Listeners.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

constexpr float kPressedScale = 0.9f;
constexpr float kHoveredScale = 1.1f;

} // namespace

CButtonRenameEntity::CButtonRenameEntity(const std::string& name, CButtonListener* listener)
    : m_pListener(listener)
{
    SetName(name);
    SetFont("Zombi_0");
}

CButtonRenameEntity::~CButtonRenameEntity() = default;

void CButtonRenameEntity::Update(float dt)
{
    if (!IsWorldPaused())
        CGUIEntity::Update(dt);
}

void CButtonRenameEntity::Render()
{
    if (m_sText.empty() || !m_pFont)
        return;
    // A press wins over hover: at a text scale of 0.5 the label draws at 0.45 pressed and 0.55
    // hovered, while the hit rectangle stays put.
    float scale = m_fTextScale;
    if (m_bPressed)
        scale *= kPressedScale;
    else if (m_bOver)
        scale *= kHoveredScale;
    m_pFont->SetRotation(GetWorldAngle());
    PrintText(*m_pFont, GetWorldX() + m_fTextX, GetWorldY() - m_pFont->GetHeight() / 2 + m_fTextY,
              TEXT_CENTER, scale, ColorWithAlpha(GetWorldAlpha(), kParchmentInk), m_sText);
    // The font is shared, so a rotation left on it would tilt other users' text.
    m_pFont->SetRotation(0.0f);
}

void CButtonRenameEntity::Resume()
{
    CGUIEntity::Resume();
    m_bPressed = false;
}

void CButtonRenameEntity::OnMouseOver(bool over)
{
    if (IsWorldPaused())
        return;
    m_bOver = over;
    ReportMouseOver(m_pListener, m_sName, over);
}

void CButtonRenameEntity::OnLeftButton(bool down)
{
    if (IsWorldPaused())
        return;
    // The listener hears the press as the button goes down; the release only clears the flag.
    m_bPressed = down;
    if (down && m_pListener)
        m_pListener->OnButtonPress(m_sName);
}

void CButtonRenameEntity::SetText(const std::string& text)
{
    m_sText = text;
    FitRect();
}

void CButtonRenameEntity::SetFont(const std::string& fontName)
{
    m_pFont = GetFontRegistry().GetFont(fontName);
    FitRect();
}

void CButtonRenameEntity::FitRect()
{
    if (!m_pFont)
    {
        SetRectCentered(0.0f, 0.0f);
        return;
    }
    // The font's scale belongs to whoever draws next; the width is measured at 1.
    const float oldScale = m_pFont->GetScale();
    m_pFont->SetScale(1.0f);
    const float width = m_pFont->GetStringWidth(m_sText);
    m_pFont->SetScale(oldScale);
    SetRectCentered(width * m_fTextScale, m_pFont->GetHeight() * m_fTextScale);
}

} // namespace QLMFramework
