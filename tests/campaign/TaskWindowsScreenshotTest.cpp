#include "campaign/NewTaskScreen.h"
#include "campaign/VictoryTaskScreen.h"

#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "support/Screenshot.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// A box of the screen, in pixels: left, top, right, bottom.
struct SArea
{
    int left, top, right, bottom;
};

// The white pixels of the box that lie outside the frame: the glyphs' white shows where a text
// runs off its board.
int CountWhiteOutside(const std::vector<std::uint32_t>& frame, const SArea& box, const SArea& board)
{
    return QLMTest::CountWhite(frame, box.left, box.top, box.right, box.bottom) -
           QLMTest::CountWhite(frame, std::max(box.left, board.left), std::max(box.top, board.top),
                               std::min(box.right, board.right), std::min(box.bottom, board.bottom));
}

int CountWhiteIn(const std::vector<std::uint32_t>& frame, const SArea& box)
{
    return QLMTest::CountWhite(frame, box.left, box.top, box.right, box.bottom);
}

// The game on the real core over the starting island with the campaign's first task loaded and one
// of its two windows open, kept once it has come fully in. Hints are off, so no lesson covers it.
class CTaskWindowCamera : public QLMTest::CScreenshotCamera
{
public:
    explicit CTaskWindowCamera(bool victory) : m_bVictory(victory) {}

    std::string m_sTaskType;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
        CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
        if (!world || !profile || !screen)
            return false;
        profile->use_hint = false;
        profile->SetTask(0);
        CTaskManager& tasks = GetTaskManager();
        if (!tasks.LoadTask(0) || !tasks.GetCurrentTask())
            return false;
        m_sTaskType = tasks.GetCurrentTask()->GetTypeName();
        if (!screen->OpenTaskWindow(m_bVictory ? 1 : 0, true))
            return false;
        const auto& stack = m_pEntityManager->GetScreenStack();
        m_pWindow = stack.empty() ? nullptr : stack.back();
        return m_pWindow != nullptr;
    }

    bool IsReadyToKeep() override
    {
        const bool in = m_bVictory ? m_pWindow->GetWorldY() == 0.0f : m_pWindow->GetWorldAlpha() == 1.0f;
        return in && CScreenshotCamera::IsReadyToKeep();
    }

private:
    bool m_bVictory;
    CEntity* m_pWindow = nullptr;
};

using TaskWindowsScreenshotTest = QLMTest::CScreenshotTest;

TEST_F(TaskWindowsScreenshotTest, TheFirstTasksWindowShowsItsTextsOnTheirBoardsWithoutWhiteSquares)
{
    auto* game = new CTaskWindowCamera(false);
    std::vector<std::uint32_t> frame;
    std::string type;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/new_task_window.png", frame,
                      [&] { type = game->m_sTaskType; }));
    EXPECT_EQ(type, "build") << "the first task builds the shaman's hut";
    // The texts' white letters: the task's on its board, the hint's within the window's boards.
    const SArea taskBoard{215, 200, 715, 320};
    const SArea hintBoard{230, 345, 700, 560};
    EXPECT_GT(CountWhiteIn(frame, taskBoard), 300);
    EXPECT_LT(CountWhiteOutside(frame, {0, 200, 800, 320}, taskBoard), 20);
    EXPECT_GT(CountWhiteIn(frame, hintBoard), 300);
    EXPECT_LT(CountWhiteOutside(frame, {0, 345, 800, 470}, hintBoard), 20);
    // A picture missing from the art would show as a white square: the corners, the picture, the
    // separators and the materials.
    const SArea pieces[] = {{0, 0, 120, 100},     {680, 0, 800, 100},   {0, 500, 120, 600},
                            {680, 500, 800, 600}, {510, 90, 590, 210},  {300, 325, 400, 345},
                            {540, 325, 640, 345}, {340, 485, 380, 515}, {450, 485, 490, 515},
                            {560, 485, 600, 515}};
    for (const SArea& piece : pieces)
        EXPECT_LT(CountWhiteIn(frame, piece), 60) << piece.left << ", " << piece.top;
}

TEST_F(TaskWindowsScreenshotTest, TheFirstTasksVictoryBandShowsItsTextsOnTheBandWithoutWhiteSquares)
{
    auto* game = new CTaskWindowCamera(true);
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/victory_band.png", frame));
    // The win text's white letters along the top of the band, the hint's pink ones below them and
    // still on the band.
    EXPECT_GT(CountWhiteIn(frame, {200, 12, 600, 42}), 300);
    int pink = 0, pinkOffBand = 0;
    for (int y = 0; y < QLMTest::kScreenHeight; ++y)
    {
        for (int x = 0; x < QLMTest::kScreenWidth; ++x)
        {
            const std::uint32_t color = frame[static_cast<std::size_t>(y * QLMTest::kScreenWidth + x)];
            if (QLMTest::Channel(color, 16) > 225 && QLMTest::Channel(color, 8) < 180 &&
                QLMTest::Channel(color, 0) > 225)
                ++(y >= 40 && y < 130 ? pink : pinkOffBand);
        }
    }
    EXPECT_GT(pink, 200);
    EXPECT_LT(pinkOffBand, 20);
    // The smileys beside the win text.
    for (const SArea& smiley : {SArea{140, 10, 200, 45}, SArea{600, 10, 660, 45}})
        EXPECT_LT(CountWhiteIn(frame, smiley), 60) << smiley.left;
}

} // namespace
