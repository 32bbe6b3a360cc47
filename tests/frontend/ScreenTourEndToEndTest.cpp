#include "campaign/MapScreen.h"
#include "campaign/NewTaskScreen.h"
#include "framework/gui/GUIEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/CreditsScreen.h"
#include "frontend/HelpBookScreen.h"
#include "frontend/MiniGameScreen.h"
#include "frontend/OptionsScreen.h"
#include "frontend/PNameScreen.h"
#include "frontend/PlayMenuScreen.h"
#include "frontend/PlayersScreen.h"
#include "frontend/QuestionContScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/bricks/StartBrickScreen.h"
#include "minigames/frame/OneLevelScreen.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/gomoku/ChoiceGomokuScreen.h"
#include "minigames/gomoku/GomokuScreen.h"
#include "minigames/match3/StartMiniGameScreen.h"
#include "minigames/puzzle/PuzzleScreen.h"
#include "minigames/sprout/StartSproutScreen.h"
#include "platform/InputState.h"
#include "support/MenuGame.h"
#include "tribe/HumanEntity.h"
#include "ui/BuildScreen.h"
#include "ui/InfoMainHumanScreen.h"
#include "ui/RenameHumanScreen.h"
#include "ui/ToolsScreen.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

// Every window and screen of the game opened and closed as a player does, in an order that opens
// screens sharing pictures after screens that free theirs: each picture must be drawn whole, from
// loaded textures and with every sprite and animation it asks for, the whole way.
class ScreenTourEndToEndTest : public QLMTest::CMenuGameTest
{
protected:
    // What was drawn or asked for since the last look that was not there, named after the step.
    void ExpectWhole(const std::string& step)
    {
        EXPECT_EQ(m_Session.TakeResourceFaults(), std::vector<std::string>{}) << "through " << step;
    }

    // The window of that type on top once it has faded in; null when it never comes.
    template <class T> T* Await(float seconds = 3.0f)
    {
        if (!StepUntil([this] { return TopIs<T>() != nullptr && Top()->GetWorldAlpha() == 1.0f; }, seconds))
            return nullptr;
        return TopIs<T>();
    }

    // The button of that name a player can press now (shown, awake, faded in), the topmost of
    // several; null for none.
    CGUIEntity* PressableButton(const std::string& name)
    {
        CGUIEntity* found = nullptr;
        for (CGUIEntity* button : m_Session.Live<CGUIEntity>())
        {
            if (button->GetName() != name || button->IsWorldPaused() || button->IsWorldHidden() ||
                button->GetWorldAlpha() != 1.0f)
                continue;
            if (!found || button->GetWorldLayer() > found->GetWorldLayer())
                found = button;
        }
        return found;
    }

    // Clicks the middle of the button of that name once it can be pressed.
    ::testing::AssertionResult Press(const std::string& name)
    {
        CGUIEntity* button = nullptr;
        StepUntil([&] { return (button = PressableButton(name)) != nullptr; }, 3.0f);
        if (!button)
            return ::testing::AssertionFailure() << "no button " << name << " to press";
        const CRect& rect = button->m_Rect;
        m_Session.MoveMouse((rect.x1 + rect.x2) / 2.0f, (rect.y1 + rect.y2) / 2.0f);
        m_Session.Step();
        m_Session.Click((rect.x1 + rect.x2) / 2.0f, (rect.y1 + rect.y2) / 2.0f);
        return ::testing::AssertionSuccess();
    }

    // Once the window of that type is on top and faded in, presses its button of that name.
    template <class TWindow>::testing::AssertionResult PressOn(const std::string& button)
    {
        if (!Await<TWindow>())
            return ::testing::AssertionFailure() << "no window to press " << button << " on";
        return Press(button);
    }
    // Opens a window by its button and presses one of its own.
    template <class TWindow>::testing::AssertionResult Visit(const std::string& open, const std::string& then)
    {
        if (::testing::AssertionResult pressed = Press(open); !pressed)
            return pressed;
        return PressOn<TWindow>(then);
    }

    // The options from the menu, the credits from the options, and back to the menu.
    ::testing::AssertionResult VisitTheOptionsAndCredits()
    {
        if (::testing::AssertionResult options = Visit<COptionsScreen>("Options", "CREDITS"); !options)
            return options;
        if (!Await<CCreditsScreen>())
            return ::testing::AssertionFailure() << "no credits";
        m_Session.Tap(KEY_ENTER);
        if (::testing::AssertionResult cancel = PressOn<COptionsScreen>("CANCEL"); !cancel)
            return cancel;
        return BackOnTheMenu() ? ::testing::AssertionSuccess()
                               : ::testing::AssertionFailure() << "the options did not give the menu back";
    }

    // Clicks a person standing on the screen over the island, where the mouse finds them.
    ::testing::AssertionResult ClickAPerson()
    {
        for (CHumanEntity* person : m_Session.Live<CHumanEntity>())
        {
            for (const float rise : {10.0f, 25.0f, 40.0f})
            {
                const float x = person->GetWorldX(), y = person->GetWorldY() - rise;
                if (person->m_bHidden || x < 20.0f || x > 780.0f || y < 40.0f || y > 440.0f)
                    continue;
                m_Session.MoveMouse(x, y);
                m_Session.Step();
                if (!person->IsMouseOver())
                    continue;
                m_Session.Click(person->GetWorldX(), person->GetWorldY() - rise);
                m_Session.Step();
                if (person->IsSelected())
                    return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "nobody to click on the screen";
    }

    bool BackOnTheMenu()
    {
        return StepUntil([this] { return IsMenuShown(); }, 4.0f);
    }
    bool BackOnTheIsland()
    {
        return StepUntil([this] { return TopIs<CTerrainScreen>() && Top()->GetWorldAlpha() == 1.0f; }, 4.0f);
    }
};

TEST_F(ScreenTourEndToEndTest, TheMenusTheIslandsWindowsAndTheirWayBackDrawOnlyWholePictures)
{
    ExpectWhole("the boot, the profile creation and the main menu");

    ASSERT_TRUE(VisitTheOptionsAndCredits());
    ExpectWhole("the options and the credits");

    ASSERT_TRUE(Visit<CPlayersScreen>("Players", "NP"));
    ASSERT_TRUE(PressOn<CPNameScreen>("CANCEL"));
    ASSERT_TRUE(PressOn<CPlayersScreen>("OK"));
    ASSERT_TRUE(BackOnTheMenu());
    ExpectWhole("the players and the profile creation");

    // The message about the locked games comes over the list.
    ASSERT_TRUE(Visit<CWinMiniGameScreen>("MiniGame", "OK"));
    ASSERT_TRUE(PressOn<CMiniGameScreen>("OK"));
    ASSERT_TRUE(BackOnTheMenu());
    ExpectWhole("the games list");

    StartNewGame();
    ASSERT_NE(Await<CNewTaskScreen>(10.0f), nullptr);
    ASSERT_TRUE(Press("OK"));
    ASSERT_TRUE(BackOnTheIsland());
    ExpectWhole("the story, the hints question and the first task");

    ASSERT_TRUE(Visit<CToolsScreen>("Tools", "Done"));
    ASSERT_TRUE(BackOnTheIsland());
    ASSERT_TRUE(Visit<CBuildScreen>("Build", "Ok"));
    ASSERT_TRUE(BackOnTheIsland());
    ASSERT_TRUE(Visit<CNewTaskScreen>("Task", "OK"));
    ASSERT_TRUE(BackOnTheIsland());
    ASSERT_TRUE(Press("Map"));
    ASSERT_TRUE(StepUntil([this] { return !m_Session.Live<CMapScreen>().empty(); }, 3.0f));
    m_Session.Advance(1.0f);
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(BackOnTheIsland());
    ExpectWhole("the tools, build, task and map windows");

    ASSERT_TRUE(ClickAPerson());
    ASSERT_TRUE(Visit<CInfoMainHumanScreen>("Info", "Rename"));
    ASSERT_TRUE(PressOn<CRenameHumanScreen>("OK"));
    ASSERT_TRUE(PressOn<CInfoMainHumanScreen>("Ok"));
    ASSERT_TRUE(BackOnTheIsland());
    ExpectWhole("a person's window and its rename window");

    // The in-game menu's buttons are numbered: resume, options, help, exit.
    ASSERT_TRUE(Visit<CPlayMenuScreen>("Menu", "2"));
    ASSERT_TRUE(PressOn<COptionsScreen>("CANCEL"));
    ASSERT_TRUE(PressOn<CPlayMenuScreen>("3"));
    ASSERT_TRUE(PressOn<CHelpBookScreen>("next"));
    for (int page = 2; page < 6; ++page)
    {
        ASSERT_TRUE(Press("next"));
        m_Session.Advance(0.5f);
    }
    ASSERT_TRUE(Press("Ok"));
    ASSERT_TRUE(PressOn<CPlayMenuScreen>("4"));
    ASSERT_TRUE(BackOnTheMenu());
    ExpectWhole("the in-game menu, its options and help, and the way out");

    // The screens again, now after the island's windows freed their pictures.
    ASSERT_TRUE(VisitTheOptionsAndCredits());
    ClickPlay();
    ASSERT_TRUE(PressOn<CQuestionContScreen>("YES"));
    ASSERT_TRUE(BackOnTheIsland());
    ASSERT_TRUE(Visit<CToolsScreen>("Tools", "Done"));
    ASSERT_TRUE(BackOnTheIsland());
    ExpectWhole("the menus and the island again");
}

// Only the campaign reaches the games: the test prepares the player's profile by hand, every game
// open and the task set to the campaign's last. Each game is opened from the list and left, twice
// round, so every game starts after others freed their groups.
TEST_F(ScreenTourEndToEndTest, FromAProfilePreparedAtTheLastTaskEveryGamesScreensDrawOnlyWholePictures)
{
    const std::int32_t games[] = {MAGIC_PLACE_REPLACE, MAGIC_PLACE_TAILS,   MAGIC_PLACE_PUZZLE,
                                  MAGIC_PLACE_SPROUT,  MAGIC_PLACE_COMPARE, MAGIC_PLACE_GOMOKU,
                                  MAGIC_PLACE_ANIMALS, MAGIC_PLACE_BRICK};
    for (const std::int32_t game : games)
        Profile().GetLevelProgress(game)->open = true;
    Profile().SetTask(20);
    ASSERT_TRUE(Press("MiniGame"));
    CMiniGameScreen* list = Await<CMiniGameScreen>();
    ASSERT_NE(list, nullptr);
    for (int round = 0; round < 2; ++round)
    {
        for (std::size_t i = 0; i < std::size(games); ++i)
        {
            SCOPED_TRACE(games[i]);
            CButtonMiniGameEntity* button = list->GetGameButtons().at(i);
            m_Session.MoveMouse(button->GetWorldX(), button->GetWorldY());
            m_Session.Step();
            m_Session.Click(button->GetWorldX(), button->GetWorldY());
            // The rules, the first time round.
            if (round == 0)
            {
                ASSERT_NE(Await<CStartHintMiniGameScreen>(), nullptr);
                m_Session.Click(400.0f, 440.0f);
            }
            const std::int32_t game = games[i];
            if (game == MAGIC_PLACE_GOMOKU)
            {
                ASSERT_NE(Await<CChoiceGomokuScreen>(), nullptr);
                m_Session.Click(400.0f, 400.0f);
                ASSERT_NE(Await<CGomokuScreen>(), nullptr);
                m_Session.Advance(1.0f);
                m_Session.Tap(KEY_ESCAPE);
            }
            else if (game == MAGIC_PLACE_REPLACE || game == MAGIC_PLACE_SPROUT || game == MAGIC_PLACE_BRICK)
            {
                ASSERT_TRUE(StepUntil(
                    [this]
                    {
                        return (TopIs<CStartMiniGameScreen>() || TopIs<CStartSproutScreen>() ||
                                TopIs<CStartBrickScreen>()) &&
                               Top()->GetWorldAlpha() == 1.0f;
                    },
                    3.0f));
                m_Session.Advance(1.0f);
                m_Session.Click(270.0f, 45.0f);
            }
            else
            {
                ASSERT_TRUE(StepUntil(
                    [this] {
                        return (TopIs<COneLevelScreen>() || TopIs<CTheGameScreenPuzzle>()) &&
                               Top()->GetWorldAlpha() == 1.0f;
                    },
                    3.0f));
                m_Session.Advance(1.0f);
                m_Session.Tap(KEY_ESCAPE);
            }
            ASSERT_TRUE(StepUntil([&] { return Top() == list; }, 3.0f));
            m_Session.Advance(1.0f);
            ExpectWhole("game " + std::to_string(game) + " in round " + std::to_string(round + 1));
        }
    }
    ASSERT_TRUE(Press("OK"));
    ASSERT_TRUE(BackOnTheMenu());
    ExpectWhole("the way back to the menu");
}

} // namespace
