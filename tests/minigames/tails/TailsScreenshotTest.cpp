#include "minigames/tails/TailsScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "minigames/tails/BttnTail.h"
#include "platform/Core.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

constexpr int kCellX[3] = {270, 400, 530};
constexpr int kCellY[3] = {168, 300, 430};
// Their shuffles leave the gap in the top left corner and in the centre.
constexpr int kCornerGapSeed = 2;
constexpr int kCentreGapSeed = 1;
// Its hundred shuffling slides come back to the finished picture.
constexpr int kSolvedSeed = 85984;

// The sliding board as the main menu's list opens it for a player who has read its rules, kept
// once it has faded in; when asked, kept once the finished picture has lit up and its stones
// sparkle.
class CTailsCamera : public QLMTest::CScreenshotCamera
{
public:
    CTailsCamera(int seed, bool awaitLit) : m_nSeed(seed), m_bAwaitLit(awaitLit) {}

    CTailsScreen* m_pGame = nullptr;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        GetGameDataManager().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_TAILS)->hint = false;
        m_pCore->Random_Seed(m_nSeed);
        m_pGame = new CTailsScreen();
        m_pGame->SetLayer(47.0f);
        m_pEntityManager->AddEntity(m_pGame);
        return true;
    }
    // Lit: the centre gem on its last frame and the stones half-way through their sparkle.
    bool IsReadyToKeep() override
    {
        const CAnimation* gem = m_pGame->GetCentreGem()->GetAnimation();
        const CBttnTail* corner = m_pGame->GetTileAt(0, 0);
        const CAnimation* stone = corner ? corner->GetOverlay()->GetAnimation() : nullptr;
        const bool lit = gem && gem->GetFrame() == gem->GetFrames() - 1 && stone &&
                         stone->GetFrame() == stone->GetFrames() / 2;
        return m_pGame->GetWorldAlpha() == 1.0f && (lit || !m_bAwaitLit) &&
               CScreenshotCamera::IsReadyToKeep();
    }

private:
    int m_nSeed;
    bool m_bAwaitLit;
};

using TailsScreenshotTest = QLMTest::CScreenshotTest;

int Brightness(std::uint32_t c)
{
    return (Channel(c, 16) + Channel(c, 8) + Channel(c, 0)) / 3;
}

// The mean brightness of a square around the point.
int MeanBrightness(const std::vector<std::uint32_t>& frame, int x, int y, int half)
{
    int sum = 0, count = 0;
    for (int py = y - half; py < y + half; ++py)
    {
        for (int px = x - half; px < x + half; ++px, ++count)
            sum += Brightness(frame[static_cast<std::size_t>(py * kScreenWidth + px)]);
    }
    return sum / count;
}

// Eight painted pieces (no white square) stand in their sockets, the empty socket is a dark
// hollow wherever it lies, the centre too, and EXIT sits top left in its enabled colour with its
// caption.
TEST_F(TailsScreenshotTest, TheShuffledPiecesStandInTheAltarsRecess)
{
    const struct
    {
        int seed;
        const char* file;
    } cases[] = {{kCornerGapSeed, "/tails_shuffled.png"}, {kCentreGapSeed, "/tails_shuffled_centre_gap.png"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        auto* game = new CTailsCamera(c.seed, false);
        std::vector<std::uint32_t> frame;
        std::vector<bool> filled;
        ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + c.file, frame,
                          [&]
                          {
                              for (int cell = 0; cell < 9; ++cell)
                                  filled.push_back(game->m_pGame->GetTileAt(cell / 3, cell % 3) != nullptr);
                          }));
        ASSERT_EQ(filled.size(), 9u);
        for (int cell = 0; cell < 9; ++cell)
        {
            SCOPED_TRACE(cell);
            const int x = kCellX[cell % 3], y = kCellY[cell / 3];
            EXPECT_LT(CountWhite(frame, x - 60, y - 60, x + 60, y + 60), 120 * 120 / 20) << "no white square";
            if (filled[static_cast<std::size_t>(cell)])
                EXPECT_GT(MeanBrightness(frame, x, y, 50), 70) << "a piece of the bright picture";
            else
                EXPECT_LT(MeanBrightness(frame, x, y, 50), 60) << "the empty socket";
        }
        const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
        EXPECT_TRUE(HasHueOf(at(70 - 50, 45), 0xFF00FFE5)) << "EXIT, clickable at once";
        EXPECT_GT(QLMTest::CountInk(frame, 20, 20, 120, 70), 20) << "its caption";
    }
}

// The finished picture lights up: its middle glows brighter than the pieces round it, and the
// button is gone.
TEST_F(TailsScreenshotTest, TheFinishedPictureLightsUp)
{
    auto* game = new CTailsCamera(kSolvedSeed, true);
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/tails_solved.png", frame));
    const int middle = MeanBrightness(frame, 400, 300, 40);
    // At rest the sun's face comes to about 170.
    EXPECT_GT(middle, 190);
    for (int cell = 0; cell < 9; ++cell)
    {
        if (cell == 4)
            continue;
        SCOPED_TRACE(cell);
        const int x = kCellX[cell % 3], y = kCellY[cell / 3];
        EXPECT_LT(CountWhite(frame, x - 60, y - 60, x + 60, y + 60), 120 * 120 / 10);
        EXPECT_LT(MeanBrightness(frame, x, y, 40), middle);
    }
    EXPECT_LT(CountWhite(frame, 20, 20, 120, 70), 5) << "no button";
}

} // namespace
