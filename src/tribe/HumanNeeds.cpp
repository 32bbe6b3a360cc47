/*
 * Runs a person's needs, ageing and death. UpdateNeeds lets the needs run down, adds to the age,
 * and then either refills the need being served or lets the person queue a command for one that is
 * low. The needs count downwards: kFull is satisfied, and all four at 0 is fatal. Food comes out
 * of the active profile's stock, which the whole tribe shares. Death takes two steps: Die starts
 * the fade and gives up cell and commands, and FinishDeath removes the person once the fade has
 * run out.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Hut.h"
#include "tribe/AngelEntity.h"
#include "tribe/HumanRules.h"
#include "ui/DeadHumanScreen.h"
#include "ui/HintGlobalScreen.h"
#include "world/Net.h"
#include "world/PlayerAttention.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace QLMFramework
{

using namespace HumanRules;

namespace
{

constexpr float kCellSize = 20.0f;
// A year takes about 667 seconds.
constexpr float kYearsPerSecond = 0.0015f;
// What a second of the serving action gives back.
constexpr float kCravedFoodRate = 0.2f;
constexpr float kOtherFoodRate = 0.1f;
constexpr float kFoodEatenRate = 1.2f;
constexpr float kDrinkRate = 0.4f;
constexpr float kSleepRate = 0.04f;
constexpr float kLoveRate = 0.4f;
// Below this a need asks for its command when nothing else is to be done.
constexpr float kWanting = 5.0f;
// A person still hungry above this picks a new craving when the food runs out.
constexpr float kCravingAgain = 3.5f;
constexpr float kShamanIllAge = 43.0f;
constexpr float kDeadlyIllness = 1000.0f;
constexpr float kFadeSeconds = 5.0f;
constexpr float kAngelRise = 40.0f;
constexpr float kAngelLayer = 0.1f;
// Fewer people than this and a new family comes to the island.
constexpr std::size_t kSmallTribe = 10;
// The growth hints sit beside the person they speak of.
const CVector kGrowthTextOffset(0.0f, -55.0f);
const CVector kGrowthWindowOffset(10.0f, -60.0f);
constexpr float kHintScale = 0.55f;

CVector PixelOf(const CVector& cell)
{
    // Cell (3, 2) lies at pixel (60, 40).
    return CVector(cell.x * kCellSize, cell.y * kCellSize);
}

CSoundTrack* FindSound(const char* name)
{
    const CEngine* engine = GetEngine();
    const AudioManager* audio = engine ? engine->m_pAudioManager : nullptr;
    return audio ? audio->FindSound(name) : nullptr;
}

} // namespace

SCargo* CHumanEntity::Stock()
{
    // Null without an active profile, so callers check before they use the stock.
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    return profile ? &profile->m_Cargo : nullptr;
}

void CHumanEntity::UpdateNeeds(float dt)
{
    // Both are read before decay and ageing, so the rest of the frame goes by the command it began
    // with.
    const std::int32_t need = FindNeedCommand();
    const std::int32_t work = FindWorkCommand();
    const CTerrainEntity* world = GetWorld();
    // Up to and including age 10 the needs do not run down here.
    if (m_fAge > kChildAge)
        Decay(dt, work, need, world && world->m_bHutBuilt);
    SetAge(m_fAge + dt * kYearsPerSecond);
    // SetAge may have called Die, which drops the commands; a dying person neither refills nor
    // queues anything.
    if (IsDying())
        return;
    // A need is refilled once the route is walked to its end and the body plays that very action.
    // On the way there, neither branch runs.
    if (m_Route.GetCount() == 0 && need != NONE_STATE && need == m_nBodyAction)
    {
        RefillNeed(need, dt);
        return;
    }
    if (need == NONE_STATE)
        QueueOwnNeeds();
}

void CHumanEntity::RefillNeed(std::int32_t need, float dt)
{
    switch (need)
    {
    case EAT_STATE:
        Eat(dt);
        return;
    case DRINK_STATE:
    case DRINK_FROM_RIVER:
        SetThirst(m_fThirst + dt * kDrinkRate);
        if (m_fThirst == kFull)
        {
            StandUp();
            const AudioManager* audio = m_pEngine ? m_pEngine->m_pAudioManager : nullptr;
            CSoundTrack* drink = audio && audio->GetDevice() ? audio->FindSound("Drink") : nullptr;
            if (drink)
                drink->Stop();
        }
        return;
    case SLEEPING_STATE:
        // Lying down is not enough: tiredness recovers only while the person is hidden.
        if (m_bHidden)
            SetTiredness(m_fTiredness + dt * kSleepRate);
        return;
    case INTERCOURSE_STATE:
        Court(dt);
        return;
    default:
        return;
    }
}

void CHumanEntity::Eat(float dt)
{
    SCargo* stock = Stock();
    if (!stock || !stock->HasAny())
    {
        // The meal breaks off for lack of food. Above 3.5 a new craving is picked; a hungrier
        // person keeps the old one.
        ShowIdea(GetNoEatIdea(), kIdeaSeconds);
        PlaySound("Alarm");
        StandUp();
        if (m_fHunger > kCravingAgain)
            PickWantEat();
        return;
    }
    const bool craved = stock->HasKind(m_nWantEat);
    // Both kinds are eaten at 1.2 a second but feed differently: one point of hunger costs 5
    // seconds and 6 units of the craved food, or 10 seconds and 12 units of another.
    const std::int32_t kind = craved ? m_nWantEat : stock->PickRandomAvailable();
    const float rate = craved ? kCravedFoodRate : kOtherFoodRate;
    if (!craved && !m_pIdeas)
        ShowIdea(GetNoEatIdea(), kIdeaSeconds);
    // A meal ends in the middle of a frame when the person is full or the food is gone: only that
    // part of the frame is eaten.
    const float untilFull = (kFull - m_fHunger) / rate;
    // With dt 0.1 and 0.06 units left, 0.05 seconds are eaten, and a craved food gives 0.01.
    const float seconds = std::min({dt, untilFull, stock->GetByKind(kind) / kFoodEatenRate});
    stock->AddByKind(kind, -seconds * kFoodEatenRate);
    // kFull is set outright because the sum could miss it by a rounding error, and the equality
    // test below would then fail to end the meal.
    SetHunger(seconds == untilFull ? kFull : m_fHunger + seconds * rate);
    if (m_fHunger == kFull)
    {
        m_nWantEat = WANT_EAT_NONE;
        StandUp();
    }
}

void CHumanEntity::Court(float dt)
{
    // The partner is looked up by id each frame, so one who has gone ends the command instead of
    // leaving a stale pointer.
    const std::optional<std::int32_t> partnerId = m_Commands.front()->partnerId;
    CHumanEntity* partner = partnerId ? FindHuman(*partnerId) : nullptr;
    if (!partner)
    {
        DropCurrentCommand();
        return;
    }
    // Nothing is gained until the partner has the same need command. Each side raises its own
    // vivacity, and whoever finds both full ends it for the two.
    if (partner->FindNeedCommand() != INTERCOURSE_STATE)
        return;
    SetVivacity(m_fVivacity + dt * kLoveRate);
    if (m_fVivacity == kFull && partner->m_fVivacity == kFull)
        EndCourtship(*partner);
}

void CHumanEntity::QueueOwnNeeds()
{
    // While love or hiding holds the check back, the time is not renewed, so the check comes as
    // soon as they end. For a period of 2, a time of -0.3 is renewed to 1.7, and so is -2.3:
    // missed checks are not made up.
    if (m_fCheckTime > 0.0f || m_pLove || m_bHidden)
        return;
    // The checks keep their beat: the part of a frame past the due time counts towards the next.
    m_fCheckTime = kCheckPeriod + std::fmod(m_fCheckTime, kCheckPeriod);
    // Hunger goes first. The need command is asked for again before each further need because a
    // queueing may fail, for instance without a depot, and then the next need gets its chance.
    if (m_fHunger < kCritical)
        QueueFood();
    if (FindNeedCommand() == NONE_STATE && m_fThirst < kCritical)
        QueueDrink(nullptr);
    if (FindNeedCommand() == NONE_STATE && m_fVivacity < kCritical)
        QueueIntercourse(nullptr);
    if (FindNeedCommand() == NONE_STATE && m_fTiredness < kCritical)
        QueueSleep(nullptr);
    // An order or a critical need queued above keeps the milder wishes away.
    if (!m_Commands.empty() || IsInKindergarten())
        return;
    // Nothing to do: the person sees to what is only getting low.
    if (m_fHunger < kWanting)
        QueueFood();
    if (m_fThirst < kWanting)
        QueueDrink(nullptr);
    if (m_fTiredness < kWanting)
        QueueSleep(nullptr);
}

void CHumanEntity::QueueFood()
{
    // The craving is picked before queueing, since QueueEat shows it as the person's idea.
    PickWantEat();
    QueueEat(nullptr);
    const SCargo* stock = Stock();
    if (!stock || !stock->HasKind(m_nWantEat))
    {
        ShowIdea(GetNoEatIdea(), kIdeaSeconds);
        PlaySound("Alarm");
    }
}

void CHumanEntity::QueueEat(const CVector* cell)
{
    if (HasCommand(EAT_STATE))
        return;
    CVector target;
    // A given cell is taken as it is; without one, the nearest food depot or its construction site
    // serves.
    if (cell)
        target = *cell;
    else if (!m_pNet || !m_pNet->FindNearestCellOfKinds(*this, kFoodDepotKinds, target))
        return;
    if (AddCommand(std::make_unique<SHumanCommand>(kUrgent, EAT_STATE, target)))
        ShowIdea(GetWantEatIdea(), kIdeaSeconds);
    else
        Ask();
}

void CHumanEntity::QueueDrink(const CVector* cell)
{
    if (HasCommand(DRINK_STATE))
        return;
    CVector target;
    if (cell)
        target = *cell;
    else if (!m_pNet || !m_pNet->FindNearestCellOfKind(*this, WELL, target))
    {
        // No well: the person finds water on the shore.
        if (AddCommand(std::make_unique<SHumanCommand>(kUrgent, DRINK_FROM_RIVER, m_Cell)))
            ShowIdea("IdeasDrink", kIdeaSeconds);
        return;
    }
    if (AddCommand(std::make_unique<SHumanCommand>(kUrgent, DRINK_STATE, target)))
        ShowIdea("IdeasDrink", kIdeaSeconds);
}

void CHumanEntity::QueueSleep(const CVector* cell)
{
    if (FindNeedCommand() == SLEEPING_STATE)
        return;
    CTerrainEntity* world = GetWorld();
    CVector target;
    // Null when the cell holds something other than a hut, or nothing.
    const auto* hut = cell && world ? dynamic_cast<const CHutEntity*>(world->GetObjectAt(
                                          static_cast<int>(cell->x), static_cast<int>(cell->y)))
                                    : nullptr;
    // A hut that is taken is passed over for the nearest empty one, while a given cell without a
    // hut is used as it stands.
    if (cell && !(hut && !hut->IsEmpty()))
        target = *cell;
    else if (!m_pNet || !m_pNet->FindNearestEmptyHut(*this, target))
        return;
    if (AddCommand(std::make_unique<SHumanCommand>(kUrgent, SLEEPING_STATE, target)))
        ShowIdea("IdeasSleep", kIdeaSeconds);
}

void CHumanEntity::SetAge(float age)
{
    // The shaman has no life span: age makes him ill past 43 instead. The test reads the age from
    // before this step.
    if (IsShaman())
        SetIll(m_fAge > kShamanIllAge);
    else if (age > m_fLifeSpan)
    {
        // A death put off is tried again with the next frame's year.
        Die();
        m_fAge = m_fLifeSpan;
        return;
    }
    const float old = m_fAge;
    // Each mark counts once as the age grows: a step from 9.9995 to 10.001 crosses 10, while one
    // that lands exactly on 10 leaves the crossing to the next step.
    const auto crosses = [old, age](float mark) { return old <= mark && mark < age; };
    CTerrainEntity* world = GetWorld();
    std::int32_t lesson = HINT_NONE;
    if (crosses(kChildAge))
        lesson = HINT_FAST_KINDER_GROWTH;
    if (crosses(kAdultAge))
    {
        // Grown up, the youth leaves its parents' families and starts its own.
        if (world)
        {
            // Others hold the youth as a member by id, so each person in the world is told to let
            // go of it.
            for (CHumanEntity* human : world->m_Humans)
                human->RemoveMember(m_nId);
        }
        Clear();
        if (lesson == HINT_NONE)
            lesson = HINT_FAST_YOUTH_GROWTH;
    }
    // Gives 5 for a child, 4 at exactly 10, 6 for a youth and 2 from 16 on; a change of number
    // means another body.
    const auto group = [](float years)
    { return (years < kChildAge) + 2 * (years > kChildAge) + 4 * (years < kAdultAge); };
    const bool rebuild = group(age) != group(m_fAge);
    // Set before BuildBody, so the body is built with the new age in place.
    m_fAge = age;
    if (rebuild)
        BuildBody();
    if (world && lesson != HINT_NONE)
        BringGrowthLesson(*world, lesson);
}

// The growth lessons follow the one they speak of, their arrow on the body grown into; they come
// once the player's attention is free.
void CHumanEntity::BringGrowthLesson(CTerrainEntity& world, std::int32_t lesson)
{
    // The lesson may come much later, when this person no longer exists. The callback therefore
    // keeps the id and looks the person up again.
    const std::int32_t id = m_nId;
    const char* text =
        lesson == HINT_FAST_KINDER_GROWTH ? "TEXT_HINT_FAST_KINDER_GROWTH" : "TEXT_HINT_FAST_YOUTH_GROWTH";
    world.BringLesson(lesson, true,
                      [&world, id, lesson, text]() -> CHintGlobalScreen*
                      {
                          // Gone into a hut meanwhile: the lesson waits for the next one to grow.
                          CHumanEntity* grown = world.FindHumanById(id);
                          if (!grown || grown->IsDying() || grown->IsHidden())
                              return nullptr;
                          CHintGlobalScreen* hint =
                              world.ShowHint(lesson, text, kGrowthTextOffset, true, kHintScale,
                                             PixelOf(grown->m_Cell), kGrowthWindowOffset);
                          if (!hint)
                              return nullptr;
                          // Done after the hint is known to exist, so a lesson that fails to show
                          // leaves the person's commands alone.
                          grown->ClearCommands();
                          hint->m_pTarget = grown;
                          CRect body;
                          if (grown->GetBodyBox(body))
                              hint->AimAt(body);
                          return hint;
                      });
}

void CHumanEntity::CheckDeath(float dt)
{
    if (IsShaman())
        return;
    // All four needs must be used up; a single one above 0 keeps the person alive.
    if (m_fHunger <= 0.0f && m_fThirst <= 0.0f && m_fVivacity <= 0.0f && m_fTiredness <= 0.0f)
        Die();
    if (IsIll())
    {
        // The time stays past the limit when Die refuses, so death is tried again in the next
        // frame.
        m_fIllTime += dt;
        if (m_fIllTime > kDeadlyIllness)
            Die();
    }
}

void CHumanEntity::Die()
{
    CTerrainEntity* world = GetWorld();
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    // Refusing is normal: a person with a need command is spared for now, and the callers ask
    // again.
    if (IsDying() || FindNeedCommand() != NONE_STATE || !manager)
        return;
    // One death at a time: while anyone in the world is dying, the others wait.
    if (world && std::any_of(world->m_Humans.begin(), world->m_Humans.end(),
                             [](const CHumanEntity* human) { return human->IsDying(); }))
        return;
    SetSelected(false);

    auto* fade = new CAnimationEffector();
    fade->m_nMode = 0;
    fade->AddKey(CAnimationEffector::TRACK_ALPHA, 0.0f, 1.0f);
    fade->AddKey(CAnimationEffector::TRACK_ALPHA, kFadeSeconds, 0.0f);
    fade->SetParent(this);
    fade->Start();
    manager->AddEntity(fade);
    // FinishDeath reads this fade to learn when the person may be removed.
    m_pDeathFade = fade;

    if (world)
    {
        auto* angel = new CAngelEntity();
        angel->SetParent(world);
        angel->SetWorldPosition(GetWorldX(), GetWorldY() - kAngelRise);
        angel->SetLayer(GetWorldLayer() + kAngelLayer);
        angel->Start();
        manager->AddEntity(angel);
        world->AddAmbientSoundEmitter(FindSound("Death"), this);
    }
    // The view goes to where the person died as the notice comes, once the player's attention is
    // free.
    if (CPlayerAttention* attention = GetPlayerAttention())
    {
        // Copied by value, as the person may be gone before the notice is brought.
        const CVector place = PixelOf(m_Cell);
        attention->Bring(
            "death notice " + std::to_string(m_nId),
            [manager, place]() -> CEntity*
            {
                if (CTerrainEntity* island = GetGameDataManager().GetTerrain())
                    island->CenterViewOn(place);
                constexpr float kNoticeLayer = 35.0f;
                auto* notice = new CDeadHumanScreen();
                notice->SetLayer(kNoticeLayer);
                manager->AddEntity(notice);
                return notice;
            },
            CPlayerAttention::kWindowMovingView);
    }
    SetBodyAction(DEATH, kPlayLoop);
    // Comes before ClearCommands, while the person's own commands and their partner ids are still
    // in the queue.
    CancelJointCommands();
    ClearCommands();
    LeaveCell();
}

bool CHumanEntity::FinishDeath()
{
    // Being paused is not enough, since a fade can stop midway; the time must also have reached
    // the duration. A duration of 0 counts as finished and avoids the division.
    if (!m_pDeathFade || !m_pDeathFade->m_bPaused)
        return false;
    const float duration = m_pDeathFade->m_fDuration;
    if ((duration == 0.0f ? 1.0f : m_pDeathFade->m_fTime / duration) != 1.0f)
        return false;
    CTerrainEntity* world = GetWorld();
    if (!world)
        return false;
    world->RemoveAmbientSound(FindSound("Death"));
    // From here on only the local world is used, not the person's own members, since the person
    // has been removed. Keep it that way.
    world->RemoveHuman(m_nId);
    // Counted after the removal: a tribe of 10 that loses one is down to 9 and gets a new family.
    if (world->m_Humans.size() < kSmallTribe)
        world->CreateNewFamily();
    return true;
}

} // namespace QLMFramework
