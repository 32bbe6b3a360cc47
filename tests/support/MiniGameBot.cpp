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

void CMiniGameBot::ReadTheRules()
{
    if (!AwaitTop<QLMFramework::CStartHintMiniGameScreen>(3.0f, "the rules"))
        return;
    Note("read the rules");
    ClickButton("OK");
}

void CMiniGameBotTest::SetUp()
{
    if (const char* chosen = std::getenv("BOTSEED"))
        m_nSeed = static_cast<unsigned>(std::strtoul(chosen, nullptr, 10));
    if (m_nSeed == 0)
    {
        ADD_FAILURE() << "BOTSEED 0 would seed the core from the clock; the default seed is used";
        m_nSeed = kDefaultSeed;
    }
    m_Session.SeedRandom(m_nSeed);
    CMenuGameTest::SetUp();
}

void CMiniGameBotTest::TearDown()
{
    std::printf("seed %u: the bot played %.2f game seconds\n", m_nSeed,
                static_cast<double>(m_Bot.GameSeconds()));
    // BOTJOURNAL prints the journal of a passing run too, to hold two runs side by side.
    if (HasFailure() || std::getenv("BOTJOURNAL"))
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
