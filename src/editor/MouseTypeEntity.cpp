#include "editor/MouseTypeEntity.h"

#include "framework/app/Engine.h"
#include "gamedata/GameDataManager.h"
#include "platform/Core.h"
#include "world/Net.h"

namespace QLMFramework
{

CMouseTypeEntity::CMouseTypeEntity(int width, int height, std::int32_t kind)
    : m_nWidth(width), m_nHeight(height), m_nKind(kind)
{
}

CMouseTypeEntity::~CMouseTypeEntity() = default;

void CMouseTypeEntity::Render()
{
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (!core)
        return;
    float mouseX = 0.0f, mouseY = 0.0f;
    core->Input_GetMousePos(&mouseX, &mouseY);
    // Both halves are whole pixels, so an odd size still gives an outline centred on the mouse.
    const int halfWidth = m_nWidth / 2;
    const int halfHeight = m_nHeight / 2;
    DrawRectOutline(mouseX - static_cast<float>(halfWidth), mouseY - static_cast<float>(halfHeight),
                    static_cast<float>(2 * halfWidth), static_cast<float>(2 * halfHeight),
                    GameDataManager::GetKindColor(m_nKind));
}

} // namespace QLMFramework
