/*
 * Each frame the person's front command is taken one step further: it is held back while started,
 * running or waiting, and otherwise handed to the method for its state. That method sends the
 * person walking if the place is still too far, and begins the action once it is reached. A walk
 * sets the same flags as an action, so the command rests until they are cleared, and then passes
 * through the same method again, now from the new cell. Targets, partners and stock are therefore
 * looked at afresh on arrival. The queue owns the commands: dropping or clearing ends the life of
 * the reference being worked on.
 */
#include "tribe/HumanEntity.h"

#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "objects/Camp.h"
#include "objects/Hut.h"
#include "objects/Totem.h"
#include "tribe/HumanRules.h"
#include "tribe/LoveEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

using namespace HumanRules;

namespace
{

// Close enough to the standing cell to act: the path search may stop short of a taken cell.
constexpr int kNear = 2;
// Partners play and court this many cells apart.
constexpr int kMeetingDistance = 3;
// The steps nearest the partner that a walk towards it leaves out.
constexpr std::int32_t kStopShort = 2;
// An empty food store is tried again after a pause, three times.
constexpr float kNoFoodWait = 3.0f;
constexpr std::int32_t kNoFoodTries = 3;

// The comparison is exact, so it suits cells held as whole numbers; a fraction would make two
// cells differ.
bool SameCell(const CVector& a, const CVector& b)
{
    return a.x == b.x && a.y == b.y;
}

// The larger of the two axis gaps counts, so a diagonal step is one cell: from (2, 5) to (5, 4)
// the gaps are 3 and 1, and the distance is 3.
int RingDistance(const CVector& a, const CVector& b)
{
    return static_cast<int>(std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)));
}

} // namespace

// On failure the command keeps its flags, and the caller decides whether to drop it, retry or
// stroll. With needsRoute an empty route is a failure too; without it, an empty route still starts
// the walk. The command keeps its own state, so a meal stays a meal while the person walks to it.
bool CHumanEntity::WalkTo(SHumanCommand& command, const CVector& cell, bool needsRoute)
{
    if (!m_pNet || !m_pNet->FindPath(m_Cell, cell, m_Route) || (needsRoute && m_Route.GetCount() == 0))
        return false;
    command.SetStarted(true);
    command.SetRunning(true);
    SetBodyAction(WALK_STATE, kPlayLoop);
    return true;
}

void CHumanEntity::FaceCell(const CVector& cell)
{
    SetDirection(DirectionTo(m_Cell, cell));
}

void CHumanEntity::BendDown()
{
    SetBodyAction(CURTSEY_DOWN, kPlayOnce);
}

void CHumanEntity::StandUp()
{
    SetBodyAction(CURTSEY_UP, kPlayBackwards);
}

void CHumanEntity::Ask()
{
    ShowIdea("IdeasQuestion", kIdeaSeconds);
    PlaySound("Question");
}

bool CHumanEntity::IsNear(const CVector& cell) const
{
    return GetCellDistance(cell) <= kNear;
}

void CHumanEntity::ExecuteCommand(float dt)
{
    if (m_Commands.empty())
        return;
    SHumanCommand& command = *m_Commands.front();
    // The site check stands first so that it also reaches commands already started or running.
    // When it returns true, command is not touched again.
    if (LeaveSiteIfFinished(command) || command.started || command.running)
        return;
    // The wait's last frame takes the command up again, so a long frame adds no wait of its own.
    if (command.timer != 0.0f)
    {
        command.TickTimer(dt);
        if (command.timer != 0.0f)
            return;
    }
    // Every case returns as soon as it may have changed the queue: the command can be gone.
    switch (command.humanState)
    {
    case WALK_STATE:
    case WALK_KINDERGARTEN_STATE:
        ExecuteWalk(command);
        return;
    case EAT_STATE:
    case DRINK_STATE:
        ExecuteMeal(command);
        return;
    case EAT_HEALTH_GRASS:
        // With no approach point or no way to it, the command stays unstarted and is tried again
        // next frame, unlike a meal, which is dropped.
        if (IsNear(command.cell))
        {
            command.SetStarted(true);
            FaceCell(command.pos);
            BendDown();
        }
        else if (m_pNet && m_pNet->ChooseReachableApproachPoint(*this, command))
            WalkTo(command, command.approach, false);
        return;
    case DRINK_FROM_RIVER:
        ExecuteDrinkFromRiver(command);
        return;
    case DIVERT_STATE:
    case INTERCOURSE_STATE:
        ExecuteMeeting(command);
        return;
    case IN_LOVE_STATE:
        // This command is never marked started here, so it comes by every frame and polls the
        // hearts. If StartLove could not attach them, m_pLove is null and the command ends at
        // once.
        if (!m_pLove || m_pLove->IsFinished())
        {
            KillLove();
            DropCurrentCommand();
        }
        return;
    case EAT_LONGEVITY_GRASS:
    case CURTSEY:
    case CURTSEY_GRASS:
    case CURTSEY_PRECIOUS_STONE:
    case CURTSEY_TOOLS:
    case CURTSEY_SKINS:
    case CURTSEY_EGGS:
        ExecutePickUp(command);
        return;
    case FIRE_CAMP:
    case PLAY_TOTEM_STATE:
        ExecuteAtObject(command);
        return;
    case SLEEPING_STATE:
    case SEX_STATE:
        ExecuteInHut(command);
        return;
    case SWING_STATE:
        ExecuteSwing(command);
        return;
    case CHOP_STATE:
    case GATHER_FRUITS_BANANAS:
    case GATHER_FRUITS_COCO:
    case QUARRY_STONE:
        ExecuteWork(command);
        return;
    case TAKE_GATHER_STATE:
        ExecuteCarry(command);
        return;
    case BUILD_STATE:
        ExecuteBuild(command);
        return;
    case FISH_STATE:
        ExecuteFishing(command);
        return;
    case PLANT_COLLECT_STATE:
        ExecuteMaize(command);
        return;
    case CARRY_MEAL_STATE:
        ExecuteCarryMeal(command);
        return;
    case CARRY_BAKE_STATE:
        ExecuteCarryBread(command);
        return;
    case GATHER_BANAN_FOR_DECOY:
    case CREATE_DECOY_STATE:
        ExecuteDecoy(command);
        return;
    case SUCK_DUMMY:
        SetBodyAction(SUCK_DUMMY, kPlayOnce);
        command.SetStarted(true);
        return;
    case CHILD_THINK:
        SetBodyAction(CHILD_THINK, kPlayOnce);
        command.SetStarted(true);
        command.SetTimer(kIdeaSeconds);
        StopStamping();
        return;
    default:
        return;
    }
}

void CHumanEntity::ExecuteWalk(SHumanCommand& command)
{
    if (SameCell(m_Cell, command.pos))
    {
        DropCurrentCommand();
        return;
    }
    // The person is not on the target cell yet, so an empty route would bring it no nearer and is
    // refused.
    if (WalkTo(command, command.pos, true))
        return;
    CVector free;
    if (m_pNet && m_pNet->FindNearestFreeCell(m_Cell, free))
    {
        // Out of reach: the person steps aside instead and ends the walk there.
        command.SetTargetPoint(free);
        SetBodyAction(NONE_STATE, kPlayLoop);
        return;
    }
    // The whole queue goes, not just this walk, and command with it.
    ClearCommands();
}

void CHumanEntity::ExecuteMeal(SHumanCommand& command)
{
    if (!IsNear(command.cell))
    {
        // The approach point has to be chosen before WalkTo reads it. A failure at any of the
        // three steps drops the meal.
        if (!m_pNet || !m_pNet->ChooseReachableApproachPoint(*this, command) ||
            !WalkTo(command, command.approach, false))
            DropCurrentCommand();
        return;
    }
    PickWantEat();
    const SCargo* stock = Stock();
    // Only eating looks at the stock, and a missing stock counts as an empty one; drinking goes
    // straight on.
    if (command.humanState == EAT_STATE && (!stock || !stock->HasAny()))
    {
        if (command.counter >= kNoFoodTries)
        {
            DropCurrentCommand();
            return;
        }
        // The command must stay unstarted, or ExecuteCommand would return before ticking the timer
        // and the retry would never come.
        command.SetStarted(false);
        command.SetTimer(kNoFoodWait);
        ShowIdea(GetNoEatIdea(), kIdeaSeconds);
        PlaySound("Alarm");
        SetBodyAction(NONE_STATE, kPlayLoop);
        return;
    }
    FaceCell(command.approach);
    BendDown();
    command.SetStarted(true);
}

void CHumanEntity::ExecuteDrinkFromRiver(SHumanCommand& command)
{
    if (IsNear(command.cell))
    {
        FaceCell(command.approach);
        BendDown();
        command.SetStarted(true);
        return;
    }
    if (!m_pNet || !m_pNet->FindNearestShoreCell(*this, command.pos, command))
    {
        DropCurrentCommand();
        return;
    }
    // Even without a way the walk counts as started: with the route empty, the next frame
    // tries again.
    m_pNet->FindPath(m_Cell, command.cell, m_Route);
    // The flags are set by hand because WalkTo would leave them unset when the search fails.
    command.SetStarted(true);
    command.SetRunning(true);
    SetBodyAction(WALK_STATE, kPlayLoop);
}

// Three cases by ring distance: above 3 the person walks closer, below 3 it steps to a free cell
// around the partner, and at exactly 3 the meeting begins. The partner is looked up by id every
// time, so no pointer to someone gone is kept.
void CHumanEntity::ExecuteMeeting(SHumanCommand& command)
{
    CHumanEntity* partner = command.partnerId ? FindHuman(*command.partnerId) : nullptr;
    // A partner who died or left has nobody to meet.
    if (!partner || partner == this ||
        (command.humanState == DIVERT_STATE && m_fAge < kChildAge && !partner->CanBeDiverted()))
    {
        DropCurrentCommand();
        return;
    }
    const int distance = RingDistance(m_Cell, partner->GetCell());
    if (distance > kMeetingDistance)
    {
        if (!WalkTo(command, partner->GetCell(), false))
        {
            DropCurrentCommand();
            return;
        }
        // A route of 7 steps is cut to 5. One of a single step would give -1, which the lower
        // bound turns into 0.
        m_Route.KeepLast(std::max(0, m_Route.GetCount() - kStopShort));
        return;
    }
    if (distance < kMeetingDistance)
    {
        CVector ring;
        // If no free cell or no way is found, the command is kept and tried again next frame.
        if (m_pNet && m_pNet->FindFreeCellNearHuman(*this, *partner, ring))
            WalkTo(command, ring, false);
        return;
    }
    if (command.humanState == INTERCOURSE_STATE)
        StartCourting(command, *partner);
    else
        StartDiverting(command, *partner);
}

// Both sides are set going here. A partner with a need of its own is not asked, and without an
// answering command the courtship is dropped before anyone moves.
void CHumanEntity::StartCourting(SHumanCommand& command, CHumanEntity& partner)
{
    SHumanCommand* answer = partner.HasNeedCommand() ? nullptr : partner.QueueIntercourse(this);
    if (!answer)
    {
        DropCurrentCommand();
        return;
    }
    FaceCell(partner.GetCell());
    SetBodyAction(INTERCOURSE_STATE, kPlayOnce);
    ShowIdea("SmileIntercourse", kIdeaSeconds);
    PlayDialogVoice();
    command.SetStarted(true);
    partner.FaceCell(m_Cell);
    partner.SetBodyAction(STAMP, kPlayLoop);
    // Marked started at once, so that the partner's own ExecuteCommand does not begin a second
    // courtship back.
    answer->SetStarted(true);
}

// A child's call runs this twice: first for the child, which queues the same state on the adult
// with its own id and stamps while it waits, then for the adult, whose ExecuteMeeting leads to the
// first branch.
void CHumanEntity::StartDiverting(SHumanCommand& command, CHumanEntity& partner)
{
    if (m_fAge >= kChildAge)
    {
        FaceCell(partner.GetCell());
        SetBodyAction(DIVERT_STATE, kPlayOnce);
        ShowIdea("SmileIntercourse", kIdeaSeconds);
        command.SetStarted(true);
        return;
    }
    // The child's call becomes the adult's order.
    if (!partner.AddCommand(std::make_unique<SHumanCommand>(kOrder, DIVERT_STATE, m_nId)))
    {
        DropCurrentCommand();
        return;
    }
    FaceCell(partner.GetCell());
    SetBodyAction(STAMP, kPlayLoop);
    ShowIdea("IdeasDivert", kIdeaSeconds);
    PlaySound("DivertAdult");
    command.SetStarted(true);
}

void CHumanEntity::ExecutePickUp(SHumanCommand& command)
{
    // Picking up needs the exact cell, where most other actions are content with being near.
    if (SameCell(m_Cell, command.pos))
    {
        command.SetStarted(true);
        BendDown();
        FaceCell(command.pos);
        return;
    }
    if (WalkTo(command, command.pos, true))
        return;
    // The stroll clears the queue, so command may be gone from here on; Ask does not use it. A box
    // of 5 reaches 5 / 2 = 2 cells each way.
    WalkToRandomCell(5, 5);
    Ask();
}

// Null when there is no world or nothing stands there. Callers pass the result straight to
// dynamic_cast, which gives null for null as well as for another kind of object.
CObject* CHumanEntity::ObjectAtTarget(const SHumanCommand& command) const
{
    const CTerrainEntity* world = GetWorld();
    return world ? world->GetObjectAt(static_cast<int>(command.pos.x), static_cast<int>(command.pos.y))
                 : nullptr;
}

void CHumanEntity::ExecuteInHut(SHumanCommand& command)
{
    // Not started means not inside: one saved asleep, or turned away, walks visibly.
    if (m_bHidden)
    {
        SetHidden(false);
        const CVector anchor = GetCellAnchor();
        SetPosition(anchor.x, anchor.y);
        OnPositionChanged();
    }
    if (!IsNear(command.cell))
    {
        // The walk goes to command.cell here, not to command.approach as for the meals and the
        // swing.
        if (!m_pNet || !m_pNet->ChooseFreeApproachPoint(*this, command) ||
            !WalkTo(command, command.cell, false))
            DropCurrentCommand();
        return;
    }
    auto* hut = dynamic_cast<CHutEntity*>(ObjectAtTarget(command));
    // A sleeper wants the hut to itself; a spouse may join for a child.
    if (!hut || !hut->AcceptsHuman(*this) || (command.humanState == SLEEPING_STATE && !hut->IsEmpty()))
    {
        DropCurrentCommand();
        return;
    }
    hut->AddOccupant(*this);
    SetHidden(true);
    SetSelected(false);
    command.SetStarted(true);
}

void CHumanEntity::ExecuteSwing(SHumanCommand& command)
{
    auto* swing = dynamic_cast<CSwingEntity*>(ObjectAtTarget(command));
    // The swing was pulled down meanwhile.
    if (!swing)
    {
        DropCurrentCommand();
        return;
    }
    // A ride saved under way goes on: the seat the child finds taken is its own.
    if (!swing->IsFree() && swing->m_nChildId == m_nId)
    {
        command.SetStarted(true);
        return;
    }
    if (!swing->IsFree())
    {
        DropCurrentCommand();
        Ask();
        return;
    }
    if (IsNear(command.cell))
    {
        command.SetStarted(true);
        FaceCell(command.pos);
        SetBodyAction(SWING_STATE, kPlayOnce);
        SetSelected(false);
        SetHidden(true);
        swing->SeatChild(m_nId);
        return;
    }
    if (m_pNet && m_pNet->ChooseReachableApproachPoint(*this, command) &&
        WalkTo(command, command.approach, false))
        return;
    // Reached when the free swing has no way to it; the stroll clears the queue, and the ride with
    // it.
    WalkToRandomCell(10, 10);
}

void CHumanEntity::ExecuteAtObject(SHumanCommand& command)
{
    CTerrainEntity* world = GetWorld();
    CObject* object =
        world ? world->GetObjectAt(static_cast<int>(command.pos.x), static_cast<int>(command.pos.y))
              : nullptr;
    auto* camp = dynamic_cast<CCampEntity*>(object);
    // The camp was pulled down meanwhile: there is nothing left to light.
    if (command.humanState == FIRE_CAMP && !camp)
    {
        DropCurrentCommand();
        return;
    }
    if (!IsNear(command.cell))
    {
        if (m_pNet && m_pNet->ChooseReachableApproachPoint(*this, command) &&
            WalkTo(command, command.approach, false))
            return;
        // Without a way, a totem player strolls off and loses the command, while a fire lighter
        // keeps it and tries again next frame.
        if (command.humanState == PLAY_TOTEM_STATE)
            WalkToRandomCell(10, 10);
        return;
    }
    // Copied now because ClearCommands below destroys the command it is read from.
    const bool playing = command.humanState == PLAY_TOTEM_STATE;
    if (camp && !camp->HasFire())
        camp->LightFire();
    // WalkToRandomCell can return before it clears anything, for instance without a net, so the
    // queue is emptied here first.
    ClearCommands();
    // The box reaches 15 cells each way and is cut at the map's edge: from column 4 on a wide map
    // it spans columns 0 to 19.
    WalkToRandomCell(30, 30);
    auto* totem = dynamic_cast<CTotemEntity*>(object);
    if (playing && totem && GetGameDataManager().GetTerrainScreen())
        totem->StartMiniGame(totem->GetKind());
}

} // namespace QLMFramework
