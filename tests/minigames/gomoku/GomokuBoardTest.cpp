/*
 * Plays a five-in-a-row board of nests in a headless engine and checks what a screen or player
 * would see: cells, turns, hatching, line marks, counts and the answers sent to the board's owner.
 * A test builds a board with StartBoard, may lay a position with Lay, then sends clicks and steps
 * frames, reading results from the cells, the rules object and the recording owner. Lay needs the
 * board that StartBoard stored, and time passes only through the session's frames. Sprites sit on
 * separate textures, so a picture is recognised by its texture.
 */
#include "minigames/gomoku/GomokuEntity.h"
#include "minigames/gomoku/GomokuField.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// A power of two is exact in a float, so whole numbers of frames add up without rounding and half
// a second is exactly 32 frames.
constexpr float kDt = 1.0f / 64.0f;
constexpr float kBoardX = 195.0f, kBoardY = 80.0f;
constexpr float kPi = std::numbers::pi_v<float>;
// The first line drawn on a new board takes the first colour and the next drawing the second, so
// tests that check colours depend on how many lines were drawn before.
constexpr std::uint32_t kFirstColour = 0xFFD40606, kSecondColour = 0xFF040EDA;

using Rows = std::vector<std::string>;

// The screen's side of the board: every answer in order, each with the count and the hatched
// cells at the moment it came.
class CBoardOwner : public CQuestionListener
{
public:
    void OnQuestionAnswer(const std::string& question, bool yes) override
    {
        // Recorded in order of arrival, so a test can compare the whole vector and catch a
        // missing, repeated or misplaced answer at once.
        m_Answers.push_back(question);
        m_bAnyYes = m_bAnyYes || yes;
        // The count is read while the board is still inside its call, which shows what had been
        // counted when it answered. Answers that come before the pointer is set leave no entry, so
        // the two vectors match index for index only from then on.
        if (m_pBoard)
            m_CountsAtAnswer.push_back(m_pBoard->CountCollected());
    }
    int Count(const std::string& question) const
    {
        return static_cast<int>(std::count(m_Answers.begin(), m_Answers.end(), question));
    }

    // Not owned. StartBoard points it at the newest board, replacing the one used before.
    CGomokuField* m_pBoard = nullptr;
    std::vector<std::string> m_Answers;
    std::vector<int> m_CountsAtAnswer;
    // Once true it stays true, so one check at the end covers the answers received so far.
    bool m_bAnyYes = false;
};

// A board of nests in an engine of its own small white pictures: nest, egg outline, the two
// sides' eggs and hatch animations on textures of their own, the eight line sprites, and the
// board's sounds.
class GomokuBoardTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the script is written, and only then does the engine
        // boot, because the boot is told to load that script by name.
        CScriptedEngineTest::SetUp();
        std::string script;
        // The numbers are width, height and hot spot; the hot spot is half the size, so the
        // picture is centred on its cell.
        script += QLMTest::WhiteSpriteScript("Nest", 46, 50, 23, 25);
        script += QLMTest::WhiteSpriteScript("Dinosaur_Egg", 40, 44, 20, 22);
        for (const char* egg : {"EggP", "EggC"})
            script += QLMTest::WhiteSpriteScript(egg, 30, 36, 15, 18);
        for (const char* line : {"EW", "EW_2", "SN", "SN_2", "SW_NE", "SW_NE_2", "SE_NW", "SE_NW_2"})
            script += QLMTest::WhiteSpriteScript(line, 48, 12, 24, 6);
        // Four frames at 8 a second: a hatch lasts half a second.
        for (const char* hatch : {"HatchP", "HatchC"})
            script += WhiteTexture(hatch, 128, 32) + "Animation " + hatch + " { texture = " + hatch +
                      "Tex rect = 0, 0, 32, 32 hotspot = 16, 16 frames = 4 fps = 8 }\n";
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // an engine that did not boot.
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"Hatch_egg_mini", "Eggs_Collect", "Eggs_Collect_2"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        m_Session.SetDt(kDt);
        // The draws of the computer's candidates are the same in every run.
        std::srand(11);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    // Gives the handle that tests compare with a drawn sprite's texture to tell which picture a
    // cell shows.
    HTEXTURE SpriteTexture(const char* name) { return Resources().GetSprite(name)->GetTexture(); }

    // Set up and handed over as the screen does it.
    CGomokuField& StartBoard(int n)
    {
        m_pBoard = new CGomokuField(&m_Owner);
        m_pBoard->SetPosition(kBoardX, kBoardY);
        // The order is the player's hatch, the computer's hatch, the player's egg, the computer's
        // egg. Swapping a pair would show each side with the other's pictures.
        m_pBoard->Setup(n, "HatchP", "HatchC", "EggP", "EggC", "");
        Manager().AddEntity(m_pBoard);
        m_Owner.m_pBoard = m_pBoard;
        m_Session.Step();
        return *m_pBoard;
    }
    // A game already under way: the stones of the rows ('X' the player, 'O' the computer; the
    // place in the row is i, the row j) laid on the rules and shown as eggs.
    void Lay(const Rows& rows)
    {
        // Rows may be fewer than the board has, and the cells left out stay empty. Lay does not
        // pass the turn, so the player is still the one to move afterwards.
        for (std::size_t j = 0; j < rows.size(); ++j)
        {
            for (std::size_t i = 0; i < rows[j].size(); ++i)
            {
                if (rows[j][i] == '.')
                    continue;
                const int who = rows[j][i] == 'X' ? CField::kPlayer : CField::kComputer;
                const int ci = static_cast<int>(i), cj = static_cast<int>(j);
                // The rules and the cells are filled separately and must agree: the rules decide
                // lines and free cells, while PlaceEgg sets what is shown. A failed assertion here
                // leaves Lay, not the calling test.
                ASSERT_TRUE(m_pBoard->GetRules()->Place(ci, cj, who));
                m_pBoard->PlaceEgg(ci, cj, who);
            }
        }
        m_Session.Step();
    }
    // Columns are 48 apart and rows 54, so cell (3, 4) has its centre at 195 + 144 = 339 and 80 +
    // 216 = 296.
    static float CentreX(int i) { return kBoardX + 48.0f * static_cast<float>(i); }
    static float CentreY(int j) { return kBoardY + 54.0f * static_cast<float>(j); }
    void ClickCell(int i, int j) { m_Session.Click(CentreX(i), CentreY(j)); }
    CGomokuEntity& Cell(int i, int j)
    {
        CGomokuEntity* cell = m_pBoard->FindCell(i, j);
        EXPECT_NE(cell, nullptr) << i << "," << j;
        return *cell;
    }
    int CellsOf(int who)
    {
        // Ownership is read from the cells, not from the rules. A hatched cell keeps its owner, so
        // it is still counted after its egg has gone.
        const auto& cells = m_pBoard->GetCells();
        return static_cast<int>(std::count_if(
            cells.begin(), cells.end(), [who](CGomokuEntity* cell) { return cell->GetOwner() == who; }));
    }
    // Seconds of frames until the test holds, or -1 within the limit.
    float SecondsUntil(const std::function<bool()>& done, float limit)
    {
        // The limit becomes a number of frames: 2 s is 128. Callers require a result above 0,
        // which rejects the -1 of a timeout as well as a condition that held before a frame ran.
        const int frames = m_Session.StepUntil(done, static_cast<int>(limit / kDt));
        return frames < 0 ? -1.0f : static_cast<float>(frames) * kDt;
    }
    // The hatch has played: only the dinosaur's still picture is left.
    bool HasHatched(int i, int j)
    {
        CGomokuEntity& cell = Cell(i, j);
        // The still picture must be shown as well as present, so one that exists but is hidden
        // does not pass as hatched.
        return !cell.GetEgg() && !cell.GetHatch() && cell.GetStill() && !cell.GetStill()->m_bHidden;
    }

    CBoardOwner m_Owner;
    CGomokuField* m_pBoard = nullptr;
};

TEST_F(GomokuBoardTest, CellsStandInColumnsAndRowsAndFadeInByIndex)
{
    CGomokuField& board = StartBoard(10);
    const auto& cells = board.GetCells();
    ASSERT_EQ(cells.size(), 100u);
    for (std::size_t k = 0; k < cells.size(); ++k)
    {
        // The board lists its cells column by column, so k = i * 10 + j: index 37 is column 3, row
        // 7, with a depth of 300 + 7 + 0.1 = 307.1.
        const int i = static_cast<int>(k / 10), j = static_cast<int>(k % 10);
        EXPECT_EQ(cells[k]->GetI(), i);
        EXPECT_EQ(cells[k]->GetJ(), j);
        EXPECT_FLOAT_EQ(cells[k]->GetWorldX(), CentreX(i));
        EXPECT_FLOAT_EQ(cells[k]->GetWorldY(), CentreY(j));
        EXPECT_FLOAT_EQ(cells[k]->m_fDepth, 100.0f * static_cast<float>(i) + static_cast<float>(j) + 0.1f);
        EXPECT_EQ(cells[k]->GetOwner(), CField::kEmpty);
    }
    m_Session.Advance(0.5f);
    // Cell k is fully in at 0.01 k + 0.3 s.
    EXPECT_FLOAT_EQ(board.FindCell(0, 0)->GetWorldAlpha(), 1.0f);
    // The last cell, k = 99, is due to be fully in at 0.99 + 0.3 = 1.29 s, so at half a second it
    // must still be faint.
    EXPECT_LT(board.FindCell(9, 9)->GetWorldAlpha(), 0.5f);
    // Comparing neighbours checks the order of the whole wave: no cell may be more opaque than the
    // one before it.
    for (std::size_t k = 1; k < cells.size(); ++k)
        EXPECT_LE(cells[k]->GetWorldAlpha(), cells[k - 1]->GetWorldAlpha()) << k;
    // This brings the total past 1.5 s, beyond the 1.29 s the last cell needs.
    m_Session.Advance(1.0f);
    for (CGomokuEntity* cell : cells)
    {
        EXPECT_FLOAT_EQ(cell->GetWorldAlpha(), 1.0f);
        // The ended fade-in is gone.
        EXPECT_TRUE(std::all_of(cell->m_Children.begin(), cell->m_Children.end(),
                                [](CEntity* child) { return child->m_bDead; }));
    }
    EXPECT_EQ(board.GetState(), CGomokuField::kPlayerTurn);
    EXPECT_TRUE(m_Owner.m_Answers.empty());

    // A new game on the same board replaces the cells.
    board.Setup(10, "HatchP", "HatchC", "EggP", "EggC", "Hard");
    // The frames let the old cells leave before the count; if they stayed, 200 would be alive.
    m_Session.Step(2);
    EXPECT_EQ(m_Session.Live<CGomokuEntity>().size(), 100u);
    EXPECT_EQ(board.GetRules()->GetDepth(), 1);
}

TEST_F(GomokuBoardTest, TheEggOutlineIsTheHitArea)
{
    CGomokuField& board = StartBoard(10);
    struct SPoint
    {
        float dx, dy;
        bool inside;
    };
    // The outline is 40 by 44 around its hot spot: left and top edges inside, right and bottom out.
    const SPoint points[] = {
        {0.0f, 0.0f, true},   {-20.0f, -22.0f, true}, {19.9f, 21.9f, true},  {20.0f, 0.0f, false},
        {0.0f, 22.0f, false}, {-20.1f, 0.0f, false},  {0.0f, -22.1f, false},
    };
    for (const SPoint& p : points)
        EXPECT_EQ(Cell(3, 4).ContainsPoint(CentreX(3) + p.dx, CentreY(4) + p.dy), p.inside)
            << p.dx << "," << p.dy;

    // Between two outlines a click finds no cell.
    m_Session.Advance(1.5f);
    // Half a column to the right is x = 363. The outline of column 3 ends at 359 and that of
    // column 4 begins at 367, so the point lies in the gap.
    m_Session.Click(CentreX(3) + 24.0f, CentreY(4));
    m_Session.Advance(1.0f);
    EXPECT_EQ(board.GetState(), CGomokuField::kPlayerTurn);
    // The turn alone would prove little: after a second the computer would already have answered a
    // wrongly accepted move and the turn would be back. The empty cell is the real evidence.
    EXPECT_EQ(CellsOf(CField::kPlayer), 0);
    EXPECT_EQ(board.GetRules()->At(3, 4), CField::kEmpty);
}

TEST_F(GomokuBoardTest, TheNestDrawsUntilAnEggIsLaidAndItsEggLightsUnderTheMouse)
{
    StartBoard(2);
    m_Session.MoveMouse(CentreX(1), CentreY(0));
    // The fourth cell is fully in at 0.03 + 0.3 = 0.33 s. Before that the alpha would change the
    // colours compared below.
    m_Session.Advance(0.5f);
    EXPECT_EQ(m_Session.QuadsOf(SpriteTexture("Nest")).size(), 4u);
    const auto outlines = m_Session.QuadsOf(SpriteTexture("Dinosaur_Egg"));
    ASSERT_EQ(outlines.size(), 4u);
    std::vector<std::uint32_t> colours;
    for (const SQuad& quad : outlines)
        colours.push_back(quad.v[0].col);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xFFD96500u), 1);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xFFFFFFFFu), 3);

    ClickCell(1, 0);
    // Short enough that the computer has not yet answered, since its egg would take away a second
    // nest.
    m_Session.Advance(0.3f);
    EXPECT_EQ(m_Session.QuadsOf(SpriteTexture("Nest")).size(), 3u);
    const auto eggs = m_Session.QuadsOf(SpriteTexture("EggP"));
    ASSERT_EQ(eggs.size(), 1u);
    // Corners 0 and 2 lie opposite each other, so their mean is the middle of the quad, which is
    // the cell's centre because the egg's hot spot is half its width.
    EXPECT_FLOAT_EQ((eggs[0].v[0].x + eggs[0].v[2].x) / 2, CentreX(1));
}

TEST_F(GomokuBoardTest, MovesTakeTurnsWithABusyPauseAfterEach)
{
    CGomokuField& board = StartBoard(10);
    // The cells are still fading in: the click counts all the same.
    ClickCell(4, 4);
    EXPECT_EQ(Cell(4, 4).GetOwner(), CField::kPlayer);
    ASSERT_NE(Cell(4, 4).GetEgg(), nullptr);
    EXPECT_EQ(Cell(4, 4).GetEgg()->GetSprite()->GetTexture(), SpriteTexture("EggP"));
    EXPECT_TRUE(m_Session.SoundPlayed("Hatch_egg_mini"));
    EXPECT_EQ(board.GetState(), CGomokuField::kComputerTurn);
    EXPECT_TRUE(board.IsBusy());

    // The computer answers once the pause is over, counted from the click's frame.
    const float answer = SecondsUntil([&] { return CellsOf(CField::kComputer) == 1; }, 2.0f) + kDt;
    // Three frames of tolerance are about 0.047 s. A timeout gives -1 plus one frame, far outside
    // it, so it fails here too.
    EXPECT_NEAR(answer, CGomokuField::kBusyPause, 3 * kDt);
    // The turn returns to the player while the board is still busy. A click needs both the
    // player's turn and the end of the pause, so code that waits to move has to check both.
    EXPECT_EQ(board.GetState(), CGomokuField::kPlayerTurn);
    EXPECT_TRUE(board.IsBusy());
    const auto computer =
        std::find_if(board.GetCells().begin(), board.GetCells().end(),
                     [](CGomokuEntity* cell) { return cell->GetOwner() == CField::kComputer; });
    EXPECT_EQ(board.GetRules()->At((*computer)->GetI(), (*computer)->GetJ()), CField::kComputer);
    EXPECT_EQ((*computer)->GetEgg()->GetSprite()->GetTexture(), SpriteTexture("EggC"));

    // Clicks during the pause and on a laid egg do nothing.
    ClickCell(0, 0);
    EXPECT_EQ(Cell(0, 0).GetOwner(), CField::kEmpty);
    m_Session.Advance(1.0f);
    // The pause has ended by now, so these clicks are refused because the nests are taken, not
    // because the board is busy.
    ClickCell(4, 4);
    ClickCell((*computer)->GetI(), (*computer)->GetJ());
    EXPECT_EQ(board.GetState(), CGomokuField::kPlayerTurn);
    EXPECT_EQ(CellsOf(CField::kPlayer), 1);
    EXPECT_EQ(CellsOf(CField::kComputer), 1);

    ClickCell(0, 0);
    EXPECT_EQ(Cell(0, 0).GetOwner(), CField::kPlayer);
    EXPECT_EQ(board.GetState(), CGomokuField::kComputerTurn);
    EXPECT_TRUE(m_Owner.m_Answers.empty());
}

TEST_F(GomokuBoardTest, AComputerLineHatchesWithoutMarksAndCountsNothing)
{
    CGomokuField& board = StartBoard(10);
    // (0, 0) is the first cell of the box, so no draw thins the computer's win away.
    Lay({"..........", "O.........", "O.........", "O.........", "O........."});
    // A player's move far from the line, made only to hand the turn to the computer.
    ClickCell(5, 5);
    ASSERT_GT(SecondsUntil([&] { return Cell(0, 0).GetOwner() == CField::kComputer; }, 1.0f), 0.0f);
    EXPECT_TRUE(m_Session.SoundPlayed("Eggs_Collect_2"));
    for (int j = 0; j < 5; ++j)
    {
        CGomokuEntity& cell = Cell(0, j);
        ASSERT_NE(cell.GetHatch(), nullptr) << j;
        EXPECT_EQ(cell.GetHatch()->GetAnimation()->GetTexture(),
                  Resources().GetAnimation("HatchC")->GetTexture());
        EXPECT_EQ(cell.GetEgg(), nullptr);
        // A cell has one slot for each line direction, and all four must be empty: the computer's
        // lines are hatched but not marked.
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(cell.GetLineSprite(slot), nullptr);
    }
    EXPECT_EQ(board.CountCollected(), 0);
    // The animation lasts half a second, so more than 0.3 s shows that it was really played. The
    // other four cells started with this one and must be done in the same frame.
    ASSERT_GT(SecondsUntil([&] { return HasHatched(0, 0); }, 1.0f), 0.3f);
    for (int j = 1; j < 5; ++j)
        EXPECT_TRUE(HasHatched(0, j)) << j;
    // The player's lone egg is in no line and must remain an egg.
    EXPECT_FALSE(HasHatched(5, 5));
}

// A computer move that completes two lines hatches both, as the player's does, and each is one of
// its rows; none of them is marked or adds to the player's count.
TEST_F(GomokuBoardTest, AComputerMoveThatCompletesTwoLinesHatchesBothAsTwoRows)
{
    CGomokuField& board = StartBoard(10);
    // (0, 0), the first cell of the box, completes a row and a column.
    Lay({".OOOO.....", "O.........", "O.........", "O.........", "O........."});
    ClickCell(5, 5);
    ASSERT_GT(SecondsUntil([&] { return Cell(0, 0).GetOwner() == CField::kComputer; }, 1.0f), 0.0f);
    // At k = 0 both checks read the shared corner, so the two lines cover nine different cells.
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_NE(Cell(k, 0).GetHatch(), nullptr) << "the row at " << k;
        EXPECT_NE(Cell(0, k).GetHatch(), nullptr) << "the column at " << k;
    }
    // Rows are counted by line, not by cell, so the shared corner does not merge the two into one.
    EXPECT_EQ(board.GetComputerRows(), 2);
    EXPECT_EQ(board.GetPlayerRows(), 0);
    EXPECT_EQ(board.CountCollected(), 0);
}

// One expected mark: the cell, the slot of the line's direction (0 along i, 2 and 3 the
// diagonals), and the sprite, turn and tint found there.
struct SMark
{
    int i, j, slot;
    const char* sprite;
    float angle;
    std::uint32_t colour;
};

// A position, the click that completes its lines and what must follow. The marks must not be
// empty, because the test reads the first one to check the fade.
struct SPlayerLineCase
{
    const char* what;
    Rows rows;
    int clickI, clickJ;
    // The count is of different cells and madeRows of lines: two crossing lines of five give 5 + 5
    // - 1 = 9 cells but 2 rows.
    int count, madeRows;
    std::vector<SMark> marks;
};

TEST_F(GomokuBoardTest, EachLineOfThePlayersMoveHatchesAndIsMarkedInTheNextColour)
{
    // Both ends of a line share one sprite, turned by pi at the far end, and the cells between use
    // the "_2" sprite. Which end is turned depends on the direction: the high-i end along i, but
    // (1, 1), the low-i end, on the first diagonal.
    const SPlayerLineCase cases[] = {
        {"a line along i, ends from low i to high i",
         {"..XXXX...."},
         6,
         0,
         5,
         1,
         {{2, 0, 0, "EW", 0.0f, kFirstColour},
          {3, 0, 0, "EW_2", 0.0f, kFirstColour},
          {5, 0, 0, "EW_2", 0.0f, kFirstColour},
          {6, 0, 0, "EW", kPi, kFirstColour}}},
        {"a line along i and a diagonal at once, the crossing counted once",
         {"..........", ".X........", "..X.......", "...X......", "....X.....", ".XXXX....."},
         5,
         5,
         9,
         2,
         {{1, 5, 0, "EW", 0.0f, kFirstColour},
          {5, 5, 0, "EW", kPi, kFirstColour},
          {5, 5, 2, "SW_NE", 0.0f, kSecondColour},
          {3, 3, 2, "SW_NE_2", 0.0f, kSecondColour},
          {1, 1, 2, "SW_NE", kPi, kSecondColour}}},
        {"the other diagonal, from its far (-, +) end",
         {"......X...", ".....X....", "....X.....", "...X......"},
         2,
         4,
         5,
         1,
         {{2, 4, 3, "SE_NW", 0.0f, kFirstColour}, {6, 0, 3, "SE_NW", kPi, kFirstColour}}},
    };
    for (const SPlayerLineCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a new board, so the colours start again from the first.
        StartBoard(10);
        Lay(c.rows);
        m_Session.SoundPlayed("Eggs_Collect");
        ClickCell(c.clickI, c.clickJ);
        EXPECT_TRUE(m_Session.SoundPlayed("Eggs_Collect"));
        // Read straight after the click: cells count when their hatch begins, not when the
        // animation ends.
        EXPECT_EQ(m_pBoard->CountCollected(), c.count);
        for (const SMark& mark : c.marks)
        {
            CGomokuEntity& cell = Cell(mark.i, mark.j);
            ASSERT_NE(cell.GetHatch(), nullptr) << mark.i << "," << mark.j;
            EXPECT_EQ(cell.GetHatch()->GetAnimation()->GetTexture(),
                      Resources().GetAnimation("HatchP")->GetTexture());
            const CSpriteEntity* line = cell.GetLineSprite(mark.slot);
            ASSERT_NE(line, nullptr) << mark.i << "," << mark.j << " slot " << mark.slot;
            EXPECT_EQ(line->GetSprite()->GetTexture(), SpriteTexture(mark.sprite)) << mark.i << "," << mark.j;
            EXPECT_FLOAT_EQ(line->m_fAngle, mark.angle) << mark.i << "," << mark.j;
            EXPECT_EQ(line->m_nColor, mark.colour) << mark.i << "," << mark.j;
            EXPECT_FLOAT_EQ(line->m_fY, -20.0f);
        }
        // The marks fade in and stay while the game goes on, so every row the result counts shows.
        m_Session.Advance(1.0f);
        EXPECT_NEAR(Cell(c.marks[0].i, c.marks[0].j).GetLineSprite(c.marks[0].slot)->GetWorldAlpha(), 1.0f,
                    0.05f);
        // In these seconds the computer makes its reply, so the marks are seen to outlast a
        // further move.
        m_Session.Advance(4.0f);
        EXPECT_NE(m_pBoard->GetState(), CGomokuField::kGameOver);
        for (const SMark& mark : c.marks)
            EXPECT_FLOAT_EQ(Cell(mark.i, mark.j).GetLineSprite(mark.slot)->GetWorldAlpha(), 1.0f)
                << mark.i << "," << mark.j;
        EXPECT_EQ(m_pBoard->GetPlayerRows(), c.madeRows);
        // The old board must be gone before the next case, or two boards would lie in the same
        // place under the same clicks.
        m_pBoard->Kill();
        m_Session.Step(2);
    }
}

TEST_F(GomokuBoardTest, ALineExtendedToSixIsMarkedAgainAndOnlyTheNewCellCounts)
{
    CGomokuField& board = StartBoard(10);
    Lay({"..........", "..........", "...XXXX..."});
    // Completes (3, 2) to (7, 2), leaving (2, 2) and (8, 2) as the cells that could make it six.
    ClickCell(7, 2);
    EXPECT_EQ(board.CountCollected(), 5);
    // Waiting for the egg alone is not enough, because a click during the pause that follows it
    // would be ignored.
    ASSERT_GT(SecondsUntil([&] { return CellsOf(CField::kComputer) == 1 && !board.IsBusy(); }, 2.0f), 0.0f);
    // The computer has laid a single egg, so it can have blocked one end at most: if (2, 2) is
    // taken, (8, 2) is free.
    const int end = board.GetRules()->At(2, 2) == CField::kEmpty ? 2 : 8;
    ClickCell(end, 2);
    EXPECT_EQ(board.CountCollected(), 6);
    EXPECT_EQ(board.GetPlayerRows(), 1) << "one row, however long";
    // With end 2 the line runs from 2 to 7, with end 8 from 3 to 8.
    const int low = std::min(end, 3), high = std::max(end, 7);
    for (int i = low; i <= high; ++i)
    {
        const CSpriteEntity* line = Cell(i, 2).GetLineSprite(0);
        ASSERT_NE(line, nullptr) << i;
        // The colour moves on with each drawing, even when the row count does not: the old five
        // cells are tinted again along with the new one.
        EXPECT_EQ(line->m_nColor, kSecondColour) << i;
        EXPECT_EQ(line->GetSprite()->GetTexture(), SpriteTexture(i == low || i == high ? "EW" : "EW_2")) << i;
    }
}

TEST_F(GomokuBoardTest, AMoveThatCompletesALineAndFillsTheBoardHatchesThenEndsTheGame)
{
    CGomokuField& board = StartBoard(5);
    Lay({"XXXX.", "OOOXO", "XXOOX", "OOXXO", "XXOOX"});
    m_Session.Advance(1.0f);
    const int computerEggs = CellsOf(CField::kComputer);
    // The only free cell. It finishes the top row and also leaves no cell for the computer, so
    // both outcomes fall on one move.
    ClickCell(4, 0);
    EXPECT_EQ(board.GetState(), CGomokuField::kGameOver);
    // At this point the end has been announced only by "SkipDisable"; "win" comes later, after the
    // delay.
    ASSERT_EQ(m_Owner.m_Answers, std::vector<std::string>{"SkipDisable"});
    // The line had hatched and counted when the board reported the end.
    EXPECT_EQ(m_Owner.m_CountsAtAnswer, std::vector<int>{5});
    EXPECT_NE(Cell(4, 0).GetHatch(), nullptr);

    // "win" five seconds later; the lines show again and stay, even the one still flashing.
    m_Session.Advance(CGomokuField::kWinDelay - 0.1f);
    EXPECT_EQ(m_Owner.Count("win"), 0);
    // The two advances stop 0.1 s before and 0.1 s after the delay, so an early answer is caught
    // as well as a late one.
    m_Session.Advance(0.2f);
    EXPECT_EQ(m_Owner.Count("win"), 1);
    EXPECT_FALSE(m_Owner.m_bAnyYes);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(Cell(i, 0).GetLineSprite(0)->GetWorldAlpha(), 1.0f) << i;

    // Over, the board takes no more moves and says nothing more.
    m_Session.Advance(6.0f);
    EXPECT_EQ(CellsOf(CField::kComputer), computerEggs);
    // The two are "SkipDisable" and "win"; a further one would mean the end was reported again.
    EXPECT_EQ(m_Owner.m_Answers.size(), 2u);
    EXPECT_EQ(board.CountCollected(), 5);
}

TEST_F(GomokuBoardTest, AGameWithoutThePlayersLinesEndsWithACountOfZero)
{
    CGomokuField& board = StartBoard(5);
    Lay({"XOXO.", "XOXOX", "OXOXO", "OXOXO", "XOXOX"});
    m_Session.Advance(1.0f);
    // Fills the last cell without making five: the top row becomes XOXOX, and neither the column
    // nor the diagonal through it is of one side.
    ClickCell(4, 0);
    EXPECT_EQ(board.GetState(), CGomokuField::kGameOver);
    m_Session.Advance(CGomokuField::kWinDelay + 0.1f);
    // "win" is sent even though the player has no line, so it reports the end of the game and not
    // a victory. The owner must look at the counts for the result.
    EXPECT_EQ(m_Owner.m_Answers, (std::vector<std::string>{"SkipDisable", "win"}));
    EXPECT_EQ(board.CountCollected(), 0);
}

TEST_F(GomokuBoardTest, TheComputerMovesWhenEveryEggOnTheBoardHasHatched)
{
    CGomokuField& board = StartBoard(10);
    Lay({"..XXXX....", "..........", "..........", "..........", "..........", "O.........", "O.........",
         "O.........", "O.........", "O........."});
    // Lay does not hatch the five it puts down, so the computer's line is hatched by hand here.
    // The click then hatches the player's line.
    board.HatchLine({{0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}});
    ClickCell(6, 0);
    // The condition the test depends on: with an egg left anywhere, the computer's reply would not
    // show that it can move among hatched cells alone.
    ASSERT_TRUE(std::none_of(board.GetCells().begin(), board.GetCells().end(),
                             [](CGomokuEntity* cell) { return cell->GetEgg() != nullptr; }));
    // Five hatched cells still belong to the computer, so a sixth is its new move.
    EXPECT_GT(SecondsUntil([&] { return CellsOf(CField::kComputer) == 6; }, 2.0f), 0.0f);
    EXPECT_EQ(board.GetState(), CGomokuField::kPlayerTurn);
}

TEST_F(GomokuBoardTest, TheBoardSaysDestroyOnceAfterEveryCellHasVanished)
{
    CGomokuField& board = StartBoard(10);
    // Lets the fade-in finish, which takes 1.29 s for the last cell, so that the vanishing starts
    // from fully shown cells.
    m_Session.Advance(1.5f);
    board.StartVanish();
    // Cell (0, 0) fades last, to 0 at 2 s.
    m_Session.Advance(1.9f);
    EXPECT_EQ(m_Owner.Count("Destroy"), 0);
    EXPECT_GT(board.FindCell(0, 0)->GetWorldAlpha(), 0.0f);
    // The vanishing runs against the order of the fade-in: the last cell is already gone while the
    // first can still be seen.
    EXPECT_FLOAT_EQ(board.FindCell(9, 9)->GetWorldAlpha(), 0.0f);
    ASSERT_GT(SecondsUntil([&] { return m_Owner.Count("Destroy") > 0; }, 0.3f), 0.0f);
    // Checked in the frame that brought the answer: an owner that removes the board on "Destroy"
    // cuts off no visible fade.
    for (CGomokuEntity* cell : board.GetCells())
        EXPECT_FLOAT_EQ(cell->GetWorldAlpha(), 0.0f);
    EXPECT_TRUE(board.m_bPaused);
    // The extra second gives a repeated "Destroy" time to appear, and the comparison of the whole
    // vector would show it.
    m_Session.Advance(1.0f);
    EXPECT_EQ(m_Owner.m_Answers, std::vector<std::string>{"Destroy"});
}

} // namespace
