#include "campaign/VictoryTaskScreen.h"

#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/util/StringManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

constexpr std::uint32_t kBandColor = 0xA4FFFFFF;
constexpr std::int32_t kWinExperience = 50;
// Until tasks carry their own texts, the window hails every won task with this one.
const char* const kText = "TEXT_TASK_DONE";

} // namespace

CVictoryTaskScreen::CVictoryTaskScreen() : CSlidingBandScreen(kBandColor)
{
    // The island may announce the next task again.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->SetShowTask(false);
}

CVictoryTaskScreen::~CVictoryTaskScreen()
{
    const EntityManager* manager = ManagerOf(*this);
    if (!manager || manager->IsShuttingDown())
        return;
    GameDataManager& data = GetGameDataManager();
    CTaskManager& tasks = GetTaskManager();
    SPlayerProfile* profile = data.GetActiveProfile();
    if (CTask* task = tasks.GetCurrentTask(); task && profile)
    {
        task->RunVictoryCommands();
        profile->SetTask(profile->GetTask() + 1);
        // Loaded only to learn whether there is a next task; the island loads it again when it
        // announces it.
        const bool next = tasks.LoadTask(profile->GetTask());
        tasks.DeleteCurrentTask();
        CPlayScreen* controller = data.m_pGameController;
        if (next && controller && controller->m_pTerrainScreen)
            controller->m_pTerrainScreen->ScheduleTaskWindow();
        profile->SetExperience(profile->GetExperience() + kWinExperience);
    }
    if (CPlayScreen* controller = data.m_pGameController)
    {
        // A victory that left for a mini-game has closed the island, and its save went before the
        // advance: the profile file keeps it.
        if (controller->m_pTerrainScreen)
            controller->SaveGame();
        else
            data.SaveUsers();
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

} // namespace QLMFramework
