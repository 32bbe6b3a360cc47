/*
 * Leads a single-level game to one of two exits, both of which end in the same answer handler. A
 * Skip press asks a question, and a yes closes the screen; a solved game starts a timer, whose
 * event opens the win window, and that window's answer closes the screen. The names given to the
 * question and the win window come back with their answers and tell the two apart. The win timer
 * also records that the game is won, so it is kept after it has fired.
 */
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
constexpr float kSkipDepth = 20.0f;
constexpr float kSkipCaptionScale = 0.7f, kSkipCaptionY = 6.0f;

// Null when no game controller is running, so callers test it before use; without one there is no
// reward and no island to open.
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
        auto* skip = CSkipButtonEntity::MakeFor(*this, this, kSkip, kSkipCaptionScale, kSkipCaptionY);
        skip->SetDepth(kSkipDepth);
        manager->AddEntity(skip);
        m_pSkip = skip;
        manager->PushScreen(this);
    }
    // Transparent first, so that the fade-in starts from nothing.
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
    // Pausing a closing screen would freeze its fade-out.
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
        // Without a controller or a manager no question is shown: the press counts as a yes and
        // closes the screen directly.
        OnQuestionAnswer(kEscapeQuestion, true);
        return;
    }
    // The key serves as the question's name as well as its text, and OnQuestionAnswer compares
    // against that name.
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
    // The yes or no is not looked at here, because a won game is left either way. A no to the
    // escape question matches neither branch and changes nothing.
    if (question == kWinScreen)
    {
        Close();
        if (CPlayScreen* controller = Controller())
            controller->OpenTerrainScreen();
    }
    else if (question == kEscapeQuestion && yes)
    {
        // The stack is left before closing, and the resume at the end of this branch has to stay
        // after this call, which pauses the screen.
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
    // The id has to match the live win timer, so events from other timers reporting to this screen
    // open nothing. The event number is not needed, as the win timer carries just one event.
    const CTimer* timer = LiveChild(*this, m_pWinTimer);
    if (timer && timer->m_nTimerId == timerId)
        ShowWin();
}

void COneLevelScreen::ShowWin()
{
    std::string text = GetWindowText("LEVELCOMPLETE");
    if (Controller())
    {
        // The number shown and the number paid come from the same constant, so the message and the
        // reward stay equal.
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
    if (CSpriteEntity* old = GetBackground())
        old->Kill();
    // Dropped before the manager check, so the reference never outlasts the killed background even
    // when no new one can be made.
    m_pBackground.Reset();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* background = new CSpriteEntity();
    background->SetParent(this);
    background->SetDepth(-1.0f);
    background->SetPosition(400.0f, 300.0f);
    background->SetSprite(GetWindowSprite(spriteName));
    manager->AddEntity(background);
    m_pBackground = background;
}

void COneLevelScreen::HideSkipButton()
{
    // Null once the button is gone, or when it was never built for want of a manager.
    if (CSkipButtonEntity* skip = GetSkipButton())
        skip->HideAndPause();
}

CSkipButtonEntity* COneLevelScreen::GetSkipButton() const
{
    return LiveChild(*this, m_pSkip);
}

CSpriteEntity* COneLevelScreen::GetBackground() const
{
    return LiveChild(*this, m_pBackground);
}

bool COneLevelScreen::HasWinTimer() const
{
    return IsLiveChild(*this, m_pWinTimer);
}

void COneLevelScreen::StartWinTimer(float seconds)
{
    EntityManager* manager = ManagerOf(*this);
    // Repeated calls are harmless, so a derived screen can ask again in each update: the first
    // delay stands, and a call with 5 seconds during a running 3-second wait changes nothing.
    if (HasWinTimer() || !manager)
        return;
    auto* timer = new CTimer(kWinTimerId, this);
    timer->SetParent(this);
    // Fires once; a repeating timer would open another win window and pay the experience again.
    timer->m_nMode = CTimer::MODE_ONCE;
    timer->AddEvent(kWinEvent, seconds);
    timer->Resume();
    manager->AddEntity(timer);
    m_pWinTimer = timer;
}

} // namespace QLMFramework
