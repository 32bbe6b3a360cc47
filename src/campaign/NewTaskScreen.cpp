#include "campaign/NewTaskScreen.h"

#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

// Only this window draws the art of its group, so it loads the group while it is open.
constexpr int kResourceGroup = 109;
// Until tasks carry their own texts, the window announces every task with this one.
const char* const kText = "TEXT_NEW_TASK";

std::uint32_t AlphaByte(float alpha)
{
    return static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24;
}

void DrawSprite(const CEntity& entity, const char* name, float x, float y, std::uint32_t color)
{
    ResourceManager* resources = ResourcesOf(entity);
    CSprite* sprite = resources ? resources->GetSprite(name) : nullptr;
    if (!sprite)
        return;
    sprite->SetColor(color);
    sprite->Render(x, y);
}

// Under the window's middle; Enter presses it.
CMyButtonEntity* MakeOkButton(CNewTaskScreen& window)
{
    auto* button = new CMyButtonEntity("OK", &window);
    button->SetParent(&window);
    button->SetSprites("ButtonWhite");
    button->SetLabel("OK");
    button->m_nColor = 0xFFD3F900;
    button->m_fCaptionScale = 0.9f;
    button->m_fCaptionX = -2.0f;
    button->m_fCaptionY = 2.0f;
    button->SetPosition(0.0f, 250.0f);
    button->SetDepth(110.0f);
    button->SetRectCentered(120.0f, 50.0f);
    button->m_Hotkeys = {QLMPlatform::KEY_ENTER};
    return button;
}

} // namespace

int CNewTaskScreen::s_nOpenCount = 0;

CNewTaskScreen::CNewTaskScreen()
{
    ++s_nOpenCount;
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    // Without an entity manager nobody would own the button, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pOkButton = MakeOkButton(*this);
        manager->AddEntity(m_pOkButton);
        manager->PushScreen(this);
    }
    SetAlpha(0.2f);
    FadeIn();

    PlaySound(*this, "TaskCreate");
    // Keeps the island's scheduled requests from announcing the same task again.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->SetShowTask(true);
}

// The task starts as the window goes, each time it goes, and the game is saved with it. At the
// program's end the quit has saved already, and nothing is started.
CNewTaskScreen::~CNewTaskScreen()
{
    --s_nOpenCount;
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
    EntityManager* manager = ManagerOf(*this);
    if (!manager || manager->IsShuttingDown())
        return;
    // The manager took the window off the screen stack before deleting it: the island goes on.
    if (CTask* task = GetTaskManager().GetCurrentTask())
        task->RunStartCommands();
    if (CPlayScreen* controller = GetGameDataManager().m_pGameController)
        controller->SaveGame();
}

void CNewTaskScreen::Render()
{
    const float x = GetWorldX(), y = GetWorldY();
    const std::uint32_t alpha = AlphaByte(GetWorldAlpha());
    DrawSprite(*this, "WindowTaskBackground", x, y, alpha | 0x00FFFFFFu);
    DrawSprite(*this, "WindowOptimal", x, y + 450.0f, alpha | 0x00FFFFFFu);

    CFont* font = GetFontRegistry().GetFont("Zombi_0");
    const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
    if (!font || !strings)
        return;
    // The registry's font is shared: its scale goes back to 1 after use.
    font->SetColor(alpha | 0x009BFF9Bu);
    font->SetScale(0.9f);
    font->Render(x - 79.0f, y - 90.0f, TEXT_CENTER, strings->GetText("TASK"));
    font->SetColor(alpha | 0x00FFFFFFu);
    font->SetScale(0.7f);
    font->RenderInBox(x - 170.0f, y - 90.0f, 470.0f, 100.0f, TEXT_CENTER | TEXT_MIDDLE,
                      strings->GetText(kText));
    font->SetScale(1.0f);
}

void CNewTaskScreen::OnActivate()
{
    if (m_bClosing)
        return;
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    Resume();
    if (m_pOkButton)
        m_pOkButton->Resume();
}

void CNewTaskScreen::OnDeactivate()
{
    if (m_bClosing)
        return;
    Pause();
    if (m_pOkButton)
        m_pOkButton->Pause();
}

void CNewTaskScreen::OnButtonPress(const std::string& name)
{
    if (name != "OK")
        return;
    PlaySound(*this, "ButtonPress");
    Close();
}

void CNewTaskScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
