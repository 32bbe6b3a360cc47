/*
 * Steps the starting island through game time and checks its nest stones, gopher and waves, along
 * with a save and load of the animals. The stone tests follow one path: find the nest, let PointAt
 * leave the mouse on it, then click without moving, so PointAt has to succeed before
 * ClickWhereTheMouseIs is of use. The taken stone is then watched as an entity in the engine's
 * list, and its reward as a change in the profile's experience. Longer waits go through
 * GameSecondsUntil, which gives the seconds waited, or a negative number when the condition never
 * came true in time.
 */
#include "objects/Pterodactyl.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Animals.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "ui/HintGlobalScreen.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr unsigned kSeed = 34;
// Experience gained for one stone. The tests add it to a value read beforehand, so they don't
// depend on what the profile starts with.
constexpr std::int32_t kStonePoints = 3;

// The starting island as a new game opens it, hints off.
class IslandAnimalsOnAPreparedIslandTest : public QLMTest::CSeededIslandGameTest<kSeed>
{
protected:
    // True while a taken stone is on its way. Dead entities are passed over because one can still
    // be in the manager's list after its flight has ended.
    bool IsFlying()
    {
        const auto& entities = m_Session.Engine().m_pEntityManager->GetEntities();
        return std::any_of(entities.begin(), entities.end(),
                           [](CEntity* entity)
                           { return !entity->m_bDead && dynamic_cast<CGoldPterodactylEntity*>(entity); });
    }

    // Clicks at the current mouse position, so the target is whatever the last MoveMouse left
    // under it. The two extra frames let the world act on the click before the caller checks the
    // result.
    void ClickWhereTheMouseIs()
    {
        m_Session.Click(m_Session.Core().Input().GetMouseX(), m_Session.Core().Input().GetMouseY());
        m_Session.Step(2);
    }

    CNestPterodactlyEntity* Nest()
    {
        return dynamic_cast<CNestPterodactlyEntity*>(m_pWorld->FindObjectOfKind(PTERODACTYL_NEST));
    }

    // The coordinates are cut down to whole unsigned numbers, so the cell must lie on the grid and
    // must not be negative.
    std::int32_t KindAt(const CVector& cell)
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y))
            .kind;
    }

    // The view on the nest and the mouse over an opaque texel of its picture.
    bool PointAt(CNestPterodactlyEntity& nest)
    {
        m_pWorld->CenterViewOn(CVector(nest.m_fX, nest.m_fY));
        m_Session.Step();
        // Tries up to 11 rows of 16 points, 4 pixels apart, around the nest. Each move needs a
        // frame of its own before IsMouseOver can answer for the new place. On success the mouse
        // stays on the point found, which the later click relies on.
        for (float dy = -20.0f; dy <= 20.0f; dy += 4.0f)
        {
            for (float dx = -30.0f; dx <= 30.0f; dx += 4.0f)
            {
                m_Session.MoveMouse(nest.GetWorldX() + dx, nest.GetWorldY() + dy);
                m_Session.Step();
                if (nest.IsMouseOver())
                    return true;
            }
        }
        return false;
    }
};

TEST_F(IslandAnimalsOnAPreparedIslandTest, TheNewGamesStoneIsTakenWithAClickAndItsPointsStay)
{
    CNestPterodactlyEntity* nest = Nest();
    ASSERT_NE(nest, nullptr);
    ASSERT_TRUE(nest->HasStone()) << "a new game puts a stone in every nest";
    const std::int32_t experience = m_pProfile->GetExperience();
    // The tutorial as it stands once the player is back from the map: its hint on the nest opens.
    m_pProfile->use_hint = true;
    // Replaces the whole set of waiting hints, so no other hint can open ahead of the one about
    // the nest.
    m_pWorld->m_PendingHints = {HINT_NEST_GOLD};
    ASSERT_TRUE(StepUntil(
        [this]
        {
            const CHintGlobalScreen* hint = m_pWorld->GetCurrentHint();
            return hint && hint->m_nHintId == HINT_NEST_GOLD;
        },
        2.0f));
    m_Session.Step(100);
    ASSERT_TRUE(PointAt(*nest));
    ASSERT_NE(m_Session.Engine().m_pAudioManager->FindSound("TakeMoney"), nullptr);
    m_Session.SoundPlayed("TakeMoney");
    ClickWhereTheMouseIs();
    EXPECT_FALSE(nest->HasStone());
    EXPECT_TRUE(IsFlying());
    EXPECT_TRUE(m_Session.SoundPlayed("TakeMoney"));
    EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr) << "the click closes the hint";
    EXPECT_EQ(m_pProfile->GetExperience(), experience + kStonePoints) << "counted at the click";
    // A stone that never lands gives a negative time, which fails the range of 2.4 to 2.6 s as
    // well.
    const float landed = GameSecondsUntil([this] { return !IsFlying(); }, 4.0f);
    EXPECT_NEAR(landed, 2.5f, 0.1f);
    EXPECT_EQ(m_pProfile->GetExperience(), experience + kStonePoints) << "and only once";
    EXPECT_FALSE(m_pWorld->IsHintPending(HINT_NEST_GOLD)) << "the lesson is learnt";
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
}

TEST_F(IslandAnimalsOnAPreparedIslandTest, ASaveAndLoadKeepsTheTopLeftCellAndTheGopher)
{
    // The island's corner is sea, and stays so though a gopher is made at (0, 0) first.
    const std::int32_t corner = m_pWorld->m_CellGrid.At(0, 0).kind;
    ASSERT_EQ(corner, DEEP_WATER);
    ASSERT_EQ(m_pWorld->m_Gophers.size(), 1u);
    const CGopherEntity& gopher = *m_pWorld->m_Gophers.front();
    // Taken as copies before loading, because the gopher is looked up afresh in m_Gophers
    // afterwards.
    const CVector cell = gopher.m_Cell;
    const float facing = gopher.m_fScaleX;
    const float depth = gopher.m_fDepth;
    const std::string save = m_Session.Folder() + "animals.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(save));
    ASSERT_TRUE(m_pWorld->LoadFromFile(save));
    m_Session.Step();
    EXPECT_EQ(m_pWorld->m_CellGrid.At(0, 0).kind, corner);
    ASSERT_EQ(m_pWorld->m_Gophers.size(), 1u);
    const CGopherEntity& loaded = *m_pWorld->m_Gophers.front();
    EXPECT_EQ(loaded.m_Cell, cell);
    EXPECT_EQ(loaded.m_fScaleX, facing);
    EXPECT_FLOAT_EQ(loaded.m_fDepth, depth);
    EXPECT_EQ(KindAt(cell), GOPHER);
}

// Crossings take 36 s at 100 px a second, so the emptied nest is served within two of them.
TEST_F(IslandAnimalsOnAPreparedIslandTest, APterodactylBringsANewStoneThatCannotBeTakenWhileItDrops)
{
    CNestPterodactlyEntity* nest = Nest();
    ASSERT_NE(nest, nullptr);
    ASSERT_TRUE(PointAt(*nest));
    ClickWhereTheMouseIs();
    ASSERT_FALSE(nest->HasStone());
    // The first stone must have finished its flight, or the later check that nothing is flying
    // could see this one instead.
    ASSERT_TRUE(StepUntil([this] { return !IsFlying(); }, 3.0f));
    const std::int32_t experience = m_pProfile->GetExperience();

    // Longer frames get through the wait of up to 90 s in fewer steps; the shorter ones return for
    // the clicks.
    SetFrameSeconds(0.05f);
    ASSERT_GE(GameSecondsUntil([nest] { return nest->HasStone(); }, 90.0f), 0.0f);
    ASSERT_NE(nest->GetDrop(), nullptr) << "a delivered stone drops in";
    EXPECT_NE(nest->GetSparkle(), nullptr);
    EXPECT_EQ(std::count_if(m_pWorld->m_Pterodactyls.begin(), m_pWorld->m_Pterodactyls.end(),
                            [](const CPterodactylEntity* pterodactyl)
                            { return pterodactyl->HasCommand(LAY_EGG_STATE); }),
              0)
        << "the carrier flies on";

    SetFrameSeconds(0.02f);
    // The mouse has not moved since PointAt. The same click succeeds once the drop is over, which
    // shows that it was the drop, and not a missed nest, that held this one back.
    ClickWhereTheMouseIs();
    EXPECT_TRUE(nest->HasStone()) << "a click during the drop does nothing";
    EXPECT_FALSE(IsFlying());
    EXPECT_EQ(m_pProfile->GetExperience(), experience);

    ASSERT_TRUE(StepUntil([nest] { return nest->GetDrop() == nullptr; }, 2.0f)) << "the drop lasts 1.8 s";
    ClickWhereTheMouseIs();
    EXPECT_FALSE(nest->HasStone());
    EXPECT_EQ(m_pProfile->GetExperience(), experience + kStonePoints);
}

TEST_F(IslandAnimalsOnAPreparedIslandTest, WavesPlayOnceAndWaitAgain)
{
    // With no waves the loop below would check nothing and still pass.
    ASSERT_FALSE(m_pWorld->m_Waves.empty());
    for (CWaveEntity* wave : m_pWorld->m_Waves)
    {
        SCOPED_TRACE(wave->m_fX);
        // All waves share one clock, so a later one may already be playing when its turn comes;
        // the wait then ends at once.
        const float waited = GameSecondsUntil([wave] { return wave->m_pAnimation != nullptr; }, 5.1f);
        EXPECT_GE(waited, 0.0f) << "a wave waits at most 5 s";
        ASSERT_NE(wave->m_pAnimation, nullptr);
        EXPECT_LE(wave->m_pAnimation->GetScaleX(), 1.0f);
        EXPECT_TRUE(StepUntil([wave] { return wave->m_pAnimation == nullptr; }, 10.0f)) << "and plays once";
        EXPECT_NE(wave->m_pStartTimer, nullptr) << "then waits again";
        EXPECT_GE(GameSecondsUntil([wave] { return wave->m_pAnimation != nullptr; }, 5.1f), 0.0f);
    }
}

TEST_F(IslandAnimalsOnAPreparedIslandTest, TheGopherGoesThroughItsDay)
{
    ASSERT_EQ(m_pWorld->m_Gophers.size(), 1u);
    const CGopherEntity& gopher = *m_pWorld->m_Gophers.front();
    // Starts with the activity under way and grows only when it changes. Six entries therefore
    // mean five changes, enough to go once round the four activities and into the next round.
    std::vector<std::int32_t> steps{gopher.m_nActivity};
    SetFrameSeconds(0.05f);
    GameSecondsUntil(
        [&]
        {
            if (gopher.m_nActivity != steps.back())
                steps.push_back(gopher.m_nActivity);
            return steps.size() >= 6;
        },
        120.0f);
    ASSERT_GE(steps.size(), 6u) << "the gopher got stuck at step " << steps.back();
    const std::vector<std::int32_t> cycle{STAMP, CURTSEY_UP, EAT_STATE, CURTSEY_DOWN};
    // The gopher may be met anywhere in its cycle, so the expected order is counted from its first
    // activity. If that is EAT_STATE, at index 2, then entry 3 must be (2 + 3) % 4 = 1,
    // CURTSEY_UP.
    const auto first = std::find(cycle.begin(), cycle.end(), steps.front());
    ASSERT_NE(first, cycle.end());
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], cycle[(static_cast<std::size_t>(first - cycle.begin()) + i) % cycle.size()]) << i;
}

TEST_F(IslandAnimalsOnAPreparedIslandTest, TheGopherJumpsOnlyWhileNobodyLooks)
{
    ASSERT_EQ(m_pWorld->m_Gophers.size(), 1u);
    const CGopherEntity& gopher = *m_pWorld->m_Gophers.front();
    const CVector home = gopher.m_Cell;
    const CVector homePixel = home * static_cast<float>(CTerrainEntity::kCellSize);
    m_pWorld->CenterViewOn(homePixel);
    SetFrameSeconds(0.1f);
    // The condition is never true, so this simply lets the full 125 s pass with the gopher's home
    // in view.
    GameSecondsUntil([] { return false; }, 125.0f);
    EXPECT_EQ(gopher.m_Cell, home) << "two jumps were due while in view";

    // The view on the far side of the island.
    const float width = static_cast<float>(m_pWorld->GetColumns() * CTerrainEntity::kCellSize);
    // Picks the side away from home, 400 pixels in from the edge. On a width of 3000, a home at x
    // = 500 puts the view at 2600, and one at 2000 puts it at 400.
    m_pWorld->CenterViewOn(CVector(homePixel.x < width / 2.0f ? width - 400.0f : 400.0f, homePixel.y));
    m_Session.Step();
    ASSERT_FALSE(m_pWorld->IsPointOnScreen(homePixel));
    // One jump is enough here, so the limit is about half of the time waited above.
    ASSERT_GE(GameSecondsUntil([&] { return gopher.m_Cell != home; }, 61.0f), 0.0f);
    const CVector point = gopher.m_Cell;
    const std::vector<CVector>& points = GetGopherSpawnPoints();
    EXPECT_NE(std::find(points.begin(), points.end(), point), points.end());
    EXPECT_FALSE(m_pWorld->IsPointOnScreen(point * static_cast<float>(CTerrainEntity::kCellSize)));
    EXPECT_EQ(KindAt(point), GOPHER);
    // A gopher marks two cells, its own and the one to the left, so both must be set at the new
    // place and cleared at the old one.
    EXPECT_EQ(KindAt(point - CVector(1.0f, 0.0f)), GOPHER);
    EXPECT_NE(KindAt(home), GOPHER) << "the old marks are gone";
    EXPECT_NE(KindAt(home - CVector(1.0f, 0.0f)), GOPHER);
}

} // namespace
