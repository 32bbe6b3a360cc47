/*
 * Runs waves and gophers on an open island and checks their timing, pictures, cell marks and
 * jumps. A wave swaps between two states: while it waits it has m_pStartTimer and no picture, and
 * while it plays it has m_pAnimation and no timer. A gopher goes through its activities as its
 * animations end, marks cells in the island's grid, and on a timer event may jump to another spawn
 * point. Those points are kept outside the fixture, so TearDown clears them. Each test calls Boot
 * first, since that is what creates the island.
 */
#include "objects/Animals.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "objects/GameIsland.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;

// Takes a cell's column and row, not pixels; a cell is 20 pixels wide and high, so At(70, 50)
// stands at 1400, 1000.
CVector At(int x, int y)
{
    return CVector(static_cast<float>(x), static_cast<float>(y));
}

// A game under way on an island of 80 x 60 free cells with the world unscrolled, so the screen shows columns
// 0-39 and rows 0-29. The gopher's pictures differ in width (seek 10, eat 12, getting up 14) and all loop in
// the script, as art may; each plays 2 frames at 20 fps.
class WaveGopherTest : public QLMTest::CScriptedEngineTest
{
protected:
    // One frame of the game is as long as one picture at 20 fps, so an animation of two pictures
    // ends after a few steps.
    static constexpr float kDt = 0.05f;

    // Called by the tests and not from SetUp, so that a test can choose to run without art. The
    // script then holds only the texture and no animations.
    void Boot(bool withArt)
    {
        std::string script = WhiteTexture("Shore", 64, 32);
        if (withArt)
            script += "Animation WaveAnim { texture = ShoreTex rect = 0, 0, 40, 20 hotspot = 20, 10 "
                      "frames = 2 fps = 20 mode = LOOP }\n"
                      "Animation MouseAnimSeek { texture = ShoreTex rect = 0, 0, 10, 16 hotspot = 3, 8 "
                      "frames = 2 fps = 20 mode = LOOP }\n"
                      "Animation MouseAnimEat { texture = ShoreTex rect = 0, 0, 12, 16 hotspot = 3, 8 "
                      "frames = 2 fps = 20 mode = LOOP }\n"
                      "Animation MouseAnimGetUp { texture = ShoreTex rect = 0, 0, 14, 16 hotspot = 3, 8 "
                      "frames = 2 fps = 20 mode = LOOP }\n";
        ASSERT_TRUE(BootOnScript(script));
        m_Session.SetDt(kDt);
        // A fixed seed makes the random waits, sizes and jumps come out the same in every run.
        m_Session.Core().Random_Seed(5);
        m_pWorld = QLMTest::OpenGameIsland(*m_Session.Engine().m_pEntityManager);
        BuildIsland({});
    }

    void TearDown() override
    {
        ClearGopherSpawnPoints();
        CScriptedEngineTest::TearDown();
    }

    // Walls are pairs of column and row and must lie within 80 x 60, while the text is indexed by
    // row first. Calling this again replaces the whole island, which is how a test gets new walls.
    void BuildIsland(const std::vector<std::pair<int, int>>& walls)
    {
        std::vector<std::string> lines(60, std::string(80, '.'));
        for (const auto& [x, y] : walls)
            lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
        QLMTest::BuildIsland(*m_pWorld, lines);
        m_Session.Step();
    }

    // The coordinates are turned into unsigned numbers, so they must not be negative.
    std::int32_t Kind(int x, int y) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind;
    }

    // The source entity only lends its position and ends with this call. The step afterwards lets
    // the new wave join the running entities.
    CWaveEntity* AddWave(float x, float y)
    {
        CEntity source;
        source.SetPosition(x, y);
        CWaveEntity* wave = m_pWorld->AddWave(source);
        m_Session.Step();
        return wave;
    }

    CGopherEntity* AddGopher(const CVector& cell)
    {
        CGopherEntity* gopher = m_pWorld->AddGopher(cell);
        m_Session.Step();
        return gopher;
    }

    // Needs a gopher that has an animation, so tests without art can't use it.
    static float HotSpotX(const CGopherEntity& gopher)
    {
        float x = 0.0f;
        float y = 0.0f;
        gopher.m_pAnimation->GetAnimation()->GetHotSpot(&x, &y);
        return x;
    }

    // Timers alive in the manager that no entity holds any more.
    int OrphanTimers()
    {
        int count = 0;
        for (CEntity* entity : m_Session.Engine().m_pEntityManager->GetEntities())
            count += dynamic_cast<CTimer*>(entity) && !entity->m_pParent && !entity->m_bDead ? 1 : 0;
        return count;
    }

    CTerrainEntity* m_pWorld = nullptr;
};

TEST_F(WaveGopherTest, AWaveWaitsUpToFiveSecondsPlaysOnceAtARandomSizeAndWaitsAgain)
{
    Boot(true);
    CWaveEntity* wave = AddWave(300.0f, 200.0f);
    std::set<float> scales;
    // There is no step between the end of one round and the start of the next, so the new timer
    // must exist in the very frame in which the picture goes.
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_NE(wave->m_pStartTimer, nullptr);
        ASSERT_EQ(wave->m_pAnimation, nullptr);
        const STimerEvent* start = wave->m_pStartTimer->FindEvent(kObjectTimerEvent);
        ASSERT_NE(start, nullptr);
        EXPECT_GE(start->m_fTime, 0.0f);
        EXPECT_LE(start->m_fTime, 5.0f);
        EXPECT_EQ(wave->m_pStartTimer->m_nMode & CTimer::MODE_LOOP, 0);

        // 102 frames are 5.1 seconds, the longest wait plus two frames to spare.
        ASSERT_NE(m_Session.StepUntil([&] { return wave->m_pAnimation != nullptr; }, 102), -1);
        EXPECT_EQ(wave->m_pStartTimer, nullptr);
        const CAnimEntity& picture = *wave->m_pAnimation;
        // The script's art loops, so a mode of 0 shows that the wave sets its own; a looping
        // picture would never end and the wave would never wait again.
        EXPECT_EQ(picture.GetAnimation()->GetMode(), 0);
        EXPECT_EQ(picture.m_fScaleX, picture.m_fScaleY);
        EXPECT_GE(picture.m_fScaleX, 0.5f);
        EXPECT_LE(picture.m_fScaleX, 1.0f);
        scales.insert(picture.m_fScaleX);

        // Two frames at 20 fps end well within half a second.
        ASSERT_NE(m_Session.StepUntil([&] { return wave->m_pAnimation == nullptr; }, 10), -1);
    }
    // One repeated size would pass the range checks above; more than one value over four rounds
    // shows that the size is drawn afresh.
    EXPECT_GT(scales.size(), 1u);
    EXPECT_FALSE(wave->m_bRenderable);
}

TEST_F(WaveGopherTest, AWaveContainsThePointsOfItsPictureAsDrawn)
{
    Boot(true);
    CWaveEntity* wave = AddWave(300.0f, 200.0f);
    // A waiting wave has no picture, so it contains no point, not even its own position.
    EXPECT_FALSE(wave->ContainsPoint(CVector(300.0f, 200.0f)));

    wave->StartAnimation();
    wave->m_pAnimation->SetScale(0.5f);
    // At half size the 40 x 20 picture covers 290-310 by 195-205.
    struct SCase
    {
        CVector point;
        bool contained;
    };
    // At full size the picture would cover 280-320 by 190-210, so 315, 200 and 300, 207 would
    // count as inside if the scale were ignored.
    const SCase cases[] = {
        {CVector(300.0f, 200.0f), true},  {CVector(308.0f, 204.0f), true},  {CVector(291.0f, 196.0f), true},
        {CVector(315.0f, 200.0f), false}, {CVector(300.0f, 207.0f), false}, {CVector(280.0f, 200.0f), false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(wave->ContainsPoint(c.point), c.contained);
    }
}

TEST_F(WaveGopherTest, AWaveMadeOnlyToReadASavedPlaceLeavesNoTimerBehind)
{
    Boot(true);
    {
        CWaveEntity scratch;
        ASSERT_NE(scratch.m_pStartTimer, nullptr);
    }
    m_Session.Step(2);

    EXPECT_EQ(OrphanTimers(), 0);
}

TEST_F(WaveGopherTest, WithoutArtAWaveKeepsWaitingAndAGopherKeepsSeeking)
{
    Boot(false);
    CWaveEntity* wave = AddWave(300.0f, 200.0f);
    CGopherEntity* gopher = AddGopher(At(50, 40));

    std::set<float> waits;
    // 240 frames are 12 seconds, more than two of the longest waits, so a wave that keeps starting
    // over shows at least two different times.
    for (int frame = 0; frame < 240; ++frame)
    {
        m_Session.Step();
        ASSERT_TRUE(!wave->m_pAnimation || !wave->m_pAnimation->GetAnimation());
        if (wave->m_pStartTimer)
            waits.insert(wave->m_pStartTimer->FindEvent(kObjectTimerEvent)->m_fTime);
    }

    EXPECT_GT(waits.size(), 1u);
    EXPECT_EQ(gopher->m_nActivity, STAMP);
    EXPECT_EQ(Kind(50, 40), GOPHER);
}

// Each activity shows its own picture, getting down being getting up backwards, and changes only
// to the steps that follow it; over a while the whole cycle comes round.
TEST_F(WaveGopherTest, TheGophersCycleMovesOnAsEachAnimationEnds)
{
    Boot(true);
    CGopherEntity* gopher = AddGopher(At(50, 40));
    struct SStep
    {
        std::int32_t activity;
        float width;
        int mode;
        std::set<std::int32_t> next;
    };
    // Getting up and getting down share a width of 14 and differ only in the reverse mode, so both
    // width and mode are checked.
    const SStep steps[] = {
        {STAMP, 10.0f, 0, {STAMP, CURTSEY_UP}},
        {CURTSEY_UP, 14.0f, 0, {EAT_STATE}},
        {EAT_STATE, 12.0f, 0, {EAT_STATE, CURTSEY_DOWN}},
        {CURTSEY_DOWN, 14.0f, CAnimation::ANIM_REVERSE, {STAMP}},
    };
    const auto stepOf = [&steps](std::int32_t activity) -> const SStep*
    {
        for (const SStep& step : steps)
            if (step.activity == activity)
                return &step;
        return nullptr;
    };
    std::vector<std::int32_t> seen = {gopher->m_nActivity};
    for (int frame = 0; frame < 600; ++frame)
    {
        const std::int32_t before = gopher->m_nActivity;
        m_Session.Step();
        const SStep* step = stepOf(gopher->m_nActivity);
        ASSERT_NE(step, nullptr) << gopher->m_nActivity;
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", activity " << step->activity);
        const CAnimation* picture = gopher->m_pAnimation->GetAnimation();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), step->width);
        EXPECT_EQ(picture->GetMode(), step->mode);
        // Only a change is recorded, so a gopher that seeks or eats several times in a row adds
        // one entry to seen, and the cycle below can be compared as it stands.
        if (gopher->m_nActivity != before)
        {
            EXPECT_EQ(stepOf(before)->next.count(gopher->m_nActivity), 1u);
            seen.push_back(gopher->m_nActivity);
        }
    }
    const std::vector<std::int32_t> cycle = {STAMP, CURTSEY_UP, EAT_STATE, CURTSEY_DOWN, STAMP};
    ASSERT_GE(seen.size(), cycle.size());
    EXPECT_EQ(std::vector<std::int32_t>(seen.begin(), seen.begin() + 5), cycle);
}

// The left neighbour is marked whatever the facing; a gopher at the edge marks only its own cell.
TEST_F(WaveGopherTest, AGopherMarksItsCellAndItsLeftNeighbourAndFreesThemWhenItMoves)
{
    Boot(true);
    // Both cells that the gopher will mark are walls, which must not keep the marks from being
    // set.
    BuildIsland({{9, 5}, {10, 5}});
    CGopherEntity* gopher = AddGopher(At(10, 5));
    EXPECT_EQ(Kind(9, 5), GOPHER);
    EXPECT_EQ(Kind(10, 5), GOPHER);
    EXPECT_EQ(Kind(11, 5), NONE);

    gopher->SetFacing(-1.0f);
    // Column 0 has no left neighbour. In a grid stored row by row, the cell just before 0, 8 is
    // 79, 7, so the last check catches a mark that slips into the end of the row above.
    gopher->SetCell(At(0, 8));

    EXPECT_EQ(Kind(9, 5), NONE);
    EXPECT_EQ(Kind(10, 5), NONE);
    EXPECT_EQ(Kind(0, 8), GOPHER);
    EXPECT_EQ(Kind(1, 8), NONE);
    EXPECT_EQ(Kind(79, 7), NONE);
}

// A new gopher frees no marks around the top-left cell, where it stands before its own cell is set:
// those of another gopher standing there stay.
TEST_F(WaveGopherTest, ANewGopherLeavesTheMarksAroundTheTopLeftCellAlone)
{
    Boot(true);
    AddGopher(At(1, 0));
    AddGopher(At(30, 20));

    EXPECT_EQ(Kind(0, 0), GOPHER);
    EXPECT_EQ(Kind(1, 0), GOPHER);
}

TEST_F(WaveGopherTest, TheHotSpotIsMirroredWithTheFacing)
{
    Boot(true);
    CGopherEntity* gopher = AddGopher(At(50, 40));
    ASSERT_NE(gopher->m_pAnimation->GetAnimation(), nullptr);
    // The pictures' hot spots sit 3 from their left edge; seek is 10 wide, eat 12.
    struct SStep
    {
        const char* what;
        void (*act)(CGopherEntity&);
        float scale;
        float hotX;
    };
    // The steps act on one gopher in turn, so their order matters. Facing left, the hot spot is
    // the width less 3: 10 - 3 = 7 for seeking and 12 - 3 = 9 for eating. Turning left twice must
    // not mirror it back to 3.
    const SStep steps[] = {
        {"turned left", [](CGopherEntity& g) { g.SetFacing(-1.0f); }, -1.0f, 7.0f},
        {"turned left again", [](CGopherEntity& g) { g.SetFacing(-1.0f); }, -1.0f, 7.0f},
        {"eating facing left", [](CGopherEntity& g) { g.PlayEat(); }, -1.0f, 9.0f},
        {"turned right", [](CGopherEntity& g) { g.SetFacing(1.0f); }, 1.0f, 3.0f},
        {"seeking facing right", [](CGopherEntity& g) { g.PlaySeek(); }, 1.0f, 3.0f},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act(*gopher);
        EXPECT_EQ(gopher->m_fScaleX, step.scale);
        EXPECT_EQ(HotSpotX(*gopher), step.hotX);
    }
}

// The timer's event is fired by hand, a few times over, since each jump draws its point at random.
TEST_F(WaveGopherTest, AGopherJumpsOnlyUnseenToAVacantPointOutOfView)
{
    struct SCase
    {
        const char* name;
        CVector home;
        std::vector<CVector> otherPoints;
        std::vector<std::pair<int, int>> walls;
        bool anotherGopherOnThePoint;
        bool jumps;
    };
    // The home cell 50, 40 is out of view, being past column 39 and row 29. The wall at 71, 51
    // only touches the point's corner, yet that is enough to rule the point out.
    const SCase cases[] = {
        {"a vacant point out of view", At(50, 40), {At(70, 50)}, {}, false, true},
        {"the gopher in view", At(10, 10), {At(70, 50)}, {}, false, false},
        {"the only other point in view", At(50, 40), {At(20, 10)}, {}, false, false},
        {"a wall beside the only other point", At(50, 40), {At(70, 50)}, {{71, 51}}, false, false},
        {"another gopher on the only other point", At(50, 40), {At(70, 50)}, {}, true, false},
        {"its own point only", At(50, 40), {}, {}, false, false},
    };
    Boot(true);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Gophers of the row before must go, or they could occupy a point; the rebuilt island then
        // drops their marks from the grid.
        for (CGopherEntity* old : m_pWorld->m_Gophers)
            old->Kill();
        m_pWorld->m_Gophers.clear();
        ClearGopherSpawnPoints();
        BuildIsland(c.walls);
        // The home is a spawn point as well, so a draw may pick the place where the gopher already
        // is. That is why the event is fired up to 20 times, stopping at the first jump.
        AddGopherSpawnPoint(c.home);
        for (const CVector& point : c.otherPoints)
            AddGopherSpawnPoint(point);
        if (c.anotherGopherOnThePoint)
            AddGopher(c.otherPoints.front());
        CGopherEntity* gopher = AddGopher(c.home);

        for (int attempt = 0; attempt < 20 && gopher->m_Cell == c.home; ++attempt)
            gopher->OnTimer(14, kObjectTimerEvent);

        if (!c.jumps)
        {
            EXPECT_EQ(gopher->m_Cell, c.home);
            EXPECT_EQ(Kind(static_cast<int>(c.home.x), static_cast<int>(c.home.y)), GOPHER);
            continue;
        }
        EXPECT_EQ(gopher->m_Cell, At(70, 50));
        EXPECT_EQ(gopher->m_fX, 1400.0f);
        EXPECT_EQ(gopher->m_fY, 1000.0f);
        EXPECT_FLOAT_EQ(gopher->m_fDepth, 5.007f);
        EXPECT_EQ(Kind(69, 50), GOPHER);
        EXPECT_EQ(Kind(70, 50), GOPHER);
        // The old pair of marks must be freed as the new pair is set, or cells would stay taken
        // after each jump.
        EXPECT_EQ(Kind(49, 40), NONE);
        EXPECT_EQ(Kind(50, 40), NONE);
    }
}

TEST_F(WaveGopherTest, TheJumpComesOnceAMinuteAndOnlyOnItsOwnEvent)
{
    Boot(true);
    // Longer frames keep the simulated minute to about 120 steps instead of 1200.
    m_Session.SetDt(0.5f);
    AddGopherSpawnPoint(At(50, 40));
    AddGopherSpawnPoint(At(70, 50));
    CGopherEntity* gopher = AddGopher(At(50, 40));

    // A jump needs both the timer number 14 and kObjectTimerEvent; each of these two calls has
    // only one of them right.
    gopher->OnTimer(1, kObjectTimerEvent);
    gopher->OnTimer(14, 102);
    // With the half second stepped in AddGopher this makes 59.5 seconds, just short of the minute.
    // The next 1.5 seconds take it to 61, past the first firing but far from a second.
    m_Session.Advance(59.0f);
    EXPECT_EQ(gopher->m_Cell, At(50, 40));

    m_Session.Advance(1.5f);
    EXPECT_EQ(gopher->m_Cell, At(70, 50));
}

} // namespace
