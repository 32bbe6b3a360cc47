#include "frontend/PlayScreen.h"

#include "campaign/HistoryScreen.h"
#include "campaign/VictoryTaskScreen.h"
#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/util/StringManager.h"
#include "frontend/MenuScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/MiniGameRegistry.h"
#include "gamedata/PlayerProfile.h"
#include "platform/FilePath.h"
#include "ui/HintGlobalScreen.h"
#include "ui/QuestionHintScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace QLMFramework
{

namespace
{

constexpr float kTerrainLayer = 30.0f;
constexpr float kUseHintLayer = 15.0f;
constexpr float kMiniGameLayer = 47.0f;
constexpr float kMessageLayer = 43.0f;
constexpr float kMainMenuLayer = 1.0f;
const char* const kUseHintQuestion = "USE_HINT";
const char* const kCreditsAnswer = "credits";
const char* const kNoIslandMessage = "NoStartingIsland";
const char* const kOpeningStory = "start_history";
const char* const kClosingStory = "end_history";

// A new game starts from nothing, but a campaign won once stays won.
void ResetForNewGame(SPlayerProfile& profile)
{
    const bool won = profile.win;
    profile.ResetProgress();
    profile.m_Cargo.Clear();
    profile.win = won;
}

} // namespace

CPlayScreen::CPlayScreen()
{
    m_bUpdatable = false;
    SetRenderable(false);
    GetGameDataManager().m_pGameController = this;
}

CPlayScreen::~CPlayScreen()
{
    GameDataManager& data = GetGameDataManager();
    if (data.m_pGameController == this)
        data.m_pGameController = nullptr;
}

void CPlayScreen::OpenTerrainScreen()
{
    GameDataManager& data = GetGameDataManager();
    SPlayerProfile* profile = data.GetActiveProfile();
    // Without the manager nobody would own the screen.
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (m_pTerrainScreen || !profile || !manager)
        return;

    m_pTerrainScreen = new CTerrainScreen("terrain");
    if (!profile->HasSave())
        ResetForNewGame(*profile);
    m_pTerrainScreen->SetLayer(kTerrainLayer);
    m_pTerrainScreen->FadeIn();
    manager->AddEntity(m_pTerrainScreen);
    m_pLevelScreen.Reset();

    CTerrainEntity* world = m_pTerrainScreen->m_pWorld;
    bool loaded = world->LoadFromFile(profile->GetMapPath());
    bool restarted = false;
    if (!loaded && profile->HasSave())
    {
        KeepBesideAsBad(profile->GetSaveFile(), "damaged saved game");
        profile->SetHasSave(false);
        ResetForNewGame(*profile);
        loaded = world->LoadFromFile(profile->GetMapPath());
        data.SaveUsers();
        restarted = true;
    }
    if (!loaded)
    {
        std::error_code ignored;
        const bool missing =
            !std::filesystem::exists(QLMPlatform::ResolvePath(profile->GetMapPath()), ignored);
        ReportUnusableStartingIsland("cannot be read",
                                     missing ? "M_NO_STARTING_ISLAND" : "M_STARTING_ISLAND_IS_DAMAGED");
        return;
    }
    // An island the editor saved may lack what the first task and the tribe need.
    if (!profile->HasSave() && !world->CanStartNewGame())
    {
        ReportUnusableStartingIsland("has no people or no shaman's hut", "M_STARTING_ISLAND_NOT_PLAYABLE");
        return;
    }
    world->m_bSaveCorrupt = restarted;
    if (!profile->HasSave())
    {
        world->m_bNewGame = true;
        world->PrepareNewGame();
    }
    // The menu queues the hints of the new games it starts; this one it took for a saved game.
    if (restarted)
        world->ResetPendingHints();
    StartOwedLead();
}

void CPlayScreen::StartOwedLead()
{
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    const SMiniGameLead* lead = profile ? profile->GetOwedLead() : nullptr;
    if (!lead)
        return;
    // A profile file may name any building: only the stable and the totems lead to a game.
    if (!CHintScreenTotem::MiniGameOf(lead->kind))
        profile->SetOwedLead(std::nullopt);
    else
        CHintScreenTotem::BringLead(lead->kind, lead->offsetX, lead->offsetY);
}

void CPlayScreen::OweMiniGameLead(std::int32_t kind, const CVector& offset)
{
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    const std::optional<std::int32_t> miniGame = CHintScreenTotem::MiniGameOf(kind);
    if (!profile || !miniGame)
        return;
    profile->OpenMiniGame(*miniGame);
    profile->SetOwedLead(SMiniGameLead{kind, offset.x, offset.y});
}

// An island that did not load, or cannot be played, is never shown or saved: it would overwrite
// the player's slot with a game that cannot be played. The island's reader has logged the file and
// what is wrong with it; the player is told whether it is missing, damaged or not playable.
void CPlayScreen::ReportUnusableStartingIsland(const std::string& problem, const char* textKey)
{
    if (QLMPlatform::CCore* core = m_pEngine->m_pCore)
        core->System_Log("ERROR: The starting island %s; back to the main menu.", problem.c_str());
    CTerrainScreen* screen = m_pTerrainScreen;
    m_pTerrainScreen = nullptr;
    EntityManager* manager = m_pEngine->m_pEntityManager;
    manager->RemoveScreen(screen);
    screen->Kill();

    // The controller's child, so it never answers a controller that is gone.
    auto* message = new CWinMiniGameScreen(kNoIslandMessage, this);
    message->SetParent(this);
    const StringManager* strings = m_pEngine->m_pStringManager;
    message->SetText(strings ? strings->GetText(textKey) : "", 0.0f, -60.0f);
    message->SetLayer(kMessageLayer);
    manager->AddEntity(message);
}

void CPlayScreen::SaveGame()
{
    if (m_pTerrainScreen)
        m_pTerrainScreen->SaveGame();
}

void CPlayScreen::SaveAndCloseTerrainScreen()
{
    if (!GetGameDataManager().GetActiveProfile() || !m_pTerrainScreen)
        return;
    SaveGame();
    CTerrainScreen* screen = m_pTerrainScreen;
    if (CMyButtonEntity* skip = screen->GetSkipTutorialButton())
        skip->Remove();
    screen->Close();
    if (EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr)
        manager->RemoveScreen(screen);
    m_pTerrainScreen = nullptr;
}

void CPlayScreen::OpenMiniGame(std::int32_t miniGame)
{
    // Marked before the save, so that the profile file written with it records the open game and
    // no longer owes the lead to it.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
    {
        profile->OpenMiniGame(miniGame);
        const SMiniGameLead* lead = profile->GetOwedLead();
        if (lead && CHintScreenTotem::MiniGameOf(lead->kind) == miniGame)
            profile->SetOwedLead(std::nullopt);
    }
    SaveAndCloseTerrainScreen();

    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    const SMiniGameMakers* makers = GetMiniGameRegistry().Find(miniGame);
    if (manager && makers && !makers->entry)
    {
        if (OpenMiniGameLevel(miniGame, 0))
            return;
    }
    else if (manager && makers)
    {
        CScreenEntity* entry = makers->entry();
        if (makers->entryIsControllersChild)
            entry->SetParent(this);
        entry->SetLayer(kMiniGameLayer);
        manager->AddEntity(entry);
        return;
    }
    // Otherwise the player would be left with neither an island nor a game.
    if (QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr)
        core->System_Log("ERROR: Mini-game %d opened nothing; back to the island.",
                         static_cast<int>(miniGame));
    OpenTerrainScreen();
}

bool CPlayScreen::OpenMiniGameLevel(std::int32_t miniGame, std::int32_t level)
{
    m_nMiniGame = miniGame;
    if (miniGame == MAGIC_PLACE_GOMOKU)
        SaveAndCloseTerrainScreen();
    const SMiniGameMakers* makers = GetMiniGameRegistry().Find(miniGame);
    CScreenEntity* screen = makers && makers->level ? makers->level(level) : nullptr;
    if (!screen)
    {
        if (QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr)
            core->System_Log("ERROR: Level %d of mini-game %d cannot be opened.", static_cast<int>(level),
                             static_cast<int>(miniGame));
        return false;
    }
    if (miniGame == MAGIC_PLACE_REPLACE || miniGame == MAGIC_PLACE_GOMOKU)
        WatchLevelScreen(*screen);
    return true;
}

void CPlayScreen::WatchLevelScreen(CScreenEntity& screen)
{
    // Without a manager nobody owns the screen, and nobody would tell of its end.
    if (m_pEngine && m_pEngine->m_pEntityManager)
        m_pLevelScreen = &screen;
}

// Open until the manager deletes the screen, also while it waits killed for the sweep.
bool CPlayScreen::IsMiniGameOpen() const
{
    return m_pLevelScreen.GetUndeleted() != nullptr;
}

void CPlayScreen::ExitToMainMenu()
{
    if (IsMiniGameOpen())
    {
        OpenTerrainScreen();
        return;
    }
    CVictoryTaskScreen::BankVictory();
    SaveAndCloseTerrainScreen();
    OpenMainMenu();
}

void CPlayScreen::OpenMainMenu()
{
    if (EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr)
        QLMFramework::OpenMainMenu(*manager, kMainMenuLayer);
}

void CPlayScreen::KillIfIdle()
{
    if (!m_pTerrainScreen && !IsMiniGameOpen())
        Kill();
}

void CPlayScreen::AskUseHints()
{
    // Without the manager nobody would own the window.
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!manager)
        return;
    auto* question = new CQuestionHintScreen(kUseHintQuestion, this);
    question->SetText("Q_USE_HINT");
    question->SetLayer(kUseHintLayer);
    manager->AddEntity(question);
}

void CPlayScreen::ShowStartStory()
{
    ShowStory(
        kOpeningStory,
        {{"History1", "TEXT_HISTORY_1"}, {"History2", "TEXT_HISTORY_2"}, {"History3", "TEXT_HISTORY_3"}});
}

void CPlayScreen::ShowEndStory()
{
    ShowStory(kClosingStory, {{"History5", "TEXT_HISTORY_5"}, {"History6", "TEXT_HISTORY_6"}});
}

void CPlayScreen::ShowStory(const char* name,
                            std::initializer_list<std::pair<std::string, std::string>> slides)
{
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!manager)
        return;
    auto* story = new CHistoryScreen(name, this);
    for (const auto& slide : slides)
        story->AddSlide(slide);
    manager->AddEntity(story);
}

void CPlayScreen::OnQuestionAnswer(const std::string& question, bool yes)
{
    GameDataManager& data = GetGameDataManager();
    SPlayerProfile* profile = data.GetActiveProfile();
    if (question == kUseHintQuestion)
    {
        if (profile)
            profile->use_hint = yes;
    }
    else if (question == kCreditsAnswer)
    {
        // Saved once more by the way out, then given up: the next "Play" starts anew.
        ExitToMainMenu();
        if (profile)
        {
            profile->SetHasSave(false);
            profile->win = true;
            data.SaveUsers();
        }
    }
    else if (question == kNoIslandMessage)
        OpenMainMenu();
}

} // namespace QLMFramework
