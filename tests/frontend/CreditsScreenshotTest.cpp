#include "frontend/CreditsScreen.h"

#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "ui/WindowSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

// The credits opened over an empty screen and moved on by 17.5 seconds, so that the game's logo
// and the first two roles stand in the window while the maker's logo has gone past its top.
class CCreditsCamera : public QLMTest::CScreenshotCamera
{
public:
    CCreditsScreen* m_pCredits = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pCredits = new CCreditsScreen("credits");
        m_pCredits->SetLayer(5.0f);
        m_pEntityManager->AddEntity(m_pCredits);
        m_pCredits->Update(17.5f);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pCredits->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

using CreditsScreenshotTest = QLMTest::CScreenshotTest;

// The roles' plum, as antialiasing leaves it only inside the letters.
bool IsRolePink(std::uint32_t color)
{
    return QLMTest::IsNear(color, QLMFramework::kParchmentAccentInk);
}

TEST_F(CreditsScreenshotTest, TheCreditsScrollInsideTheirWindowUnderTheirTitle)
{
    auto* game = new CCreditsCamera();
    std::vector<std::uint32_t> frame;
    float windowX = 0.0f, windowY = 0.0f, scroll = 0.0f;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/credits.png", frame,
                      [&]
                      {
                          windowX = game->m_pCredits->GetWindow()->GetWorldX();
                          windowY = game->m_pCredits->GetWindow()->GetWorldY();
                          scroll = game->m_pCredits->GetScroll();
                      }));
    ASSERT_EQ(windowX, 400.0f);
    ASSERT_EQ(windowY, 300.0f);
    ASSERT_GT(scroll, -20.0f);
    ASSERT_LT(scroll, -4.0f);
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };

    // Nothing beside the frame: the screen's black shows on both sides.
    int drawnBeside = 0;
    for (int y = 0; y < kScreenHeight; ++y)
    {
        for (int x = 0; x < kScreenWidth; ++x)
        {
            if ((x < 193 || x > 606) && (at(x, y) & 0x00FFFFFFu) != 0)
                ++drawnBeside;
        }
    }
    EXPECT_EQ(drawnBeside, 0);
    // The frame fits the screen: its pegs stop short of the top and bottom rows.
    int drawnAtTheEdges = 0;
    for (int x = 0; x < kScreenWidth; ++x)
    {
        for (int y : {0, 1, 2, kScreenHeight - 3, kScreenHeight - 2, kScreenHeight - 1})
            drawnAtTheEdges += (at(x, y) & 0x00FFFFFFu) != 0 ? 1 : 0;
    }
    EXPECT_EQ(drawnAtTheEdges, 0);

    // The title's ink above the clipped rectangle.
    EXPECT_GT(QLMTest::CountInk(frame, 340, 36, 460, 100), 60) << "the title";

    // The game's logo, 180 below the content's top, is painted: no parchment-white square.
    const int logoY = static_cast<int>(windowY - 300.0f + scroll + 180.0f);
    EXPECT_LT(CountWhite(frame, 260, logoY - 40, 540, logoY + 40), 280 * 80 / 10) << "the logo";

    // The roles' pink shows only inside the clipping rectangle: the first two roles inside, the
    // third cut away below it.
    int pinkInside = 0, pinkOutside = 0;
    for (int y = 0; y < kScreenHeight; ++y)
    {
        for (int x = 0; x < kScreenWidth; ++x)
        {
            if (!IsRolePink(at(x, y)))
                continue;
            const bool inside = x >= 200 && x < 600 && y >= 120 && y < 470;
            (inside ? pinkInside : pinkOutside) += 1;
        }
    }
    EXPECT_GT(pinkInside, 100);
    EXPECT_EQ(pinkOutside, 0);
}

} // namespace
