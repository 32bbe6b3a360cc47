/*
 * Toggles a two-state box and draws the look of its current state. Mouse presses and the hotkey
 * both end in OnLeftButton, which flips m_bChecked and then tells the listener; Render picks the
 * sprite by that flag and draws nothing until SetSprites has cut both looks.
 */
#include "framework/gui/CheckBoxEntity.h"

#include "framework/app/Engine.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/Listeners.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

namespace QLMFramework
{

CCheckBoxEntity::CCheckBoxEntity(const std::string& name, CCheckBoxListener* listener) : m_pListener(listener)
{
    SetName(name);
}

CCheckBoxEntity::~CCheckBoxEntity() = default;

void CCheckBoxEntity::Update(float dt)
{
    CGUIEntity::Update(dt);
    // Takes the same path as a mouse press, wherever the mouse is.
    if (m_nHotkey != 0 && m_pEngine && m_pEngine->m_pCore && m_pEngine->m_pCore->Input_KeyDown(m_nHotkey))
        OnLeftButton(true);
}

void CCheckBoxEntity::Render()
{
    CSprite* look = m_bChecked ? m_pOn.get() : m_pOff.get();
    if (look)
        DrawWidgetSprite(*this, *look, 0.0f);
}

void CCheckBoxEntity::OnLeftButton(bool down)
{
    if (!down)
        return;
    m_bChecked = !m_bChecked;
    if (m_pListener)
        m_pListener->OnCheckBoxChange(m_sName, m_bChecked);
}

void CCheckBoxEntity::SetSprites(const std::string& textureName, float x, float y, float w, float h)
{
    // Dropped first, so a failed lookup leaves the box blank rather than with its former looks.
    m_pOff.reset();
    m_pOn.reset();
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    const HTEXTURE texture = resources ? resources->GetTexture(textureName) : 0;
    // Without its texture the box would draw as two plain white squares.
    if (!texture)
    {
        if (m_pEngine && m_pEngine->m_pCore)
            m_pEngine->m_pCore->System_Log("Check box '%s' has no texture '%s'; it draws nothing.",
                                           m_sName.c_str(), textureName.c_str());
        return;
    }
    m_pOff = std::make_unique<CSprite>(texture, x, y, w, h);
    m_pOff->SetHotSpot(w / 2, h / 2);
    // With y = 10 and h = 32 the "on" look starts at 42.
    m_pOn = std::make_unique<CSprite>(texture, x, y + h, w, h);
    m_pOn->SetHotSpot(w / 2, h / 2);
}

} // namespace QLMFramework
