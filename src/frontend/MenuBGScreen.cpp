#include "frontend/MenuBGScreen.h"

#include "framework/scene/EntityServices.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

CMenuBGScreen::CMenuBGScreen()
{
    m_bUpdatable = false;
}

void CMenuBGScreen::Render()
{
    ResourceManager* resources = ResourcesOf(*this);
    CSprite* picture = resources ? resources->GetSprite("BGMainMenu") : nullptr;
    if (!picture)
        return;
    const auto alpha = static_cast<std::uint32_t>(std::clamp(GetWorldAlpha(), 0.0f, 1.0f) * 255.0f);
    picture->SetColor(alpha << 24 | 0x00FFFFFFu);
    picture->Render(400.0f, 300.0f);
}

} // namespace QLMFramework
