#include "tribe/HumanEntity.h"

#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "objects/Garden.h"
#include "objects/Palm.h"
#include "objects/Stable.h"
#include "tribe/HumanRules.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace QLMFramework
{

using namespace HumanRules;

namespace
{

// What the basket shows, in the numbering of the people's loads.
constexpr std::int32_t kBananaLoad = 0;
constexpr std::int32_t kStoneLoad = 3;
constexpr std::int32_t kFishLoad = 4;
constexpr std::int32_t kMaizeLoad = 6;

// A way or a place that is missing now may be there a little later.
constexpr float kRetryWait = 5.0f;
// A builder gives up once the retry counter has passed this; so does a carry with an order
// waiting behind it.
constexpr std::int32_t kBuildTries = 3;
constexpr std::int32_t kCarryTries = 3;

const std::vector<std::int32_t> kOvenKinds = {OVEN};
// A bread carrier without a way to the oven wanders off this far.
constexpr int kNoWayWander = 20;
const std::vector<CVector> kFruitStandOffsets = {CVector(-3.0f, 0.0f), CVector(3.0f, 0.0f)};
// Every bare palm's own offsets together, to look for another bare palm once the old one is gone.
const std::vector<CVector> kAnyBarePalmOffsets = {CVector(-4.0f, 0.0f), CVector(3.0f, 0.0f),
                                                  CVector(4.0f, 0.0f)};
const std::vector<CVector> kMaizeStandOffsets = {CVector(1.0f, 0.0f)};

// The kinds of object each felling, gathering or quarrying command works at.
const std::vector<std::int32_t>& WorkKinds(std::int32_t state)
{
    static const std::vector<std::int32_t> bare = {PALM_1_EMPTY, PALM_2_EMPTY, PALM_3_EMPTY};
    static const std::vector<std::int32_t> bananas = {PALM_1_BANAN, PALM_2_BANAN, PALM_3_BANAN};
    static const std::vector<std::int32_t> coconuts = {PALM_1_COCO, PALM_2_COCO, PALM_3_COCO};
    static const std::vector<std::int32_t> stones = {STONE};
    switch (state)
    {
    case CHOP_STATE:
        return bare;
    case GATHER_FRUITS_BANANAS:
        return bananas;
    case GATHER_FRUITS_COCO:
        return coconuts;
    default:
        return stones;
    }
}

CLassoEntity* LassoOf(const CTerrainEntity* world)
{
    return world && world->m_pStable ? world->m_pStable->GetLasso() : nullptr;
}

} // namespace

void CHumanEntity::WaitAndAsk(SHumanCommand& command)
{
    command.SetStarted(false);
    SetBodyAction(NONE_STATE, kPlayLoop);
    command.SetTimer(kRetryWait);
    Ask();
}

void CHumanEntity::ExecuteWork(SHumanCommand& command)
{
    const std::int32_t state = command.humanState;
    const std::vector<std::int32_t>& kinds = WorkKinds(state);
    CObject* object = ObjectAtTarget(command);
    // A palm cut down or a building put in its place is no work of this kind: the person moves on.
    if (object && std::find(kinds.begin(), kinds.end(), object->GetKind()) == kinds.end())
        object = nullptr;
    auto* palm = dynamic_cast<CPalmEntity*>(object);
    if (palm && palm->m_fFruit == 0.0f)
    {
        WalkToRandomCell(15, 15);
        return;
    }
    std::vector<CVector> offsets = kFruitStandOffsets;
    if (state == CHOP_STATE)
    {
        if (palm)
            palm->GetStandOffsets(offsets);
        else
            offsets = kAnyBarePalmOffsets;
    }
    if (object && m_Cell == command.cell)
    {
        FaceCell(command.approach);
        SetBodyActionFrame(state, kPlayLoop, palm ? palm->GetYield() : kStoneLoad);
        SetState(state);
        command.SetStarted(true);
        return;
    }
    if (object && m_pNet && m_pNet->ChooseApproachPointFrom(m_Cell, offsets, command) &&
        WalkTo(command, command.cell, false))
        return;
    CVector next;
    const CTerrainEntity* world = GetWorld();
    // The search makes no path search: the object out of reach may well be the nearest again.
    if (m_pNet && world && m_pNet->FindNearestReachableObject(m_Cell, kinds, offsets, next) &&
        (!object || world->GetObjectAt(static_cast<int>(next.x), static_cast<int>(next.y)) != object))
    {
        command.SetTargetPoint(next);
        SetBodyAction(NONE_STATE, kPlayLoop);
        return;
    }
    WaitAndAsk(command);
}

void CHumanEntity::ExecuteCarry(SHumanCommand& command)
{
    if (m_Cell == command.cell)
    {
        DeliverGathered();
        return;
    }
    if (m_pNet && m_pNet->ChooseReachableApproachPoint(*this, command) &&
        WalkTo(command, command.cell, false))
    {
        SetBodyActionFrame(TAKE_GATHER_STATE, kPlayLoop, GetResourceKind());
        return;
    }
    // An order given on the way does not wait for ever: the load stays in the basket, as it does
    // without a store to take it, and the person says why it comes without delivering.
    if (command.counter > kCarryTries && HasOrderBehindCarry())
    {
        DropCurrentCommand();
        Refuse("IdeasQuestion", "CARRY_NO_WAY", kIdeaSeconds);
        PlaySound("Question");
        return;
    }
    WaitAndAsk(command);
    ++command.counter;
}

bool CHumanEntity::LeaveSiteIfFinished(SHumanCommand& command)
{
    const CObject* site = ObjectAtTarget(command);
    // At the site the building itself sees the end and stands the builder up.
    if (command.humanState != BUILD_STATE || (site && site->IsUnderConstruction()) ||
        (command.started && !command.running))
        return false;
    // The step under way ends on its cell; the command is dropped there, when the walk is over.
    if (command.running)
        m_Route.Clear();
    else
        DropCurrentCommand();
    return true;
}

void CHumanEntity::ExecuteBuild(SHumanCommand& command)
{
    if (m_Cell == command.cell)
    {
        command.SetStarted(true);
        FaceCell(command.approach);
        BendDown();
        return;
    }
    if (m_pNet && m_pNet->ChooseReachableApproachPoint(*this, command) &&
        WalkTo(command, command.cell, false))
        return;
    // The expired wait counts a try as well, so the third failure gives up.
    if (command.counter > kBuildTries)
    {
        WalkToRandomCell(10, 10);
        return;
    }
    WaitAndAsk(command);
    ++command.counter;
}

void CHumanEntity::ExecuteFishing(SHumanCommand& command)
{
    if (m_Cell == command.cell)
    {
        command.SetStarted(true);
        SetDirection(command.pos.x > m_Cell.x ? kFacingRight : kFacingLeft);
        SetState(FISH_STATE);
        SetBodyActionFrame(FISH_STATE, kPlayLoop, kFishLoad);
        return;
    }
    if (!m_pNet || !m_pNet->FindNearestShoreCell(*this, command.pos, command))
    {
        DropCurrentCommand();
        return;
    }
    if (!WalkTo(command, command.cell, true))
        SetBodyAction(NONE_STATE, kPlayLoop);
}

void CHumanEntity::ExecuteMaize(SHumanCommand& command)
{
    const CObject* target = ObjectAtTarget(command);
    const auto* garden = dynamic_cast<const CGardenEntity*>(target);
    // Somebody else may have harvested the garden while the person was on its way.
    const bool ripe = garden && garden->IsRipe();
    if (ripe && m_Cell == command.cell)
    {
        SetDirection(kFacingLeft);
        SetBodyActionFrame(PLANT_COLLECT_STATE, kPlayLoop, kMaizeLoad);
        SetState(PLANT_COLLECT_STATE);
        command.SetStarted(true);
        return;
    }
    if (ripe && m_pNet && m_pNet->ChooseApproachPointFrom(m_Cell, kMaizeStandOffsets, command) &&
        WalkTo(command, command.cell, false))
        return;
    // The search makes no path search: a ripe garden out of reach is found again, so it counts as
    // none.
    if (m_pNet && m_pNet->FindNearestRipeGarden(*this, kMaizeStandOffsets, command) &&
        ObjectAtTarget(command) != target)
        return;
    ClearCommands();
    WalkToRandomCell(40, 40);
}

void CHumanEntity::ExecuteCarryMeal(SHumanCommand& command)
{
    // A mill pulled down holds no meal either.
    auto* mill = dynamic_cast<CMillEntity*>(ObjectAtTarget(command));
    CarryGoodsOn(
        command, CARRY_MEAL_STATE, mill ? mill->GetMealCount() : 0, kOvenKinds,
        [mill] { mill->SetMealCount(mill->GetMealCount() - 1); }, 0);
}

void CHumanEntity::ExecuteCarryBread(SHumanCommand& command)
{
    auto* oven = dynamic_cast<COvenEntity*>(ObjectAtTarget(command));
    CarryGoodsOn(
        command, CARRY_BAKE_STATE, oven ? oven->GetBreadCount() : 0, kFoodDepotKinds,
        [oven] { oven->SetBreadCount(oven->GetBreadCount() - 1); }, kNoWayWander);
}

void CHumanEntity::CarryGoodsOn(SHumanCommand& command, std::int32_t state, std::int32_t held,
                                const std::vector<std::int32_t>& receivers,
                                const std::function<void()>& takeOne, int noWayWander)
{
    if (held <= 0)
    {
        Ask();
        DropCurrentCommand();
        return;
    }
    if (m_Cell == command.cell)
    {
        CVector receiver;
        if (!m_pNet || !m_pNet->FindNearestCellOfKinds(*this, receivers, receiver))
        {
            WalkToRandomCell(30, 30);
            return;
        }
        // The goods leave the building only with a person who takes the order to carry them.
        if (AddCommand(std::make_unique<SHumanCommand>(kOrder, TAKE_GATHER_STATE, receiver)))
        {
            Set(state, 1.0f);
            takeOne();
        }
        return;
    }
    if (m_pNet && m_pNet->ChooseReachableApproachPoint(*this, command) &&
        WalkTo(command, command.cell, false))
        return;
    Ask();
    if (noWayWander > 0)
        WalkToRandomCell(noWayWander, noWayWander);
    else
        DropCurrentCommand();
}

void CHumanEntity::ExecuteDecoy(SHumanCommand& command)
{
    CLassoEntity* lasso = LassoOf(GetWorld());
    if (command.humanState == GATHER_BANAN_FOR_DECOY)
    {
        const SCargo* stock = Stock();
        if (!stock || stock->GetBananas() < kDecoyBananas)
        {
            ShowIdea("IdeasNoEatBanan", kIdeaSeconds);
            PlaySound("Alarm");
            DropCurrentCommand();
            return;
        }
        if (IsNear(command.cell))
        {
            if (!lasso)
            {
                ClearCommands();
                return;
            }
            BendDown();
            command.SetStarted(true);
            return;
        }
        CVector depot(0.0f, 0.0f);
        if (m_pNet)
            m_pNet->FindNearestCellOfKinds(*this, kFoodDepotKinds, depot);
        command.SetTargetPoint(depot);
        if (m_pNet && m_pNet->ChooseReachableApproachPoint(*this, command) &&
            WalkTo(command, command.cell, false))
            return;
        WaitAndAsk(command);
        return;
    }
    // The stable was pulled down on the way: there is nowhere to set the decoy.
    if (!lasso)
    {
        Ask();
        DropCurrentCommand();
        return;
    }
    if (IsNear(command.pos))
    {
        lasso->ShowDecoy();
        WalkToRandomCell(40, 40);
        return;
    }
    if (WalkTo(command, command.pos, false))
    {
        SetBodyActionFrame(TAKE_GATHER_STATE, kPlayLoop, kBananaLoad);
        return;
    }
    WaitAndAsk(command);
}

} // namespace QLMFramework
