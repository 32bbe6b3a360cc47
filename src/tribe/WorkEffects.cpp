#include "tribe/WorkEffects.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Cargo.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "tribe/PartBodyEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QLMFramework
{

using namespace HumanRules;

namespace
{

// A second of work at builder level 0; each level adds as much again.
constexpr float kBuildRate = 0.015f;
// A builder short of material comes back this many times, after this long each.
constexpr std::int32_t kBuildRetries = 3;
constexpr float kBuildRetryWait = 15.0f;

// What the status line says of a builder who gave up and of one who waits, by the idea of what was
// missing, and the stock that material comes to; precious stones are found, not stocked.
struct SMissing
{
    const char* idea;
    const char* gaveUpText;
    const char* waitText;
    std::int32_t (SCargo::*inStock)() const;
};
constexpr SMissing kMissing[] = {
    {"IdeasNoWood", "BUILD_NO_WOOD", "BUILD_WAIT_WOOD", &SCargo::GetWood},
    {"IdeasNoStones", "BUILD_NO_STONES", "BUILD_WAIT_STONES", &SCargo::GetStones},
    {"IdeasNoSkines", "BUILD_NO_SKINES", "BUILD_WAIT_SKINES", &SCargo::GetSkins},
    {"IdeasNoJewel", "BUILD_NO_JEWEL", nullptr, nullptr},
};

const SMissing* FindMissing(const std::string& idea)
{
    const auto* found = std::find_if(std::begin(kMissing), std::end(kMissing),
                                     [&idea](const SMissing& missing) { return idea == missing.idea; });
    return found == std::end(kMissing) ? nullptr : found;
}

// What a pick-up puts in the basket.
constexpr float kStoneLoad = 1.0f;
constexpr float kFernLoad = 1.0f;
constexpr float kSkinsLoad = 5.0f;
constexpr float kEggsLoad = 20.0f;

constexpr float kLongevityAge = 16.2f;

const char* const kChipsFile = "data\\Particle\\choping.psi";
const char* const kChipsSprite = "PartChop";
// The chips fly off the tree, to the side the person faces.
constexpr float kChipsSide = 80.0f;
constexpr float kChipsLifeSeconds = 2.0f;
constexpr float kChipsDepth = -1.0f;
// The particles draw just in front of the person.
constexpr float kChipsAhead = 0.0001f;
// A first step, so the burst already shows in the frame it is fired.
constexpr float kChipsFirstStep = 0.001f;

const char* const kStoneEffect = "ManQuarryStoneEffect";
constexpr float kStoneEffectDepth = 0.1f;
// A woman's stroke lands a little nearer to her and higher up.
constexpr float kWomanReachX = -10.0f;
constexpr float kWomanReachY = 10.0f;

// The sound of a work on the frame of the body's animation where the stroke lands.
struct SWorkSound
{
    std::int32_t state;
    int manFrame;
    int womanFrame;
    const char* manSound;
    const char* womanSound;
    // When given, an even chance of this one instead.
    const char* otherSound;
};

constexpr SWorkSound kWorkSounds[] = {
    {CHOP_STATE, 15, 15, "Chop_1", "Chop_1", "Chop_2"},
    {QUARRY_STONE, 14, 14, "QuarryStone_1", "QuarryStone_1", "QuarryStone_2"},
    {FISH_STATE, 12, 26, "Fishing_1", "Fishing_1", "Fishing_2"},
    {BUILD_STATE, 8, 8, "Build_1", "Build_1", nullptr},
    {EAT_STATE, 14, 14, "Eat_Man", "Eat_Woman", nullptr},
    {DRINK_STATE, 18, 18, "Drink", "Drink", nullptr},
};

void TakeTools(CTerrainEntity& world, const CVector& cell, std::int32_t tool)
{
    GameDataManager& data = GetGameDataManager();
    if (SPlayerProfile* profile = data.GetActiveProfile())
        profile->SetToolOwned(tool, true);
    if (CTerrainScreen* screen = data.GetTerrainScreen())
        screen->OpenTakeToolsWindow(tool);
    world.RemoveToolsAtCell(cell);
    world.OnToolsPickedUp(tool);
    if (tool == TOOLS_MOLOT)
    {
        if (!world.CloseHint(HINT_FAST_RIGHT_BUTTON))
            world.RemovePendingHint(HINT_FAST_RIGHT_BUTTON);
    }
    else if (tool == TOOLS_BASKET)
        world.CloseHint(HINT_FAST_BASKET);
}

// The first of a precious stone, a fern, skins, tools and the nest's eggs that lies on the cell
// goes into the record; false when nothing does. Eggs lie only where the nest keeps them.
bool TakeFromCell(CTerrainEntity& world, const CVector& cell, StructGather& gather)
{
    if (CPuzzlePartEntity* stone = world.FindPuzzlePartAt(cell))
    {
        gather.Set(CURTSEY_PRECIOUS_STONE, kStoneLoad);
        stone->Take();
        return true;
    }
    if (CGrassEntity* fern = world.FindGrassAtCell(cell))
    {
        gather.Set(CURTSEY_GRASS, kFernLoad);
        fern->RelocateRandomly();
        return true;
    }
    if (CSkinesEntity* skins = world.FindSkinsAtCell(cell))
    {
        gather.Set(CURTSEY_SKINS, kSkinsLoad);
        skins->RelocateRandomly();
        return true;
    }
    if (const CToolsEntity* tools = world.FindToolsAtCell(cell))
    {
        gather.Set(CURTSEY_TOOLS, 0.0f);
        TakeTools(world, cell, tools->GetToolKind());
        return true;
    }
    CNestEntity* nest = world.m_pStable ? world.m_pStable->GetNest() : nullptr;
    if (nest && nest->HasEggs() && nest->GetEggCell() == cell)
    {
        gather.Set(CURTSEY_EGGS, kEggsLoad);
        nest->ClearEggs();
        return true;
    }
    return false;
}

// The chips settle on the tree, so they scroll with the island.
void AddChips(CHumanEntity& person, CObject* tree, EntityManager& manager)
{
    auto* chips = new CParticalChopEntity(person);
    const float x = chips->GetWorldX();
    const float y = chips->GetWorldY();
    if (tree)
        chips->SetParent(tree);
    chips->SetDepth(kChipsDepth);
    chips->SetWorldPosition(x, y);
    manager.AddEntity(chips);
}

void AddSplinters(CHumanEntity& person, CObject& stone, EntityManager& manager)
{
    auto* splinters = new CParticalMineStoneEntity();
    const CVector at = splinters->Start(person);
    splinters->SetParent(&stone);
    splinters->SetDepth(kStoneEffectDepth);
    splinters->SetWorldPosition(at.x, at.y);
    manager.AddEntity(splinters);
}

} // namespace

// The effect entities ------------------------------------------------------------------------------

CParticalChopEntity::CParticalChopEntity(CHumanEntity& person)
{
    SetRenderable(false);
    EntityManager* manager = ManagerOf(person);
    if (!manager)
        return;
    const float side = person.GetDirection() == kFacingRight ? kChipsSide : -kChipsSide;
    auto* particles = new CParticleEntityEx();
    particles->SetParent(this);
    particles->SetDepth(person.GetWorldDepth() + kChipsAhead);
    particles->SetLayer(person.GetWorldLayer());
    particles->SetSystem(kChipsFile, kChipsSprite);
    particles->SetWorldPosition(person.GetWorldX() + side, person.GetWorldY());
    particles->m_bMoveParticles = true;
    particles->Fire();
    manager->AddEntity(particles);
    if (CParticleSystem* system = particles->GetSystem())
        system->Update(kChipsFirstStep);
    m_pParticles = particles;
}

void CParticalChopEntity::Update(float dt)
{
    m_fAge += dt;
    if (m_fAge >= kChipsLifeSeconds)
        Kill();
}

CVector CParticalMineStoneEntity::Start(CHumanEntity& person)
{
    KillChild(m_pEffect);
    const CVector at(person.GetWorldX(), person.GetWorldY());
    EntityManager* manager = ManagerOf(person);
    if (!manager)
        return at;
    auto* effect = new CAnimEntity();
    effect->SetParent(&person);
    ResourceManager* resources = ResourcesOf(person);
    effect->SetAnimation(resources ? resources->GetAnimation(kStoneEffect) : nullptr);
    CAnimation* animation = effect->GetAnimation();
    if (animation)
        animation->Play();
    if (person.GetDirection() == kFacingRight)
    {
        effect->SetScaleX(-1.0f);
        effect->OnScaleChanged();
    }
    if (animation && !person.IsMale())
    {
        float hotX = 0.0f;
        float hotY = 0.0f;
        animation->GetHotSpot(&hotX, &hotY);
        animation->SetHotSpot(hotX + kWomanReachX, hotY + kWomanReachY);
    }
    manager->AddEntity(effect);
    const CVector played(effect->GetWorldX(), effect->GetWorldY());
    effect->DetachFromParent();
    effect->SetParent(this);
    m_pEffect = effect;
    return played;
}

// Without its animation the effect would wait for an end that never comes.
void CParticalMineStoneEntity::Update(float /*dt*/)
{
    const CAnimation* animation = m_pEffect ? m_pEffect->GetAnimation() : nullptr;
    if (!animation || !animation->IsPlaying())
        Kill();
}

// The person's actions ------------------------------------------------------------------------------

// Only while the body plays the building: bending down and standing up build nothing.
void CHumanEntity::UpdateBuilding(SHumanCommand& command, float dt)
{
    CObject* building = ObjectAtTarget(command);
    if (!building || !building->IsUnderConstruction())
    {
        StandUp();
        return;
    }
    const float work = CHintGlobalScreen::GetOpenCount() > 0
                           ? 0.0f
                           : dt * kBuildRate * static_cast<float>(GetBuilderLevel() + 1);
    std::string idea;
    building->BuildStep(work, idea);
    if (idea.empty())
        return;
    StandUp();
    ShowIdea(idea, kIdeaSeconds);
    PlaySound("Alarm");
    // The command waits in its own place rather than a copy going in front of it, so a builder who
    // gives up leaves no stale building commands behind. The wait's end counts one more try.
    if (command.counter < kBuildRetries)
    {
        command.SetStarted(false);
        command.SetTimer(kBuildRetryWait);
        return;
    }
    const SMissing* missing = FindMissing(idea);
    // A stocked material is told only while the site still lacks it, so an idle remark kept past its
    // coming in would say what is no longer true.
    if (missing && missing->inStock)
        m_AwaitedSite = SAwaitedSite{command.pos, idea};
    else
        m_sGaveUpText = missing ? missing->gaveUpText : std::string();
}

std::string CHumanEntity::GetWaitText() const
{
    if (m_Commands.empty() && m_AwaitedSite)
    {
        const CTerrainEntity* world = GetWorld();
        const CObject* site =
            world ? world->GetObjectAt(CutToInt(m_AwaitedSite->cell.x), CutToInt(m_AwaitedSite->cell.y))
                  : nullptr;
        const SMissing* missing = FindMissing(m_AwaitedSite->idea);
        return site && missing && site->GetLackingMaterial() == m_AwaitedSite->idea ? missing->gaveUpText
                                                                                    : std::string();
    }
    if (m_Commands.empty())
        return {};
    const SHumanCommand& command = *m_Commands.front();
    if (command.humanState != BUILD_STATE || command.started || command.timer == 0.0f)
        return {};
    const CObject* site = ObjectAtTarget(command);
    const SMissing* missing = site ? FindMissing(site->GetLackingMaterial()) : nullptr;
    return missing && missing->waitText ? missing->waitText : std::string();
}

std::optional<CVector> CHumanEntity::GetAwaitedSite() const
{
    return m_AwaitedSite ? std::optional<CVector>(m_AwaitedSite->cell) : std::nullopt;
}

void CHumanEntity::UpdatePickUp(SHumanCommand& /*command*/)
{
    if (!HasActionEnded())
        return;
    if (m_nBodyAction == CURTSEY_DOWN)
    {
        StandUp();
        CTerrainEntity* world = GetWorld();
        if (world && TakeFromCell(*world, m_Cell, *this))
        {
            PlaySound("TakeWithGround");
            return;
        }
        Ask();
        ClearCommands();
        return;
    }
    if (m_nBodyAction != CURTSEY_UP)
        return;
    std::vector<std::int32_t> depots;
    GetDepotKinds(depots);
    CVector depot;
    if (m_fLoad != 0.0f && m_pNet && m_pNet->FindNearestCellOfKinds(*this, depots, depot))
    {
        // The pick-up is done and the carry takes its place, as the order it was, so that whatever
        // waits behind a carry of picked-up things is an order given on the way.
        m_Commands.front() = std::make_unique<SHumanCommand>(kOrder, TAKE_GATHER_STATE, depot);
        m_Route.Clear();
    }
    else
        DropCurrentCommand();
}

void CHumanEntity::UpdateLongevityFern(SHumanCommand& /*command*/)
{
    if (!HasActionEnded())
        return;
    switch (m_nBodyAction)
    {
    case CURTSEY_DOWN:
        SetBodyAction(EAT_LONGEVITY_GRASS, kPlayOnce);
        return;
    case EAT_LONGEVITY_GRASS:
    {
        // Growing young again may rebuild the body, which turns it to the front.
        const std::int32_t facing = m_nDirection;
        // After the age: the shaman's illness follows the age it had before.
        SetAge(kLongevityAge);
        SetIll(false);
        CTerrainEntity* world = GetWorld();
        if (CGrassEntity* fern = world ? world->FindGrassAtCell(m_Cell) : nullptr)
            fern->RelocateRandomly();
        SetDirection(facing);
        StandUp();
        return;
    }
    case CURTSEY_UP:
        DropCurrentCommand();
        SetBodyAction(STAMP, kPlayOnce);
        return;
    default:
        return;
    }
}

void CHumanEntity::UpdateDecoyBananas(SHumanCommand& /*command*/)
{
    if (!HasActionEnded())
        return;
    if (m_nBodyAction == CURTSEY_DOWN)
    {
        StandUp();
        return;
    }
    if (m_nBodyAction != CURTSEY_UP)
        return;
    const CTerrainEntity* world = GetWorld();
    const CLassoEntity* lasso = world && world->m_pStable ? world->m_pStable->GetLasso() : nullptr;
    if (!lasso)
    {
        DropCurrentCommand();
        return;
    }
    // The bananas go only with a person who sets off with them.
    const bool setsOff =
        AddCommand(std::make_unique<SHumanCommand>(kOrder, CREATE_DECOY_STATE, lasso->GetDecoyCell()));
    SCargo* stock = Stock();
    if (setsOff && stock)
        stock->AddBananas(-kDecoyBananas);
}

// Work's sounds and chips --------------------------------------------------------------------------

// Once per stroke: when the body's animation entered the stroke's frame since the last update, at
// every frame rate and however the frames fell.
void CHumanEntity::UpdateWorkEffects()
{
    const CAnimEntity* part = m_pBody ? m_pBody->GetPartAnimation(m_nBodyAction, m_nDirection) : nullptr;
    const CAnimation* animation = part ? part->GetAnimation() : nullptr;
    const auto* sound = std::find_if(std::begin(kWorkSounds), std::end(kWorkSounds),
                                     [this](const SWorkSound& work) { return work.state == m_nBodyAction; });
    if (!animation || sound == std::end(kWorkSounds))
    {
        m_WorkSoundWatch.Forget();
        return;
    }
    if (m_WorkSoundWatch.Entered(*animation, IsMale() ? sound->manFrame : sound->womanFrame) == 0)
        return;
    const char* name = IsMale() ? sound->manSound : sound->womanSound;
    if (sound->otherSound && std::rand() % 2 != 0)
        name = sound->otherSound;
    PlaySound(name);
    EntityManager* manager = ManagerOf(*this);
    if (m_Commands.empty() || !manager)
        return;
    CObject* target = ObjectAtTarget(*m_Commands.front());
    if (m_nBodyAction == CHOP_STATE)
        AddChips(*this, target, *manager);
    else if (m_nBodyAction == QUARRY_STONE && target)
        AddSplinters(*this, *target, *manager);
}

} // namespace QLMFramework
