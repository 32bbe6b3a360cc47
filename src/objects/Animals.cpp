/*
 * Drives the island's dinosaurs, gophers and shore waves, each from its own small state machine. A
 * dinosaur holds a command and a route: commands chosen by itself, the decoy or a saved game go
 * through SetCommand, ExecuteCommand turns the front one into a walk or an animation, WalkRoute
 * takes the steps, and UpdateAction notices when an animation has ended. Dinosaurs and gophers
 * also mark the cells they stand on in the terrain grid, so their cell and those marks have to
 * change together. Gophers share one list of spawn points and move between them on a timer, while
 * a wave alternates between a random wait and one run of its animation.
 */
#include "objects/Animals.h"

#include "framework/app/Engine.h"
#include "framework/log/GameLog.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/Conversions.h"
#include "framework/util/Random.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "objects/Palm.h"
#include "objects/Stable.h"
#include "tribe/BodyDinoEntity.h"
#include "world/Net.h"
#include "world/RouteWalk.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace QLMFramework
{

namespace
{

constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);
const char* const kCommandsElement = "commands";
const char* const kCommandElement = "com";
// The dinosaur keeps one command; a longer saved queue is not the game's.
constexpr std::size_t kMaxSavedCommands = 64;

const char* const kBodyName = "Dino";
const char* const kShadowSprite = "ShadowHuman";
constexpr float kShadowY = 10.0f;
constexpr float kShadowScale = 1.5f;
// Its own depth above its row's; the shadow lies that much below it and the body that much above.
constexpr float kOwnDepth = 0.0001f;
// The same number GetDirectionTo gives for a step straight down; the two have to stay in
// agreement.
constexpr int kFacingDown = 3;
constexpr int kPlayOnce = 0;
constexpr int kPlayLoop = CAnimation::ANIM_LOOP;
// Pixels a second along a step; the heavy kind is slower.
constexpr std::int32_t kSlowType = 2;
constexpr float kSpeed = 75.0f;
constexpr float kSlowSpeed = 35.0f;
// The commands' queueing: what it chose itself, and what the decoy led it to.
constexpr std::int32_t kOwnChoice = 1;
constexpr std::int32_t kLured = 0;
// Path searches a wish to wander may cost in one frame.
constexpr int kExploreAttempts = 9;
// Frames of the ground-feeding animation: the barrier shuts behind a dinosaur eating the decoy, and
// the bite is heard.
constexpr int kBarrierFrame = 7;
constexpr int kEatFrame = 10;
// A walking dinosaur roars when a draw from 0 to 999 lies above this, one draw every sixtieth of a
// second it walks, however long the frames are.
constexpr int kRoarAbove = 950;
constexpr float kRoarDrawSeconds = 1.0f / 60.0f;

// The actions the dinosaur has; a saved command of any other would never end.
bool IsDinoCommand(std::int32_t state)
{
    // These are the states ExecuteCommand has a case for. A state added there has to be added here
    // too, or LoadFromXml refuses a saved dinosaur that was doing it.
    return state == WALK_STATE || state == FEED_TREE || state == FEED_GROUND || state == GO_IN_DECOY_STATE ||
           state == LAY_EGG_STATE;
}

// The gopher jumps once a minute; a wave waits up to 5 seconds and rolls in at half to full size.
constexpr int kGopherJumpTimerId = 14;
constexpr float kGopherJumpSeconds = 60.0f;
constexpr int kGopherJumpAttempts = 9;
constexpr int kWaveTimerId = 1;
constexpr float kWaveMaxWait = 5.0f;
constexpr float kWaveMinScale = 0.5f;

// One list shared by all gophers, built at first use. It is tied to no world, so the points stay
// until ClearGopherSpawnPoints empties it.
std::vector<CVector>& GopherSpawnPoints()
{
    static std::vector<CVector> points;
    return points;
}

} // namespace

// The dinosaur claims its block in the grid at once and starts standing still, facing down.
// Without an entity manager the mover, body and shadow stay null, which is why the other methods
// test them before use.
CDinoEntity::CDinoEntity(CNet* net, const CVector& cell, std::int32_t type)
    : m_pNet(net), m_Cell(cell), m_nType(type)
{
    auto* mover = new CTMovEffector();
    if (Adopt(mover))
        m_pMover = mover;
    auto* body = new CBodyDinoEntity();
    if (Adopt(body))
    {
        m_pBody = body;
        m_pBody->CreateParts(kBodyName, m_nType);
    }
    auto* shadow = new CSpriteEntity();
    // The shadow is set up before Adopt because Adopt deletes it when there is no manager;
    // afterwards the local pointer may be dangling.
    shadow->UseSprite(FindScriptSprite(m_pEngine, kShadowSprite));
    shadow->SetPosition(0.0f, kShadowY);
    shadow->SetScale(kShadowScale);
    if (Adopt(shadow))
        m_pShadow = shadow;
    SetDirection(kFacingDown);
    SetAction(NONE_STATE, kPlayOnce);
    if (CTerrainEntity* world = GetWorld())
        world->SetBlockKind(CutToInt(m_Cell.x), CutToInt(m_Cell.y), DINO);
    const CVector position = GetPixelPosition(m_Cell);
    SetPosition(position.x, position.y);
    SetRenderable(false);
}

// The order matters. A command dropped by ExecuteCommand leaves the queue empty for
// ChooseIdleActivity to fill in the same frame, and the new one is started by ExecuteCommand in
// the next frame. UpdateAction ignores it until then, because it is not marked started.
void CDinoEntity::Update(float dt)
{
    WalkRoute();
    ExecuteCommand();
    ChooseIdleActivity();
    UpdateAction();
    UpdateSounds(dt);
}

// The point lies 10 pixels right of the cell's left edge and on its lower edge: a dinosaur in row
// 4 stands at 5 * kCellSize.
CVector CDinoEntity::GetPixelPosition(const CVector& cell)
{
    return CVector(cell.x * kCellSize + 10.0f, (cell.y + 1.0f) * kCellSize);
}

// In row 25 the dinosaur's own depth is 2.5001, which puts the shadow at 2.5 and the body at
// 2.5002. Rows are 0.1 apart, so these offsets do not disturb the order between rows.
void CDinoEntity::UpdateDepth()
{
    // The children's depths add to the dinosaur's own.
    SetDepth(m_Cell.y / 10.0f + kOwnDepth);
    if (m_pShadow)
        m_pShadow->SetDepth(-kOwnDepth);
    if (m_pBody)
        m_pBody->SetDepth(kOwnDepth);
}

// Replaces whatever was queued, so at most one command remains, and drops the route that belonged
// to the old one. A null command just empties the queue. A step already under way is not stopped
// here.
bool CDinoEntity::SetCommand(std::unique_ptr<SHumanCommand> command)
{
    m_Commands.clear();
    // Keeping null out of the queue lets HasCommand, ExecuteCommand and SaveToXml use the entries
    // without a test.
    if (command)
        m_Commands.push_back(std::move(command));
    m_Route.Clear();
    return true;
}

// Destroys the command, so a caller that holds a reference to it must not touch it afterwards. The
// route is cleared even if the queue was empty.
void CDinoEntity::RemoveFrontCommand()
{
    if (!m_Commands.empty())
        m_Commands.erase(m_Commands.begin());
    m_Route.Clear();
}

// Leaves the route as it is, unlike SetCommand and RemoveFrontCommand.
void CDinoEntity::ClearCommands()
{
    m_Commands.clear();
}

bool CDinoEntity::HasCommand(std::int32_t state) const
{
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [state](const auto& command) { return command->humanState == state; });
}

// Gives up the current command first and then looks for a random reachable cell in a box around
// the dinosaur. If all the draws fail the queue is left without a new command, and
// ChooseIdleActivity decides again. Without a game controller it returns before touching the
// queue.
void CDinoEntity::CreateCommandExploreIsland(int width, int height)
{
    if (!GetGameDataManager().m_pGameController)
        return;
    RemoveFrontCommand();
    CTerrainEntity* world = GetWorld();
    if (!world)
        return;
    const int cx = CutToInt(m_Cell.x);
    const int cy = CutToInt(m_Cell.y);
    // The box is cut off at the edges of the terrain: at column 5 with a width of 40 the columns
    // run from 0, not -15, to 25 or the last column, whichever is less.
    const int x0 = std::max(0, cx - width / 2);
    const int y0 = std::max(0, cy - height / 2);
    const int x1 = std::min(cx + width / 2, world->GetColumns() - 1);
    const int y1 = std::min(cy + height / 2, world->GetRows() - 1);
    for (int attempt = 0; attempt < kExploreAttempts; ++attempt)
    {
        // The column is drawn first.
        const int x = DrawRandomInt(x0, x1);
        const int y = DrawRandomInt(y0, y1);
        const CVector target(static_cast<float>(x), static_cast<float>(y));
        // Only the decoy leads a dinosaur into the stable.
        if (world->m_pStable && world->m_pStable->IsEnclosureCell(target))
            continue;
        // The search only proves that the cell can be reached and is at least one step away.
        // SetCommand clears the route again, and ExecuteCommand searches for it anew when the walk
        // starts.
        if (FindRoute(target) && m_Route.GetCount() > 0)
        {
            SetCommand(std::make_unique<SHumanCommand>(kOwnChoice, WALK_STATE, target));
            return;
        }
    }
}

// The dinosaur eats from two cells right of the decoy or, if that block is taken, from two cells
// above it. For a decoy at (10, 8) these are (12, 8) and (10, 6). The command keeps the decoy in
// pos and the standing place in cell. If neither block is free the dinosaur carries on with what
// it was doing.
void CDinoEntity::AddCommandDecoy(const CVector& decoyCell)
{
    CTerrainEntity* world = GetWorld();
    if (!world)
        return;
    for (const CVector& offset : {CVector(2.0f, 0.0f), CVector(0.0f, -2.0f)})
    {
        const CVector standing = decoyCell + offset;
        if (!world->IsBlockFree(CutToInt(standing.x), CutToInt(standing.y)))
            continue;
        auto command = std::make_unique<SHumanCommand>(kLured, GO_IN_DECOY_STATE, decoyCell);
        command->cell = standing;
        SetCommand(std::move(command));
        return;
    }
}

// NONE_STATE has no body part of its own: the walking part is shown and then stopped. Setting the
// action that is already set starts another bout, which UpdateAction uses for repeated meals.
void CDinoEntity::SetAction(std::int32_t action, int mode)
{
    if (m_pBody)
        m_pBody->SetAction(action == NONE_STATE ? WALK_STATE : action, mode);
    m_nAction = action;
    if (action == NONE_STATE)
        StandStill();
    UpdateDepth();
}

void CDinoEntity::SetDirection(int direction)
{
    m_nDirection = direction;
    if (m_pBody)
        m_pBody->SetDirection(direction);
    // Turning shows the walking part again, which must not start walking on the spot.
    if (m_nAction == NONE_STATE)
        StandStill();
}

// The codes are 0 left, 1 right, 2 up, 3 down, 4 up-left, 5 up-right, 6 down-left and 7
// down-right, with y growing downwards. From (4, 4) to (3, 5) gives 6. Two equal cells keep the
// present direction.
int CDinoEntity::GetDirectionTo(const CVector& from, const CVector& to) const
{
    if (to.x < from.x)
        return to.y < from.y ? 4 : (to.y > from.y ? 6 : 0);
    if (to.x > from.x)
        return to.y < from.y ? 5 : (to.y > from.y ? 7 : 1);
    if (to.y != from.y)
        return to.y < from.y ? 2 : 3;
    return m_nDirection;
}

// Measures to the command's target, not to its standing cell; a distance of 0 means the very same
// cell.
bool CDinoEntity::IsNear(const SHumanCommand& command, int distance) const
{
    return CNet::ManhattanDistance(m_Cell, command.pos) <= distance;
}

// The dinosaur covers a block of cells, and the blocks before and after a step can overlap. Cells
// it already holds count as free, so that its own marks do not stop it; only the newly entered
// ones are looked up in the grid.
bool CDinoEntity::CanStepTo(const CVector& cell) const
{
    const CTerrainEntity* world = GetWorld();
    if (!world)
        return false;
    std::vector<SNetCell> held;
    std::vector<SNetCell> wanted;
    CNet::ListBlockAround(CutToInt(m_Cell.x), CutToInt(m_Cell.y), held);
    CNet::ListBlockAround(CutToInt(cell.x), CutToInt(cell.y), wanted);
    return std::all_of(wanted.begin(), wanted.end(),
                       [&](const SNetCell& c) {
                           return std::find(held.begin(), held.end(), c) != held.end() ||
                                  world->IsCellFree(c.x, c.y);
                       });
}

// The old block is cleared before the new one is marked. In the other order the cells shared by
// both would end up as NONE. Only the grid and m_Cell change here; the picture is moved by the
// mover.
void CDinoEntity::MoveToCell(const CVector& cell)
{
    CTerrainEntity* world = GetWorld();
    if (world)
        world->SetBlockKind(CutToInt(m_Cell.x), CutToInt(m_Cell.y), NONE);
    m_Cell = cell;
    if (world)
        world->SetBlockKind(CutToInt(m_Cell.x), CutToInt(m_Cell.y), DINO);
}

void CDinoEntity::PlaySound(const std::string& name)
{
    // Only the world that is its parent forgets it as an emitter when it dies.
    if (CTerrainEntity* world = GetWorld(); world && m_pParent == world)
        world->AddAmbientSoundEmitter(FindTrack(name), this);
}

bool CDinoEntity::IsStepping() const
{
    return m_pMover && m_pMover->m_bActive;
}

CTerrainEntity* CDinoEntity::GetWorld() const
{
    return m_pNet ? m_pNet->m_pWorld : nullptr;
}

CSoundTrack* CDinoEntity::FindTrack(const std::string& name) const
{
    const AudioManager* audio = AudioOf(*this);
    return audio ? audio->FindSound(name) : nullptr;
}

// Takes over the child in either case: it goes to the manager, or it is deleted and the answer is
// false. Callers must therefore store the pointer only on true.
bool CDinoEntity::Adopt(CEntity* child)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
    {
        delete child;
        return false;
    }
    child->SetParent(this);
    manager->AddEntity(child);
    return true;
}

// Stops the walking part of the present direction only, so SetDirection has to store the new
// direction before calling it.
void CDinoEntity::StandStill()
{
    CAnimEntity* walk = m_pBody ? m_pBody->GetPartAnimation(WALK_STATE, m_nDirection) : nullptr;
    if (walk && walk->GetAnimation())
        walk->GetAnimation()->Stop();
}

bool CDinoEntity::FindRoute(const CVector& goal)
{
    return m_pNet && m_pNet->FindPathForDino(m_Cell, goal, m_Route);
}

// Expects the route to be in m_Route already. With both flags set, ExecuteCommand leaves the
// command alone while the dinosaur is on its way.
void CDinoEntity::StartWalk(SHumanCommand& command)
{
    command.SetStarted(true);
    command.SetRunning(true);
    SetAction(WALK_STATE, kPlayLoop);
}

bool CDinoEntity::IsPartPlaying(std::int32_t action) const
{
    return m_pBody && m_pBody->IsPlaying(action, m_nDirection);
}

// The answer -1 for a missing part lies below every real frame, so a comparison such as the one
// for the barrier simply fails.
int CDinoEntity::GetPartFrame(std::int32_t action) const
{
    const CAnimEntity* part = m_pBody ? m_pBody->GetPartAnimation(action, m_nDirection) : nullptr;
    return part && part->GetAnimation() ? part->GetAnimation()->GetFrame() : -1;
}

CNestEntity* CDinoEntity::GetNest() const
{
    const CTerrainEntity* world = GetWorld();
    return world && world->m_pStable ? world->m_pStable->GetNest() : nullptr;
}

// The command is removed here as well because CreateCommandExploreIsland does nothing without a
// game controller, and the stable command would then be tried again every frame.
void CDinoEntity::GiveUpStable()
{
    RemoveFrontCommand();
    CreateCommandExploreIsland(40, 40);
}

// The mover, made with the dinosaur, updates before it: a step started after an arrival in the same
// frame goes on at once with the time the arrival left over, so a long frame takes the dinosaur
// over as many cells as a row of short ones.
void CDinoEntity::WalkRoute()
{
    FollowRouteLegs(
        m_pMover, m_Route, m_Commands, [this](const CVector& to) { return !CanStepTo(to); },
        [this] { SetAction(NONE_STATE, kPlayLoop); },
        [this](const CVector& to)
        {
            // The grid cell changes at the start of the step, so the target block is held for the
            // whole leg while the picture is still catching up. The old cell is saved first
            // because MoveToCell overwrites it and the direction needs both.
            const CVector from = m_Cell;
            MoveToCell(to);
            SetDirection(GetDirectionTo(from, to));
            UpdateDepth();
            const CVector target = GetPixelPosition(to);
            m_pMover->StartLeg(target.x, target.y, m_nType == kSlowType ? kSlowSpeed : kSpeed);
        });
}

// Starts the front command if it is neither started nor running. A command that needs a walk comes
// through here once to set out and again, when its flags are clear, to act at the place it has
// reached.
void CDinoEntity::ExecuteCommand()
{
    if (m_Commands.empty() || m_Commands.front()->started || m_Commands.front()->running)
        return;
    // This reference dies as soon as a case removes or replaces the command, so those branches
    // must not use it afterwards.
    SHumanCommand& command = *m_Commands.front();
    switch (command.humanState)
    {
    case WALK_STATE:
        if (IsNear(command, 0))
            RemoveFrontCommand();
        else if (FindRoute(command.pos) && m_Route.GetCount() > 0)
            StartWalk(command);
        else
            RemoveFrontCommand();
        break;
    case FEED_TREE:
        ExecuteFeedTree(command);
        break;
    case FEED_GROUND:
        SetDirection(m_nDirection);
        SetAction(FEED_GROUND, kPlayOnce);
        command.SetStarted(true);
        break;
    case GO_IN_DECOY_STATE:
        ExecuteGoToDecoy(command);
        break;
    case LAY_EGG_STATE:
        if (!GetNest())
            GiveUpStable();
        else if (command.pos == m_Cell)
        {
            SetDirection(kFacingDown);
            SetAction(LAY_EGG_STATE, kPlayOnce);
            command.SetStarted(true);
        }
        else if (FindRoute(command.pos))
            StartWalk(command);
        else
            CreateCommandExploreIsland(40, 40);
        break;
    default:
        break;
    }
}

// Once on its standing cell it feeds without looking at the palm again.
void CDinoEntity::ExecuteFeedTree(SHumanCommand& command)
{
    if (command.cell == m_Cell)
    {
        SetDirection(GetDirectionTo(m_Cell, command.approach));
        SetAction(FEED_TREE, kPlayOnce);
        command.SetStarted(true);
        return;
    }
    // A palm chopped down or bearing fruit again has no place to feed from.
    std::vector<CVector> offsets;
    const CTerrainEntity* world = GetWorld();
    if (auto* palm = dynamic_cast<CPalmEntity*>(
            world ? world->GetObjectAt(CutToInt(command.pos.x), CutToInt(command.pos.y)) : nullptr))
        palm->GetStandOffsets(offsets);
    // The order of the conditions counts: the standing cell has to be chosen before a route to it
    // can be searched.
    if (m_pNet && m_pNet->ChooseApproachPointFrom(m_Cell, offsets, command) && FindRoute(command.cell))
        StartWalk(command);
    else
        CreateCommandExploreIsland(40, 40);
}

void CDinoEntity::ExecuteGoToDecoy(SHumanCommand& command)
{
    // The nest is checked each time the command is taken up, both before setting out and before
    // eating, since the whole trip is pointless without it.
    if (!GetNest())
    {
        GiveUpStable();
        return;
    }
    if (command.cell == m_Cell)
    {
        SetDirection(GetDirectionTo(m_Cell, command.pos));
        SetAction(FEED_GROUND, kPlayOnce);
        command.SetStarted(true);
        GetGameLog().LogWarning("Create command GO_IN_DECOY_STATE");
    }
    else if (FindRoute(command.cell))
        StartWalk(command);
    else
    {
        GetGameLog().LogWarning("CreateCommandExploreIsland(40, 40);");
        CreateCommandExploreIsland(40, 40);
    }
}

// Of the 100 equally likely rolls, 4 give a short wander, 19 a meal at a bare palm, 19 a meal on
// the ground and the other 58 a longer wander. If no palm can be reached the queue stays empty and
// the next frame rolls again.
void CDinoEntity::ChooseIdleActivity()
{
    if (!m_Commands.empty())
        return;
    const int roll = DrawRandomInt(0, 99);
    if (roll >= 1 && roll <= 4)
        CreateCommandExploreIsland(20, 20);
    else if (roll >= 21 && roll <= 39)
    {
        static const std::vector<std::int32_t> kBarePalms = {PALM_1_EMPTY, PALM_2_EMPTY, PALM_3_EMPTY};
        static const std::vector<CVector> kBesidePalm = {CVector(-3.0f, 0.0f), CVector(3.0f, 0.0f)};
        CVector palm;
        if (m_pNet && m_pNet->FindNearestReachableObject(m_Cell, kBarePalms, kBesidePalm, palm))
        {
            // The standing cell is not known yet, so it is first set to the palm itself;
            // ExecuteFeedTree picks the real one when the command starts.
            auto command = std::make_unique<SHumanCommand>(kOwnChoice, FEED_TREE, palm);
            command->cell = palm;
            SetCommand(std::move(command));
        }
    }
    else if (roll >= 41 && roll <= 59)
        SetCommand(std::make_unique<SHumanCommand>(kOwnChoice, FEED_GROUND, m_Cell));
    else
        CreateCommandExploreIsland(40, 40);
}

// A command counts as started while the dinosaur is still walking to its place, so each case also
// checks m_nAction. Without that check the idle feeding part would look like a finished meal
// during the walk.
void CDinoEntity::UpdateAction()
{
    if (m_Commands.empty() || !m_Commands.front()->started)
        return;
    switch (m_Commands.front()->humanState)
    {
    case FEED_TREE:
        // Two bouts in three are followed by another.
        if (m_nAction == FEED_TREE && !IsPartPlaying(FEED_TREE))
        {
            if (DrawRandomInt(0, 2) == 0)
                CreateCommandExploreIsland(30, 30);
            else
                SetAction(FEED_TREE, kPlayOnce);
        }
        break;
    case FEED_GROUND:
        if (m_nAction == FEED_GROUND && !IsPartPlaying(FEED_GROUND))
        {
            // Each bout has an even chance of being the last, which makes two bouts on average; at
            // a palm the chance is one in three and the average three.
            if (DrawRandomInt(0, 1) == 0)
                CreateCommandExploreIsland(30, 30);
            else
                SetAction(FEED_GROUND, kPlayOnce);
        }
        break;
    case GO_IN_DECOY_STATE:
        // Called on every frame of the meal and not just at its end, because the barrier has to
        // shut in the middle of it.
        if (m_nAction == FEED_GROUND)
            EatDecoy();
        break;
    case LAY_EGG_STATE:
        if (m_nAction == LAY_EGG_STATE && !IsPartPlaying(LAY_EGG_STATE))
            LayEggs();
        break;
    default:
        break;
    }
}

// The meal ends with the way to the nest; the barrier shuts behind it once the meal reaches its
// eighth frame, also when a slow frame passes over that one.
void CDinoEntity::EatDecoy()
{
    // Replacing the command leaves the feeding part in place, so the barrier test below still sees
    // the final frame. A meal that ends within one long frame therefore shuts the barrier too.
    if (!IsPartPlaying(FEED_GROUND))
    {
        if (CNestEntity* nest = GetNest())
            SetCommand(std::make_unique<SHumanCommand>(kLured, LAY_EGG_STATE, nest->GetEggCell()));
        else
            GiveUpStable();
    }
    CTerrainEntity* world = GetWorld();
    CStableEntity* stable = world ? world->m_pStable : nullptr;
    // Frames count from 0, and a jump from frame 5 to 9 still passes this test. Once the barrier
    // is shut, IsBarrierOpen ends the method here, so the decoy is hidden and the sound started
    // only once.
    if (GetPartFrame(FEED_GROUND) < kBarrierFrame || !stable || !stable->IsBarrierOpen())
        return;
    stable->SetBarrierState(false);
    if (CLassoEntity* lasso = stable->GetLasso())
    {
        lasso->HideDecoy();
        world->AddAmbientSoundEmitter(FindTrack("CloseDecoy"), lasso);
    }
}

// A nest that holds eggs already gets no more.
void CDinoEntity::LayEggs()
{
    CNestEntity* nest = GetNest();
    if (!nest)
    {
        GiveUpStable();
        return;
    }
    CTerrainEntity* world = GetWorld();
    // World and stable need no test, since GetNest found the nest through them. The barrier opens
    // before the search for a way out, and it does so even when the nest is already full.
    world->m_pStable->SetBarrierState(true);
    const bool empty = !nest->HasEggs();
    CreateCommandExploreIsland(80, 80);
    if (!empty)
        return;
    nest->AddEggs();
    world->AddAmbientSoundEmitter(FindTrack("HatshEgg"), nest);
}

// The bite is heard once a bite, when the grazing entered its frame since the last update; a walking
// dinosaur draws for a roar once every sixtieth of a second it walks: both at every frame rate.
void CDinoEntity::UpdateSounds(float dt)
{
    const CAnimEntity* grazing =
        m_nAction == FEED_GROUND && m_pBody ? m_pBody->GetPartAnimation(FEED_GROUND, m_nDirection) : nullptr;
    const CAnimation* bite = grazing ? grazing->GetAnimation() : nullptr;
    if (!bite)
        m_EatWatch.Forget();
    else if (m_EatWatch.Entered(*bite, kEatFrame) > 0)
        PlaySound("DinoEat");
    if (m_nAction != WALK_STATE)
    {
        // Part of a slice left over from one walk must not count towards the next.
        m_fRoarClock = 0.0f;
        return;
    }
    // A frame of 0.06 seconds makes three draws and carries about 0.01 seconds over. Each draw
    // succeeds for 951 to 999, or 49 times in 1000. The draw stands left of the || so that it is
    // made even after a success; several successes in one frame still give one roar.
    bool roar = false;
    for (m_fRoarClock += dt; m_fRoarClock >= kRoarDrawSeconds; m_fRoarClock -= kRoarDrawSeconds)
        roar = DrawRandomInt(0, 999) > kRoarAbove || roar;
    if (roar)
        PlaySound("DinoRoar");
}

// LoadFromXml reads back only the commands; the cell and the type are arguments of the
// constructor.
bool CDinoEntity::SaveToXml(TiXmlElement& element)
{
    element.SetAttribute("x", FloatToString(m_Cell.x));
    element.SetAttribute("y", FloatToString(m_Cell.y));
    element.SetAttribute("type", IntToString(m_nType));
    // InsertEndChild stores a copy and returns it, so attributes and children have to be added
    // through the returned pointer.
    TiXmlElement* commands = element.InsertEndChild(TiXmlElement(kCommandsElement))->ToElement();
    for (const auto& command : m_Commands)
        command->SaveToXml(*commands->InsertEndChild(TiXmlElement(kCommandElement))->ToElement());
    return true;
}

// Each saved command replaces the one before, so the last one is kept.
bool CDinoEntity::LoadFromXml(const TiXmlElement& element)
{
    const TiXmlElement* commands = element.FirstChildElement(kCommandsElement);
    if (!commands)
        return true;
    std::size_t count = 0;
    for (const TiXmlElement* saved = commands->FirstChildElement(kCommandElement); saved;
         saved = saved->NextSiblingElement(kCommandElement))
    {
        auto command = std::make_unique<SHumanCommand>();
        // The state is checked last because it is read from the document by the call before it. On
        // failure the commands accepted so far are not undone: the last good one stays queued.
        if (++count > kMaxSavedCommands || !ReadDocumentCommand(*saved, *command) ||
            !IsDinoCommand(command->humanState))
            return false;
        SetCommand(std::move(command));
    }
    return true;
}

// The timer repeats for as long as the gopher lives. If there is no terrain yet, SetCell only
// stores the cell and OnAttached makes the marks later.
CGopherEntity::CGopherEntity(const CVector& cell)
{
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pAnimation = new CAnimEntity();
        m_pAnimation->SetParent(this);
        manager->AddEntity(m_pAnimation);
    }
    StartObjectTimer(*this, kGopherJumpTimerId, kGopherJumpSeconds, CTimer::MODE_LOOP);
    PlaySeek();
    SetCell(cell);
    SetPosition(cell.x * kCellSize, cell.y * kCellSize);
    OnPositionChanged();
    UpdateDepth();
    SetRenderable(false);
}

// Each time an animation ends the next one is chosen: seeking repeats three times in four, then
// the gopher gets up and eats, eating repeats five times in six, then it gets down and seeks
// again. That makes about four rounds of seeking and six of eating on average.
void CGopherEntity::Update(float dt)
{
    CObject::Update(dt);
    const CAnimation* animation = m_pAnimation ? m_pAnimation->GetAnimation() : nullptr;
    // Without a picture there is no end to wait for.
    if (!animation || animation->IsPlaying())
        return;
    switch (m_nActivity)
    {
    case STAMP:
        if (DrawRandomInt(0, 3) != 0)
            PlaySeek();
        else
        {
            m_nActivity = CURTSEY_UP;
            PlayGetUp();
        }
        break;
    case CURTSEY_UP:
        m_nActivity = EAT_STATE;
        PlayEat();
        break;
    case EAT_STATE:
        if (DrawRandomInt(0, 5) != 0)
            PlayEat();
        else
        {
            m_nActivity = CURTSEY_DOWN;
            PlayGetDown();
        }
        break;
    default:
        m_nActivity = STAMP;
        PlaySeek();
        break;
    }
}

// Removes the marks around the old cell, stores the new cell and marks that. The old marks have to
// go first, because they are found through m_Cell.
void CGopherEntity::SetCell(const CVector& cell)
{
    CTerrainEntity* world = m_pTerrain;
    if (world && m_bMarked)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int x = CutToInt(m_Cell.x) + dx;
            const int y = CutToInt(m_Cell.y);
            // A cell that has been given another kind in the meantime keeps it.
            if (world->IsCellInside(x, y) && world->m_CellGrid.At(x, y).kind == GOPHER)
                world->m_CellGrid.At(x, y).kind = NONE;
        }
    }
    CObject::SetCell(cell);
    if (!world)
        return;
    // The gopher occupies its cell and the one to the left: at (10, 7) these are (9, 7) and (10,
    // 7). In column 0 only its own cell is marked.
    for (int dx = -1; dx <= 0; ++dx)
    {
        const int x = CutToInt(m_Cell.x) + dx;
        const int y = CutToInt(m_Cell.y);
        if (world->IsCellInside(x, y))
            world->m_CellGrid.At(x, y).kind = GOPHER;
    }
    m_bMarked = true;
}

void CGopherEntity::OnAttached()
{
    if (m_pTerrain && !m_bMarked)
        SetCell(m_Cell);
}

// The column settles the order within a row: cell (30, 25) gets 2.503, still well short of row 26
// at 2.6.
void CGopherEntity::UpdateDepth()
{
    SetDepth(m_Cell.y / 10.0f + m_Cell.x * 0.0001f);
}

// The hot spot is mirrored only when the side really changes; mirroring it again for the same side
// would undo it and shift the picture.
void CGopherEntity::SetFacing(float facing)
{
    if (facing == m_fScaleX)
        return;
    SetScaleX(facing);
    MirrorHotSpot();
}

void CGopherEntity::PlaySeek()
{
    PlayAnimation("MouseAnimSeek", false);
}

void CGopherEntity::PlayEat()
{
    PlayAnimation("MouseAnimEat", false);
}

void CGopherEntity::PlayGetUp()
{
    PlayAnimation("MouseAnimGetUp", false);
}

void CGopherEntity::PlayGetDown()
{
    // Getting down is the getting-up animation played in reverse.
    PlayAnimation("MouseAnimGetUp", true);
}

void CGopherEntity::PlayAnimation(const char* name, bool backwards)
{
    if (!m_pAnimation)
        return;
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    m_pAnimation->SetAnimation(resources ? resources->GetAnimation(name) : nullptr);
    CAnimation* copy = m_pAnimation->GetAnimation();
    if (!copy)
        return;
    // The loop flag is taken off so that the animation ends. Update waits for that end, and a
    // looping animation would hold the gopher in one activity for good.
    copy->SetMode(backwards ? CAnimation::ANIM_REVERSE : copy->GetMode() & ~CAnimation::ANIM_LOOP);
    copy->Play();
    // SetFacing acts only on a change of side, so a picture set while the gopher is already turned
    // has to be mirrored here.
    if (m_fScaleX < 0.0f)
        MirrorHotSpot();
}

// With a width of 40 a hot spot at x 10 moves to 30, and a second call brings it back to 10.
void CGopherEntity::MirrorHotSpot()
{
    CAnimation* animation = m_pAnimation ? m_pAnimation->GetAnimation() : nullptr;
    if (!animation)
        return;
    float x = 0.0f;
    float y = 0.0f;
    animation->GetHotSpot(&x, &y);
    animation->SetHotSpot(animation->GetWidth() - x, y);
}

void CGopherEntity::OnTimer(int timerId, int eventId)
{
    if (timerId == kGopherJumpTimerId && eventId == kObjectTimerEvent)
        JumpToAnotherPoint();
}

// Seen by the player, the gopher stays where it is.
void CGopherEntity::JumpToAnotherPoint()
{
    CTerrainEntity* world = m_pTerrain;
    const std::vector<CVector>& points = GetGopherSpawnPoints();
    const auto onScreen = [world](const CVector& cell)
    { return world->IsPointOnScreen(CVector(cell.x * kCellSize, cell.y * kCellSize)); };
    // The world is tested first because onScreen uses it without a check of its own.
    if (!world || points.empty() || onScreen(m_Cell))
        return;
    // A point is taken only if its block is vacant and out of sight, so the player sees neither
    // the leaving nor the arriving. If no draw fits, the gopher stays until the timer fires again
    // a minute later.
    for (int attempt = 0; attempt < kGopherJumpAttempts; ++attempt)
    {
        const CVector point =
            points[static_cast<std::size_t>(DrawRandomInt(0, static_cast<int>(points.size()) - 1))];
        if (!world->IsBlockVacant(CutToInt(point.x), CutToInt(point.y)) || onScreen(point))
            continue;
        SetCell(point);
        SetPosition(point.x * kCellSize, point.y * kCellSize);
        OnPositionChanged();
        UpdateDepth();
        SetFacing(DrawRandomInt(0, 1) != 0 ? 1.0f : -1.0f);
        return;
    }
}

bool CGopherEntity::SaveToXml(TiXmlElement& gophers)
{
    TiXmlElement* element = gophers.InsertEndChild(TiXmlElement("gopher"))->ToElement();
    element->SetAttribute("x", FloatToString(m_Cell.x));
    element->SetAttribute("y", FloatToString(m_Cell.y));
    element->SetAttribute("scaleX", FloatToString(m_fScaleX));
    return true;
}

// Everything is read and checked before the gopher is touched, so a false answer leaves it as it
// was. The facing is optional and keeps its present value when absent.
bool CGopherEntity::LoadFromXml(const TiXmlElement& element)
{
    CVector cell;
    if (!ReadDocumentFloat(element, "x", cell.x) || !ReadDocumentFloat(element, "y", cell.y) ||
        !IsDocumentGridCell(m_pTerrain, cell))
        return false;
    float facing = m_fScaleX;
    if (element.Attribute("scaleX") &&
        (!ReadDocumentFloat(element, "scaleX", facing) || !IsDocumentFacing(facing)))
        return false;
    SetCell(cell);
    SetPosition(cell.x * kCellSize, cell.y * kCellSize);
    OnPositionChanged();
    UpdateDepth();
    SetFacing(facing);
    return true;
}

// A point already in the list is not added again; twice in the list, it would be drawn twice as
// often.
void AddGopherSpawnPoint(const CVector& cell)
{
    std::vector<CVector>& points = GopherSpawnPoints();
    if (std::find(points.begin(), points.end(), cell) == points.end())
        points.push_back(cell);
}

const std::vector<CVector>& GetGopherSpawnPoints()
{
    return GopherSpawnPoints();
}

void ClearGopherSpawnPoints()
{
    GopherSpawnPoints().clear();
}

CWaveEntity::CWaveEntity()
{
    SetRenderable(false);
    StartTimer();
}

// Children of a wave the manager deletes are dead already; those of one it never held are not.
CWaveEntity::~CWaveEntity()
{
    for (CEntity* child : m_Children)
        child->Kill();
}

// While the wave is waiting there is no animation and nothing to do. An entity that got no
// animation counts as finished, so the wave goes on to its next wait instead of sticking.
void CWaveEntity::Update(float /*dt*/)
{
    if (!m_pAnimation || (m_pAnimation->GetAnimation() && m_pAnimation->GetAnimation()->IsPlaying()))
        return;
    KillChild(m_pAnimation);
    StartTimer();
}

void CWaveEntity::OnTimer(int timerId, int eventId)
{
    if (timerId != kWaveTimerId || eventId != kObjectTimerEvent)
        return;
    KillChild(m_pStartTimer);
    StartAnimation();
}

// An earlier timer is removed first, so no two waits run side by side. Without a manager no timer
// is made.
void CWaveEntity::StartTimer()
{
    KillChild(m_pStartTimer);
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pStartTimer = new CTimer(kWaveTimerId, this);
    m_pStartTimer->SetParent(this);
    m_pStartTimer->m_nMode = 0;
    m_pStartTimer->AddEvent(kObjectTimerEvent, DrawRandomFloat(0.0f, kWaveMaxWait));
    m_pStartTimer->Resume();
    manager->AddEntity(m_pStartTimer);
}

void CWaveEntity::StartAnimation()
{
    KillChild(m_pAnimation);
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    m_pAnimation = new CAnimEntity();
    m_pAnimation->SetAnimation(resources ? resources->GetAnimation("WaveAnim") : nullptr);
    m_pAnimation->SetScale(DrawRandomFloat(kWaveMinScale, 1.0f));
    if (CAnimation* copy = m_pAnimation->GetAnimation())
    {
        // Mode 0 carries no loop flag, so the animation comes to an end and Update can begin the
        // next wait.
        copy->SetMode(0);
        copy->Play();
    }
    m_pAnimation->SetParent(this);
    manager->AddEntity(m_pAnimation);
}

// With the wait cancelled and no animation showing, Update has nothing to act on, and the wave
// stays still until one of the two start methods is called.
void CWaveEntity::CancelStartTimer()
{
    KillChild(m_pStartTimer);
}

// The box is that of the picture as drawn, at the animation's own size.
bool CWaveEntity::ContainsPoint(const CVector& point)
{
    // Between two runs there is no animation, and no point counts as inside.
    const CAnimation* animation = m_pAnimation ? m_pAnimation->GetAnimation() : nullptr;
    if (!animation)
        return false;
    const float scale = m_pAnimation->GetWorldScaleMax();
    CRect box;
    animation->GetBoundingBoxEx(GetWorldX(), GetWorldY(), GetWorldAngle(), scale, scale, &box);
    return box.TestPoint(point.x, point.y);
}

// Only the place is saved, not how far the wait or the animation has got.
bool CWaveEntity::SaveToXml(TiXmlElement& waves)
{
    TiXmlElement* element = waves.InsertEndChild(TiXmlElement("wave"))->ToElement();
    element->SetAttribute("pos_x", FloatToString(GetWorldX()));
    element->SetAttribute("pos_y", FloatToString(GetWorldY()));
    return true;
}

// Both coordinates must be readable before the wave is moved; otherwise it stays where it was.
bool CWaveEntity::LoadFromXml(const TiXmlElement& element)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!ReadDocumentFloat(element, "pos_x", x) || !ReadDocumentFloat(element, "pos_y", y))
        return false;
    SetWorldPosition(x, y);
    return true;
}

} // namespace QLMFramework
