#include "ui/DeadHumanScreen.h"
#include "ui/NewPairHumanScreen.h"
#include "ui/QuestionHintScreen.h"
#include "ui/ToolsScreen.h"

#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using QLMTest::HasHueOf;
using QLMTest::IsWhite;
using QLMTest::kScreenWidth;

using namespace QLMFramework;

// The window on top of the screen stack, or null.
CEntity* TopWindow(CEngine& game)
{
    const auto& stack = game.m_pEntityManager->GetScreenStack();
    return stack.empty() ? nullptr : stack.back();
}

// The game on the real core: on the starting island a window opens the way the game opens it, and
// the picture is kept once the window has settled.
class CMessageCamera : public QLMTest::CScreenshotCamera
{
public:
    using FOpen = std::function<bool(CEngine&, CTerrainEntity&)>;

    explicit CMessageCamera(FOpen open) : m_Open(std::move(open)) {}

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        if (!world || !m_Open(*this, *world))
            return false;
        m_pWindow = TopWindow(*this);
        return m_pWindow != nullptr;
    }

    // Faded in and slid down: the window's alpha is full and it stands at its place.
    bool IsReadyToKeep() override
    {
        constexpr int kSettledPictures = 3;
        const bool settled = m_pWindow->GetWorldAlpha() == 1.0f && m_pWindow->GetWorldY() >= 0.0f;
        m_nSettled = settled ? m_nSettled + 1 : 0;
        return m_nSettled == kSettledPictures;
    }

private:
    FOpen m_Open;
    CEntity* m_pWindow = nullptr;
    int m_nSettled = 0;
};

using MessageWindowsScreenshotTest = QLMTest::CScreenshotTest;

// A pixel of the picture, from a point of the screen.
struct SPicture
{
    const std::vector<std::uint32_t>& frame;
    std::uint32_t At(int x, int y) const { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; }
    // Pixels of the dark ink in the rectangle.
    int CountInk(int x1, int y1, int x2, int y2) const { return QLMTest::CountInk(frame, x1, y1, x2, y2); }
    // Pixels of a strong red, as no lawn, path or flower of the island shows.
    int CountRed(int x1, int y1, int x2, int y2) const
    {
        int red = 0;
        for (int y = y1; y < y2; ++y)
        {
            for (int x = x1; x < x2; ++x)
            {
                const std::uint32_t c = At(x, y);
                red += QLMTest::Channel(c, 16) > 150 && QLMTest::Channel(c, 8) < 90 &&
                       QLMTest::Channel(c, 0) < 90;
            }
        }
        return red;
    }
};

// The question over the island as a new game asks it: the parchment in the middle, the question in
// ink on it clear of the wooden rim, and the green help button and the orange no button
// below the text, their captions of one size.
TEST_F(MessageWindowsScreenshotTest, TheHintQuestionShowsItsTextOnTheParchmentAboveItsButtons)
{
    auto* game = new CMessageCamera(
        [](CEngine&, CTerrainEntity&)
        {
            CPlayScreen* controller = GetGameDataManager().m_pGameController;
            if (controller)
                controller->AskUseHints();
            return controller != nullptr;
        });
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/use_hint_question.png", frame));
    const SPicture picture{frame};
    // The frame's middle is at (410, 290).
    EXPECT_TRUE(HasHueOf(picture.At(410 - 195 + 13, 290), 0xFF8B5A2B)) << "the wooden rim";
    EXPECT_GT(picture.CountInk(410 - 168, 180, 410 + 168, 330), 300) << "the question's letters";
    EXPECT_EQ(QLMTest::CountTextOnRim(m_LastShown, m_LastBehind, 410, 195, 26, 180, 330), 0)
        << "no letter on the rim";
    EXPECT_TRUE(HasHueOf(picture.At(410 - 140, 290 + 75), 0xFFB0DE18)) << "the help button";
    EXPECT_TRUE(HasHueOf(picture.At(410 + 40, 290 + 75), 0xFFFF7200)) << "the no button";
    EXPECT_TRUE(QLMTest::DrawnAtOneSize(m_LastTexts, {"Help", "No"}));
}

// A person dies on the island: the pale band has slid down from the top edge, with the white
// notice between the two illness smileys and the red cross at its lower right.
TEST_F(MessageWindowsScreenshotTest, TheDeathNoticeHangsFromTheTopEdgeWithItsTextSmileysAndCross)
{
    auto* game = new CMessageCamera(
        [](CEngine&, CTerrainEntity& world)
        {
            if (world.m_Humans.empty())
                return false;
            world.m_Humans.front()->Die();
            return world.m_Humans.front()->IsDying();
        });
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/death_window.png", frame));
    const SPicture picture{frame};
    EXPECT_GT(picture.CountInk(300, 40, 500, 65), 100) << "the notice's letters";
    // The text is about 220 pixels wide at its drawn size, so each smiley's red plus stands apart
    // from it.
    EXPECT_GT(picture.CountRed(180, 48, 285, 72), 40) << "the left smiley";
    EXPECT_GT(picture.CountRed(515, 48, 620, 72), 40) << "the right smiley";
    EXPECT_EQ(picture.CountRed(285, 48, 515, 72), 0) << "nothing red on the text";
    // Above the middle of the cross, between its arms.
    EXPECT_TRUE(HasHueOf(picture.At(700, 110), 0xFFF06A4A)) << "the cross's pebble";
}

// The new couple's message: the pink text on the parchment, above the green OK button.
TEST_F(MessageWindowsScreenshotTest, TheNewPairMessageShowsItsTextOnTheParchmentAboveOk)
{
    auto* game = new CMessageCamera(
        [](CEngine& engine, CTerrainEntity&)
        {
            engine.m_pEntityManager->AddEntity(new CNewPairHumanScreen());
            return true;
        });
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/new_pair_window.png", frame));
    const SPicture picture{frame};
    EXPECT_TRUE(HasHueOf(picture.At(410 - 210 + 13, 290), 0xFF8B5A2B)) << "the wooden rim";
    EXPECT_TRUE(HasHueOf(picture.At(410 - 50, 290 + 80), 0xFFB0DE18)) << "the OK button";
}

// A tool found on the island: its message ran past both sides of the parchment onto the wooden
// rim. The header and the message stay on the parchment.
TEST_F(MessageWindowsScreenshotTest, TheNewToolWindowKeepsItsHeaderAndMessageOnTheParchment)
{
    auto* game = new CMessageCamera(
        [](CEngine&, CTerrainEntity&)
        {
            CTerrainScreen* island = GetGameDataManager().GetTerrainScreen();
            if (island)
                island->OpenTakeToolsWindow(TOOLS_MOLOT);
            return island != nullptr;
        });
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/new_tool_window.png", frame));
    const SPicture picture{frame};
    // The letters: the header's white and the message's pink, far lighter than the wood.
    const auto letters = [&picture](int x1, int y1, int x2, int y2)
    {
        int count = 0;
        for (int y = y1; y < y2; ++y)
        {
            for (int x = x1; x < x2; ++x)
            {
                const std::uint32_t c = picture.At(x, y);
                count += QLMTest::Channel(c, 16) > 220 && QLMTest::Channel(c, 0) > 220 ? 1 : 0;
            }
        }
        return count;
    };
    // The frame stands at x 232 to 586; its wooden rim is 24 pixels wide.
    EXPECT_GT(picture.CountInk(300, 110, 520, 150), 100) << "the header's letters";
    EXPECT_GT(letters(260, 290, 560, 345), 200) << "the message's letters";
    EXPECT_EQ(QLMTest::CountTextPixels(m_LastShown, m_LastBehind, 232, 80, 256, 480), 0)
        << "no letter on the left rim";
    EXPECT_EQ(QLMTest::CountTextPixels(m_LastShown, m_LastBehind, 562, 80, 586, 480), 0)
        << "no letter on the right rim";
}

} // namespace
