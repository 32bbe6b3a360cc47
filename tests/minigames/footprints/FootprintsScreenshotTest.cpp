#include "minigames/footprints/AnimalsScreen.h"

#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/footprints/BttnFoot.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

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
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

// The footprints game as the main menu's list opens it for a player who has read its rules, one
// tile chosen for a swap, kept once the game has faded in.
class CFootprintsCamera : public QLMTest::CScreenshotCamera
{
public:
    CAnimalsScreen* m_pGame = nullptr;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        std::srand(3);
        GetGameDataManager().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_ANIMALS)->hint = false;
        m_pGame = new CAnimalsScreen();
        m_pGame->SetLayer(47.0f);
        m_pEntityManager->AddEntity(m_pGame);
        m_pGame->GetTiles()[2]->SetSelected(true);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pGame->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

using FootprintsScreenshotTest = QLMTest::CScreenshotTest;

// Six tiles stand on their slots, painted (no white square), the chosen one greyer than the rest;
// EXIT sits top left in its enabled colour with its caption.
TEST_F(FootprintsScreenshotTest, SixTilesStandInARowOverTheClearing)
{
    auto* game = new CFootprintsCamera();
    std::vector<std::uint32_t> frame;
    std::vector<int> slots;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/footprints.png", frame,
                      [&]
                      {
                          for (const CBttnFoot* tile : game->m_pGame->GetTiles())
                              slots.push_back(tile->m_nSlot);
                      }));
    ASSERT_EQ(slots.size(), 6u);
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    const auto saturation = [](std::uint32_t c)
    {
        const int r = Channel(c, 16), g = Channel(c, 8), b = Channel(c, 0);
        return std::max({r, g, b}) - std::min({r, g, b});
    };
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        SCOPED_TRACE(i);
        const int x = static_cast<int>(CBttnFoot::SlotX(slots[i]));
        const int y = static_cast<int>(CBttnFoot::kSlotY);
        EXPECT_LT(CountWhite(frame, x - 45, y - 55, x + 45, y + 55), 90 * 110 / 10) << "no white square";
        // The tile's stone, not the ledge behind it, at its middle.
        EXPECT_LT(saturation(at(x, y - 40)), 90);
    }
    EXPECT_TRUE(HasHueOf(at(70 - 50, 45), 0xFF00FFE5)) << "EXIT, clickable at once";
    EXPECT_GT(QLMTest::CountInk(frame, 20, 20, 120, 70), 20) << "its caption";
}

} // namespace
