#include "minigames/frame/OneLevelScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Conversions.h"
#include "frontend/PlayScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

const char* const kSkip = "Skip";
const char* const kEscapeQuestion = "Q_ESCAPE_MINI_GAME";
const char* const kWinScreen = "WinScreen";
constexpr int kWinTimerId = 1;
constexpr int kWinEvent = 101;
constexpr std::int32_t kWinExperience = 50;
// Questions and the win window stand this far above the game.
constexpr float kWindowLayerAbove = 1.0f;
constexpr float kWinTextX = 0.0f, kWinTextY = -110.0f;

// The Skip button's place at the top left, its hit box and its caption's place on it.
constexpr float kSkipX = 70.0f, kSkipY = 45.0f;
constexpr float kSkipDepth = 20.0f;
constexpr float kSkipHitWidth = 125.0f, kSkipHitHeight = 60.0f;
constexpr float kSkipCaptionScale = 0.7f;
constexpr float kSkipCaptionX = -2.0f, kSkipCaptionY = 6.0f;

CPlayScreen* Controller()
{
    return GetGameDataManager().m_pGameController;
}

} // namespace

COneLevelScreen::COneLevelScreen(std::int32_t miniGame) : m_nMiniGame(miniGame)
{
    // Without an entity manager nobody would own the button, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pSkip = new CSkipButtonEntity(kSkip, this);
        m_pSkip->SetParent(this);
        // Starts the filling.
        m_pSkip->SetSprites("ButtonWhite");
        m_pSkip->SetLabel("SKIP");
        m_pSkip->SetPosition(kSkipX, kSkipY);
        m_pSkip->SetRectCentered(kSkipHitWidth, kSkipHitHeight);
        m_pSkip->SetDepth(kSkipDepth);
        m_pSkip->m_Hotkeys = {QLMPlatform::KEY_ESCAPE};
        m_pSkip->m_fCaptionScale = kSkipCaptionScale;
        m_pSkip->m_fCaptionX = kSkipCaptionX;
        m_pSkip->m_fCaptionY = kSkipCaptionY;
        manager->AddEntity(m_pSkip);
        // A game from the main menu's list costs nothing to leave.
        if (!Controller())
        {
            m_pSkip->Enable();
            m_pSkip->SetLabel("EXIT");
        }
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
}

COneLevelScreen::~COneLevelScreen() = default;

void COneLevelScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
}

void COneLevelScreen::Render() {}

void COneLevelScreen::OnActivate()
{
    PlayWindowMusic();
    Resume();
}

void COneLevelScreen::OnDeactivate()
{
    if (!m_bClosing)
        Pause();
}

void COneLevelScreen::OnButtonPress(const std::string& name)
{
    // The button stays live while the screen fades out, and a question asked then would answer a
    // screen that is gone.
    if (m_bClosing || name != kSkip)
        return;
    PlaySound(*this, "ButtonPress");
    EntityManager* manager = ManagerOf(*this);
    if (!Controller() || !manager)
    {
        OnQuestionAnswer(kEscapeQuestion, true);
        return;
    }
    auto* question = new CQuestionScreen(kEscapeQuestion, this);
    question->SetTextKey(kEscapeQuestion);
    question->SetLayer(GetWorldLayer() + kWindowLayerAbove);
    manager->AddEntity(question);
}

void COneLevelScreen::OnButtonOver(const std::string& name)
{
    if (name == kSkip)
        PlaySound(*this, "MouseOver");
}

void COneLevelScreen::OnQuestionAnswer(const std::string& question, bool yes)
{
    if (question == kWinScreen)
    {
        Close();
        if (CPlayScreen* controller = Controller())
            controller->OpenTerrainScreen();
    }
    else if (question == kEscapeQuestion && yes)
    {
        if (EntityManager* manager = ManagerOf(*this))
            manager->RemoveScreen(this);
        Close();
        if (CPlayScreen* controller = Controller())
            controller->OpenTerrainScreen();
        // Leaving the stack paused the screen; its fade-out must run.
        Resume();
    }
}

void COneLevelScreen::OnTimer(int timerId, int /*eventId*/)
{
    const CTimer* timer = LiveChild(*this, m_pWinTimer);
    if (timer && timer->m_nTimerId == timerId)
        ShowWin();
}

void COneLevelScreen::ShowWin()
{
    std::string text = GetWindowText("LEVELCOMPLETE");
    if (Controller())
    {
        text = FormatText(GetWindowText("LEVEL_COMPLETE_SKILL"), {kWinExperience});
        if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
            profile->AddExperience(kWinExperience);
    }
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* message = new CWinMiniGameScreen(kWinScreen, this);
        message->SetText(text, kWinTextX, kWinTextY);
        message->SetLayer(GetWorldLayer() + kWindowLayerAbove);
        manager->AddEntity(message);
    }
    PlaySound(*this, "LevelComplete");
}

void COneLevelScreen::SetBackground(const std::string& spriteName)
{
    if (CSpriteEntity* old = LiveChild(*this, m_pBackground))
        old->Kill();
    m_pBackground = nullptr;
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pBackground = new CSpriteEntity();
    m_pBackground->SetParent(this);
    m_pBackground->SetDepth(-1.0f);
    m_pBackground->SetPosition(400.0f, 300.0f);
    m_pBackground->SetSprite(GetWindowSprite(spriteName));
    manager->AddEntity(m_pBackground);
}

void COneLevelScreen::HideSkipButton()
{
    if (CSkipButtonEntity* skip = LiveChild(*this, m_pSkip))
        skip->HideAndPause();
}

bool COneLevelScreen::HasWinTimer() const
{
    return IsLiveChild(*this, m_pWinTimer);
}

void COneLevelScreen::StartWinTimer(float seconds)
{
    EntityManager* manager = ManagerOf(*this);
    if (HasWinTimer() || !manager)
        return;
    m_pWinTimer = new CTimer(kWinTimerId, this);
    m_pWinTimer->SetParent(this);
    m_pWinTimer->m_nMode = CTimer::MODE_ONCE;
    m_pWinTimer->AddEvent(kWinEvent, seconds);
    m_pWinTimer->Resume();
    manager->AddEntity(m_pWinTimer);
}

} // namespace QLMFramework
