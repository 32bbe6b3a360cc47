#include "campaign/NewTaskScreen.h"
#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "frontend/HelpBookScreen.h"
#include "frontend/MenuScreen.h"
#include "frontend/MiniGameScreen.h"
#include "frontend/OptionsScreen.h"
#include "frontend/PlayMenuScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/MiniGameRegistry.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/bricks/StartBrickScreen.h"
#include "minigames/frame/OneLevelScreen.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/gomoku/ChoiceGomokuScreen.h"
#include "minigames/gomoku/GomokuScreen.h"
#include "minigames/match3/StartMiniGameScreen.h"
#include "minigames/puzzle/PuzzleScreen.h"
#include "minigames/sprout/StartSproutScreen.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "platform/Quad.h"
#include "support/MenuGame.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::CORE_DONTSUSPEND;
using QLMPlatform::CORE_FOCUSLOSTFUNC;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

GameDataManager& Data()
{
    return GetGameDataManager();
}

// The in-game menu's buttons on the screen: continue, options, help, exit.
constexpr float kMenuX = 400.0f;
constexpr float kOptionsY = 215.0f, kHelpY = 285.0f, kExitY = 355.0f;
// The help book's buttons.
constexpr float kBookButtonsY = 570.0f;
constexpr float kBackX = 100.0f, kNextX = 700.0f;
// The main menu's games button.
constexpr float kGamesX = 117.0f, kGamesY = 320.0f;

// Around a running game and the main menu: the in-game menu and what opens from it, losing the
// window's focus, and the main menu's list of mini-games, on the game run from its game folder.
class AroundTheGameEndToEndTest : public QLMTest::CMenuGameTest
{
protected:
    // A new game's island running, its first task announced and put away, nothing over it.
    void ReachTheRunningIsland()
    {
        StartNewGame();
        ASSERT_TRUE(StepUntil(
            [this]
            {
                if (auto* task = TopIs<CNewTaskScreen>(); task && task->GetWorldAlpha() == 1.0f)
                    m_Session.Tap(KEY_ENTER);
                CTerrainScreen* island = Data().GetTerrainScreen();
                return island && TopIs<CTerrainScreen>() && island->GetWorldAlpha() == 1.0f &&
                       Profile().IsShowTask();
            },
            15.0f));
        m_Session.Advance(0.5f);
        ASSERT_NE(TopIs<CTerrainScreen>(), nullptr);
    }
    // The window of that type on top once it has faded in; null when it never comes.
    template <class T> T* Await(float seconds = 2.0f)
    {
        if (!StepUntil([this] { return TopIs<T>() != nullptr && Top()->GetWorldAlpha() == 1.0f; }, seconds))
            return nullptr;
        return TopIs<T>();
    }
    CPlayMenuScreen* OpenTheMenu()
    {
        m_Session.Tap(KEY_ESCAPE);
        return Await<CPlayMenuScreen>();
    }
    bool IsMusicPlaying()
    {
        const CMusicTrack* music = m_Session.Engine().m_pAudioManager->FindMusic("Music2");
        return music && music->IsPlaying();
    }
    void StopMusic() { m_Session.Engine().m_pAudioManager->StopMusic("Music2", false); }
    bool IsMade(const char* sprite)
    {
        const ResDesc* desc = m_Session.Engine().m_pResourceManager->FindDescriptor(RES_SPRITE, sprite);
        return desc && desc->IsMade();
    }
    bool DontSuspend() { return m_Session.Core().System_GetState(CORE_DONTSUSPEND); }
    // What the core does when the window loses the keyboard.
    void LoseFocus() { m_Session.Core().System_GetState(CORE_FOCUSLOSTFUNC)(); }

    // Fully shown; the message about locked games may already stand over it.
    CMiniGameScreen* OpenTheGamesList()
    {
        m_Session.Click(kGamesX, kGamesY);
        CMiniGameScreen* list = nullptr;
        StepUntil(
            [&]
            {
                for (CEntity* screen : Manager().GetScreenStack())
                    list = list ? list : dynamic_cast<CMiniGameScreen*>(screen);
                return list && list->GetWorldAlpha() == 1.0f;
            },
            2.0f);
        return list;
    }
    // The games list of a profile prepared by hand: every game reached and the task set to the
    // campaign's last.
    CMiniGameScreen* OpenTheWholeGamesList()
    {
        for (std::int32_t game :
             {MAGIC_PLACE_REPLACE, MAGIC_PLACE_TAILS, MAGIC_PLACE_PUZZLE, MAGIC_PLACE_SPROUT,
              MAGIC_PLACE_COMPARE, MAGIC_PLACE_GOMOKU, MAGIC_PLACE_ANIMALS, MAGIC_PLACE_BRICK})
            Profile().GetLevelProgress(game)->open = true;
        Profile().SetTask(20);
        return OpenTheGamesList();
    }
    static std::vector<bool> Locks(const CMiniGameScreen& list)
    {
        std::vector<bool> locks;
        for (const CButtonMiniGameEntity* button : list.GetGameButtons())
            locks.push_back(button->IsLocked());
        return locks;
    }
    void ClickGameButton(const CMiniGameScreen& list, std::size_t index)
    {
        CButtonMiniGameEntity* button = list.GetGameButtons().at(index);
        m_Session.Click(button->GetWorldX(), button->GetWorldY());
    }
};

TEST_F(AroundTheGameEndToEndTest, EscOpensTheMenuOverTheIslandAndEscThereAlwaysResumes)
{
    ReachTheRunningIsland();
    CTerrainScreen* island = Data().GetTerrainScreen();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        CPlayMenuScreen* menu = OpenTheMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetName(), "MENU");
        EXPECT_FLOAT_EQ(menu->GetWorldLayer(), 45.0f);
        EXPECT_TRUE(island->IsWorldPaused()) << "the island waits below the menu";
        m_Session.Tap(KEY_ESCAPE);
        EXPECT_EQ(Top(), island);
        m_Session.Advance(1.0f);
        EXPECT_EQ(Data().GetTerrainScreen(), island) << "Esc never leaves the game";
        EXPECT_NE(Data().m_pGameController, nullptr);
        EXPECT_FALSE(island->IsWorldPaused());
    }
}

// Options and help both stand above the menu, which waits below and works again, with its music,
// once they are gone.
TEST_F(AroundTheGameEndToEndTest, OptionsAndHelpOpenAboveTheMenuAndGiveItBackWorking)
{
    ReachTheRunningIsland();
    struct SCase
    {
        const char* what;
        float y;
        bool help;
    };
    for (const SCase& c : {SCase{"options", kOptionsY, false}, SCase{"help", kHelpY, true}})
    {
        SCOPED_TRACE(c.what);
        CPlayMenuScreen* menu = OpenTheMenu();
        ASSERT_NE(menu, nullptr);
        m_Session.Click(kMenuX, c.y);
        CScreenEntity* window =
            c.help ? static_cast<CScreenEntity*>(Await<CHelpBookScreen>()) : Await<COptionsScreen>();
        ASSERT_NE(window, nullptr);
        EXPECT_FLOAT_EQ(window->GetWorldLayer(), 55.0f);
        StopMusic();
        // Esc is the options' CANCEL and nothing in the book; the menu below never hears it.
        m_Session.Tap(KEY_ESCAPE);
        EXPECT_FALSE(menu->m_bClosing);
        EXPECT_EQ(window->m_bClosing, !c.help);
        m_Session.Tap(KEY_ENTER);
        ASSERT_TRUE(StepUntil([&] { return Top() == menu; }, 2.0f));
        EXPECT_TRUE(IsMusicPlaying());
        m_Session.Step();
        m_Session.Tap(KEY_ESCAPE);
        EXPECT_TRUE(menu->m_bClosing) << "the menu's buttons work again";
        EXPECT_EQ(TopIs<CTerrainScreen>(), Data().GetTerrainScreen());
        m_Session.Advance(1.0f);
    }
}

TEST_F(AroundTheGameEndToEndTest, HelpBookLeafsThroughSixPagesAndEnterClosesItFromAnyPage)
{
    ReachTheRunningIsland();
    for (int closeOn : {0, 2, 5})
    {
        SCOPED_TRACE(closeOn);
        CPlayMenuScreen* menu = OpenTheMenu();
        ASSERT_NE(menu, nullptr);
        m_Session.Click(kMenuX, kHelpY);
        CHelpBookScreen* book = Await<CHelpBookScreen>();
        ASSERT_NE(book, nullptr);
        EXPECT_TRUE(IsMade("HelpInfo_1")) << "the pages' group is loaded with the book";
        ASSERT_EQ(book->GetPageCount(), 6);
        for (int page = 0; page < closeOn; ++page)
        {
            m_Session.Click(kNextX, kBookButtonsY);
            m_Session.Step();
        }
        ASSERT_EQ(book->GetPage(), closeOn);
        const bool first = closeOn == 0, last = closeOn == 5;
        EXPECT_EQ(book->GetBackButton()->IsWorldHidden(), first);
        EXPECT_EQ(book->GetNextButton()->IsWorldHidden(), last);
        EXPECT_EQ(book->GetCloseButton()->GetLabel(), last ? "CLOSE" : "SKIP");
        ASSERT_NE(book->GetPageEntity(), nullptr);
        EXPECT_NE(book->GetPageEntity()->GetSprite(), nullptr);
        if (last)
        {
            // A hidden NEXT takes no click: the book stays on its last page.
            m_Session.Click(kNextX, kBookButtonsY);
            EXPECT_EQ(book->GetPage(), 5);
            m_Session.Click(kBackX, kBookButtonsY);
            EXPECT_EQ(book->GetPage(), 4);
            EXPECT_FALSE(book->GetNextButton()->IsWorldHidden());
            m_Session.Click(kNextX, kBookButtonsY);
        }

        m_Session.Tap(KEY_ENTER);
        EXPECT_TRUE(book->m_bClosing);
        EXPECT_EQ(Top(), book) << "the book leaves the stack only when it is deleted";
        ASSERT_TRUE(StepUntil([&] { return Top() == menu; }, 2.0f));
        m_Session.Step();
        EXPECT_FALSE(IsMade("HelpInfo_1"));
        m_Session.Tap(KEY_ESCAPE);
        m_Session.Advance(1.0f);
    }
}

TEST_F(AroundTheGameEndToEndTest, APageMadeByHandWhosePictureIsMissingDrawsNothing)
{
    ReachTheRunningIsland();
    auto* page = new CPageHelpBookEntity("NoSuchPage");
    page->SetPosition(400.0f, 300.0f);
    page->SetLayer(60.0f);
    Manager().AddEntity(page);
    EXPECT_EQ(page->GetSprite(), nullptr);
    m_Session.Step();
    const std::size_t quads = m_Session.Core().GetQuads().size();
    page->Render();
    EXPECT_EQ(m_Session.Core().GetQuads().size(), quads) << "the page drew nothing";
}

// Losing the window's focus on a running island opens the menu and keeps the program running
// until the menu is fully shown; anywhere else it changes nothing.
TEST_F(AroundTheGameEndToEndTest, LosingTheFocusOpensTheMenuOnlyOnARunningIsland)
{
    m_Session.Core().System_SetState(CORE_DONTSUSPEND, false);
    LoseFocus();
    m_Session.Advance(1.0f);
    EXPECT_NE(TopIs<CMenuScreen>(), nullptr) << "nothing opens in the main menu";
    EXPECT_FALSE(DontSuspend());

    ReachTheRunningIsland();
    LoseFocus();
    EXPECT_TRUE(DontSuspend());
    m_Session.Step();
    CPlayMenuScreen* menu = TopIs<CPlayMenuScreen>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(DontSuspend()) << "still fading in";
    ASSERT_TRUE(StepUntil([&] { return menu->GetWorldAlpha() == 1.0f; }, 2.0f));
    m_Session.Step();
    EXPECT_FALSE(DontSuspend()) << "fully shown, the program may suspend";

    // With the island paused by the menu, a second loss opens nothing more.
    LoseFocus();
    m_Session.Advance(0.5f);
    EXPECT_EQ(Top(), menu);
    EXPECT_FALSE(DontSuspend());
}

TEST_F(AroundTheGameEndToEndTest, ExitLeavesTheIslandForTheMainMenuAndFreesTheMenusPictures)
{
    ReachTheRunningIsland();
    ASSERT_NE(OpenTheMenu(), nullptr);
    EXPECT_TRUE(IsMade("WindowMenuGame"));
    m_Session.Click(kMenuX, kExitY);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown() && !Data().m_pGameController; }, 3.0f));
    EXPECT_EQ(Data().GetTerrainScreen(), nullptr);
    m_Session.Advance(1.0f);
    EXPECT_FALSE(IsMade("WindowMenuGame"));
    EXPECT_TRUE(Profile().HasSave());
}

TEST_F(AroundTheGameEndToEndTest, GamesListLocksWhatAProgressSetByHandHasNotReached)
{
    struct SCase
    {
        const char* profile;
        bool won;
        std::vector<std::int32_t> opened;
        std::vector<bool> locks; // in the list's order
        bool message;
    };
    const std::vector<bool> allLocked(8, true), noneLocked(8, false);
    const SCase cases[] = {
        {"fresh", false, {}, allLocked, true},
        {"won", true, {}, noneLocked, false},
        {"two reached",
         false,
         {MAGIC_PLACE_GOMOKU, MAGIC_PLACE_ANIMALS},
         {true, true, true, true, true, false, false, true},
         true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.profile);
        Profile().ResetProgress();
        Profile().win = c.won;
        // As the campaign leaves them when it sends the player into a game.
        for (std::int32_t game : c.opened)
            Profile().GetLevelProgress(game)->open = true;
        CMiniGameScreen* list = OpenTheGamesList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetName(), "PlayersScreen");
        EXPECT_EQ(Locks(*list), c.locks);
        auto* message = TopIs<CWinMiniGameScreen>();
        EXPECT_EQ(message != nullptr, c.message);
        if (message)
        {
            EXPECT_EQ(message->GetName(), "");
            EXPECT_FLOAT_EQ(message->GetWorldLayer(), list->GetWorldLayer() + 0.1f);
            m_Session.Advance(0.6f);
            m_Session.Tap(KEY_ENTER);
            ASSERT_TRUE(StepUntil([&] { return Top() == list; }, 2.0f));
            m_Session.Advance(2.0f);
            EXPECT_EQ(Top(), list) << "the message shows once";
        }
        // A locked game does not open.
        for (std::size_t i = 0; i < c.locks.size(); ++i)
        {
            if (c.locks[i])
            {
                ClickGameButton(*list, i);
                EXPECT_EQ(Top(), list);
            }
        }
        m_Session.Tap(KEY_ENTER);
        EXPECT_TRUE(list->m_bClosing);
        ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
    }
}

// Every game reached in the campaign opens from the list, without a controller, and its way out
// returns to the list with its buttons working. The profile is prepared by hand: every game reached
// and the task set to the campaign's last.
TEST_F(AroundTheGameEndToEndTest,
       FromAProfilePreparedAtTheLastTaskEveryReachedGameOpensFromTheListAndComesBack)
{
    const std::vector<std::int32_t> games = {MAGIC_PLACE_REPLACE, MAGIC_PLACE_TAILS,   MAGIC_PLACE_PUZZLE,
                                             MAGIC_PLACE_SPROUT,  MAGIC_PLACE_COMPARE, MAGIC_PLACE_GOMOKU,
                                             MAGIC_PLACE_ANIMALS, MAGIC_PLACE_BRICK};
    // Each reached in the campaign, which has moved on since.
    for (std::int32_t game : games)
        Profile().GetLevelProgress(game)->open = true;
    Profile().SetTask(20);
    CMiniGameScreen* list = OpenTheGamesList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Top(), list) << "nothing locked, nothing to tell";
    for (std::size_t i = 0; i < games.size(); ++i)
    {
        SCOPED_TRACE(games[i]);
        ClickGameButton(*list, i);
        EXPECT_EQ(Data().m_pGameController, nullptr);
        if (games[i] == MAGIC_PLACE_ANIMALS || games[i] == MAGIC_PLACE_TAILS ||
            games[i] == MAGIC_PLACE_COMPARE || games[i] == MAGIC_PLACE_PUZZLE)
        {
            // In the game: its rules the first time, then EXIT at once without a controller.
            ASSERT_TRUE(StepUntil([this] { return TopIs<CStartHintMiniGameScreen>() != nullptr; }, 3.0f));
            m_Session.Click(400.0f, 440.0f);
            ASSERT_TRUE(StepUntil(
                [this]
                { return TopIs<COneLevelScreen>() != nullptr || TopIs<CTheGameScreenPuzzle>() != nullptr; },
                2.0f));
            if (const auto* game = TopIs<COneLevelScreen>())
            {
                EXPECT_EQ(game->GetMiniGame(), games[i]);
            }
            m_Session.Tap(KEY_ESCAPE);
        }
        else if (games[i] == MAGIC_PLACE_GOMOKU)
        {
            // Its rules the first time, the side choice's PLAY, then EXIT at once.
            ASSERT_TRUE(StepUntil([this] { return TopIs<CStartHintMiniGameScreen>() != nullptr; }, 3.0f));
            m_Session.Click(400.0f, 440.0f);
            ASSERT_NE(Await<CChoiceGomokuScreen>(), nullptr);
            m_Session.Click(400.0f, 400.0f);
            auto* gomoku = Await<CGomokuScreen>();
            ASSERT_NE(gomoku, nullptr);
            ASSERT_NE(gomoku->GetBoard(), nullptr);
            m_Session.Tap(KEY_ESCAPE);
        }
        else
        {
            // The level map of match-three, sprout or bricks: its rules the first time, then its Back.
            ASSERT_TRUE(StepUntil([this] { return TopIs<CStartHintMiniGameScreen>() != nullptr; }, 3.0f));
            m_Session.Click(400.0f, 440.0f);
            ASSERT_TRUE(StepUntil(
                [this]
                {
                    return TopIs<CStartMiniGameScreen>() != nullptr ||
                           TopIs<CStartSproutScreen>() != nullptr || TopIs<CStartBrickScreen>() != nullptr;
                },
                2.0f));
            m_Session.Click(270.0f, 45.0f);
        }
        ASSERT_TRUE(StepUntil([&] { return Top() == list; }, 2.0f));
        // The game fades out over the list before the next button is free.
        m_Session.Advance(1.0f);
    }
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
}

// A game button's press goes down on the list and comes up over the game it opened, where the
// paused list never hears it: back on the list, every picture must be drawn at rest, not in the
// lighter, smaller look of a press, in full colour, and stay so once the mouse has passed over the
// button. Every game is left every way it offers: Esc, and a click on its EXIT or its level map's
// Back held down as a hand holds it. The profile is prepared by hand: every game reached and the
// task set to the campaign's last.
TEST_F(AroundTheGameEndToEndTest,
       FromAProfilePreparedAtTheLastTaskTheGamesListIconsAreNotLeftPressedAndPaleAfterAGameIsLeft)
{
    CMiniGameScreen* list = OpenTheWholeGamesList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Top(), list);
    // EXIT of a one-level game and the level maps' Back.
    constexpr float kExitX = 70.0f, kMapBackX = 270.0f, kButtonY = 45.0f;
    const struct
    {
        const char* what;
        std::size_t index; // in the list
        bool escape;
        float x; // of the click, on the buttons' row
    } cases[] = {
        {"match-three by its map's Back", 0, false, kMapBackX},
        {"tails by Esc", 1, true, 0.0f},
        {"tails by EXIT", 1, false, kExitX},
        {"puzzle by Esc", 2, true, 0.0f},
        {"puzzle by EXIT", 2, false, kExitX},
        {"sprout by its map's Back", 3, false, kMapBackX},
        {"compare by Esc", 4, true, 0.0f},
        {"compare by EXIT", 4, false, kExitX},
        {"gomoku by Esc", 5, true, 0.0f},
        {"gomoku by EXIT", 5, false, kExitX},
        {"footprints by Esc", 6, true, 0.0f},
        {"footprints by EXIT", 6, false, kExitX},
        {"bricks by its map's Back", 7, false, kMapBackX},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CButtonMiniGameEntity* pressed = list->GetGameButtons().at(c.index);
        // A quick click: on the real core its press and release can come in one frame.
        m_Session.MoveMouse(pressed->GetWorldX(), pressed->GetWorldY());
        m_Session.Press(QLMPlatform::KEY_LBUTTON);
        m_Session.Release(QLMPlatform::KEY_LBUTTON);
        m_Session.Step();
        // Into the game: its rules the first time, and five in a row's side chosen.
        ASSERT_TRUE(StepUntil([&] { return Top() != list && Top()->GetWorldAlpha() == 1.0f; }, 3.0f));
        if (TopIs<CStartHintMiniGameScreen>())
        {
            m_Session.Click(400.0f, 440.0f);
            ASSERT_TRUE(StepUntil(
                [&] { return !TopIs<CStartHintMiniGameScreen>() && Top()->GetWorldAlpha() == 1.0f; }, 3.0f));
        }
        if (TopIs<CChoiceGomokuScreen>())
        {
            m_Session.Click(400.0f, 400.0f);
            ASSERT_NE(Await<CGomokuScreen>(), nullptr);
        }
        if (c.escape)
            m_Session.Tap(KEY_ESCAPE);
        else
        {
            m_Session.MoveMouse(c.x, kButtonY);
            m_Session.Press(QLMPlatform::KEY_LBUTTON);
            m_Session.Advance(0.1f);
            m_Session.Release(QLMPlatform::KEY_LBUTTON);
        }
        ASSERT_TRUE(StepUntil([&] { return Top() == list; }, 3.0f));
        m_Session.Advance(1.0f);
        // Over the button and away, so none is lit by the mouse.
        m_Session.MoveMouse(pressed->GetWorldX(), pressed->GetWorldY());
        m_Session.Advance(0.2f);
        m_Session.MoveMouse(780.0f, 580.0f);
        m_Session.Step();

        const std::vector<SQuad> quads = m_Session.Core().GetQuads();
        for (const CButtonMiniGameEntity* button : list->GetGameButtons())
        {
            SCOPED_TRACE(button->GetName());
            EXPECT_FALSE(button->IsPressed());
            const CSprite* sprite = m_Session.Engine().m_pResourceManager->GetSprite(button->GetName());
            ASSERT_NE(sprite, nullptr);
            int drawn = 0;
            for (const SQuad& quad : quads)
            {
                if (quad.tex != sprite->GetTexture())
                    continue;
                ++drawn;
                EXPECT_EQ(quad.v[0].ty, 0.0f) << "the look at rest, from the texture's top";
                for (const SVertex& corner : quad.v)
                    EXPECT_EQ(corner.col, 0xFFFFFFFFu) << "full colour";
            }
            EXPECT_EQ(drawn, 1);
        }
        // The game's fade-out over the list ends before the next button is clicked.
        m_Session.Advance(1.0f);
    }
}

// The picture a player clicks lights under the mouse, and goes back to rest as its game opens over
// the list: under the game's rules, the game and its windows it is drawn at rest, not lit where the
// mouse no longer is (the paused list never hears the mouse leave it). The profile is prepared by
// hand: every game reached and the task set to the campaign's last.
TEST_F(AroundTheGameEndToEndTest, FromAProfilePreparedAtTheLastTaskAClickedPictureRestsUnderItsGame)
{
    CMiniGameScreen* list = OpenTheWholeGamesList();
    ASSERT_NE(list, nullptr);
    CButtonMiniGameEntity* tails = list->GetGameButtons().at(1);
    const CSprite* sprite = m_Session.Engine().m_pResourceManager->GetSprite(tails->GetName());
    ASSERT_NE(sprite, nullptr);
    // The look of the picture in the last frame: from the texture's top at rest, its lower half lit.
    const auto lit = [&]
    {
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == sprite->GetTexture())
                return quad.v[0].ty != 0.0f;
        }
        return false;
    };
    m_Session.MoveMouse(tails->GetWorldX(), tails->GetWorldY());
    m_Session.Advance(0.2f);
    EXPECT_TRUE(tails->IsHovered());
    EXPECT_TRUE(lit()) << "lit under the mouse";
    m_Session.Click(tails->GetWorldX(), tails->GetWorldY());
    ASSERT_TRUE(StepUntil([&] { return TopIs<CStartHintMiniGameScreen>() != nullptr; }, 3.0f));
    m_Session.Advance(1.0f);
    EXPECT_FALSE(tails->IsHovered()) << "under the rules";
    EXPECT_FALSE(lit()) << "under the rules";
    m_Session.Click(400.0f, 440.0f);
    ASSERT_TRUE(StepUntil(
        [&] { return !TopIs<CStartHintMiniGameScreen>() && Top()->GetWorldAlpha() == 1.0f; }, 3.0f));
    m_Session.Advance(0.5f);
    EXPECT_FALSE(tails->IsHovered()) << "under the game";
    EXPECT_FALSE(lit()) << "under the game";
    m_Session.Tap(KEY_ESCAPE);
    ASSERT_TRUE(StepUntil([&] { return Top() == list; }, 3.0f));
    m_Session.Advance(1.0f);
    EXPECT_FALSE(tails->IsHovered()) << "back on the list, the mouse elsewhere";
}

// A game's entry as the registry test registers it: it stands on the screen stack, as a game's
// entry does, until the test lets it leave.
class CGameEntry : public CScreenEntity
{
public:
    explicit CGameEntry(EntityManager& manager) : CScreenEntity("entry") { manager.PushScreen(this); }
};

// The games open through the registry the controller uses: an entry screen at the games' layer (the
// list's child where it should die with the list), or the first level of a game without one; the
// puzzle only while its list has a first picture. A game the registry lacks opens nothing.
TEST_F(AroundTheGameEndToEndTest, GamesRegisteredByHandOpenThroughTheRegistryWithoutAController)
{
    struct SRegistryScope
    {
        ~SRegistryScope() { GetMiniGameRegistry().Clear(); }
    } scope;
    GetMiniGameRegistry().Clear();
    std::vector<std::int32_t> levels;
    std::vector<CScreenEntity*> entries;
    for (std::int32_t game : {MAGIC_PLACE_TAILS, MAGIC_PLACE_REPLACE})
    {
        GetMiniGameRegistry().Register(game, {[&entries, this]
                                              {
                                                  entries.push_back(new CGameEntry(Manager()));
                                                  return entries.back();
                                              },
                                              nullptr});
    }
    GetMiniGameRegistry().Register(MAGIC_PLACE_PUZZLE, {nullptr, [&levels](std::int32_t level)
                                                        {
                                                            levels.push_back(level);
                                                            return nullptr;
                                                        }});
    Profile().win = true;
    CMiniGameScreen* list = OpenTheGamesList();
    ASSERT_NE(list, nullptr);

    struct SCase
    {
        std::size_t button;
        bool childOfList;
    };
    for (const SCase& c : {SCase{0, false}, SCase{1, true}})
    {
        SCOPED_TRACE(c.button);
        ClickGameButton(*list, c.button);
        ASSERT_EQ(Await<CGameEntry>(), entries.back());
        EXPECT_FLOAT_EQ(entries.back()->GetWorldLayer(), 47.0f);
        EXPECT_EQ(entries.back()->m_pParent == list, c.childOfList);
        entries.back()->Leave();
        ASSERT_TRUE(StepUntil([&] { return Top() == list; }, 2.0f));
        m_Session.Advance(1.0f);
    }

    ClickGameButton(*list, 2);
    EXPECT_EQ(levels, std::vector<std::int32_t>{0}) << "the first picture of the list";
    const std::vector<SLevelEntry> puzzles = std::move(Data().m_LevelLists[MAGIC_PLACE_PUZZLE]);
    Data().m_LevelLists[MAGIC_PLACE_PUZZLE].clear();
    ClickGameButton(*list, 2);
    Data().m_LevelLists[MAGIC_PLACE_PUZZLE] = puzzles;
    EXPECT_EQ(levels.size(), 1u) << "no picture, no puzzle";
    EXPECT_EQ(Top(), list);

    ClickGameButton(*list, 3);
    m_Session.Advance(1.0f);
    EXPECT_EQ(Top(), list) << "sprout is not registered";
    EXPECT_EQ(entries.size(), 2u);
    const std::string log = QLMTest::ReadFile(Data().m_sUserFolder + "app.log");
    const std::string line = "Mini-game 640 is not registered";
    const std::size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "one line a click";
}

} // namespace
