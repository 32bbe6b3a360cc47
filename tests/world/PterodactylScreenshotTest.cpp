/*
 * Takes a picture of the pterodactyls' nest with its stone and one flyer beside it, and checks
 * that both are in view and drawn with their art. The camera's Stage finds and places them, the
 * callback given to Shoot notes their screen points, and the test counts white pixels around each
 * point.
 */
#include "objects/Pterodactyl.h"

#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The nest in the rock ring with the new game's stone, the view on it, and a pterodactyl of the
// island set flying just above it.
class CNestCamera : public QLMTest::CScreenshotCamera
{
public:
    CNestPterodactlyEntity* m_pNest = nullptr;
    CPterodactylEntity* m_pFlyer = nullptr;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenNewGameIsland();
        if (!world)
            return false;
        m_pNest = dynamic_cast<CNestPterodactlyEntity*>(world->FindObjectOfKind(PTERODACTYL_NEST));
        // The null check has to come first, as HasStone is asked of the nest itself.
        if (!m_pNest || !m_pNest->HasStone() || world->m_Pterodactyls.empty())
            return false;
        m_pFlyer = world->m_Pterodactyls.front();
        m_pFlyer->SetPosition(m_pNest->m_fX + 150.0f, m_pNest->m_fY - 40.0f);
        // The centre lies between the two: the nest comes 60 units to its left and the flyer, 150
        // from the nest, 90 to its right.
        world->CenterViewOn(CVector(m_pNest->m_fX + 60.0f, m_pNest->m_fY - 40.0f));
        return true;
    }
};

using PterodactylScreenshotTest = QLMTest::CScreenshotTest;

TEST_F(PterodactylScreenshotTest, TheNestWithItsStoneAndAPterodactylOverhead)
{
    auto* game = new CNestCamera();
    std::vector<std::uint32_t> frame;
    QLMTest::SScreenPoint stone, flyer;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/pterodactyl_nest.png", frame,
                      [&]
                      {
                          stone = QLMTest::ScreenPointOf(*game->m_pNest->GetStone());
                          flyer = QLMTest::ScreenPointOf(*game->m_pFlyer->GetFlyAnimation());
                      }));
    for (const QLMTest::SScreenPoint& point : {stone, flyer})
    {
        EXPECT_GT(point.x, 0);
        EXPECT_LT(point.x, QLMTest::kScreenWidth);
        EXPECT_GT(point.y, 0);
        EXPECT_LT(point.y, 468);
    }
    // A picture missing from the art would show as a white square.
    EXPECT_LT(QLMTest::CountWhite(frame, stone.x - 20, stone.y - 20, stone.x + 20, stone.y + 20), 20)
        << "the stone";
    // The box is 100 by 100 pixels, so 40 white ones are a trace, while a white square in place of
    // the flyer would go far beyond that.
    EXPECT_LT(QLMTest::CountWhite(frame, flyer.x - 50, flyer.y - 50, flyer.x + 50, flyer.y + 50), 40)
        << "the pterodactyl";
}

} // namespace
