/*
 * Leads one game from fade-in to exit by reacting to named answers. Once the screen is fully
 * visible, Update opens the rules and then the choice window, after which the board is made. The
 * board's messages and the windows' answers arrive in OnQuestionAnswer: a full board withdraws the
 * Skip button, then the result is shown, closing it makes the nests vanish, and the last one gone
 * leads to Leave. A confirmed Skip goes straight to Leave.
 */
#include "minigames/gomoku/GomokuScreen.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/util/ResGroupCounter.h"
#include "frontend/PlayScreen.h"
#include "frontend/QuestionScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/gomoku/ChoiceGomokuScreen.h"
#include "minigames/gomoku/GomokuField.h"
#include "minigames/gomoku/WinGomokuScreen.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

// Only this game draws the pictures of its group.
constexpr int kResourceGroup = 110;
// The game lies at 40, so its question goes to 41 and stays below the result at 46.
constexpr float kLayer = 40.0f;
constexpr float kResultLayer = 46.0f;
// Questions stand this far above the game.
constexpr float kQuestionLayerAbove = 1.0f;
// Gives 100 nests, within the rules' limit of 22 a side.
constexpr int kBoardSize = 10;
constexpr float kBoardX = 195.0f, kBoardY = 80.0f;
constexpr float kResultTextX = 0.0f, kResultTextY = -70.0f;

// These names double as messages: a window is created under one, and OnQuestionAnswer compares the
// same text when the answer comes back.
const char* const kSkip = "Skip";
const char* const kChoice = "choice_gomoku_screen";
const char* const kSideQuestion = "SetChip";
const char* const kResult = "WinScreenGomoku";
const char* const kEscapeQuestion = "Q_ESCAPE_MINI_GAME";
// The dagger's dinosaur first, then the zero's.
const char* const kHatches[2] = {"Dinosaur_1_win", "Dinosaur_2_win"};
// Same order as kHatches, because one index picks both pictures of a side.
const char* const kEggs[2] = {"Dinosaur_1_egg_up", "Dinosaur_2_egg_up"};

// The Skip button's place at the top left, its hit box and its caption's place on it.
constexpr float kSkipDepth = 1.0f;
constexpr float kSkipCaptionScale = 0.7f, kSkipCaptionY = 6.0f;

// May be null: then Skip leaves without asking, the eggs are not stored and no terrain screen
// opens.
CPlayScreen* Controller()
{
    return GetGameDataManager().m_pGameController;
}

} // namespace

CGomokuScreen::CGomokuScreen(const std::string& name) : CScreenEntity(name)
{
    // Held for the whole life of the screen; the destructor gives it back, so the two calls must
    // stay paired.
    GetResGroupCounter().Acquire(kResourceGroup);
    SetAlpha(0.0f);
    FadeIn();
    // Without an entity manager there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
        manager->PushScreen(this);
    // Gives both sides their pictures from the start, so StartBoard has names even if no side is
    // reported before it runs.
    OnQuestionAnswer(kSideQuestion, true);
}

CGomokuScreen::~CGomokuScreen()
{
    GetResGroupCounter().Release(kResourceGroup);
}

void CGomokuScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    // Waits for the fade-in, and also keeps windows from opening while the screen is fading out.
    if (GetWorldAlpha() != 1.0f)
        return;
    // When this returns true, the choice window has to wait for a later update.
    if (OpenRulesOnce(*this, MAGIC_PLACE_GOMOKU, "TEXT_START_MINI_GAME_1"))
        return;
    // The choice window pauses the game while it is up, and PLAY makes the board at once.
    EntityManager* manager = ManagerOf(*this);
    // A live board means the choice was made, so no second choice window opens.
    if (!manager || GetBoard())
        return;
    manager->AddEntity(new CChoiceGomokuScreen(kChoice, this));
}

void CGomokuScreen::Render()
{
    ResourceManager* resources = ResourcesOf(*this);
    CSprite* background = resources ? resources->GetSprite("BackgroundGomoku") : nullptr;
    if (!background)
        return;
    background->SetColor(ColorWithAlpha(GetWorldAlpha()));
    background->Render(400.0f, 300.0f);
}

void CGomokuScreen::OnActivate()
{
    // A closing screen still has its fade-out to run, so neither this callback nor OnDeactivate
    // may change its pause state then.
    if (m_bClosing)
        return;
    PlayWindowMusic();
    Resume();
    // A button taken out of play at the full board stays out: hiding alone would not stop its Esc.
    if (CSkipButtonEntity* skip = GetSkipButton(); skip && !skip->m_bHidden)
        skip->Resume();
}

void CGomokuScreen::OnDeactivate()
{
    if (m_bClosing)
        return;
    Pause();
    if (CSkipButtonEntity* skip = GetSkipButton())
        skip->Pause();
}

void CGomokuScreen::OnButtonPress(const std::string& name)
{
    if (name != kSkip)
        return;
    PlaySound(*this, "ButtonPress");
    EntityManager* manager = ManagerOf(*this);
    if (!Controller() || !manager)
    {
        // Answers itself with yes, so the screen leaves at once and no window appears.
        OnQuestionAnswer(kEscapeQuestion, true);
        return;
    }
    // The name returns with the answer and also serves as the key of the text.
    auto* question = new CQuestionScreen(kEscapeQuestion, this);
    question->SetTextKey(kEscapeQuestion);
    question->SetLayer(GetWorldLayer() + kQuestionLayerAbove);
    manager->AddEntity(question);
}

void CGomokuScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

// Only the side and the escape question look at yes. The board sends its messages with false, so
// for them the name alone decides.
void CGomokuScreen::OnQuestionAnswer(const std::string& question, bool yes)
{
    if (question == kChoice)
    {
        StartBoard();
    }
    else if (question == kSideQuestion)
    {
        // Yes gives the player index 0 and the computer 1 - 0 = 1; no swaps them, so the two sides
        // never share pictures.
        const std::size_t player = yes ? 0 : 1;
        m_sPlayerHatch = kHatches[player];
        m_sComputerHatch = kHatches[1 - player];
        m_sPlayerEgg = kEggs[player];
        m_sComputerEgg = kEggs[1 - player];
    }
    else if (question == "win")
    {
        ShowWin();
    }
    else if (question == kResult)
    {
        // The answered window is forgotten here, and only now do the nests start to fade; the
        // board's "Destroy" later brings the screen to Leave.
        m_pResult = nullptr;
        if (CGomokuField* board = GetBoard())
            board->StartVanish();
    }
    else if (question == "Destroy")
    {
        Leave();
    }
    else if (question == "SkipDisable")
    {
        if (CSkipButtonEntity* skip = GetSkipButton())
            skip->HideAndPause();
    }
    // A no to the escape question falls through without effect, and the game goes on.
    if (question == kEscapeQuestion && yes)
        Leave();
}

// The order counts: removal pauses the screen, so Resume has to follow it, and Close comes after
// both. The terrain screen opens last, when there is a play screen to open it.
void CGomokuScreen::Leave()
{
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
    // Leaving the stack paused the screen; its fade-out must run.
    Resume();
    Close();
    if (CPlayScreen* controller = Controller())
        controller->OpenTerrainScreen();
}

void CGomokuScreen::StartBoard()
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    // Placed and set up before the manager gets it, so its first update already finds rules and
    // cells.
    auto* board = new CGomokuField(this);
    board->SetPosition(kBoardX, kBoardY);
    board->SetParent(this);
    board->Setup(kBoardSize, m_sPlayerHatch, m_sComputerHatch, m_sPlayerEgg, m_sComputerEgg, "");
    manager->AddEntity(board);
    m_pBoard = board;
    // The button is made only now, so there is nothing to skip with while the side is being
    // chosen.
    AddSkipButton();
}

CGomokuField* CGomokuScreen::GetBoard() const
{
    return LiveChild(*this, m_pBoard);
}

CSkipButtonEntity* CGomokuScreen::GetSkipButton() const
{
    return LiveChild(*this, m_pSkip);
}

void CGomokuScreen::AddSkipButton()
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    // The button reports under the name kSkip, which OnButtonPress tests for.
    auto* skip = CSkipButtonEntity::MakeFor(*this, this, kSkip, kSkipCaptionScale, kSkipCaptionY);
    skip->SetDepth(kSkipDepth);
    manager->AddEntity(skip);
    m_pSkip = skip;
}

void CGomokuScreen::ShowWin()
{
    const CGomokuField* board = GetBoard();
    // Eggs are cells, not rows: a row of five and a row of six that cross in one cell give 10 eggs
    // and 2 rows. Without a board all the numbers are 0 and the verdict is a draw.
    const int eggs = board ? board->CountCollected() : 0;
    const int mine = board ? board->GetPlayerRows() : 0, theirs = board ? board->GetComputerRows() : 0;
    // Pieced together rather than formatted: a "%" in the texts prints as itself.
    // The verdict first, then the eggs; only a game on the island stores them, so only there does
    // the text promise them.
    std::string text = GetWindowText(mine > theirs   ? "WIN_MINI_GAME_GOMOKU_WON"
                                     : mine < theirs ? "WIN_MINI_GAME_GOMOKU_LOST"
                                                     : "WIN_MINI_GAME_GOMOKU_DRAWN") +
                       GetWindowText("WIN_MINI_GAME_GOMOKU_ROWS") + std::to_string(mine) +
                       GetWindowText("WIN_MINI_GAME_GOMOKU_ROWS_THEIRS") + std::to_string(theirs) + ". ";
    // This sentence needs collected eggs and at least a draw; a lost game with eggs still gets the
    // count below.
    if (eggs > 0 && mine >= theirs)
        text += GetWindowText("WIN_MINI_GAME_GOMOKU_1");
    text += GetWindowText(Controller() ? "WIN_MINI_GAME_GOMOKU_2" : "WIN_MINI_GAME_GOMOKU_UNSTORED") +
            std::to_string(eggs) + " " + GetWindowText("WIN_MINI_GAME_GOMOKU_3");
    if (EntityManager* manager = ManagerOf(*this))
    {
        // The pointer is kept until the answer named kResult comes back, which clears it.
        m_pResult = new CWinGomokuScreen(kResult, this);
        m_pResult->SetText(text, kResultTextX, kResultTextY);
        m_pResult->SetLayer(kResultLayer);
        manager->AddEntity(m_pResult);
    }
    if (Controller())
    {
        // The eggs are added whatever the verdict, so a lost game stores them too; without an
        // active profile nothing is stored.
        if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
            profile->m_Cargo.AddEggs(static_cast<float>(eggs));
    }
    PlaySound(*this, "LevelComplete");
}

// Returns null when there is no engine or entity manager. Otherwise the screen fades in by itself
// and opens its windows from Update, so the caller has nothing more to start.
CGomokuScreen* OpenGomokuScreen()
{
    const CEngine* engine = GetEngine();
    EntityManager* manager = engine ? engine->m_pEntityManager : nullptr;
    if (!manager)
        return nullptr;
    auto* screen = new CGomokuScreen("gomoku");
    screen->SetLayer(kLayer);
    manager->AddEntity(screen);
    return screen;
}

} // namespace QLMFramework
