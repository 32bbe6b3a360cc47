/*
 * Checks when a stone hides, shows up, moves, is taken and comes back, in a headless game with a
 * fixed frame length and random seed. The fixture boots the engine on a small script and hands an
 * empty world to the entity manager; a test then builds the island, adds a shaman where the stone
 * is to find a cell in its window, and adds the stone. Time passes through the session's steps,
 * either frame by frame or by winding a timer's clock forward to its event. Loops over cases reuse
 * one world, so they empty its list of stones and kill the stone between rounds.
 */
#include "objects/PreciousStone.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "kit/Sprite.h"
#include "objects/GameIsland.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

CVector At(int x, int y)
{
    return CVector(static_cast<float>(x), static_cast<float>(y));
}

// The screen shows 40 x 30 cells, from the first cell in view.
bool InView(const CVector& cell, const CVector& firstInView)
{
    // The first cell counts and the one past the end does not: with the view at (0, 0), column 39
    // is in view and column 40 is not, so the centre (40, 20) lies just off screen there.
    return cell.x >= firstInView.x && cell.x < firstInView.x + 40.0f && cell.y >= firstInView.y &&
           cell.y < firstInView.y + 30.0f;
}

bool InWindow(const CVector& cell, const CVector& centre)
{
    // Both ends count, so the window round (40, 20) runs over columns 20 to 60 and rows 0 to 40;
    // row 40 is already outside an island of 40 rows.
    return std::fabs(cell.x - centre.x) <= 20.0f && std::fabs(cell.y - centre.y) <= 20.0f;
}

// A running game on an open island, mostly 80 x 40 cells, twice the screen's width: its stone of
// totem 1 shows up within 20 cells of (40, 20); the shaman, when there is one, stands in the top
// left corner. Frames last half a second.
class PreciousStoneTest : public QLMTest::CScriptedEngineTest
{
protected:
    // The spans of 3, 5, 60 and 100 seconds are whole numbers of these frames, so a test can look
    // one frame before an event and again right after it.
    static constexpr float kDt = 0.5f;
    static constexpr int kSeed = 17;
    const CVector kCentre = At(40, 20);

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        // A failed assertion here also keeps the test's body from running, so no test goes on
        // without a world. The tower's picture is 20 x 20 cells, hung at its bottom middle.
        ASSERT_TRUE(BootOnScript(PersonScript() + QLMTest::WhiteSpriteScript("Stone_1", 12, 10, 0, 0) +
                                 QLMTest::WhiteSpriteScript("Tower", 400, 400, 200, 400)));
        m_Session.SetDt(kDt);
        // The engine seeds with the time.
        m_Session.Core().Random_Seed(kSeed);
        m_pWorld = new CTerrainEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pWorld);
    }

    void BuildIsland(int columns, int rows)
    {
        // One string is one row and one character one cell, so a map is indexed by row first and
        // column second.
        QLMTest::BuildIsland(*m_pWorld,
                             std::vector<std::string>(static_cast<std::size_t>(rows),
                                                      std::string(static_cast<std::size_t>(columns), '.')));
    }

    CHumanEntity* AddShaman(const CVector& cell = At(1, 1))
    {
        CHumanEntity* shaman = QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, 30.0f, true);
        shaman->SetShaman(true);
        return shaman;
    }

    CPuzzlePartEntity* AddStone() { return m_pWorld->AddPuzzlePart("Stone_1", kCentre, false, false, 1); }

    void ScrollTo(const CVector& firstInView)
    {
        // The offset moves the map against the screen, in pixels at 20 to the cell, hence the
        // minus: (20, 10) as the first cell in view gives (-400, -200).
        m_pWorld->SetScrollOffset(CVector(-firstInView.x * 20.0f, -firstInView.y * 20.0f));
    }

    // Entities added between frames join the running ones at the end of the next frame.
    void JoinFrame() { m_Session.Step(); }

    // Runs the timer's clock up to its event, which fires in the next frame.
    void FireNow(CTimer* timer)
    {
        // A missing timer ends only this helper; the test that called it goes on to its own
        // checks.
        ASSERT_NE(timer, nullptr);
        JoinFrame();
        // The clock is set after the joining frame, when the timer is running and the next step
        // can carry it past its event. A reveal due after 100 seconds thus takes two frames
        // instead of some 200.
        timer->SetTime(timer->FindEvent(kObjectTimerEvent)->m_fTime);
        m_Session.Step();
    }

    CTerrainEntity* m_pWorld = nullptr;
};

TEST_F(PreciousStoneTest, AddedStonesNoLongerLackTheirPictureOrShowBeforeTheirReveal)
{
    BuildIsland(80, 40);

    CPuzzlePartEntity* stone = AddStone();

    ASSERT_NE(stone, nullptr);
    // The picture is there while the stone is still hidden; the width of 12 is that of Stone_1 in
    // the script. Hiding also keeps the stone out of the search by cell.
    ASSERT_NE(stone->m_pSprite, nullptr);
    EXPECT_EQ(stone->m_pSprite->GetWidth(), 12.0f);
    EXPECT_TRUE(stone->m_bHidden);
    EXPECT_FALSE(stone->m_bInRenderList);
    EXPECT_EQ(m_pWorld->FindPuzzlePartAt(stone->m_Cell), nullptr);
}

// On an island that fits the screen every cell is in view: a stone that comes out of hiding may
// lie anywhere, a stone in sight that has to move finds no cell and falls back beside its centre.
TEST_F(PreciousStoneTest, AStoneComingOutOfHidingMayShowUpOnScreen)
{
    enum class EFrom
    {
        REVEAL,
        RETURN,
        IN_SIGHT,
    };
    struct SCase
    {
        const char* name;
        EFrom from;
        bool fallback;
    };
    const SCase cases[] = {
        {"revealed", EFrom::REVEAL, false},
        {"back from a take", EFrom::RETURN, false},
        {"moved while in sight", EFrom::IN_SIGHT, true},
    };
    // With 30 x 20 cells against the screen's 40 x 30 and the view not scrolled, there is no cell
    // off screen to move to.
    BuildIsland(30, 20);
    // The shaman has to be there in all three cases: without one a stone falls back beside its
    // centre anyway, and the first two cases could not be told from the third.
    AddShaman();
    const CVector centre = At(15, 10);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->m_PuzzleParts.clear();
        CPuzzlePartEntity* stone = m_pWorld->AddPuzzlePart("", centre, false, false, 0);
        switch (c.from)
        {
        case EFrom::REVEAL:
            stone->StartShowTimer(100.0f, 0.0f);
            FireNow(stone->GetShowTimer());
            EXPECT_EQ(stone->GetShowTimer(), nullptr);
            break;
        case EFrom::RETURN:
            // The stone first lies in sight and is then taken, which hides it. On its return it
            // counts as coming out of hiding, so cells on screen are open to it.
            stone->PlaceAtCell(At(3, 3));
            stone->Take();
            FireNow(stone->GetReturnTimer());
            break;
        case EFrom::IN_SIGHT:
            stone->PlaceAtCell(At(3, 3));
            // Showing a stone that already lies in sight makes it look for another cell; as all of
            // them are in view, it ends up at the fallback.
            stone->Show();
            break;
        }

        EXPECT_FALSE(stone->m_bHidden);
        EXPECT_FALSE(stone->IsTaken());
        // (14, 9) is the ring's first cell, up and left of the centre (15, 10). A random pick
        // could hit it too, so the fixed seed matters to the two cases that expect another cell.
        EXPECT_EQ(stone->m_Cell == At(14, 9), c.fallback);
        EXPECT_TRUE(InView(stone->m_Cell, At(0, 0)));
        EXPECT_EQ(m_pWorld->FindPuzzlePartAt(stone->m_Cell), stone);
        stone->Kill();
    }
}

// A stone lies under the buildings: behind one's picture nobody would see it or could click it.
TEST_F(PreciousStoneTest, AStoneShowsUpWhereNoBuildingIsDrawnOverIt)
{
    QLMTest::CGameDataScope scope;
    constexpr std::int32_t kTowerId = 97000;
    QLMTest::AddTestPrototype(kTowerId, WATER_TOWER, {"X"});
    BuildIsland(80, 40);
    AddShaman();
    // Its picture rises over a quarter of the stone's window, the cells 20 to 40 across and 19 to 39
    // down.
    CObject* tower = m_pWorld->PlaceObject(kTowerId, At(30, 39), false);
    ASSERT_NE(tower, nullptr);
    // Hung at (30, 39) by its bottom middle, the picture of 400 x 400 pixels reaches 10 cells to
    // either side and 20 cells up.
    tower->SetSpriteByName("Tower");
    // One pick could miss the tower by luck, as three quarters of the window are clear of it;
    // eight seeds make that much less likely.
    for (int seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE(seed);
        m_Session.Core().Random_Seed(seed);
        CPuzzlePartEntity* stone = AddStone();
        stone->Show();
        EXPECT_TRUE(InWindow(stone->m_Cell, kCentre));
        // Columns up to 40 together with rows from 19 down are the covered part. The window starts
        // at column 20, so the left edge needs no check.
        EXPECT_FALSE(stone->m_Cell.x < 41.0f && stone->m_Cell.y > 18.0f)
            << stone->m_Cell.x << ", " << stone->m_Cell.y;
        m_pWorld->m_PuzzleParts.clear();
        stone->Kill();
    }
}

TEST_F(PreciousStoneTest, AShownStoneStartsSparklingAfterThreeSecondsAndStopsWhenFound)
{
    BuildIsland(80, 40);
    CPuzzlePartEntity* stone = AddStone();
    stone->PlaceAtCell(At(30, 12));
    CParticleEntityEx* sparkle = stone->GetSparkle();
    ASSERT_NE(sparkle, nullptr);
    // The sparkle sits in the middle of the stone's cell: 30 * 20 + 10 = 610 across and 12 * 20 +
    // 10 = 250 down.
    EXPECT_EQ(sparkle->GetWorldX(), 610.0f);
    EXPECT_EQ(sparkle->GetWorldY(), 250.0f);

    JoinFrame();
    // The joining frame does not count toward the delay. Five frames make 2.5 seconds, and the
    // sixth reaches the 3 seconds at which the particles start to move.
    m_Session.Advance(2.5f);
    EXPECT_FALSE(sparkle->m_bMoveParticles);
    m_Session.Step();
    EXPECT_TRUE(sparkle->m_bMoveParticles);

    // Finding the stone ends what it has running: the stone lets go of the sparkle, which is
    // marked dead at once, and the relocation timer goes too. The local pointer is what still
    // reaches the sparkle.
    stone->MarkFound();
    EXPECT_EQ(stone->GetSparkle(), nullptr);
    EXPECT_TRUE(sparkle->m_bDead);
    EXPECT_EQ(stone->GetRelocationTimer(), nullptr);
}

TEST_F(PreciousStoneTest, AStoneInViewStaysAndMovesOnlyOffScreenOnceTheViewScrolledAway)
{
    BuildIsland(80, 40);
    AddShaman();
    CPuzzlePartEntity* stone = AddStone();
    stone->PlaceAtCell(kCentre);
    // The view now covers columns 20 to 59 and rows 10 to 39, with the stone at (40, 20) well
    // inside.
    ScrollTo(At(20, 10));

    FireNow(stone->GetRelocationTimer());
    EXPECT_EQ(stone->m_Cell, kCentre);

    // Column 40 is the first one right of this view, so the stone is out of sight by a single
    // cell. It may now move to columns 40 to 60, or to rows 30 to 39 further left.
    ScrollTo(At(0, 0));
    CVector before = stone->m_Cell;
    for (int move = 0; move < 5; ++move)
    {
        SCOPED_TRACE(move);
        // The timer is fetched anew for each move, and FireNow fails on null, so this also checks
        // that a relocation leaves the stone with a timer for the next one.
        FireNow(stone->GetRelocationTimer());
        EXPECT_NE(stone->m_Cell, before);
        EXPECT_FALSE(InView(stone->m_Cell, At(0, 0)));
        EXPECT_TRUE(InWindow(stone->m_Cell, kCentre));
        EXPECT_EQ(m_pWorld->FindPuzzlePartAt(stone->m_Cell), stone);
        before = stone->m_Cell;
    }
}

TEST_F(PreciousStoneTest, TheRelocationNoLongerPutsATakenStoneBackOnTheGround)
{
    BuildIsland(80, 40);
    AddShaman();
    CPuzzlePartEntity* stone = AddStone();
    stone->PlaceAtCell(kCentre);
    stone->Take();

    // Taking the stone leaves its relocation timer in place, so the event still comes; it must
    // leave a taken stone's cell and state alone.
    FireNow(stone->GetRelocationTimer());

    EXPECT_TRUE(stone->IsTaken());
    EXPECT_TRUE(stone->m_bHidden);
    EXPECT_EQ(stone->m_Cell, kCentre);
    EXPECT_EQ(m_pWorld->FindTakenPuzzlePart(), stone);
}

TEST_F(PreciousStoneTest, ATakenStoneComesBackAfterFiveSecondsUnlessItIsCarriedOrDelivered)
{
    enum class EAfterTake
    {
        NOTHING,
        CARRIED,
        DELIVERED,
    };
    struct SCase
    {
        const char* name;
        EAfterTake after;
        bool back;
    };
    const SCase cases[] = {
        {"left lying", EAfterTake::NOTHING, true},
        {"carried home", EAfterTake::CARRIED, false},
        {"delivered", EAfterTake::DELIVERED, false},
    };
    BuildIsland(80, 40);
    AddShaman();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->m_PuzzleParts.clear();
        CHumanEntity* carrier = nullptr;
        if (c.after == EAfterTake::CARRIED)
        {
            // The carrier needs both the stone's curtsey and the command to bring it in. Its
            // target is 68 columns away, which keeps it on its way while the five seconds run out.
            carrier = QLMTest::AddSteppedPerson(m_Session, *m_pWorld, At(70, 30), 25.0f, false);
            carrier->Set(CURTSEY_PRECIOUS_STONE, 1.0f);
            ASSERT_TRUE(carrier->AddCommand(std::make_unique<SHumanCommand>(1, TAKE_GATHER_STATE, At(2, 1))));
        }
        CPuzzlePartEntity* stone = AddStone();
        stone->PlaceAtCell(kCentre);
        stone->Take();
        if (c.after == EAfterTake::DELIVERED)
            stone->MarkFound();

        JoinFrame();
        // Nine frames after the joining one make 4.5 seconds, with the stone still away in all
        // three cases; the tenth frame brings the 5 seconds.
        m_Session.Advance(4.5f);
        EXPECT_TRUE(stone->m_bHidden);
        m_Session.Step();

        EXPECT_EQ(stone->m_bHidden, !c.back);
        EXPECT_EQ(stone->IsTaken(), c.after == EAfterTake::CARRIED);
        EXPECT_EQ(stone->m_bFound, c.after == EAfterTake::DELIVERED);
        // Only a carried stone keeps its return timer, so it can still come back later. A stone
        // that is back or delivered has none left.
        EXPECT_EQ(stone->GetReturnTimer() != nullptr, c.after == EAfterTake::CARRIED);
        if (c.back)
        {
            EXPECT_EQ(m_pWorld->FindPuzzlePartAt(stone->m_Cell), stone);
        }
        // A carrier left behind would still be bringing a stone when the next case starts.
        if (carrier)
            m_pWorld->RemoveHuman(carrier->GetId());
        stone->Kill();
    }
}

TEST_F(PreciousStoneTest, AStoneDueAfter100SecondsSavedAt40ShowsUp60SecondsAfterLoading)
{
    BuildIsland(80, 40);
    CPuzzlePartEntity* stone = AddStone();
    stone->StartShowTimer(100.0f, 0.0f);
    JoinFrame();
    // Eighty frames bring the clock to 40 of 100 seconds, and both numbers are saved, so the
    // loaded timer can go on with the 60 that are left.
    m_Session.Advance(40.0f);
    TiXmlElement stones("PreciousStone");
    ASSERT_TRUE(stone->SaveToXml(stones));
    m_pWorld->RemovePuzzlePartsOfTotem(1);

    const TiXmlElement* saved = stones.FirstChildElement("stone");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("show"), "0");
    const TiXmlElement* reveal = saved->FirstChildElement("TimeStart");
    ASSERT_NE(reveal, nullptr);
    EXPECT_STREQ(reveal->Attribute("time_value"), "100");
    EXPECT_STREQ(reveal->Attribute("time_cur_value"), "40");

    CPuzzlePartEntity* loaded = m_pWorld->AddPuzzlePart("", At(0, 0), false, false, 0);
    ASSERT_TRUE(loaded->LoadFromXml(*saved));
    EXPECT_EQ(loaded->GetTextureName(), "Stone_1");
    JoinFrame();
    m_Session.Advance(59.5f);
    EXPECT_TRUE(loaded->m_bHidden);
    m_Session.Step();
    EXPECT_FALSE(loaded->m_bHidden);
    EXPECT_EQ(loaded->GetShowTimer(), nullptr);

    TiXmlElement shown("PreciousStone");
    loaded->SaveToXml(shown);
    // Once the stone has shown up there is no reveal to wait for, so a second save writes no
    // TimeStart.
    EXPECT_EQ(shown.FirstChildElement("stone")->FirstChildElement("TimeStart"), nullptr);
}

TEST_F(PreciousStoneTest, LoadingATakenStoneLaysItDownWhenItWasShownElseKeepsItOnItsWay)
{
    struct SCase
    {
        const char* show;
        bool taken;
    };
    const SCase cases[] = {{"1", false}, {"0", true}};
    BuildIsland(80, 40);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.show);
        TiXmlElement element("stone");
        element.SetAttribute("totem", "2");
        element.SetAttribute("texture", "Stone_1");
        element.SetAttribute("center_x", "40");
        element.SetAttribute("center_y", "20");
        element.SetAttribute("pos_x", "12");
        element.SetAttribute("pos_y", "7");
        element.SetAttribute("find", "0");
        // Both cases are saved as taken, and "show" decides: with "1" the stone lies at (12, 7)
        // and is no longer taken, with "0" it stays hidden and gets a return timer.
        element.SetAttribute("take", "1");
        element.SetAttribute("show", c.show);
        CPuzzlePartEntity* stone = m_pWorld->AddPuzzlePart("", At(0, 0), false, false, 0);

        ASSERT_TRUE(stone->LoadFromXml(element));

        EXPECT_EQ(stone->IsTaken(), c.taken);
        EXPECT_EQ(stone->m_bHidden, c.taken);
        EXPECT_EQ(stone->GetReturnTimer() != nullptr, c.taken);
        EXPECT_EQ(m_pWorld->FindPuzzlePartAt(At(12, 7)), c.taken ? nullptr : stone);
        EXPECT_EQ(stone->m_nTotem, 2);
        stone->Kill();
        m_pWorld->m_PuzzleParts.clear();
    }
}

// With no cell of the window to take, the stone goes to the first free cell of the ring round its
// centre, or onto the centre itself.
TEST_F(PreciousStoneTest, WithoutAWindowCellTheStoneGoesNextToItsCentre)
{
    enum class EIsland
    {
        NO_SHAMAN,
        SHAMAN_WALLED_OFF,
        NOTHING_FREE,
    };
    struct SCase
    {
        const char* name;
        EIsland island;
        CVector cell;
    };
    const SCase cases[] = {
        {"no shaman", EIsland::NO_SHAMAN, At(39, 19)},
        {"shaman walled off", EIsland::SHAMAN_WALLED_OFF, At(39, 19)},
        {"nothing free", EIsland::NOTHING_FREE, At(40, 20)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines(40, std::string(80, c.island == EIsland::NOTHING_FREE ? '#' : '.'));
        if (c.island == EIsland::SHAMAN_WALLED_OFF)
        {
            // The wall runs along row 37 and down column 76, closing off a pocket of 3 x 2 cells
            // in the bottom right corner. The shaman stands in it at (78, 39) and can reach no
            // cell of the window.
            lines[37].replace(76, 4, "####");
            for (int row = 38; row < 40; ++row)
                lines[static_cast<std::size_t>(row)][76] = '#';
        }
        QLMTest::BuildIsland(*m_pWorld, lines);
        if (c.island == EIsland::SHAMAN_WALLED_OFF)
            AddShaman(At(78, 39));
        CPuzzlePartEntity* stone = AddStone();

        stone->Show();

        // The ring starts up and left of the centre, at (39, 19). With '#' on the whole map the
        // ring has no free cell, which leaves the centre itself.
        EXPECT_EQ(stone->m_Cell, c.cell);
        EXPECT_FALSE(stone->m_bHidden);
        stone->Kill();
        m_pWorld->m_PuzzleParts.clear();
        // The loop runs over a copy of the list, because RemoveHuman takes people out of the
        // world's own list on the way.
        for (CHumanEntity* person : std::vector<CHumanEntity*>(m_pWorld->m_Humans))
            m_pWorld->RemoveHuman(person->GetId());
    }
}

} // namespace
