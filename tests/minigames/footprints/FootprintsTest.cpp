/*
 * Plays the footprints puzzle through simulated clicks, key taps and frame steps, and checks its
 * shuffle, its swap rules, its win and the ways in and out. The fixture finds the game on the
 * screen stack, looks tiles up by the slot they hold now, and turns slot numbers into clicks. The
 * tests share the global game data, whose controller pointer separates a campaign game, which pays
 * and returns to the island, from one opened without it. Each test must wait until the game is
 * fully shown and its rules are gone before clicking tiles, and a swap must end before its tiles
 * can be chosen again.
 */
#include "minigames/footprints/AnimalsScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/MenuScreen.h"
#include "frontend/MiniGameScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "minigames/footprints/BttnFoot.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "platform/InputState.h"
#include "support/MenuGame.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

GameDataManager& Data()
{
    return GetGameDataManager();
}

// The rules window's OK on the screen.
constexpr float kRulesOkX = 400.0f, kRulesOkY = 440.0f;
// Long enough for a swap to end.
constexpr float kSwapSeconds = 0.6f;

// The footprints game on the game folder, as the island or the main menu's list opens it.
class FootprintsTest : public QLMTest::CMenuGameTest
{
protected:
    // Searches the whole stack, not just its top, so the game is also found while the rules or the
    // win window cover it. Null once the game has left the stack.
    CAnimalsScreen* Game()
    {
        for (CEntity* screen : Manager().GetScreenStack())
        {
            if (auto* game = dynamic_cast<CAnimalsScreen*>(screen))
                return game;
        }
        return nullptr;
    }
    // The game fully shown and its rules, if any, put away.
    CAnimalsScreen* AwaitGame()
    {
        // The null check must come first: the game may not be on the stack yet in the early
        // frames.
        if (!StepUntil([this] { return Game() && Game()->GetWorldAlpha() == 1.0f; }, 3.0f))
            return nullptr;
        // One more frame gives the rules the chance to open over the fully shown game; without it
        // the check below could miss them.
        m_Session.Step();
        if (TopIs<CStartHintMiniGameScreen>())
        {
            m_Session.Click(kRulesOkX, kRulesOkY);
            StepUntil([this] { return TopIs<CAnimalsScreen>() != nullptr; }, 2.0f);
        }
        // Null if anything else is still on top, so callers assert on the result before using it.
        return TopIs<CAnimalsScreen>();
    }
    // Looks a tile up by its present slot, so the answer changes after a swap. The callers use the
    // result unchecked, which holds as long as the tiles occupy slots 0 to 5 once each.
    CBttnFoot* TileOnSlot(CAnimalsScreen& game, int slot)
    {
        for (CBttnFoot* tile : game.GetTiles())
        {
            if (tile->m_nSlot == slot)
                return tile;
        }
        return nullptr;
    }
    void ClickSlot(int slot) { m_Session.Click(CBttnFoot::SlotX(slot), CBttnFoot::kSlotY); }
    // Neighbour swaps by clicks until every tile is home, each swap waiting for the one before to
    // end; the last one is still moving on return.
    void SortByClicks(CAnimalsScreen& game)
    {
        // A bubble sort, since only neighbours can swap. Tiles whose correct slots read 2, 0, 1
        // become 0, 2, 1 and then 0, 1, 2 in one pass; as many passes as slots is enough for any
        // order.
        for (int pass = 0; pass < CBttnFoot::kSlotCount; ++pass)
        {
            for (int slot = 0; slot + 1 < CBttnFoot::kSlotCount; ++slot)
            {
                // The slot numbers change on the second click, not when the movement ends, so this
                // comparison is already right while tiles still slide.
                if (TileOnSlot(game, slot)->m_nCorrectSlot > TileOnSlot(game, slot + 1)->m_nCorrectSlot)
                {
                    // Waiting before the clicks rather than after them lets the previous swap
                    // finish, as a moving tile ignores a click, and leaves the final swap in
                    // motion for the caller to examine.
                    m_Session.Advance(kSwapSeconds);
                    ClickSlot(slot);
                    ClickSlot(slot + 1);
                }
            }
        }
    }
    std::string Text(const char* key) { return m_Session.Engine().m_pStringManager->GetText(key); }
};

TEST_F(FootprintsTest, TheTilesStartShuffledWithNoneInItsPlace)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
    {
        SCOPED_TRACE(seed);
        // Seeding comes before construction, so any std::rand draw made while the game is built or
        // added repeats from run to run.
        std::srand(seed);
        auto* game = new CAnimalsScreen();
        game->SetLayer(47.0f);
        Manager().AddEntity(game);
        std::vector<int> slots;
        for (CBttnFoot* tile : game->GetTiles())
        {
            EXPECT_FALSE(tile->IsOnCorrectSlot());
            EXPECT_FLOAT_EQ(tile->GetWorldX(), CBttnFoot::SlotX(tile->m_nSlot));
            slots.push_back(tile->m_nSlot);
        }
        // Sorted, the slots must read 0 to 5, which rules out both a shared slot and an empty one.
        std::sort(slots.begin(), slots.end());
        EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(game->GetTwigs().size(), 11u);
        Manager().RemoveScreen(game);
        game->Kill();
        m_Session.Step();
    }
}

// Choosing: a neighbour swaps, a tile two slots away takes the choice over, the chosen tile again
// drops the choice.
TEST_F(FootprintsTest, AChosenTileSwapsOnlyWithANeighbour)
{
    // Without a controller the game runs as it does from the main menu's list.
    Data().m_pGameController = nullptr;
    auto* game = new CAnimalsScreen();
    game->SetLayer(47.0f);
    Manager().AddEntity(game);
    ASSERT_EQ(AwaitGame(), game);

    CBttnFoot* first = TileOnSlot(*game, 1);
    CBttnFoot* far = TileOnSlot(*game, 3);
    ClickSlot(1);
    EXPECT_TRUE(first->IsSelected());
    ClickSlot(3);
    EXPECT_FALSE(first->IsSelected()) << "slots 1 and 3 are no neighbours";
    EXPECT_TRUE(far->IsSelected());
    EXPECT_EQ(first->m_nSlot, 1);
    // This release also prepares the next step: with slot 3 still chosen, the click on slot 2
    // would swap at once instead of choosing.
    ClickSlot(3);
    EXPECT_FALSE(far->IsSelected()) << "pressed again, it lets go";

    CBttnFoot* left = TileOnSlot(*game, 2);
    ClickSlot(2);
    ClickSlot(3);
    // No frames are advanced on purpose here: the slots have changed hands while the tiles are
    // still on their way.
    EXPECT_EQ(left->m_nSlot, 3);
    EXPECT_EQ(far->m_nSlot, 2);
    EXPECT_FALSE(left->IsSelected() || far->IsSelected());
    EXPECT_TRUE(left->IsMoving());
    ClickSlot(2);
    EXPECT_FALSE(TileOnSlot(*game, 2)->IsSelected()) << "a moving tile cannot be chosen";
    m_Session.Advance(kSwapSeconds);
    EXPECT_FALSE(left->IsMoving());
    EXPECT_FLOAT_EQ(left->GetWorldX(), CBttnFoot::SlotX(3));
}

// The campaign sends the player in: the rules once, the tiles sorted by clicks glow in their
// places, three seconds after the last move the win pays 50 experience as it opens, and its OK
// brings the island back.
TEST_F(FootprintsTest, SortedFromTheIslandTheGamePaysFiftyAndReturnsToTheIsland)
{
    StartNewGame();
    ASSERT_TRUE(StepUntil([] { return Data().GetTerrainScreen() != nullptr; }, 5.0f));
    ASSERT_TRUE(Profile().GetLevelProgress(MAGIC_PLACE_ANIMALS)->hint);
    Data().m_pGameController->OpenMiniGame(MAGIC_PLACE_ANIMALS);
    // AwaitGame would click the rules away, so the wait is spelled out here to let the test look
    // at them first.
    ASSERT_TRUE(StepUntil([this] { return Game() && Game()->GetWorldAlpha() == 1.0f; }, 3.0f));
    CAnimalsScreen* game = Game();
    EXPECT_EQ(game->m_pParent, nullptr) << "footprints stand on their own";
    EXPECT_FLOAT_EQ(game->GetWorldLayer(), 47.0f);
    m_Session.Step();
    ASSERT_NE(TopIs<CStartHintMiniGameScreen>(), nullptr) << "the rules, the first time";
    EXPECT_EQ(TopIs<CStartHintMiniGameScreen>()->GetText(), Text("TEXT_START_ANIMALS_GAME"));
    // The flag drops as the rules open, before their OK is pressed.
    EXPECT_FALSE(Profile().GetLevelProgress(MAGIC_PLACE_ANIMALS)->hint);
    ASSERT_EQ(AwaitGame(), game);
    EXPECT_FALSE(game->GetSkipButton()->IsWorldHidden());
    EXPECT_TRUE(game->GetSkipButton()->IsFilling()) << "with a controller Skip must fill first";

    const int experience = Profile().GetExperience();
    SortByClicks(*game);
    for (const CBttnFoot* tile : game->GetTiles())
        EXPECT_TRUE(tile->IsOnCorrectSlot());
    EXPECT_FALSE(game->HasWinTimer()) << "the last move is still on its way";
    // Covers both cases at once: the two tiles of the last swap are dark, the others already glow.
    for (const CBttnFoot* tile : game->GetTiles())
        EXPECT_EQ(tile->IsLit(), !tile->IsMoving()) << "a tile glows only at rest in its place";
    ASSERT_TRUE(StepUntil([game] { return game->HasWinTimer(); }, 1.0f));
    for (const CBttnFoot* tile : game->GetTiles())
        EXPECT_TRUE(!tile->IsMoving() && tile->IsLit());
    EXPECT_TRUE(game->GetSkipButton()->IsWorldHidden());
    float waited = 0.0f;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            // The condition doubles as a clock, adding one frame at the engine's time scale each
            // time it is asked, so the sum is in game time rather than in frames.
            waited += kDt * m_Session.Engine().m_fTimeScale;
            return TopIs<CWinMiniGameScreen>() != nullptr;
        },
        4.0f));
    EXPECT_NEAR(waited, 3.0f, 0.1f) << "three seconds of game time after the last move ended";
    auto* win = TopIs<CWinMiniGameScreen>();
    EXPECT_EQ(win->GetName(), "WinScreen");
    // Only the number is looked for, because the wording around it comes from the string table.
    EXPECT_NE(win->GetText()->m_sText.find("50"), std::string::npos) << win->GetText()->m_sText;
    EXPECT_EQ(Profile().GetExperience(), experience + 50) << "paid as the window opens";

    m_Session.Advance(0.6f);
    m_Session.Tap(KEY_ENTER);
    // Both halves are needed: the island must be back and the game must have left the stack.
    ASSERT_TRUE(StepUntil([this] { return Data().GetTerrainScreen() != nullptr && !Game(); }, 3.0f));
    // The same total as before the OK, so closing the window pays nothing more.
    EXPECT_EQ(Profile().GetExperience(), experience + 50);

    // The rules are not shown again.
    Data().m_pGameController->OpenMiniGame(MAGIC_PLACE_ANIMALS);
    ASSERT_TRUE(StepUntil([this] { return Game() && Game()->GetWorldAlpha() == 1.0f; }, 3.0f));
    // Half a second more leaves time for the rules to turn up if they were going to.
    m_Session.Advance(0.5f);
    EXPECT_EQ(TopIs<CAnimalsScreen>(), Game());
}

// From the main menu's list: "EXIT" at once, the win without experience, back to the list.
TEST_F(FootprintsTest, FromTheGamesListExitWorksAtOnceAndTheWinPaysNothing)
{
    // Set before the list is opened by the click below, so that the game's button can be used
    // there.
    Profile().GetLevelProgress(MAGIC_PLACE_ANIMALS)->open = true;
    m_Session.Click(117.0f, 320.0f);
    // The message about the locked games comes over the list once it is shown.
    ASSERT_TRUE(
        StepUntil([this] { return TopIs<CWinMiniGameScreen>() && Top()->GetWorldAlpha() == 1.0f; }, 3.0f));
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return TopIs<CMiniGameScreen>() != nullptr; }, 2.0f));
    CMiniGameScreen* list = TopIs<CMiniGameScreen>();
    const auto* button = list->GetGameButtons().at(6);
    // Guards the fixed index: if the list's order changes, the test stops here instead of opening
    // another game.
    ASSERT_EQ(button->GetName(), "ButtonMiniGameAnimals");

    // Both turns use the same list screen, so each must end with the list back on top before the
    // next click on its button.
    for (bool play : {true, false})
    {
        SCOPED_TRACE(play ? "played" : "left");
        m_Session.Click(const_cast<CButtonMiniGameEntity*>(button)->GetWorldX(),
                        const_cast<CButtonMiniGameEntity*>(button)->GetWorldY());
        // Copes with the rules showing or not, so the same call serves both turns.
        CAnimalsScreen* game = AwaitGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->m_pParent, list);
        CSkipButtonEntity* skip = game->GetSkipButton();
        EXPECT_EQ(skip->GetLabel(), "EXIT");
        EXPECT_FALSE(skip->IsFilling());
        const int experience = Profile().GetExperience();
        if (play)
        {
            SortByClicks(*game);
            // Four seconds cover the last swap, at most 0.6, and the three seconds of the win
            // delay.
            ASSERT_TRUE(StepUntil([this] { return TopIs<CWinMiniGameScreen>() != nullptr; }, 4.0f));
            EXPECT_EQ(TopIs<CWinMiniGameScreen>()->GetText()->m_sText, Text("LEVELCOMPLETE"));
            EXPECT_EQ(Profile().GetExperience(), experience);
            m_Session.Advance(0.6f);
            m_Session.Tap(KEY_ENTER);
        }
        else
        {
            // Works straight away because the button does not have to fill first.
            m_Session.Tap(KEY_ESCAPE);
            EXPECT_EQ(TopIs<CQuestionScreen>(), nullptr) << "no question without a controller";
        }
        ASSERT_TRUE(StepUntil([&] { return Top() == list && !Game(); }, 2.0f));
    }
}

} // namespace
