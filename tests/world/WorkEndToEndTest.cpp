/*
 * Gives tribe members orders and follows the work until its result reaches the stock or the
 * island. Order queues an SHumanCommand, and WorkSecondsUntil runs the game while keeping needs
 * filled and reports how long a condition took. A negative result means the limit passed, so the
 * tests compare it with zero. The tests watch the head of the command queue, the body action, the
 * buildings' counters and the cargo, in the order in which the work passes through them.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Garden.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanRules.h"
#include "tribe/WorkEffects.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

// A new game on the starting island with both depots built near its middle and every tool owned:
// the tribe is sent to work.
class WorkOrderedByHandOnAPreparedIslandTest : public QLMTest::CIslandGameTest
{
protected:
    void SetUp() override
    {
        CIslandGameTest::SetUp();
        if (HasFatalFailure())
            return;
        StartNewGameWithEveryTool();
        ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, HUT_DEPOT_EAT), nullptr);
        ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, HUT_DEPOT_WOOD), nullptr);
        m_Session.Step();
    }

    // Game seconds until the test holds, the workers kept rested; -1 when it did not within the
    // limit.
    float WorkSecondsUntil(const std::function<bool()>& test, float limit)
    {
        // KeepRested goes along as a callback, so needs are refilled while the game runs and not
        // just once at the start.
        return GameSecondsUntil(test, limit, [this] { KeepRested(); });
    }

    // Needs would send the workers off to eat, drink or court in the middle of the work.
    void KeepRested()
    {
        for (CHumanEntity* person : m_pWorld->m_Humans)
            person->Fill();
    }

    // The first adult of the sex that is not the shaman.
    CHumanEntity* FindWorker(bool man, const CHumanEntity* besides = nullptr)
    {
        // Takes the first match in the order of m_Humans, so repeated calls can return the same
        // person. A null `besides` rules nobody out, and callers must check for a null result.
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            if (person->IsMale() == man && !person->IsShaman() && person->GetAge() >= 16.0f &&
                person != besides)
                return person;
        }
        return nullptr;
    }

    bool Order(CHumanEntity& person, std::int32_t state, const CVector& target)
    {
        // The person takes over the command. False means that it was not accepted, which the
        // builders' loop relies on for its count.
        return person.AddCommand(std::make_unique<SHumanCommand>(kOrder, state, target));
    }

    std::int32_t HeadState(const CHumanEntity& person) const
    {
        // front() must not be called on an empty queue, so a person without commands reads as
        // NONE_STATE.
        return person.GetCommands().empty() ? NONE_STATE : person.GetCommands().front()->humanState;
    }

    SCargo& Stock() { return m_pProfile->m_Cargo; }
};

TEST_F(WorkOrderedByHandOnAPreparedIslandTest, AManChopsCarriesTwoWoodToTheDepotAndGoesBack)
{
    CHumanEntity* man = FindWorker(true);
    CPalmEntity* palm = QLMTest::FindPalm(*m_pWorld, CPalmEntity::YIELD_WOOD);
    ASSERT_NE(man, nullptr);
    ASSERT_NE(palm, nullptr);
    const std::int32_t wood = Stock().GetWood();
    ASSERT_TRUE(Order(*man, CHOP_STATE, palm->m_Cell));
    // The order stands in the queue from the start; the body action turns to chopping once the man
    // has reached the palm and begun.
    ASSERT_GT(WorkSecondsUntil([man] { return man->GetBodyAction() == CHOP_STATE; }, 60.0f), 0.0f);

    // The axe sounds on its frame and chips fly off the palm.
    const auto chopping = [this, man]
    {
        // The sound is heard on certain frames of the swing, so it is polled while the game runs,
        // and either of the two recordings counts.
        const std::string heard = QLMTest::HeardAt(*m_pWorld, *man);
        return heard == "Chop_1" || heard == "Chop_2";
    };
    EXPECT_GT(WorkSecondsUntil(chopping, 3.0f), 0.0f);
    bool chips = false;
    // The chips hang on the palm as children. They are looked for right after the axe was heard,
    // while they should still be there.
    for (CEntity* child : palm->m_Children)
        chips = chips || dynamic_cast<CParticalChopEntity*>(child) != nullptr;
    EXPECT_TRUE(chips);

    // A unit of wood is ten seconds of work.
    const float work = WorkSecondsUntil([this, man] { return HeadState(*man) == TAKE_GATHER_STATE; }, 20.0f);
    // The clock starts after the first axe stroke was heard, when part of the ten seconds is
    // already worked, so the bounds leave two seconds on either side.
    EXPECT_GT(work, 8.0f);
    EXPECT_LT(work, 12.0f);
    EXPECT_GT(man->GetLumberer(), 0.0f);
    // Waits for any change instead of for the expected amount, so that a wrong delivery fails in
    // the exact comparison below and not as a timeout.
    ASSERT_GT(WorkSecondsUntil([this, wood] { return Stock().GetWood() != wood; }, 60.0f), 0.0f);
    EXPECT_EQ(Stock().GetWood(), wood + 2) << "one unit at skill 0";
    // No second order was given: the chopping comes back to the head of the queue once the load is
    // delivered.
    EXPECT_EQ(HeadState(*man), CHOP_STATE) << "back to the palm";
    EXPECT_GT(WorkSecondsUntil([man] { return man->GetBodyAction() == CHOP_STATE; }, 60.0f), 0.0f);
}

TEST_F(WorkOrderedByHandOnAPreparedIslandTest, AWomanGathersBananasUntilThePalmIsEmpty)
{
    CHumanEntity* woman = FindWorker(false);
    CPalmEntity* palm = QLMTest::FindPalm(*m_pWorld, CPalmEntity::YIELD_BANANAS);
    ASSERT_NE(woman, nullptr);
    ASSERT_NE(palm, nullptr);
    // Fifteen seconds of fruit left: a full load, then what is left.
    palm->SetFruit(1.5f);
    // The 1.5 of fruit splits into a full load of 1.0 and a rest of 0.5. At two bananas per unit
    // that is 2 + 1 = 3 on top of this starting stock.
    const float bananas = Stock().GetBananas();
    ASSERT_TRUE(Order(*woman, GATHER_FRUITS_BANANAS, palm->m_Cell));
    ASSERT_GT(WorkSecondsUntil([palm] { return palm->IsRegrowing(); }, 120.0f), 0.0f);
    EXPECT_EQ(palm->m_fFruit, 0.0f);
    // The palm runs empty while the second load is still in her arms, so the stock is compared
    // only when she neither gathers nor carries.
    ASSERT_GT(WorkSecondsUntil(
                  [this, woman] {
                      return HeadState(*woman) != GATHER_FRUITS_BANANAS &&
                             HeadState(*woman) != TAKE_GATHER_STATE;
                  },
                  120.0f),
              0.0f);
    // Two trips: a full load brings 2, what was left brings 1.
    EXPECT_EQ(Stock().GetBananas(), bananas + 3.0f);
}

TEST_F(WorkOrderedByHandOnAPreparedIslandTest, BuildersFinishTheShamansHutAndAStoneCarriedThereIsFound)
{
    CObject* site = m_pWorld->FindObjectOfKind(HUT_SHAMAN_BASIS_2);
    ASSERT_NE(site, nullptr);
    const CVector siteCell = site->m_Cell;
    int builders = 0;
    for (CHumanEntity* person : m_pWorld->m_Humans)
    {
        // Order comes last in the condition, so it is not called for children or once four
        // builders are found. A refused order is not counted. Unlike FindWorker, this does not
        // pass over the shaman.
        if (person->GetAge() >= 16.0f && builders < 4 && Order(*person, BUILD_STATE, siteCell))
            ++builders;
    }
    ASSERT_GE(builders, 2);
    ASSERT_GT(WorkSecondsUntil([this] { return m_pWorld->FindObjectOfKind(HUT_SHAMAN) != nullptr; }, 200.0f),
              0.0f);
    // The finished hut leaves the whole tribe longing for love, and nobody selected.
    for (const CHumanEntity* person : m_pWorld->m_Humans)
    {
        // Checked before the next wait, because its KeepRested fills everybody's needs again.
        EXPECT_EQ(person->m_fVivacity, 0.0f) << person->GetName();
        EXPECT_FALSE(person->IsSelected()) << person->GetName();
    }
    // Every builder stands up and goes on: none keeps the status or the pose of building.
    const auto building = [](const CHumanEntity& person)
    { return person.HasCommand(BUILD_STATE) || person.GetBodyAction() == BUILD_STATE; };
    // GE and not GT: zero seconds is a pass, since nobody may be building any more when the wait
    // begins.
    EXPECT_GE(WorkSecondsUntil(
                  [this, &building]
                  {
                      return std::none_of(m_pWorld->m_Humans.begin(), m_pWorld->m_Humans.end(),
                                          [&building](const CHumanEntity* person)
                                          { return building(*person); });
                  },
                  3.0f),
              0.0f);
    // The wait above may end before its callback has refilled anybody, and the longing left by the
    // hut would draw the carrier away from the stone.
    KeepRested();

    // The first stone of the first totem, revealed in front of the carrier.
    CHumanEntity* carrier = FindWorker(false);
    ASSERT_NE(carrier, nullptr);
    CPuzzlePartEntity* stone = nullptr;
    // Keeps the first part that belongs to totem 1; once stone is set, later parts no longer
    // change it.
    for (CPuzzlePartEntity* part : m_pWorld->m_PuzzleParts)
        stone = stone ? stone : (part->m_nTotem == 1 ? part : nullptr);
    ASSERT_NE(stone, nullptr);
    CVector cell;
    // Four cells to the side of the carrier may be occupied, so the nearest free cell to that
    // point is used, for the stone and for the order alike.
    ASSERT_TRUE(m_pWorld->m_pNet->FindNearestFreeCell(
        CVector(carrier->GetCell().x + 4.0f, carrier->GetCell().y), cell));
    stone->PlaceAtCell(cell);
    m_Session.Step();
    ASSERT_TRUE(Order(*carrier, CURTSEY_PRECIOUS_STONE, cell));
    // Two stages of one order: taken when the carrier picks the stone up, found when it has been
    // brought to the hut.
    EXPECT_GT(WorkSecondsUntil([stone] { return stone->m_bTaken; }, 60.0f), 0.0f);
    EXPECT_GT(WorkSecondsUntil([stone] { return stone->m_bFound; }, 120.0f), 0.0f);
}

TEST_F(WorkOrderedByHandOnAPreparedIslandTest,
       MaizeGoesThroughTheMillAndTheOvenIntoTheFoodDepotAsFifteenBread)
{
    auto* garden = dynamic_cast<CGardenEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, GARTEN));
    auto* mill = dynamic_cast<CMillEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, MILL));
    auto* oven = dynamic_cast<COvenEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, OVEN));
    ASSERT_NE(garden, nullptr);
    ASSERT_NE(mill, nullptr);
    ASSERT_NE(oven, nullptr);
    // Makes the garden ripe at once, so the test does not wait for the maize to grow.
    garden->SetState(CGardenEntity::kRipe);
    CHumanEntity* worker = FindWorker(true);
    ASSERT_NE(worker, nullptr);
    const float bread = Stock().GetBake();

    ASSERT_TRUE(Order(*worker, PLANT_COLLECT_STATE, garden->m_Cell));
    // Either counter will do: the mill may have ground the wheat into meal by the time it is
    // looked at. The oven is asked about meal and bread below for the same reason.
    ASSERT_GT(
        WorkSecondsUntil([mill] { return mill->GetWheatCount() > 0 || mill->GetMealCount() > 0; }, 90.0f),
        0.0f);
    EXPECT_FALSE(garden->IsRipe()) << "harvested, sown again";
    ASSERT_GT(WorkSecondsUntil([mill] { return mill->GetMealCount() > 0; }, 40.0f), 0.0f);

    // The harvest order ends its part at the mill. Carrying the meal to the oven and the bread to
    // the depot take an order each, given once the goods are ready.
    ASSERT_TRUE(Order(*worker, CARRY_MEAL_STATE, mill->m_Cell));
    ASSERT_GT(
        WorkSecondsUntil([oven] { return oven->GetMealCount() > 0 || oven->GetBreadCount() > 0; }, 90.0f),
        0.0f);
    ASSERT_GT(WorkSecondsUntil([oven] { return oven->GetBreadCount() > 0; }, 70.0f), 0.0f);

    ASSERT_TRUE(Order(*worker, CARRY_BAKE_STATE, oven->m_Cell));
    ASSERT_GT(WorkSecondsUntil([this, bread] { return Stock().GetBake() != bread; }, 90.0f), 0.0f);
    EXPECT_EQ(Stock().GetBake(), bread + 15.0f);
    // The whole batch leaves the oven in one trip, so nothing may remain there once the stock has
    // grown.
    EXPECT_EQ(oven->GetBreadCount(), 0);
}

} // namespace
