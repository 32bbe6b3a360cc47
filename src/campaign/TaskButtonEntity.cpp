/*
 * Draws a backdrop sprite beneath an ordinary button and tests points against that same sprite.
 * Both look it up by name on each call, so without an engine, a resource manager or the sprite
 * there is no backdrop and no hit.
 */
#include "campaign/TaskButtonEntity.h"

#include "framework/app/Engine.h"
#include "kit/Geometry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

const char* const kBackdrop = "BgTaskBttn";

CSprite* Backdrop(const CEntity& entity)
{
    ResourceManager* resources = entity.m_pEngine ? entity.m_pEngine->m_pResourceManager : nullptr;
    return resources ? resources->GetSprite(kBackdrop) : nullptr;
}

} // namespace

CTaskButtonEntity::CTaskButtonEntity(const std::string& name, CButtonListener* listener)
    : CMyButtonEntity(name, listener)
{
}

void CTaskButtonEntity::Render()
{
    if (CSprite* backdrop = Backdrop(*this))
    {
        // The clamp keeps the result within one byte before it is shifted to the top: a world
        // alpha of 0.5 gives 127, and the colour 0x7FFFFFFF.
        const auto alpha = static_cast<std::uint32_t>(std::clamp(GetWorldAlpha(), 0.0f, 1.0f) * 255.0f);
        backdrop->SetColor((alpha << 24) | 0x00FFFFFFu);
        backdrop->Render(0.0f, 0.0f);
    }
    CMyButtonEntity::Render();
}

bool CTaskButtonEntity::IsOverBackground(float x, float y) const
{
    const CSprite* backdrop = Backdrop(*this);
    if (!backdrop)
        return false;
    CRect box;
    // The position must match the one Render draws at, or clicks would be tested beside the
    // picture.
    backdrop->GetBoundingBox(0.0f, 0.0f, &box);
    return box.TestPoint(x, y);
}

} // namespace QLMFramework
