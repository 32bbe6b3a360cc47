#include "framework/gui/WindowEntity.h"

#include "framework/app/Engine.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

CWindowEntity::CWindowEntity() = default;

CWindowEntity::~CWindowEntity() = default;

void CWindowEntity::Update(float dt)
{
    CGUIEntity::Update(dt);
    if (!m_bDragging || !m_pEngine)
        return;
    const float x = m_pEngine->m_fMouseX - m_fGrabX, y = m_pEngine->m_fMouseY - m_fGrabY;
    if (x <= 0.0f || x >= m_pEngine->m_fWidth || y <= 0.0f || y >= m_pEngine->m_fHeight)
        return;
    // The grab offset is taken in world space, so the step is too: a window on a parent placed
    // away from the origin would otherwise jump by the parent's offset when grabbed.
    SetWorldPosition(x, y);
}

void CWindowEntity::Render()
{
    DrawWidgetSprite(*this, m_sSpriteName, GetWorldAngle());
}

void CWindowEntity::OnLeftButton(bool down)
{
    m_bDragging = down;
    if (!m_pEngine)
        return;
    m_fGrabX = m_pEngine->m_fMouseX - GetWorldX();
    m_fGrabY = m_pEngine->m_fMouseY - GetWorldY();
}

void DrawWidgetSprite(CEntity& entity, CSprite& sprite, float angle)
{
    const float scaleY = entity.GetWorldScaleY();
    if (scaleY == 0.0f)
        return;
    // Alpha is public and may be written past 0..1: keep it within its byte.
    const float alpha = std::clamp(entity.GetWorldAlpha() * 255.0f, 0.0f, 255.0f);
    sprite.SetColor(static_cast<std::uint32_t>(alpha) << 24 | 0x00FFFFFFu);
    sprite.RenderEx(entity.GetWorldX(), entity.GetWorldY(), angle, entity.GetWorldScaleX(), scaleY);
}

void DrawWidgetSprite(CEntity& entity, const std::string& spriteName, float angle)
{
    if (spriteName.empty() || !entity.m_pEngine || !entity.m_pEngine->m_pResourceManager)
        return;
    if (CSprite* sprite = entity.m_pEngine->m_pResourceManager->GetSprite(spriteName))
        DrawWidgetSprite(entity, *sprite, angle);
}

} // namespace QLMFramework
