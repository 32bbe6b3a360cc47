#include "frontend/TidewellScreen.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "frontend/LoadScreen.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/Core.h"
#include "platform/InputState.h"

#include <cstdint>

namespace QLMFramework
{

namespace
{

std::uint32_t WhiteWithAlpha(float alpha)
{
    return (static_cast<std::uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
}

// The core has no query for the last key of the frame, so every key and button is asked whether
// it went down in this one.
bool AnyKeyWentDown(const QLMPlatform::CCore& core)
{
    for (int key = 1; key < QLMPlatform::KEY_COUNT; ++key)
    {
        if (core.Input_KeyDown(key))
            return true;
    }
    return false;
}

} // namespace

CBootLogoScreen::CBootLogoScreen(const std::string& name, float layer, float timeToShow,
                                 const char* logoSprite)
    : CScreenEntity(name), m_pBackground(std::make_unique<CSprite>(0, 0.0f, 0.0f, 1.0f, 1.0f)),
      m_fTimeToShow(timeToShow), m_pLogoSprite(logoSprite)
{
    g_AppHandlesExit = false;
    SetLayer(layer);
    SetAlpha(0.2f);
    FadeIn();
    // The boot chain must not stall while the player looks at another window.
    if (m_pEngine && m_pEngine->m_pCore)
        m_pEngine->m_pCore->System_SetState(QLMPlatform::CORE_DONTSUSPEND, true);
}

CBootLogoScreen::~CBootLogoScreen() = default;

// dt is the scaled frame time, so the times shown are game seconds, the fade-in included.
void CBootLogoScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (m_bClosing)
        return;
    m_fTimeShown += dt;
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    const bool skipped = core && AnyKeyWentDown(*core);
    if (!skipped && m_fTimeShown <= m_fTimeToShow)
        return;
    if (EntityManager* manager = ManagerOf(*this))
        ShowNext(*manager);
    else
        Kill();
}

void CBootLogoScreen::Render()
{
    const std::uint32_t color = WhiteWithAlpha(GetWorldAlpha());
    m_pBackground->SetColor(color);
    m_pBackground->RenderStretch(0.0f, 0.0f, 800.0f, 600.0f);
    ResourceManager* resources = ResourcesOf(*this);
    if (CSprite* logo = resources ? resources->GetSprite(m_pLogoSprite) : nullptr)
    {
        logo->SetColor(color);
        logo->Render(400.0f, 300.0f);
    }
}

CTidewellScreen::CTidewellScreen(const std::string& name) : CBootLogoScreen(name, 1.0f, 3.5f, "TidewellLogo")
{
}

void CTidewellScreen::ShowNext(EntityManager& manager)
{
    manager.AddEntity(new CQuelbrookScreen());
    Kill();
}

CQuelbrookScreen::CQuelbrookScreen() : CBootLogoScreen("", 1.1f, 3.0f, "QuelbrookLogo") {}

void CQuelbrookScreen::ShowNext(EntityManager& manager)
{
    manager.AddEntity(new CQLMLogoScreen("QLMLogoScreen"));
    Close();
}

CQLMLogoScreen::CQLMLogoScreen(const std::string& name) : CBootLogoScreen(name, 1.0f, 3.0f, "QLMLogo") {}

void CQLMLogoScreen::ShowNext(EntityManager& manager)
{
    manager.AddEntity(new CLoadScreen());
    Kill();
}

} // namespace QLMFramework
