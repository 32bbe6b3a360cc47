#include "objects/Depot.h"

#include "framework/app/Engine.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

namespace QLMFramework
{

CDepotEatEntity::CDepotEatEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position)
{
}

CDepotEatEntity::~CDepotEatEntity() = default;

void CDepotEatEntity::Render()
{
    CObject::Render();
    if (!m_pContentSprite)
        return;
    const auto alpha = static_cast<std::uint32_t>(GetWorldAlpha() * 255.0f);
    m_pContentSprite->SetColor((alpha << 24) | 0x00FFFFFFu);
    m_pContentSprite->RenderEx(GetWorldX(), GetWorldY(), 0.0f, GetWorldScaleX(), GetWorldScaleY());
}

void CDepotEatEntity::SetContentSprite(const std::string& name)
{
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    const CSprite* named = resources ? resources->GetSprite(name) : nullptr;
    m_pContentSprite = named ? std::make_unique<CSprite>(*named) : nullptr;
}

} // namespace QLMFramework
