#include "objects/ProgressBuildEntity.h"

#include "objects/Object.h"

#include "framework/app/Engine.h"
#include "gamedata/BuildProgress.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace QLMFramework
{

namespace
{

// The alpha byte at full world alpha.
constexpr float kBarAlpha = 200.0f;
// The bubble of a missing material floats this far above the bar's middle.
constexpr float kShortageRise = 34.0f;

} // namespace

CProgressBuildEntity::CProgressBuildEntity(const SBuildProgress* record)
    : m_pRecord(record), m_pEmpty(FindScriptSprite(m_pEngine, "IndicatorBuildEmpty")),
      m_pFull(FindScriptSprite(m_pEngine, "IndicatorBuildFull"))
{
    SetAlpha(0.0f);
    m_bUpdatable = false;
}

CProgressBuildEntity::~CProgressBuildEntity() = default;

void CProgressBuildEntity::Render()
{
    RenderShortage();
    const float alpha = GetWorldAlpha();
    if (!m_pRecord || alpha == 0.0f)
        return;
    const std::uint32_t color =
        (static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * kBarAlpha) << 24) | 0x00FFFFFFu;
    const float x = GetWorldX();
    const float y = GetWorldY();
    if (m_pEmpty)
    {
        m_pEmpty->SetColor(color);
        m_pEmpty->RenderEx(x, y, 0.0f, GetWorldScaleX(), GetWorldScaleY());
    }
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (!m_pFull || !core)
        return;

    // The finished stages fill their sections whole and the current one by its work; at least a
    // pixel shows, and a record read back damaged never fills past the picture.
    const float width = m_pFull->GetWidth();
    const float height = m_pFull->GetHeight();
    const float stages = static_cast<float>(m_pRecord->MaxState);
    const float fill = width * m_pRecord->Building / m_pRecord->MaxBuilding / stages +
                       width * static_cast<float>(m_pRecord->CurrState) / stages;
    const float clipped = std::isfinite(fill) ? std::clamp(fill, 1.0f, std::max(width, 1.0f)) : 1.0f;
    core->Gfx_SetClipping(static_cast<int>(std::trunc(x - width / 2.0f)),
                          static_cast<int>(std::trunc(y - height / 2.0f)), static_cast<int>(clipped),
                          static_cast<int>(height));
    m_pFull->SetColor(color);
    m_pFull->RenderEx(x, y, 0.0f, GetWorldScaleX(), GetWorldScaleY());
    core->Gfx_SetClipping();
}

// Drawn as a person's idea bubble is, at the site's alpha rather than the bar's.
void CProgressBuildEntity::RenderShortage()
{
    const auto* site = dynamic_cast<const CObject*>(m_pParent);
    const std::string lacking = site ? site->GetLackingMaterial() : std::string();
    if (lacking.empty())
        return;
    const std::uint32_t color = AlphaByte(m_pParent->GetWorldAlpha(), 255.0f) | 0x00FFFFFFu;
    const float x = GetWorldX();
    const float y = GetWorldY() - kShortageRise;
    for (const std::string& name : {std::string("IdeasBackground"), lacking})
    {
        if (CSprite* sprite = FindScriptSprite(m_pEngine, name))
        {
            sprite->SetColor(color);
            sprite->Render(x, y);
        }
    }
}

} // namespace QLMFramework
