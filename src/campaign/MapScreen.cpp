#include "campaign/MapScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "ui/HintGlobalScreen.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace QLMFramework
{

namespace
{

// Only the map draws the art of its group, so it loads the group while it is open.
constexpr int kResourceGroup = 204;
constexpr float kMapLayer = 35.0f;
constexpr float kRegionLayer = 35.1f;
// The map's hint windows stand over the view rectangle.
constexpr float kHintLayerAboveRegion = 11.0f;
constexpr float kFadeTime = 0.4f; // seconds, the map's and the island's on it
constexpr int kIslandFadeEvent = 1;
// The whole screen shrunk to the map's scale: what the view covers.
constexpr float kViewWidth = 800.0f * CMapScreen::kScale;
constexpr float kViewHeight = 600.0f * CMapScreen::kScale;
// A click counts only up to the map area's width and height taken as its far corner.
constexpr float kClickRight = CMapScreen::kWidth;
constexpr float kClickBottom = CMapScreen::kHeight;
// Island pixels of view offset per map pixel, across and down the click area.
constexpr float kViewStepX = 2672.0f / (kClickRight - CMapScreen::kLeft);
constexpr float kViewStepY = 1828.0f / (kClickBottom - CMapScreen::kTop);
// The place the tutorial's last hint on the map points at, and how near a click must come to it
// (city-block distance, measured from 10 pixels below it).
const CVector kHintTarget(205.0f, 330.0f);
constexpr float kHintTargetBelow = 10.0f;
constexpr float kHintClickReach = 50.0f;
constexpr float kHintPlaceHalf = kHintClickReach / 2.0f;
constexpr float kHintTextScale = 0.55f;
const CVector kHintArrow(0.0f, 50.0f);

std::uint32_t AlphaByte(float alpha)
{
    return static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24;
}

// Looked up each time: the island screen may go while the map is open.
CTerrainScreen* IslandScreen()
{
    return GetGameDataManager().GetTerrainScreen();
}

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
    if (const CTerrainEntity* world = World())
        m_SavedOffset = CVector(world->m_fX, world->m_fY);
    // Without an entity manager nobody would own the children, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pDoneButton = MakeDoneButton(*this);
        manager->AddEntity(m_pDoneButton);
        m_pRegion = new CRegionMapEntity();
        m_pRegion->SetParent(this);
        m_pRegion->SetLayer(kRegionLayer);
        manager->AddEntity(m_pRegion);
        manager->PushScreen(this);
    }
    m_pOpening = Fade(0.0f, 1.0f);
    // A hint of the island would stand over the shrunk island, or be shrunk with what it follows.
    // The button's own hint is closed by the island as the map opens.
    if (const CTerrainEntity* world = World())
    {
        CHintGlobalScreen* hint = world->GetCurrentHint();
        if (hint && hint->m_nHintId != HINT_FAST_BTTN_MAP)
            hint->HideAndPause();
    }
}

// The hint hidden on opening is looked up again: it may have been closed meanwhile.
CMapScreen::~CMapScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
    if (const CTerrainEntity* world = World())
    {
        if (CHintGlobalScreen* hint = world->GetCurrentHint())
            hint->ShowAndResume();
    }
}

void CMapScreen::Update(float /*dt*/)
{
    // An effector or a timer pauses itself at its end.
    if (m_pClosing && m_pClosing->m_bPaused)
    {
        Kill();
        return;
    }
    if (m_pOpening && m_pOpening->m_bPaused)
    {
        m_pOpening->Kill();
        m_pOpening = nullptr;
        if (!IsClosing())
            ShowIsland();
    }
    UpdateIslandFade();

    const float mx = m_pEngine->m_fMouseX, my = m_pEngine->m_fMouseY;
    const QLMPlatform::CCore* core = m_pEngine->m_pCore;
    if (!IsFading() && core && core->Input_KeyDown(QLMPlatform::KEY_LBUTTON) && IsClickAllowed() &&
        mx >= kLeft && mx < kClickRight && my >= kTop && my < kClickBottom)
        MoveViewTo(mx, my);
    if (m_pRegion)
    {
        if (!IsFading() && mx >= kLeft && mx < kLeft + kWidth && my >= kTop && my < kTop + kHeight)
            m_pRegion->FadeIn();
        else
            m_pRegion->FadeOut();
    }
    OfferHints();
    TakeHintClick();
}

void CMapScreen::ShowIsland()
{
    // Below the island, which draws itself into the frame.
    SetLayer(0.0f);
    CTerrainEntity* world = World();
    if (!world)
        return;
    world->SetScale(kScale);
    world->SetWorldPosition(kLeft, kTop);
    world->SetAlpha(0.0f);
    if (CTerrainScreen* screen = IslandScreen())
        screen->HideButtons();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
    {
        world->SetAlpha(1.0f);
        return;
    }
    m_pIslandFade = new CTimer(kIslandFadeTimerId, this);
    m_pIslandFade->SetParent(this);
    m_pIslandFade->m_nMode = CTimer::MODE_ONCE;
    m_pIslandFade->AddEvent(kIslandFadeEvent, kFadeTime);
    m_pIslandFade->Resume();
    manager->AddEntity(m_pIslandFade);
}

void CMapScreen::UpdateIslandFade()
{
    if (!m_pIslandFade)
        return;
    const bool over = m_pIslandFade->m_bPaused;
    const float alpha = over ? 1.0f : std::clamp(m_pIslandFade->m_fTime / kFadeTime, 0.0f, 1.0f);
    if (over)
    {
        m_pIslandFade->Kill();
        m_pIslandFade = nullptr;
    }
    if (CTerrainEntity* world = World())
        world->SetAlpha(alpha);
}

void CMapScreen::RestoreIsland()
{
    if (m_pIslandFade)
    {
        m_pIslandFade->Kill();
        m_pIslandFade = nullptr;
    }
    SetLayer(kMapLayer);
    CTerrainScreen* screen = IslandScreen();
    CTerrainEntity* world = World();
    if (!screen || !world)
        return;
    world->SetScale(1.0f);
    world->SetScrollOffset(m_SavedOffset);
    screen->ShowButtons();
    world->SetAlpha(1.0f);
}

void CMapScreen::OfferHints()
{
    CTerrainEntity* world = World();
    // Only once the map and the island on it are fully shown.
    if (!world || GetWorldAlpha() != 1.0f || world->GetWorldAlpha() != 1.0f)
        return;
    const float layer = (m_pRegion ? m_pRegion->GetWorldLayer() : kRegionLayer) + kHintLayerAboveRegion;
    if (CHintGlobalScreen* hint = world->ShowHintWithPointer(
            HINT_FAST_MAP_QUICKLY_MOVE, "TEXT_HINT_FAST_MAP_QUICKLY_MOVE", CVector(0.0f, -45.0f), true,
            kHintTextScale, CVector(400.0f, 400.0f), kHintArrow, 0.0f))
    {
        hint->SetLayer(layer);
        hint->HidePointer();
        return;
    }
    if (CHintGlobalScreen* hint = world->ShowHintWithPointer(
            HINT_FAST_MAP_QUICKLY_GO, "TEXT_HINT_FAST_MAP_QUICKLY_GO", CVector(0.0f, -25.0f), false,
            kHintTextScale, kHintTarget, kHintArrow, 0.0f))
    {
        hint->SetLayer(layer);
        // The square round the middle of the place a click is taken at.
        const CVector middle(kHintTarget.x, kHintTarget.y + kHintTargetBelow);
        hint->PointAt(CRect(middle.x - kHintPlaceHalf, middle.y - kHintPlaceHalf, middle.x + kHintPlaceHalf,
                            middle.y + kHintPlaceHalf),
                      SKeepClear{});
    }
}

void CMapScreen::TakeHintClick()
{
    CTerrainEntity* world = World();
    const CHintGlobalScreen* hint = world ? world->GetCurrentHint() : nullptr;
    const QLMPlatform::CCore* core = m_pEngine->m_pCore;
    if (!hint || hint->m_nHintId != HINT_FAST_MAP_QUICKLY_GO || !core ||
        !core->Input_KeyDown(QLMPlatform::KEY_LBUTTON) || hint->m_fAlpha != 1.0f)
        return;
    const float mx = m_pEngine->m_fMouseX, my = m_pEngine->m_fMouseY;
    if (std::fabs(kHintTarget.x - mx) + std::fabs(kHintTarget.y - my + kHintTargetBelow) >= kHintClickReach)
        return;
    MoveViewTo(kHintTarget.x, kHintTarget.y);
    world->CloseHint(HINT_FAST_MAP_QUICKLY_GO);
}

bool CMapScreen::IsClickAllowed() const
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    const CTerrainEntity* world = World();
    if (!profile || !profile->use_hint || !world)
        return true;
    return !world->IsHintPending(HINT_FAST_MAP_QUICKLY_MOVE) &&
           !world->IsHintPending(HINT_FAST_MAP_QUICKLY_GO);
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
    if (name == "Done" && IsClickAllowed())
        Close();
}

void CMapScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CMapScreen::Close()
{
    if (m_pClosing)
        return;
    m_pClosing = Fade(1.0f, 0.0f);
    RestoreIsland();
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
