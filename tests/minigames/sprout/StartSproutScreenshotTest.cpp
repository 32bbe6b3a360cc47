/*
 * Stages the sprout start screen with fixed progress and a fixed random seed, then tests the
 * picture it leaves. The camera builds the scene and tells when it has settled. The callback given
 * to Shoot copies each flower's position and half size from the live icons into plain numbers. The
 * checks after the shot need only those numbers and the frame's pixels.
 */
#include "minigames/sprout/StartSproutScreen.h"

#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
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
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

// The meadow of a player who has just won the eleventh level and read the rules, kept once the
// butterfly has flown in to the twelfth flower: twelve flowers open, the rest closed.
class CMeadowCamera : public QLMTest::CScreenshotCamera
{
public:
    // Null until Stage succeeds; IsReadyToKeep and the test's callback both go through it
    // unchecked.
    CStartSproutScreen* m_pMeadow = nullptr;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        // Seeded before the screen is built, so that whatever its construction draws from
        // std::rand repeats from run to run.
        std::srand(5);
        SLevelProgress* progress =
            GetGameDataManager().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_SPROUT);
        progress->hint = false;
        // Counted from zero, so 11 is the twelfth flower, the same index IsReadyToKeep watches;
        // change both together.
        progress->level_cur = 11;
        m_pMeadow = new CStartSproutScreen("terrain");
        m_pMeadow->SetLayer(47.0f);
        m_pEntityManager->AddEntity(m_pMeadow);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pMeadow->GetWorldAlpha() == 1.0f && !m_pMeadow->GetIcons()[11]->GetFlyIn() &&
               CScreenshotCamera::IsReadyToKeep();
    }
};

using StartSproutScreenshotTest = QLMTest::CScreenshotTest;

// Every level's flower is painted (no white square) and clear of the buttons; PLAY and EXIT show in
// their colours with their captions.
TEST_F(StartSproutScreenshotTest, TheFlowersStandOnTheMeadowClearOfTheButtons)
{
    auto* game = new CMeadowCamera();
    std::vector<std::uint32_t> frame;
    struct SFlowerBox
    {
        QLMTest::SScreenPoint centre;
        int halfWidth, halfHeight;
    };
    std::vector<SFlowerBox> flowers;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/sprout_start.png", frame,
                      [&]
                      {
                          ResourceManager* resources = game->m_pResourceManager;
                          for (CFlowerIcon* icon : game->m_pMeadow->GetIcons())
                          {
                              const CSprite* sprite = resources->GetSprite(icon->GetFlowerSprite());
                              // A missing picture gives size 0 here, which the halfWidth check
                              // below reports for that flower.
                              const int w = sprite ? static_cast<int>(sprite->GetWidth()) : 0;
                              const int h = sprite ? static_cast<int>(sprite->GetHeight()) : 0;
                              flowers.push_back({QLMTest::ScreenPointOf(*icon), w / 2, h / 2});
                          }
                      }));
    // Without this an empty list would pass the loop below with nothing checked.
    ASSERT_EQ(flowers.size(), 49u);
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    for (std::size_t i = 0; i < flowers.size(); ++i)
    {
        SCOPED_TRACE(i);
        const SFlowerBox& flower = flowers[i];
        ASSERT_GT(flower.halfWidth, 0) << "the flower's picture exists";
        const int x = flower.centre.x, y = flower.centre.y;
        EXPECT_LT(CountWhite(frame, x - 10, y - 10, x + 10, y + 10), 20 * 20 / 2) << "no white square";
        // The buttons' corner ends at y 75 and x 335, and a flower intrudes only when it crosses
        // both limits. One centred at 300, 100 with half sizes of 30 has its top at 70 and its
        // left at 270, so it would fail.
        const bool underButtons = y - flower.halfHeight < 45 + 30 && x - flower.halfWidth < 270 + 65;
        EXPECT_FALSE(underButtons);
    }
    EXPECT_TRUE(HasHueOf(at(70 - 50, 45), 0xFFB0DE18)) << "PLAY";
    EXPECT_TRUE(HasHueOf(at(270 - 50, 45), 0xFFFF7200)) << "EXIT";
    EXPECT_GT(QLMTest::CountInk(frame, 20, 20, 120, 70), 20) << "its caption";
}

} // namespace
