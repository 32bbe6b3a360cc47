#include "campaign/VictoryTaskScreen.h"

#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/EntityServices.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "ui/WindowSupport.h"
#include "world/TerrainScreen.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QLMFramework
{

namespace
{

const char* const kOk = "OK";
constexpr std::uint32_t kBandColor = 0xA4FFFFFF;
constexpr std::int32_t kWinExperience = 50;
constexpr float kTextTop = 15.0f;
constexpr float kTextScale = 0.7f;
constexpr float kSmileDrop = 25.0f;
constexpr float kHintScale = 0.58f;
// Relative to the window, which stands at the band's top edge in the middle of the screen.
constexpr float kHintBoxX = -350.0f, kHintBoxY = -50.0f;
constexpr float kHintBoxWidth = 700.0f, kHintBoxHeight = 200.0f;

// The end of a banked victory on the island it was won on, as the island's child: once the band
// has gone and nothing stands over the island (the children of a paused island are not updated),
// what the victory shows comes (CTask::ShowTaskCommands) and the next task's window is asked for
// 9 seconds from then. It dies unseen with the island when the game leaves it.
class CVictoryEnd : public CEntity
{
public:
    CVictoryEnd(std::vector<STaskCommand> victory, CEntity& band)
        : m_Victory(std::move(victory)), m_pBand(&band)
    {
        SetRenderable(false);
    }

    void Update(float /*dt*/) override
    {
        if (m_pBand.Get())
            return;
        Kill();
        auto* island = dynamic_cast<CTerrainScreen*>(m_pParent);
        if (!island || island->m_bClosing)
            return;
        CTask::ShowTaskCommands(m_Victory);
        // Asked for again from now, as after any other task window: the bank's timer has been
        // running since the OK. A mini-game the victory opened has closed the island.
        const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
        const std::size_t tasks = GetTaskManager().GetTaskPaths().size();
        if (profile && static_cast<std::size_t>(profile->GetTask()) < tasks && !island->m_bClosing)
            island->ScheduleTaskWindow();
    }

private:
    std::vector<STaskCommand> m_Victory;
    CEntityRef<CEntity> m_pBand;
};

} // namespace

CVictoryTaskScreen::CVictoryTaskScreen() : CSlidingBandScreen(kBandColor)
{
    // The island may announce the next task again.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->SetShowTask(false);
    // The band still shows the task once its OK has moved the campaign on.
    if (const CTask* task = GetTaskManager().GetCurrentTask())
    {
        m_sText = task->GetText(true);
        m_sHintText = task->GetHintText(true);
    }
}

bool CVictoryTaskScreen::BankVictory()
{
    GameDataManager& data = GetGameDataManager();
    CTaskManager& tasks = GetTaskManager();
    SPlayerProfile* profile = data.GetActiveProfile();
    CTask* task = tasks.GetCurrentTask();
    if (!task || !task->IsDone() || !profile)
        return false;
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
    if (controller)
    {
        // A victory that left for a mini-game has closed the island, and its save went before the
        // advance: the profile file keeps it.
        if (controller->m_pTerrainScreen)
            controller->SaveGame();
        else
            data.SaveUsers();
    }
    return true;
}

void CVictoryTaskScreen::OnButtonPress(const std::string& name)
{
    CSlidingBandScreen::OnButtonPress(name);
    if (name != kOk)
        return;
    const CTask* task = GetTaskManager().GetCurrentTask();
    std::vector<STaskCommand> victory = task ? task->GetVictoryCommands() : std::vector<STaskCommand>();
    const CPlayScreen* controller = GetGameDataManager().m_pGameController;
    CTerrainScreen* island = controller ? controller->m_pTerrainScreen : nullptr;
    EntityManager* manager = ManagerOf(*this);
    if (!BankVictory() || !island || !manager)
        return;
    auto* end = new CVictoryEnd(std::move(victory), *this);
    end->SetParent(island);
    manager->AddEntity(end);
}

void CVictoryTaskScreen::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    if (!font)
        return;
    const float x = GetWorldX(), y = GetWorldY();
    const float alpha = GetWorldAlpha();
    const std::uint32_t white = ColorWithAlpha(alpha);
    if (!m_sText.empty())
    {
        const std::string text = GetWindowText(m_sText);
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
    if (!m_sHintText.empty())
    {
        font->SetColor(ColorWithAlpha(alpha, kParchmentAccentInk));
        font->SetScale(kHintScale);
        font->RenderInBox(x + kHintBoxX, y + kHintBoxY, kHintBoxWidth, kHintBoxHeight,
                          TEXT_CENTER | TEXT_MIDDLE, GetWindowText(m_sHintText));
        font->SetScale(1.0f);
    }
}

} // namespace QLMFramework
