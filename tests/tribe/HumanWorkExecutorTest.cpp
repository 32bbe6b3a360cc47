/*
 * Runs a person's work orders through a live game session: an island is built from lines of text,
 * objects and people are put on it, a person gets a command, and frames are stepped until the
 * outcome can be checked. The outcome is read from the front command, the body action, the basket,
 * the idea bubble and the sound heard at the person. The fixture boots one session and one world
 * per test, and tests that loop over several cases reuse both. A case therefore has to build its
 * island first, then place objects, then add people and orders. Several tests remove or replace an
 * object after the order was accepted, to check what a person does when its goal changes on the
 * way.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/GameIsland.h"
#include "objects/Garden.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/Stable.h"
#include "platform/HeadlessCore.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "tribe/BodyBacketEntity.h"
#include "tribe/HumanRules.h"
#include "tribe/IdeasEntity.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

// The palms' and stones' footprint: the approach cell lies right of the anchor.
const std::vector<std::string> kPalmField = {"0TXT0", "0TGT0"};
// One cell with its approach cell below it.
const std::vector<std::string> kBuildingField = {"XG"};

// The width comes first, but the outer vector is the height: OpenIsland(16, 8) gives eight strings
// of sixteen dots. Cell (x, y) is character x of string y.
std::vector<std::string> OpenIsland(int columns, int rows)
{
    return std::vector<std::string>(static_cast<std::size_t>(rows),
                                    std::string(static_cast<std::size_t>(columns), '.'));
}

// An open island of 20 x 9 cells with a walled yard from column 2 to 12 and row 1 to 7.
std::vector<std::string> WalledYard()
{
    // The walls enclose columns 3 to 11 and rows 2 to 6. The tests rely on (6, 4) lying inside and
    // (16, 4) outside, with no gap between them.
    return {"....................", "..###########.......", "..#.........#.......",
            "..#.........#.......", "..#.........#.......", "..#.........#.......",
            "..#.........#.......", "..###########.......", "...................."};
}

// The lines below that many rows of open ground as wide as they are.
std::vector<std::string> BelowOpenRows(std::vector<std::string> lines, std::size_t rows)
{
    // Needs at least one line, because the width is taken from the first. The new string is built
    // before the insertion moves anything. With 13 rows added, a yard cell (5, 4) ends up at (5,
    // 17).
    lines.insert(lines.begin(), rows, std::string(lines.front().size(), '.'));
    return lines;
}

// The mode says how the command enters the queue, kOrder or kUrgent, and is read back from the
// command's state field; the activity is read back from humanState. The caller owns the result
// until it moves it into AddCommand, so cell and approach have to be set before that.
std::unique_ptr<SHumanCommand> Command(std::int32_t mode, std::int32_t state, const CVector& target)
{
    return std::make_unique<SHumanCommand>(mode, state, target);
}

// A running game without an island screen, so people may wander, with the sounds as quarter-second
// tones: the world's positional sounds show what a person said in the last five frames. Frames last
// a twentieth of a second; people bend down for a tenth of a second.
class HumanWorkExecutorTest : public QLMTest::CScriptedEngineTest
{
protected:
    // Turns frame counts into game time: the five-second wait between two tries is 100 frames, and
    // a StepUntil limit of 200 frames is ten seconds.
    static constexpr float kDt = 0.05f;
    // Base of the ids that AddPrototype hands out; the number of prototypes already registered is
    // added to it.
    static constexpr std::int32_t kFirstPrototype = 96000;

    void SetUp() override
    {
        // The base class has to be set up before the script is written and the session booted. A
        // failed ASSERT in here ends the set-up, and GoogleTest then skips the test body, so the
        // tests need not check the world pointer.
        CScriptedEngineTest::SetUp();
        std::string script = PersonScript();
        for (const char* sex : {"Man", "Woman"})
            script += BodyAnimations(std::string(sex) + "CurtseyBody", 20);
        // Has to be written before the boot, since the boot callback below points the engine at
        // this same file. The curtsey animations are added for both sexes; the banana test waits
        // for CURTSEY_DOWN.
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"Question", "Alarm"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        m_Session.SetDt(kDt);

        ASSERT_NE(QLMTest::StartTestPlayer("Work"), nullptr);

        // The screen and the world are handed to the entity manager, and the fixture deletes
        // neither. One frame is run afterwards, so a test body starts with a world that has
        // already been stepped.
        Manager().AddEntity(new CPlayScreen());
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        m_Session.Step();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    // Returns a reference into the active profile, so changes made through it are what the people
    // see, and they last from one case of a test to the next.
    static SCargo& Stock() { return GetGameDataManager().GetActiveProfile()->m_Cargo; }

    // Starts the case on a fresh island of those lines.
    void Island(const std::vector<std::string>& lines)
    {
        // The order matters: the old world is cleared before the new ground is built, and the
        // shore cells can be collected only from finished ground. The fishing orders need them.
        // Pointers to objects and people of the previous case must not be used after this call.
        m_pWorld->ClearWorld();
        QLMTest::BuildIsland(*m_pWorld, lines);
        m_pWorld->CollectShoreCells();
    }

    // Registers a kind with its footprint without placing it. The building tests use it directly
    // to provide a further construction stage beside the one that stands on the island.
    static std::int32_t AddPrototype(std::int32_t kind, const std::vector<std::string>& field)
    {
        // The id follows from the current number of prototypes: with 40 registered the next one is
        // 96040. Ids stay distinct because a registration makes the container grow, so nothing may
        // be removed from it between two calls.
        const auto id = kFirstPrototype + static_cast<std::int32_t>(GetGameDataManager().m_Prototypes.size());
        QLMTest::AddTestPrototype(id, kind, field);
        return id;
    }

    // A footprint is written differently from an island: each string is a column read downwards,
    // and the next string lies to its right. So {"XG"} puts the approach cell one row below the
    // anchor, while the second string of kPalmField puts it one column to the right. A prototype
    // is registered per call, even for a kind placed before.
    CObject* Place(std::int32_t kind, const CVector& cell, const std::vector<std::string>& field,
                   bool construction = false)
    {
        CObject* object = m_pWorld->PlaceObject(AddPrototype(kind, field), cell, construction);
        // EXPECT rather than ASSERT, as ASSERT can only be used in a function returning void.
        // After a failure the null pointer still reaches the caller.
        EXPECT_NE(object, nullptr);
        return object;
    }

    // A stable at the cell; its lasso's decoy stands 14 columns left of it and 13 rows down.
    CLassoEntity* PlaceStable(const CVector& cell)
    {
        // A failed placement gives null, the cast keeps it null, and the function returns null
        // after reporting it. A stable at (19, 4) has its decoy at (5, 17), one at (15, 3) at (1,
        // 16), so the island needs enough rows below the stable.
        auto* stable = dynamic_cast<CStableEntity*>(Place(STABLE, cell, {"X"}));
        EXPECT_NE(stable, nullptr);
        return stable ? stable->GetLasso() : nullptr;
    }

    // A grown woman with every need satisfied.
    CHumanEntity* AddPerson(const CVector& cell)
    {
        // The needs are filled once the person is in the world, so that the queue checks see the
        // command under test and not one arising from hunger or the like.
        CHumanEntity* person = QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, 25.0f, false);
        person->Fill();
        return person;
    }

    // The queue must not be empty, so the tests check HasCommand or the size first. The reference
    // lasts only as long as that command stays in the queue; call this again after a step instead
    // of keeping it.
    static const SHumanCommand& Head(const CHumanEntity& person) { return *person.GetCommands().front(); }
    // Arrived, and the command's action under way.
    static bool IsAtWork(const CHumanEntity& person)
    {
        // A command that is still walking has running set, and one not yet begun lacks started, so
        // both are excluded. The emptiness test has to come first, since Head() needs a command.
        return !person.GetCommands().empty() && Head(person).started && !Head(person).running;
    }
    // The checks compare plain numbers: 0 for bananas, 1 for coconuts, 2 for wood, 3 for stone, 4
    // for fish and 6 for maize. An empty basket gives CBodyBacketEntity::kNothing.
    static std::int32_t Basket(const CHumanEntity& person) { return person.GetBasket()->GetContentKind(); }
    std::string Heard(const CEntity& emitter) const { return QLMTest::HeardAt(*m_pWorld, emitter); }

    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
    // Set in SetUp and handed to the entity manager there; the fixture only borrows it.
    CTerrainEntity* m_pWorld = nullptr;
};

// Work orders -------------------------------------------------------------------------------------

TEST_F(HumanWorkExecutorTest, AWorkOrderStartsOnItsStandingCellFacingTheWorkWithItsLoadInTheBasket)
{
    // A case gives the start cell of the person, the cell it has to end on, and the expected
    // direction, where 1 is right and 0 is left. A chopper coming from the left stops three
    // columns before the anchor, a banana picker two; those coming from the right stop four
    // columns behind it.
    struct SCase
    {
        const char* name;
        std::int32_t state;
        std::int32_t kind;
        std::vector<std::string> field;
        CVector person;
        CVector standing;
        std::int32_t facing;
        std::int32_t basket;
    };
    // The objects stand on (6, 3); a palm's approach cell is (7, 3), the garden's (6, 4).
    const SCase cases[] = {
        {"chopping", CHOP_STATE, PALM_1_EMPTY, kPalmField, {1.0f, 3.0f}, {3.0f, 3.0f}, 1, 2},
        {"bananas", GATHER_FRUITS_BANANAS, PALM_2_BANAN, kPalmField, {1.0f, 3.0f}, {4.0f, 3.0f}, 1, 0},
        {"coconuts", GATHER_FRUITS_COCO, PALM_3_COCO, kPalmField, {14.0f, 3.0f}, {10.0f, 3.0f}, 0, 1},
        {"quarrying", QUARRY_STONE, STONE, kPalmField, {14.0f, 4.0f}, {10.0f, 3.0f}, 0, 3},
        {"maize", PLANT_COLLECT_STATE, GARTEN, kBuildingField, {3.0f, 6.0f}, {7.0f, 4.0f}, 0, 6},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Island(OpenIsland(16, 8));
        CObject* object = Place(c.kind, CVector(6.0f, 3.0f), c.field);
        // Only the maize case has a garden; for the palms and the stone the cast gives null. The
        // garden has to be made ripe, as a harvest order at one that is not ripe is dropped.
        if (auto* garden = dynamic_cast<CGardenEntity*>(object))
            garden->SetState(CGardenEntity::kRipe);
        CHumanEntity* person = AddPerson(c.person);
        // The order names the anchor of the object, not the place to stand. Finding the standing
        // cell is the part under test.
        ASSERT_TRUE(person->AddCommand(Command(kOrder, c.state, CVector(6.0f, 3.0f))));

        // StepUntil gives -1 when the condition has not come true within the limit, here 200
        // frames or ten seconds.
        ASSERT_NE(m_Session.StepUntil([&] { return IsAtWork(*person); }, 200), -1);
        EXPECT_EQ(person->GetCell(), c.standing);
        EXPECT_EQ(person->GetDirection(), c.facing);
        EXPECT_EQ(person->GetBodyAction(), c.state);
        EXPECT_EQ(Basket(*person), c.basket);
        // The basket and the gather state already show the kind of work while the action is under
        // way, not only once a load is complete.
        EXPECT_EQ(person->GetGatherState(), c.state);
    }
}

// Whatever the random walk draws, it stays within 7 cells of the person either way.
TEST_F(HumanWorkExecutorTest, AnOrderAtAPalmWithoutFruitWandersFifteenByFifteen)
{
    struct SCase
    {
        const char* name;
        std::int32_t state;
        std::int32_t kind;
    };
    // The first palm is of a bare kind, the second of a banana kind whose fruit is used up. Both
    // orders have to turn into a walk.
    const SCase cases[] = {{"chopping", CHOP_STATE, PALM_1_EMPTY},
                           {"gathering an emptied palm", GATHER_FRUITS_BANANAS, PALM_1_BANAN}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Island(OpenIsland(40, 30));
        auto* palm = dynamic_cast<CPalmEntity*>(Place(c.kind, CVector(20.0f, 10.0f), kPalmField));
        ASSERT_NE(palm, nullptr);
        // This also decides the chopping case: the test above chops the same kind of palm with
        // m_fFruit left as placed, and there the work starts.
        palm->m_fFruit = 0.0f;
        CHumanEntity* person = AddPerson(CVector(20.0f, 15.0f));
        // A fixed run of draws.
        m_Session.Core().Random_Seed(17);
        float farthest = 0.0f;
        for (int draw = 0; draw < 30; ++draw)
        {
            // The new order takes the place of the walk drawn in the round before, which is why
            // the queue holds one command after each step.
            ASSERT_TRUE(person->AddCommand(Command(kOrder, c.state, palm->m_Cell)));
            m_Session.Step();
            ASSERT_EQ(person->GetCommands().size(), 1u);
            ASSERT_EQ(Head(*person).humanState, WALK_STATE);
            const CVector step = Head(*person).GetTargetPoint() - person->GetCell();
            farthest = std::max({farthest, std::fabs(step.x), std::fabs(step.y)});
        }
        // Checks the range from both sides. A wider draw would exceed 7, and a narrower one would
        // never reach it. Seven cells either way and the person's own make fifteen. The exact
        // comparison works because cells are whole numbers, and the fixed seed makes the result
        // repeatable.
        EXPECT_EQ(farthest, 7.0f);
    }
}

// The nearer coconut palm is no palm for bananas.
TEST_F(HumanWorkExecutorTest,
       AFruitOrderWhoseStandingCellsAreTakenMovesOnNextFrameToTheNearestPalmOfTheSameFruit)
{
    // The two bystanders stand on (4, 2) and (10, 2), the left and right standing cells of the
    // palm at (6, 2). From (8, 5) the coconut palm is 4 columns away and the other banana palm 10,
    // so a search by distance alone would pick the wrong one.
    Island(OpenIsland(24, 9));
    Place(PALM_1_BANAN, CVector(6.0f, 2.0f), kPalmField);
    Place(PALM_1_COCO, CVector(12.0f, 5.0f), kPalmField);
    Place(PALM_2_BANAN, CVector(18.0f, 6.0f), kPalmField);
    AddPerson(CVector(4.0f, 2.0f));
    AddPerson(CVector(10.0f, 2.0f));
    CHumanEntity* person = AddPerson(CVector(8.0f, 5.0f));
    ASSERT_TRUE(person->AddCommand(Command(kOrder, GATHER_FRUITS_BANANAS, CVector(6.0f, 2.0f))));

    // The first frame only changes the target of the order. The person neither starts nor moves
    // yet.
    m_Session.Step();
    ASSERT_TRUE(person->HasCommand(GATHER_FRUITS_BANANAS));
    EXPECT_EQ(Head(*person).GetTargetPoint(), CVector(18.0f, 6.0f));
    EXPECT_FALSE(Head(*person).started);
    EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
    EXPECT_EQ(person->GetCell(), CVector(8.0f, 5.0f));

    // The second frame finds the way and sets off. The target point stays the anchor of the palm,
    // while the cell point is the standing cell, 18 - 2 = 16.
    m_Session.Step();
    EXPECT_TRUE(Head(*person).running);
    EXPECT_EQ(Head(*person).GetCellPoint(), CVector(16.0f, 6.0f));
    EXPECT_EQ(person->GetBodyAction(), WALK_STATE);
}

// The person stands where it chopped when the palm is cut away: it must not chop the empty ground,
// and the palm's own offsets are gone with it, so another bare palm is found by any bare palm's.
TEST_F(HumanWorkExecutorTest,
       AChoppingOrderWhosePalmIsGoneMovesOnToAnotherBarePalmOrAsksInsteadOfChoppingNothing)
{
    for (const bool another : {true, false})
    {
        SCOPED_TRACE(another ? "another bare palm stands" : "no bare palm left");
        Island(OpenIsland(24, 8));
        const CVector palm(6.0f, 3.0f);
        Place(PALM_1_EMPTY, palm, kPalmField);
        if (another)
            Place(PALM_2_EMPTY, CVector(16.0f, 3.0f), kPalmField);
        CHumanEntity* person = AddPerson(CVector(3.0f, 3.0f));
        // The order is filled in as if the walk were over: the person is already on the standing
        // cell, three columns left of the palm, and the approach cell is the one right of the
        // anchor. The next frame would therefore start chopping.
        auto order = Command(kOrder, CHOP_STATE, palm);
        order->cell = person->GetCell();
        order->approach = CVector(7.0f, 3.0f);
        ASSERT_TRUE(person->AddCommand(std::move(order)));
        // The palm goes only after the order has been accepted, so it is the executor that has to
        // notice, not AddCommand.
        ASSERT_TRUE(m_pWorld->RemoveObjectAt(palm));

        m_Session.Step();
        ASSERT_TRUE(person->HasCommand(CHOP_STATE));
        EXPECT_FALSE(Head(*person).started);
        EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
        EXPECT_EQ(Basket(*person), CBodyBacketEntity::kNothing);
        EXPECT_EQ(person->GetGatherState(), NONE_STATE);
        // With another palm the order gets a new target and no waiting time, so it can go on in
        // the next frame. Without one it stays in the queue and waits five seconds before the next
        // try.
        if (another)
        {
            EXPECT_EQ(Head(*person).GetTargetPoint(), CVector(16.0f, 3.0f));
            EXPECT_EQ(Head(*person).timer, 0.0f);
        }
        else
        {
            EXPECT_EQ(Head(*person).timer, 5.0f);
            EXPECT_EQ(person->GetIdea(), "IdeasQuestion");
        }
    }
}

// Another harvester may have sown the garden afresh while this one was on its way.
TEST_F(HumanWorkExecutorTest, AHarvesterArrivingAtAGardenHarvestedMeanwhileDoesNotHarvestIt)
{
    // The garden keeps the state it was placed with, which is not ripe. The person stands on (7,
    // 4), the cell from which the maize case above harvests, so nothing but the state of the
    // garden can stop it.
    Island(OpenIsland(16, 8));
    const CVector garden(6.0f, 3.0f);
    Place(GARTEN, garden, kBuildingField);
    CHumanEntity* person = AddPerson(CVector(7.0f, 4.0f));
    auto order = Command(kOrder, PLANT_COLLECT_STATE, garden);
    order->cell = person->GetCell();
    ASSERT_TRUE(person->AddCommand(std::move(order)));

    m_Session.Step();
    EXPECT_FALSE(person->HasCommand(PLANT_COLLECT_STATE));
    // Compared with the harvest alone, not with NONE_STATE, so the test does not care what the
    // person turns to once the order is gone.
    EXPECT_NE(person->GetBodyAction(), PLANT_COLLECT_STATE);
    EXPECT_EQ(person->GetGatherState(), NONE_STATE);
}

// The search for another palm or garden makes no path search, so the one out of reach is found
// again: the person gives up for now instead of choosing it anew in every frame.
TEST_F(HumanWorkExecutorTest, AnOrderAtAPalmOrGardenOutOfReachIsNotChosenAgainEveryFrame)
{
    // The two kinds of work give up differently: a harvest order leaves the queue at once, while a
    // fruit order stays, keeps its target and waits five seconds.
    for (const bool garden : {false, true})
    {
        SCOPED_TRACE(garden ? "ripe garden" : "banana palm");
        Island(WalledYard());
        const CVector target(6.0f, 4.0f);
        CObject* object = Place(garden ? GARTEN : PALM_1_BANAN, target, garden ? kBuildingField : kPalmField);
        if (garden)
            dynamic_cast<CGardenEntity*>(object)->SetState(CGardenEntity::kRipe);
        CHumanEntity* person = AddPerson(CVector(16.0f, 4.0f));
        const std::int32_t state = garden ? PLANT_COLLECT_STATE : GATHER_FRUITS_BANANAS;
        ASSERT_TRUE(person->AddCommand(Command(kOrder, state, target)));

        m_Session.Step();
        if (garden)
        {
            EXPECT_FALSE(person->HasCommand(state));
            continue;
        }
        ASSERT_TRUE(person->HasCommand(state));
        // The only banana palm is the one walled in, so the search ends at the same target again.
        // The timer is what keeps this from repeating in the next frame.
        EXPECT_EQ(Head(*person).GetTargetPoint(), target);
        EXPECT_EQ(Head(*person).timer, 5.0f);
        EXPECT_EQ(person->GetIdea(), "IdeasQuestion");
        EXPECT_EQ(Heard(*person), "Question");
    }
}

// Building ----------------------------------------------------------------------------------------

TEST_F(HumanWorkExecutorTest, ABuilderWithNoWayAsksTwiceFiveSecondsApartAndWandersOffAtTheThirdTry)
{
    Island(WalledYard());
    AddPrototype(HUT_1_BASIS_2, kBuildingField);
    CObject* building = Place(HUT_1_BASIS_1, CVector(6.0f, 4.0f), kBuildingField, true);
    // Guards the set-up: at a finished building the order would simply be dropped, and the test
    // would count no questions.
    ASSERT_TRUE(building->IsUnderConstruction());
    CHumanEntity* person = AddPerson(CVector(16.0f, 4.0f));
    ASSERT_TRUE(person->AddCommand(Command(kOrder, BUILD_STATE, building->m_Cell)));

    std::vector<float> asked;
    float time = 0.0f;
    // A bubble replaced in a frame is still alive then, so a new one never shares its address.
    const CIdeasEntity* before = person->GetIdeaBubble();
    // The condition also does the recording, as it is evaluated after each frame. The limit of 400
    // frames is twenty seconds, about double the time expected.
    const int frames = m_Session.StepUntil(
        [&]
        {
            time += kDt;
            // A bubble stays for many frames, so only a change of bubble counts as asking again.
            if (person->GetIdeaBubble() != before && person->GetIdea() == "IdeasQuestion")
            {
                asked.push_back(time);
                EXPECT_EQ(Heard(*person), "Question");
            }
            before = person->GetIdeaBubble();
            return !person->HasCommand(BUILD_STATE);
        },
        400);
    ASSERT_NE(frames, -1);
    // The first try fails at the start, the second about five seconds later, and the third, about
    // ten seconds in, ends the order without a question. The tolerance of 0.15 is three frames.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NEAR(asked[1] - asked[0], 5.0f, 0.15f);
    EXPECT_NEAR(time - asked[1], 5.0f, 0.15f);
    ASSERT_EQ(person->GetCommands().size(), 1u);
    EXPECT_EQ(Head(*person).humanState, WALK_STATE);
}

// The hut is placed without the construction flag. One frame has to empty the queue completely:
// the builder does not wander off as it does when it finds no way.
TEST_F(HumanWorkExecutorTest, ABuildOrderAtAFinishedBuildingIsDropped)
{
    Island(OpenIsland(16, 8));
    CObject* hut = Place(HUT_1, CVector(6.0f, 3.0f), kBuildingField);
    CHumanEntity* person = AddPerson(CVector(12.0f, 5.0f));
    ASSERT_TRUE(person->AddCommand(Command(kOrder, BUILD_STATE, hut->m_Cell)));
    m_Session.Step();
    EXPECT_TRUE(person->GetCommands().empty());
}

// The site is finished by hand, as the last step of building it does: the finished building takes
// its place.
TEST_F(HumanWorkExecutorTest, ABuilderNoLongerWalksOnToASiteFinishedMeanwhileOnAPreparedIsland)
{
    struct SCase
    {
        const char* name;
        float dt;
        // The steps one frame may begin: a slow frame walks further than a cell.
        float cells;
    };
    // The frames last about 0.026 and 0.31 seconds. They replace kDt for this test, so the same
    // limit of 400 frames is about 10 seconds in the first case and 124 in the second.
    const SCase cases[] = {
        {"a player's frames", 1.55f / 60.0f, 1.0f},
        {"a slow machine's frames", 0.2f * 1.55f, 2.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Session.SetDt(c.dt);
        Island(OpenIsland(20, 8));
        AddPrototype(HUT_1_BASIS_2, kBuildingField);
        const CVector cell(2.0f, 3.0f);
        ASSERT_NE(Place(HUT_1_BASIS_1, cell, kBuildingField, true), nullptr);
        CHumanEntity* person = AddPerson(CVector(18.0f, 4.0f));
        ASSERT_TRUE(person->AddCommand(Command(kOrder, BUILD_STATE, cell)));
        // Stops the builder in the middle of its way: it has walked at least five of the sixteen
        // columns to the site and still has a long stretch ahead. The check of running makes sure
        // that it is still walking.
        ASSERT_NE(m_Session.StepUntil([&] { return person->GetCell().x <= 13.0f; }, 400), -1);
        ASSERT_TRUE(Head(*person).running);

        ASSERT_TRUE(m_pWorld->RemoveObjectAt(cell));
        ASSERT_NE(Place(HUT_1, cell, kBuildingField), nullptr);
        // Taken before the next frame, so that whatever is walked after the completion counts
        // against the allowance.
        const CVector finishedAt = person->GetCell();
        ASSERT_NE(m_Session.StepUntil([&] { return !person->HasCommand(BUILD_STATE); }, 400), -1);
        // At most the steps of the frame under way.
        EXPECT_LE(std::fabs(person->GetCell().x - finishedAt.x), c.cells);
        EXPECT_TRUE(person->GetCommands().empty());
        EXPECT_EQ(person->GetRoute().GetCount(), 0);
        EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
        // Two more seconds show that the builder has really stopped. The allowance is still
        // measured from where it was at the completion, not from where the order ended.
        m_Session.Advance(2.0f);
        EXPECT_LE(std::fabs(person->GetCell().x - finishedAt.x), c.cells);
    }
}

// Fishing -----------------------------------------------------------------------------------------

// A shore cell between two waters fishes in the right-hand one.
TEST_F(HumanWorkExecutorTest, AFisherFacesRightExactlyWhenTheWaterLiesRightOfItsShoreCell)
{
    // The water cell is what the order names; the shore cell is where the fisher has to end up, on
    // land beside the water. In the first case the order goes to (9, 1), the water starts at
    // column 8, and the fisher stands on (7, 1).
    struct SCase
    {
        const char* name;
        std::vector<std::string> island;
        CVector person;
        CVector water;
        CVector shore;
        std::int32_t facing;
    };
    const SCase cases[] = {
        {"water to the right", {"........~~~", "........~~~", "........~~~"}, {2, 1}, {9, 1}, {7, 1}, 1},
        {"water to the left", {"~~~........", "~~~........", "~~~........"}, {8, 1}, {1, 1}, {3, 1}, 0},
        {"water on both sides", {"~~~.~~~....", "~~~.~~~....", "~~~........"}, {9, 2}, {5, 0}, {3, 0}, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Island(c.island);
        CHumanEntity* person = AddPerson(c.person);
        // The target cannot be stood on, so the order depends on the shore cells that Island() has
        // collected.
        ASSERT_TRUE(person->AddCommand(Command(kOrder, FISH_STATE, c.water)));

        ASSERT_NE(m_Session.StepUntil([&] { return IsAtWork(*person); }, 200), -1);
        EXPECT_EQ(person->GetCell(), c.shore);
        EXPECT_EQ(person->GetDirection(), c.facing);
        EXPECT_EQ(person->GetBodyAction(), FISH_STATE);
        EXPECT_EQ(Basket(*person), 4);
        EXPECT_EQ(person->GetGatherState(), FISH_STATE);
    }
}

// Carrying ----------------------------------------------------------------------------------------

TEST_F(HumanWorkExecutorTest, ACarrierWalksWithItsLoadInTheBasketOrWaitsAndAsksWithoutAWay)
{
    for (const bool walled : {false, true})
    {
        SCOPED_TRACE(walled ? "depot walled off" : "way open");
        Island(walled ? WalledYard() : OpenIsland(20, 9));
        const CVector depot(6.0f, 4.0f);
        Place(HUT_DEPOT_WOOD, depot, kBuildingField);
        CHumanEntity* person = AddPerson(CVector(16.0f, 4.0f));
        // Gives the person one load of wood without any chopping. Set comes before the command, so
        // the carry starts with something to carry.
        person->Set(CHOP_STATE, 1.0f);
        ASSERT_TRUE(person->AddCommand(Command(kUrgent, TAKE_GATHER_STATE, depot)));

        m_Session.Step();
        ASSERT_EQ(Head(*person).humanState, TAKE_GATHER_STATE);
        // A failed try leaves the command unstarted, counts it and sets the wait. The counter is
        // what lets a later try give up.
        if (walled)
        {
            EXPECT_FALSE(Head(*person).started);
            EXPECT_EQ(Head(*person).timer, 5.0f);
            EXPECT_EQ(Head(*person).counter, 1);
            EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
            EXPECT_EQ(person->GetIdea(), "IdeasQuestion");
            continue;
        }
        EXPECT_TRUE(Head(*person).running);
        EXPECT_EQ(person->GetBodyAction(), TAKE_GATHER_STATE);
        EXPECT_EQ(Basket(*person), 2);
    }
}

// A carrier walled off from the depot keeps trying while only its work waits behind; an order given on
// the way waits for two tries five seconds apart, then the carry ends at the third, the load kept
// in the basket, and the person says why.
TEST_F(HumanWorkExecutorTest, ACarrierWithNoWayGivesUpForAnOrderWaitingBehindItAtTheThirdTry)
{
    for (const bool ordered : {false, true})
    {
        SCOPED_TRACE(ordered ? "an order waits" : "only its work waits");
        Island(WalledYard());
        const CVector depot(6.0f, 4.0f);
        Place(HUT_DEPOT_WOOD, depot, kBuildingField);
        CHumanEntity* person = AddPerson(CVector(16.0f, 4.0f));
        // No palm stands at (18, 1). This order only has to wait behind the carry, which is urgent
        // and is dealt with first.
        ASSERT_TRUE(person->AddCommand(Command(kOrder, CHOP_STATE, CVector(18.0f, 1.0f))));
        person->Set(CHOP_STATE, 1.0f);
        ASSERT_TRUE(person->AddCommand(Command(kUrgent, TAKE_GATHER_STATE, depot)));
        if (ordered)
        {
            ASSERT_TRUE(person->AddCommand(Command(kOrder, WALK_STATE, CVector(18.0f, 8.0f))));
        }

        int asked = 0;
        const CIdeasEntity* before = person->GetIdeaBubble();
        // 600 frames are thirty seconds. With a question about every five seconds that leaves room
        // for more than four, and running into the limit is the expected result when no order
        // waits.
        const int frames = m_Session.StepUntil(
            [&]
            {
                if (person->GetIdeaBubble() != before && person->GetIdea() == "IdeasQuestion")
                    ++asked;
                before = person->GetIdeaBubble();
                return !person->HasCommand(TAKE_GATHER_STATE);
            },
            600);
        if (!ordered)
        {
            EXPECT_EQ(frames, -1) << "the carry waits for a way as long as it takes";
            EXPECT_GT(asked, 4);
            continue;
        }
        ASSERT_NE(frames, -1);
        // Two waits of five seconds make 200 frames, with four frames of tolerance. Unlike the
        // builder, the carrier also asks at the third try, hence three questions.
        EXPECT_NEAR(static_cast<float>(frames) * kDt, 10.0f, 0.2f);
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(person->GetRefusal(), "CARRY_NO_WAY");
        EXPECT_EQ(Heard(*person), "Question");
        EXPECT_EQ(person->m_fLoad, 1.0f);
        EXPECT_EQ(person->GetGatherState(), CHOP_STATE);
        // Only the walk is left: the later order has displaced the chopping order, and the carry
        // has ended.
        ASSERT_EQ(person->GetCommands().size(), 1u);
        EXPECT_EQ(Head(*person).humanState, WALK_STATE);
    }
}

// The standing cell at the mill or oven is (6, 5), below its approach cell.
TEST_F(HumanWorkExecutorTest, ACarrierAtTheMillOrOvenTakesOneForItsReceivingBuildingOrWandersOffLeavingIt)
{
    struct SCase
    {
        const char* name;
        std::int32_t state;
        std::int32_t source;
        std::int32_t receiver;
        bool received;
    };
    const SCase cases[] = {
        {"meal for the oven", CARRY_MEAL_STATE, MILL, OVEN, true},
        {"meal without an oven", CARRY_MEAL_STATE, MILL, OVEN, false},
        {"bread for the food depot", CARRY_BAKE_STATE, OVEN, HUT_DEPOT_EAT, true},
        {"bread without a food depot", CARRY_BAKE_STATE, OVEN, HUT_DEPOT_EAT, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Island(OpenIsland(16, 9));
        CObject* source = Place(c.source, CVector(6.0f, 3.0f), kBuildingField);
        auto* mill = dynamic_cast<CMillEntity*>(source);
        auto* oven = dynamic_cast<COvenEntity*>(source);
        // Exactly one of the two pointers is set, depending on the source, so this reads the stock
        // of whichever building stands there. It starts at two, so taking one can be told apart
        // from taking all.
        const auto held = [&] { return mill ? mill->GetMealCount() : oven->GetBreadCount(); };
        if (mill)
            mill->SetMealCount(2);
        else
            oven->SetBreadCount(2);
        const CVector receiver(12.0f, 3.0f);
        if (c.received)
            Place(c.receiver, receiver, kBuildingField);
        CHumanEntity* person = AddPerson(CVector(6.0f, 7.0f));
        ASSERT_TRUE(person->AddCommand(Command(kOrder, c.state, source->m_Cell)));

        ASSERT_NE(m_Session.StepUntil([&] { return !person->HasCommand(c.state); }, 200), -1);
        // Handed over at the cell in front; the next command's first steps may start in that frame.
        EXPECT_LE(person->GetCellDistance(CVector(6.0f, 5.0f)), 2);
        // The finished command is replaced by exactly one other. With a receiver it is the carry
        // to its anchor; without one it is a walk, and the source keeps both pieces.
        ASSERT_EQ(person->GetCommands().size(), 1u);
        if (!c.received)
        {
            EXPECT_EQ(Head(*person).humanState, WALK_STATE);
            EXPECT_EQ(held(), 2);
            EXPECT_EQ(person->GetGatherState(), NONE_STATE);
            continue;
        }
        EXPECT_EQ(Head(*person).humanState, TAKE_GATHER_STATE);
        EXPECT_EQ(Head(*person).state, kOrder);
        EXPECT_EQ(Head(*person).GetTargetPoint(), receiver);
        EXPECT_EQ(held(), 1);
        EXPECT_EQ(person->GetGatherState(), c.state);
        EXPECT_EQ(person->m_fLoad, 1.0f);
    }
}

// Acting on the building would reach for an object that no longer exists.
TEST_F(HumanWorkExecutorTest, ACommandWhoseMillOvenOrLassoIsGoneIsDropped)
{
    struct SCase
    {
        const char* name;
        std::int32_t state;
        std::int32_t building;
        CVector cell;
        // Beside the mill and the oven, on the lasso's decoy cell.
        CVector standing;
    };
    const SCase cases[] = {{"mill", CARRY_MEAL_STATE, MILL, {6.0f, 3.0f}, {6.0f, 5.0f}},
                           {"oven", CARRY_BAKE_STATE, OVEN, {6.0f, 3.0f}, {6.0f, 5.0f}},
                           {"lasso", CREATE_DECOY_STATE, STABLE, {15.0f, 3.0f}, {1.0f, 16.0f}}};
    // The person is put on the standing cell and the order is told so, which makes the next frame
    // the one that acts on the building. The lasso case needs the 18 rows because its decoy cell
    // is (1, 16).
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Island(OpenIsland(16, 18));
        auto order = Command(kOrder, c.state, c.cell);
        if (c.building == STABLE)
            order->SetTargetPoint(PlaceStable(c.cell)->GetDecoyCell());
        else
            Place(c.building, c.cell, kBuildingField);
        order->cell = c.standing;
        CHumanEntity* person = AddPerson(c.standing);
        ASSERT_TRUE(person->AddCommand(std::move(order)));
        // Removing the stable is meant to take its lasso along. It happens after the order was
        // accepted, so the order still points at a cell where nothing is left.
        ASSERT_TRUE(m_pWorld->RemoveObjectAt(c.cell));

        m_Session.Step();
        EXPECT_TRUE(person->GetCommands().empty());
        EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
        EXPECT_EQ(person->GetIdea(), "IdeasQuestion");
    }
}

// The decoy ---------------------------------------------------------------------------------------

TEST_F(HumanWorkExecutorTest, TheBananasForADecoyAreFetchedFromTheFoodDepotOnlyWhenTheStockHoldsTwenty)
{
    // The two amounts lie on either side of the limit: 19 is refused and 20 is enough.
    for (const float bananas : {19.0f, 20.0f})
    {
        SCOPED_TRACE(bananas);
        Island(OpenIsland(16, 9));
        // The stock belongs to the profile and outlives the island, so without clearing it the
        // second case would start with the 19 bananas of the first.
        Stock().Clear();
        Stock().AddBananas(bananas);
        const CLassoEntity* lasso = PlaceStable(CVector(3.0f, 3.0f));
        Place(HUT_DEPOT_EAT, CVector(12.0f, 3.0f), kBuildingField);
        CHumanEntity* person = AddPerson(CVector(8.0f, 6.0f));
        ASSERT_TRUE(person->AddCommand(Command(kOrder, GATHER_BANAN_FOR_DECOY, CVector(3.0f, 3.0f))));

        // Ends on either outcome: the order is gone, or the person bends down at the depot.
        // Checking for the order alone would miss the moment of picking up.
        ASSERT_NE(m_Session.StepUntil(
                      [&] {
                          return !person->HasCommand(GATHER_BANAN_FOR_DECOY) ||
                                 person->GetBodyAction() == CURTSEY_DOWN;
                      },
                      200),
                  -1);
        if (bananas < 20.0f)
        {
            EXPECT_TRUE(person->GetCommands().empty());
            EXPECT_EQ(person->GetIdea(), "IdeasNoEatBanan");
            EXPECT_EQ(Heard(*person), "Alarm");
            continue;
        }
        // The order was given at the stable, but its target is now the depot at (12, 3). Picking
        // up the bananas does not yet set the decoy.
        EXPECT_TRUE(Head(*person).started);
        EXPECT_EQ(Head(*person).GetTargetPoint(), CVector(12.0f, 3.0f));
        EXPECT_EQ(person->GetCell(), Head(*person).GetCellPoint());
        EXPECT_FALSE(lasso->HasDecoy());
    }
}

// Starts with the second half of the job, so no bananas have to be fetched or stocked. The 13 open
// rows move the yard down until its row 4 is row 17, which puts the decoy inside the walls and the
// person at (14, 17) outside.
TEST_F(HumanWorkExecutorTest,
       TheDecoyIsCarriedWithBananasInTheBasketToTheLassoAndWithoutAWayAsksEveryFiveSeconds)
{
    for (const bool walled : {false, true})
    {
        SCOPED_TRACE(walled ? "decoy walled off" : "way open");
        // The decoy stands at (5, 17), inside the yard when it is walled.
        Island(BelowOpenRows(walled ? WalledYard() : OpenIsland(20, 9), 13));
        CLassoEntity* lasso = PlaceStable(CVector(19.0f, 4.0f));
        CHumanEntity* person = AddPerson(CVector(14.0f, 17.0f));
        ASSERT_TRUE(person->AddCommand(Command(kOrder, CREATE_DECOY_STATE, lasso->GetDecoyCell())));

        m_Session.Step();
        ASSERT_TRUE(person->HasCommand(CREATE_DECOY_STATE));
        if (walled)
        {
            EXPECT_EQ(Head(*person).timer, 5.0f);
            EXPECT_EQ(person->GetIdea(), "IdeasQuestion");
            EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
            continue;
        }
        // The body shows the carrying action although the command itself is still
        // CREATE_DECOY_STATE; 0 in the basket stands for bananas, as in the first test.
        EXPECT_EQ(person->GetBodyAction(), TAKE_GATHER_STATE);
        EXPECT_EQ(Basket(*person), 0);

        ASSERT_NE(m_Session.StepUntil([&] { return !person->HasCommand(CREATE_DECOY_STATE); }, 200), -1);
        EXPECT_TRUE(lasso->HasDecoy());
        // The next walk may take its first steps in the very frame that sets the decoy, so the
        // person need not stand exactly on the decoy cell.
        EXPECT_LE(person->GetCellDistance(lasso->GetDecoyCell()), 2);
        ASSERT_EQ(person->GetCommands().size(), 1u);
        EXPECT_EQ(Head(*person).humanState, WALK_STATE);
    }
}

} // namespace
