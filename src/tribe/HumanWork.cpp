#include "tribe/HumanEntity.h"

#include "framework/scene/VisualEntities.h"
#include "gamedata/Cargo.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "objects/Garden.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "tribe/HumanRules.h"
#include "tribe/PartBodyEntity.h"
#include "tribe/StructProfession.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace QLMFramework
{

using namespace HumanRules;

namespace
{

// Ten seconds of work fill a load and take one fruit from the palm.
constexpr float kLoadPerSecond = 0.1f;
constexpr float kFruitPerSecond = 0.1f;
constexpr float kFullLoad = 1.0f;
// The boxes of cells a person wanders in: after a delivery, or without a depot; from a full store.
constexpr int kWanderAway = 30;
constexpr int kWanderFromFullStore = 10;
constexpr int kWanderFromFullEggStore = 20;
constexpr std::int32_t kSkinsBrought = 5;
constexpr float kBreadBrought = 15.0f;

const std::vector<std::int32_t> kWoodDepots = {HUT_DEPOT_WOOD, HUT_DEPOT_WOOD_BASIS_1,
                                               HUT_DEPOT_WOOD_BASIS_2};
const std::vector<std::int32_t> kMills = {MILL};

// The buildings that take in the work the body plays; null for a body that does no work.
const std::vector<std::int32_t>* ReceiversOf(std::int32_t action)
{
    switch (action)
    {
    case GATHER_FRUITS_BANANAS:
    case GATHER_FRUITS_COCO:
    case FISH_STATE:
        return &kFoodDepotKinds;
    case CHOP_STATE:
    case QUARRY_STONE:
        return &kWoodDepots;
    case PLANT_COLLECT_STATE:
        return &kMills;
    default:
        return nullptr;
    }
}

// One store of the stock: wood, stones, skins and grass are counted, the foods measured.
template <class T> struct SStore
{
    T (SCargo::*get)() const;
    void (SCargo::*add)(T);
};

const SStore<std::int32_t> kWood{&SCargo::GetWood, &SCargo::AddWood};
const SStore<std::int32_t> kStones{&SCargo::GetStones, &SCargo::AddStones};
const SStore<std::int32_t> kSkins{&SCargo::GetSkins, &SCargo::AddSkins};
const SStore<std::int32_t> kGrass{&SCargo::GetGrass, &SCargo::AddGrass};
const SStore<float> kBananas{&SCargo::GetBananas, &SCargo::AddBananas};
const SStore<float> kCoconuts{&SCargo::GetCoco, &SCargo::AddCoco};
const SStore<float> kFish{&SCargo::GetFish, &SCargo::AddFish};
const SStore<float> kEggs{&SCargo::GetEggs, &SCargo::AddEggs};
const SStore<float> kBread{&SCargo::GetBake, &SCargo::AddBake};

// Adds to the store; a store that reaches the capacity's value is set to it, and is full.
template <class T> bool FillStore(SCargo& stock, const SCargo& capacity, const SStore<T>& store, T amount)
{
    const T before = (stock.*store.get)();
    (stock.*store.add)(amount);
    const T limit = (capacity.*store.get)();
    if ((stock.*store.get)() < limit)
        return false;
    // A store a new game or a mini-game left past its room keeps what it held: only the delivery is
    // lost. Through 0, so that a food lands on its mark exactly.
    (stock.*store.add)(-(stock.*store.get)());
    (stock.*store.add)(std::max(before, limit));
    return true;
}

// What a trip of felling, gathering, quarrying or fishing brings; its skill adds to every trip.
struct SWorkDelivery
{
    std::int32_t state;
    const char* sound;
    int (StructProfession::*level)() const;
    // One of the two.
    const SStore<std::int32_t>* count;
    const SStore<float>* food;
    const char* fullIdea;
};

const SWorkDelivery kWorkDeliveries[] = {
    {CHOP_STATE, "BringWood", &StructProfession::GetLumbererLevel, &kWood, nullptr, "IdeasOverloadDepotWood"},
    {GATHER_FRUITS_BANANAS, "BringEat", &StructProfession::GetGathererLevel, nullptr, &kBananas,
     "IdeasOverloadDepotEat"},
    {GATHER_FRUITS_COCO, "BringEat", &StructProfession::GetGathererLevel, nullptr, &kCoconuts,
     "IdeasOverloadDepotEat"},
    {QUARRY_STONE, "BringStone", &StructProfession::GetGetterLevel, &kStones, nullptr,
     "IdeasOverloadDepotWood"},
    {FISH_STATE, "BringEat", &StructProfession::GetFishermanLevel, nullptr, &kFish, "IdeasOverloadDepotEat"},
};

const SWorkDelivery* FindWorkDelivery(std::int32_t state)
{
    const auto found = std::find_if(std::begin(kWorkDeliveries), std::end(kWorkDeliveries),
                                    [state](const SWorkDelivery& work) { return work.state == state; });
    return found != std::end(kWorkDeliveries) ? found : nullptr;
}

} // namespace

bool CHumanEntity::HasOrderBehindCarry() const
{
    if (m_Commands.size() < 2)
        return false;
    const std::int32_t behind = m_Commands[1]->humanState;
    return behind != m_nGatherState || !ReceiversOf(behind);
}

void CHumanEntity::EndCarry(int box)
{
    if (HasOrderBehindCarry())
        DropCurrentCommand();
    else
        WalkToRandomCell(box, box);
}

// A full store ends the work that filled it, not an order given on the way.
void CHumanEntity::LeaveFullStore(int box, const char* idea)
{
    EndCarry(box);
    ShowIdea(idea, kIdeaSeconds);
}

bool CHumanEntity::HasStrokeEnded()
{
    const CAnimEntity* shown = m_pBody ? m_pBody->GetPartAnimation(m_nBodyAction, m_nDirection) : nullptr;
    const CAnimation* animation = shown ? shown->GetAnimation() : nullptr;
    if (!animation || !animation->IsPlaying())
    {
        m_StrokeWatch.Forget();
        return true;
    }
    return m_StrokeWatch.Entered(*animation, 0) > 0;
}

void CHumanEntity::UpdateWork(float dt)
{
    AddExperience(m_nBodyAction, dt);
    const std::vector<std::int32_t>* receivers = ReceiversOf(m_nBodyAction);
    if (!receivers)
    {
        // Away from work the strokes are forgotten: back at it, they count from there.
        m_StrokeWatch.Forget();
        return;
    }
    CObject* target = m_Commands.empty() ? nullptr : ObjectAtTarget(*m_Commands.front());
    bool emptied = false;
    float worked = dt;
    if (m_nBodyAction == GATHER_FRUITS_BANANAS || m_nBodyAction == GATHER_FRUITS_COCO)
    {
        if (auto* palm = dynamic_cast<CPalmEntity*>(target))
        {
            // The palm empties in the middle of a frame: the load grows until then and the palm
            // regrows from then on, also while the gatherer finishes the stroke.
            worked = std::min(dt, palm->m_fFruit / kFruitPerSecond);
            const bool bore = palm->m_fFruit > 0.0f;
            palm->SetFruit(worked < dt ? 0.0f : palm->m_fFruit - dt * kFruitPerSecond);
            emptied = palm->m_fFruit == 0.0f;
            if (emptied && (bore || !palm->IsRegrowing()))
                palm->StartRegrowthTimer(dt - worked);
        }
    }
    m_fLoad += worked * kLoadPerSecond;
    // A person leaves its work between two strokes only.
    const bool strokeEnded = HasStrokeEnded();
    if ((m_fLoad < kFullLoad && !emptied) || !strokeEnded)
        return;
    if (m_nBodyAction == PLANT_COLLECT_STATE)
    {
        if (auto* garden = dynamic_cast<CGardenEntity*>(target))
            garden->ResetGrowth();
    }
    CVector receiver;
    if (m_pNet && m_pNet->FindNearestCellOfKinds(*this, *receivers, receiver))
        AddCommand(std::make_unique<SHumanCommand>(kUrgent, TAKE_GATHER_STATE, receiver));
    else
        WalkToRandomCell(kWanderAway, kWanderAway);
}

void CHumanEntity::DeliverGathered()
{
    CTerrainEntity* world = GetWorld();
    SCargo* stock = Stock();
    // Without a game under way nothing can be handed over: the carry ends.
    if (!world || !stock)
    {
        DropCurrentCommand();
        return;
    }
    const SCargo& capacity = world->m_StorageCapacity;
    if (const SWorkDelivery* work = FindWorkDelivery(m_nGatherState))
    {
        PlaySound(work->sound);
        const std::int32_t amount = CutToInt(m_fLoad) * ((this->*work->level)() + 1) + 1;
        const bool full = work->count ? FillStore(*stock, capacity, *work->count, amount)
                                      : FillStore(*stock, capacity, *work->food, static_cast<float>(amount));
        m_fLoad = 0.0f;
        if (full)
            LeaveFullStore(kWanderFromFullStore, work->fullIdea);
        else
            DropCurrentCommand();
        return;
    }
    CObject* target = m_Commands.empty() ? nullptr : ObjectAtTarget(*m_Commands.front());
    switch (m_nGatherState)
    {
    case CURTSEY_GRASS:
    {
        PlaySound("BringEat");
        EndCarry(FillStore(*stock, capacity, kGrass, 1) ? kWanderFromFullStore : kWanderAway);
        return;
    }
    case CURTSEY_PRECIOUS_STONE:
        PlaySound("BringStone");
        // The stone may have gone back to the ground on the way, and then none is taken.
        if (CPuzzlePartEntity* stone = world->FindTakenPuzzlePart())
            stone->MarkFound();
        EndCarry(kWanderAway);
        return;
    case CURTSEY_SKINS:
        PlaySound("BringSkins");
        if (FillStore(*stock, capacity, kSkins, kSkinsBrought))
            LeaveFullStore(kWanderFromFullStore, "IdeasOverloadDepotWood");
        else
            EndCarry(kWanderAway);
        return;
    case CURTSEY_EGGS:
    {
        PlaySound("BringEat");
        const bool full = FillStore(*stock, capacity, kEggs, m_fLoad);
        m_fLoad = 0.0f;
        if (full)
            LeaveFullStore(kWanderFromFullEggStore, "IdeasOverloadDepotEat");
        else
            EndCarry(kWanderAway);
        return;
    }
    case PLANT_COLLECT_STATE:
        PlaySound("BringEat");
        if (auto* mill = dynamic_cast<CMillEntity*>(target))
            mill->SetWheatCount(mill->GetWheatCount() + 1);
        m_fLoad = 0.0f;
        DropCurrentCommand();
        return;
    case CARRY_MEAL_STATE:
    {
        PlaySound("BringEat");
        m_fLoad = 0.0f;
        auto* oven = dynamic_cast<COvenEntity*>(target);
        // The oven was pulled down on the way: the meal is lost with it.
        if (!oven)
        {
            DropCurrentCommand();
            return;
        }
        oven->SetMealCount(oven->GetMealCount() + 1);
        // The round between mill and oven goes on unless an order given on the way waits.
        const CObject* mill = world->FindObjectOfKind(MILL);
        if (mill && !HasOrderBehindCarry())
            AddCommand(std::make_unique<SHumanCommand>(kOrder, CARRY_MEAL_STATE, mill->m_Cell));
        else
            EndCarry(kWanderAway);
        return;
    }
    case CARRY_BAKE_STATE:
    {
        PlaySound("BringEat");
        m_fLoad = 0.0f;
        const CObject* oven = world->FindObjectOfKind(OVEN);
        const bool goesBack = oven && !HasOrderBehindCarry();
        if (goesBack)
            AddCommand(std::make_unique<SHumanCommand>(kOrder, CARRY_BAKE_STATE, oven->m_Cell));
        // The depot holds no more than it can, oven or not.
        if (FillStore(*stock, capacity, kBread, kBreadBrought))
            LeaveFullStore(kWanderFromFullStore, "IdeasOverloadDepotEat");
        else if (!goesBack)
            EndCarry(kWanderAway);
        return;
    }
    default:
        // Nothing to hand over: the carry ends rather than wait at the building for ever.
        DropCurrentCommand();
        return;
    }
}

} // namespace QLMFramework
