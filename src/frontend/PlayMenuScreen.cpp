#include "frontend/PlayMenuScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "kit/ResourceManager.h"
#include "platform/InputState.h"

namespace QLMFramework
{

namespace
{

// Only the menu draws the art of its group, so it loads the group while it is open.
constexpr int kResourceGroup = 205;
const char* const kResume = "1";

CWindowEntity* MakeWindow(CPlayMenuScreen& menu)
{
    auto* window = new CWindowEntity();
    window->SetParent(&menu);
    window->SetPosition(400.0f, 250.0f);
    window->SetDepth(1.0f);
    window->SetSpriteName("WindowMenuGame");
    return window;
}

// The top button of the window; Esc presses it, so Esc in the menu always goes back to the game.
CMyButtonEntity* MakeResumeButton(CPlayMenuScreen& menu, CWindowEntity& window)
{
    auto* button = new CMyButtonEntity(kResume, &menu);
    button->SetParent(&window);
    button->SetSprites("ButtonWhite");
    button->m_nColor = 0xFFFF7200;
    button->SetLabel("RESUME");
    button->m_fCaptionScale = 0.57f;
    button->m_fCaptionX = -2.0f;
    button->m_fCaptionY = 9.0f;
    button->SetPosition(0.0f, -105.0f);
    button->SetDepth(1.0f);
    button->SetRectCentered(130.0f, 60.0f);
    button->m_Hotkeys = {QLMPlatform::KEY_ESCAPE};
    return button;
}

} // namespace

CPlayMenuScreen::CPlayMenuScreen(const std::string& name) : CScreenEntity(name)
{
    // The window and the button draw; the menu itself has nothing to show.
    SetRenderable(false);
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    // Without an entity manager nobody would own the children, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pWindow = MakeWindow(*this);
        manager->AddEntity(m_pWindow);
        m_pResume = MakeResumeButton(*this, *m_pWindow);
        manager->AddEntity(m_pResume);
        manager->PushScreen(this);
    }
    SetAlpha(0.2f);
    FadeIn();
}

CPlayMenuScreen::~CPlayMenuScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
}

void CPlayMenuScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (GetWorldAlpha() == 1.0f && m_pEngine->m_pCore)
        m_pEngine->m_pCore->System_SetState(QLMPlatform::CORE_DONTSUSPEND, false);
}

void CPlayMenuScreen::OnActivate()
{
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    if (m_pWindow)
        m_pWindow->Resume();
    if (m_pResume)
        m_pResume->Resume();
    if (IsWorldHidden())
        Show();
}

void CPlayMenuScreen::OnDeactivate()
{
    if (m_pWindow)
        m_pWindow->Pause();
    if (m_pResume)
        m_pResume->Pause();
}

void CPlayMenuScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    if (name != kResume)
        return;
    // Off the stack first, so the island below is the top again while the menu fades out.
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
    Close();
}

void CPlayMenuScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
