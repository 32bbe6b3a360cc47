/*
 * Keeps the island's tribe: it adds, removes, names, counts and finds the people listed in
 * m_Humans, and resets them for a new game. Births and arrivals take the same path: draw a look
 * for the chosen sex, pick a free name, take the next id, then call AddHuman, which hands the
 * person to the entity manager and appends it to m_Humans. The choices of sex, name, id and voice
 * read that same list, so one person has to be listed before the next is drawn. Family ties are
 * stored as ids rather than pointers, and RemoveHuman clears them from the rest of the tribe.
 */
#include "world/TerrainEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/Conversions.h"
#include "framework/util/Random.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Object.h"
#include "objects/Pterodactyl.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace QLMFramework
{

namespace
{

// Bounds for the random life span, drawn when a person is added and drawn again for the whole
// tribe by PrepareNewGame.
constexpr float kLifeSpanMin = 43.0f;
constexpr float kLifeSpanMax = 50.0f;
constexpr float kBabyAge = 0.01f;
constexpr float kNewcomerAge = 16.1f;
// The limit itself is no longer a child: CountChildren counts ages strictly below it, so a baby at
// 0.01 counts and a newcomer at 16.1 does not.
constexpr float kChildAge = 10.0f;
constexpr float kHumanLayer = 10.0f;
// Newcomers land by the east shore and walk inland to the village.
const CVector kArrivalCell(151.0f, 80.0f);
const CVector kManWalkTarget(110.0f, 80.0f);
const CVector kWomanWalkTarget(108.0f, 80.0f);
constexpr int kWalkRadius = 10;
// The start of a new game: what the tribe finds in store and the shaman's first experience.
constexpr std::int32_t kStartWood = 65;
constexpr std::int32_t kStartStones = 65;
constexpr std::int32_t kStartSkins = 12;
constexpr std::int32_t kStartExperience = 50;
// Stands in when the name list is used up, so several people can carry it at once.
const char* const kNoName = "NoName";
const char* const kBirthSound = "BirthBaby";

// An index into a list that is not empty.
std::size_t DrawIndex(std::size_t count)
{
    // The upper bound is the last index, so a list of 3 draws from 0 to 2. An empty list would ask
    // for the range 0 to -1, which is why callers test for that first.
    return static_cast<std::size_t>(DrawRandomInt(0, static_cast<int>(count) - 1));
}

// Works from the back: with three values, slot 2 is swapped with one of slots 0 to 2, then slot 1
// with one of slots 0 to 1. Lists of zero or one value are left alone. It advances the std::rand
// sequence, not the one behind DrawRandomInt.
void ShuffleWithCLibrary(std::vector<std::int32_t>& values)
{
    for (std::size_t i = values.size(); i > 1; --i)
        std::swap(values[i - 1], values[static_cast<std::size_t>(std::rand()) % i]);
}

// The packages nobody of that sex speaks with yet; all of them once every one is taken.
std::int32_t ChooseVoicePackage(const std::vector<CHumanEntity*>& humans, bool male)
{
    std::vector<std::int32_t> packages;
    for (std::int32_t package = 1; package <= SHumanMusic::kPackages; ++package)
    {
        const bool used =
            std::any_of(humans.begin(), humans.end(),
                        [male, package](const CHumanEntity* human)
                        { return human->IsMale() == male && human->m_Music.m_nPackage == package; });
        if (!used)
            packages.push_back(package);
    }
    if (packages.empty())
    {
        // Packages are numbered from 1, so the refill runs from 1 to kPackages inclusive. It also
        // keeps DrawIndex below from being given an empty list.
        for (std::int32_t package = 1; package <= SHumanMusic::kPackages; ++package)
            packages.push_back(package);
    }
    ShuffleWithCLibrary(packages);
    return packages[DrawIndex(packages.size())];
}

// AddHuman takes a number outside this range as a request to choose one itself; AddBaby and
// CreateNewFamily pass -1 for that.
bool IsVoicePackage(std::int32_t package)
{
    return package >= 1 && package <= SHumanMusic::kPackages;
}

// True as soon as one queued command of one person passes the test. People with an empty queue add
// nothing, and an empty tribe gives false.
template <class TCommandTest>
bool AnyQueuedCommand(const std::vector<CHumanEntity*>& humans, TCommandTest test)
{
    return std::any_of(humans.begin(), humans.end(),
                       [&test](const CHumanEntity* human)
                       {
                           const auto& commands = human->GetCommands();
                           return std::any_of(commands.begin(), commands.end(),
                                              [&test](const std::unique_ptr<SHumanCommand>& command)
                                              { return test(*command); });
                       });
}

// When several people match, the one nearest the front of the list wins, which for m_Humans means
// the one added earliest. Gives null when nobody matches.
template <class TPersonTest>
CHumanEntity* FindFirst(const std::vector<CHumanEntity*>& humans, TPersonTest test)
{
    const auto found = std::find_if(humans.begin(), humans.end(), test);
    return found != humans.end() ? *found : nullptr;
}

} // namespace

// Returns null when there is no engine or entity manager, so callers have to check before touching
// the person. The id is taken as given and not compared with the others; GetNextHumanId supplies
// one that is free.
CHumanEntity* CTerrainEntity::AddHuman(const CVector& cell, std::int32_t id, float age, bool hidden,
                                       const SHumanLook& look, const std::string& name,
                                       std::int32_t voicePackage)
{
    // The entity manager owns every person; without one nobody would ever delete it.
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!manager)
        return nullptr;
    auto* person = new CHumanEntity(m_pNet, id, look, age, hidden, cell, name);
    person->SetParent(this);
    person->SetLayer(kHumanLayer);
    person->UpdateDepth();
    person->SetLifeSpan(DrawRandomFloat(kLifeSpanMin, kLifeSpanMax));
    manager->AddEntity(person);

    // The package is chosen before the person joins m_Humans, so the newcomer's own unset voice is
    // not counted among those in use.
    const std::int32_t package =
        IsVoicePackage(voicePackage) ? voicePackage : ChooseVoicePackage(m_Humans, look.m_bSex);
    person->m_Music.SetPackage(look.m_bSex, package);

    m_Humans.push_back(person);
    return person;
}

// An unknown id changes nothing. The person's cell and hidden flag are still needed to clear the
// ground mark, so Kill and the removal from the list come last.
void CTerrainEntity::RemoveHuman(std::int32_t id)
{
    const auto found = std::find_if(m_Humans.begin(), m_Humans.end(),
                                    [id](const CHumanEntity* human) { return human->GetId() == id; });
    if (found == m_Humans.end())
        return;
    CHumanEntity* person = *found;
    // Ids come back into use: once the holder of the largest id is gone, GetNextHumanId gives that
    // number to the next person. A tie left behind would then point at a stranger.
    for (CHumanEntity* human : m_Humans)
        human->RemoveMember(id);
    RemoveAmbientSoundEmitter(person);

    // The mark AddHuman made goes with the person, unless somebody else still stands there.
    const int x = CutToInt(person->GetCell().x);
    const int y = CutToInt(person->GetCell().y);
    const bool sharedCell =
        std::any_of(m_Humans.begin(), m_Humans.end(),
                    [person](const CHumanEntity* other) {
                        return other != person && !other->m_bHidden && other->GetCell() == person->GetCell();
                    });
    if (!person->m_bHidden && !sharedCell && IsCellInside(x, y))
    {
        STerrainCell& standing = m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        // Just a HUMAN mark is wiped; if the cell has since been given another kind, that kind
        // stays.
        if (standing.kind == HUMAN)
            standing.kind = NONE;
    }

    person->Kill();
    m_Humans.erase(found);
}

// The sex in look is an input and has to be set before the call, since it selects the men's or the
// women's lists. The result is true in every case.
bool CTerrainEntity::RandomizeAppearance(SHumanLook& look)
{
    const GameDataManager& data = GetGameDataManager();
    const bool male = look.m_bSex;
    const std::vector<SDress>& dresses = male ? data.m_ManDresses : data.m_WomanDresses;
    const std::vector<SDress>& hairs = male ? data.m_ManHairs : data.m_WomanHairs;
    const std::vector<std::uint32_t>& colours = male ? data.m_ManBodyColors : data.m_WomanBodyColors;
    // A list the dress files left empty keeps the look's own variant; the core draws nothing for
    // it either way.
    if (!dresses.empty())
        look.m_Dress = dresses[DrawIndex(dresses.size())];
    if (!hairs.empty())
        look.m_Hair = hairs[DrawIndex(hairs.size())];
    if (!colours.empty())
        look.m_nBodyColor = colours[DrawIndex(colours.size())];
    look.m_nFace = DrawRandomInt(0, SHumanLook::FaceCount(male) - 1);
    return true;
}

// Resets the people already on the island and then gives out roles in a fixed order: shaman first,
// then names, then one couple. Later steps depend on earlier ones, as the naming skips the shaman.
void CTerrainEntity::PrepareNewGame()
{
    for (CHumanEntity* person : m_Humans)
    {
        person->Fill();
        person->Clear();
        // Clears the mark from everybody, so the person picked further down is the one shaman and
        // the naming loop can tell who that is.
        person->SetShaman(false);
        person->ClearCommands();
        person->SetLifeSpan(DrawRandomFloat(kLifeSpanMin, kLifeSpanMax));
    }
    // The map editor and tools run without a player: there is no stock to fill and no shaman.
    if (m_pProfile)
    {
        m_pProfile->m_Cargo.AddWood(kStartWood);
        m_pProfile->m_Cargo.AddStones(kStartStones);
        m_pProfile->m_Cargo.AddSkins(kStartSkins);
        m_pProfile->SetExperience(kStartExperience);
    }
    for (CObject* object : m_Objects)
    {
        if (object->GetKind() != PTERODACTYL_NEST)
            continue;
        if (auto* nest = dynamic_cast<CNestPterodactlyEntity*>(object))
            nest->PutStone(false);
    }
    if (m_pProfile)
    {
        const bool male = m_pProfile->m_Look.m_bSex;
        // The first person of the player's own sex takes over the profile's look and name. If
        // there is none, the game starts without a shaman and the whole tribe gets drawn names.
        if (CHumanEntity* shaman =
                FindFirst(m_Humans, [male](const CHumanEntity* human) { return human->IsMale() == male; }))
        {
            shaman->SetLook(m_pProfile->m_Look);
            shaman->SetShaman(true);
            shaman->SetName(m_pProfile->GetName());
        }
    }
    // The names are set one by one because PickFreeHumanName reads the current names from
    // m_Humans: a name given earlier in this loop, or to the shaman, is already taken for the next
    // person.
    for (CHumanEntity* person : m_Humans)
    {
        if (!person->IsShaman())
            person->SetName(PickFreeHumanName(person->IsMale()));
    }
    // Searches from the back while the shaman was taken from the front. With men A and B, woman C
    // and a male player, A becomes shaman and B is paired with C; with A as the one man, the
    // shaman himself is paired.
    const auto lastOfSex = [this](bool male)
    {
        const auto found =
            std::find_if(m_Humans.rbegin(), m_Humans.rend(),
                         [male](const CHumanEntity* human) { return human->IsMale() == male; });
        return found != m_Humans.rend() ? *found : nullptr;
    };
    CHumanEntity* husband = lastOfSex(true);
    CHumanEntity* wife = lastOfSex(false);
    if (husband && wife)
        husband->PairWith(*wife, false);
}

// One more than the largest id in use: ids 3 and 7 give 8, and an empty tribe gives 1.
std::int32_t CTerrainEntity::GetNextHumanId() const
{
    std::int32_t largest = 0;
    for (const CHumanEntity* human : m_Humans)
        largest = std::max(largest, human->GetId());
    if (largest < std::numeric_limits<std::int32_t>::max())
        return largest + 1;
    // A saved game can hold the largest id there is; counting past it would overflow, so the
    // smallest id nobody has is handed out instead.
    std::int32_t id = 1;
    // Ends after at most one step more than there are people: with ids 1, 2 and the largest
    // possible one, it stops at 3.
    while (FindHumanById(id))
        ++id;
    return id;
}

int CTerrainEntity::CountHumansOfSex(bool male) const
{
    return static_cast<int>(std::count_if(m_Humans.begin(), m_Humans.end(),
                                          [male](const CHumanEntity* human)
                                          { return human->IsMale() == male; }));
}

// Ignores case on both sides, unlike PickFreeHumanName, which compares names exactly.
int CTerrainEntity::CountHumansNamed(const std::string& name) const
{
    const std::string wanted = StringToLower(name);
    return static_cast<int>(std::count_if(m_Humans.begin(), m_Humans.end(),
                                          [&wanted](const CHumanEntity* human)
                                          { return StringToLower(human->GetName()) == wanted; }));
}

int CTerrainEntity::CountChildren() const
{
    return static_cast<int>(std::count_if(m_Humans.begin(), m_Humans.end(),
                                          [](const CHumanEntity* human)
                                          { return human->GetAge() < kChildAge; }));
}

// Gathers pointers into the game data's own name list and copies just the drawn name on return.
// When the list is empty or used up the answer is kNoName.
std::string CTerrainEntity::PickFreeHumanName(bool male) const
{
    const GameDataManager& data = GetGameDataManager();
    const std::vector<std::string>& names = male ? data.m_ManNames : data.m_WomanNames;
    std::vector<const std::string*> free;
    for (const std::string& name : names)
    {
        const bool taken =
            std::any_of(m_Humans.begin(), m_Humans.end(),
                        [&name](const CHumanEntity* human) { return human->GetName() == name; });
        if (!taken)
            free.push_back(&name);
    }
    if (free.empty())
        return kNoName;
    return *free[DrawIndex(free.size())];
}

CHumanEntity* CTerrainEntity::FindHumanById(std::int32_t id) const
{
    return FindFirst(m_Humans, [id](const CHumanEntity* human) { return human->GetId() == id; });
}

CHumanEntity* CTerrainEntity::FindShaman() const
{
    return FindFirst(m_Humans, [](const CHumanEntity* human) { return human->IsShaman(); });
}

CHumanEntity* CTerrainEntity::FindSelectedHuman() const
{
    return FindFirst(m_Humans, [](const CHumanEntity* human) { return human->IsSelected(); });
}

CHumanEntity* CTerrainEntity::FindUnselectedHuman() const
{
    return FindFirst(m_Humans, [](const CHumanEntity* human) { return !human->IsSelected(); });
}

// Puts the baby on the cell found nearest to the first parent and records the tie in both
// directions by id. Null means AddHuman failed, and then neither parent has been changed.
CHumanEntity* CTerrainEntity::AddBaby(CHumanEntity& firstParent, CHumanEntity& secondParent)
{
    CVector cell(0.0f, 0.0f);
    m_pNet->FindNearestCellOfKind(firstParent, NONE, cell);
    // The sex is set first because the look and the name are drawn from lists chosen by it. The
    // scarcer sex is born: 3 men and 4 women give a boy, 4 men and 3 women a girl.
    SHumanLook look;
    // A tie gives a boy.
    look.m_bSex = CountHumansOfSex(true) <= CountHumansOfSex(false);
    RandomizeAppearance(look);
    const std::string name = PickFreeHumanName(look.m_bSex);
    CHumanEntity* baby = AddHuman(cell, GetNextHumanId(), kBabyAge, false, look, name, -1);
    if (!baby)
        return nullptr;
    baby->AddMember({PARENT, secondParent.GetId()});
    baby->AddMember({PARENT, firstParent.GetId()});
    firstParent.AddMember({KINDER, baby->GetId()});
    secondParent.AddMember({KINDER, baby->GetId()});
    const AudioManager* audio = m_pEngine ? m_pEngine->m_pAudioManager : nullptr;
    baby->PlayPositionalSound(audio ? audio->FindSound(kBirthSound) : nullptr);
    return baby;
}

// Brings a man and then a woman, who are not paired here. If one of them finds no free cell or
// cannot be added, the loop still goes on to the other.
void CTerrainEntity::CreateNewFamily()
{
    const std::pair<bool, CVector> arrivals[] = {{true, kManWalkTarget}, {false, kWomanWalkTarget}};
    for (const auto& [male, walkTarget] : arrivals)
    {
        CVector cell;
        if (!m_pNet->FindNearestFreeCell(kArrivalCell, cell))
            continue;
        SHumanLook look;
        look.m_bSex = male;
        RandomizeAppearance(look);
        const std::string name = PickFreeHumanName(male);
        CHumanEntity* person = AddHuman(cell, GetNextHumanId(), kNewcomerAge, false, look, name, -1);
        if (!person)
            continue;
        // Without a free cell around the target the newcomer gets no walk command and stays on the
        // arrival cell.
        CVector destination;
        if (m_pNet->PickRandomFreeCell(walkTarget, kWalkRadius, destination))
            person->AddCommand(std::make_unique<SHumanCommand>(1, WALK_STATE, destination));
    }
}

// Looks through the whole tribe's queues, so a person who asks on his own behalf also meets the
// commands he has queued himself.
bool CTerrainEntity::IsApproachPointTaken(const CVector& cell) const
{
    return AnyQueuedCommand(m_Humans,
                            [&cell](const SHumanCommand& command) { return command.approach == cell; });
}

// The same scan against the command's cell instead of its approach point; a cell can be taken in
// one sense and open in the other.
bool CTerrainEntity::IsTargetCellTaken(const CVector& cell) const
{
    return AnyQueuedCommand(m_Humans, [&cell](const SHumanCommand& command) { return command.cell == cell; });
}

} // namespace QLMFramework
