#include "world/TerrainScreen.h"

#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "platform/SdlCore.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"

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
using QLMTest::WriteScreenshot;

using QLMFramework::CEntity;
using QLMFramework::CGameApp;
using QLMFramework::CTerrainScreen;
using QLMFramework::GameDataManager;

namespace fs = std::filesystem;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The island's part of the screen: the panel's buttons take presses below this line.
constexpr int kIslandBottom = 468;
constexpr std::uint32_t kClearColor = 0xFF000000;
// Pictures drawn at full opacity before the one kept, and the most pictures a run may take.
constexpr int kShownPictures = 3;
constexpr int kMaxPictures = 1000;

// The game on the real core. On its first frame, once the boot screen has joined the entity list,
// it ends that screen and opens the island screen on the starting island as the game does; the
// picture drawn after the screen has faded in is read back, and the game quits. A still camera
// stops the game's clock as the island opens and shows it at once, so every run draws the island
// exactly as it was loaded, whatever the frame times.
class CIslandScreenCamera : public CGameApp
{
public:
    explicit CIslandScreenCamera(bool still = false) : m_bStill(still) {}

    bool OnFrame(float dt) override
    {
        CGameApp::OnFrame(dt);
        if (!m_bOpened)
        {
            m_bOpened = true;
            if (m_bStill)
            {
                m_pCore->Random_Seed(7);
                std::srand(7);
            }
            OpenIsland();
            if (m_bStill && m_pScreen)
            {
                m_fTimeScale = 0.0f;
                m_pScreen->SetAlpha(1.0f);
            }
        }
        return false;
    }

    bool OnRender() override
    {
        ++m_nPictures;
        if (m_pScreen && m_pScreen->GetWorldAlpha() == 1.0f && ++m_nShownPictures == kShownPictures)
        {
            m_Frame = QLMTest::ReadScreen(*static_cast<QLMPlatform::CSdlCore*>(m_pCore), kWidth, kHeight);
            m_bQuit = true;
        }
        if (m_nPictures >= kMaxPictures)
            m_bQuit = true;
        return false;
    }

    CTerrainScreen* m_pScreen = nullptr;
    bool m_bLoaded = false;
    int m_nPictures = 0;
    // 0xFFRRGGBB, row by row from the top; empty until it was read.
    std::vector<std::uint32_t> m_Frame;

private:
    void OpenIsland()
    {
        if (!QLMTest::SkipToPlayer(*this))
            return;
        m_pScreen = QLMTest::OpenIslandScreen(*this);
        m_bLoaded = m_pScreen->m_pWorld->LoadFromFile("data\\Map\\island_1.xml");
    }

    bool m_bStill;
    bool m_bOpened = false;
    int m_nShownPictures = 0;
};

class IslandScreenshotTest : public QLMTest::CScreenshotTest
{
protected:
    // The still island drawn from the game folder given; empty when it was not shown.
    static std::vector<std::uint32_t> TakeStillPicture(const std::string& folder)
    {
        fs::current_path(folder);
        auto* game = new CIslandScreenCamera(true);
        if (game->Init())
            game->Run();
        std::vector<std::uint32_t> frame = game->m_bLoaded ? game->m_Frame : std::vector<std::uint32_t>();
        delete game;
        QLMTest::ForgetGame();
        return frame;
    }
};

TEST_F(IslandScreenshotTest, TheIslandScreenShowsWaterLandThePanelAndTheBarButtons)
{
    auto* game = new CIslandScreenCamera();
    const bool started = game->Init();
    if (started)
        game->Run();
    const bool loaded = game->m_bLoaded;
    const int pictures = game->m_nPictures;
    const std::vector<std::uint32_t> frame = game->m_Frame;
    delete game;
    ASSERT_TRUE(started) << QLMTest::ReadFile(m_Home.Path() + "QLM Brundt/Tuskvale/app.log");
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(frame.empty()) << "the screen had not faded in after " << pictures << " pictures";
    EXPECT_TRUE(WriteScreenshot(VELMORIN_SCREENSHOT, kWidth, kHeight, frame)) << VELMORIN_SCREENSHOT;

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
    const std::vector<std::uint32_t> packed = TakeStillPicture(VELMORIN_GAME_DIR);
    const std::vector<std::uint32_t> loose = TakeStillPicture(VELMORIN_LOOSE_GAME_DIR);
    ASSERT_EQ(packed.size(), static_cast<std::size_t>(kWidth * kHeight));
    ASSERT_EQ(loose.size(), packed.size());
    EXPECT_TRUE(WriteScreenshot(VELMORIN_SCREENSHOT_DIR "/island_packed.png", kWidth, kHeight, packed));
    EXPECT_TRUE(WriteScreenshot(VELMORIN_SCREENSHOT_DIR "/island_loose.png", kWidth, kHeight, loose));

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
