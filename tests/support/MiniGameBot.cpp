/*
 * Boots the game with a saved player who has won, then opens mini-games by a bot's clicks in the
 * main menu's list or through the island's controller, and waits for the way back. SetUp fixes the
 * seed and writes the profile before the base class boots the game. Opening from the list records
 * its own failures; the ways back only answer false, so a test has to check them.
 */
#include "support/MiniGameBot.h"

#include "campaign/NewTaskScreen.h"
#include "framework/app/Engine.h"
#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/MiniGameScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "platform/InputState.h"
#include "world/TerrainScreen.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeinfo>

namespace QLMTest
{

namespace
{

// Where the game keeps its players' files under the per-user folder.
const char* const kUserFolder = "QLM Brundt/Tuskvale/";
// The profile list with its byte sum; what it leaves out, the game reads as a new player's.
const char* const kWonCampaignProfile = R"(<?xml version="1.0" ?>
<Main>
<AllUsers>
    <player name="TESTER" save_file="1.xml">
        <save>0</save>
        <active>1</active>
        <win>1</win>
    </player>
</AllUsers>
<crc>1</crc>
</Main>
)";

} // namespace

void SaveTheProfileOfAPlayerWhoWonTheCampaign(const CHeadlessSession& session)
{
    const std::filesystem::path folder = session.Folder() + kUserFolder;
    std::filesystem::create_directories(folder);
    // Binary mode keeps the bytes as written, and the temporary stream closes with the statement,
    // so the file is complete before the game boots.
    std::ofstream(folder / "users.xml", std::ios::binary) << kWonCampaignProfile;
}

void CMiniGameBot::ReadTheRules()
{
    // A game that shows no rules is no failure here: the wait runs out, leaves a line in the
    // journal and the bot goes on.
    if (!AwaitTop<QLMFramework::CStartHintMiniGameScreen>(3.0f, "the rules"))
        return;
    Note("read the rules");
    ClickButton("OK");
}

bool CMiniGameBot::AreTheRulesOnTop()
{
    return TopIs<QLMFramework::CStartHintMiniGameScreen>() != nullptr;
}

void CMiniGameBotTest::SetUp()
{
    if (const char* chosen = std::getenv("BOTSEED"))
        m_nSeed = static_cast<unsigned>(std::strtoul(chosen, nullptr, 10));
    // Text that is not a number parses to 0 as well, so it ends up here.
    if (m_nSeed == 0)
    {
        ADD_FAILURE() << "BOTSEED 0 would seed the core from the clock; the default seed is used";
        m_nSeed = kDefaultSeed;
    }
    m_Session.SeedRandom(m_nSeed);
    SaveTheProfileOfAPlayerWhoWonTheCampaign(m_Session);
    CMenuGameTest::SetUp();
    // A fatal failure in the base SetUp returns only from there, and Profile() needs the player it
    // should have made active.
    if (HasFatalFailure())
        return;
    // A first start would type in a TESTER too, so the name proves nothing; the win flag shows
    // that the file was read.
    ASSERT_TRUE(Profile().win) << "the player's saved profile did not load";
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

bool CMiniGameBotTest::ClickInTheGamesList(const std::string& picture)
{
    m_Bot.Note("opens the games list");
    // ClickButton tries once and does not wait, so the menu has to be shown already, as SetUp
    // leaves it.
    if (!m_Bot.ClickButton("MiniGame"))
    {
        ADD_FAILURE() << "no games button to click on the main menu; on top: " << TopName();
        return false;
    }
    if (!m_Bot.AwaitTop<QLMFramework::CMiniGameScreen>(3.0f, "the games list"))
    {
        ADD_FAILURE() << "the games list did not come up; on top: " << TopName();
        return false;
    }
    if (!m_Bot.ClickButton(picture))
    {
        ADD_FAILURE() << "the picture " << picture
                      << " in the games list could not be clicked; on top: " << TopName();
        return false;
    }
    return true;
}

bool CMiniGameBotTest::BackOnTheGamesList(float seconds)
{
    return m_Bot.AwaitTop<QLMFramework::CMiniGameScreen>(seconds, "the games list again") != nullptr;
}

bool CMiniGameBotTest::TakeTheResultBackToTheGamesList(float seconds)
{
    return m_Bot.AwaitTop<QLMFramework::CWinMiniGameScreen>(seconds, "the result") &&
           m_Bot.ClickButton("OK") && BackOnTheGamesList(5.0f);
}

void CMiniGameBotTest::ReachTheIsland()
{
    StartNewGame();
    // The condition acts as well as tests: before each frame it taps Enter if a task window is
    // fully shown. The island may stand on top before its task comes up, so IsShowTask must hold
    // too.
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
    // A null controller ends only this method; EnterFromTheIslandByHand still goes on to wait for
    // the game.
    ASSERT_NE(controller, nullptr);
    m_Bot.Note("the island opens game " + std::to_string(miniGame));
    controller->OpenMiniGame(miniGame);
}

bool CMiniGameBotTest::BackOnTheIsland(float seconds)
{
    return m_Bot.WaitUntil(
        [this]
        {
            // Asked for anew each frame, since the island was closed for the game. Nothing is
            // tapped here, so a window left over the island makes the wait run out.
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

std::string CMiniGameBotTest::TopName()
{
    QLMFramework::CEntity* top = Top();
    if (!top)
        return "nothing";
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below, which also takes the
    // null of a failed call; the name is copied first.
    char* demangled = abi::__cxa_demangle(typeid(*top).name(), nullptr, nullptr, &status);
    const std::string name = status == 0 && demangled ? demangled : typeid(*top).name();
    std::free(demangled);
    return name;
}

} // namespace QLMTest
