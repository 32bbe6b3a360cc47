#include "frontend/PlayMenuScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "frontend/HelpBookScreen.h"
#include "frontend/OptionsScreen.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

// Only the menu draws the art of its group, so it loads the group while it is open.
constexpr int kResourceGroup = 205;
const char* const kResume = "1";
const char* const kOptions = "2";
const char* const kHelp = "3";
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

// The window opened from the menu stands above it.
constexpr float kWindowLayer = 55.0f;

// Esc presses the top button, so Esc in the menu always goes back to the game, never out of it.
const SWindowButton kButtons[] = {
    {kResume,
     0.0f,
     -105.0f,
     1.0f,
     "ButtonWhite",
     "RESUME",
     0xFFFF7200,
     130.0f,
     60.0f,
     1.0f,
     1.0f,
     0.57f,
     -2.0f,
     9.0f,
     {QLMPlatform::KEY_ESCAPE}},
    {kOptions, 0.0f, -35.0f, 1.0f, "ButtonWhite", "OPTIONS", 0xFF8D70BF, 130.0f, 60.0f, 1.0f, 1.0f, 0.67f,
     -2.0f, 8.0f},
    {kHelp, 0.0f, 35.0f, 1.0f, "ButtonWhite", "HELP", 0xFFB0DE18, 130.0f, 60.0f, 1.0f, 1.0f, 0.67f, -2.0f,
     8.0f},
    {kExit, 0.0f, 105.0f, 1.0f, "ButtonWhite", "EXIT", 0xFFBF4899, 130.0f, 60.0f, 1.0f, 1.0f, 0.9f, 0.0f,
     5.0f},
};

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
        for (const SWindowButton& look : kButtons)
            m_Buttons.push_back(AddWindowButton(look, this, *m_pWindow));
        ShareCaptionSize(m_Buttons);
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
    if (name == kOptions || name == kHelp)
    {
        OpenWindow(name == kOptions ? static_cast<CScreenEntity*>(new COptionsScreen())
                                    : new CHelpBookScreen());
        return;
    }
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

void CPlayMenuScreen::OpenWindow(CScreenEntity* window)
{
    // The window pushes itself on the stack, which pauses the menu until it goes.
    window->SetLayer(kWindowLayer);
    if (EntityManager* manager = ManagerOf(*this))
        manager->AddEntity(window);
}

void CPlayMenuScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
