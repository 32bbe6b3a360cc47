/*
 * Turns mouse and keyboard input on the island into selections, orders and debug changes. Each
 * frame, Update follows the left button from press to release; a click first tries to select a
 * person, and when nobody is under the mouse it sends the selected people to the clicked thing.
 * That thing is resolved once into a target, and a short-lived COrderGiver per person maps its
 * kind to a command, a queued need or a question bubble. Lessons are handed over as callbacks that
 * may run later, so they look their subject up again by cell or id. A right click clears the
 * selection of people and can select an object instead.
 */
#include "world/TerrainEntity.h"

#include "campaign/NewTaskScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Camp.h"
#include "objects/Garden.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/ChooseRegionEntity.h"
#include "world/PlayerAttention.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

namespace
{

// A press and release closer than this is a click; farther apart it was a drag.
constexpr float kClickDistance = 10.0f;
constexpr float kIdeaSeconds = 3.0f;
constexpr float kCellSizeF = static_cast<float>(CTerrainEntity::kCellSize);
// The limit itself is grown up: an age of 9.9 is a child, 10.0 is not.
constexpr float kChildAge = 10.0f;
constexpr std::int32_t kPlayerOrder = 1;

// The frame's clicked thing: the target object when one was hit, else only the cell and its kind.
struct SClickTarget
{
    // For a hit object this is the object's own cell, which can differ from the cell under the
    // mouse; otherwise it is the mouse cell.
    CVector cell{0.0f, 0.0f};
    std::int32_t kind = NONE;
    CObject* object = nullptr;
};

CVector CellToPixels(const CVector& cell)
{
    return CVector(cell.x * kCellSizeF, cell.y * kCellSizeF);
}

// Silent when the person has no engine or the engine has no audio manager, so callers need not
// check either.
void PlaySoundAt(CHumanEntity& person, const char* name)
{
    const AudioManager* audio = person.m_pEngine ? person.m_pEngine->m_pAudioManager : nullptr;
    if (audio)
        person.PlayPositionalSound(audio->FindSound(name));
}

// Why an order is turned down, as the status line says it.
const char* const kNothingThere = "REFUSED_NOTHING_THERE";
const char* const kTooYoung = "REFUSED_TOO_YOUNG";
const char* const kSolidRock = "REFUSED_SOLID_ROCK";

// The person's way of saying it cannot do that, and why.
void AskQuestion(CHumanEntity& person, const std::string& reason = kNothingThere)
{
    person.Refuse("IdeasQuestion", reason, kIdeaSeconds);
    PlaySoundAt(person, "Question");
}

bool Order(CHumanEntity& person, std::int32_t state, const CVector& cell)
{
    return person.AddCommand(std::make_unique<SHumanCommand>(kPlayerOrder, state, cell));
}

bool IsPermitted(const SPlayerProfile* profile, std::int32_t kind)
{
    // Without a profile nothing restricts the player.
    return !profile || profile->IsBuildPermitted(kind);
}

// The shaman hut's second stage and the totem stages are absent here because COrderGiver::Give has
// cases of its own for them. A stage missing from both this list and that switch would be treated
// as ground to walk on.
bool IsConstructionStage(std::int32_t kind)
{
    static constexpr std::int32_t kStages[] = {
        HUT_1_BASIS_1,         HUT_1_BASIS_2,          HUT_2_BASIS_1,          HUT_2_BASIS_2,
        HUT_3_BASIS_1,         HUT_3_BASIS_2,          HUT_SHAMAN_BASIS_1,     HUT_DEPOT_EAT_BASIS_1,
        HUT_DEPOT_EAT_BASIS_2, HUT_DEPOT_WOOD_BASIS_1, HUT_DEPOT_WOOD_BASIS_2, WELL_BASIS_1,
        WELL_BASIS_2,          KINDER_GARTEN_BASIS_1,  KINDER_GARTEN_BASIS_2,  STABLE_BASIS_1,
        STABLE_BASIS_2,        GARTEN_BASIS_1,         GARTEN_BASIS_2,         MILL_BASIS_1,
        MILL_BASIS_2,          OVEN_BASIS_1,           OVEN_BASIS_2,           SWING_BASIS_1,
        SWING_BASIS_2,         BRIDGE_BASIS_1,         BRIDGE_BASIS_2,         CAMP_BASIS_1,
        CAMP_BASIS_2,          SHIPYARD_BASIS_1,       SHIPYARD_BASIS_2,       WATER_TOWER_BASIS_1,
        WATER_TOWER_BASIS_2};
    return std::find(std::begin(kStages), std::end(kStages), kind) != std::end(kStages);
}

// The comparison accepts equal depth, so in a loop the later of two equals replaces the earlier.
// With nothing chosen yet, the first entity passes.
bool IsAtLeastAsDeep(CEntity& entity, CEntity* chosen)
{
    return !chosen || entity.GetWorldDepth() >= chosen->GetWorldDepth();
}

// What a click on the object means: the stable answers for its lasso or nest under the mouse.
std::int32_t ClickedKind(CObject& object)
{
    if (auto* stable = dynamic_cast<CStableEntity*>(&object))
        return stable->GetKindUnderMouse();
    return object.GetKind();
}

// One selected person's order for the clicked thing.
class COrderGiver
{
public:
    // Only references are kept, so the giver must not outlive the world, the person or the target.
    // It is built as a temporary for one call to Give, which is why the lesson callbacks below
    // never capture it.
    COrderGiver(CTerrainEntity& world, CHumanEntity& person, const SClickTarget& target)
        : m_World(world), m_Person(person), m_Target(target)
    {
    }

    void Give();

private:
    // Refused unless the condition holds; an accepted order shows its bubble and closes the hints.
    void OrderIf(bool condition, std::int32_t state, const char* idea,
                 std::initializer_list<std::int32_t> hints = {})
    {
        if (!condition)
        {
            AskQuestion(m_Person);
            return;
        }
        // A command the person turns down ends here quietly: no bubble, and the hints stay open
        // because the player has not yet done what they ask for.
        if (!Order(m_Person, state, m_Target.cell))
            return;
        m_Person.ShowIdea(idea, kIdeaSeconds);
        for (const std::int32_t hint : hints)
            m_World.CloseHint(hint);
    }

    // Here a command the person refuses is a question too, with the reason the person gave.
    void OrderOrAsk(bool condition, std::int32_t state, const char* idea)
    {
        if (condition && Order(m_Person, state, m_Target.cell))
        {
            m_Person.ShowIdea(idea, kIdeaSeconds);
            return;
        }
        // The person's reason is read only if an order was really tried. With a false condition
        // nothing was asked of the person, so a reason found there could not concern this click,
        // and the general one is used.
        const std::string given = condition ? m_Person.GetRefusal() : std::string();
        AskQuestion(m_Person, given.empty() ? kNothingThere : given);
    }

    // The bubble shows whatever the person makes of the order.
    void OrderUnchecked(std::int32_t state, const CVector& cell, const char* idea)
    {
        Order(m_Person, state, cell);
        m_Person.ShowIdea(idea, kIdeaSeconds);
    }

    // A lasso or nest cell found on the grid alone belongs to the island's stable.
    const CStableEntity* ClickedStable() const
    {
        // The cast gives null both for a null object and for an object of another type, so either
        // case falls back to the world's stable, which may itself be null.
        const auto* stable = dynamic_cast<const CStableEntity*>(m_Target.object);
        return stable ? stable : m_World.m_pStable;
    }
    bool IsChild() const { return m_Person.GetAge() < kChildAge; }
    bool Stands(std::int32_t kind) const { return m_World.CountObjectsOfKind(kind) != 0; }
    // Without a profile the stock counts as empty. A caller that tests for a low stock must
    // therefore check the profile separately, as OrderFern does.
    std::int32_t StockGrass() const
    {
        return m_World.m_pProfile ? m_World.m_pProfile->m_Cargo.GetGrass() : 0;
    }

    void OrderPalm(std::int32_t state, const char* idea, std::int32_t hint);
    void OrderSleep();
    void OrderBuild();
    void OrderShamanHutBuild();
    void RefuseBuild(bool withHint);
    void OrderEggs();
    void OrderDecoy();
    void OrderCamp();
    void OrderFern();
    void OrderWalkOn();
    void OrderBridge();

    CTerrainEntity& m_World;
    CHumanEntity& m_Person;
    const SClickTarget& m_Target;
};

void COrderGiver::Give()
{
    // The cases follow the kind stored in the target, which may come from an object or from the
    // cell grid alone. Cases that need the object cast it and treat null as a failed condition,
    // except for the palms.
    switch (m_Target.kind)
    {
    case PALM_1_EMPTY:
    case PALM_2_EMPTY:
    case PALM_3_EMPTY:
        OrderIf(true, CHOP_STATE, "IdeasChop");
        return;
    case PALM_1_BANAN:
    case PALM_2_BANAN:
    case PALM_3_BANAN:
        OrderPalm(GATHER_FRUITS_BANANAS, "IdeasCollectBanan", HINT_FAST_FRUIT_TREE);
        return;
    case PALM_1_COCO:
    case PALM_2_COCO:
    case PALM_3_COCO:
        OrderPalm(GATHER_FRUITS_COCO, "IdeasCollectCoconut", HINT_FAST_COCONUT_TREE);
        return;
    case HUT_1:
    case HUT_2:
    case HUT_3:
    case HUT_SHAMAN:
        OrderSleep();
        return;
    case HUT_SHAMAN_BASIS_2:
        OrderShamanHutBuild();
        return;
    case HUT_DEPOT_EAT:
        // Eating and drinking are queued as the person's needs with the building's cell, so they
        // bypass Order and show no idea bubble from here.
        if (IsChild())
            AskQuestion(m_Person, kTooYoung);
        else
            m_Person.QueueEat(&m_Target.cell);
        return;
    case WELL:
        if (IsChild())
            AskQuestion(m_Person, kTooYoung);
        else
            m_Person.QueueDrink(&m_Target.cell);
        return;
    case KINDER_GARTEN:
        // The age test is reversed here: children are sent in and grown people get the question.
        if (IsChild())
            m_Person.WalkToKindergarten();
        else
            AskQuestion(m_Person);
        return;
    case STABLE:
    case SHIPYARD:
    case WATER_TOWER:
    case TOTEM_ICON_SPROUT:
    case TOTEM_ICON_REPLACE:
    case TOTEM_ICON_BRICK:
        AskQuestion(m_Person);
        return;
    case STABLE_NEST:
        OrderEggs();
        return;
    case STABLE_LASSO:
        OrderDecoy();
        return;
    case GARTEN:
    {
        const auto* garden = dynamic_cast<const CGardenEntity*>(m_Target.object);
        // Each step of the bread chain needs the next building: ripe corn is collected only if a
        // mill stands, and meal is carried only if an oven stands.
        OrderIf(garden && garden->IsRipe() && Stands(MILL), PLANT_COLLECT_STATE, "IdeasCollectCorn");
        return;
    }
    case MILL:
        OrderIf(Stands(OVEN), CARRY_MEAL_STATE, "IdeasGivePutMeal");
        return;
    case OVEN:
    {
        const auto* oven = dynamic_cast<const COvenEntity*>(m_Target.object);
        // A cell known only from the grid has no oven object to count bread in, so it is refused.
        OrderIf(oven && oven->GetBreadCount() > 0, CARRY_BAKE_STATE, "IdeasGivePutBread");
        return;
    }
    case SWING:
        OrderOrAsk(IsChild(), SWING_STATE, "IdeasSwing");
        return;
    case STONE:
        OrderIf(true, QUARRY_STONE, "IdeasStones");
        return;
    case DEEP_WATER:
        // The same water means two things: fishing once a well stands, drinking from the river
        // until then.
        if (Stands(WELL))
            OrderIf(true, FISH_STATE, "IdeasFish");
        else
            OrderIf(true, DRINK_FROM_RIVER, "IdeasDrink");
        return;
    case BRIDGE:
        OrderBridge();
        return;
    case TOTEM_1:
    case TOTEM_2:
    case TOTEM_3:
        OrderIf(true, PLAY_TOTEM_STATE, "IdeasGame");
        return;
    case TOTEM_1_BASIS_1:
    case TOTEM_1_BASIS_2:
        // Permission is asked for the exact stage clicked. A refused totem marks the site but
        // brings no lesson, unlike the ordinary stages in OrderBuild.
        if (IsPermitted(m_World.m_pProfile, m_Target.kind))
            OrderIf(true, BUILD_STATE, "IdeasBuild", {HINT_FAST_TOTEM_1});
        else
            RefuseBuild(false);
        return;
    case TOTEM_2_BASIS_1:
    case TOTEM_2_BASIS_2:
    case TOTEM_3_BASIS_1:
    case TOTEM_3_BASIS_2:
        if (IsPermitted(m_World.m_pProfile, m_Target.kind))
            OrderIf(true, BUILD_STATE, "IdeasBuild");
        else
            RefuseBuild(false);
        return;
    case PRECIOUS_STONE:
        OrderIf(Stands(HUT_SHAMAN), CURTSEY_PRECIOUS_STONE, "IdeasTake");
        return;
    case SKINS:
        OrderIf(true, CURTSEY_SKINS, "IdeasTake");
        return;
    case CAMP:
        OrderCamp();
        return;
    case TOOLS_OBJECT:
        // The condition is always true here, so a question appears only when the person turns the
        // command down, and it carries the person's own reason.
        OrderOrAsk(true, CURTSEY_TOOLS, "IdeasTake");
        return;
    case FERN_HEALTH:
        OrderFern();
        return;
    case PTERODACTYL_NEST:
        // The click is swallowed on purpose of the case: neither an order nor a question follows.
        return;
    case IMPASSABILITY:
        // Bare rock looks workable, but nobody can stand on it and only the boulders give stones:
        // a walk there would end in daydreaming without a word.
        if (m_World.GetObjectAt(static_cast<int>(m_Target.cell.x), static_cast<int>(m_Target.cell.y)))
            OrderWalkOn();
        else
            AskQuestion(m_Person, kSolidRock);
        return;
    default:
        // Building stages are recognised from the list; every other kind, including NONE for free
        // ground, becomes a walk.
        if (IsConstructionStage(m_Target.kind))
            OrderBuild();
        else
            OrderWalkOn();
        return;
    }
}

void COrderGiver::OrderPalm(std::int32_t state, const char* idea, std::int32_t hint)
{
    const auto* palm = dynamic_cast<const CPalmEntity*>(m_Target.object);
    // A palm known only from the cell grid has no fruit amount to read, so its kind alone is taken
    // as proof of fruit. With an object present, it must be a palm whose fruit is not zero.
    const bool hasFruit = !m_Target.object || (palm && palm->m_fFruit != 0.0f);
    OrderIf(hasFruit, state, idea, {hint});
}

// Sleeping is the person's own need, queued at the hut rather than ordered.
void COrderGiver::OrderSleep()
{
    // An occupied hut, a missing hut object and a child all end in the question. Youth is the
    // reason given first: a child at an occupied hut hears that it is too young.
    const auto* hut = dynamic_cast<const CHutEntity*>(m_Target.object);
    if (hut && hut->IsEmpty() && !IsChild())
        m_Person.QueueSleep(&m_Target.cell);
    else
        AskQuestion(m_Person, IsChild() ? kTooYoung : kNothingThere);
}

void COrderGiver::OrderBuild()
{
    // The water tower hint is closed by an accepted order on any stage that comes through here,
    // not just on the tower's own.
    if (IsPermitted(m_World.m_pProfile, m_Target.kind))
        OrderIf(true, BUILD_STATE, "IdeasBuild", {HINT_FAST_WATER_TOWER});
    else
        RefuseBuild(true);
}

void COrderGiver::OrderShamanHutBuild()
{
    if (!IsPermitted(m_World.m_pProfile, m_Target.kind))
    {
        RefuseBuild(false);
        return;
    }
    // Both hints below depend on the command being accepted; a person who turns it down leaves
    // them open.
    if (!Order(m_Person, BUILD_STATE, m_Target.cell))
        return;
    m_World.CloseHint(HINT_FAST_SHAMAN_HUT);
    m_Person.ShowIdea("IdeasBuild", kIdeaSeconds);
    // The lesson asks for the one helper it opened on: once a person is sent it has been learnt,
    // even while youths who cannot build yet stand idle.
    m_World.CloseHint(HINT_FAST_SHAMAN_HUT_HELP);
}

// A stage found on the cell grid alone has no object to mark.
void COrderGiver::RefuseBuild(bool withHint)
{
    AskQuestion(m_Person);
    if (!m_Target.object)
        return;
    m_Target.object->ShowNoBuildMark();
    if (!withHint)
        return;
    // The callback may run after this giver is gone, so it captures the world and a copied cell
    // instead of this or the object pointer.
    CTerrainEntity& world = m_World;
    const CVector cell = m_Target.object->m_Cell;
    world.BringLesson(HINT_FAST_NO_BUILD, true,
                      [&world, cell]() -> CHintGlobalScreen*
                      {
                          CHintGlobalScreen* hint = world.ShowHint(
                              HINT_FAST_NO_BUILD, "TEXT_HINT_FAST_NO_BUILD", CVector(0.0f, -25.0f), true,
                              0.6f, CellToPixels(cell), CVector(0.0f, 0.0f));
                          // The site is looked up again because the lesson can appear later than
                          // the click. If nothing stands on the cell by then, the hint is still
                          // shown but aims at nothing.
                          CObject* site =
                              world.GetObjectAt(static_cast<int>(cell.x), static_cast<int>(cell.y));
                          if (hint && site)
                              hint->AimAt(*site);
                          return hint;
                      });
}

// The eggs are taken where the nest keeps them, not where the player clicked.
void COrderGiver::OrderEggs()
{
    // This does not go through OrderIf, because that would send the person to the clicked cell
    // instead of the egg cell.
    const CStableEntity* stable = ClickedStable();
    const CNestEntity* nest = stable ? stable->GetNest() : nullptr;
    if (!nest || !nest->HasEggs())
    {
        AskQuestion(m_Person);
        return;
    }
    if (Order(m_Person, CURTSEY_EGGS, nest->GetEggCell()))
        m_Person.ShowIdea("IdeasCollectEgg", kIdeaSeconds);
}

void COrderGiver::OrderDecoy()
{
    const CStableEntity* stable = ClickedStable();
    const CLassoEntity* lasso = stable ? stable->GetLasso() : nullptr;
    const CNestEntity* nest = stable ? stable->GetNest() : nullptr;
    // A decoy is wanted only while the lasso has none and the nest holds no eggs. A stable without
    // a nest does not block the order, but one without a lasso does.
    OrderIf(lasso && !lasso->HasDecoy() && !(nest && nest->HasEggs()), GATHER_BANAN_FOR_DECOY, "IdeasTake");
}

void COrderGiver::OrderCamp()
{
    // The camp serves two roles: the shaman lights its fire, while anybody else comes to eat
    // healing grass and must be ill with grass in stock.
    if (!m_Person.IsShaman())
    {
        OrderIf(m_Person.IsIll() && StockGrass() != 0, EAT_HEALTH_GRASS, "IdeasEatGrass");
        return;
    }
    const auto* camp = dynamic_cast<const CCampEntity*>(
        m_World.GetObjectAt(static_cast<int>(m_Target.cell.x), static_cast<int>(m_Target.cell.y)));
    // A camp that already burns gives the shaman a question, as does a cell where no camp object
    // is found.
    if (camp && !camp->HasFire())
        OrderUnchecked(FIRE_CAMP, m_Target.cell, "IdeasFire");
    else
        AskQuestion(m_Person);
}

void COrderGiver::OrderFern()
{
    const CGrassEntity* fern = m_World.FindGrassAtCell(m_Target.cell);
    // The shaman's fern and the ordinary one share the clicked kind, so the grass on the cell
    // decides. If no grass is found there, the ordinary rules below apply.
    if (fern && fern->IsShamanFern())
    {
        CTerrainEntity& world = m_World;
        // The cell is copied because the fern may be gone when the callback runs; the callback
        // then finds it again by this cell.
        const CVector cell = fern->m_Cell;
        world.BringLesson(HINT_FAST_MAGIC_FLOWER, true,
                          [&world, cell]() -> CHintGlobalScreen*
                          {
                              // Eaten while the lesson waited for the player: it waits for the next.
                              CGrassEntity* shown = world.FindGrassAtCell(cell);
                              if (!shown || !shown->IsShamanFern())
                                  return nullptr;
                              CHintGlobalScreen* hint =
                                  world.ShowHint(HINT_FAST_MAGIC_FLOWER, "TEXT_HINT_FAST_MAGIC_FLOWER",
                                                 CVector(0.0f, -60.0f), true, 0.7f, CellToPixels(cell),
                                                 CVector(12.0f, 12.0f));
                              if (hint)
                                  hint->AimAt(*shown);
                              return hint;
                          });
        // The lesson is brought whoever clicked, and only afterwards is a person who is not the
        // shaman refused.
        OrderIf(m_Person.IsShaman(), EAT_LONGEVITY_GRASS, "IdeasTake");
        return;
    }
    const auto* camp = dynamic_cast<const CCampEntity*>(m_World.FindObjectOfKind(CAMP));
    // Gathering needs a burning camp and room in the stock: with 4 grass the order passes, with 5
    // it is refused. The profile is tested on its own because StockGrass answers 0 without one,
    // which would pass the limit.
    OrderIf(camp && camp->HasFire() && m_World.m_pProfile && StockGrass() <= 4, CURTSEY_GRASS, "IdeasTake");
}

void COrderGiver::OrderWalkOn()
{
    const CKinderGartenEntity* kindergarten = m_World.m_pKinderGarten;
    // A child sent to any cell of the kindergarten goes there as if the building itself had been
    // clicked. Grown people simply walk to the cell.
    if (IsChild() && kindergarten && kindergarten->ContainsCell(m_Target.cell))
    {
        m_Person.WalkToKindergarten();
        return;
    }
    // A target outside the grid is ignored without a question. This also catches clicks for which
    // PickTargetAtMouse found no cell.
    if (m_World.IsCellInside(static_cast<int>(m_Target.cell.x), static_cast<int>(m_Target.cell.y)))
        OrderUnchecked(WALK_STATE, m_Target.cell, "IdeasWalk");
}

// Only the open deck of a bridge can be walked on; its posts are ignored.
void COrderGiver::OrderBridge()
{
    int x = 0;
    int y = 0;
    // The target holds the bridge's own cell, the same wherever the bridge is clicked, so the cell
    // under the mouse is read afresh to tell deck from posts.
    m_World.GetMouseCellInt(x, y);
    if (!m_World.IsCellInside(x, y))
        return;
    if (m_World.m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind == NONE)
        OrderUnchecked(WALK_STATE, m_World.GetMouseCell(), "IdeasWalk");
}

// The person under the mouse with the greatest depth, the later one on a tie; taking a candidate
// clears every other selection.
CHumanEntity* SelectPersonAtMouse(CTerrainEntity& world)
{
    CHumanEntity* candidate = nullptr;
    for (CHumanEntity* person : world.m_Humans)
    {
        if (!person->IsMouseOver() || !IsAtLeastAsDeep(*person, candidate))
            continue;
        candidate = person;
        // Clearing happens inside the loop, so with nobody under the mouse the selection stays
        // untouched. Update depends on that: the same click then gives orders to the people still
        // selected.
        for (CHumanEntity* other : world.m_Humans)
        {
            if (other != candidate && other->IsSelected())
                other->SetSelected(false);
        }
        for (CObject* object : world.m_Objects)
            object->SetSelected(false);
    }
    // Selection waits until the loop ends, so that of several overlapping people only the last
    // winner is selected.
    if (candidate)
        candidate->SetSelected(true);
    return candidate;
}

// Returns a separate list, so a caller can go on iterating while orders or deaths change the
// world's own list. The pointers are not owned.
std::vector<CHumanEntity*> SelectedPeople(const std::vector<CHumanEntity*>& humans)
{
    std::vector<CHumanEntity*> selected;
    std::copy_if(humans.begin(), humans.end(), std::back_inserter(selected),
                 [](const CHumanEntity* human) { return human->IsSelected(); });
    return selected;
}

struct SMiniGameKey
{
    int key;
    std::int32_t miniGame;
};

// Takes capital letters and relies on consecutive key codes: 'N' is 13 after 'A', giving KEY_A +
// 13.
constexpr int KeyOfLetter(char letter)
{
    return QLMPlatform::KEY_A + (letter - 'A');
}

// Counts from 1: number 4 gives KEY_F1 + 3, the code of F4.
constexpr int KeyOfFunction(int number)
{
    return QLMPlatform::KEY_F1 + number - 1;
}

constexpr SMiniGameKey kMiniGameKeys[] = {
    {KeyOfLetter('N'), MAGIC_PLACE_PUZZLE},  {KeyOfLetter('B'), MAGIC_PLACE_REPLACE},
    {KeyOfLetter('V'), MAGIC_PLACE_GOMOKU},  {KeyOfLetter('C'), MAGIC_PLACE_SPROUT},
    {KeyOfLetter('X'), MAGIC_PLACE_ANIMALS}, {KeyOfLetter('Z'), MAGIC_PLACE_TAILS},
    {KeyOfLetter('A'), MAGIC_PLACE_COMPARE}, {KeyOfLetter('W'), MAGIC_PLACE_BRICK},
};

constexpr std::int32_t kDebugPermittedKinds[] = {
    HUT_1,           HUT_DEPOT_EAT,          HUT_DEPOT_EAT_BASIS_1,
    HUT_DEPOT_WOOD,  HUT_DEPOT_WOOD_BASIS_1, CAMP_BASIS_1,
    WELL_BASIS_1,    WATER_TOWER_BASIS_1,    BRIDGE_BASIS_1,
    STABLE_BASIS_1,  TOTEM_1_BASIS_1,        TOTEM_2_BASIS_1,
    TOTEM_3_BASIS_1, GARTEN_BASIS_1,         KINDER_GARTEN_BASIS_1,
    OVEN_BASIS_1,    MILL_BASIS_1,           SWING,
    SHIPYARD_BASIS_1};

// The stock keys feed the profile the world serves.
void AddDebugStock(QLMPlatform::CCore& core, SPlayerProfile& profile)
{
    SCargo& stock = profile.m_Cargo;
    if (core.Input_KeyDown(KeyOfFunction(1)))
        stock.AddWood(50);
    if (core.Input_KeyDown(KeyOfFunction(2)))
        stock.AddStones(50);
    if (core.Input_KeyDown(KeyOfFunction(3)))
    {
        stock.AddBananas(10.0f);
        stock.AddCoco(10.0f);
        stock.AddFish(10.0f);
        stock.AddBake(10.0f);
        stock.AddGrass(10);
        stock.AddEggs(10.0f);
    }
}

} // namespace

void CTerrainEntity::Update(float dt)
{
    QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    // Only a press above the island's lower edge starts a drag. A release with no drag behind it
    // is ignored below, so a press that began on the panel never becomes a click on the island.
    if (core.Input_KeyDown(QLMPlatform::KEY_LBUTTON) && m_pEngine->m_fMouseY < CTerrainEntity::kIslandBottom)
    {
        // A drag still left from an earlier press is ended before its pointer is replaced, so that
        // two never run at once.
        if (m_pDragController)
            m_pDragController->Kill();
        m_pDragController = new CChooseRegionEntity(this);
        m_pDragController->SetParent(this);
        m_pEngine->m_pEntityManager->AddEntity(m_pDragController);
    }

    bool click = false;
    if (core.Input_KeyUp(QLMPlatform::KEY_LBUTTON) && m_pDragController)
    {
        // The distance must be read before the controller is killed. The comparison is strict: 9.9
        // is a click, 10.0 is a drag.
        click = m_pDragController->GetDragDistance() < kClickDistance;
        m_pDragController->Kill();
        m_pDragController = nullptr;
    }

    // The order of the conditions matters, because SelectPersonAtMouse changes the selection and
    // must not run for a drag or while the island is held. Picking a person uses the click up, so
    // the people selected before get no order from it.
    const bool personClicked = click && IsWorldClickable() && SelectPersonAtMouse(*this);
    if (click && !personClicked)
        OrderSelectedHumans(dt);

    CTask* task = GetTaskManager().GetCurrentTask();
    // The current task advances only during a running game and stands still while a new-task
    // screen is open.
    if (GetGameDataManager().m_pGameController && task && CNewTaskScreen::GetOpenCount() == 0)
        task->Update(dt);

    UpdateAmbientSounds();
    if (core.Ini_GetInt("DEBUG", "DebugInfo", 0) != 0)
        HandleDebugKeys(dt);
    UpdateTutorialHints(dt);
    HandleRightClick(dt);
}

bool CTerrainEntity::IsWorldClickable()
{
    // A hint the world keeps open lets the player act; any other hint window holds the island, once
    // the player has had a moment to see it come.
    const CPlayerAttention* attention = GetPlayerAttention();
    // Without an attention object there is no grace period, so a hint window that is not in
    // m_OpenHints blocks the island at once.
    if (CHintGlobalScreen::GetOpenCount() != 0 && m_OpenHints.empty() &&
        !(attention && attention->IsInGrace()))
        return false;
    // A building being placed or a gliding view also holds the island, as does a mouse over the
    // area below it.
    if (m_pPlacementGhost || m_pGlideEffector || m_pEngine->m_fMouseY >= CTerrainEntity::kIslandBottom)
        return false;
    const CPlayScreen* controller = GetGameDataManager().m_pGameController;
    // Without a play screen there are no buttons to cover the island. With one, its terrain screen
    // must exist and have no button under the mouse.
    if (!controller)
        return true;
    const CTerrainScreen* screen = controller->m_pTerrainScreen;
    return screen && !screen->IsMouseOverButton();
}

bool CTerrainEntity::PickTargetAtMouse(CVector& cell, std::int32_t& kind, CObject*& target)
{
    // The target is captured by reference, so each item is compared with the object the caller
    // already found. An item wins only if it lies at least as deep as that object.
    auto lies = [&target](CObject& item) { return item.IsMouseOver() && IsAtLeastAsDeep(item, target); };
    auto take = [&](CObject& item, std::int32_t itemKind)
    {
        cell = item.m_Cell;
        kind = itemKind;
        target = &item;
        return true;
    };

    // The lists are searched in a fixed order and the first fitting item ends the search. A tool
    // therefore comes before a stone, skins or grass on the same spot, even if one of those lies
    // deeper.
    for (CToolsEntity* tools : m_Tools)
    {
        // Tools still fading in are not there to be picked up yet.
        if (lies(*tools) && tools->GetWorldAlpha() == 1.0f)
            return take(*tools, tools->GetKind());
    }
    for (CPuzzlePartEntity* part : m_PuzzleParts)
    {
        // Hidden parts cannot be clicked. Parts and grass are given a fixed kind here instead of
        // their own, since the orders are chosen by that kind.
        if (!part->m_bHidden && lies(*part))
            return take(*part, PRECIOUS_STONE);
    }
    for (CSkinesEntity* skins : m_Skins)
    {
        if (!skins->m_bHidden && lies(*skins))
            return take(*skins, skins->GetKind());
    }
    for (CGrassEntity* grass : m_Grass)
    {
        if (lies(*grass))
            return take(*grass, FERN_HEALTH);
    }

    // The caller's object stands if no loose item beat it. The grid is read only when the kind is
    // still NONE, and would otherwise overwrite the object's kind and cell.
    if (kind != NONE)
        return true;
    cell = GetMouseCell();
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    // Outside the grid the cell has already been set to the mouse cell while the kind stays NONE.
    // The bounds check must come before the grid is read with unsigned indices.
    if (!IsCellInside(x, y))
        return false;
    kind = m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind;
    return true;
}

void CTerrainEntity::OrderSelectedHumans(float /*dt*/)
{
    // Checked again because Update also comes here when the island was not clickable and no person
    // could be picked.
    if (!IsWorldClickable())
        return;

    // The lowest object on screen wins, the later one among equals.
    SClickTarget target;
    // Objects are compared first, so that the loose items in PickTargetAtMouse have a depth to
    // beat.
    for (CObject* object : m_Objects)
    {
        if (!object->IsMouseOver() || !IsAtLeastAsDeep(*object, target.object))
            continue;
        target.object = object;
        target.cell = object->m_Cell;
        target.kind = ClickedKind(*object);
    }
    // A search that finds nothing leaves NONE: the people still drop what they share with a partner.
    PickTargetAtMouse(target.cell, target.kind, target.object);

    const bool noChild = CountChildren() == 0;
    // All selected people share one target, but each is judged alone, so one click can send one
    // person to work and have another refused.
    for (CHumanEntity* person : SelectedPeople(m_Humans))
    {
        // Without a child to make room for, a couple on its way to bed does not break off.
        const std::int32_t need = person->FindNeedCommand();
        if (noChild && (need == INTERCOURSE_STATE || need == SEX_STATE))
            continue;

        // This comes before the tool check, so a person who is then refused for lack of tools has
        // already left the joint work.
        person->CancelJointCommands();
        person->RestartIdleTimer();
        if (target.object)
            target.object->StartBlink();

        // People without the needed tools get an alarm and a lesson, and the loop goes on to the
        // next person.
        if (!CheckToolsForWork(*person, target.kind, target.object))
        {
            PlaySoundAt(*person, "Alarm");
            ShowNoToolsLesson(*person);
            continue;
        }

        // The voice answers the click itself: it sounds before the order is tried, even if a
        // question follows.
        person->PlayGoVoice();
        COrderGiver(*this, *person, target).Give();
    }
}

// The refusal answers a click, so the view stays where it is: once the player has been quiet, the
// lesson points at the person where the person is in sight, else it shows by the mouse, pointing at
// nothing.
void CTerrainEntity::ShowNoToolsLesson(CHumanEntity& person)
{
    // The id is kept instead of the pointer, because the person may be gone when the lesson
    // finally runs. FindHumanById then gives null and no hint is shown.
    const std::int32_t id = person.GetId();
    BringLesson(HINT_FAST_NO_TOOLS, false,
                [this, id]() -> CHintGlobalScreen*
                {
                    CHumanEntity* refused = FindHumanById(id);
                    if (!refused)
                        return nullptr;
                    const CVector drawn(refused->GetWorldX(), refused->GetWorldY());
                    // The limits include 0 and exclude the far edge, and the lower limit is the
                    // island's bottom, so a person drawn behind the panel counts as out of sight.
                    const bool inSight = drawn.x >= 0.0f && drawn.x < m_pEngine->m_fWidth &&
                                         drawn.y >= 0.0f && drawn.y < CTerrainEntity::kIslandBottom &&
                                         !refused->m_bHidden;
                    const CVector place =
                        inSight ? drawn : CVector(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
                    CHintGlobalScreen* hint =
                        ShowHintInPlace(HINT_FAST_NO_TOOLS, "TEXT_HINT_FAST_NO_TOOLS", CVector(0.0f, -40.0f),
                                        true, 0.55f, place, CVector(-160.0f, -50.0f));
                    if (!hint)
                        return nullptr;
                    CRect body;
                    // The box is usable only if GetBodyBox succeeds. A visible person without one
                    // gets a hint at the same place that merely stands clear.
                    if (inSight && refused->GetBodyBox(body))
                    {
                        hint->m_pTarget = refused;
                        hint->AimAt(body);
                    }
                    else
                        hint->StandClear();
                    return hint;
                });
}

void CTerrainEntity::HandleRightClick(float /*dt*/)
{
    // While CanDeselect says no, a right click changes nothing at all.
    if (!m_pEngine->m_pCore->Input_KeyDown(QLMPlatform::KEY_RBUTTON) || !CanDeselect())
        return;

    // People are deselected even if the click hits no object; objects keep their selection in that
    // case.
    for (CHumanEntity* person : m_Humans)
        person->SetSelected(false);

    CObject* chosen = nullptr;
    for (CObject* object : m_Objects)
    {
        // Each deeper hit replaces the one before, clearing all objects first, so one object at
        // most remains selected after the loop.
        if (!object->IsMouseOver() || !IsAtLeastAsDeep(*object, chosen) || !CanDeselect())
            continue;
        for (CObject* other : m_Objects)
            other->SetSelected(false);
        object->SetSelected(true);
        chosen = object;
    }

    // Deselecting is what this hint teaches, so it is closed only after the selection has been
    // cleared.
    const CHintGlobalScreen* hint = GetCurrentHint();
    if (hint && hint->m_nHintId == HINT_FAST_DESELECT_HUMAN)
        CloseHint(HINT_FAST_DESELECT_HUMAN);

    // During the swing lessons only a swing may be selected.
    hint = GetCurrentHint();
    // The current hint is fetched again because closing the one above may have changed it, and the
    // old pointer must not be used afterwards.
    const bool swingLesson =
        hint && (hint->m_nHintId == HINT_FAST_SELECT_SWING || hint->m_nHintId == HINT_FAST_DELETE_SWING);
    // The other objects were already cleared in the loop, so rejecting the chosen one leaves
    // nothing selected.
    if (chosen && chosen->GetKind() != SWING && swingLesson)
        chosen->SetSelected(false);
}

bool CTerrainEntity::CanDeselect()
{
    // Without a profile, or with hints turned off, no lesson depends on the selection. Otherwise
    // it is held while the shaman hut helper hint is pending, since that lesson needs the chosen
    // helper.
    if (!m_pProfile || !m_pProfile->use_hint)
        return true;
    return !IsHintPending(HINT_FAST_SHAMAN_HUT_HELP);
}

void CTerrainEntity::HandleDebugKeys(float /*dt*/)
{
    QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    // The stock helper takes a reference, so the profile must be checked here. World, task and
    // selection keys below work without one.
    if (m_pProfile)
        AddDebugStock(core, *m_pProfile);

    if (core.Input_KeyDown(QLMPlatform::KEY_NUMLOCK))
    {
        if (CTask* task = GetTaskManager().GetCurrentTask())
            task->Complete();
    }
    if (m_pProfile && core.Input_KeyDown(KeyOfFunction(4)))
        m_pProfile->m_Cargo.AddSkins(50);

    // A person who dies of the age key leaves the humans list, so the selection is copied first.
    const std::vector<CHumanEntity*> selected = SelectedPeople(m_Humans);
    for (CHumanEntity* person : selected)
    {
        StructNeeds& needs = *person;
        if (core.Input_KeyDown(KeyOfFunction(5)))
        {
            // F5 lowers four needs together by 1, while F7 to F10 lower them one at a time. F6
            // adds 5 to the age.
            needs.SetHunger(needs.m_fHunger - 1.0f);
            needs.SetTiredness(needs.m_fTiredness - 1.0f);
            needs.SetVivacity(needs.m_fVivacity - 1.0f);
            needs.SetThirst(needs.m_fThirst - 1.0f);
        }
        if (core.Input_KeyDown(KeyOfFunction(6)))
            person->SetAge(person->GetAge() + 5.0f);
        if (core.Input_KeyDown(KeyOfFunction(7)))
            needs.SetHunger(needs.m_fHunger - 1.0f);
        if (core.Input_KeyDown(KeyOfFunction(8)))
            needs.SetTiredness(needs.m_fTiredness - 1.0f);
        if (core.Input_KeyDown(KeyOfFunction(9)))
            needs.SetVivacity(needs.m_fVivacity - 1.0f);
        if (core.Input_KeyDown(KeyOfFunction(10)))
            needs.SetThirst(needs.m_fThirst - 1.0f);
    }

    if (m_pProfile && core.Input_KeyDown(KeyOfFunction(11)))
    {
        // The loop counts through the tool constants, so every value from TOOLS_AX to TOOLS_LASSO
        // must be a tool. A new tool outside that range would not be granted.
        for (std::int32_t tool = TOOLS_AX; tool <= TOOLS_LASSO; ++tool)
            m_pProfile->SetToolOwned(tool, true);
        for (const std::int32_t kind : kDebugPermittedKinds)
            m_pProfile->SetBuildPermission(kind, true);
    }

    // Opening a game closes the island, this world with it: one key a frame, and nothing after.
    CPlayScreen* controller = GetGameDataManager().m_pGameController;
    if (!controller)
        return;
    // The first matching key in table order wins if several are down in the same frame.
    for (const SMiniGameKey& entry : kMiniGameKeys)
    {
        if (core.Input_KeyDown(entry.key))
        {
            controller->OpenMiniGame(entry.miniGame);
            return;
        }
    }
}

} // namespace QLMFramework
