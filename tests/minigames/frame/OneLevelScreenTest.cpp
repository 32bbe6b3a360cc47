#include "minigames/frame/OneLevelScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "frontend/PlayScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "kit/FontRegistry.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "platform/InputState.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

constexpr float kGameLayer = 47.0f;
// Long enough for a window's fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;
// The Skip button's place.
constexpr float kSkipX = 70.0f, kSkipY = 45.0f;

GameDataManager& Data()
{
    return GetGameDataManager();
}

// A single-level game whose puzzle the test solves, and which counts the frames it runs.
class CTestGame : public COneLevelScreen
{
public:
    CTestGame() : COneLevelScreen(660) {}

    void Update(float dt) override
    {
        COneLevelScreen::Update(dt);
        ++m_nFrames;
    }
    // As a solved game does.
    void Solve(float delay)
    {
        HideSkipButton();
        StartWinTimer(delay);
    }
    // A timer of the game's own with another id.
    void StartOtherTimer(int timerId, float seconds)
    {
        auto* timer = new CTimer(timerId, this);
        timer->SetParent(this);
        timer->AddEvent(101, seconds);
        timer->Resume();
        ManagerOf(*this)->AddEntity(timer);
    }

    int m_nFrames = 0;
};

// The screen below the game: the mini-game list, or the island's place.
class CScreenBelow : public CScreenEntity
{
public:
    void OnActivate() override { ++m_nActivations; }

    int m_nActivations = 0;
};

// The session's folder doubles as the game folder: the button looks and the windows' frame on
// white textures, a font and the texts the game and its windows ask for. There is no starting
// island, so the island that a controller opens ends in its "NoStartingIsland" message. One
// profile, "Ann", is active. Frames are a tenth of a second.
class OneLevelScreenTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        const std::string script = "Texture Looks { filename = \"data\\Texture\\looks.png\" }\n"
                                   "Texture WindowOptimal { filename = \"data\\Texture\\window.png\" }\n"
                                   "Sprite ButtonWhite { texture = Looks rect = 0, 0, 138, 140 }\n";
        QLMTest::WriteWhiteTexture("data/Texture/looks.png", 138, 140);
        QLMTest::WriteWhiteTexture("data/Texture/window.png", 64, 64);
        QLMTest::WriteGlyphFont("zombi_0", 8, 10);
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nSKIP=\"Skip\"\nEXIT=\"Exit\"\nYES=\"Yes\"\nNO=\"No\"\n"
                               "OK=\"OK\"\nQ_ESCAPE_MINI_GAME=\"Leave?\"\nLEVELCOMPLETE=\"Solved!\"\n"
                               "LEVEL_COMPLETE_SKILL=\"100% solved: %d experience, %s.\"\n");
        m_Session.SetDt(0.1f);
        ASSERT_TRUE(BootOnScript(script));
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        Data().ClearProfiles();
        ASSERT_TRUE(Data().CreateProfile("Ann", SHumanLook()));
        ASSERT_TRUE(Data().SetActiveProfile("Ann"));
        m_pBelow = new CScreenBelow();
        Manager().AddEntity(m_pBelow);
        Manager().PushScreen(m_pBelow);
        m_Session.Step();
        m_pBelow->m_nActivations = 0;
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        Data().ClearProfiles();
        GetFontRegistry().Clear();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CPlayScreen* StartController()
    {
        auto* controller = new CPlayScreen();
        Manager().AddEntity(controller);
        return controller;
    }
    // As the controller or the mini-game list opens it.
    CTestGame* OpenGame()
    {
        auto* game = new CTestGame();
        game->SetLayer(kGameLayer);
        Manager().AddEntity(game);
        m_Session.Advance(kSettled);
        return game;
    }
    CEntity* Top() { return Manager().GetScreenStack().back(); }
    // The text of the win window on top of the stack, or a note that there is none.
    std::string WinText()
    {
        auto* message = dynamic_cast<CWinMiniGameScreen*>(Top());
        if (!message || message->GetName() != "WinScreen")
            return "(no win window)";
        return message->GetText() ? message->GetText()->m_sText : "(no text)";
    }
    void ClickSkip()
    {
        m_Session.Click(kSkipX, kSkipY);
        m_Session.MoveMouse(700.0f, 500.0f);
    }

    CScreenBelow* m_pBelow = nullptr;
};

// Without a game controller the button reads "EXIT" and leaves at once, by click or by Esc,
// handing the top back to the list below while the game fades out.
TEST_F(OneLevelScreenTest, FromTheMainMenuExitIsClickableAtOnceAndLeavesWithoutAQuestion)
{
    const struct
    {
        const char* how;
        bool click;
    } cases[] = {{"a click", true}, {"Esc", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        m_pBelow->m_nActivations = 0;
        CTestGame* game = OpenGame();
        const CEntityRef held(game);
        CSkipButtonEntity* skip = game->GetSkipButton();
        EXPECT_EQ(skip->GetLabel(), "EXIT");
        EXPECT_FALSE(skip->IsFilling());
        EXPECT_TRUE(skip->m_bUpdatable);

        if (c.click)
            ClickSkip();
        else
            m_Session.Tap(KEY_ESCAPE);
        EXPECT_FALSE(m_Session.IsOnStack(held));
        EXPECT_EQ(Top(), m_pBelow);
        EXPECT_EQ(m_pBelow->m_nActivations, 1);
        EXPECT_TRUE(game->m_bClosing);
        EXPECT_FALSE(game->m_bPaused) << "its fade-out runs";
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

TEST_F(OneLevelScreenTest, FromTheMainMenuTheWinReadsLevelCompleteAndPaysNothing)
{
    CTestGame* game = OpenGame();
    const CEntityRef held(game);
    game->Solve(3.0f);
    m_Session.Advance(3.5f);
    EXPECT_EQ(WinText(), "Solved!");
    EXPECT_EQ(Data().GetActiveProfile()->GetExperience(), 0);

    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(game->m_bClosing);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(Top(), m_pBelow);
}

// With a game controller the button fills first (its Esc is dead meanwhile), then asks. A no
// leaves the game running; a yes closes it and opens the island.
TEST_F(OneLevelScreenTest, WithAControllerSkipAsksFirstAndANoLeavesTheGameRunning)
{
    CPlayScreen* controller = StartController();
    CTestGame* game = OpenGame();
    const CEntityRef held(game);
    CSkipButtonEntity* skip = game->GetSkipButton();
    EXPECT_EQ(skip->GetLabel(), "SKIP");
    m_Session.Tap(KEY_ESCAPE);
    ClickSkip();
    EXPECT_EQ(Top(), game) << "nothing asked while the button fills";

    skip->Enable();
    m_Session.Step();
    ClickSkip();
    auto* question = dynamic_cast<CQuestionScreen*>(Top());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetName(), "Q_ESCAPE_MINI_GAME");
    EXPECT_EQ(question->m_fLayer, kGameLayer + 1.0f);
    m_Session.Advance(kSettled);
    const int frames = game->m_nFrames;
    m_Session.Advance(kSettled);
    EXPECT_EQ(game->m_nFrames, frames) << "the game stands still under the question";

    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(Top(), game);
    EXPECT_FALSE(game->m_bClosing);
    m_Session.Advance(kSettled);
    EXPECT_GT(game->m_nFrames, frames) << "the game runs again";

    ClickSkip();
    ASSERT_NE(dynamic_cast<CQuestionScreen*>(Top()), nullptr);
    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(m_Session.IsOnStack(held));
    EXPECT_TRUE(game->m_bClosing);
    EXPECT_FALSE(game->m_bPaused) << "its fade-out runs";
    EXPECT_EQ(Top()->GetName(), "NoStartingIsland") << "the controller opened the island";
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
}

// The button stays live while the game fades out; a question it asked then would answer a screen
// that is gone.
TEST_F(OneLevelScreenTest, SkipPressedWhileTheGameFadesOutAsksNothing)
{
    StartController();
    CTestGame* game = OpenGame();
    const CEntityRef held(game);
    game->GetSkipButton()->Enable();
    m_Session.Step();
    ClickSkip();
    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(game->m_bClosing);
    const std::size_t stack = Manager().GetScreenStack().size();

    ClickSkip();
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(Manager().GetScreenStack().size(), stack);
    EXPECT_EQ(dynamic_cast<CQuestionScreen*>(Top()), nullptr);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
}

// The experience is paid as the window opens, before its OK. "LEVEL_COMPLETE_SKILL" takes only
// the code's number: the stray "%" of the text prints as itself.
TEST_F(OneLevelScreenTest, WithAControllerTheWinPaysFiftyAsTheWindowOpensAndItsTextTakesOnlyTheNumber)
{
    CPlayScreen* controller = StartController();
    Data().GetActiveProfile()->SetExperience(120);
    CTestGame* game = OpenGame();
    const CEntityRef held(game);
    game->Solve(3.0f);
    EXPECT_TRUE(game->GetSkipButton()->IsWorldHidden());
    EXPECT_TRUE(game->GetSkipButton()->IsWorldPaused());

    m_Session.Advance(3.5f);
    EXPECT_EQ(WinText(), "100% solved: 50 experience, %s.");
    EXPECT_EQ(Top()->m_fLayer, kGameLayer + 1.0f);
    EXPECT_EQ(Data().GetActiveProfile()->GetExperience(), 170);
    m_Session.Advance(kSettled);
    EXPECT_EQ(Data().GetActiveProfile()->GetExperience(), 170) << "paid once";

    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(game->m_bClosing);
    EXPECT_EQ(Top()->GetName(), "NoStartingIsland") << "the controller opened the island";
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
}

// Only the win timer opens the win window, after its own delay; a second start does not restart it.
TEST_F(OneLevelScreenTest, OnlyTheWinTimersEventOpensTheWinWindow)
{
    const struct
    {
        const char* what;
        float winDelay; // 0: the game is not solved
        float otherAt;
        float openedAt; // 0: never
    } cases[] = {
        {"another timer of the game's, not solved", 0.0f, 1.0f, 0.0f},
        {"another timer of the game's before the win timer", 3.0f, 1.0f, 3.0f},
        {"the win timer alone", 5.0f, 0.0f, 5.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTestGame* game = OpenGame();
        if (c.otherAt > 0.0f)
            game->StartOtherTimer(2, c.otherAt);
        if (c.winDelay > 0.0f)
        {
            game->Solve(c.winDelay);
            m_Session.Advance(1.0f);
            game->Solve(c.winDelay);
        }
        EXPECT_EQ(game->HasWinTimer(), c.winDelay > 0.0f);
        float opened = 0.0f;
        for (float t = 0.0f; t < 8.0f && opened == 0.0f; t += 0.1f)
        {
            m_Session.Step();
            if (Top() != game)
                opened = t + 0.1f + (c.winDelay > 0.0f ? 1.0f : 0.0f);
        }
        if (c.openedAt == 0.0f)
            EXPECT_EQ(opened, 0.0f);
        else
            EXPECT_NEAR(opened, c.openedAt, 0.25f);
        if (Top() != game)
            m_Session.Tap(KEY_ENTER);
        game->Kill();
        m_Session.Advance(kSettled);
    }
}

} // namespace
