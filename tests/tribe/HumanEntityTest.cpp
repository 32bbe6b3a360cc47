/*
 * Exercises a tribe person and the small records it carries: commands, family, needs and voice
 * lines. Value-level tests build the person on the stack after a headless engine boot, with no
 * world behind it. The remaining tests boot the engine on a generated sprite script, put a terrain
 * entity under its entity manager, lay out an island of cells and place people on it. They then
 * step frames by hand and compare the person's cell, body, layers and bubbles with the grid of the
 * world. Boot, terrain, island and person must come in that order wherever cells matter.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "tribe/AnimStateBody.h"
#include "tribe/BodyBacketEntity.h"
#include "tribe/ChooseHumanEntity.h"
#include "tribe/IdeasEntity.h"
#include "tribe/PartBodyEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMFramework::CHumanEntity;
using QLMFramework::CVector;
using QLMFramework::SHumanCommand;

// The session is a member, so the engine outlives the people that a test body holds as locals. A
// failed boot is a fatal assertion in SetUp, and googletest then skips the test body.
class HumanEntityTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Session.Boot()); }

    // The person gets id 3, age 20, a default look and no parent. The pairing test counts on both
    // the id 3 and the default look, which makes this person the wife.
    CHumanEntity MakePerson(const CVector& cell)
    {
        return CHumanEntity(nullptr, 3, QLMFramework::SHumanLook(), 20.0f, false, cell, "Ura");
    }

    QLMTest::CHeadlessSession m_Session;
};

// An addMode of 1 clears the queue before adding, while 0 puts the command in front of what is
// already there. The target cell is a fixed (1, 2) because the queue tests look at the state and
// the order alone.
std::unique_ptr<SHumanCommand> Command(std::int32_t addMode, std::int32_t action)
{
    auto command = std::make_unique<SHumanCommand>(addMode, action, CVector(1.0f, 2.0f));
    return command;
}

TEST_F(HumanEntityTest, CellDistanceSumsBothAxesAndCutsTowardZero)
{
    struct SCase
    {
        CVector from;
        CVector to;
        int distance;
    };
    // The second case gives |5-2| + |5-9| = 3 + 4 = 7, so the signs must be dropped per axis. The
    // third gives 0.5 + 0.75 = 1.25 and then 1; cutting each axis before adding would give 0. The
    // last gives 0.4 + 0.5 = 0.9 and then 0, where rounding would give 1.
    const SCase cases[] = {
        {{5.0f, 5.0f}, {5.0f, 5.0f}, 0},
        {{5.0f, 5.0f}, {2.0f, 9.0f}, 7},
        {{0.0f, 0.0f}, {0.5f, 0.75f}, 1},
        {{0.0f, 0.0f}, {-0.4f, 0.5f}, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MakePerson(c.from).GetCellDistance(c.to), c.distance);
}

TEST_F(HumanEntityTest, AnOrderReplacesTheQueueWhileAnUrgentNeedGoesFirst)
{
    CHumanEntity person = MakePerson(CVector(0.0f, 0.0f));
    // The walk fills the empty queue first, so that the mode 0 command has something to overtake:
    // the queue becomes eat, walk.
    person.AddCommand(Command(1, QLMFramework::WALK_STATE));
    person.AddCommand(Command(0, QLMFramework::EAT_STATE));
    ASSERT_EQ(person.GetCommands().size(), 2u);
    EXPECT_EQ(person.GetCommands().front()->humanState, QLMFramework::EAT_STATE);

    // Mode 1 throws away both waiting commands, taking the queue from two entries to one.
    // AddCommand reports whether it accepted the command, and a null one is refused with false.
    EXPECT_TRUE(person.AddCommand(Command(1, QLMFramework::SLEEPING_STATE)));
    ASSERT_EQ(person.GetCommands().size(), 1u);
    EXPECT_EQ(person.GetCommands().front()->humanState, QLMFramework::SLEEPING_STATE);
    EXPECT_FALSE(person.AddCommand(nullptr));
}

TEST_F(HumanEntityTest, RemovingAFamilyMemberDropsOnlyTheFirstWithThatId)
{
    QLMFramework::StructFamily family;
    // Id 4 is entered twice under different relations, with 9 between them. Removing 4 must take
    // the parent entry and leave 9 and then the second 4 in their old order, which the index
    // checks below rely on.
    family.AddMember({QLMFramework::PARENT, 4});
    family.AddMember({QLMFramework::KINDER, 9});
    family.AddMember({QLMFramework::KINDER, 4});
    family.RemoveMember(4);
    ASSERT_EQ(family.m_Members.size(), 2u);
    EXPECT_EQ(family.m_Members[0].m_nId, 9);
    EXPECT_EQ(family.m_Members[1].m_nRelation, QLMFramework::KINDER);
    EXPECT_EQ(family.m_Members[1].m_nId, 4);
}

TEST_F(HumanEntityTest, NeedsStayBetweenZeroAndSeven)
{
    QLMFramework::StructNeeds needs;
    // One value lies below the range, one above it, one inside and one exactly on the lower limit.
    // The setters clamp the first two to 0 and 7 and store the others unchanged, so exact float
    // comparison works here.
    needs.SetHunger(-1.0f);
    needs.SetThirst(7.5f);
    needs.SetVivacity(3.25f);
    needs.SetTiredness(0.0f);
    EXPECT_EQ(needs.m_fHunger, 0.0f);
    EXPECT_EQ(needs.m_fThirst, 7.0f);
    EXPECT_EQ(needs.m_fVivacity, 3.25f);
    EXPECT_EQ(needs.m_fTiredness, 0.0f);
    // With each need capped at 7, the sum can reach 4 * 7 = 28 only if all four are full, so one
    // comparison covers them all.
    needs.Fill();
    EXPECT_EQ(needs.m_fHunger + needs.m_fThirst + needs.m_fVivacity + needs.m_fTiredness, 28.0f);
}

TEST_F(HumanEntityTest, AVoicePackageOutsideTwoToFiveSpeaksWithTheFirstButKeepsItsNumber)
{
    struct SCase
    {
        bool male;
        std::int32_t package;
        const char* inTrack;
        const char* firstGo;
    };
    // Packages 0 and 7 lie outside the range on either side and fall back to the lines of package
    // 1. Package 1 is that fallback itself, and 5 is the highest number with lines of its own.
    const SCase cases[] = {
        {true, 0, "Man_1_in", "Man_1_go_1"},
        {false, 7, "Woman_1_in", "Woman_1_go_1"},
        {true, 1, "Man_1_in", "Man_1_go_1"},
        {false, 5, "Woman_5_in", "Woman_5_go_1"},
    };
    for (const SCase& c : cases)
    {
        QLMFramework::SHumanMusic music;
        music.SetPackage(c.male, c.package);
        // The stored number is the one asked for, even after the fallback: 7 stays 7 although the
        // tracks are those of Woman_1.
        EXPECT_EQ(music.m_nPackage, c.package);
        EXPECT_EQ(music.m_sInTrack, c.inTrack);
        ASSERT_EQ(music.m_GoTracks.size(), 2u);
        EXPECT_EQ(music.m_GoTracks.front(), c.firstGo);
        EXPECT_EQ(music.m_DialogTracks.size(), 3u);
    }
}

TEST_F(HumanEntityTest, TheThirdGoLineIsTheFirstAgain)
{
    QLMFramework::SHumanMusic music;
    music.SetPackage(true, 2);
    // A package has two go lines, so three calls play the first, the second and the first again.
    // The index then stands at 1, naming the line that comes next.
    for (int turn = 0; turn < 3; ++turn)
        music.NextGoTrack();
    EXPECT_EQ(music.m_nGoIndex, 1);
    // Clearing empties the go lines, so the next request must return null instead of wrapping
    // around an empty list. The package number goes back to -1, which means none is set.
    music.Clear();
    EXPECT_EQ(music.NextGoTrack(), nullptr);
    EXPECT_EQ(music.m_nPackage, -1);
}

TEST_F(HumanEntityTest, APairRecordsEachAsTheOthersSpouse)
{
    QLMFramework::SHumanLook manLook;
    manLook.m_bSex = true;
    CHumanEntity man(nullptr, 1, manLook, 20.0f, false, CVector(0.0f, 0.0f), "Ogg");
    CHumanEntity woman = MakePerson(CVector(1.0f, 0.0f));
    // The call is made on the man alone, yet it writes both member lists. Each side stores the
    // other's id with the relation the other has to it: the man gets WIFE and 3, the woman HUSBAND
    // and 1.
    man.PairWith(woman, false);
    ASSERT_EQ(man.m_Members.size(), 1u);
    EXPECT_EQ(man.m_Members[0].m_nRelation, QLMFramework::WIFE);
    EXPECT_EQ(man.m_Members[0].m_nId, 3);
    ASSERT_EQ(woman.m_Members.size(), 1u);
    EXPECT_EQ(woman.m_Members[0].m_nRelation, QLMFramework::HUSBAND);
    EXPECT_EQ(woman.m_Members[0].m_nId, 1);
}

// A person on a small island, drawn from a script that gives a woman's bare body its walking and
// standing animations in every facing and a man's only its standing one facing down.
class PersonTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        // The whole script has to be assembled before the boot below, since that call receives it
        // as one finished string.
        std::string script =
            PersonScript() +
            "Sprite IdeasWalk { texture = BodyTex rect = 0, 0, 30, 30 hotspot = 15, 15 }\n"
            "Animation ManStampBodyDown { texture = BodyTex rect = 0, 0, 30, 90 hotspot = 15, 40 "
            "frames = 2 fps = 4 }\n";
        for (const char* action : {"Walk", "Stamp"})
            script += BodyAnimations(std::string("Woman") + action + "Body", 4);
        ASSERT_TRUE(BootOnScript(script));
        m_pWorld = new CTerrainEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pWorld);
    }

    // Stepped once, so the entity manager updates the person from the next frame on.
    CHumanEntity* AddPerson(const CVector& cell, float age = 20.0f, bool man = false)
    {
        return QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, age, man);
    }
    // Both coordinates are cut to unsigned integers, so pass cells with no negative coordinate;
    // converting a negative float to an unsigned type is undefined in C++.
    std::int32_t KindAt(const CVector& cell) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y))
            .kind;
    }
    // The route a path search would write: the destination first, the next step last.
    static void GiveRoute(CHumanEntity& person, const std::vector<CVector>& steps)
    {
        // Clearing first keeps points of an earlier route from staying underneath. Callers list
        // steps in walking order, and the reverse loop stores them backwards: (2,1), (3,1), (4,1)
        // goes in as (4,1), (3,1), (2,1).
        person.GetRoute().Clear();
        for (auto step = steps.rbegin(); step != steps.rend(); ++step)
            person.GetRoute().AddPoint(static_cast<std::int32_t>(step->x),
                                       static_cast<std::int32_t>(step->y));
    }
    // The body's direction animation on show, or null.
    static CAnimEntity* ShownBody(const CHumanEntity& person)
    {
        // The lookup uses the action and facing the person has now, so the result changes as soon
        // as either does. Null covers both a missing animation and one that is hidden, directly or
        // through a parent.
        CAnimEntity* shown =
            person.GetBody()->GetPartAnimation(person.GetBodyAction(), person.GetDirection());
        return shown && !shown->IsWorldHidden() ? shown : nullptr;
    }

    CTerrainEntity* m_pWorld = nullptr;
};

// Each step takes its cell before the body moves there and starts once the previous one has
// arrived, going on at once with the rest of that frame; the body faces the step, mirrored for the
// facings to the right.
TEST_F(PersonTest, AGivenRouteIsWalkedCellByCellFacingEachStep)
{
    QLMTest::BuildIsland(*m_pWorld, {".....", ".....", ".....", "....."});
    CHumanEntity* person = AddPerson(CVector(1.0f, 0.0f));
    // No command is queued here, so the walking state has to be set by hand for the person to
    // follow the route.
    person->SetBodyAction(WALK_STATE, 4);
    struct SStep
    {
        CVector cell;
        std::int32_t facing;
        const char* animation;
        float scaleX;
    };
    // The nine steps go round the island and cover all eight facings, with facing 1 used twice in
    // a row. For example, (0,2) to (1,3) moves right and down, which is facing 7: the LeftDown
    // animation mirrored with scale -1.
    const SStep steps[] = {
        {{0.0f, 1.0f}, 6, "LeftDown", 1.0f},  {{0.0f, 2.0f}, 3, "Down", 1.0f},
        {{1.0f, 3.0f}, 7, "LeftDown", -1.0f}, {{2.0f, 3.0f}, 1, "Left", -1.0f},
        {{3.0f, 3.0f}, 1, "Left", -1.0f},     {{4.0f, 2.0f}, 5, "LeftUp", -1.0f},
        {{4.0f, 1.0f}, 2, "Up", 1.0f},        {{3.0f, 0.0f}, 4, "LeftUp", 1.0f},
        {{2.0f, 0.0f}, 0, "Left", 1.0f},
    };
    std::vector<CVector> route;
    for (const SStep& step : steps)
        route.push_back(step.cell);
    GiveRoute(*person, route);
    CVector previous = person->GetCell();
    // The anchor is kept in a variable because GetCellAnchor follows the cell, which changes while
    // the body is still at the old place.
    CVector arrived = person->GetCellAnchor();
    for (const SStep& step : steps)
    {
        int frames = 0;
        // Frames are stepped until the person takes another cell. The limit of 100 keeps a stalled
        // walk from hanging the test; the cell comparison after the loop then fails instead.
        while (person->GetCell() == previous && frames < 100)
        {
            m_Session.Step();
            ++frames;
        }
        EXPECT_EQ(person->GetCell(), step.cell) << step.animation;
        // The step began once the body reached the previous cell and took its cell before the body
        // moved there: the body has gone on from the previous cell toward it with what was left of
        // the frame's walk, at most 80 pixels a second times 0.01 s.
        const CVector body(person->m_fX, person->m_fY);
        const CVector anchor = person->GetCellAnchor();
        EXPECT_LE((body - arrived).GetLength(), 0.8f + 1e-3f);
        // The distances from the old anchor to the body and from the body to the new anchor add up
        // to the whole distance only when the body lies on the straight line between the two. A
        // body off the path or behind its start would make the sum larger.
        EXPECT_NEAR((body - arrived).GetLength() + (anchor - body).GetLength(),
                    (anchor - arrived).GetLength(), 1e-3f);
        EXPECT_EQ(KindAt(step.cell), HUMAN);
        EXPECT_EQ(KindAt(previous), NONE);
        EXPECT_EQ(person->GetDirection(), step.facing);
        CAnimEntity* shown = ShownBody(*person);
        ASSERT_NE(shown, nullptr);
        // Comparing pointers proves that the animation on show belongs to the walking part, not to
        // another action that happens to face the same way.
        EXPECT_EQ(shown, person->GetBody()->GetPart(WALK_STATE)->GetAnimation(step.facing));
        EXPECT_EQ(shown->m_fScaleX, step.scaleX) << step.animation;
        // The row decides the depth and the column merely separates people within a row: cell
        // (4,2) gives 0.2 + 0.0004 = 0.2004, still well below the 0.3 of the next row.
        EXPECT_FLOAT_EQ(person->m_fDepth, step.cell.y / 10.0f + step.cell.x * 0.0001f);
        previous = step.cell;
        arrived = person->GetCellAnchor();
    }
    // The last cell is taken before the body gets there, so the remaining movement has to run out
    // before the final position can be compared with the anchor.
    while (person->GetMover()->m_bActive)
        m_Session.Step();
    EXPECT_EQ(CVector(person->m_fX, person->m_fY), arrived);
    EXPECT_EQ(person->GetRoute().GetCount(), 0);
}

TEST_F(PersonTest, AWalkIsGivenUpWhenTheNextCellOrTheDestinationIsTaken)
{
    struct SCase
    {
        const char* name;
        CVector taken;
    };
    // In the second case cells (2,1) and (3,1) stay free. The person must therefore look at the
    // end of the route as well as the next step before it sets off.
    const SCase cases[] = {{"the next cell", {2.0f, 1.0f}}, {"the destination", {4.0f, 1.0f}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        QLMTest::BuildIsland(*m_pWorld, {".....", ".....", "....."});
        CHumanEntity* person = AddPerson(CVector(1.0f, 1.0f));
        auto walk = std::make_unique<SHumanCommand>(1, WALK_STATE, CVector(4.0f, 1.0f));
        // The command is marked as started and running, as it would be in the middle of a walk.
        // Without this, the two false checks at the end would hold from the beginning and prove
        // nothing.
        walk->SetStarted(true);
        walk->SetRunning(true);
        person->AddCommand(std::move(walk));
        person->SetBodyAction(WALK_STATE, 4);
        GiveRoute(*person, {{2.0f, 1.0f}, {3.0f, 1.0f}, {4.0f, 1.0f}});
        // The cell is blocked after the route has been handed over, so the obstacle can be noticed
        // only while walking.
        m_pWorld->SetCellKind(c.taken, IMPASSABILITY);

        m_Session.Step();
        EXPECT_EQ(person->GetCell(), CVector(1.0f, 1.0f));
        EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
        EXPECT_EQ(person->GetRoute().GetCount(), 0);
        // With no route left the walk lets go of the command in the same frame, for the next frame's
        // executor to plan the walk again.
        ASSERT_EQ(person->GetCommands().size(), 1u);
        EXPECT_FALSE(person->GetCommands().front()->started);
        EXPECT_FALSE(person->GetCommands().front()->running);
        // The next case places a new person on the same cell (1,1), so this one has to leave the
        // world first.
        m_pWorld->RemoveHuman(person->GetId());
    }
}

TEST_F(PersonTest, DirectionToFacesTheStepAndKeepsTheFacingForTheSameCell)
{
    CHumanEntity* person = AddPerson(CVector(5.0f, 5.0f));
    // Facing 6 is what the last case must return, as a step from (5,5) to (5,5) has no direction
    // of its own. The other eight cases depend on the difference between the cells: (6,4) is one
    // right and one up, which gives 5.
    person->SetDirection(6);
    struct SCase
    {
        CVector to;
        std::int32_t facing;
    };
    const SCase cases[] = {{{6.0f, 6.0f}, 7}, {{6.0f, 5.0f}, 1}, {{6.0f, 4.0f}, 5},
                           {{4.0f, 6.0f}, 6}, {{4.0f, 5.0f}, 0}, {{4.0f, 4.0f}, 4},
                           {{5.0f, 6.0f}, 3}, {{5.0f, 4.0f}, 2}, {{5.0f, 5.0f}, 6}};
    for (const SCase& c : cases)
        EXPECT_EQ(person->DirectionTo(CVector(5.0f, 5.0f), c.to), c.facing) << c.to.x << "," << c.to.y;
}

// Between 10 and 16 a person is drawn smaller and stands lower; a child has no dress or basket but
// always its hair; a grown person without hair has no ornament either.
TEST_F(PersonTest, AgeAndHairDecideTheLayersTheScaleAndTheAnchor)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "....", "...."});
    struct SCase
    {
        float age;
        bool man;
        const char* hair;
        float scale;
        float anchorY;
        bool dress;
        bool hairLayer;
        bool accessory;
    };
    // Ages 10 and 16 are the open ends of the range and both keep scale 1 and anchor height 20,
    // while 12 gets 0.8 or 0.85 by sex and stands at 30. Age 10 still counts as a child for the
    // dress, 16 does not. An empty hair correction means plain hair without an ornament, and
    // "without" removes the hair at 30 but not at 5.
    const SCase cases[] = {
        {12.0f, true, "", 0.8f, 30.0f, true, true, false},
        {12.0f, false, "", 0.85f, 30.0f, true, true, false},
        {10.0f, true, "", 1.0f, 20.0f, false, true, false},
        {16.0f, false, "", 1.0f, 20.0f, true, true, false},
        {5.0f, false, "without", 1.0f, 20.0f, false, true, false},
        {30.0f, true, "without", 1.0f, 20.0f, true, false, false},
        {30.0f, true, "bone", 1.0f, 20.0f, true, true, true},
    };
    for (const SCase& c : cases)
    {
        QLMFramework::SHumanLook look;
        look.m_bSex = c.man;
        look.m_Hair.m_sCorrection = c.hair;
        CHumanEntity* person =
            m_pWorld->AddHuman(CVector(1.0f, 3.0f), m_pWorld->GetNextHumanId(), c.age, false, look, "Ura", 1);
        EXPECT_FLOAT_EQ(person->m_fScaleX, c.scale) << c.age;
        EXPECT_FLOAT_EQ(person->m_fScaleY, c.scale) << c.age;
        EXPECT_EQ(person->GetCellAnchor(), CVector(30.0f, c.anchorY)) << c.age;
        EXPECT_EQ(CVector(person->m_fX, person->m_fY), CVector(30.0f, c.anchorY)) << c.age;
        EXPECT_EQ(person->GetBasket() != nullptr, c.age > 10.0f) << c.age;
        int dress = 0, hair = 0, accessory = 0;
        for (CEntity* child : person->m_Children)
        {
            // The layers are told apart by depth: up to 0.000035 is the dress, up to 0.000045 the
            // hair, and anything above that the accessory. The nested conditional picks the
            // counter to increment. Body and basket are the same type and are excluded by pointer,
            // and dead layers are passed over because they can still be in the child list.
            // Changing the depth of a layer means changing these limits.
            if (auto* layer = dynamic_cast<CPartBodyEntity*>(child);
                layer && layer != person->GetBody() && layer != person->GetBasket() && !layer->m_bDead)
                (layer->m_fDepth > 0.000035f ? (layer->m_fDepth > 0.000045f ? accessory : hair) : dress)++;
        }
        EXPECT_EQ(dress, c.dress ? 1 : 0) << c.age << c.hair;
        EXPECT_EQ(hair, c.hairLayer ? 1 : 0) << c.age << c.hair;
        EXPECT_EQ(accessory, c.accessory ? 1 : 0) << c.age << c.hair;
        m_pWorld->RemoveHuman(person->GetId());
        m_Session.Step();
    }
}

TEST_F(PersonTest, HiddenThePersonFreesItsCellAndShownTakesItOrTheNearestFreeOne)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "....", "...."});
    CHumanEntity* person = AddPerson(CVector(1.0f, 1.0f));
    person->SetHidden(true);
    EXPECT_TRUE(person->IsHidden());
    EXPECT_EQ(KindAt(CVector(1.0f, 1.0f)), NONE);
    EXPECT_EQ(person->GetBodyAction(), SLEEPING_STATE);
    EXPECT_TRUE(ShownBody(*person) == nullptr || ShownBody(*person)->IsWorldHidden());

    // Nobody has moved in meanwhile, so the person gets its own cell back.
    person->SetHidden(false);
    EXPECT_EQ(person->GetCell(), CVector(1.0f, 1.0f));
    EXPECT_EQ(KindAt(CVector(1.0f, 1.0f)), HUMAN);

    person->SetHidden(true);
    // The second person can settle on (1,1) only because hiding released it. Showing the first one
    // again must then find another cell and leave the newcomer in place, so both cells end up
    // marked HUMAN.
    CHumanEntity* other = AddPerson(CVector(1.0f, 1.0f));
    EXPECT_EQ(other->GetCell(), CVector(1.0f, 1.0f));
    person->SetHidden(false);
    EXPECT_NE(person->GetCell(), CVector(1.0f, 1.0f));
    EXPECT_EQ(KindAt(person->GetCell()), HUMAN);
    EXPECT_EQ(KindAt(CVector(1.0f, 1.0f)), HUMAN);
}

TEST_F(PersonTest, SelectingShowsTheMarkerUnlessTheSwingHintsAreUp)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "...."});
    CHumanEntity* person = AddPerson(CVector(1.0f, 1.0f));
    person->SetSelected(true);
    ASSERT_NE(person->GetChooseMarker(), nullptr);
    EXPECT_EQ(person->GetChooseMarker()->m_fY, 55.0f);
    person->SetSelected(false);
    EXPECT_EQ(person->GetChooseMarker(), nullptr);
    EXPECT_FALSE(person->IsSelected());

    for (std::int32_t hintId : {HINT_FAST_SELECT_SWING, HINT_FAST_DELETE_SWING})
    {
        auto* hint = new QLMFramework::CHintGlobalScreen();
        hint->m_nHintId = hintId;
        m_Session.Engine().m_pEntityManager->AddEntity(hint);
        // The open hint list of the world is what makes the selection refuse. The person was
        // deselected above, so a refusal shows as no selection and no marker.
        m_pWorld->m_OpenHints.push_back(hint);
        person->SetSelected(true);
        EXPECT_FALSE(person->IsSelected()) << hintId;
        EXPECT_EQ(person->GetChooseMarker(), nullptr) << hintId;
        // The list is emptied before the hint is killed so that it holds no pointer to a dead
        // hint, and so that the second pass tests its own hint alone.
        m_pWorld->m_OpenHints.clear();
        hint->Kill();
        m_Session.Step();
    }
}

// The bubble counts its seconds only once it has faded in, then the person closes it; a new idea
// replaces it at once.
TEST_F(PersonTest, AnIdeaShowsForItsSecondsAndANewOneReplacesItAtOnce)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "...."});
    CHumanEntity* person = AddPerson(CVector(1.0f, 1.0f));
    person->ShowIdea("IdeasQuestion", 3.0f);
    CIdeasEntity* first = person->GetIdeaBubble();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_fY, -70.0f);
    EXPECT_GT(first->GetWorldLayer(), 10.09f);
    EXPECT_LT(first->GetWorldLayer(), 10.21f);
    person->ShowIdea("IdeasWalk", 3.0f);
    // The old bubble is marked dead during the ShowIdea call itself, and it is read here before
    // another frame is stepped. Keep this check ahead of the Advance calls.
    EXPECT_TRUE(first->m_bDead);
    ASSERT_NE(person->GetIdeaBubble(), nullptr);
    EXPECT_EQ(person->GetIdea(), "IdeasWalk");

    // After 3.1 seconds the three-second idea is still up, because the fade-in did not count. At
    // 3.6 seconds in total, the fades included, the bubble is gone and the idea name is empty
    // again.
    m_Session.Advance(3.1f);
    EXPECT_EQ(person->GetIdea(), "IdeasWalk");
    m_Session.Advance(0.5f);
    EXPECT_EQ(person->GetIdeaBubble(), nullptr);
    EXPECT_EQ(person->GetIdea(), "");

    CHumanEntity* child = AddPerson(CVector(3.0f, 1.0f), 5.0f);
    child->ShowIdea("IdeasWalk", 3.0f);
    // A child's bubble hangs lower, 30 above its anchor instead of 70.
    EXPECT_EQ(child->GetIdeaBubble()->m_fY, -30.0f);
}

TEST_F(PersonTest, TheMouseHitsTheBoxOfTheBodysCurrentFrame)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "....", "....", "....", "....", "....", "...."});
    CHumanEntity* person = AddPerson(CVector(1.0f, 5.0f));
    // The anchor is (30, 60); the standing frame reaches 15 to either side, 40 up and 50 down.
    struct SCase
    {
        CVector mouse;
        bool over;
    };
    // The box runs from 15 to 45 across and from 20 to 110 down. The points (16,21) and (44,109)
    // lie one pixel inside opposite corners, while 14, 19 and 111 lie one pixel beyond the left,
    // top and bottom edges.
    const SCase cases[] = {{{30.0f, 60.0f}, true},  {{16.0f, 21.0f}, true},  {{44.0f, 109.0f}, true},
                           {{14.0f, 60.0f}, false}, {{30.0f, 19.0f}, false}, {{30.0f, 111.0f}, false}};
    for (const SCase& c : cases)
    {
        m_Session.MoveMouse(c.mouse.x, c.mouse.y);
        // A frame has to pass after the mouse moves before the person's answer reflects the new
        // position.
        m_Session.Step();
        EXPECT_EQ(person->IsMouseOver(), c.over) << c.mouse.x << "," << c.mouse.y;
    }
    // A facing without an animation has nothing to hit.
    person->SetBodyAction(CHOP_STATE, 4);
    // The mouse returns to the anchor, which was a hit in the first case, so a miss now can come
    // only from the missing animation.
    m_Session.MoveMouse(30.0f, 60.0f);
    m_Session.Step();
    EXPECT_FALSE(person->IsMouseOver());
}

} // namespace
