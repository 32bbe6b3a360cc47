#include "minigames/gomoku/GomokuScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/gomoku/ChoiceGomokuScreen.h"
#include "minigames/gomoku/Field.h"
#include "minigames/gomoku/GomokuEntity.h"
#include "minigames/gomoku/GomokuField.h"
#include "minigames/gomoku/WinGomokuScreen.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

// The nest (i, j) on the screen.
constexpr int NestX(int i)
{
    return 195 + 48 * i;
}
constexpr int NestY(int j)
{
    return 80 + 54 * j;
}

// The row of five the player has hatched, and the other eggs on the board.
constexpr int kLineRow = 4, kLineFirst = 2, kLineLength = 5;
constexpr SGomokuPos kPlayerEggs[] = {{3, 6}, {5, 2}, {7, 7}, {4, 3}};
constexpr SGomokuPos kComputerEggs[] = {{1, 4}, {7, 4}, {4, 5}, {6, 3}, {2, 7}, {8, 2}};

// The gomoku game as the main menu's list opens it, for a player who has read its rules.
class CGomokuCamera : public QLMTest::CScreenshotCamera
{
public:
    CGomokuScreen* m_pGame = nullptr;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        std::srand(4);
        GetGameDataManager().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_GOMOKU)->hint = false;
        m_pGame = OpenGomokuScreen();
        return m_pGame != nullptr;
    }
};

// A game under way: the player on the dagger side has hatched a row of five, whose mark still
// shows, and both sides have laid more eggs.
class CGameUnderWayCamera : public CGomokuCamera
{
protected:
    bool Stage() override
    {
        if (!CGomokuCamera::Stage())
            return false;
        m_pGame->OnQuestionAnswer("choice_gomoku_screen", false);
        CGomokuField* board = m_pGame->GetBoard();
        if (!board || !board->GetRules())
            return false;
        const auto lay = [board](const SGomokuPos& cell, int who)
        {
            board->GetRules()->Place(cell.m_nI, cell.m_nJ, who);
            board->PlaceEgg(cell.m_nI, cell.m_nJ, who);
        };
        std::vector<SGomokuPos> line;
        for (int i = kLineFirst; i < kLineFirst + kLineLength; ++i)
        {
            line.push_back({i, kLineRow});
            lay(line.back(), CField::kPlayer);
        }
        for (const SGomokuPos& cell : kPlayerEggs)
            lay(cell, CField::kPlayer);
        for (const SGomokuPos& cell : kComputerEggs)
            lay(cell, CField::kComputer);
        board->HatchLine(line);
        board->DrawLine(line, 1);
        return true;
    }
    // Every nest has faded in, the dinosaurs have hatched, and the line's mark has faded in.
    bool IsReadyToKeep() override
    {
        CGomokuField* board = m_pGame->GetBoard();
        for (CGomokuEntity* cell : board->GetCells())
        {
            if (cell->GetWorldAlpha() < 1.0f || cell->GetHatch())
                return false;
        }
        const CGomokuEntity* end = board->FindCell(kLineFirst, kLineRow);
        CSpriteEntity* mark = end ? end->GetLineSprite(0) : nullptr;
        return mark && mark->GetWorldAlpha() >= 0.95f && CScreenshotCamera::IsReadyToKeep();
    }
};

using GomokuScreenshotTest = QLMTest::CScreenshotTest;

// The mean colour of the egg in the nest, from its top to below its middle.
std::array<int, 3> EggColour(const std::vector<std::uint32_t>& frame, const SGomokuPos& nest)
{
    std::array<int, 3> sum{};
    int count = 0;
    for (int y = NestY(nest.m_nJ) - 15; y < NestY(nest.m_nJ) + 10; ++y)
    {
        for (int x = NestX(nest.m_nI) - 12; x < NestX(nest.m_nI) + 12; ++x)
        {
            const std::uint32_t colour = frame[static_cast<std::size_t>(y * kScreenWidth + x)];
            for (int c = 0; c < 3; ++c)
                sum[static_cast<std::size_t>(c)] += Channel(colour, 16 - 8 * c);
            ++count;
        }
    }
    for (int& channel : sum)
        channel /= count;
    return sum;
}

int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Every nest painted (no white square); the line's mark in the first line colour over its five
// nests; the two sides' eggs in colours of their own, unlike the empty nests' egg; EXIT top left
// in its enabled colour with its caption; the board's plateau whole inside the window.
TEST_F(GomokuScreenshotTest, AGameUnderWayShowsEggsAndAHatchedLine)
{
    auto* game = new CGameUnderWayCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/gomoku_game.png", frame));
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    for (int i = 0; i < 10; ++i)
    {
        for (int j = 0; j < 10; ++j)
            EXPECT_LT(CountWhite(frame, NestX(i) - 20, NestY(j) - 25, NestX(i) + 20, NestY(j) + 25),
                      40 * 50 / 10)
                << "no white square at nest " << i << ", " << j;
    }
    for (int i = kLineFirst; i < kLineFirst + kLineLength; ++i)
        EXPECT_TRUE(HasHueOf(at(NestX(i), NestY(kLineRow) - 20), 0xFFD40606)) << "the mark over nest " << i;
    const auto player = EggColour(frame, kPlayerEggs[0]);
    const auto computer = EggColour(frame, kComputerEggs[0]);
    const auto empty = EggColour(frame, {0, 0});
    EXPECT_GT(Difference(player, computer), 40);
    EXPECT_GT(Difference(player, empty), 40);
    EXPECT_GT(Difference(computer, empty), 40);
    EXPECT_TRUE(HasHueOf(at(20, 45), 0xFF00FFE5)) << "EXIT, clickable at once";
    EXPECT_GT(QLMTest::CountInk(frame, 20, 20, 120, 70), 20) << "its caption";
    // The plateau ends inside the window: under the board, the dark edge of its bank and its kerb
    // stones cross the last rows of the picture, where clay running off the window would be light.
    int edged = 0;
    for (int x = 250; x < 570; ++x)
    {
        bool dark = false;
        for (int y = 592; y < 600; ++y)
        {
            const std::uint32_t c = at(x, y);
            dark = dark || QLMTest::Channel(c, 16) + QLMTest::Channel(c, 8) + QLMTest::Channel(c, 0) < 200;
        }
        edged += dark ? 1 : 0;
    }
    EXPECT_GT(edged, 200) << "the plateau's foot";
}

// The side choice over the game, once it has faded in.
class CChoiceCamera : public CGomokuCamera
{
protected:
    bool IsReadyToKeep() override
    {
        const auto& stack = m_pEntityManager->GetScreenStack();
        auto* choice = stack.empty() ? nullptr : dynamic_cast<CChoiceGomokuScreen*>(stack.back());
        return choice && choice->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

// The title inside the window, clear of its wooden frame, both dinosaurs painted, the dagger lit as the side
// picked for a player who does not choose, PLAY in its colour, and EXIT top left as in the game.
TEST_F(GomokuScreenshotTest, TheSideChoiceOffersBothDinosaurs)
{
    auto* game = new CChoiceCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/gomoku_choice.png", frame));
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    EXPECT_GT(QLMTest::CountInk(frame, 220, 170, 580, 215), 200)
        << "the title, inside the window above the icons";
    // The parchment runs from 270 to 530, inside the wood: the title keeps 10 pixels of it on both
    // sides.
    EXPECT_EQ(QLMTest::CountTextPixels(m_LastShown, m_LastBehind, 240, 170, 280, 215), 0) << "left";
    EXPECT_EQ(QLMTest::CountTextPixels(m_LastShown, m_LastBehind, 520, 170, 560, 215), 0) << "right";
    const int dagger = CountWhite(frame, 305, 275, 375, 325);
    const int zero = CountWhite(frame, 425, 275, 495, 325);
    EXPECT_LT(zero, 70 * 50 / 10) << "no white square at the zero";
    EXPECT_GT(dagger, zero + 500) << "the light behind the picked dagger";
    EXPECT_TRUE(HasHueOf(at(345, 395), 0xFFFFE40E)) << "PLAY";
    EXPECT_TRUE(HasHueOf(at(20, 45), 0xFF00FFE5)) << "EXIT";
    EXPECT_GT(QLMTest::CountInk(frame, 20, 20, 120, 70), 20) << "its caption";
}

// The result over the game under way, opened once the game is fully shown, as at the end of a game.
class CResultCamera : public CGameUnderWayCamera
{
protected:
    bool IsReadyToKeep() override
    {
        CWinGomokuScreen* result = m_pGame->GetResultWindow();
        if (!result)
        {
            if (m_pGame->GetWorldAlpha() == 1.0f)
                m_pGame->ShowWin();
            return false;
        }
        return result->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

// The verdict and the eggs won read inside the frame, clear of its wood, above OK in its colour.
TEST_F(GomokuScreenshotTest, TheResultTellsTheEggsWonInsideItsFrame)
{
    auto* game = new CResultCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/gomoku_result.png", frame));
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    EXPECT_GT(QLMTest::CountInk(frame, 285, 190, 535, 340), 100) << "the text, inside the frame above OK";
    // The frame's wood runs from 245 to 575 and is 22 pixels wide.
    EXPECT_EQ(QLMTest::CountTextOnRim(m_LastShown, m_LastBehind, 410, 165, 22, 200, 340), 0)
        << "the verdict and the eggs clear of the wood";
    EXPECT_TRUE(HasHueOf(at(380, 390), 0xFFFFE40E)) << "OK";
}

// The game as a player who has not read its rules opens it: the rules come up once it has faded in.
class CRulesCamera : public QLMTest::CScreenshotCamera
{
public:
    std::string m_sRules;

protected:
    bool Stage() override { return QLMTest::SkipToPlayer(*this) && OpenGomokuScreen(); }
    bool IsReadyToKeep() override
    {
        auto* rules = dynamic_cast<CStartHintMiniGameScreen*>(m_pEntityManager->GetScreenStack().back());
        if (!rules || rules->GetWorldAlpha() < 1.0f)
            return false;
        m_sRules = rules->GetText();
        return CScreenshotCamera::IsReadyToKeep();
    }
};

// Rules windows ran over their wooden frame in white on the parchment: the rules now lie between
// the frame's rims (x 188 to 612 on the screen) in a dark ink that reads on the parchment.
TEST_F(GomokuScreenshotTest, TheRulesStayOnTheirParchmentInInkThatReads)
{
    auto* game = new CRulesCamera();
    std::vector<std::uint32_t> frame;
    std::string rules;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/gomoku_rules.png", frame,
                      [&] { rules = game->m_sRules; }));
    ASSERT_FALSE(rules.empty());
    // The box wraps the rules at its width: the words are the same, the spaces between them differ.
    const auto words = [](std::string text)
    {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    };
    std::vector<STextDrawn> drawn;
    QLMTest::InkedPixels inked;
    for (std::size_t i = 0; i < m_LastTexts.size(); ++i)
    {
        if (words(m_LastTexts[i].text) == words(rules))
        {
            drawn.push_back(m_LastTexts[i]);
            inked.push_back(m_LastInked[i]);
        }
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_GE(drawn[0].x1, 188.0f);
    EXPECT_LE(drawn[0].x2, 612.0f);
    EXPECT_TRUE(QLMTest::TextsReadAndFit(drawn, m_LastShown, m_LastBehind, m_LastProbe, inked));
}

} // namespace
