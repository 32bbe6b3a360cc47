/*
 * Plays out whole errands in a headless session: sleeping, having a baby, riding the swing,
 * filling a depot and asking to delete a building. The fixture's SetUp builds the village and
 * steps once; a test then adds people or stock, gives a command and steps the session until the
 * wanted state shows or kErrandSeconds runs out. Results are read from the buildings, the people
 * and the message screens in the entity manager. Changes made by hand show after a following
 * frame, so the tests step between acting and checking.
 */
#include "objects/Hut.h"

#include "framework/scene/EntityManager.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Depot.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace
{

using namespace QLMFramework;

// Long enough for any walk across the village and a night's rest from nearly rested.
constexpr float kErrandSeconds = 60.0f;

// The starting island with a village built on it: a hut, the kindergarten with its swing, and both
// depots, each on the first open ground it fits, searched from the island's middle.
class VillageOnAPreparedIslandTest : public QLMTest::CIslandGameTest
{
protected:
    void SetUp() override
    {
        CIslandGameTest::SetUp();
        // A failed ASSERT in the base SetUp just returns from that function, so without this test
        // the builds below would run on an island that was not set up.
        if (HasFatalFailure())
            return;
        m_pHut = dynamic_cast<CHutEntity*>(Build(HUT_1));
        m_pKindergarten = dynamic_cast<CKinderGartenEntity*>(Build(KINDER_GARTEN));
        ASSERT_NE(m_pHut, nullptr);
        ASSERT_NE(m_pKindergarten, nullptr);
        // The swing test places its child by m_Cells.front(), which must not be called on an empty
        // list.
        ASSERT_FALSE(m_pKindergarten->m_Cells.empty());
        m_pFoodDepot = dynamic_cast<CDepotEatEntity*>(Build(HUT_DEPOT_EAT));
        m_pWoodDepot = dynamic_cast<CDepotWoodEntity*>(Build(HUT_DEPOT_WOOD));
        ASSERT_NE(m_pFoodDepot, nullptr);
        ASSERT_NE(m_pWoodDepot, nullptr);
        m_Session.Step();
    }

    // Returns the base pointer, null when nothing was built. SetUp's dynamic_cast also gives null
    // for an object of another class, so one ASSERT_NE there covers both failures.
    CObject* Build(std::int32_t kind, const std::function<bool(const CVector&)>& allowed = nullptr)
    {
        return QLMTest::BuildNearMiddle(*m_pWorld, kind, allowed);
    }

    // Asks to pull the object down and answers the message it gives with Enter; the messages of
    // that name that were open.
    int AskDeleteAndCountMessages(CObject& object, const std::string& name)
    {
        // The message needs frames to open, so the count follows two steps. It is taken before
        // Enter, which closes the message.
        object.AskDelete();
        m_Session.Step(2);
        const int open = CountMessages(name);
        m_Session.Tap(QLMPlatform::KEY_ENTER);
        m_Session.Step(2);
        return open;
    }

    // The messages the island opened, by name.
    int CountMessages(const std::string& name)
    {
        // A closed message can stay in the manager's list for a while with m_bDead set; counting
        // it would report a message that is no longer open. The cast comes first, so names are
        // compared for message screens alone.
        const auto& entities = m_Session.Engine().m_pEntityManager->GetEntities();
        return static_cast<int>(std::count_if(entities.begin(), entities.end(),
                                              [&name](CEntity* entity) {
                                                  return dynamic_cast<CWinMiniGameScreen*>(entity) &&
                                                         !entity->m_bDead && entity->GetName() == name;
                                              }));
    }

    // Plain pointers to the objects SetUp built on the island; the fixture does not delete them.
    CHutEntity* m_pHut = nullptr;
    CKinderGartenEntity* m_pKindergarten = nullptr;
    CDepotEatEntity* m_pFoodDepot = nullptr;
    CDepotWoodEntity* m_pWoodDepot = nullptr;
};

TEST_F(VillageOnAPreparedIslandTest, ATiredPersonSentToBedByHandSleepsInTheEmptyHutAndComesOutRested)
{
    CHumanEntity* sleeper = AddPersonNear(m_pHut->m_Cell + CVector(8.0f, 6.0f), 25.0f, true);
    ASSERT_NE(sleeper, nullptr);
    // A high value means rested, since sleep ends at StructNeeds::kFull. Starting nearly there
    // keeps the night inside kErrandSeconds.
    sleeper->SetTiredness(6.8f);
    // No target is passed, yet the checks below expect the sleeper to end up in m_pHut.
    sleeper->QueueSleep(nullptr);
    ASSERT_TRUE(sleeper->HasCommand(SLEEPING_STATE));
    EXPECT_EQ(sleeper->GetIdea(), "IdeasSleep");

    // A person indoors is hidden, so this wait ends on entering the hut and the later one on
    // coming out.
    ASSERT_TRUE(StepUntil([sleeper] { return sleeper->IsHidden(); }, kErrandSeconds));
    EXPECT_EQ(m_pHut->m_Occupants.size(), 1u);
    EXPECT_NE(m_pHut->GetSleepingEffect(), nullptr);
    // Nobody else is let into a sleeper's hut, and it is not pulled down over the sleeper.
    EXPECT_EQ(AskDeleteAndCountMessages(*m_pHut, "human"), 1);
    EXPECT_EQ(CountMessages("human"), 0);

    ASSERT_TRUE(StepUntil([sleeper] { return !sleeper->IsHidden(); }, kErrandSeconds));
    EXPECT_NEAR(sleeper->m_fTiredness, StructNeeds::kFull, 0.001f);
    EXPECT_TRUE(m_pHut->IsEmpty());
    EXPECT_EQ(m_pHut->GetSleepingEffect(), nullptr);
    EXPECT_FALSE(sleeper->HasCommand(SLEEPING_STATE));
}

TEST_F(VillageOnAPreparedIslandTest, ACoupleSentIntoTheHutByHandComesOutWithABaby)
{
    const CVector door = m_pHut->m_Cell + CVector(6.0f, 6.0f);
    CHumanEntity* husband = AddPersonNear(door, 25.0f, true);
    CHumanEntity* wife = AddPersonNear(door, 23.0f, false);
    ASSERT_NE(husband, nullptr);
    ASSERT_NE(wife, nullptr);
    husband->PairWith(*wife, false);
    const std::size_t people = m_pWorld->m_Humans.size();
    for (CHumanEntity* spouse : {husband, wife})
    {
        // The command is moved into its owner, so the spouses need one apiece. Both name the hut's
        // cell, and partnerId points across: the husband's holds the wife's id and hers holds his.
        auto command = std::make_unique<SHumanCommand>(0, SEX_STATE, m_pHut->m_Cell);
        command->partnerId = (spouse == husband ? wife : husband)->GetId();
        ASSERT_TRUE(spouse->AddCommand(std::move(command)));
    }

    // Both must be hidden at once, so the spouse who arrives first does not end the wait.
    ASSERT_TRUE(
        StepUntil([husband, wife] { return husband->IsHidden() && wife->IsHidden(); }, kErrandSeconds));
    EXPECT_NE(m_pHut->GetLove(), nullptr);
    ASSERT_TRUE(
        StepUntil([husband, wife] { return !husband->IsHidden() && !wife->IsHidden(); }, kErrandSeconds));
    ASSERT_EQ(m_pWorld->m_Humans.size(), people + 1);
    // Reads the newborn from the back of m_Humans, which relies on newcomers being appended; the
    // size check above makes sure that somebody was added.
    const CHumanEntity* baby = m_pWorld->m_Humans.back();
    EXPECT_LT(baby->GetAge(), 10.0f);
    EXPECT_TRUE(husband->IsChildlessSpouse(*wife) == false);
}

TEST_F(VillageOnAPreparedIslandTest, AChildSentByHandRidesTheSwingAndWalksBackIntoTheKindergarten)
{
    // The filter keeps the search to cells inside the kindergarten, so the swing cannot land
    // elsewhere on the island.
    auto* swing = dynamic_cast<CSwingEntity*>(
        Build(SWING, [this](const CVector& cell) { return m_pKindergarten->ContainsCell(cell); }));
    ASSERT_NE(swing, nullptr);
    CHumanEntity* child = AddPersonNear(m_pKindergarten->m_Cells.front(), 5.0f, false);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->AddCommand(std::make_unique<SHumanCommand>(1, SWING_STATE, swing->m_Cell)));

    ASSERT_TRUE(StepUntil([swing] { return !swing->IsFree(); }, kErrandSeconds));
    EXPECT_TRUE(child->IsHidden());
    EXPECT_EQ(swing->m_nChildId, child->GetId());
    // The cordage is the picture of the empty swing: gone while the child sits, back once the seat
    // is free.
    EXPECT_EQ(swing->GetCordage(), nullptr);
    EXPECT_EQ(AskDeleteAndCountMessages(*swing, "human"), 1);
    // Ten seconds of game time, which the game's speed makes about six and a half.
    m_Session.Advance(5.5f);
    // Together with the next wait this brackets the ride: still taken after 5.5 seconds, free
    // within 2 more, around the expected six and a half.
    EXPECT_FALSE(swing->IsFree());
    ASSERT_TRUE(StepUntil([swing] { return swing->IsFree(); }, 2.0f));
    EXPECT_FALSE(child->IsHidden());
    EXPECT_NE(swing->GetCordage(), nullptr);
    // The test ordered the ride alone; the walk back is queued by the game when the ride ends.
    ASSERT_TRUE(child->HasCommand(WALK_KINDERGARTEN_STATE));
    ASSERT_TRUE(StepUntil([child] { return child->GetCommands().empty(); }, kErrandSeconds));
    EXPECT_TRUE(m_pKindergarten->ContainsCell(child->GetCell()));
}

TEST_F(VillageOnAPreparedIslandTest, TheFoodDepotShowsTheStockFilledByHandAndANeededDepotStays)
{
    SCargo& stock = m_pProfile->m_Cargo;
    // Half a unit must not bring out the basket, and the second half, making one whole unit, must.
    // The step after each change gives the depot a frame to follow the stock.
    stock.AddBananas(0.5f);
    m_Session.Step();
    EXPECT_EQ(m_pFoodDepot->GetBasket("banana"), nullptr);
    stock.AddBananas(0.5f);
    m_Session.Step();
    EXPECT_NE(m_pFoodDepot->GetBasket("banana"), nullptr);
    EXPECT_EQ(m_pFoodDepot->GetBasket("fish"), nullptr);

    // More wood than the island could store without its only wood depot.
    stock.AddWood(static_cast<std::int32_t>(m_pWorld->m_StorageCapacity.GetWood()));
    EXPECT_EQ(AskDeleteAndCountMessages(*m_pWoodDepot, "no_delete"), 1);
    // Looking the cell up on the map, rather than trusting the pointer, shows that the depot still
    // stands there after the message was answered.
    EXPECT_EQ(m_pWorld->GetObjectAt(static_cast<int>(m_pWoodDepot->m_Cell.x),
                                    static_cast<int>(m_pWoodDepot->m_Cell.y)),
              m_pWoodDepot);
}

} // namespace
