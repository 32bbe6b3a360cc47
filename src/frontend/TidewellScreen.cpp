#include "frontend/TidewellScreen.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "frontend/MenuScreen.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <cstdint>

namespace QLMFramework
{

namespace
{

constexpr float kMainMenuLayer = 1.2f;

std::uint32_t WhiteWithAlpha(float alpha)
{
    return (static_cast<std::uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
}

} // namespace

CTidewellScreen::CTidewellScreen(const std::string& name)
    : CScreenEntity(name), m_pBackground(std::make_unique<CSprite>(0, 0.0f, 0.0f, 1.0f, 1.0f))
{
    g_AppHandlesExit = false;
    SetLayer(1.0f);
    SetAlpha(0.2f);
    FadeIn();
    // The boot chain must not stall while the player looks at another window.
    if (m_pEngine && m_pEngine->m_pCore)
        m_pEngine->m_pCore->System_SetState(QLMPlatform::CORE_DONTSUSPEND, true);
}

CTidewellScreen::~CTidewellScreen() = default;

// Stands in for the end of the boot chain, which the loading screen will bring: from then on
// closing the window goes through the application, and the game pauses in the background again.
void CTidewellScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (m_bClosing)
        return;
    m_fTimeShown += dt;
    if (m_bChainOver || m_fTimeShown <= kTimeShown)
        return;
    m_bChainOver = true;
    g_AppHandlesExit = true;
    if (m_pEngine && m_pEngine->m_pCore)
        m_pEngine->m_pCore->System_SetState(QLMPlatform::CORE_DONTSUSPEND, false);
    // The boot chain ends at the main menu.
    if (EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr)
        OpenMainMenu(*manager, kMainMenuLayer);
    Close();
}

void CTidewellScreen::Render()
{
    const std::uint32_t color = WhiteWithAlpha(GetWorldAlpha());
    m_pBackground->SetColor(color);
    m_pBackground->RenderStretch(0.0f, 0.0f, 800.0f, 600.0f);
    if (!m_pEngine || !m_pEngine->m_pResourceManager)
        return;
    if (CSprite* logo = m_pEngine->m_pResourceManager->GetSprite("TidewellLogo"))
    {
        logo->SetColor(color);
        logo->Render(400.0f, 300.0f);
    }
}

} // namespace QLMFramework
