#include "campaign/MapScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/Geometry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

// Only the map draws the art of its group, so it loads the group while it is open.
constexpr int kResourceGroup = 204;
constexpr float kFadeTime = 0.4f; // seconds
// The whole screen shrunk to the map's scale: what the view covers.
constexpr float kViewWidth = 800.0f * CMapScreen::kScale;
constexpr float kViewHeight = 600.0f * CMapScreen::kScale;
// A click counts only up to the map area's width and height taken as its far corner.
constexpr float kClickRight = CMapScreen::kWidth;
constexpr float kClickBottom = CMapScreen::kHeight;
// Island pixels of view offset per map pixel, across and down the click area.
constexpr float kViewStepX = 2672.0f / (kClickRight - CMapScreen::kLeft);
constexpr float kViewStepY = 1828.0f / (kClickBottom - CMapScreen::kTop);

std::uint32_t AlphaByte(float alpha)
{
    return static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24;
}

// Looked up each time: the island screen may go while the map is open.
CTerrainEntity* World()
{
    return GetGameDataManager().GetTerrain();
}

// Under the map area; Enter presses it.
CMyButtonEntity* MakeDoneButton(CMapScreen& map)
{
    auto* button = new CMyButtonEntity("Done", &map);
    button->SetParent(&map);
    button->SetSprites("ButtonWhite");
    button->m_nColor = 0xFFB0DE18;
    button->SetLabel("OK");
    button->SetPosition(400.0f, 565.0f);
    button->SetDepth(1.0f);
    button->SetRectCentered(130.0f, 60.0f);
    button->m_Hotkeys = {QLMPlatform::KEY_ENTER};
    return button;
}

} // namespace

CMapScreen::CMapScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    // Without an entity manager nobody would own the children, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pDoneButton = MakeDoneButton(*this);
        manager->AddEntity(m_pDoneButton);
        m_pRegion = new CRegionMapEntity();
        m_pRegion->SetParent(this);
        m_pRegion->SetLayer(35.1f);
        manager->AddEntity(m_pRegion);
        manager->PushScreen(this);
    }
    m_pOpening = Fade(0.0f, 1.0f);
}

CMapScreen::~CMapScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
}

void CMapScreen::Update(float /*dt*/)
{
    // An effector pauses itself at its end.
    if (m_pClosing && m_pClosing->m_bPaused)
    {
        Kill();
        return;
    }
    if (m_pOpening && m_pOpening->m_bPaused)
    {
        m_pOpening->Kill();
        m_pOpening = nullptr;
    }
    const float mx = m_pEngine->m_fMouseX, my = m_pEngine->m_fMouseY;
    const QLMPlatform::CCore* core = m_pEngine->m_pCore;
    if (!IsFading() && core && core->Input_KeyDown(QLMPlatform::KEY_LBUTTON) && mx >= kLeft &&
        mx < kClickRight && my >= kTop && my < kClickBottom)
        MoveViewTo(mx, my);
    if (!m_pRegion)
        return;
    if (!IsFading() && mx >= kLeft && mx < kLeft + kWidth && my >= kTop && my < kTop + kHeight)
        m_pRegion->FadeIn();
    else
        m_pRegion->FadeOut();
}

void CMapScreen::Render()
{
    const std::uint32_t white = AlphaByte(GetWorldAlpha()) | 0x00FFFFFFu;
    if (ResourceManager* resources = ResourcesOf(*this))
    {
        if (CSprite* frame = resources->GetSprite("WindowMap"))
        {
            frame->SetColor(white);
            frame->Render(400.0f, 300.0f);
        }
    }
    if (const CTerrainEntity* world = World())
    {
        // The island's own pictures, drawn from their top-left corners as the island draws them.
        for (const STerrainTile& tile : world->m_Tiles)
        {
            if (!tile.sprite)
                continue;
            tile.sprite->SetColor(white);
            tile.sprite->RenderEx(kLeft + tile.x * kScale, kTop + tile.y * kScale, 0.0f, kScale, kScale);
        }
    }
    CFont* font = GetFontRegistry().GetFont("Zombi_0");
    const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
    if (!font || !strings)
        return;
    // The registry's font is shared: its scale goes back to 1 after use.
    font->SetColor(white);
    font->SetScale(1.1f);
    font->Render(400.0f, 0.0f, TEXT_CENTER, strings->GetText("MAP"));
    font->SetScale(1.0f);
}

void CMapScreen::OnActivate()
{
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    Resume();
    if (m_pDoneButton)
        m_pDoneButton->Resume();
    if (m_pRegion)
        m_pRegion->Resume();
}

void CMapScreen::OnDeactivate()
{
    if (m_bDead)
        return;
    Pause();
    if (m_pDoneButton)
        m_pDoneButton->Pause();
    if (m_pRegion)
        m_pRegion->Pause();
}

void CMapScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    if (name == "Done")
        Close();
}

void CMapScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CMapScreen::Close()
{
    if (!m_pClosing)
        m_pClosing = Fade(1.0f, 0.0f);
}

void CMapScreen::MoveViewTo(float x, float y)
{
    // The corner of the view rectangle centred on the point, from the map area's corner.
    const float dx = x - kLeft - kViewWidth / 2.0f;
    const float dy = y - kTop - kViewHeight / 2.0f;
    Close();
    if (CTerrainEntity* world = World())
        world->SetScrollOffset(CVector(-dx * kViewStepX, -dy * kViewStepY));
}

CAnimationEffector* CMapScreen::Fade(float from, float to)
{
    EntityManager* manager = ManagerOf(*this);
    // Nobody would own the effector.
    if (!manager)
        return nullptr;
    auto* fade = new CAnimationEffector();
    fade->SetParent(this);
    fade->AddKey(CAnimationEffector::TRACK_ALPHA, 0.0f, from);
    fade->AddKey(CAnimationEffector::TRACK_ALPHA, kFadeTime, to);
    fade->Start();
    manager->AddEntity(fade);
    return fade;
}

CRegionMapEntity::CRegionMapEntity()
{
    SetAlpha(0.0f);
}

void CRegionMapEntity::Render()
{
    const float alpha = GetWorldAlpha();
    // Invisible until the mouse first comes over the map.
    if (alpha <= 0.0f || !m_pEngine)
        return;
    const float left = std::clamp(m_pEngine->m_fMouseX - kViewWidth / 2.0f, CMapScreen::kLeft,
                                  CMapScreen::kLeft + CMapScreen::kWidth - kViewWidth);
    const float top = std::clamp(m_pEngine->m_fMouseY - kViewHeight / 2.0f, CMapScreen::kTop,
                                 CMapScreen::kTop + CMapScreen::kHeight - kViewHeight);
    DrawRectOutline(left, top, kViewWidth, kViewHeight, static_cast<std::uint32_t>(alpha * 255.0f) << 24);
    DrawRectOutline(left - 1.0f, top - 1.0f, kViewWidth + 2.0f, kViewHeight + 2.0f,
                    static_cast<std::uint32_t>(alpha * 155.0f) << 24);
}

} // namespace QLMFramework
