#include "frontend/LoadScreen.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Animation.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

using namespace QLMFramework;

// The bar's segments: the first in the middle of x 70, each 27 further, all in the middle of y 580.
constexpr int kBarLeft = 70;
constexpr int kBarStep = 27;
constexpr int kBarY = 580;
constexpr int kBarSegments = 24;

// The loading screen, fully shown, half way through its groups: there the title logo is called in
// ahead of time, its entrance taken to its end, showing the sun risen behind the mask, and the
// picture is kept once it has been drawn.
class CLoadingCamera : public QLMTest::CScreenshotCamera
{
public:
    bool OnFrame(float dt) override
    {
        CScreenshotCamera::OnFrame(dt);
        constexpr int kHalfTheGroups = 15;
        if (!m_pLoading || m_nLogoPicture || m_pLoading->GetGroupIndex() < kHalfTheGroups)
            return false;
        m_pLoading->BuildLogo();
        CAnimEntity* logo = m_pLoading->GetLogo();
        for (CEntity* child : logo->m_Children)
        {
            if (auto* entrance = dynamic_cast<CAnimationEffector*>(child))
                entrance->RewindBackward();
        }
        if (CAnimation* animation = logo->GetAnimation())
            animation->SetFrame(-1);
        // Taken in during the next frame's update, then drawn.
        m_nLogoPicture = m_nPictures + 2;
        return false;
    }

    CLoadScreen* m_pLoading = nullptr;
    int m_nLogoPicture = 0;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pLoading = new CLoadScreen();
        m_pLoading->SetAlpha(1.0f);
        m_pEntityManager->AddEntity(m_pLoading);
        return true;
    }
    bool IsReadyToKeep() override { return m_nLogoPicture && m_nPictures >= m_nLogoPicture; }
};

std::uint32_t At(const std::vector<std::uint32_t>& frame, int x, int y)
{
    return frame[static_cast<std::size_t>(y * kScreenWidth + x)];
}

// The segments are dark wood on the pale sand strip.
bool IsDark(std::uint32_t color)
{
    return Channel(color, 16) + Channel(color, 8) + Channel(color, 0) < 400;
}

using LoadScreenshotTest = QLMTest::CScreenshotTest;

TEST_F(LoadScreenshotTest, TheBarGrowsAlongTheSandUnderTheLogoAndTheGamesName)
{
    auto* game = new CLoadingCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/loading.png", frame));

    // A run of segments from the left, about half the bar, on the line y 580 and not above it.
    int segments = 0;
    while (segments < kBarSegments && IsDark(At(frame, kBarLeft + segments * kBarStep, kBarY)))
        ++segments;
    EXPECT_GE(segments, 10);
    EXPECT_LE(segments, 16);
    for (int k = 0; k < kBarSegments; ++k)
    {
        const int x = kBarLeft + k * kBarStep;
        EXPECT_EQ(IsDark(At(frame, x, kBarY)), k < segments) << "segment " << k;
        EXPECT_FALSE(IsDark(At(frame, x, kBarY - 12))) << "the sand above segment " << k;
    }

    // The logo in the middle, the plate with the name under it: pictures, no white squares.
    EXPECT_LT(CountWhite(frame, 300, 200, 500, 400), 200 * 200 / 5);
    EXPECT_LT(CountWhite(frame, 190, 455, 620, 555), 430 * 100 / 20);
    EXPECT_TRUE(HasHueOf(At(frame, 400, 330), 0xB8763E)) << "the mask's wood";
    EXPECT_TRUE(HasHueOf(At(frame, 205, 530), 0xCC9452)) << "the name's plate";
}

} // namespace
