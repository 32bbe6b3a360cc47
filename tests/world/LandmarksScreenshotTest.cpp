#include "world/TerrainEntity.h"

#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Camp.h"
#include "objects/Object.h"
#include "objects/Tools.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The starting island with a well, a lit camp and the first totem put up side by side near its
// middle, the view on them, and the lance just turning up. The clock runs for a second and a half so that the
// fire is ablaze and the well's droplets are in the air.
class CLandmarksCamera : public QLMTest::CScreenshotCamera
{
public:
    CVector m_Camp;
    CToolsEntity* m_pLance = nullptr;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenNewGameIsland();
        if (!world)
            return false;
        if (world->m_pProfile)
            world->m_pProfile->m_Cargo.AddGrass(3);
        CObject* well = QLMTest::BuildNearMiddle(*world, WELL);
        auto* camp = dynamic_cast<CCampEntity*>(QLMTest::BuildNearMiddle(*world, CAMP));
        if (!well || !camp)
            return false;
        // A few rows behind the well, so that all three fit between the task button and the band.
        const CVector near = well->m_Cell;
        CObject* totem = QLMTest::BuildNearMiddle(*world, TOTEM_1,
                                                  [&near](const CVector& cell) {
                                                      return std::abs(cell.x - near.x) <= 12.0f &&
                                                             cell.y >= near.y - 8.0f &&
                                                             cell.y <= near.y - 4.0f;
                                                  });
        if (!totem)
            return false;
        camp->LightFire();
        m_pLance = world->FindToolsById(TOOLS_LANCE);
        if (!m_pLance)
            return false;
        m_pLance->m_SpawnPositions = {well->m_Cell + CVector(-5.0f, 2.0f)};
        // Their feet centred: the pictures rise from there, so the three fill the island's part of
        // the screen above the band.
        float left = well->m_fX, right = well->m_fX, top = well->m_fY, bottom = well->m_fY;
        for (const CObject* object : {static_cast<CObject*>(camp), totem})
        {
            left = std::min(left, object->m_fX);
            right = std::max(right, object->m_fX);
            top = std::min(top, object->m_fY);
            bottom = std::max(bottom, object->m_fY);
        }
        world->CenterViewOn(CVector((left + right) / 2.0f, (top + bottom) / 2.0f));
        m_Camp = CVector(camp->GetWorldX(), camp->GetWorldY());
        return true;
    }

    bool IsReadyToKeep() override
    {
        // The lance turns up beside the well half a second before the picture, in its golden burst.
        constexpr int kRevealPictures = 60;
        constexpr int kBlazingPictures = 90;
        if (++m_nBlazing == kRevealPictures && m_pLance)
            m_pLance->RelocateRandomly();
        return m_nBlazing == kBlazingPictures;
    }

private:
    int m_nBlazing = 0;
};

using LandmarksScreenshotTest = QLMTest::CScreenshotTest;

// Pixels of the box whose red stands well above their blue: flames.
int CountFlame(const std::vector<std::uint32_t>& frame, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, QLMTest::kScreenHeight); ++y)
    {
        for (int x = std::max(left, 0); x < std::min(right, QLMTest::kScreenWidth); ++x)
        {
            const std::uint32_t c = frame[static_cast<std::size_t>(y * QLMTest::kScreenWidth + x)];
            count += QLMTest::Channel(c, 16) > 200 && QLMTest::Channel(c, 0) < 120 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(LandmarksScreenshotTest, AWellALitCampAndTheFirstTotem)
{
    auto* game = new CLandmarksCamera();
    std::vector<std::uint32_t> frame;
    CVector camp;
    CVector lance;
    bool lanceAppearing = false;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/landmarks.png", frame,
                      [&]
                      {
                          camp = game->m_Camp;
                          lance = CVector(game->m_pLance->GetWorldX(), game->m_pLance->GetWorldY());
                          lanceAppearing = game->m_pLance->IsAppearing() && !game->m_pLance->m_bHidden;
                      }));
    EXPECT_TRUE(lanceAppearing);
    EXPECT_GT(lance.x, 0.0f);
    EXPECT_LT(lance.x, 800.0f);
    EXPECT_GT(lance.y, 0.0f);
    EXPECT_LT(lance.y, 470.0f);
    // The flames rise from the fire pit on the camp's right.
    const int x = static_cast<int>(camp.x) + 77;
    const int y = static_cast<int>(camp.y);
    EXPECT_GT(CountFlame(frame, x - 30, y - 70, x + 30, y + 10), 30) << "the fire";
}

} // namespace
