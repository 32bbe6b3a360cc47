#include "minigames/gomoku/GomokuScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/ResGroupCounter.h"
#include "frontend/PlayScreen.h"
#include "frontend/QuestionScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "kit/FontRegistry.h"
#include "kit/Sprite.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/gomoku/ChoiceGomokuScreen.h"
#include "minigames/gomoku/GomokuEntity.h"
#include "minigames/gomoku/GomokuField.h"
#include "minigames/gomoku/WinGomokuScreen.h"
#include "platform/InputState.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

// Long enough for a window's fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;
// Where the screen's parts lie: the nests from the board's corner, the Skip button, and the
// buttons of the rules, the side choice and the result window.
constexpr float kBoardX = 195.0f, kBoardY = 80.0f;
constexpr float kSkipX = 70.0f, kSkipY = 45.0f;
constexpr float kRulesOkX = 400.0f, kRulesOkY = 440.0f;
constexpr float kDaggerX = 340.0f, kZeroX = 460.0f, kIconY = 300.0f;
constexpr float kPlayX = 400.0f, kPlayY = 400.0f;
// The egg sprites and hatch animations of the two dinosaurs differ in width, so a test sees
// which one a nest shows.
constexpr float kEggWidth[] = {30.0f, 34.0f};

// The player's and the computer's hatch animations, then their eggs, for each side.
struct SSideNames
{
    std::string playerHatch, computerHatch, playerEgg, computerEgg;
    bool operator==(const SSideNames&) const = default;
};
const SSideNames kDaggerSide{"Dinosaur_1_win", "Dinosaur_2_win", "Dinosaur_1_egg_up", "Dinosaur_2_egg_up"};
const SSideNames kZeroSide{"Dinosaur_2_win", "Dinosaur_1_win", "Dinosaur_2_egg_up", "Dinosaur_1_egg_up"};

// The texts of the result: the stray format directives must print as they stand.
const std::string kWinLines = "Rows hatched! ";
const std::string kWinCollect = "100% of %s: ";
const std::string kWinUnstored = "Kept 0% %s: ";
const std::string kWinEggs = "eggs %d.";
// The verdict and the rows of both sides, which come first.
const std::string kWon = "Won. ", kLost = "Lost. ", kDrawn = "Drawn. ";
const std::string kRows = "Rows ", kRowsTheirs = " to ";

GameDataManager& Data()
{
    return GetGameDataManager();
}

SLevelProgress& Progress()
{
    return *Data().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_GOMOKU);
}

// The session's folder doubles as the game folder: white looks for the buttons, the windows, the
// nests, the eggs, the dinosaurs and the line marks, a font and the texts the screens ask for.
// There is no starting island, so the island that a controller opens ends in its
// "NoStartingIsland" message. One profile, "Ann", is active and has seen the rules. Frames are a
// tenth of a second.
class GomokuScreenTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        QLMTest::WriteWhiteTexture("data/Texture/white.png", 256, 256);
        std::string script;
        for (const char* texture : {"Looks", "WindowOptimal", "Shock", "Board"})
            script += std::string("Texture ") + texture + " { filename = \"data\\Texture\\white.png\" }\n";
        script += "Sprite ButtonWhite { texture = Looks rect = 0, 0, 138, 140 }\n"
                  "Sprite BackgroundGomoku { texture = Board rect = 0, 0, 200, 150 hotspot = 100, 75 "
                  "resgroup = 110 }\n";
        for (const char* sprite :
             {"Nest", "Dinosaur_Egg", "EW", "EW_2", "SN", "SN_2", "SW_NE", "SW_NE_2", "SE_NW", "SE_NW_2"})
            script += std::string("Sprite ") + sprite +
                      " { texture = Board rect = 0, 0, 40, 40 hotspot = 20, 20 resgroup = 110 }\n";
        for (int side = 0; side < 2; ++side)
        {
            const std::string number = std::to_string(side + 1);
            const std::string width = std::to_string(static_cast<int>(kEggWidth[side]));
            script += "Sprite Dinosaur_" + number + "_egg_up { texture = Board rect = 0, 0, " + width +
                      ", 40 hotspot = 15, 20 resgroup = 110 }\n" + "Animation Dinosaur_" + number +
                      "_win { texture = Board rect = 0, 0, " + width +
                      ", 40 hotspot = 15, 20 frames = 2 fps = 4 resgroup = 110 }\n";
        }
        QLMTest::WriteGlyphFont("zombi_0", 8, 10);
        QLMTest::WriteTextFile(
            "data/Text/English.txt",
            "[HGESTRINGTABLE]\nSKIP=\"Skip\"\nEXIT=\"Exit\"\nYES=\"Yes\"\nNO=\"No\"\n"
            "OK=\"OK\"\nPLAY=\"Play\"\nQ_ESCAPE_MINI_GAME=\"Leave?\"\n"
            "TEXT_START_MINI_GAME_1=\"Five in a row.\"\nGOMOKU_NAME=\"Pick a side\"\n"
            "WIN_MINI_GAME_GOMOKU_1=\"" +
                kWinLines + "\"\nWIN_MINI_GAME_GOMOKU_2=\"" + kWinCollect + "\"\nWIN_MINI_GAME_GOMOKU_3=\"" +
                kWinEggs + "\"\nWIN_MINI_GAME_GOMOKU_UNSTORED=\"" + kWinUnstored +
                "\"\nWIN_MINI_GAME_GOMOKU_WON=\"" + kWon + "\"\nWIN_MINI_GAME_GOMOKU_LOST=\"" + kLost +
                "\"\nWIN_MINI_GAME_GOMOKU_DRAWN=\"" + kDrawn + "\"\nWIN_MINI_GAME_GOMOKU_ROWS=\"" + kRows +
                "\"\nWIN_MINI_GAME_GOMOKU_ROWS_THEIRS=\"" + kRowsTheirs + "\"\n");
        m_Session.SetDt(0.1f);
        ASSERT_TRUE(BootOnScript(script));
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        Data().ClearProfiles();
        ASSERT_TRUE(Data().CreateProfile("Ann", SHumanLook()));
        ASSERT_TRUE(Data().SetActiveProfile("Ann"));
        Progress().hint = false;
        // The mini-game list, or the island's place.
        m_pBelow = new CScreenEntity("below");
        Manager().AddEntity(m_pBelow);
        Manager().PushScreen(m_pBelow);
        m_Session.Step();
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        Data().ClearProfiles();
        GetFontRegistry().Clear();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CEntity* Top() { return Manager().GetScreenStack().back(); }
    template <class T> T* TopIs() { return dynamic_cast<T*>(Top()); }
    bool StepUntil(const std::function<bool()>& done, float seconds)
    {
        return m_Session.StepUntil(done, static_cast<int>(seconds / m_Session.GetDt())) >= 0;
    }
    CPlayScreen* StartController()
    {
        auto* controller = new CPlayScreen();
        Manager().AddEntity(controller);
        return controller;
    }
    // As the controller and the games list open it, once it and its first window are fully shown.
    CGomokuScreen* Open()
    {
        CGomokuScreen* game = OpenGomokuScreen();
        m_Session.Advance(2.0f * kSettled);
        return game;
    }
    void ClickCell(int i, int j)
    {
        m_Session.Click(kBoardX + CGomokuField::kCellWidth * static_cast<float>(i),
                        kBoardY + CGomokuField::kCellHeight * static_cast<float>(j));
    }
    // PLAY on the choice window, then the board's nests fade in.
    CGomokuField* Play(CGomokuScreen& game)
    {
        m_Session.Click(kPlayX, kPlayY);
        m_Session.Advance(2.0f * kSettled);
        return game.GetBoard();
    }
    // The free nest that makes the player's longest line, the first of equals in the board's order.
    const CGomokuEntity* BestNest(const CGomokuField& board)
    {
        const CGomokuEntity* best = nullptr;
        unsigned longest = 0;
        for (const CGomokuEntity* cell : board.GetCells())
        {
            const unsigned length =
                board.GetRules()->GetLineLength(cell->GetI(), cell->GetJ(), CField::kPlayer);
            if (cell->GetOwner() == CField::kEmpty && (!best || length > longest))
            {
                best = cell;
                longest = length;
            }
        }
        return best;
    }
    // Whenever it is the player's turn, the player lays an egg where it makes the longest line,
    // until the board is full.
    void PlayToTheEnd(CGomokuField& board)
    {
        while (board.GetState() != CGomokuField::kGameOver)
        {
            ASSERT_TRUE(StepUntil(
                [&board]
                {
                    return board.GetState() == CGomokuField::kGameOver ||
                           (board.GetState() == CGomokuField::kPlayerTurn && !board.IsBusy());
                },
                3.0f));
            if (const CGomokuEntity* nest = BestNest(board);
                nest && board.GetState() == CGomokuField::kPlayerTurn)
                ClickCell(nest->GetI(), nest->GetJ());
        }
    }
    // The eggs' width in the nests of that side, one per laid egg.
    std::vector<float> EggWidths(const CGomokuField& board, int owner)
    {
        std::vector<float> widths;
        for (const CGomokuEntity* cell : board.GetCells())
        {
            if (cell->GetOwner() == owner && cell->GetEgg() && cell->GetEgg()->GetSprite())
                widths.push_back(cell->GetEgg()->GetSprite()->GetWidth());
        }
        return widths;
    }
    float Eggs() { return Data().GetActiveProfile()->m_Cargo.GetEggs(); }

    CScreenEntity* m_pBelow = nullptr;
};

// The dagger is the player's side unless "Zero" is picked last; the picked icon glows and stays
// pressed, the other lets go.
TEST_F(GomokuScreenTest, TheChoiceGivesThePlayerTheDaggerUnlessZeroIsPickedLast)
{
    const struct
    {
        const char* what;
        std::vector<float> clicks; // icons clicked, left to right
        bool dagger;
    } cases[] = {
        {"PLAY at once", {}, true},
        {"zero", {kZeroX}, false},
        {"zero, then the dagger again", {kZeroX, kDaggerX}, true},
        {"zero, the dagger, zero again", {kZeroX, kDaggerX, kZeroX}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CGomokuScreen* game = Open();
        const CEntityRef held(game);
        auto* choice = TopIs<CChoiceGomokuScreen>();
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->GetName(), "choice_gomoku_screen");
        EXPECT_FLOAT_EQ(choice->GetWorldLayer(), 50.0f);
        EXPECT_TRUE(choice->GetDagger()->IsSelected() && choice->GetDagger()->IsPressed());
        EXPECT_FALSE(choice->GetZero()->IsSelected() || choice->GetZero()->IsPressed());
        for (float x : c.clicks)
            m_Session.Click(x, kIconY);
        m_Session.MoveMouse(kPlayX, kPlayY);
        m_Session.Step();
        CIconGomokuButton* picked = c.dagger ? choice->GetDagger() : choice->GetZero();
        CIconGomokuButton* other = c.dagger ? choice->GetZero() : choice->GetDagger();
        EXPECT_TRUE(picked->IsSelected() && picked->IsPressed());
        EXPECT_FALSE(other->IsSelected() || other->IsPressed());
        EXPECT_FLOAT_EQ(picked->GetIcon()->GetScaleX(), 0.9f);
        EXPECT_FLOAT_EQ(other->GetIcon()->GetScaleX(), 1.0f) << "a let-go icon away from the mouse";

        const SSideNames names{game->GetPlayerHatch(), game->GetComputerHatch(), game->GetPlayerEgg(),
                               game->GetComputerEgg()};
        EXPECT_EQ(names, c.dagger ? kDaggerSide : kZeroSide);

        CGomokuField* board = Play(*game);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(Top(), game);
        EXPECT_EQ(board->m_pParent, game);
        EXPECT_FLOAT_EQ(board->GetWorldX(), kBoardX);
        EXPECT_FLOAT_EQ(board->GetWorldY(), kBoardY);
        EXPECT_EQ(board->GetCells().size(), 100u);
        ClickCell(0, 0);
        ASSERT_TRUE(StepUntil([this, board] { return !EggWidths(*board, CField::kComputer).empty(); }, 2.0f));
        const std::size_t player = c.dagger ? 0 : 1;
        EXPECT_EQ(EggWidths(*board, CField::kPlayer), std::vector<float>{kEggWidth[player]});
        EXPECT_EQ(EggWidths(*board, CField::kComputer), std::vector<float>{kEggWidth[1 - player]});

        m_Session.Tap(KEY_ESCAPE);
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

// The rules come over the game the first time only, and the choice follows them.
TEST_F(GomokuScreenTest, TheRulesShowOnlyWhileTheHintFlagIsSet)
{
    Progress().hint = true;
    CGomokuScreen* game = Open();
    const CEntityRef held(game);
    auto* rules = TopIs<CStartHintMiniGameScreen>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetText(), "Five in a row.");
    EXPECT_FALSE(Progress().hint);
    EXPECT_TRUE(m_Session.Live<CChoiceGomokuScreen>().empty()) << "no choice under the rules";

    m_Session.Click(kRulesOkX, kRulesOkY);
    ASSERT_TRUE(StepUntil([this] { return TopIs<CChoiceGomokuScreen>() != nullptr; }, 2.0f * kSettled));
    Play(*game);
    m_Session.Tap(KEY_ESCAPE);
    m_Session.Advance(kSettled);
    ASSERT_FALSE(m_Session.Holds(held));

    Open();
    EXPECT_NE(TopIs<CChoiceGomokuScreen>(), nullptr);
    EXPECT_TRUE(m_Session.Live<CStartHintMiniGameScreen>().empty());
}

// The choice has a way out before any board: its EXIT, where the game's own stands, or Esc leaves
// the game as that Exit does, for the island with a controller, else for the screen below, without
// a question, a board or a result.
TEST_F(GomokuScreenTest, TheChoiceIsLeftByItsExitOrEscForWhereTheGamesExitLeads)
{
    for (const bool withController : {false, true})
    {
        for (const bool byEscape : {false, true})
        {
            SCOPED_TRACE(std::string(withController ? "with" : "without") + " a controller, by " +
                         (byEscape ? "Esc" : "EXIT"));
            CPlayScreen* controller = withController ? StartController() : nullptr;
            CGomokuScreen* game = Open();
            const CEntityRef held(game);
            auto* choice = TopIs<CChoiceGomokuScreen>();
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(choice->GetExitButton()->GetLabel(), "EXIT");
            const CEntityRef heldChoice(choice);
            if (byEscape)
                m_Session.Tap(KEY_ESCAPE);
            else
                m_Session.Click(kSkipX, kSkipY);
            EXPECT_TRUE(m_Session.Live<CQuestionScreen>().empty());
            EXPECT_FALSE(m_Session.IsOnStack(heldChoice));
            EXPECT_FALSE(m_Session.IsOnStack(held));
            EXPECT_TRUE(game->m_bClosing);
            if (withController)
                EXPECT_EQ(Top()->GetName(), "NoStartingIsland") << "the controller opened the island";
            else
                EXPECT_EQ(Top(), m_pBelow);
            m_Session.Advance(2.0f * kSettled);
            EXPECT_FALSE(m_Session.Holds(held));
            EXPECT_TRUE(m_Session.Live<CChoiceGomokuScreen>().empty()) << "no second choice";
            EXPECT_TRUE(m_Session.Live<CGomokuField>().empty());
            EXPECT_TRUE(m_Session.Live<CWinGomokuScreen>().empty());
            EXPECT_EQ(GetResGroupCounter().GetCount(110), 0);
            EXPECT_FLOAT_EQ(Eggs(), 0.0f);
            // Its island's message goes with it; that island, with no game to return to, set the progress
            // back, the rules' flag with it.
            if (controller)
                controller->Kill();
            Progress().hint = false;
            m_Session.Advance(kSettled);
        }
    }
}

// From the main menu's list: the game holds its pictures while it runs, Skip reads "EXIT" from the
// start of the board, and one click leaves at once, without a question or a result.
TEST_F(GomokuScreenTest, FromTheGamesListExitLeavesAtOnceAndUnlocksNothing)
{
    CGomokuScreen* game = Open();
    const CEntityRef held(game);
    EXPECT_EQ(game->GetName(), "gomoku");
    EXPECT_FLOAT_EQ(game->GetWorldLayer(), 40.0f);
    EXPECT_EQ(game->m_pParent, nullptr);
    EXPECT_EQ(GetResGroupCounter().GetCount(110), 1);
    EXPECT_EQ(game->GetSkipButton(), nullptr) << "no way out before the choice";
    EXPECT_FALSE(Progress().open) << "the list unlocks nothing";

    Play(*game);
    CSkipButtonEntity* skip = game->GetSkipButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->GetLabel(), "EXIT");
    EXPECT_FALSE(skip->IsFilling());
    ClickCell(3, 3);
    m_Session.Click(kSkipX, kSkipY);
    EXPECT_TRUE(m_Session.Live<CQuestionScreen>().empty());
    EXPECT_FALSE(m_Session.IsOnStack(held));
    EXPECT_EQ(Top(), m_pBelow);
    EXPECT_TRUE(game->m_bClosing);
    EXPECT_FALSE(game->m_bPaused) << "its fade-out runs";
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_TRUE(m_Session.Live<CWinGomokuScreen>().empty());
    EXPECT_EQ(GetResGroupCounter().GetCount(110), 0);
}

// In a campaign Skip fills first, then asks: a no plays on, a yes opens the island and pays
// nothing.
TEST_F(GomokuScreenTest, InACampaignSkipAsksFirstAndLeavingPaysNothing)
{
    CPlayScreen* controller = StartController();
    CGomokuScreen* game = Open();
    const CEntityRef held(game);
    EXPECT_TRUE(Progress().open) << "the game is offered in the list from now on";
    CGomokuField* board = Play(*game);
    CSkipButtonEntity* skip = game->GetSkipButton();
    EXPECT_EQ(skip->GetLabel(), "SKIP");
    EXPECT_TRUE(skip->IsFilling());
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(Top(), game) << "nothing asked while the button fills";

    skip->Enable();
    ClickCell(4, 4);
    m_Session.Tap(KEY_ESCAPE);
    auto* question = TopIs<CQuestionScreen>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetName(), "Q_ESCAPE_MINI_GAME");
    EXPECT_FLOAT_EQ(question->GetWorldLayer(), 41.0f);
    m_Session.Advance(3.0f * kSettled);
    EXPECT_TRUE(board->IsWorldPaused());
    EXPECT_EQ(board->GetState(), CGomokuField::kComputerTurn) << "the computer waits under the question";

    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(Top(), game);
    EXPECT_FALSE(game->m_bClosing);
    ASSERT_TRUE(StepUntil([board] { return board->GetState() == CGomokuField::kPlayerTurn; }, kSettled));

    m_Session.Tap(KEY_ESCAPE);
    ASSERT_NE(TopIs<CQuestionScreen>(), nullptr);
    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(m_Session.IsOnStack(held));
    EXPECT_TRUE(game->m_bClosing);
    EXPECT_FALSE(game->m_bPaused) << "its fade-out runs";
    EXPECT_EQ(Top()->GetName(), "NoStartingIsland") << "the controller opened the island";
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_TRUE(m_Session.Live<CWinGomokuScreen>().empty());
    EXPECT_FLOAT_EQ(Eggs(), 0.0f);
}

// A second PLAY while the choice fades out would start a second board over the first.
TEST_F(GomokuScreenTest, PlayPressedAgainWhileTheChoiceFadesOutStartsOneBoard)
{
    CGomokuScreen* game = Open();
    m_Session.Click(kPlayX, kPlayY);
    ASSERT_NE(m_Session.Live<CChoiceGomokuScreen>().size(), 0u) << "still fading out";
    m_Session.Click(kPlayX, kPlayY);
    m_Session.Advance(kSettled);
    EXPECT_EQ(m_Session.Live<CGomokuField>().size(), 1u);
    EXPECT_EQ(m_Session.Live<CSkipButtonEntity>().size(), 1u);
    EXPECT_EQ(Top(), game);
}

// The whole game in a campaign: the full board takes Skip out of play, five seconds later the
// result pays the eggs of the player's lines, and its OK lets the nests fade before the island
// opens. Skip stays out of play while they fade, though the game is on top again.
TEST_F(GomokuScreenTest, AFullBoardPaysItsLinesAndSkipStaysOutOfPlayAfterTheResult)
{
    StartController();
    std::srand(1);
    CGomokuScreen* game = Open();
    const CEntityRef held(game);
    CGomokuField* board = Play(*game);
    CSkipButtonEntity* skip = game->GetSkipButton();
    skip->Enable();
    PlayToTheEnd(*board);
    EXPECT_TRUE(skip->IsWorldHidden());
    EXPECT_TRUE(skip->IsWorldPaused());
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(Top(), game);

    ASSERT_TRUE(StepUntil([this] { return TopIs<CWinGomokuScreen>() != nullptr; }, 6.0f));
    auto* result = TopIs<CWinGomokuScreen>();
    EXPECT_EQ(result, game->GetResultWindow());
    const int collected = board->CountCollected();
    ASSERT_GT(collected, 0) << "the player's greed makes lines against a one-ply opponent";
    EXPECT_NE(result->GetText()->m_sText.find(kWinCollect + std::to_string(collected) + " " + kWinEggs),
              std::string::npos)
        << result->GetText()->m_sText;
    // The verdict from the rows both sides made in play.
    const int mine = board->GetPlayerRows(), theirs = board->GetComputerRows();
    EXPECT_GT(mine, 0);
    const std::string verdict = mine > theirs ? kWon : mine < theirs ? kLost : kDrawn;
    EXPECT_EQ(result->GetText()->m_sText.rfind(
                  verdict + kRows + std::to_string(mine) + kRowsTheirs + std::to_string(theirs) + ". ", 0),
              0u)
        << result->GetText()->m_sText;
    EXPECT_FLOAT_EQ(Eggs(), static_cast<float>(collected));

    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ENTER);
    EXPECT_FLOAT_EQ(Eggs(), static_cast<float>(collected)) << "paid once";
    EXPECT_EQ(game->GetResultWindow(), nullptr);
    EXPECT_EQ(Top(), game);
    m_Session.Tap(KEY_ESCAPE);
    m_Session.Click(kSkipX, kSkipY);
    EXPECT_TRUE(m_Session.Live<CQuestionScreen>().empty());
    EXPECT_FALSE(game->m_bClosing) << "the nests are still fading";
    ASSERT_TRUE(StepUntil([game] { return game->m_bClosing; }, 3.0f));
    EXPECT_EQ(Top()->GetName(), "NoStartingIsland");
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
}

// Boards prepared by hand, played by clicks, ended by hand: each row on the board counts once in
// the verdict, however long it grew, and its eggs once. The computer's four rows of 'O' wait for
// their first free cell, which it takes at once after each of the player's moves, whatever the
// draws: a row of its own each time.
TEST_F(GomokuScreenTest, OnPreparedBoardsTheVerdictCountsEachRowOnBoardOnce)
{
    const std::vector<std::string> computerRows(4, ".OOOO.....");
    const struct
    {
        const char* what;
        std::vector<std::string> rows; // after the computer's, the place in a row is i
        std::vector<SGomokuPos> clicks;
        const char* text;
    } cases[] = {
        {"a line of five",
         {"", "", "..XXXX...."},
         {{6, 6}},
         "Drawn. Rows 1 to 1. Rows hatched! Kept 0% %s: 5 eggs %d."},
        {"a line of five grown to six",
         {"", "", "..XXXX...."},
         {{6, 6}, {7, 6}},
         "Lost. Rows 1 to 2. Kept 0% %s: 6 eggs %d."},
        {"two lines of six, each grown from five",
         {"", "", "..XXXX....", "", "..XXXX...."},
         {{6, 6}, {7, 6}, {6, 8}, {7, 8}},
         "Lost. Rows 2 to 4. Kept 0% %s: 12 eggs %d."},
        {"two lines crossing where the move completes both",
         {"", "....X.....", "....X.....", "..XX.XX...", "....X.....", "....X....."},
         {{4, 7}},
         "Won. Rows 2 to 1. Rows hatched! Kept 0% %s: 9 eggs %d."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CGomokuScreen* game = Open();
        const CEntityRef held(game);
        CGomokuField* board = Play(*game);
        ASSERT_NE(board, nullptr);
        std::vector<std::string> rows = computerRows;
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        for (std::size_t j = 0; j < rows.size(); ++j)
        {
            for (std::size_t i = 0; i < rows[j].size(); ++i)
            {
                if (rows[j][i] == '.')
                    continue;
                const int who = rows[j][i] == 'X' ? CField::kPlayer : CField::kComputer;
                ASSERT_TRUE(board->GetRules()->Place(static_cast<int>(i), static_cast<int>(j), who));
                board->PlaceEgg(static_cast<int>(i), static_cast<int>(j), who);
            }
        }
        const auto playersTurn = [board]
        { return board->GetState() == CGomokuField::kPlayerTurn && !board->IsBusy(); };
        for (const SGomokuPos& click : c.clicks)
        {
            ASSERT_TRUE(StepUntil(playersTurn, 3.0f));
            ClickCell(click.m_nI, click.m_nJ);
            ASSERT_EQ(board->GetRules()->At(click.m_nI, click.m_nJ), CField::kPlayer);
        }
        ASSERT_TRUE(StepUntil(playersTurn, 3.0f));
        board->SetState(CGomokuField::kGameOver);
        ASSERT_TRUE(StepUntil([this] { return TopIs<CWinGomokuScreen>() != nullptr; }, 6.0f));
        EXPECT_EQ(TopIs<CWinGomokuScreen>()->GetText()->m_sText, c.text);
        m_Session.Advance(kSettled);
        m_Session.Tap(KEY_ENTER);
        ASSERT_TRUE(StepUntil([this] { return Top() == m_pBelow; }, 3.0f));
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

// The end of a game with the player's lines drawn: the result's text from its parts, the verdict
// and both sides' rows first, and the eggs only in a campaign; from the list the text tells the eggs without
// promising them to the tribe.
struct SResultCase
{
    const char* what;
    bool controller;
    int lines; // 1: a row of five; 2: also a column of five crossing it
    const char* text;
    float paid;
};

void PrintTo(const SResultCase& c, std::ostream* out)
{
    *out << c.what;
}

class GomokuResultTest : public GomokuScreenTest, public ::testing::WithParamInterface<SResultCase>
{
};

TEST_P(GomokuResultTest, TheResultTellsTheCountAndACampaignPaysIt)
{
    const SResultCase& c = GetParam();
    if (c.controller)
        StartController();
    Data().GetActiveProfile()->m_Cargo.AddEggs(3.0f);
    CGomokuScreen* game = Open();
    const CEntityRef held(game);
    CGomokuField* board = Play(*game);
    std::vector<SGomokuPos> row, column;
    for (int k = 0; k < 5; ++k)
    {
        row.push_back({k, 2});
        column.push_back({2, k});
    }
    if (c.lines >= 1)
        board->DrawLine(row, 1);
    if (c.lines >= 2)
        board->DrawLine(column, 2);
    board->SetState(CGomokuField::kGameOver);
    m_Session.Advance(4.5f);
    EXPECT_EQ(TopIs<CWinGomokuScreen>(), nullptr) << "five seconds after the end";
    ASSERT_TRUE(StepUntil([this] { return TopIs<CWinGomokuScreen>() != nullptr; }, kSettled));
    auto* result = TopIs<CWinGomokuScreen>();
    EXPECT_EQ(result->GetName(), "WinScreenGomoku");
    EXPECT_FLOAT_EQ(result->GetWorldLayer(), 46.0f);
    EXPECT_EQ(result->GetText()->m_sText, c.text);
    EXPECT_FLOAT_EQ(Eggs(), 3.0f + c.paid);

    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ENTER);
    EXPECT_FLOAT_EQ(Eggs(), 3.0f + c.paid) << "paid once";
    ASSERT_TRUE(StepUntil([game] { return game->m_bClosing; }, 3.0f));
    EXPECT_FALSE(m_Session.IsOnStack(held));
    if (c.controller)
        EXPECT_EQ(Top()->GetName(), "NoStartingIsland");
    else
        EXPECT_EQ(Top(), m_pBelow);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, GomokuResultTest,
    ::testing::Values(
        SResultCase{"NoLineFromTheList", false, 0, "Drawn. Rows 0 to 0. Kept 0% %s: 0 eggs %d.", 0.0f},
        SResultCase{"NoLineInACampaign", true, 0, "Drawn. Rows 0 to 0. 100% of %s: 0 eggs %d.", 0.0f},
        SResultCase{"OneLineFromTheList", false, 1, "Won. Rows 1 to 0. Rows hatched! Kept 0% %s: 5 eggs %d.",
                    0.0f},
        SResultCase{"CrossingLinesInACampaign", true, 2,
                    "Won. Rows 2 to 0. Rows hatched! 100% of %s: 9 eggs %d.", 9.0f}),
    [](const ::testing::TestParamInfo<SResultCase>& info) { return std::string(info.param.what); });

} // namespace
