#include "frontend/PlayScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "platform/FilePath.h"
#include "ui/QuestionHintScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace QLMFramework
{

namespace
{

constexpr float kTerrainLayer = 30.0f;
constexpr float kUseHintLayer = 15.0f;
const char* const kUseHintQuestion = "USE_HINT";
const char* const kDamagedSuffix = ".bad";

// A new game starts from nothing, but a campaign won once stays won.
void ResetForNewGame(SPlayerProfile& profile)
{
    const bool won = profile.win;
    profile.ResetProgress();
    profile.m_Cargo.Clear();
    profile.win = won;
}

// Moved aside rather than copied, like a damaged profile file: the player can still recover it by
// hand, and the next save takes the name. A save that is simply missing has nothing to keep.
void KeepDamagedSave(const std::string& path)
{
    const std::string resolved = QLMPlatform::ResolvePath(path);
    const std::string kept = resolved + kDamagedSuffix;
    if (std::rename(resolved.c_str(), kept.c_str()) != 0 && errno != ENOENT)
        LogDataProblem("ERROR: Can't keep the damaged saved game as (" + kept + "): " + std::strerror(errno));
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

    CTerrainEntity* world = m_pTerrainScreen->m_pWorld;
    if (!world->LoadFromFile(profile->GetMapPath()))
    {
        world->m_bSaveCorrupt = true;
        if (profile->HasSave())
        {
            KeepDamagedSave(profile->GetSaveFile());
            profile->SetHasSave(false);
            ResetForNewGame(*profile);
            world->LoadFromFile(profile->GetMapPath());
            data.SaveUsers();
        }
    }
    if (!profile->HasSave())
    {
        world->m_bNewGame = true;
        world->PrepareNewGame();
    }
}

void CPlayScreen::SaveAndCloseTerrainScreen()
{
    GameDataManager& data = GetGameDataManager();
    SPlayerProfile* profile = data.GetActiveProfile();
    if (!profile || !m_pTerrainScreen)
        return;
    CTerrainScreen* screen = m_pTerrainScreen;
    // The island's own write also rewrites the profile file, before the flag may be set: the file
    // is written again to carry it. A failed write leaves an earlier save as the one to continue.
    if (screen->m_pWorld && screen->m_pWorld->SaveToFile(profile->GetSaveFile()))
    {
        profile->SetHasSave(true);
        data.SaveUsers();
    }
    if (CMyButtonEntity* skip = screen->GetSkipTutorialButton())
        skip->Remove();
    screen->Close();
    if (EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr)
        manager->RemoveScreen(screen);
    m_pTerrainScreen = nullptr;
}

void CPlayScreen::OpenMiniGame(std::int32_t miniGame)
{
    // Marked before the save, so that the profile file written with it records the open game.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->OpenMiniGame(miniGame);
    SaveAndCloseTerrainScreen();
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

void CPlayScreen::OnQuestionAnswer(const std::string& question, bool yes)
{
    if (question != kUseHintQuestion)
        return;
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->use_hint = yes;
}

} // namespace QLMFramework
