#include "support/MiniGameBot.h"

#include "campaign/NewTaskScreen.h"
#include "framework/app/Engine.h"
#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "platform/InputState.h"
#include "world/TerrainScreen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace QLMTest
{

namespace
{

// Enough to tell how a stall came about without burying the failure.
constexpr std::size_t kJournalLines = 60;
// A button still fading in this faintly is not something a player would aim at.
constexpr float kVisibleAlpha = 0.5f;

bool IsUnder(const QLMFramework::CEntity& entity, const QLMFramework::CEntity* top)
{
    for (const QLMFramework::CEntity* node = &entity; node; node = node->m_pParent)
    {
        if (node == top)
            return true;
    }
    return false;
}

} // namespace

QLMFramework::EntityManager& CMiniGameBot::Manager()
{
    return *m_Session.Engine().m_pEntityManager;
}

void CMiniGameBot::Note(const std::string& line)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.1f s] ", static_cast<double>(m_fGameSeconds));
    m_Journal.push_back(stamp + line);
    if (m_Journal.size() > kJournalLines)
        m_Journal.pop_front();
}

std::string CMiniGameBot::Journal() const
{
    std::ostringstream text;
    for (const std::string& line : m_Journal)
        text << line << '\n';
    return text.str();
}

void CMiniGameBot::Frames(int n)
{
    for (int i = 0; i < n; ++i)
    {
        m_Session.Step();
        m_fGameSeconds += m_Session.GetDt() * m_Session.Engine().m_fTimeScale;
    }
}

void CMiniGameBot::Wait(float seconds)
{
    Frames(static_cast<int>(std::ceil(seconds / m_Session.GetDt() - 1e-4f)));
}

bool CMiniGameBot::WaitUntil(const std::function<bool()>& done, float seconds, const std::string& what)
{
    const int limit = static_cast<int>(std::ceil(seconds / m_Session.GetDt()));
    for (int frame = 0; frame < limit; ++frame)
    {
        if (done())
            return true;
        Frames();
    }
    if (done())
        return true;
    Note("gave up waiting for " + what);
    return false;
}

void CMiniGameBot::MoveTo(float x, float y)
{
    m_Session.MoveMouse(x, y);
    Frames();
}

void CMiniGameBot::Click(float x, float y, int button)
{
    MoveTo(x, y);
    m_Session.Press(button);
    Frames();
    m_Session.Release(button);
    Frames();
}

void CMiniGameBot::Drag(float fromX, float fromY, float toX, float toY, int steps)
{
    MoveTo(fromX, fromY);
    m_Session.Press(QLMPlatform::KEY_LBUTTON);
    Frames();
    for (int step = 1; step <= steps; ++step)
    {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        MoveTo(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
    }
    m_Session.Release(QLMPlatform::KEY_LBUTTON);
    Frames();
}

void CMiniGameBot::Key(int key)
{
    m_Session.Press(key);
    Frames();
    m_Session.Release(key);
    Frames();
}

QLMFramework::CEntity* CMiniGameBot::Top()
{
    const auto& stack = Manager().GetScreenStack();
    return stack.empty() ? nullptr : stack.back();
}

QLMFramework::CGUIEntity* CMiniGameBot::FindButton(const std::string& name)
{
    QLMFramework::CGUIEntity* found = nullptr;
    for (QLMFramework::CGUIEntity* button : QLMFramework::CGUIEntity::GetAll())
    {
        if (button->GetName() != name || button->m_bDead || button->IsWorldHidden() ||
            button->IsWorldPaused() || button->GetWorldAlpha() < kVisibleAlpha)
            continue;
        const QLMFramework::CRect& rect = button->m_Rect;
        const float x = (rect.x1 + rect.x2) / 2.0f;
        const float y = (rect.y1 + rect.y2) / 2.0f;
        if (x < 0.0f || y < 0.0f || x >= m_Session.Engine().m_fWidth || y >= m_Session.Engine().m_fHeight)
            continue;
        if (IsUnder(*button, Top()))
            return button;
        if (!found)
            found = button;
    }
    return found;
}

bool CMiniGameBot::ClickButton(const std::string& name)
{
    QLMFramework::CGUIEntity* button = FindButton(name);
    if (!button)
    {
        Note("no button \"" + name + "\" to click");
        return false;
    }
    const QLMFramework::CRect rect = button->m_Rect;
    const float x = (rect.x1 + rect.x2) / 2.0f;
    const float y = (rect.y1 + rect.y2) / 2.0f;
    MoveTo(x, y);
    // The button may die in that frame; it is only looked at again while it is still listed.
    bool hovered = false;
    for (QLMFramework::CGUIEntity* live : QLMFramework::CGUIEntity::GetAll())
        hovered = hovered || (live == button && live->m_bHovered);
    if (!hovered)
    {
        Note("button \"" + name + "\" is covered at (" + std::to_string(static_cast<int>(x)) + ", " +
             std::to_string(static_cast<int>(y)) + ")");
        return false;
    }
    m_Session.Press(QLMPlatform::KEY_LBUTTON);
    Frames();
    m_Session.Release(QLMPlatform::KEY_LBUTTON);
    Frames();
    Note("clicked \"" + name + "\"");
    return true;
}

void CMiniGameBot::ReadTheRules()
{
    if (!AwaitTop<QLMFramework::CStartHintMiniGameScreen>(3.0f, "the rules"))
        return;
    Note("read the rules");
    ClickButton("OK");
}

void CMiniGameBotTest::TearDown()
{
    if (HasFailure())
        std::printf("The bot's last steps:\n%s", m_Bot.Journal().c_str());
    CMenuGameTest::TearDown();
}

void CMiniGameBotTest::ReachTheIsland()
{
    StartNewGame();
    ASSERT_TRUE(m_Bot.WaitUntil(
        [this]
        {
            if (auto* task = TopIs<QLMFramework::CNewTaskScreen>(); task && task->GetWorldAlpha() == 1.0f)
                m_Session.Tap(QLMPlatform::KEY_ENTER);
            QLMFramework::CTerrainScreen* island = QLMFramework::GetGameDataManager().GetTerrainScreen();
            return island && TopIs<QLMFramework::CTerrainScreen>() && island->GetWorldAlpha() == 1.0f &&
                   Profile().IsShowTask();
        },
        15.0f, "the island"));
}

void CMiniGameBotTest::OpenFromTheIslandByHand(std::int32_t miniGame)
{
    QLMFramework::CPlayScreen* controller = QLMFramework::GetGameDataManager().m_pGameController;
    ASSERT_NE(controller, nullptr);
    m_Bot.Note("the island opens game " + std::to_string(miniGame));
    controller->OpenMiniGame(miniGame);
}

bool CMiniGameBotTest::BackOnTheIsland(float seconds)
{
    return m_Bot.WaitUntil(
        [this]
        {
            QLMFramework::CTerrainScreen* island = QLMFramework::GetGameDataManager().GetTerrainScreen();
            return island && TopIs<QLMFramework::CTerrainScreen>() && island->GetWorldAlpha() == 1.0f;
        },
        seconds, "the island again");
}

bool CMiniGameBotTest::TakeTheResultBackToTheIsland(float seconds)
{
    return m_Bot.AwaitTop<QLMFramework::CWinMiniGameScreen>(seconds, "the result") &&
           m_Bot.ClickButton("OK") && BackOnTheIsland(15.0f);
}

} // namespace QLMTest
