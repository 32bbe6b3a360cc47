/*
 * Keeps a person's four needs, lets them fall with time and decides which commands a person in
 * need still takes. The setters clamp each value to 0..kFull, and decay and loading both go
 * through them. A need below kCritical limits the commands, with hunger judged first and by the
 * food the person craves. That craving is drawn from the active profile's wishes and stays until
 * it is changed elsewhere. The needs and the craving are saved, but the check timer is not.
 */
#include "tribe/StructNeeds.h"

#include "framework/util/Conversions.h"
#include "framework/util/Random.h"
#include "gamedata/Cargo.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Object.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include <tinyxml.h>

namespace QLMFramework
{

namespace
{

const char* const kNeedsElement = "needs";

// Decay a second of scaled time: idle, and with a work command queued.
struct SDecayRate
{
    float idle;
    float working;
};

// Over 10 seconds of scaled time hunger falls by 0.015 when idle and by 0.031 at work. Thirst
// falls fastest at work, by 0.051.
constexpr SDecayRate kHungerRate{0.0015f, 0.0031f};
constexpr SDecayRate kThirstRate{0.0015f, 0.0051f};
constexpr SDecayRate kTirednessRate{0.0015f, 0.0024f};
constexpr SDecayRate kVivacityRate{0.0015f, 0.0031f};

// What a starving person still does for the food it craves, and the idea it has of it.
struct SCravingRule
{
    std::int32_t craving;
    std::initializer_list<std::int32_t> states;
    const char* idea;
    const char* noIdea;
};

// Each row allows walking, eating, drinking and the work that brings in the craved food, such as
// FISH_STATE for fish. A state missing from the row is refused while hunger is critical. The first
// idea accompanies an accepted command; the second is what GetNoEatIdea returns.
const SCravingRule kCravings[] = {
    {WANT_EAT_BANAN,
     {WALK_STATE, EAT_STATE, DRINK_STATE, DRINK_FROM_RIVER, GATHER_FRUITS_BANANAS, TAKE_GATHER_STATE,
      INTERCOURSE_STATE, CURTSEY_TOOLS},
     "IdeasEatBanan",
     "IdeasNoEatBanan"},
    {WANT_EAT_COCO,
     {WALK_STATE, EAT_STATE, DRINK_STATE, DRINK_FROM_RIVER, GATHER_FRUITS_COCO, TAKE_GATHER_STATE,
      INTERCOURSE_STATE, CURTSEY_TOOLS},
     "IdeasEatCoco",
     "IdeasNoEatCoco"},
    {WANT_EAT_EGGS,
     {WALK_STATE, EAT_STATE, DRINK_STATE, DRINK_FROM_RIVER, TAKE_GATHER_STATE, INTERCOURSE_STATE,
      CURTSEY_TOOLS},
     "IdeasEatEggs",
     "IdeasNoEatEggs"},
    {WANT_EAT_FISH,
     {WALK_STATE, EAT_STATE, DRINK_STATE, DRINK_FROM_RIVER, TAKE_GATHER_STATE, INTERCOURSE_STATE,
      CURTSEY_TOOLS, FISH_STATE},
     "IdeasEatFish",
     "IdeasNoEatFish"},
    {WANT_EAT_BAKE,
     {WALK_STATE, EAT_STATE, DRINK_STATE, DRINK_FROM_RIVER, TAKE_GATHER_STATE, INTERCOURSE_STATE,
      CURTSEY_TOOLS, PLANT_COLLECT_STATE, CARRY_MEAL_STATE, CARRY_BAKE_STATE},
     "IdeasEatBake",
     "IdeasNoEatBake"},
};

// The result points into the static table, so it stays valid. It is null for a craving without a
// row, such as WANT_EAT_NONE, and callers must check for that.
const SCravingRule* FindCraving(std::int32_t craving)
{
    const auto found = std::find_if(std::begin(kCravings), std::end(kCravings),
                                    [craving](const SCravingRule& rule) { return rule.craving == craving; });
    return found != std::end(kCravings) ? found : nullptr;
}

bool IsAmong(std::int32_t state, std::initializer_list<std::int32_t> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

float ClampNeed(float value)
{
    return std::clamp(value, 0.0f, StructNeeds::kFull);
}

float RateOf(const SDecayRate& rate, bool working)
{
    return working ? rate.working : rate.idle;
}

} // namespace

void StructNeeds::SetHunger(float value)
{
    m_fHunger = ClampNeed(value);
}

void StructNeeds::SetThirst(float value)
{
    m_fThirst = ClampNeed(value);
}

void StructNeeds::SetVivacity(float value)
{
    m_fVivacity = ClampNeed(value);
}

void StructNeeds::SetTiredness(float value)
{
    m_fTiredness = ClampNeed(value);
}

void StructNeeds::Fill()
{
    m_fHunger = m_fThirst = m_fVivacity = m_fTiredness = kFull;
}

float StructNeeds::GetAverage() const
{
    // Dividing by the sum of four full needs gives a share: 1 when all are full, 0.75 when one is
    // empty and the rest are full.
    return (m_fHunger + m_fThirst + m_fVivacity + m_fTiredness) / (4.0f * kFull);
}

// A need stands still while the person is busy meeting it. Hunger and tiredness also wait until
// the hut is built, whereas thirst and vivacity fall from the start. The check timer runs only
// while no need is being met, and it is not clamped, so it can pass below 0.
void StructNeeds::Decay(float dt, std::int32_t workState, std::int32_t needState, bool hutBuilt)
{
    const bool working = workState != NONE_STATE;
    if (needState != EAT_STATE && hutBuilt)
        SetHunger(m_fHunger - dt * RateOf(kHungerRate, working));
    if (needState != DRINK_STATE && needState != DRINK_FROM_RIVER)
        SetThirst(m_fThirst - dt * RateOf(kThirstRate, working));
    if (needState != SLEEPING_STATE && hutBuilt)
        SetTiredness(m_fTiredness - dt * RateOf(kTirednessRate, working));
    if (needState != INTERCOURSE_STATE)
        SetVivacity(m_fVivacity - dt * RateOf(kVivacityRate, working));
    if (needState == NONE_STATE)
        m_fCheckTime -= dt;
}

bool StructNeeds::AcceptsCommand(const SHumanCommand& command, std::string& idea) const
{
    idea.clear();
    const std::int32_t state = command.humanState;
    // Critical hunger settles the answer here, and the other needs are not looked at. If no
    // craving has been picked, no rule is found and the command is refused, even a walk.
    if (m_fHunger < kCritical)
    {
        const SCravingRule* rule = FindCraving(m_nWantEat);
        if (rule && IsAmong(state, rule->states))
        {
            idea = rule->idea;
            return true;
        }
        idea = "IdeasWantEat";
        return false;
    }
    struct SNeedRule
    {
        float value;
        std::initializer_list<std::int32_t> states;
        const char* refusal;
    };
    const SNeedRule rules[] = {
        {m_fThirst,
         {WALK_STATE, DRINK_STATE, DRINK_FROM_RIVER, INTERCOURSE_STATE, CURTSEY_TOOLS},
         "IdeasDrink"},
        {m_fVivacity, {WALK_STATE, INTERCOURSE_STATE}, "SmileIntercourse"},
        {m_fTiredness, {WALK_STATE, SLEEPING_STATE, INTERCOURSE_STATE, CURTSEY_TOOLS}, "IdeasSleep"},
    };
    // The order of the rules is the order of urgency: the first critical need decides alone. With
    // thirst and vivacity both critical, DRINK_STATE is accepted, although the vivacity rule would
    // refuse it. A value equal to kCritical does not count as critical.
    for (const SNeedRule& rule : rules)
    {
        if (rule.value >= kCritical)
            continue;
        if (IsAmong(state, rule.states))
            return true;
        idea = rule.refusal;
        return false;
    }
    return true;
}

void StructNeeds::PickWantEat()
{
    // A craving once picked is kept, so repeated calls do not change the person's mind.
    if (m_nWantEat != WANT_EAT_NONE)
        return;
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    if (!profile)
        return;
    std::vector<std::int32_t> wanted;
    for (const auto& [kind, flag] : profile->m_Cargo.GetWantEat())
    {
        if (flag)
            wanted.push_back(kind);
    }
    // An empty list would make the upper bound -1, so the craving then stays WANT_EAT_NONE and a
    // later call tries again.
    if (!wanted.empty())
        m_nWantEat = wanted[static_cast<std::size_t>(DrawRandomInt(0, static_cast<int>(wanted.size()) - 1))];
}

std::string StructNeeds::GetWantEatIdea()
{
    // Asking for the idea may settle the craving, which is why this method is not const.
    // GetNoEatIdea draws nothing and returns an empty string until a craving exists.
    PickWantEat();
    const SCravingRule* rule = FindCraving(m_nWantEat);
    return rule ? rule->idea : "";
}

std::string StructNeeds::GetNoEatIdea() const
{
    const SCravingRule* rule = FindCraving(m_nWantEat);
    return rule ? rule->noIdea : "";
}

void StructNeeds::SaveToXml(TiXmlElement& element) const
{
    // TinyXML inserts a copy of the element passed in, so the attributes have to be set on the
    // returned one.
    TiXmlElement* needs = element.InsertEndChild(TiXmlElement(kNeedsElement))->ToElement();
    needs->SetAttribute("Hunger", FloatToString(m_fHunger));
    needs->SetAttribute("Thirst", FloatToString(m_fThirst));
    needs->SetAttribute("Vivacity", FloatToString(m_fVivacity));
    needs->SetAttribute("Tiredness", FloatToString(m_fTiredness));
    needs->SetAttribute("WantEat", GetGameDataManager().GetWantEatName(m_nWantEat));
}

// A missing element or attribute is no error and leaves the present value as it is. A number that
// cannot be read stops the loading with false, and the needs read before it keep their new values.
bool StructNeeds::LoadFromXml(const TiXmlElement& element)
{
    const TiXmlElement* needs = element.FirstChildElement(kNeedsElement);
    if (!needs)
        return true;
    const std::pair<const char*, void (StructNeeds::*)(float)> setters[] = {
        {"Hunger", &StructNeeds::SetHunger},
        {"Thirst", &StructNeeds::SetThirst},
        {"Vivacity", &StructNeeds::SetVivacity},
        {"Tiredness", &StructNeeds::SetTiredness}};
    for (const auto& [name, set] : setters)
    {
        if (!needs->Attribute(name))
            continue;
        float value = 0.0f;
        if (!ReadDocumentFloat(*needs, name, value))
            return false;
        (this->*set)(value);
    }
    // The craving is stored by name, so it is turned back into its number here.
    if (const char* craving = needs->Attribute("WantEat"))
        m_nWantEat = GetGameDataManager().GetWantEatByName(craving);
    return true;
}

} // namespace QLMFramework
