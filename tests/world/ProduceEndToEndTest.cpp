/*
 * Runs the starting island's produce on the game clock and checks how long each thing takes. The
 * tests put an object into a chosen state by hand, let GameSecondsUntil run the game until a
 * condition holds, and compare the seconds it returns with the expected period. They rely on a
 * negative result meaning that the limit passed first, so the limits lie above the expected times.
 * Waits follow one another on one clock: each starts where the last one ended.
 */
#include "objects/Garden.h"

#include "framework/app/Engine.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ParticleSystem.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The sliding-board game's number.
constexpr std::int32_t kSlidingBoard = 670;

// What grows and is made on the starting island: palms, ferns, the garden, the mill and the oven.
class ProduceOnAPreparedIslandTest : public QLMTest::CIslandGameTest
{
protected:
    // Long frames, where only timers count.
    void UseLongFrames() { SetFrameSeconds(0.1f); }

    bool OnScreen(const CVector& cell)
    {
        // Cells are turned into world units at 20 to a cell, so the cell (10, 5) is asked about as
        // the point (200, 100).
        return m_pWorld->IsPointOnScreen(CVector(cell.x * 20.0f, cell.y * 20.0f));
    }
};

TEST_F(ProduceOnAPreparedIslandTest, ABananaPalmEmptiedByHandRegrowsInAMinuteAndASaveKeepsTheRest)
{
    CPalmEntity* palm = QLMTest::FindPalm(*m_pWorld, CPalmEntity::YIELD_BANANAS);
    ASSERT_NE(palm, nullptr);
    // A copy, not a reference, because the palm is looked up by this cell again after the load.
    const CVector cell = palm->m_Cell;
    palm->SetFruit(-1.0f);
    EXPECT_NEAR(GameSecondsUntil([palm] { return !palm->IsRegrowing(); }, 70.0f), 60.0f, 0.1f);
    EXPECT_EQ(palm->m_fFruit, CPalmEntity::kFullCrop);

    palm->SetFruit(-1.0f);
    // Stops the regrowth about 20 seconds into its minute. The result above zero proves that this
    // point was reached and not the 30 second limit.
    ASSERT_GT(GameSecondsUntil([palm] { return palm->GetRegrowthTime() >= 20.0f; }, 30.0f), 0.0f);
    const std::string path = m_Session.Folder() + "palm.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(path));
    ASSERT_TRUE(m_pWorld->LoadFromFile(path));
    // The old pointer is not used past the load; the palm is found anew where it stood.
    auto* loaded =
        dynamic_cast<CPalmEntity*>(m_pWorld->GetObjectAt(static_cast<int>(cell.x), static_cast<int>(cell.y)));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->IsRegrowing());
    EXPECT_EQ(loaded->m_fFruit, 0.0f);
    // Of the 60 seconds 20 had passed at the save, so 40 are left. A regrowth started over by the
    // load would need 60 and run into the limit of 50.
    EXPECT_NEAR(GameSecondsUntil([loaded] { return !loaded->IsRegrowing(); }, 50.0f), 40.0f, 0.1f);
    EXPECT_EQ(loaded->m_fFruit, CPalmEntity::kFullCrop);
}

TEST_F(ProduceOnAPreparedIslandTest, AFernWhoseTimeComesInViewStaysAndMovesOnceTheViewHasGone)
{
    m_pWorld->PrepareNewGame();
    ASSERT_GE(m_pWorld->m_Grass.size(), 2u);
    CGrassEntity* fern = m_pWorld->m_Grass[1];
    const CHumanEntity* shaman = m_pWorld->FindShaman();
    ASSERT_NE(shaman, nullptr);
    const CVector cell = fern->m_Cell;
    m_pWorld->CenterViewOn(CVector(cell.x * 20.0f, cell.y * 20.0f));
    ASSERT_TRUE(OnScreen(cell));
    CTimer* timer = fern->GetRelocationTimer();
    const float period = timer->m_fDuration;
    m_Session.Step();
    // Puts the timer just short of its end, so that the next step fires it without waiting out the
    // period. A time below one second afterwards shows that it wrapped; otherwise it would still
    // stand near the full period.
    timer->SetTime(period - 0.01f);
    m_Session.Step();
    ASSERT_LT(timer->m_fTime, 1.0f) << "the period came round";
    EXPECT_EQ(fern->m_Cell, cell) << "in view";

    // The view goes to the far corner of the island, away from the fern.
    const bool left = cell.x * 20.0f < 1536.0f;
    const bool top = cell.y * 20.0f < 1064.0f;
    // Each axis picks the edge opposite the fern: one at cell (30, 20), the point (600, 400),
    // sends the view to (3072, 2128).
    m_pWorld->CenterViewOn(CVector(left ? 3072.0f : 0.0f, top ? 2128.0f : 0.0f));
    // Must hold before the wait, since a fern still in view would stay where it is and the wait
    // would prove nothing.
    ASSERT_FALSE(OnScreen(cell));
    // The next firing comes a full period after the last.
    EXPECT_NEAR(GameSecondsUntil([fern, &cell] { return fern->m_Cell != cell; }, period + 1.0f), period,
                0.1f);
    // The new place has to be out of view as well, so the player does not see the fern appear, and
    // within reach of the shaman's cell.
    EXPECT_FALSE(OnScreen(fern->m_Cell));
    EXPECT_TRUE(m_pWorld->m_pNet->IsReachable(shaman->GetCell(), fern->m_Cell));
}

TEST_F(ProduceOnAPreparedIslandTest, AGardenPlacedByHandGrowsRipeInSixMinutes)
{
    UseLongFrames();
    auto* garden = dynamic_cast<CGardenEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, GARTEN));
    ASSERT_NE(garden, nullptr);
    // The three stages take 120 seconds each, 360 together. The tolerance is wider than elsewhere
    // because a frame here is 0.1 seconds long and a stage can end only on a frame.
    for (const std::uint32_t state : {1u, 2u, 3u})
    {
        SCOPED_TRACE(state);
        EXPECT_NEAR(GameSecondsUntil([garden, state] { return garden->GetState() == state; }, 130.0f), 120.0f,
                    0.35f);
    }
    EXPECT_TRUE(garden->IsRipe());
    // Here running into the limit is the wanted outcome: 200 seconds is longer than a whole stage,
    // and the garden must not leave the ripe state in it.
    EXPECT_LT(GameSecondsUntil([garden] { return !garden->IsRipe(); }, 200.0f), 0.0f) << "stays ripe";
}

TEST_F(ProduceOnAPreparedIslandTest, AMillGivenTwoWheatByHandGrindsTwoMealsTwentyFiveSecondsApartWithItsSound)
{
    auto* mill = dynamic_cast<CMillEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, MILL));
    ASSERT_NE(mill, nullptr);
    // Looked up before any wheat is given, so placing the mill has to be enough.
    const SLevelProgress* slidingBoard = m_pProfile->GetLevelProgress(kSlidingBoard);
    ASSERT_NE(slidingBoard, nullptr);
    EXPECT_TRUE(slidingBoard->open) << "a mill opens the sliding board";

    m_Session.Step();
    EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *mill), "") << "idle";
    mill->SetWheatCount(2);
    m_Session.Step();
    EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *mill), "MillWork");
    EXPECT_NEAR(GameSecondsUntil([mill] { return mill->GetMealCount() == 1; }, 30.0f), 25.0f, 0.1f);
    EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *mill), "MillWork");
    // Measured from the first meal, so the second is ready 50 seconds after the wheat was given.
    EXPECT_NEAR(GameSecondsUntil([mill] { return mill->GetMealCount() == 2; }, 30.0f), 25.0f, 0.1f);
    EXPECT_EQ(mill->GetWheatCount(), 0);
    EXPECT_EQ(mill->GetWorkTimer(), nullptr);
    // The last turn of the sound plays out; the idle mill does not sound it again.
    EXPECT_EQ(mill->m_pAmbientTrack, nullptr);
}

TEST_F(ProduceOnAPreparedIslandTest, AnOvenGivenThreeMealsByHandBakesThreeBreads)
{
    auto* oven = dynamic_cast<COvenEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, OVEN));
    ASSERT_NE(oven, nullptr);
    oven->SetMealCount(3);
    // Each meal bakes for 50 seconds of game time.
    const float seconds = GameSecondsUntil([oven] { return oven->GetBreadCount() == 3; }, 200.0f);
    // The meals bake one after another, 3 times 50 seconds; side by side they would be done after
    // 50.
    EXPECT_NEAR(seconds, 150.0f, 0.1f);
    EXPECT_EQ(oven->GetMealCount(), 0);
    m_Session.Step();
    EXPECT_EQ(oven->GetSmoke(), nullptr) << "no meal left to bake";
}

TEST_F(ProduceOnAPreparedIslandTest,
       TheFirstTotemsStonesOpenedByHandComeOutAHundredSecondsApartSparklingNearTheirCentres)
{
    // A new game names the shaman, from whose hut the stones must be reachable.
    m_pWorld->PrepareNewGame();
    UseLongFrames();
    std::vector<CPuzzlePartEntity*> stones;
    for (CPuzzlePartEntity* stone : m_pWorld->m_PuzzleParts)
    {
        if (stone->m_nTotem == 1)
            stones.push_back(stone);
        // Checked for the stones of every totem, while only those of the first are collected.
        EXPECT_TRUE(stone->m_bHidden) << stone->GetTextureName();
    }
    ASSERT_EQ(stones.size(), 3u);

    m_pWorld->OpenPuzzleParts(1);
    // Game seconds since the stones were opened. The time spent watching a sparkle is added too,
    // because the next stone's wait runs on meanwhile: if the first comes at 100 and sparkles 3
    // seconds later, the second is waited for about 97 and the clock reads 200.
    float clock = 0.0f;
    for (std::size_t k = 0; k < stones.size(); ++k)
    {
        CPuzzlePartEntity* stone = stones[k];
        SCOPED_TRACE(stone->GetTextureName());
        const float wait = GameSecondsUntil([stone] { return !stone->m_bHidden; }, 110.0f);
        ASSERT_GT(wait, 0.0f);
        clock += wait;
        EXPECT_NEAR(clock, 100.0f * static_cast<float>(k + 1), 0.35f);
        // The stones come out in the order of the list, so those after this one must still be
        // hidden.
        for (std::size_t later = k + 1; later < stones.size(); ++later)
            EXPECT_TRUE(stones[later]->m_bHidden);
        EXPECT_TRUE(stone->IsVisibleAt(stone->m_Cell));
        // The stone may lie up to 20 cells from its centre on each axis; the centre's fraction is
        // cut off before comparing.
        EXPECT_LE(std::fabs(stone->m_Cell.x - std::trunc(stone->GetCenter().x)), 20.0f);
        EXPECT_LE(std::fabs(stone->m_Cell.y - std::trunc(stone->GetCenter().y)), 20.0f);
        // The sparkle first shows when its timer fires, every 3 seconds.
        const CParticleEntityEx* sparkle = stone->GetSparkle();
        ASSERT_NE(sparkle, nullptr);
        const float sparkling =
            GameSecondsUntil([sparkle] { return sparkle->GetSystem()->GetParticlesAlive() > 0; }, 4.0f);
        EXPECT_GT(sparkling, 0.0f);
        clock += sparkling;
    }
}

} // namespace
