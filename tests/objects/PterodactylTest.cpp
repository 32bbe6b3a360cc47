/*
 * Checks how pterodactyls cross the island, bring stones to nests, and how the player gets points
 * for taking one. A pterodactyl decides at an edge: it either flies to the far edge or, if a nest
 * is empty and no other carries a stone, heads for that nest. The nest holds the stone until a
 * click turns it into a golden flight to the counter. The tests drive this through the session's
 * frames and clicks, and read the state from the command, the mover and the nest. Loops over cases
 * clear the world first, so pointers into it last for one case only.
 */
#include "objects/Pterodactyl.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/GameIsland.h"
#include "platform/InputState.h"
#include "support/ScriptedEngineTest.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

CVector At(float x, float y)
{
    return CVector(x, y);
}

// A flight to a cell is the same walking command that people get; the cell is its target.
std::unique_ptr<SHumanCommand> Walk(const CVector& cell)
{
    return std::make_unique<SHumanCommand>(0, WALK_STATE, cell);
}

// A running game on an open island of 40 x 30 cells with the player "Tester" at 10 points of
// experience. Nests are 60 x 60 white pictures hung at their top-left corner; no pterodactyl
// picture exists, as while it is still being drawn.
class PterodactylTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr std::int32_t kNestId = 931;
    // At 100 pixels a second a flight covers 25 pixels in a frame of this length.
    static constexpr float kDt = 0.25f;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        ASSERT_TRUE(BootOnScript(QLMTest::WhiteSpriteScript("NestBody", 60, 60, 0, 0) +
                                 QLMTest::WhiteSpriteScript("PterodactylPart", 20, 20, 10, 10)));
        m_Session.SetDt(kDt);
        m_Session.Core().Random_Seed(5);
        QLMTest::AddTestPrototype(kNestId, PTERODACTYL_NEST, {"X"}, "NestBody");
        m_pProfile = QLMTest::StartTestPlayer("Tester");
        ASSERT_NE(m_pProfile, nullptr);
        m_pProfile->SetExperience(10);
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(30, std::string(40, '.')));
    }

    // Reaches the manager through the engine on each call and keeps no pointer of its own.
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    CNestPterodactlyEntity* PlaceNest(const CVector& cell)
    {
        // PlaceObject hands out the general object type, so the cast also checks that the
        // prototype made a nest. The check is an EXPECT because a function that returns a value
        // cannot use ASSERT; a caller may therefore get null.
        auto* nest = dynamic_cast<CNestPterodactlyEntity*>(m_pWorld->PlaceObject(kNestId, cell, false));
        EXPECT_NE(nest, nullptr);
        return nest;
    }

    // Hovering over its cell with the command to go there, so it takes its next decision in the
    // first frame it is updated.
    CPterodactylEntity* AddPterodactylAt(const CVector& cell, float facing)
    {
        CPterodactylEntity* pterodactyl = m_pWorld->AddPterodactyl();
        pterodactyl->SetPosition(cell.x * 20.0f, cell.y * 20.0f);
        pterodactyl->SetCell(cell);
        // The scale's sign is the direction: 1 faces west and -1 faces east.
        pterodactyl->SetScaleX(facing);
        pterodactyl->SetCommand(Walk(cell));
        return pterodactyl;
    }

    bool StepUntil(const std::function<bool()>& done, float seconds)
    {
        // Seconds become whole frames, so 2 seconds allow 8 of them. A negative result from the
        // session means that the condition was not met in time.
        return m_Session.StepUntil(done, static_cast<int>(seconds / kDt)) >= 0;
    }

    // The golden flights under way.
    std::vector<CGoldPterodactylEntity*> GoldFlights()
    {
        std::vector<CGoldPterodactylEntity*> flights;
        for (CEntity* entity : Manager().GetEntities())
        {
            // A flight that has ended can still be among the entities, so the dead ones are passed
            // over.
            if (auto* flight = dynamic_cast<CGoldPterodactylEntity*>(entity); flight && !flight->m_bDead)
                flights.push_back(flight);
        }
        return flights;
    }

    QLMTest::CGameDataScope m_DataScope;
    SPlayerProfile* m_pProfile = nullptr;
    CTerrainEntity* m_pWorld = nullptr;
};

// From the east edge it crosses to the west one and back, 100 pixels a second, facing its way; the
// row changes only beyond the island's edges, where nobody sees the jump.
TEST_F(PterodactylTest, CrossingsRunAtOneHundredPixelsASecondMirroredAndChangeRowOnlyOutOfSight)
{
    CPterodactylEntity* pterodactyl = AddPterodactylAt(At(170.0f, 4.0f), 1.0f);
    struct SLeg
    {
        const char* name;
        float targetColumn;
        float facing;
    };
    // The legs run in this order on one pterodactyl, the second starting where the first ends.
    // Columns -10 and 170 lie at x -200 and 3400, far outside the island's 40 columns.
    const SLeg legs[] = {{"westward", -10.0f, 1.0f}, {"eastward", 170.0f, -1.0f}};
    for (const SLeg& leg : legs)
    {
        SCOPED_TRACE(leg.name);
        // The height is remembered from frame to frame, so a change of row shows up in the frame
        // it happens and is let pass only at the two edges.
        float lastY = pterodactyl->m_fY;
        const auto WatchRow = [&]
        {
            const float x = pterodactyl->m_fX;
            EXPECT_TRUE(pterodactyl->m_fY == lastY || x == -200.0f || x == 3400.0f) << "a jump at x " << x;
            lastY = pterodactyl->m_fY;
        };
        ASSERT_TRUE(StepUntil(
            [&]
            {
                WatchRow();
                // While it flies, the cell already holds the target and not the place reached, so
                // a new leg is known by its mover together with the target column.
                return pterodactyl->GetMover() != nullptr && pterodactyl->m_Cell.x == leg.targetColumn;
            },
            2.0f));
        const SHumanCommand* command = pterodactyl->GetCommand();
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->humanState, WALK_STATE);
        EXPECT_GE(pterodactyl->m_Cell.y, 0.0f);
        EXPECT_LE(pterodactyl->m_Cell.y, 100.0f);
        EXPECT_EQ(pterodactyl->m_fY, pterodactyl->m_Cell.y * 20.0f);
        EXPECT_EQ(pterodactyl->GetScaleX(), leg.facing);

        // The two frames let the new mover get under way, so the 2 seconds measured next are full
        // flight: 200 pixels. The absolute value serves both directions.
        m_Session.Step(2);
        const float x = pterodactyl->m_fX;
        m_Session.Advance(2.0f);
        EXPECT_NEAR(std::fabs(pterodactyl->m_fX - x), 200.0f, 0.5f);

        // 3600 pixels from edge to edge.
        ASSERT_TRUE(StepUntil(
            [&]
            {
                WatchRow();
                return pterodactyl->GetMover() == nullptr;
            },
            40.0f));
        // At 100 pixels a second the 3600 pixels take 36 seconds, which leaves 4 to spare. The leg
        // must end exactly on the edge, as the next decision and the change of row depend on it.
        EXPECT_EQ(pterodactyl->m_fX, leg.targetColumn * 20.0f);
    }
}

// Two pterodactyls reach the edge in the same frame: only the first takes a stone, however many
// nests wait.
TEST_F(PterodactylTest, AtMostOnePterodactylCarriesAStone)
{
    struct SCase
    {
        const char* name;
        std::vector<bool> nestsHoldingStones;
        int carriers;
    };
    const SCase cases[] = {
        {"one empty nest", {false}, 1},
        {"two empty nests", {false, false}, 1},
        {"every nest full", {true, true}, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->ClearWorld();
        for (std::size_t i = 0; i < c.nestsHoldingStones.size(); ++i)
        {
            // The nests stand at columns 10 and 20 of row 10.
            CNestPterodactlyEntity* nest = PlaceNest(At(10.0f + 10.0f * static_cast<float>(i), 10.0f));
            if (c.nestsHoldingStones[i])
                nest->PutStone(false);
        }
        // The one added first starts at the west edge facing east, the other at the east edge
        // facing west.
        CPterodactylEntity* first = AddPterodactylAt(At(-10.0f, 3.0f), -1.0f);
        CPterodactylEntity* second = AddPterodactylAt(At(170.0f, 8.0f), 1.0f);
        // The first frame lets both join, and in the second both decide, one after the other. The
        // second must already see the first one's command, although that was given in the same
        // frame.
        m_Session.Step(2);

        const int carriers = static_cast<int>(
            std::count_if(m_pWorld->m_Pterodactyls.begin(), m_pWorld->m_Pterodactyls.end(),
                          [](const CPterodactylEntity* p) { return p->HasCommand(LAY_EGG_STATE); }));
        EXPECT_EQ(carriers, c.carriers);
        // With an empty nest the stone goes to the one added first; with full nests both just fly
        // across.
        EXPECT_EQ(first->HasCommand(LAY_EGG_STATE), c.carriers == 1);
        EXPECT_TRUE(second->HasCommand(WALK_STATE));
    }
}

// A carrier comes in level with its nest from the west edge. An empty nest gets the stone with
// its drop and sparkle; a nest gone or filled on the way no longer keeps the pterodactyl hovering
// there for good as the island's only carrier: it flies on east, and the next stone can come.
TEST_F(PterodactylTest, ACarrierWhoseNestIsGoneOrFullFliesOnInsteadOfHoveringForGood)
{
    enum class EOnTheWay
    {
        NOTHING,
        NEST_REMOVED,
        NEST_FILLED,
    };
    struct SCase
    {
        const char* name;
        EOnTheWay onTheWay;
        bool dropped;
    };
    const SCase cases[] = {
        {"empty nest", EOnTheWay::NOTHING, true},
        {"nest removed", EOnTheWay::NEST_REMOVED, false},
        {"nest filled", EOnTheWay::NEST_FILLED, false},
    };
    const CVector nestCell = At(8.0f, 12.0f);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->ClearWorld();
        CNestPterodactlyEntity* nest = PlaceNest(nestCell);
        CPterodactylEntity* pterodactyl = AddPterodactylAt(At(-10.0f, 3.0f), -1.0f);
        // The mover shows that the decision has been made. Only then is the nest removed or
        // filled, so that the carrier is already on its way to it.
        ASSERT_TRUE(StepUntil([&] { return pterodactyl->GetMover() != nullptr; }, 1.0f));
        ASSERT_TRUE(pterodactyl->HasCommand(LAY_EGG_STATE));
        // It started in row 3 and was moved out of sight to the nest's row 12, which is y 240, so
        // the flight to the nest is level.
        EXPECT_EQ(pterodactyl->m_fY, 240.0f);
        CSpriteEntity* stoneBefore = nullptr;
        if (c.onTheWay == EOnTheWay::NEST_REMOVED)
        {
            ASSERT_TRUE(m_pWorld->RemoveObjectAt(nestCell));
        }
        if (c.onTheWay == EOnTheWay::NEST_FILLED)
        {
            nest->PutStone(false);
            // The pointer is kept to tell whether the nest still holds the same stone afterwards,
            // or the carrier has put another in its place.
            stoneBefore = nest->GetStone();
        }

        // 360 pixels to the nest.
        ASSERT_TRUE(StepUntil([&] { return pterodactyl->HasCommand(WALK_STATE); }, 5.0f));
        EXPECT_EQ(pterodactyl->GetCommand()->GetTargetPoint(), At(170.0f, 12.0f));
        EXPECT_FALSE(pterodactyl->AnyHasCommand(LAY_EGG_STATE));
        // The nest has been removed from the world in this case, so its pointer must not be used
        // below.
        if (c.onTheWay == EOnTheWay::NEST_REMOVED)
            continue;
        EXPECT_TRUE(nest->HasStone());
        // The drop exists only if the carrier brought the stone; one put in with false lies there
        // at once.
        EXPECT_EQ(nest->GetDrop() != nullptr, c.dropped);
        if (!c.dropped)
        {
            EXPECT_EQ(nest->GetStone(), stoneBefore);
            continue;
        }
        CParticleEntity* sparkle = nest->GetSparkle();
        ASSERT_NE(sparkle, nullptr);
        // The sparkle hangs on the stone, so it goes along with the fall.
        EXPECT_EQ(sparkle->m_pParent, nest->GetStone());
        m_Session.Advance(2.5f);
        EXPECT_EQ(nest->GetDrop(), nullptr);
        // These are places within the nest's picture: the nest itself stands at (160, 240).
        EXPECT_FLOAT_EQ(nest->GetStone()->m_fX, 35.0f);
        EXPECT_FLOAT_EQ(nest->GetStone()->m_fY, 15.0f);
        // The stone has landed by now, but its sparkle waits longer than the fall. It starts
        // somewhere in the second that follows.
        EXPECT_FALSE(sparkle->m_bMoveParticles);
        m_Session.Advance(1.0f);
        EXPECT_TRUE(sparkle->m_bMoveParticles);
    }
}

// The nest's picture covers (100, 440) to (160, 500), across the panel's top at y 468.
TEST_F(PterodactylTest, AStoneIsTakenOnlyByAPressOverTheNestsPictureAboveThePanelWhenAllowed)
{
    enum class EStone
    {
        LYING,
        FALLING,
    };
    struct SCase
    {
        const char* name;
        CVector mouse;
        EStone stone;
        bool tutorialWaitsForTheMap;
        bool hintsOn;
        bool taken;
    };
    // The first case is the one where all conditions hold, and the next four each break a single
    // one. (110, 468) is still over the picture but on the panel's first row, and x 95 is 5 pixels
    // left of the picture. In the last case the waiting hint does not count, because hints are
    // switched off.
    const SCase cases[] = {
        {"over the picture", At(110.0f, 450.0f), EStone::LYING, false, true, true},
        {"over the picture at the panel's top", At(110.0f, 468.0f), EStone::LYING, false, true, false},
        {"beside the picture", At(95.0f, 450.0f), EStone::LYING, false, true, false},
        {"stone still falling", At(110.0f, 450.0f), EStone::FALLING, false, true, false},
        {"tutorial waits for the map", At(110.0f, 450.0f), EStone::LYING, true, true, false},
        {"tutorial waits but hints are off", At(110.0f, 450.0f), EStone::LYING, true, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->ClearWorld();
        // Points, the hint setting and the waiting hints outlive ClearWorld, so each case has to
        // set them again.
        m_pProfile->SetExperience(10);
        m_pProfile->use_hint = c.hintsOn;
        m_pWorld->m_PendingHints.clear();
        if (c.tutorialWaitsForTheMap)
            m_pWorld->m_PendingHints.push_back(HINT_FAST_MAP_QUICKLY_GO);
        CNestPterodactlyEntity* nest = PlaceNest(At(5.0f, 22.0f));
        nest->PutStone(c.stone == EStone::FALLING);
        // Two frames are half a second: enough for the nest to join the running entities, too
        // short for a falling stone to land.
        m_Session.Step(2);

        m_Session.Click(c.mouse.x, c.mouse.y);

        EXPECT_EQ(nest->HasStone(), !c.taken);
        EXPECT_EQ(nest->GetStone() == nullptr, c.taken);
        // A stone is worth 3 points, counted right after the click and before the flight ends.
        EXPECT_EQ(m_pProfile->GetExperience(), c.taken ? 13 : 10);
        EXPECT_EQ(GoldFlights().size(), c.taken ? 1u : 0u);
        // Gives a golden flight time to end before the next case counts the flights again.
        m_Session.Advance(3.0f);
    }
}

// The points are the player's from the click on, so a save during the flight keeps them, and the
// flight's end adds nothing. The stone shrinks on its way and stops just short of the counter.
TEST_F(PterodactylTest, TheTakenStonesPointsAreNotLostWhenTheGameIsSavedDuringItsFlight)
{
    CNestPterodactlyEntity* nest = PlaceNest(At(5.0f, 22.0f));
    nest->PutStone(false);
    m_Session.Step(2);
    m_Session.Click(110.0f, 450.0f);
    std::vector<CGoldPterodactylEntity*> flights = GoldFlights();
    ASSERT_EQ(flights.size(), 1u);
    CGoldPterodactylEntity* flight = flights.front();
    ASSERT_NE(flight->GetStone(), nullptr);
    ASSERT_NE(flight->GetTrail(), nullptr);
    EXPECT_EQ(flight->GetWorldLayer(), 32.5f);

    m_Session.Advance(1.0f);
    TiXmlDocument document;
    // TinyXML inserts a copy and returns a pointer to it. The document owns that copy, so the
    // element stays valid as long as the document does.
    TiXmlElement* saved = document.InsertEndChild(TiXmlElement("player"))->ToElement();
    m_pProfile->SaveToXml(*saved);
    // A second profile reads the saved element, so the 13 must come from the document and not from
    // the running player.
    SPlayerProfile reloaded;
    ASSERT_TRUE(reloaded.LoadFromXml(*saved));
    EXPECT_EQ(reloaded.GetExperience(), 13);

    CVector last;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            // The place is read before the flag, so the frame in which the flight dies still gives
            // the last position.
            last = CVector(flight->GetStone()->GetWorldX(), flight->GetStone()->GetWorldY());
            return flight->m_bDead;
        },
        3.0f));
    EXPECT_NEAR(last.x, 510.5f, 0.5f);
    EXPECT_NEAR(last.y, 571.5f, 0.5f);
    m_Session.Step();
    EXPECT_TRUE(GoldFlights().empty());
    // The 3 points came with the click; 16 here would mean that the end of the flight had paid
    // them a second time.
    EXPECT_EQ(m_pProfile->GetExperience(), 13);
}

TEST_F(PterodactylTest, TheNestKeepsItsStoneInTheEggsAttribute)
{
    struct SCase
    {
        const char* name;
        bool stoneBefore;
        const char* eggs;
        bool stoneAfter;
    };
    const SCase cases[] = {
        {"a stone", false, "1", true},
        {"no stone", true, "0", false},
        {"an older document without it", true, nullptr, true},
    };
    // The same element is written twice, so the second save must replace "1" with "0" and not
    // merely leave the attribute out.
    CNestPterodactlyEntity* source = PlaceNest(At(3.0f, 3.0f));
    source->PutStone(false);
    TiXmlElement written("object");
    ASSERT_TRUE(source->SaveToXml(written));
    EXPECT_STREQ(written.Attribute("eggs"), "1");
    source->RemoveStone();
    ASSERT_TRUE(source->SaveToXml(written));
    EXPECT_STREQ(written.Attribute("eggs"), "0");

    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->ClearWorld();
        CNestPterodactlyEntity* nest = PlaceNest(At(6.0f, 6.0f));
        // The last two cases start with a stone, to tell the effects apart: "0" takes it away,
        // while a missing attribute leaves the nest as it was.
        if (c.stoneBefore)
            nest->PutStone(false);
        TiXmlElement element("object");
        if (c.eggs)
            element.SetAttribute("eggs", c.eggs);

        ASSERT_TRUE(nest->LoadFromXml(element));

        EXPECT_EQ(nest->HasStone(), c.stoneAfter);
        EXPECT_EQ(nest->GetStone() != nullptr, c.stoneAfter);
        // A loaded stone lies in the nest at once, without falling again.
        EXPECT_EQ(nest->GetDrop(), nullptr);
    }
}

// A loaded pterodactyl flies on at once from its saved place toward its saved target.
TEST_F(PterodactylTest, ALoadedPterodactylFliesOnTowardItsSavedTarget)
{
    TiXmlElement element("ptero");
    element.SetAttribute("scr_x", "300");
    element.SetAttribute("scr_y", "200");
    // The target's row 10 is y 200, the same height as the saved place, so the rest of the flight
    // is level. The scale of -1 fits the way east.
    element.SetAttribute("pos_map_x", "170");
    element.SetAttribute("pos_map_y", "10");
    element.SetAttribute("scaleX", "-1");
    CPterodactylEntity* pterodactyl = m_pWorld->AddPterodactyl();

    ASSERT_TRUE(pterodactyl->LoadFromXml(element));

    // The mover must be there right after loading, before a single frame has run.
    ASSERT_NE(pterodactyl->GetMover(), nullptr);
    EXPECT_EQ(pterodactyl->m_Cell, At(170.0f, 10.0f));
    EXPECT_EQ(pterodactyl->GetScaleX(), -1.0f);
    m_Session.Step(2);
    m_Session.Advance(1.0f);
    EXPECT_GT(pterodactyl->m_fX, 300.0f);
    // GetPixelPosition gives the target cell in pixels, 170 * 20 = 3400, while m_fX is the place
    // reached so far.
    EXPECT_EQ(pterodactyl->GetPixelPosition(), At(3400.0f, 200.0f));
}

} // namespace
