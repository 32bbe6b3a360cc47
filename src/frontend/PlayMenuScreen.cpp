#include "frontend/PlayMenuScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "platform/InputState.h"

#include <cstdint>
#include <vector>

namespace QLMFramework
{

namespace
{

// Only the menu draws the art of its group, so it loads the group while it is open.
constexpr int kResourceGroup = 205;
const char* const kResume = "1";
const char* const kExit = "4";

CWindowEntity* MakeWindow(CPlayMenuScreen& menu)
{
    auto* window = new CWindowEntity();
    window->SetParent(&menu);
    window->SetPosition(400.0f, 250.0f);
    window->SetDepth(1.0f);
    window->SetSpriteName("WindowMenuGame");
    return window;
}

struct SMenuButton
{
    const char* pName;
    const char* pCaption;
    std::uint32_t nColor;
    float y;
    float captionScale;
    float captionX, captionY;
    std::vector<int> Hotkeys;
};

// Esc presses the top button, so Esc in the menu always goes back to the game, never out of it.
const SMenuButton kButtons[] = {
    {kResume, "RESUME", 0xFFFF7200, -105.0f, 0.57f, -2.0f, 9.0f, {QLMPlatform::KEY_ESCAPE}},
    {kExit, "EXIT", 0xFFBF4899, 105.0f, 0.9f, 0.0f, 5.0f, {}},
};

CMyButtonEntity* MakeButton(CPlayMenuScreen& menu, CWindowEntity& window, const SMenuButton& look)
{
    auto* button = new CMyButtonEntity(look.pName, &menu);
    button->SetParent(&window);
    button->SetSprites("ButtonWhite");
    button->m_nColor = look.nColor;
    button->SetLabel(look.pCaption);
    button->m_fCaptionScale = look.captionScale;
    button->m_fCaptionX = look.captionX;
    button->m_fCaptionY = look.captionY;
    button->SetPosition(0.0f, look.y);
    button->SetDepth(1.0f);
    button->SetRectCentered(130.0f, 60.0f);
    button->m_Hotkeys = look.Hotkeys;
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
        for (const SMenuButton& look : kButtons)
        {
            CMyButtonEntity* button = MakeButton(*this, *m_pWindow, look);
            manager->AddEntity(button);
            m_Buttons.push_back(button);
        }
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
    for (CMyButtonEntity* button : m_Buttons)
        button->Resume();
    if (IsWorldHidden())
        Show();
}

void CPlayMenuScreen::OnDeactivate()
{
    if (m_pWindow)
        m_pWindow->Pause();
    for (CMyButtonEntity* button : m_Buttons)
        button->Pause();
}

void CPlayMenuScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    if (name != kResume && name != kExit)
        return;
    // Off the stack first, so the island below is the top again while the menu fades out.
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
    if (name == kExit)
    {
        if (CPlayScreen* controller = GetGameDataManager().m_pGameController)
            controller->ExitToMainMenu();
    }
    Close();
}

void CPlayMenuScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
