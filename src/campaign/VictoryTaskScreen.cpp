#include "campaign/VictoryTaskScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "platform/InputState.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

constexpr float kBandHeight = 130.0f;
constexpr float kSlideTime = 1.0f; // seconds
// Until tasks carry their own texts, the window hails every won task with this one.
const char* const kText = "TEXT_TASK_DONE";

// An untextured pale band across the whole screen width, from the window's y downwards, under
// the window's text.
CSpriteEntity* MakeBand(CEntity& window)
{
    auto* band = new CSpriteEntity();
    band->SetParent(&window);
    band->SetSpriteFromTexture("");
    band->m_nColor = 0xA4FFFFFF;
    band->SetDepth(-10.0f);
    band->SetScaleX(800.0f);
    band->SetScaleY(kBandHeight);
    band->SetPosition(-400.0f, 0.0f);
    return band;
}

// At the band's lower right corner; Enter presses it.
CMyButtonEntity* MakeOkButton(CVictoryTaskScreen& window)
{
    auto* button = new CMyButtonEntity("OK", &window);
    button->SetParent(&window);
    button->SetSprites("ButtonCross");
    button->SetPosition(300.0f, kBandHeight);
    button->SetDepth(110.0f);
    button->SetRectCentered(58.0f, 52.0f);
    button->m_Hotkeys = {QLMPlatform::KEY_ENTER};
    return button;
}

} // namespace

CVictoryTaskScreen::CVictoryTaskScreen()
{
    // Without an entity manager nobody would own the children, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        manager->AddEntity(MakeBand(*this));
        m_pOkButton = MakeOkButton(*this);
        manager->AddEntity(m_pOkButton);
        manager->PushScreen(this);
    }
    SetPosition(400.0f, -kBandHeight);
    m_pSlideIn = Slide(kBandHeight);

    PlaySound(*this, "WindowCreate");
    // The island may announce the next task again.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->SetShowTask(false);
}

void CVictoryTaskScreen::Update(float /*dt*/)
{
    // An effector pauses itself at its end.
    if (m_pSlideIn && m_pSlideIn->m_bPaused)
    {
        m_pSlideIn->Kill();
        m_pSlideIn = nullptr;
    }
    if (m_pSlideOut && m_pSlideOut->m_bPaused)
    {
        m_pSlideOut = nullptr;
        if (EntityManager* manager = ManagerOf(*this))
            manager->RemoveScreen(this);
        Kill();
    }
}

void CVictoryTaskScreen::Render()
{
    CFont* font = GetFontRegistry().GetFont("Zombi_0");
    const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
    if (!font || !strings)
        return;
    const auto alpha = static_cast<std::uint32_t>(std::clamp(GetWorldAlpha(), 0.0f, 1.0f) * 255.0f);
    // The registry's font is shared: its scale goes back to 1 after use.
    font->SetColor((alpha << 24) | 0x00FFFFFFu);
    font->SetScale(0.7f);
    font->Render(GetWorldX(), GetWorldY() + 15.0f, TEXT_CENTER, strings->GetText(kText));
    font->SetScale(1.0f);
}

void CVictoryTaskScreen::OnActivate()
{
    Resume();
    if (m_pOkButton)
        m_pOkButton->Resume();
}

void CVictoryTaskScreen::OnDeactivate()
{
    Pause();
    if (m_pOkButton)
        m_pOkButton->Pause();
}

void CVictoryTaskScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    if (name != "OK")
        return;
    if (m_pSlideOut)
        m_pSlideOut->Kill();
    m_pSlideOut = Slide(-kBandHeight);
}

void CVictoryTaskScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

CAnimationEffector* CVictoryTaskScreen::Slide(float distance)
{
    EntityManager* manager = ManagerOf(*this);
    // Nobody would own the effector.
    if (!manager)
        return nullptr;
    auto* slide = new CAnimationEffector();
    slide->SetParent(this);
    slide->AddKey(CAnimationEffector::TRACK_Y, 0.0f, m_fY);
    slide->AddKey(CAnimationEffector::TRACK_Y, kSlideTime, m_fY + distance);
    slide->Start();
    manager->AddEntity(slide);
    return slide;
}

} // namespace QLMFramework
