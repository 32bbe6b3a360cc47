/*
 * Stages the island's produce in one view, keeps a picture of it and checks the picture by
 * counting yellow pixels. Stage sets the scene and remembers its objects, and IsReadyToKeep, which
 * needs those objects, holds the picture back until the sparkle is visible and then notes where
 * things are on the screen. The test copies these points out through the callback given to Shoot
 * and searches the frame around them.
 */
#include "objects/Garden.h"

#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "kit/ParticleSystem.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

using QLMTest::Channel;
using QLMTest::kScreenWidth;

using namespace QLMFramework;

using QLMTest::ScreenPointOf;
using QLMTest::SScreenPoint;

// The game on the real core: on the starting island a ripe garden, a working mill and a baking
// oven stand by a banana palm, with a revealed precious stone sparkling in front of them. The clock
// runs until the stone has sparkled, then the picture is kept.
class CProduceCamera : public QLMTest::CScreenshotCamera
{
public:
    // The three points are taken when the picture is accepted, not when the scene is set, so that
    // they fit the frame that is kept.
    SScreenPoint m_Garden;
    SScreenPoint m_Palm;
    SScreenPoint m_Stone;
    bool m_bMillWorks = false;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        if (!world)
            return false;
        CPalmEntity* palm = QLMTest::FindPalm(*world, CPalmEntity::YIELD_BANANAS);
        if (!palm)
            return false;
        m_pPalm = palm;
        const CVector near = palm->m_Cell;
        // Keeps the buildings close enough for one picture: less than 16 cells to the side and 10
        // up or down. With the palm at (50, 40), the cell (65, 49) is accepted and (66, 49) is
        // not.
        const auto nearPalm = [&near](const CVector& cell)
        { return std::fabs(cell.x - near.x) < 16.0f && std::fabs(cell.y - near.y) < 10.0f; };
        auto* garden = dynamic_cast<CGardenEntity*>(QLMTest::BuildNearMiddle(*world, GARTEN, nearPalm));
        auto* mill = dynamic_cast<CMillEntity*>(QLMTest::BuildNearMiddle(*world, MILL, nearPalm));
        auto* oven = dynamic_cast<COvenEntity*>(QLMTest::BuildNearMiddle(*world, OVEN, nearPalm));
        // A building that could not be placed and one of another type both end as null after the
        // cast, so one check covers them.
        if (!garden || !mill || !oven || world->m_PuzzleParts.empty())
            return false;
        garden->SetState(CGardenEntity::kRipe);
        mill->SetWheatCount(3);
        // Noted right after the wheat is given, since the test itself gets to look only once the
        // picture is taken.
        m_bMillWorks = mill->GetWorkTimer() != nullptr;
        oven->SetMealCount(2);
        oven->SetBreadCount(1);
        m_pGarden = garden;

        const CVector middle((garden->m_Cell.x + mill->m_Cell.x + oven->m_Cell.x + near.x) / 4.0f,
                             (garden->m_Cell.y + mill->m_Cell.y + oven->m_Cell.y + near.y) / 4.0f);
        CVector free;
        // The stone is wanted three cells below the middle of the group, which puts it in front,
        // but takes the nearest free cell.
        if (!world->m_pNet->FindNearestFreeCell(CVector(middle.x, middle.y + 3.0f), free))
            return false;
        m_pStone = world->m_PuzzleParts.front();
        m_pStone->PlaceAtCell(free);
        // Cells become world units at 20 each. The view's centre goes one cell further up, so the
        // group sits a little lower in the picture.
        world->CenterViewOn(CVector(middle.x * 20.0f, middle.y * 20.0f - 20.0f));
        return true;
    }

    bool IsReadyToKeep() override
    {
        const CParticleEntityEx* sparkle = m_pStone->GetSparkle();
        // One particle could be missed in a still picture, so at least three must be alive.
        if (!sparkle || !sparkle->GetSystem() || sparkle->GetSystem()->GetParticlesAlive() < 3)
            return false;
        m_Garden = ScreenPointOf(*m_pGarden);
        m_Palm = ScreenPointOf(*m_pPalm);
        m_Stone = ScreenPointOf(*m_pStone);
        return true;
    }

private:
    CGardenEntity* m_pGarden = nullptr;
    CPalmEntity* m_pPalm = nullptr;
    CPuzzlePartEntity* m_pStone = nullptr;
};

using ProduceScreenshotTest = QLMTest::CScreenshotTest;

// Counts the pixels of the box round the spot that the test accepts.
template <class Accept>
int CountPixels(const std::vector<std::uint32_t>& frame, const SScreenPoint& spot, int left, int top,
                int right, int bottom, Accept accept)
{
    int count = 0;
    // The box is given as offsets from the spot, with right and bottom left out, and is cut to the
    // frame: a spot at x 10 with left -20 starts at 0, so no index falls outside the picture.
    for (int y = std::max(0, spot.y + top); y < std::min(QLMTest::kScreenHeight, spot.y + bottom); ++y)
        for (int x = std::max(0, spot.x + left); x < std::min(kScreenWidth, spot.x + right); ++x)
            count += accept(frame[static_cast<std::size_t>(y * kScreenWidth + x)]) ? 1 : 0;
    return count;
}

bool IsYellow(std::uint32_t c)
{
    // Yellow is strong in the two upper channels and weak in the lowest: 0xFFC83C passes, while
    // white fails on its lowest channel.
    return Channel(c, 16) > 170 && Channel(c, 8) > 140 && Channel(c, 0) < 90;
}

TEST_F(ProduceScreenshotTest, PalmsBearFruitTheGardenIsRipeTheMillWorksAndAStoneSparkles)
{
    auto* game = new CProduceCamera();
    std::vector<std::uint32_t> frame;
    bool millWorks = false;
    SScreenPoint garden, palm, stone;
    ASSERT_TRUE(Shoot(game, VELMORIN_SCREENSHOT, frame,
                      [&]
                      {
                          // Everything needed later is copied here; the camera is not touched
                          // after Shoot returns.
                          garden = game->m_Garden;
                          palm = game->m_Palm;
                          stone = game->m_Stone;
                          millWorks = game->m_bMillWorks;
                      }));
    EXPECT_TRUE(millWorks);
    for (const SScreenPoint& spot : {garden, palm, stone})
    {
        EXPECT_GT(spot.x, 0);
        EXPECT_LT(spot.x, kScreenWidth);
        EXPECT_GT(spot.y, 0);
        EXPECT_LT(spot.y, 468) << "above the panel";
    }
    // The ripe maize's cobs over the garden's bed, and the bananas under the palm's crown.
    EXPECT_GT(CountPixels(frame, garden, -20, -60, 100, 60, IsYellow), 40) << "ripe maize";
    // This box lies wholly above the palm's point, 60 by 70 pixels, so a little under one percent
    // of it must be yellow.
    EXPECT_GT(CountPixels(frame, palm, -20, -100, 40, -30, IsYellow), 40) << "bananas";
}

} // namespace
