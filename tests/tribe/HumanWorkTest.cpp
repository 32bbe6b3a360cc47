/*
 * Checks how villagers turn work into goods: a load grows while a person works, a carry to a
 * building is queued once the load is ready, and the delivery pays into the stock, a mill or an
 * oven and decides what the person does next. The fixture boots a headless session with an open
 * island, and its helpers put a person straight into the state under test. StartWork prepares a
 * person for UpdateWork, and ArriveWith prepares one for DeliverGathered, so a case needs no
 * walking in between. Deliveries land in the cargo of the active profile, which table-driven cases
 * share and therefore refill before each row. Results are read from the command queue, the load,
 * the stock, the idea and the sound heard. The last test takes skills and load through XML and
 * back.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "objects/GameIsland.h"
#include "objects/Garden.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "tribe/HumanRules.h"
#include "tribe/PartBodyEntity.h"
#include "tribe/StructProfession.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

// The chopping body has no animation in this direction, which the stroke test asserts before
// relying on it.
constexpr std::int32_t kFacingDown = 3;

// The stores of a stock, to read one by name in a table.
enum class EStore
{
    Wood,
    Stones,
    Skins,
    Grass,
    Bananas,
    Coconuts,
    Fish,
    Eggs,
    Bread
};

// Widens the whole-number stores to float, so that one comparison in a table serves them and the
// fractional food stores alike.
float AmountIn(const SCargo& cargo, EStore store)
{
    switch (store)
    {
    case EStore::Wood:
        return static_cast<float>(cargo.GetWood());
    case EStore::Stones:
        return static_cast<float>(cargo.GetStones());
    case EStore::Skins:
        return static_cast<float>(cargo.GetSkins());
    case EStore::Grass:
        return static_cast<float>(cargo.GetGrass());
    case EStore::Bananas:
        return cargo.GetBananas();
    case EStore::Coconuts:
        return cargo.GetCoco();
    case EStore::Fish:
        return cargo.GetFish();
    case EStore::Eggs:
        return cargo.GetEggs();
    case EStore::Bread:
        return cargo.GetBake();
    }
    // Only a value outside the enumerators gets here. Without a default label a compiler can still
    // warn when a new store is left out of the switch.
    return 0.0f;
}

// Every store of the cargo at the same amount.
void FillCargo(SCargo& cargo, float amount)
{
    // The Add calls build on what is there, so clearing first makes the amount absolute. Tables
    // rely on this when they refill the same stock row after row.
    cargo.Clear();
    // Wood, stones, skins and grass take whole numbers only: an amount of 98.5 gives them 98,
    // while fish and the other foods get the full 98.5.
    const auto count = static_cast<std::int32_t>(amount);
    cargo.AddWood(count);
    cargo.AddStones(count);
    cargo.AddSkins(count);
    cargo.AddGrass(count);
    cargo.AddBananas(amount);
    cargo.AddCoco(amount);
    cargo.AddFish(amount);
    cargo.AddEggs(amount);
    cargo.AddBake(amount);
}

// Gives the same level to each skill, so a table row need not say which one its delivery reads.
void SetAllSkills(CHumanEntity& person, float skill)
{
    person.SetLumberer(skill);
    person.SetBuilder(skill);
    person.SetGatherer(skill);
    person.SetFisherman(skill);
    person.SetGetter(skill);
}

// Returns an owning pointer because AddCommand takes the command over. The mode is kOrder or
// kUrgent, and the state is the action to carry out at the target cell.
std::unique_ptr<SHumanCommand> Command(std::int32_t mode, std::int32_t state, const CVector& target)
{
    return std::make_unique<SHumanCommand>(mode, state, target);
}

// A woman on an open island of 40 x 30 cells whose body has two frames a quarter second each for
// every work, with the sounds as quarter-second tones. A game controller lets people
// wander; the buildings are one cell with their gathering cell below. The work and delivery are
// driven directly, so the executor of the carry never runs.
class HumanWorkTest : public QLMTest::CScriptedEngineTest
{
protected:
    // Place adds the kind to this number, which gives each kind of building a prototype id of its
    // own.
    static constexpr std::int32_t kFirstPrototype = 95000;
    // The room in each store. The clamping cases expect exactly this amount after a delivery that
    // would pass it.
    static constexpr float kCapacity = 100.0f;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script = PersonScript();
        for (const char* action : {"Walk", "Stamp", "Chop", "GatherFruit", "QuarryStone", "Fish", "Carry"})
            script += BodyAnimations(std::string("Woman") + action + "Body", 4);
        // The script has to be on disk before the boot below, which points the engine at this same
        // path. A fatal failure in any of these steps makes GoogleTest skip the test body.
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"BringWood", "BringEat", "BringStone", "BringSkins"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));

        ASSERT_NE(QLMTest::StartTestPlayer("Work"), nullptr);

        Manager().AddEntity(new CPlayScreen());
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        // Thirty strings of forty characters: x runs from 0 to 39 and y from 0 to 29, which bounds
        // the cells the tests may use.
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(30, std::string(40, '.')));
        // The same helper that fills the stock sets the capacity, so no store is left without room
        // by accident.
        FillCargo(m_pWorld->m_StorageCapacity, kCapacity);
        m_Session.Step();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    static SCargo& Stock() { return GetGameDataManager().GetActiveProfile()->m_Cargo; }

    // A grown woman at the cell, facing down.
    CHumanEntity* AddWorker(const CVector& cell)
    {
        return QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, 25.0f, false);
    }

    // Puts a building of the kind on the cell and returns it as T. If placing fails or the object
    // is of another type, the check fails but the test runs on with a null pointer, so callers
    // that use the result assert it first.
    template <class T = CObject> T* Place(std::int32_t kind, const CVector& cell)
    {
        const std::int32_t id = kFirstPrototype + kind;
        // A kind can be placed more than once in a test, as the mills and ovens that get pulled
        // down are, so its prototype is added only the first time.
        if (!GetGameDataManager().GetPrototypeById(id))
            QLMTest::AddTestPrototype(id, kind, {"XG"});
        auto* object = dynamic_cast<T*>(m_pWorld->PlaceObject(id, cell, false));
        EXPECT_NE(object, nullptr);
        return object;
    }

    // At work under its started order, the body playing the work in a loop.
    static void StartWork(CHumanEntity& person, std::int32_t state, const CVector& target, float load)
    {
        // Expects a person with nothing queued, because front() is taken to be the order just
        // added. The order is marked as started and the body set to loop the action, so UpdateWork
        // finds the person in the middle of its work rather than on the way to it.
        person.AddCommand(Command(kOrder, state, target));
        person.GetCommands().front()->SetStarted(true);
        person.SetBodyAction(state, kPlayLoop);
        person.Set(state, load);
    }

    // The states whose work fills a load, which waits behind its carry.
    static bool IsWorkLoad(std::int32_t state)
    {
        // Things picked up by a curtsey, meal and bread are missing here on purpose of the rule:
        // their carry has no field work to return to.
        for (const std::int32_t work : {CHOP_STATE, GATHER_FRUITS_BANANAS, GATHER_FRUITS_COCO, QUARRY_STONE,
                                        FISH_STATE, PLANT_COLLECT_STATE})
        {
            if (state == work)
                return true;
        }
        return false;
    }

    // Arrived with the load at the building of the carry, queued as the game queues it: the work
    // that filled the load waits behind; picked-up things and the mill's and oven's goods are carried
    // alone.
    static void ArriveWith(CHumanEntity& person, std::int32_t state, float load, const CVector& building)
    {
        // Some tests send the same person out again, and the order left by the previous delivery
        // would otherwise stay in the queue.
        person.ClearCommands();
        if (IsWorkLoad(state))
        {
            // The work goes in first and the urgent carry is then placed ahead of it. Its cell is
            // arbitrary, since these tests look only at which work remains and not where it is.
            person.AddCommand(Command(kOrder, state, CVector(1.0f, 1.0f)));
            person.AddCommand(Command(kUrgent, TAKE_GATHER_STATE, building));
        }
        else
            person.AddCommand(Command(kOrder, TAKE_GATHER_STATE, building));
        // The load is set without any work being done, so a table can start from an exact amount
        // such as 1.9.
        person.Set(state, load);
    }

    // Gives the name of the sound at the entity's place, to compare with the tone names passed at
    // the boot.
    std::string Heard(const CEntity& emitter) const { return QLMTest::HeardAt(*m_pWorld, emitter); }

    // The person walks off to a cell of the box round it, and nothing else is queued.
    static void ExpectWander(const CHumanEntity& person, int box)
    {
        // A fatal failure here leaves only this helper, and the calling test goes on. The size
        // check guards the front() below and also proves that the former work or carry is gone.
        ASSERT_EQ(person.GetCommands().size(), 1u);
        const SHumanCommand& walk = *person.GetCommands().front();
        EXPECT_EQ(walk.humanState, WALK_STATE);
        // The box is a full width, so half of it is the reach to either side: 30 allows 15 cells,
        // 20 allows 10 and 10 allows 5.
        EXPECT_LE(std::fabs(walk.pos.x - person.GetCell().x), static_cast<float>(box / 2));
        EXPECT_LE(std::fabs(walk.pos.y - person.GetCell().y), static_cast<float>(box / 2));
    }

    // Looks only at the front of the queue. A caller that cares about the work waiting behind has
    // to check that itself.
    static void ExpectCarryTo(const CHumanEntity& person, const CVector& building)
    {
        ASSERT_FALSE(person.GetCommands().empty());
        const SHumanCommand& carry = *person.GetCommands().front();
        EXPECT_EQ(carry.humanState, TAKE_GATHER_STATE);
        EXPECT_EQ(carry.state, kUrgent);
        EXPECT_EQ(carry.pos, building);
    }

    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
    // Set in SetUp and handed to the entity manager there; the tests use it as a plain pointer and
    // do not delete it.
    CTerrainEntity* m_pWorld = nullptr;
};

// The work --------------------------------------------------------------------------------------

// A second of each work from a load of 0.95: the load passes one unit, and the person sets off to
// the nearest building of the work's kind, its work waiting behind.
TEST_F(HumanWorkTest, EachWorkIsCarriedToTheNearestBuildingOfItsKindAndOtherActionsGatherNothing)
{
    const CVector foodDepot(30.0f, 5.0f);
    // Farther than the other food depot on both axes from each worker's cell. From (15, 15) the
    // near one is 15 and 10 cells off, this one 24 and 15, so choosing it would show that distance
    // was ignored.
    const CVector farFoodDepot(39.0f, 0.0f);
    const CVector woodDepot(30.0f, 20.0f);
    const CVector mill(5.0f, 25.0f);
    Place(HUT_DEPOT_EAT_BASIS_2, foodDepot);
    Place(HUT_DEPOT_EAT, farFoodDepot);
    Place(HUT_DEPOT_WOOD, woodDepot);
    Place(MILL, mill);
    // Stands nearer to the workers than any receiver in the table, yet no row expects it: the kind
    // of building is matched before the distance counts.
    Place(HUT_SHAMAN, CVector(20.0f, 10.0f));
    auto* garden = Place<CGardenEntity>(GARTEN, CVector(10.0f, 10.0f));
    ASSERT_NE(garden, nullptr);

    struct SCase
    {
        std::int32_t action;
        bool carries;
        CVector receiver;
        // A pointer to the getter of the skill that the action should train, so one loop can check
        // a different skill for each row.
        float (StructProfession::*skill)() const;
        // The skill expected after one second of the action.
        float trained;
    };
    // Stone goes to the wood depot like timber, and maize goes to the mill instead of a depot.
    // Building trains its skill but fills no load, and walking does neither.
    const SCase cases[] = {
        {CHOP_STATE, true, woodDepot, &StructProfession::GetLumberer, 0.001f},
        {QUARRY_STONE, true, woodDepot, &StructProfession::GetGetter, 0.001f},
        {GATHER_FRUITS_BANANAS, true, foodDepot, &StructProfession::GetGatherer, 0.001f},
        {GATHER_FRUITS_COCO, true, foodDepot, &StructProfession::GetGatherer, 0.001f},
        {FISH_STATE, true, foodDepot, &StructProfession::GetFisherman, 0.001f},
        {PLANT_COLLECT_STATE, true, mill, &StructProfession::GetGatherer, 0.001f},
        {BUILD_STATE, false, {}, &StructProfession::GetBuilder, 0.001f},
        {WALK_STATE, false, {}, &StructProfession::GetGetter, 0.0f},
    };
    float column = 15.0f;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.action);
        // The maize row leaves the garden in state 0. Ripening it for each row keeps the rows
        // independent and gives the last check a known state to compare with.
        garden->SetState(CGardenEntity::kRipe);
        CHumanEntity* person = AddWorker(CVector(column++, 15.0f));
        // All rows aim at the garden's cell, so the check at the end of the loop also shows that
        // the other gathering works leave it ripe.
        StartWork(*person, c.action, garden->m_Cell, 0.95f);

        // Work fills a tenth of a unit per second, so this step takes 0.95 to 1.05 and past the
        // one unit that makes a load ready.
        person->UpdateWork(1.0f);

        EXPECT_FLOAT_EQ(((*person).*c.skill)(), c.trained);
        if (!c.carries)
        {
            // An exact comparison is right here because the load must not be touched at all,
            // whereas the filled load below is a float sum and needs a tolerance.
            EXPECT_EQ(person->m_fLoad, 0.95f);
            EXPECT_EQ(person->GetCommands().front()->humanState, c.action);
            continue;
        }
        EXPECT_NEAR(person->m_fLoad, 1.05f, 1e-5f);
        ExpectCarryTo(*person, c.receiver);
        // The work must stay queued behind the carry, or the person would have nothing to return
        // to after the delivery.
        ASSERT_EQ(person->GetCommands().size(), 2u);
        EXPECT_EQ(person->GetCommands().back()->humanState, c.action);
        // The harvest sows the garden afresh.
        EXPECT_EQ(garden->GetState(), c.action == PLANT_COLLECT_STATE ? 0u : CGardenEntity::kRipe);
    }
}

// The stroke ends as the work's animation comes round to its first frame, also when one update
// passes over it; a first frame shown by hand ends none.
TEST_F(HumanWorkTest, TheCarryWaitsForTheEndOfTheStrokeOnAPreparedBody)
{
    const CVector depot(30.0f, 20.0f);
    Place(HUT_DEPOT_WOOD, depot);
    CHumanEntity* person = AddWorker(CVector(20.0f, 15.0f));
    StartWork(*person, CHOP_STATE, CVector(5.0f, 5.0f), 0.9f);
    person->SetDirection(kFacingLeft);
    // A body has one animation per action and direction, so this has to be the one for the
    // direction set just above. The test then moves its frames by hand.
    CAnimation* swing = person->GetBody()->GetPartAnimation(CHOP_STATE, kFacingLeft)->GetAnimation();
    ASSERT_NE(swing, nullptr);

    // Mid-swing the full load waits.
    swing->SetFrame(1);
    // A second and a half adds 0.15, which takes the load from 0.9 to 1.05. That is enough for a
    // trip, yet the order in front is still the chopping.
    person->UpdateWork(1.5f);
    EXPECT_NEAR(person->m_fLoad, 1.05f, 1e-5f);
    EXPECT_EQ(person->GetCommands().front()->humanState, CHOP_STATE);

    // Setting the frame is not the same as playing up to it. If the wait only compared the frame
    // number with 0, this update would already send the person off.
    swing->SetFrame(0);
    person->UpdateWork(0.1f);
    EXPECT_EQ(person->GetCommands().front()->humanState, CHOP_STATE) << "shown by hand";

    // Two frames of a quarter second: one update plays the swing's end and the next one's start.
    swing->Update(0.75f);
    // From frame 0 the three quarter seconds show frames 1, 0 and 1. The swing has come round and
    // moved on, so the end of the stroke must be noticed although the first frame is no longer
    // showing.
    ASSERT_EQ(swing->GetFrame(), 1);
    person->UpdateWork(0.1f);
    ExpectCarryTo(*person, depot);

    // Felling has no animation facing down: nothing to wait for.
    CHumanEntity* other = AddWorker(CVector(21.0f, 15.0f));
    StartWork(*other, CHOP_STATE, CVector(5.0f, 5.0f), 0.95f);
    other->SetDirection(kFacingDown);
    // States the condition that the next steps depend on. If this animation existed, the person
    // would wait for a stroke and no carry would be queued by a single update.
    ASSERT_EQ(other->GetBody()->GetPartAnimation(CHOP_STATE, kFacingDown), nullptr);
    other->UpdateWork(1.0f);
    ExpectCarryTo(*other, depot);
}

TEST_F(HumanWorkTest, APalmThatRunsOutSendsItsGathererOffWithALoadBelowOneAndThatTripBringsOne)
{
    const CVector depot(30.0f, 5.0f);
    Place(HUT_DEPOT_EAT, depot);
    auto* palm = Place<CPalmEntity>(PALM_1_BANAN, CVector(10.0f, 15.0f));
    ASSERT_NE(palm, nullptr);
    // At a tenth of a unit per second this lasts for half of the one-second update below.
    palm->SetFruit(0.05f);
    CHumanEntity* person = AddWorker(CVector(13.0f, 15.0f));
    StartWork(*person, GATHER_FRUITS_BANANAS, palm->m_Cell, 0.0f);

    person->UpdateWork(1.0f);

    EXPECT_EQ(palm->m_fFruit, 0.0f);
    EXPECT_TRUE(palm->IsRegrowing());
    // The load grows only while the palm bears: half a second of the step.
    EXPECT_NEAR(person->m_fLoad, 0.05f, 1e-5f);
    ExpectCarryTo(*person, depot);

    // The whole part of a 0.05 load is 0, but a work trip brings at least one unit, so the stock
    // gets a single banana.
    person->DeliverGathered();
    EXPECT_EQ(Stock().GetBananas(), 1.0f);
    EXPECT_EQ(person->m_fLoad, 0.0f);
}

// A ready load with nowhere to go must not be lost: the quarrying order is dropped for a walk, but
// both the load and the kind of goods stay with the person.
TEST_F(HumanWorkTest, WithoutADepotTheWorkerWandersOffKeepingItsLoad)
{
    CHumanEntity* person = AddWorker(CVector(20.0f, 15.0f));
    StartWork(*person, QUARRY_STONE, CVector(5.0f, 5.0f), 0.95f);

    person->UpdateWork(1.0f);

    ExpectWander(*person, 30);
    EXPECT_NEAR(person->m_fLoad, 1.05f, 1e-5f);
    EXPECT_EQ(person->GetGatherState(), QUARRY_STONE);
}

// The delivery ----------------------------------------------------------------------------------

// Every store starts at the case's amount, of a capacity of 100.
TEST_F(HumanWorkTest, EachDeliveryAddsByStateAndSkillAndAFullStoreClampsAndSendsThePersonAway)
{
    struct SCase
    {
        const char* what;
        std::int32_t state;
        float load;
        float skill;
        // Goes into all stores, not only the one in the row. The whole-number stores drop any
        // fraction.
        float before;
        EStore store;
        float after;
        const char* sound;
        // 0: only the carry is dropped and the work, if any, goes on.
        int wander;
        const char* idea;
        // Works and eggs leave the person empty-handed, but ferns and skins leave the load at 1
        // and 5 even after they are paid in.
        float loadAfter;
    };
    // For a work, a load of one brings 2 plus the whole part of the skill: 0 gives 2, 1.5 gives 3,
    // 2.5 gives 4 and 3 gives 5. Ferns, skins and eggs ignore skill and add the load itself, so 20
    // eggs take 50 to 70. A sum beyond 100 is cut to 100, as with fish at 98.5 plus 2, but a store
    // already above its room keeps what it has.
    const SCase cases[] = {
        {"a novice woodcutter", CHOP_STATE, 1.0f, 0.0f, 50, EStore::Wood, 52, "BringWood", 0, "", 0},
        {"a master woodcutter", CHOP_STATE, 1.0f, 3.0f, 50, EStore::Wood, 55, "BringWood", 0, "", 0},
        {"only the whole load counts", CHOP_STATE, 1.9f, 1.5f, 50, EStore::Wood, 53, "BringWood", 0, "", 0},
        {"a novice gatherer", GATHER_FRUITS_BANANAS, 1.0f, 0.0f, 50, EStore::Bananas, 52, "BringEat", 0, "",
         0},
        {"a master gatherer", GATHER_FRUITS_BANANAS, 1.0f, 3.0f, 50, EStore::Bananas, 55, "BringEat", 0, "",
         0},
        {"coconuts", GATHER_FRUITS_COCO, 1.0f, 2.5f, 50, EStore::Coconuts, 54, "BringEat", 0, "", 0},
        {"stones", QUARRY_STONE, 1.0f, 1.0f, 50, EStore::Stones, 53, "BringStone", 0, "", 0},
        {"fish", FISH_STATE, 1.0f, 0.0f, 50, EStore::Fish, 52, "BringEat", 0, "", 0},
        {"a fern", CURTSEY_GRASS, 1.0f, 3.0f, 50, EStore::Grass, 51, "BringEat", 30, "IdeasWalk", 1},
        {"skins", CURTSEY_SKINS, 5.0f, 3.0f, 50, EStore::Skins, 55, "BringSkins", 30, "IdeasWalk", 5},
        {"eggs", CURTSEY_EGGS, 20.0f, 3.0f, 50, EStore::Eggs, 70, "BringEat", 30, "IdeasWalk", 0},
        {"wood fills up", CHOP_STATE, 1.0f, 0.0f, 99, EStore::Wood, 100, "BringWood", 10,
         "IdeasOverloadDepotWood", 0},
        {"bananas already full", GATHER_FRUITS_BANANAS, 1.0f, 0.0f, 100, EStore::Bananas, 100, "BringEat", 10,
         "IdeasOverloadDepotEat", 0},
        {"stones fill up", QUARRY_STONE, 1.0f, 3.0f, 97, EStore::Stones, 100, "BringStone", 10,
         "IdeasOverloadDepotWood", 0},
        {"fish fill up", FISH_STATE, 1.0f, 0.0f, 98.5f, EStore::Fish, 100, "BringEat", 10,
         "IdeasOverloadDepotEat", 0},
        {"ferns full", CURTSEY_GRASS, 1.0f, 0.0f, 100, EStore::Grass, 100, "BringEat", 10, "IdeasWalk", 1},
        {"skins fill up", CURTSEY_SKINS, 5.0f, 0.0f, 98, EStore::Skins, 100, "BringSkins", 10,
         "IdeasOverloadDepotWood", 5},
        {"eggs fill up", CURTSEY_EGGS, 20.0f, 0.0f, 90, EStore::Eggs, 100, "BringEat", 20,
         "IdeasOverloadDepotEat", 0},
        {"nothing carried", NONE_STATE, 1.0f, 0.0f, 50, EStore::Wood, 50, "", 0, "", 1},
        // A new game or a mini-game may leave a store past its room: a delivery takes none of it.
        {"wood past its room", CHOP_STATE, 1.0f, 0.0f, 130, EStore::Wood, 130, "BringWood", 10,
         "IdeasOverloadDepotWood", 0},
        {"eggs past their room", CURTSEY_EGGS, 20.0f, 0.0f, 120, EStore::Eggs, 120, "BringEat", 20,
         "IdeasOverloadDepotEat", 0},
    };
    // Two cells apart along rows of the 40-cell-wide island, each with room to wander off.
    CVector cell(2.0f, 10.0f);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The stock outlives the row, so without the refill each result would depend on the rows
        // before it.
        FillCargo(Stock(), c.before);
        CHumanEntity* person = AddWorker(cell);
        // x runs from 2 to 36 in steps of two, which makes 18 people to a row. The next person
        // starts at x 2, ten cells further down.
        cell = cell.x < 36.0f ? CVector(cell.x + 2.0f, cell.y) : CVector(2.0f, cell.y + 10.0f);
        SetAllSkills(*person, c.skill);
        // No building stands on this cell in this test. Goods for the stock are paid in all the
        // same, unlike maize and meal, which need their mill or oven.
        ArriveWith(*person, c.state, c.load, CVector(30.0f, 5.0f));

        person->DeliverGathered();

        EXPECT_EQ(AmountIn(Stock(), c.store), c.after);
        EXPECT_EQ(Heard(*person), c.sound);
        EXPECT_EQ(person->GetIdea(), c.idea);
        EXPECT_EQ(person->m_fLoad, c.loadAfter);
        // There are three ways on: wander when the row says so, return to the work that waited
        // behind the carry, or stand with an empty queue when there was no such work.
        if (c.wander != 0)
            ExpectWander(*person, c.wander);
        else if (IsWorkLoad(c.state))
        {
            ASSERT_EQ(person->GetCommands().size(), 1u);
            EXPECT_EQ(person->GetCommands().front()->humanState, c.state);
        }
        else
            EXPECT_TRUE(person->GetCommands().empty());
    }
}

TEST_F(HumanWorkTest, MaizeMealAndBreadKeepTheirCarriersGoingBetweenMillOvenAndDepot)
{
    auto* mill = Place<CMillEntity>(MILL, CVector(5.0f, 25.0f));
    auto* oven = Place<COvenEntity>(OVEN, CVector(15.0f, 25.0f));
    const CVector depot(30.0f, 5.0f);
    Place(HUT_DEPOT_EAT, depot);
    ASSERT_TRUE(mill && oven);

    CHumanEntity* harvester = AddWorker(CVector(6.0f, 20.0f));
    // Maize is counted by the mill itself and not by the stock. Only the carry leaves the queue,
    // so the harvester goes back to the field.
    ArriveWith(*harvester, PLANT_COLLECT_STATE, 1.0f, mill->m_Cell);
    harvester->DeliverGathered();
    EXPECT_EQ(mill->GetWheatCount(), 1);
    EXPECT_EQ(harvester->m_fLoad, 0.0f);
    EXPECT_EQ(Heard(*harvester), "BringEat");
    ASSERT_EQ(harvester->GetCommands().size(), 1u);
    EXPECT_EQ(harvester->GetCommands().front()->humanState, PLANT_COLLECT_STATE);

    CHumanEntity* miller = AddWorker(CVector(16.0f, 20.0f));
    // The meal's carry is queued alone, so the order found after the delivery must have been made
    // by DeliverGathered: it sends the miller back to the mill for more.
    ArriveWith(*miller, CARRY_MEAL_STATE, 1.0f, oven->m_Cell);
    miller->DeliverGathered();
    EXPECT_EQ(oven->GetMealCount(), 1);
    EXPECT_EQ(miller->m_fLoad, 0.0f);
    ASSERT_EQ(miller->GetCommands().size(), 1u);
    EXPECT_EQ(miller->GetCommands().front()->humanState, CARRY_MEAL_STATE);
    EXPECT_EQ(miller->GetCommands().front()->state, kOrder);
    EXPECT_EQ(miller->GetCommands().front()->pos, mill->m_Cell);

    FillCargo(Stock(), 50.0f);
    CHumanEntity* baker = AddWorker(CVector(29.0f, 10.0f));
    ArriveWith(*baker, CARRY_BAKE_STATE, 1.0f, depot);
    baker->DeliverGathered();
    // One load of bread is worth 15, which takes 50 to 65. The baker's next order then leads to
    // the oven.
    EXPECT_EQ(Stock().GetBake(), 65.0f);
    EXPECT_EQ(baker->m_fLoad, 0.0f);
    ASSERT_EQ(baker->GetCommands().size(), 1u);
    EXPECT_EQ(baker->GetCommands().front()->humanState, CARRY_BAKE_STATE);
    EXPECT_EQ(baker->GetCommands().front()->pos, oven->m_Cell);

    // Bread that fills the depot ends the round.
    FillCargo(Stock(), 90.0f);
    ArriveWith(*baker, CARRY_BAKE_STATE, 1.0f, depot);
    baker->DeliverGathered();
    // 90 plus 15 would be 105, so the store is cut to 100. The full depot takes precedence over
    // the round, although the oven is still there.
    EXPECT_EQ(Stock().GetBake(), 100.0f);
    EXPECT_EQ(baker->GetIdea(), "IdeasOverloadDepotEat");
    ExpectWander(*baker, 10);

    // Without a mill or an oven to go back to, the carriers wander off.
    ASSERT_TRUE(m_pWorld->RemoveObjectAt(mill->m_Cell));
    ArriveWith(*miller, CARRY_MEAL_STATE, 1.0f, oven->m_Cell);
    miller->DeliverGathered();
    // The oven still accepts the meal; the missing mill changes only what the miller does next.
    EXPECT_EQ(oven->GetMealCount(), 2);
    ExpectWander(*miller, 30);
    ASSERT_TRUE(m_pWorld->RemoveObjectAt(oven->m_Cell));
    // The depot was full after the last delivery. With room again, the wander can only come from
    // the missing oven.
    FillCargo(Stock(), 50.0f);
    ArriveWith(*baker, CARRY_BAKE_STATE, 1.0f, depot);
    baker->DeliverGathered();
    EXPECT_EQ(Stock().GetBake(), 65.0f);
    ExpectWander(*baker, 30);
}

// An order given on the way goes in behind the carry, which starts afresh; one the person refuses
// still leaves the carry. A carry of nothing goes with the rest of the queue.
TEST_F(HumanWorkTest, ACarryOfALoadStaysInFrontOfAnOrderGivenOnTheWayOrRefused)
{
    const CVector depot(30.0f, 5.0f);
    const CVector elsewhere(5.0f, 5.0f);
    struct SCase
    {
        const char* what;
        std::int32_t state;
        float load;
        bool ill;
        std::int32_t order;
        // The states expected in the queue from front to back after the order was given.
        std::vector<std::int32_t> queue;
    };
    // In the wood rows the new order replaces the chopping that waited behind the carry; it does
    // not line up after it. With a load of 0 there is nothing to protect, so the carry and the
    // chopping both make way.
    const SCase cases[] = {
        {"wood, then a walk", CHOP_STATE, 1.0f, false, WALK_STATE, {TAKE_GATHER_STATE, WALK_STATE}},
        {"wood, then other work", CHOP_STATE, 1.0f, false, QUARRY_STONE, {TAKE_GATHER_STATE, QUARRY_STONE}},
        {"eggs, then other work", CURTSEY_EGGS, 20.0f, false, CHOP_STATE, {TAKE_GATHER_STATE, CHOP_STATE}},
        {"eggs, work refused by the ill", CURTSEY_EGGS, 20.0f, true, CHOP_STATE, {TAKE_GATHER_STATE}},
        {"nothing carried", CHOP_STATE, 0.0f, false, WALK_STATE, {WALK_STATE}},
    };
    float column = 2.0f;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CHumanEntity* person = AddWorker(CVector(column, 15.0f));
        column += 2.0f;
        ArriveWith(*person, c.state, c.load, depot);
        // Both flags are raised first, so that finding them lowered later proves that the carry
        // was reset and will set off again.
        person->GetCommands().front()->SetStarted(true);
        person->GetCommands().front()->SetRunning(true);
        // Set after the queue is built, so illness can bear only on the order given next.
        person->SetIll(c.ill);

        // AddCommand answers whether the person accepted the order; the ill one refuses the
        // chopping.
        EXPECT_EQ(person->AddCommand(Command(kOrder, c.order, elsewhere)), !c.ill);

        std::vector<std::int32_t> queue;
        for (const auto& command : person->GetCommands())
            queue.push_back(command->humanState);
        EXPECT_EQ(queue, c.queue);
        EXPECT_EQ(person->m_fLoad, c.load);
        // The row without a load has no carry left to look at.
        if (c.queue.front() != TAKE_GATHER_STATE)
            continue;
        // ArriveWith queued the eggs' carry as a plain order, so being urgent here shows that
        // AddCommand raised it, even in the row where the new order was refused.
        const SHumanCommand& carry = *person->GetCommands().front();
        EXPECT_EQ(carry.state, kUrgent) << "a saved game hands it back in front of the order";
        EXPECT_FALSE(carry.started);
        EXPECT_FALSE(carry.running);
        EXPECT_EQ(carry.pos, depot);
    }
}

// The order waiting behind a carry takes the place of what the carrier would do after its delivery:
// go back to its work, wander, or go round between mill, oven and depot. A full store still says so.
TEST_F(HumanWorkTest, AnOrderGivenOnTheWayIsWhatTheCarrierDoesAfterItsDelivery)
{
    Place(MILL, CVector(5.0f, 25.0f));
    Place<COvenEntity>(OVEN, CVector(15.0f, 25.0f));
    const CVector depot(30.0f, 5.0f);
    // Out of reach of any wander: the last person stands at (22, 10), and a box of 30 ends 15
    // cells away at (37, 25). A walk to this cell can therefore only be the order.
    const CVector ordered(38.0f, 28.0f);
    struct SCase
    {
        const char* what;
        std::int32_t state;
        float load;
        float before;
        EStore store;
        float after;
        const char* idea;
    };
    // Amounts and clamping are the same as without an order. The idea of going for a walk is gone,
    // but the complaint about a full depot stays. Meal goes into the oven, so its row names bread
    // only to show that the stock does not change.
    const SCase cases[] = {
        {"wood", CHOP_STATE, 1.0f, 50, EStore::Wood, 52, ""},
        {"wood fills up", CHOP_STATE, 1.0f, 99, EStore::Wood, 100, "IdeasOverloadDepotWood"},
        {"fish fill up", FISH_STATE, 1.0f, 99, EStore::Fish, 100, "IdeasOverloadDepotEat"},
        {"a fern", CURTSEY_GRASS, 1.0f, 50, EStore::Grass, 51, ""},
        {"skins", CURTSEY_SKINS, 5.0f, 50, EStore::Skins, 55, ""},
        {"skins fill up", CURTSEY_SKINS, 5.0f, 98, EStore::Skins, 100, "IdeasOverloadDepotWood"},
        {"eggs", CURTSEY_EGGS, 20.0f, 50, EStore::Eggs, 70, ""},
        {"eggs fill up", CURTSEY_EGGS, 20.0f, 90, EStore::Eggs, 100, "IdeasOverloadDepotEat"},
        {"bread", CARRY_BAKE_STATE, 1.0f, 50, EStore::Bread, 65, ""},
        {"bread fills up", CARRY_BAKE_STATE, 1.0f, 90, EStore::Bread, 100, "IdeasOverloadDepotEat"},
        {"meal", CARRY_MEAL_STATE, 1.0f, 50, EStore::Bread, 50, ""},
    };
    // Two cells apart along rows of the 40-cell-wide island, each with room to wander off.
    CVector cell(2.0f, 10.0f);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FillCargo(Stock(), c.before);
        CHumanEntity* person = AddWorker(cell);
        cell = cell.x < 36.0f ? CVector(cell.x + 2.0f, cell.y) : CVector(2.0f, cell.y + 10.0f);
        // Meal needs the real oven at (15, 25). The other goods go into the stock, for which the
        // cell does not matter.
        ArriveWith(*person, c.state, c.load, c.state == CARRY_MEAL_STATE ? CVector(15.0f, 25.0f) : depot);
        // Given before the delivery, so it waits behind the carry when DeliverGathered looks for
        // what comes next.
        ASSERT_TRUE(person->AddCommand(Command(kOrder, WALK_STATE, ordered)));

        person->DeliverGathered();

        EXPECT_EQ(AmountIn(Stock(), c.store), c.after);
        EXPECT_EQ(person->GetIdea(), c.idea);
        ASSERT_EQ(person->GetCommands().size(), 1u);
        EXPECT_EQ(person->GetCommands().front()->humanState, WALK_STATE);
        EXPECT_EQ(person->GetCommands().front()->pos, ordered) << "the order, not a wander";
    }
}

TEST_F(HumanWorkTest, BreadBroughtAfterItsOvenWasPulledDownNoLongerOverfillsTheDepot)
{
    const CVector depot(30.0f, 5.0f);
    Place(HUT_DEPOT_EAT, depot);
    FillCargo(Stock(), 90.0f);
    CHumanEntity* baker = AddWorker(CVector(29.0f, 10.0f));
    ArriveWith(*baker, CARRY_BAKE_STATE, 1.0f, depot);
    baker->DeliverGathered();
    EXPECT_EQ(Stock().GetBake(), 100.0f);
    EXPECT_EQ(baker->GetIdea(), "IdeasOverloadDepotEat");
    // The reach of 10 belongs to a full store. A baker who had room but no oven would wander in a
    // box of 30, so the full depot is dealt with first.
    ExpectWander(*baker, 10);
}

TEST_F(HumanWorkTest, MaizeOrMealCarriedToABuildingPulledDownMeanwhileIsLostAndTheCarryEnds)
{
    struct SCase
    {
        std::int32_t state;
        std::int32_t kind;
    };
    const SCase cases[] = {{PLANT_COLLECT_STATE, MILL}, {CARRY_MEAL_STATE, OVEN}};
    // The other building stays, so that a meal carrier would have somewhere to go back to.
    Place(MILL, CVector(5.0f, 5.0f));
    // With this mill standing, the missing round trip in the meal case is due to the lost oven
    // alone.
    Place(OVEN, CVector(10.0f, 5.0f));
    float column = 20.0f;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        const CVector gone(column, 25.0f);
        Place(c.kind, gone);
        // Placed and removed again before the person arrives, so the carry points at a cell whose
        // building is gone.
        ASSERT_TRUE(m_pWorld->RemoveObjectAt(gone));
        CHumanEntity* person = AddWorker(CVector(column, 20.0f));
        column += 5.0f;
        ArriveWith(*person, c.state, 1.0f, gone);

        person->DeliverGathered();

        // The load is dropped and not kept for another try, in contrast to a worker who finds no
        // depot when setting off.
        EXPECT_EQ(person->m_fLoad, 0.0f);
        EXPECT_FALSE(person->HasCommand(TAKE_GATHER_STATE));
        EXPECT_FALSE(person->HasCommand(CARRY_MEAL_STATE)) << "no round back to the mill";
    }
}

TEST_F(HumanWorkTest, DeliveringAPreciousStoneWhenNoneIsTakenAnyMoreMarksNothing)
{
    CPuzzlePartEntity* first = m_pWorld->AddPuzzlePart("", CVector(5.0f, 5.0f), false, false, 0);
    CPuzzlePartEntity* second = m_pWorld->AddPuzzlePart("", CVector(8.0f, 5.0f), false, false, 0);
    ASSERT_TRUE(first && second);
    CHumanEntity* person = AddWorker(CVector(20.0f, 15.0f));

    // The delivery has no reference to a particular stone; it looks for the one marked as taken.
    // That stone becomes found and loses the mark.
    first->Take();
    ArriveWith(*person, CURTSEY_PRECIOUS_STONE, 1.0f, CVector(30.0f, 5.0f));
    person->DeliverGathered();
    EXPECT_TRUE(first->m_bFound);
    EXPECT_FALSE(first->IsTaken());
    EXPECT_EQ(Heard(*person), "BringStone");
    ExpectWander(*person, 30);

    // The second stone goes back to the ground while it is carried home.
    second->Take();
    // Show undoes the taking, so no stone is marked when the next delivery arrives. The person
    // then wanders off as usual, and neither stone changes.
    second->Show();
    ArriveWith(*person, CURTSEY_PRECIOUS_STONE, 1.0f, CVector(30.0f, 5.0f));
    person->DeliverGathered();
    EXPECT_FALSE(second->m_bFound);
    EXPECT_TRUE(first->m_bFound);
    ExpectWander(*person, 30);
}

// The document ----------------------------------------------------------------------------------

TEST_F(HumanWorkTest, APersonsSkillsAndLoadComeBackWithTheGatheringWrittenAfterTheFamily)
{
    CHumanEntity* person = AddWorker(CVector(20.0f, 15.0f));
    // 2.5 and 0.25, like the load of 5, have exact binary values, so they can be compared exactly
    // after the trip through text.
    person->SetGatherer(2.5f);
    person->SetGetter(0.25f);
    person->Set(CURTSEY_SKINS, 5.0f);
    TiXmlElement element("human");
    ASSERT_TRUE(person->SaveToXml(element));
    std::vector<std::string> children;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child->Value());
    // Fixes the order of the children as well as their names: the gathering follows the family.
    EXPECT_EQ(children,
              (std::vector<std::string>{"needs", "proffesion", "family", "Gather", "BodyBacket", "ill"}));

    // A second person who never had these values, so they can come only from the element.
    CHumanEntity* loaded = AddWorker(CVector(22.0f, 15.0f));
    ASSERT_TRUE(loaded->LoadFromXml(element));
    EXPECT_EQ(loaded->GetGatherer(), 2.5f);
    EXPECT_EQ(loaded->GetGetter(), 0.25f);
    EXPECT_EQ(loaded->GetGatherState(), CURTSEY_SKINS);
    EXPECT_EQ(loaded->m_fLoad, 5.0f);

    // A negative gathering value makes the whole load fail, which the caller learns from the
    // returned false.
    element.FirstChildElement("Gather")->SetAttribute("Value", "-4");
    EXPECT_FALSE(loaded->LoadFromXml(element));
}

} // namespace
