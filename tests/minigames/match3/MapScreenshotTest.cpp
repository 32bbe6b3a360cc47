#include "minigames/match3/StartMiniGameScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

// The level map of a player who has just won the sixth level and read the rules, kept once the
// tiger has walked to the seventh spot.
class CMapCamera : public QLMTest::CScreenshotCamera
{
public:
    CStartMiniGameScreen* m_pMap = nullptr;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        SLevelProgress* progress =
            GetGameDataManager().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_REPLACE);
        progress->hint = false;
        progress->level_cur = 6;
        m_pMap = new CStartMiniGameScreen("terrain");
        m_pMap->SetLayer(47.0f);
        m_pEntityManager->AddEntity(m_pMap);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pMap->GetWorldAlpha() == 1.0f && !m_pMap->GetTigerWalk() &&
               CScreenshotCamera::IsReadyToKeep();
    }
};

using MapScreenshotTest = QLMTest::CScreenshotTest;

// Every spot of the list is drawn on the mountain (no white square, not the sky's blue), none of
// them under the buttons; PLAY and EXIT show in their colours with their captions.
TEST_F(MapScreenshotTest, TheSpotsClimbTheMountainClearOfTheButtons)
{
    auto* game = new CMapCamera();
    std::vector<std::uint32_t> frame;
    std::vector<QLMTest::SScreenPoint> spots;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/match3_map.png", frame,
                      [&]
                      {
                          for (CMiniGameMapIcon* icon : game->m_pMap->GetIcons())
                              spots.push_back(QLMTest::ScreenPointOf(*icon));
                      }));
    ASSERT_EQ(spots.size(), 12u);
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    for (std::size_t i = 0; i < spots.size(); ++i)
    {
        SCOPED_TRACE(i);
        const QLMTest::SScreenPoint spot = spots[i];
        EXPECT_LT(CountWhite(frame, spot.x - 18, spot.y - 18, spot.x + 18, spot.y + 18), 36 * 36 / 10)
            << "no white square";
        const std::uint32_t middle = at(spot.x, spot.y);
        EXPECT_FALSE(QLMTest::Channel(middle, 0) > QLMTest::Channel(middle, 16) + 40) << "not the sky";
        const bool underButtons = spot.y - 18 < 45 + 30 && spot.x - 18 < 270 + 65;
        EXPECT_FALSE(underButtons);
    }
    EXPECT_TRUE(HasHueOf(at(70 - 50, 45), 0xFFB0DE18)) << "PLAY";
    EXPECT_TRUE(HasHueOf(at(270 - 50, 45), 0xFFFF7200)) << "EXIT";
    EXPECT_GT(QLMTest::CountInk(frame, 20, 20, 120, 70), 20) << "its caption";
}

} // namespace
