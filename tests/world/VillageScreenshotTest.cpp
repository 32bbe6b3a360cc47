#include "objects/Hut.h"

#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "platform/SdlCore.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::kScreenWidth;

using namespace QLMFramework;

// Enough of everything for every basket and all three piles.
constexpr float kFood = 50.0f;
constexpr std::int32_t kMaterial = 500;

// The game on the real core with its clock stopped: on the starting island a hut with its curtain,
// the kindergarten with a girl on its swing and both depots full, in the middle of the view.
class CVillageCamera : public QLMTest::CScreenshotCamera
{
public:
    // Where the swing stands on the screen.
    int m_nSwingX = 0;
    int m_nSwingY = 0;
    bool m_bSwinging = false;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        if (!world)
            return false;
        SCargo& stock = GetGameDataManager().GetActiveProfile()->m_Cargo;
        for (const std::int32_t food :
             {WANT_EAT_BANAN, WANT_EAT_COCO, WANT_EAT_EGGS, WANT_EAT_FISH, WANT_EAT_BAKE})
            stock.AddByKind(food, kFood);
        stock.AddWood(kMaterial);
        stock.AddStones(kMaterial);
        stock.AddSkins(kMaterial);

        auto* kindergarten =
            dynamic_cast<CKinderGartenEntity*>(QLMTest::BuildNearMiddle(*world, KINDER_GARTEN));
        if (!kindergarten)
            return false;
        auto* swing = dynamic_cast<CSwingEntity*>(QLMTest::BuildNearMiddle(
            *world, SWING, [kindergarten](const CVector& cell) { return kindergarten->ContainsCell(cell); }));
        // The rest as near the swing as it fits, so the whole village is in view.
        const auto nearSwing = [&swing](const CVector& cell) {
            return swing && std::abs(cell.x - swing->m_Cell.x) < 22.0f &&
                   std::abs(cell.y - swing->m_Cell.y) < 12.0f;
        };
        if (!swing)
            return false;
        CVector sum = swing->m_Cell;
        for (const std::int32_t kind : {HUT_1, HUT_DEPOT_EAT, HUT_DEPOT_WOOD})
        {
            const CObject* built = QLMTest::BuildNearMiddle(*world, kind, nearSwing);
            if (!built)
                return false;
            sum = sum + built->m_Cell;
        }
        SHumanLook look;
        look.m_bSex = false;
        world->RandomizeAppearance(look);
        CHumanEntity* child =
            world->AddHuman(swing->m_Cell, world->GetNextHumanId(), 5.0f, false, look, "Ena", 0);
        if (!child)
            return false;
        child->SetHidden(true);
        m_bSwinging = swing->SeatChild(child->GetId());
        // The middle of the four, a little lower so the panel at the bottom hides none of them.
        world->CenterViewOn(CVector(sum.x * 5.0f, sum.y * 5.0f + 10.0f));
        m_nSwingX = static_cast<int>(swing->GetWorldX());
        m_nSwingY = static_cast<int>(swing->GetWorldY());
        m_fTimeScale = 0.0f;
        return true;
    }
};

using VillageScreenshotTest = QLMTest::CScreenshotTest;

// The girl on the swing is drawn over the seat: her body's pixels differ from the ropes' picture of
// an empty swing, which is not drawn while she sits.
TEST_F(VillageScreenshotTest, TheVillageShowsItsCurtainsStockAndAChildSwinging)
{
    auto* game = new CVillageCamera();
    std::vector<std::uint32_t> frame;
    int swingX = 0, swingY = 0;
    bool swinging = false;
    ASSERT_TRUE(Shoot(game, VELMORIN_SCREENSHOT, frame,
                      [&]
                      {
                          swingX = game->m_nSwingX;
                          swingY = game->m_nSwingY;
                          swinging = game->m_bSwinging;
                      }));
    EXPECT_TRUE(swinging);
    ASSERT_GT(swingX, 20);
    ASSERT_LT(swingX, kScreenWidth - 20);
    ASSERT_GT(swingY, 60);
    ASSERT_LT(swingY + 60, 468);
    // The child's light, tinted body fills part of the box where it sits.
    int figure = 0;
    for (int y = swingY + 20; y < swingY + 60; ++y)
    {
        for (int x = swingX - 15; x < swingX + 15; ++x)
        {
            const std::uint32_t c = frame[static_cast<std::size_t>(y * kScreenWidth + x)];
            figure += Channel(c, 16) > 120 && Channel(c, 16) > Channel(c, 0) + 20 ? 1 : 0;
        }
    }
    EXPECT_GT(figure, 40) << "the swinging child";
}

} // namespace
