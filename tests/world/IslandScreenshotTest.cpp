#include "world/TerrainScreen.h"

#include "support/HeadlessSession.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::HasHueOf;

namespace fs = std::filesystem;

constexpr int kWidth = QLMTest::kScreenWidth;
constexpr int kHeight = QLMTest::kScreenHeight;
// The island's part of the screen: the panel's buttons take presses below this line.
constexpr int kIslandBottom = 468;
constexpr std::uint32_t kClearColor = 0xFF000000;

// The game on the real core with the island screen open on the starting island as the game opens
// it. A still camera stops the game's clock as the island opens, so every run draws the island
// exactly as it was loaded, whatever the frame times.
class CIslandScreenCamera : public QLMTest::CScreenshotCamera
{
public:
    explicit CIslandScreenCamera(bool still = false) : m_bStill(still) {}

protected:
    bool Stage() override
    {
        if (!OpenStartingIsland())
            return false;
        if (m_bStill)
            m_fTimeScale = 0.0f;
        return true;
    }

private:
    bool m_bStill;
};

class IslandScreenshotTest : public QLMTest::CScreenshotTest
{
protected:
    // The still island drawn from the game folder given into the file; empty when it was not shown.
    std::vector<std::uint32_t> TakeStillPicture(const std::string& folder, const std::string& file)
    {
        fs::current_path(folder);
        std::vector<std::uint32_t> frame;
        EXPECT_TRUE(Shoot(new CIslandScreenCamera(true), file, frame));
        QLMTest::ForgetGame();
        return frame;
    }
};

TEST_F(IslandScreenshotTest, TheIslandScreenShowsWaterLandThePanelAndTheBarButtons)
{
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(new CIslandScreenCamera(), VELMORIN_SCREENSHOT, frame));

    // The background tiles cover the whole window and the panel covers them.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), kClearColor), 0);
    int water = 0, land = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth * kIslandBottom); ++i)
    {
        const int r = Channel(frame[i], 16), g = Channel(frame[i], 8), b = Channel(frame[i], 0);
        water += b > r + 40 && b > g ? 1 : 0;
        land += g > r + 20 && g > b + 20 ? 1 : 0;
    }
    EXPECT_GT(water, 1000);
    EXPECT_GT(land, 1000);

    struct SProbe
    {
        const char* what;
        int x, y;                       // a point of the look clear of any caption
        std::uint32_t tint;             // whose hue it shows
        int captionX;                   // the centre of the caption; 0 for none
        bool (*caption)(std::uint32_t); // its letters' colour: ink on the light tints, white on the dark
    };
    const SProbe probes[] = {
        {"the panel's middle", 400, 500, 0xFF8B5A2B, 0, nullptr},
        {"Menu", 40, 586, 0xFFFF7200, 75, QLMTest::IsInk},
        {"Map", 147, 586, 0xFF8D70BF, 182, QLMTest::IsWhite},
        {"Build", 596, 586, 0xFFB0DE18, 631, QLMTest::IsInk},
        {"Tools", 702, 586, 0xFFBF4899, 737, QLMTest::IsWhite},
    };
    const auto at = [&frame](int x, int y) { return frame[static_cast<std::size_t>(y * kWidth + x)]; };
    for (const SProbe& p : probes)
    {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(HasHueOf(at(p.x, p.y), p.tint));
        if (p.captionX == 0)
            continue;
        EXPECT_GT(QLMTest::CountWhere(frame, p.captionX - 30, p.y - 8, p.captionX + 31, p.y + 9, p.caption),
                  20)
            << "the caption";
    }
}

// The art generator packs pictures into shared textures and trims their empty borders; the island
// must look the same as when every picture had a texture of its own. Only texels at the edges of
// scaled pictures may blend a little differently.
TEST_F(IslandScreenshotTest, TheIslandLooksTheSameDrawnFromPackedTexturesAsFromOneTexturePerPicture)
{
    const std::vector<std::uint32_t> packed =
        TakeStillPicture(VELMORIN_GAME_DIR, VELMORIN_SCREENSHOT_DIR "/island_packed.png");
    const std::vector<std::uint32_t> loose =
        TakeStillPicture(VELMORIN_LOOSE_GAME_DIR, VELMORIN_SCREENSHOT_DIR "/island_loose.png");
    ASSERT_EQ(packed.size(), static_cast<std::size_t>(kWidth * kHeight));
    ASSERT_EQ(loose.size(), packed.size());

    long totalDifference = 0;
    int different = 0;
    for (std::size_t i = 0; i < packed.size(); ++i)
    {
        int largest = 0;
        for (int shift : {16, 8, 0})
        {
            const int d = std::abs(Channel(packed[i], shift) - Channel(loose[i], shift));
            totalDifference += d;
            largest = std::max(largest, d);
        }
        different += largest > 24 ? 1 : 0;
    }
    const double meanDifference = static_cast<double>(totalDifference) / (3.0 * packed.size());
    EXPECT_LT(meanDifference, 0.5);
    EXPECT_LT(different, kWidth * kHeight / 500) << "pixels that differ by more than 24 in a channel";
}

} // namespace
