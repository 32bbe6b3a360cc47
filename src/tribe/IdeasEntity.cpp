#include "tribe/IdeasEntity.h"

#include "framework/scene/EntityServices.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

CIdeasEntity::CIdeasEntity(const std::string& idea) : m_sIdea(idea)
{
    if (ResourceManager* resources = ResourcesOf(*this))
    {
        m_pBackground = resources->GetSprite("IdeasBackground");
        m_pIdea = resources->GetSprite(idea);
    }
    SetAlpha(0.0f);
    FadeIn();
}

void CIdeasEntity::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (GetWorldAlpha() != 1.0f || m_fTimeLeft == 0.0f)
        return;
    m_fTimeLeft -= dt;
    if (m_fTimeLeft < 0.0f)
        m_fTimeLeft = 0.0f;
}

// The sprites are shared with other bubbles, so each is coloured right before it is drawn. Alpha is
// public and may be written directly, so the byte is kept within 0..255.
void CIdeasEntity::Render()
{
    const auto alpha = static_cast<std::uint32_t>(std::clamp(GetWorldAlpha() * 255.0f, 0.0f, 255.0f));
    const std::uint32_t color = (alpha << 24) | 0xFFFFFFu;
    for (CSprite* sprite : {m_pBackground, m_pIdea})
    {
        if (!sprite)
            continue;
        sprite->SetColor(color);
        sprite->RenderEx(GetWorldX(), GetWorldY(), 0.0f, GetWorldScaleX(), GetWorldScaleY());
    }
}

} // namespace QLMFramework
