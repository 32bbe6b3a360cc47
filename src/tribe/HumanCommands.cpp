/*
 * Keeps a person's queue of commands and finds a partner for those that take two. The head of
 * m_Commands is the one being carried out. AddCommand is the way in: an order replaces the queue,
 * an urgent command goes in front of it, and both clear m_Route because the head changes. Commands
 * with a partnerId tie two people together, so CancelJointCommands must run while the queue still
 * holds them. QueueIntercourse joins the two halves, seeking a partner and queueing the command.
 */
#include "tribe/HumanEntity.h"

#include "gamedata/Enums.h"
#include "tribe/HumanRules.h"
#include "tribe/LoveEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace QLMFramework
{

using namespace HumanRules;

namespace
{

// States that serve a need, and states that are work.
constexpr std::int32_t kNeedStates[] = {EAT_STATE,      DRINK_STATE,       DRINK_FROM_RIVER,
                                        SLEEPING_STATE, INTERCOURSE_STATE, SEX_STATE};
// The order here has no effect: FindWorkCommand goes by the queue, so with building queued before
// chopping it returns BUILD_STATE.
constexpr std::int32_t kWorkStates[] = {CHOP_STATE,   GATHER_FRUITS_BANANAS, GATHER_FRUITS_COCO,
                                        QUARRY_STONE, TAKE_GATHER_STATE,     BUILD_STATE};

bool IsAmong(std::int32_t state, std::initializer_list<std::int32_t> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

template <std::size_t N> bool IsAmong(std::int32_t state, const std::int32_t (&states)[N])
{
    return std::find(std::begin(states), std::end(states), state) != std::end(states);
}

// Farther than any two cells of an island lie apart.
constexpr float kSearchStart = 1000000.0f;

} // namespace

CHumanEntity* CHumanEntity::FindHuman(std::int32_t id) const
{
    CTerrainEntity* world = GetWorld();
    return world ? world->FindHumanById(id) : nullptr;
}

// Steps along both axes added up, not the straight line: from (2, 3) to (5, 1) it is 3 + 2 = 5. A
// fraction is cut off.
int CHumanEntity::GetCellDistance(const CVector& cell) const
{
    return static_cast<int>(std::fabs(m_Cell.x - cell.x) + std::fabs(m_Cell.y - cell.y));
}

// Takes ownership of the command even when it returns false, so a refused one is destroyed. Only
// orders are put to CanAcceptCommand; urgent commands skip it.
bool CHumanEntity::AddCommand(std::unique_ptr<SHumanCommand> command)
{
    if (!command || IsDying())
        return false;
    if (command->state == kOrder)
    {
        // A load on its way home gets there first: whatever the order, the carry stays in front.
        std::unique_ptr<SHumanCommand> carry = TakeCarryUnderWay();
        if (!CanAcceptCommand(*command))
        {
            // A refused order still ends what was under way; only the carry survives.
            ClearCommands();
            if (carry)
                m_Commands.push_back(std::move(carry));
            SetBodyAction(NONE_STATE, kPlayLoop);
            return false;
        }
        // Sent elsewhere, a builder stops telling why it gave up its site.
        m_AwaitedSite.reset();
        // Must come before ClearCommands, as it finds the partners through the commands about to
        // be destroyed.
        CancelJointCommands();
        ClearCommands();
        if (carry)
            m_Commands.push_back(std::move(carry));
        m_Commands.push_back(std::move(command));
        m_Route.Clear();
        return true;
    }
    // Any other way of queueing is not one the tribe knows: the command is dropped, and said so.
    if (command->state != kUrgent)
        return false;
    // A walk to the person's own cell goes in first, so that something is left in the queue once
    // the urgent command is dropped. The walk is itself an order and can be refused, which leaves
    // the urgent one alone.
    if (m_Commands.empty())
        AddCommand(std::make_unique<SHumanCommand>(kOrder, WALK_STATE, m_Cell));
    // What was under way starts afresh once it is the head again.
    for (const auto& queued : m_Commands)
    {
        queued->SetStarted(false);
        queued->SetRunning(false);
    }
    // An urgent drink given to a person who is chopping makes the queue drink, chop; when the
    // drink is dropped, chop is the head again.
    m_Commands.push_front(std::move(command));
    m_Route.Clear();
    return true;
}

std::unique_ptr<SHumanCommand> CHumanEntity::TakeCarryUnderWay()
{
    const auto found =
        std::find_if(m_Commands.begin(), m_Commands.end(),
                     [](const auto& command) { return command->humanState == TAKE_GATHER_STATE; });
    if (m_fLoad <= 0.0f || found == m_Commands.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the command.
    std::unique_ptr<SHumanCommand> carry = std::move(*found);
    m_Commands.erase(found);
    // Urgent, so that a saved game hands it back in front of the order; it starts afresh.
    carry->state = kUrgent;
    carry->SetStarted(false);
    carry->SetRunning(false);
    return carry;
}

void CHumanEntity::ClearCommands()
{
    m_Commands.clear();
    m_Route.Clear();
    PickIdleText();
}

// The next command, if there is one, becomes the head. References to the old head are dead after
// this call.
void CHumanEntity::DropCurrentCommand()
{
    if (m_Commands.empty())
        return;
    m_Commands.pop_front();
    m_Route.Clear();
    SetBodyAction(NONE_STATE, kPlayLoop);
    PickIdleText();
}

// A command without a partner never matches, since an empty partnerId differs from every id. Only
// the first match goes, and neither route nor body action is reset here.
bool CHumanEntity::RemoveCommandWith(const CHumanEntity& partner)
{
    const auto found = std::find_if(m_Commands.begin(), m_Commands.end(),
                                    [&partner](const std::unique_ptr<SHumanCommand>& command)
                                    { return command->partnerId == partner.GetId(); });
    if (found == m_Commands.end())
        return false;
    m_Commands.erase(found);
    return true;
}

std::int32_t CHumanEntity::FindNeedCommand() const
{
    // Bending down or standing up hides the need from this query; HasNeedCommand still reports it.
    if (m_nBodyAction == CURTSEY || m_nBodyAction == CURTSEY_DOWN || m_nBodyAction == CURTSEY_UP)
        return NONE_STATE;
    for (const auto& command : m_Commands)
    {
        if (IsAmong(command->humanState, kNeedStates))
            return command->humanState;
    }
    return NONE_STATE;
}

bool CHumanEntity::HasNeedCommand() const
{
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [](const auto& command) { return IsAmong(command->humanState, kNeedStates); });
}

bool CHumanEntity::HasCommand(std::int32_t state) const
{
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [state](const auto& command) { return command->humanState == state; });
}

std::int32_t CHumanEntity::FindWorkCommand() const
{
    for (const auto& command : m_Commands)
    {
        if (IsAmong(command->humanState, kWorkStates))
            return command->humanState;
    }
    return NONE_STATE;
}

// An ill person is judged by the list alone and never reaches AcceptsCommand or the age limits.
// For a healthy one AcceptsCommand comes first, and a refusal without an idea shows nothing here.
bool CHumanEntity::CanAcceptCommand(const SHumanCommand& command)
{
    const std::int32_t state = command.humanState;
    if (IsIll())
    {
        if (IsAmong(state, {WALK_STATE, EAT_HEALTH_GRASS, EAT_LONGEVITY_GRASS, TAKE_GATHER_STATE,
                            INTERCOURSE_STATE, CURTSEY_GRASS, CURTSEY_TOOLS}))
            return true;
        ShowIdea(IsShaman() ? "IdeasIllShaman" : "IdeasIll", kIdeaSeconds);
        return false;
    }
    std::string idea;
    if (!AcceptsCommand(command, idea))
    {
        if (!idea.empty())
            ShowIdea(idea, kIdeaSeconds);
        return false;
    }
    // Children are held to a short list of what they may do; youths up to kAdultAge are barred
    // only from chopping, quarrying and building.
    const bool refused = (m_fAge < kChildAge && !IsAmong(state, {WALK_STATE, WALK_KINDERGARTEN_STATE,
                                                                 SUCK_DUMMY, CHILD_THINK, SWING_STATE})) ||
                         (m_fAge > kChildAge && m_fAge <= kAdultAge &&
                          IsAmong(state, {CHOP_STATE, QUARRY_STONE, BUILD_STATE}));
    if (refused)
    {
        Refuse("IdeasQuestion", "REFUSED_TOO_YOUNG", kIdeaSeconds);
        PlaySound("Question");
        return false;
    }
    return true;
}

void CHumanEntity::CancelJointCommands()
{
    for (const auto& command : m_Commands)
    {
        if (!command->partnerId)
            continue;
        if (CHumanEntity* partner = FindHuman(*command->partnerId))
        {
            // Done before the emptiness test below, so that a partner whose only command was the
            // shared one starts to stamp, while one with more to do keeps its action.
            partner->RemoveCommandWith(*this);
            if (partner->IsHidden())
                partner->SetHidden(false);
            if (partner->m_Commands.empty())
                partner->SetBodyAction(STAMP, kPlayLoop);
            partner->KillLove();
        }
        KillLove();
    }
}

void CHumanEntity::KillLove()
{
    if (m_pLove)
        m_pLove->Kill();
    m_pLove = nullptr;
}

// Looks only at the heads of the queues, so a suitor whose command waits further back does not
// count.
bool CHumanEntity::IsWantedAsPartner() const
{
    const CTerrainEntity* world = GetWorld();
    if (!world)
        return false;
    return std::any_of(world->m_Humans.begin(), world->m_Humans.end(),
                       [this](const CHumanEntity* human)
                       {
                           const auto& commands = human->m_Commands;
                           return !commands.empty() && commands.front()->humanState == INTERCOURSE_STATE &&
                                  commands.front()->partnerId == m_nId;
                       });
}

bool CHumanEntity::IsParentOrChild(const CHumanEntity& other) const
{
    return std::any_of(m_Members.begin(), m_Members.end(),
                       [&other](const SFamilyMember& member) {
                           return member.m_nId == other.GetId() &&
                                  (member.m_nRelation == PARENT || member.m_nRelation == KINDER);
                       });
}

// Three passes: the spouse, then a possible mate, then the nearest person who is neither parent
// nor child. IsPossibleMate fails for anyone with a family entry, so a married person whose spouse
// is not eligible ends up in the third pass. Null means that nobody was eligible.
CHumanEntity* CHumanEntity::FindPartner() const
{
    const CTerrainEntity* world = GetWorld();
    if (!world)
        return nullptr;
    const auto eligible = [this](const CHumanEntity* other)
    {
        // The dying have no queue left, yet nobody courts them.
        return other && other != this && !other->IsDying() && !other->HasNeedCommand() &&
               !other->IsWantedAsPartner() && other->GetAge() > kChildAge;
    };
    // Only husband or wife: a youth must not court its parent.
    for (const SFamilyMember& member : m_Members)
    {
        if (member.m_nRelation != HUSBAND && member.m_nRelation != WIFE)
            continue;
        CHumanEntity* spouse = world->FindHumanById(member.m_nId);
        if (eligible(spouse))
            return spouse;
    }
    for (CHumanEntity* other : world->m_Humans)
    {
        if (eligible(other) && !IsParentOrChild(*other) && IsPossibleMate(*other))
            return other;
    }
    CHumanEntity* nearest = nullptr;
    float best = kSearchStart;
    for (CHumanEntity* other : world->m_Humans)
    {
        if (!eligible(other) || IsParentOrChild(*other))
            continue;
        const auto distance = static_cast<float>(GetCellDistance(other->GetCell()));
        // Strictly less, so the first of equals stays: at distances 7, 4, 4 the second person is
        // chosen.
        if (distance < best)
        {
            best = distance;
            nearest = other;
        }
    }
    return nearest;
}

// The age gap must stay below 12: 11.5 passes, 12 does not. One family entry on either side,
// whatever the relation, rules the pair out.
bool CHumanEntity::IsPossibleMate(const CHumanEntity& other) const
{
    // Youths and children do not marry, whatever their age difference.
    return m_Members.empty() && other.m_Members.empty() && IsMale() != other.IsMale() &&
           std::fabs(m_fAge - other.GetAge()) < 12.0f && m_fAge > kAdultAge && other.GetAge() > kAdultAge;
}

bool CHumanEntity::IsChildlessSpouse(const CHumanEntity& other) const
{
    const bool spouse = std::any_of(m_Members.begin(), m_Members.end(),
                                    [&other](const SFamilyMember& member) {
                                        return member.m_nId == other.GetId() &&
                                               (member.m_nRelation == HUSBAND || member.m_nRelation == WIFE);
                                    });
    // Any child in this person's list counts, whoever the other parent is; the spouse's own list
    // is not read.
    const bool hasChild =
        std::any_of(m_Members.begin(), m_Members.end(),
                    [](const SFamilyMember& member) { return member.m_nRelation == KINDER; });
    return spouse && !hasChild;
}

bool CHumanEntity::HasCommandWithCell(const CVector& cell) const
{
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [&cell](const auto& command)
                       { return command->cell.x == cell.x && command->cell.y == cell.y; });
}

bool CHumanEntity::HasCommandWithApproachPoint(const CVector& cell) const
{
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [&cell](const auto& command)
                       { return command->approach.x == cell.x && command->approach.y == cell.y; });
}

// The returned pointer belongs to the queue and is valid only until the command is removed. A
// given partner is used even when someone already wants this person; otherwise one is sought only
// when nobody does. If nothing gets queued, Ask follows unless the person is wanted.
SHumanCommand* CHumanEntity::QueueIntercourse(CHumanEntity* partner)
{
    if (HasCommand(INTERCOURSE_STATE))
        return nullptr;
    const bool wanted = IsWantedAsPartner();
    if (!partner && !wanted)
        partner = FindPartner();
    if (partner)
    {
        auto command = std::make_unique<SHumanCommand>(kUrgent, INTERCOURSE_STATE, partner->GetId());
        SHumanCommand* queued = command.get();
        if (AddCommand(std::move(command)))
        {
            ShowIdea("SmileIntercourse", kIdeaSeconds);
            return queued;
        }
    }
    if (!wanted)
        Ask();
    return nullptr;
}

// One command with a partner, or one that serves a need, rules this out wherever it stands in the
// queue; likewise the work may wait behind other commands and still count.
bool CHumanEntity::CanBeDiverted() const
{
    const bool shared = std::any_of(m_Commands.begin(), m_Commands.end(),
                                    [](const auto& command) { return command->partnerId.has_value(); });
    return !shared && m_fAge > kAdultAge && !m_Commands.empty() && !HasNeedCommand() &&
           FindWorkCommand() != NONE_STATE && !HasCommand(DIVERT_STATE);
}

} // namespace QLMFramework
