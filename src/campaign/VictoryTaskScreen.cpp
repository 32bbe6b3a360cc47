#include "campaign/VictoryTaskScreen.h"

#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "ui/WindowSupport.h"
#include "world/TerrainScreen.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

namespace
{

constexpr std::uint32_t kBandColor = 0xA4FFFFFF;
constexpr std::int32_t kWinExperience = 50;
constexpr float kTextTop = 15.0f;
constexpr float kTextScale = 0.7f;
constexpr float kSmileDrop = 25.0f;
constexpr float kHintScale = 0.58f;
// Relative to the window, which stands at the band's top edge in the middle of the screen.
constexpr float kHintBoxX = -350.0f, kHintBoxY = -50.0f;
constexpr float kHintBoxWidth = 700.0f, kHintBoxHeight = 200.0f;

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
    const CTask* task = GetTaskManager().GetCurrentTask();
    CFont* font = GetWindowFont("Zombi_0");
    if (!task || !font)
        return;
    const float x = GetWorldX(), y = GetWorldY();
    const float alpha = GetWorldAlpha();
    const std::uint32_t white = ColorWithAlpha(alpha);
    if (!task->GetText(true).empty())
    {
        const std::string text = GetWindowText(task->GetText(true));
        PrintText(*font, x, y + kTextTop, TEXT_CENTER, kTextScale, ColorWithAlpha(alpha, kParchmentInk),
                  text);
        // Measured at full size, so the smileys stand off the ends of the smaller text.
        const float width = font->GetStringWidth(text);
        if (CSprite* smile = GetWindowSprite("SmileIntercourse"))
        {
            smile->SetColor(white);
            smile->Render(x - width / 2, y + kSmileDrop);
            smile->Render(x + width / 2, y + kSmileDrop);
        }
    }
    if (!task->GetHintText(true).empty())
    {
        font->SetColor(ColorWithAlpha(alpha, kParchmentAccentInk));
        font->SetScale(kHintScale);
        font->RenderInBox(x + kHintBoxX, y + kHintBoxY, kHintBoxWidth, kHintBoxHeight,
                          TEXT_CENTER | TEXT_MIDDLE, GetWindowText(task->GetHintText(true)));
        font->SetScale(1.0f);
    }
}

} // namespace QLMFramework
