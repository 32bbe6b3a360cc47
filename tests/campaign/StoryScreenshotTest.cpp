/*
 * Puts the opening story over a new game's island, waits for its slide to reach full opacity, then
 * judges the kept frame by counting white and ink pixels in fixed screen rectangles.
 */
#include "campaign/HistoryScreen.h"

#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The opening story's first slide over the new game's island, fully shown.
class CStoryCamera : public QLMTest::CScreenshotCamera
{
public:
    // Stage fails while this is null; IsReadyToKeep dereferences it unchecked, so it relies on a
    // successful Stage.
    CHistoryScreen* m_pStory = nullptr;

protected:
    bool Stage() override
    {
        if (!OpenNewGameIsland())
            return false;
        CPlayScreen* controller = GetGameDataManager().m_pGameController;
        if (!controller)
            return false;
        controller->ShowStartStory();
        // Reads the top of the screen stack, so it must come after ShowStartStory; any other
        // screen there casts to null.
        m_pStory = dynamic_cast<CHistoryScreen*>(m_pEntityManager->GetScreenStack().back());
        return m_pStory != nullptr;
    }
    bool IsReadyToKeep() override
    {
        return m_pStory->GetSlide() && m_pStory->GetSlide()->GetWorldAlpha() == 1.0f &&
               CScreenshotCamera::IsReadyToKeep();
    }
};

using StoryScreenshotTest = QLMTest::CScreenshotTest;

// The picture and its paragraph on the story's parchment, nothing white but the letters.
TEST_F(StoryScreenshotTest, TheFirstSlideShowsItsPictureAndItsParagraph)
{
    auto* game = new CStoryCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/story_slide.png", frame));
    const int picture = QLMTest::CountWhite(frame, 180, 60, 620, 340);
    // The rectangle is 440 by 280, so fewer than 12320 of its 123200 pixels may be white.
    EXPECT_LT(picture, 440 * 280 / 10) << "a painted picture, no white square";
    EXPECT_GT(QLMTest::CountInk(frame, 190, 362, 610, 472), 200) << "the paragraph";
    // Both side strips share the paragraph's rows, 362 to 472, and stop 5 pixels short of its
    // columns.
    EXPECT_EQ(QLMTest::CountWhite(frame, 100, 362, 185, 472) + QLMTest::CountWhite(frame, 615, 362, 700, 472),
              0)
        << "no letter beyond the strip's parchment";
}

} // namespace
