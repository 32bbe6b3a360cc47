#include "campaign/NewTaskScreen.h"
#include "campaign/VictoryTaskScreen.h"

#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "platform/SdlCore.h"
#include "support/Screenshot.h"
#include "ui/HintGlobalScreen.h"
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

int CountWhiteIn(const std::vector<std::uint32_t>& frame, const SArea& box)
{
    return QLMTest::CountWhite(frame, box.left, box.top, box.right, box.bottom);
}

using FColorTest = bool (*)(std::uint32_t);

// The dark green of the slate under the task's text.
bool IsSlate(std::uint32_t color)
{
    const int r = QLMTest::Channel(color, 16), g = QLMTest::Channel(color, 8), b = QLMTest::Channel(color, 0);
    return g < 110 && g >= r && g >= b;
}

// The light parchment of the plates.
bool IsParchment(std::uint32_t color)
{
    return QLMTest::Channel(color, 16) > 200 && QLMTest::Channel(color, 8) > 170 &&
           QLMTest::Channel(color, 0) > 110;
}

// The dark brown letters on the parchment: far darker than it, so they read.
bool IsInk(std::uint32_t color)
{
    return QLMTest::Channel(color, 16) < 150 && QLMTest::Channel(color, 8) < 110 &&
           QLMTest::Channel(color, 0) < 80;
}

// The green of the twigs that frame the window: far greener than the parchment, the wood, the
// materials and their counts.
bool IsTwigGreen(std::uint32_t color)
{
    const int r = QLMTest::Channel(color, 16), g = QLMTest::Channel(color, 8), b = QLMTest::Channel(color, 0);
    return g > r + 40 && g > b + 40;
}

// The dark brown of a coconut's shell: darker than the palm's trunk, redder than its fronds.
bool IsNutBrown(std::uint32_t color)
{
    const int r = QLMTest::Channel(color, 16), g = QLMTest::Channel(color, 8), b = QLMTest::Channel(color, 0);
    return r < 130 && g < 90 && b < 50 && r > g && g > b && r - b > 40;
}
// More of it under a palm's crown than the outline of the bare trunk gives.
constexpr int kFruitPixels = 150;

std::uint32_t PixelAt(const std::vector<std::uint32_t>& frame, int x, int y)
{
    return frame[static_cast<std::size_t>(y * QLMTest::kScreenWidth + x)];
}

// The letters of a text within the area: how many pixels, and the box round them.
struct SLetters
{
    int count = 0;
    SArea box{QLMTest::kScreenWidth, QLMTest::kScreenHeight, 0, 0};
};

SLetters FindLetters(const std::vector<std::uint32_t>& frame, const SArea& area, FColorTest isLetter)
{
    SLetters letters;
    for (int y = area.top; y < area.bottom; ++y)
    {
        for (int x = area.left; x < area.right; ++x)
        {
            if (!isLetter(PixelAt(frame, x, y)))
                continue;
            ++letters.count;
            letters.box = {std::min(letters.box.left, x), std::min(letters.box.top, y),
                           std::max(letters.box.right, x + 1), std::max(letters.box.bottom, y + 1)};
        }
    }
    return letters;
}

// The pixels 3 to 5 away from the box, round it, that are not of the board's colour: none, when the
// text lies on its board with a margin, clear of frames, other plates and pictures.
constexpr int kRingNear = 3, kRingFar = 5;
int CountOffBoardAround(const std::vector<std::uint32_t>& frame, const SArea& box, FColorTest isBoard)
{
    int off = 0;
    for (int y = box.top - kRingFar; y < box.bottom + kRingFar; ++y)
    {
        for (int x = box.left - kRingFar; x < box.right + kRingFar; ++x)
        {
            const bool inside = x > box.left - kRingNear && x < box.right + kRingNear - 1 &&
                                y > box.top - kRingNear && y < box.bottom + kRingNear - 1;
            if (!inside && !isBoard(PixelAt(frame, x, y)))
                ++off;
        }
    }
    return off;
}

// The game on the real core over the starting island with one of the campaign's tasks loaded and one
// of its two windows open, kept once it has come fully in. Hints are off, so no lesson covers it.
class CTaskWindowCamera : public QLMTest::CScreenshotCamera
{
public:
    CTaskWindowCamera(int task, bool victory) : m_nTask(task), m_bVictory(victory) {}

    std::string m_sTaskType;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
        if (!world || !profile)
            return false;
        profile->use_hint = false;
        return OpenWindowOf(m_nTask);
    }

    // Loads the task and opens its window over the island.
    bool OpenWindowOf(int task)
    {
        SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
        CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
        if (!profile || !screen)
            return false;
        profile->SetTask(task);
        CTaskManager& tasks = GetTaskManager();
        if (!tasks.LoadTask(task) || !tasks.GetCurrentTask())
            return false;
        m_sTaskType = tasks.GetCurrentTask()->GetTypeName();
        if (!screen->OpenTaskWindow(m_bVictory ? 1 : 0, true))
            return false;
        const auto& stack = m_pEntityManager->GetScreenStack();
        m_pWindow = stack.empty() ? nullptr : stack.back();
        return m_pWindow != nullptr;
    }

    bool IsWindowIn() const
    {
        return m_pWindow &&
               (m_bVictory ? m_pWindow->GetWorldY() == 0.0f : m_pWindow->GetWorldAlpha() == 1.0f);
    }

    bool IsReadyToKeep() override { return IsWindowIn() && CScreenshotCamera::IsReadyToKeep(); }

    CEntity* m_pWindow = nullptr;

private:
    int m_nTask;
    bool m_bVictory;
};

// One game shows the new-task window of every task in turn: once a window has come fully in and
// been drawn a few times, its picture is kept and the window taken away, and the next task's opens
// over the same island.
class CEveryTaskWindowCamera : public CTaskWindowCamera
{
public:
    explicit CEveryTaskWindowCamera(int tasks) : CTaskWindowCamera(0, false), m_nTasks(tasks) {}

    // A window taken away is gone a frame later; only then may the island open the next.
    bool OnFrame(float dt) override
    {
        if (m_bNext)
        {
            m_bNext = false;
            m_pEntityManager->RemoveScreen(m_pWindow);
            m_pWindow->Kill();
            m_pWindow = nullptr;
        }
        else if (!m_pWindow && m_bStaged && CNewTaskScreen::GetOpenCount() == 0)
            m_bStaged = OpenWindowOf(static_cast<int>(m_Pictures.size()));
        return CTaskWindowCamera::OnFrame(dt);
    }

    bool OnRender() override
    {
        ++m_nPictures;
        if (m_bStaged && IsWindowIn() && ++m_nShown == kShownPictures)
        {
            const QLMTest::SShot& picture = m_Pictures.emplace_back(ReadShot());
            m_Types.push_back(m_sTaskType);
            m_nShown = 0;
            m_bNext = static_cast<int>(m_Pictures.size()) < m_nTasks;
            // The last is kept as the camera's own picture.
            if (!m_bNext)
            {
                m_Frame = picture.shown;
                m_Behind = picture.behind;
                m_Probe = picture.probe;
                m_Inked = picture.inked;
            }
        }
        // A window that cannot open, or one that never comes fully in, ends the run.
        if (!m_bStaged || !m_Frame.empty() || m_nPictures >= kMostPicturesAWindow * m_nTasks)
            m_bQuit = true;
        return false;
    }

    // What each window showed, what lay behind its texts, and the texts.
    std::vector<QLMTest::SShot> m_Pictures;
    std::vector<std::string> m_Types;

private:
    static constexpr int kShownPictures = 3;
    static constexpr int kMostPicturesAWindow = 1000;
    int m_nTasks;
    int m_nShown = 0;
    bool m_bNext = false;
};

using TaskWindowsScreenshotTest = QLMTest::CScreenshotTest;

// Every task of the campaign: its text white on the dark slate and its hint dark on the parchment,
// each with a margin of its board all round, so neither runs onto a frame or under another plate.
TEST_F(TaskWindowsScreenshotTest, EachTasksWindowShowsItsTextsOnTheirBoardsWithoutWhiteSquares)
{
    struct SText
    {
        const char* what;
        SArea box; // the text's box, where its letters are looked for
        FColorTest isLetter, isBoard;
    };
    const SText texts[] = {
        {"the task's text on its slate", {225, 205, 705, 320}, QLMTest::IsWhite, IsSlate},
        {"the hint on the parchment", {225, 350, 705, 445}, IsInk, IsParchment},
    };
    // A picture missing from the art would show as a white square: the corners, the picture, the
    // separators and the materials.
    const SArea pieces[] = {{0, 0, 120, 100},     {680, 0, 800, 100},   {0, 500, 120, 600},
                            {680, 500, 800, 600}, {510, 90, 590, 210},  {300, 325, 400, 345},
                            {540, 325, 640, 345}, {340, 485, 380, 515}, {450, 485, 490, 515},
                            {560, 485, 600, 515}};
    // Read apart from the game's own list, which each game of this process appends to again.
    CTaskManager campaign;
    ASSERT_TRUE(campaign.LoadLocations("data\\Task\\locations_task.xml"));
    const std::size_t tasks = campaign.GetTaskPaths().size();
    ASSERT_GT(tasks, 0u);
    auto* game = new CEveryTaskWindowCamera(static_cast<int>(tasks));
    std::vector<std::uint32_t> last;
    std::vector<QLMTest::SShot> pictures;
    std::vector<std::string> types;
    const auto fileOf = [](std::size_t task)
    {
        return std::string(VELMORIN_SCREENSHOT_DIR) + "/new_task_window" +
               (task > 0 ? "_" + std::to_string(task + 1) : "") + ".png";
    };
    ASSERT_TRUE(Shoot(game, fileOf(tasks - 1), last,
                      [&]
                      {
                          pictures = game->m_Pictures;
                          types = game->m_Types;
                      }));
    ASSERT_EQ(pictures.size(), tasks);
    EXPECT_EQ(types.front(), "build") << "the first task builds the shaman's hut";
    for (std::size_t task = 0; task < tasks; ++task)
    {
        SCOPED_TRACE(task);
        const std::vector<std::uint32_t>& frame = pictures[task].shown;
        if (task + 1 < tasks)
        {
            EXPECT_TRUE(QLMTest::KeepScreenshot(fileOf(task), pictures[task]));
        }
        for (const SText& text : texts)
        {
            const SLetters letters = FindLetters(frame, text.box, text.isLetter);
            EXPECT_GT(letters.count, 300) << text.what;
            EXPECT_EQ(CountOffBoardAround(frame, letters.box, text.isBoard), 0)
                << text.what << ", letters in " << letters.box.left << ", " << letters.box.top << " to "
                << letters.box.right << ", " << letters.box.bottom;
        }
        // The picture on its own parchment, which shows either side of it.
        EXPECT_TRUE(IsParchment(PixelAt(frame, 480, 150)));
        EXPECT_TRUE(IsParchment(PixelAt(frame, 620, 150)));
        for (const SArea& piece : pieces)
            EXPECT_LT(CountWhiteIn(frame, piece), 60) << piece.left << ", " << piece.top;
        // The twigs sway under the panel: none covers the materials and their counts, skins last.
        EXPECT_EQ(FindLetters(frame, {330, 480, 660, 520}, IsTwigGreen).count, 0)
            << "a twig over the materials";
        // The fruit task's palm bears its nuts under the crown; it once showed a bare palm.
        if (campaign.GetTaskPaths()[task].ends_with("task_fruit.xml"))
        {
            EXPECT_GT(FindLetters(frame, {510, 90, 590, 135}, IsNutBrown).count, kFruitPixels)
                << "fruit on the task's palm";
        }
    }
}

// The first task's window with the tutorial's lesson on its materials open over it: Okay, which
// waits for that lesson, shows greyed until the lesson is read.
class CMaterialsLessonCamera : public CTaskWindowCamera
{
public:
    CMaterialsLessonCamera() : CTaskWindowCamera(0, false) {}

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        if (!world)
            return false;
        world->m_PendingHints = {HINT_FAST_CERTAIN_MATERAIL};
        return OpenWindowOf(0);
    }

    bool IsReadyToKeep() override
    {
        const auto& entities = m_pEntityManager->GetEntities();
        const bool lessonIn = std::any_of(entities.begin(), entities.end(),
                                          [](CEntity* entity)
                                          {
                                              auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
                                              return hint && hint->m_nHintId == HINT_FAST_CERTAIN_MATERAIL &&
                                                     !hint->m_bClosing && hint->GetWorldAlpha() == 1.0f;
                                          });
        return lessonIn && CTaskWindowCamera::IsReadyToKeep();
    }
};

TEST_F(TaskWindowsScreenshotTest, OkayShowsGreyedUnderTheLessonOnTheMaterials_LessonSetByHand)
{
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(new CMaterialsLessonCamera(),
                      std::string(VELMORIN_SCREENSHOT_DIR) + "/new_task_window_materials_lesson.png", frame));
    // The button's face round its caption: lime when Okay takes a click, grey while it waits.
    int bright = 0;
    for (int y = 538; y < 562; ++y)
    {
        for (int x = 352; x < 448; ++x)
        {
            const std::uint32_t color = PixelAt(frame, x, y);
            const int r = QLMTest::Channel(color, 16), g = QLMTest::Channel(color, 8),
                      b = QLMTest::Channel(color, 0);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 120)
                ++bright;
        }
    }
    EXPECT_LT(bright, 100) << "Okay's face shows its colour while it waits for the lesson";
}

TEST_F(TaskWindowsScreenshotTest, TheFirstTasksVictoryBandShowsItsTextsOnTheBandWithoutWhiteSquares)
{
    auto* game = new CTaskWindowCamera(0, true);
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/victory_band.png", frame));
    // The win text's ink along the top of the band, the hint's plum letters below them and
    // still on the band. A letter is told from the buttons' own plum by the picture drawn without
    // texts.
    EXPECT_GT(QLMTest::CountInk(frame, 200, 12, 600, 42), 300);
    int plum = 0;
    for (std::size_t i = 40 * QLMTest::kScreenWidth; i < 130 * QLMTest::kScreenWidth; ++i)
        plum += frame[i] != m_LastBehind[i] && QLMTest::IsNear(frame[i], QLMFramework::kParchmentAccentInk)
                    ? 1
                    : 0;
    EXPECT_GT(plum, 200);
    for (const STextDrawn& text : m_LastTexts)
    {
        if ((text.color & 0xFFFFFFu) == QLMFramework::kParchmentAccentInk)
        {
            EXPECT_TRUE(text.y1 >= 40.0f && text.y2 <= 130.0f) << text.text << " off the band";
        }
    }
    // The smileys beside the win text.
    for (const SArea& smiley : {SArea{140, 10, 200, 45}, SArea{600, 10, 660, 45}})
        EXPECT_LT(CountWhiteIn(frame, smiley), 60) << smiley.left;
}

} // namespace
