#include "objects/Garden.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/Conversions.h"
#include "framework/util/StringManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ParticleSystem.h"
#include "kit/Sprite.h"
#include "ui/PanelSmileEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace QLMFramework
{

namespace
{

constexpr int kGrowthTimerId = 11;
constexpr float kGrowthSeconds = 120.0f;
constexpr float kRipeDepth = 0.00001f;

constexpr float kBakingSeconds = 50.0f;
// A particle system's emission lifetime that runs until stopped.
constexpr float kEndlessEmission = -1.0f;
constexpr float kEmitterDepth = 0.0001f;

constexpr int kWorkTimerId = 5;
constexpr float kWorkSeconds = 25.0f;
constexpr float kSprayDepth = 0.00005f;

constexpr float kHintDepth = 0.0001f;
// Far beyond what an island gathers; keeps the counts' additions within range.
constexpr std::int32_t kMostInDocument = 1000000;

const SEmitterLook kSmoke{"data\\Particle\\smoke_oven.psi", "PartSmokeOven", {2.0f, -72.0f}};
const SEmitterLook kFire{"data\\Particle\\fire_oven.psi", "PartFireOven", {0.0f, 35.0f}};
const char* const kSprayFile = "data\\Particle\\part_spray_mill.psi";
const char* const kSpraySprite = "PartSprayMill";
const CVector kSprayPlaces[] = {{-115.0f, 30.0f}, {-95.0f, 30.0f}};

// A hover icon over a building with a count of its goods.
struct SHintLook
{
    const char* pSprite;
    CVector at;
    const char* pTextKey;
};

const SHintLook kOvenMealHint{"ToolsBagMini", {-40.0f, 35.0f}, "TEXT_MEAL"};
const SHintLook kOvenBreadHint{"InterfaceBread", {0.0f, 66.0f}, "TEXT_BREAD"};
const SHintLook kMillMealHint{"ToolsBagMini", {100.0f, -15.0f}, "TEXT_MEAL"};

// The hint in place of the old one: the count, "*" and the goods' name; none for a count that is
// not shown.
void ReplaceHint(CObject& owner, CPanelSmileEntity*& hint, const SHintLook& look, std::int32_t count,
                 bool shown)
{
    KillChild(hint);
    EntityManager* manager = ManagerOf(owner);
    if (!shown || !manager)
        return;
    hint = new CPanelSmileEntity(FindScriptSprite(owner.m_pEngine, look.pSprite));
    hint->SetParent(&owner);
    hint->SetPosition(look.at.x, look.at.y);
    hint->SetDepth(kHintDepth);
    const StringManager* strings = owner.m_pEngine->m_pStringManager;
    hint->SetDetailText(IntToString(count) + "*" + (strings ? strings->GetText(look.pTextKey) : ""));
    manager->AddEntity(hint);
}

// A copy of the named sprite of the resource script; none when the script lacks it.
std::unique_ptr<CSprite> CopyScriptSprite(CEngine* engine, const char* name)
{
    const CSprite* named = FindScriptSprite(engine, name);
    return named ? std::make_unique<CSprite>(*named) : nullptr;
}

// False when the count is missing or more than an island could hold.
bool ReadCount(const TiXmlElement& element, const char* name, std::int32_t& count)
{
    return ReadDocumentInt(element, name, count) && count <= kMostInDocument;
}

// Where a building keeps its two counts of goods in the island document: a child element of its own.
struct SCountNames
{
    const char* pElement;
    const char* pFirst;
    const char* pSecond;
};

const SCountNames kOvenCounts{"oven", "Meal", "Patty"};
const SCountNames kMillCounts{"mill", "Wheat", "Meal"};

// The child as written, for what else the building keeps there.
TiXmlElement& AppendCounts(TiXmlElement& element, const SCountNames& names, std::int32_t first,
                           std::int32_t second)
{
    TiXmlElement counts(names.pElement);
    counts.SetAttribute(names.pFirst, IntToString(first));
    counts.SetAttribute(names.pSecond, IntToString(second));
    return *element.InsertEndChild(counts)->ToElement();
}

// Without the child the counts stay as they are; false when the child is damaged.
bool ReadCounts(const TiXmlElement& element, const SCountNames& names, std::int32_t& first,
                std::int32_t& second)
{
    const TiXmlElement* counts = element.FirstChildElement(names.pElement);
    return !counts || (ReadCount(*counts, names.pFirst, first) && ReadCount(*counts, names.pSecond, second));
}

// Unlocked in the active profile; SLevelProgress::SetOpen changes nothing while no game runs. The
// island is not left for the game: mills are also made while an island loads.
void UnlockMiniGame(std::int32_t miniGame)
{
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->OpenMiniGame(miniGame);
}

} // namespace

// Garden -------------------------------------------------------------------------------------------

CGardenEntity::CGardenEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position), m_pSprout(CopyScriptSprite(m_pEngine, "Maize_0")),
      m_pYoung(CopyScriptSprite(m_pEngine, "Maize_1"))
{
    m_pRipe = AddLoopingAnimation(*this, "Maize_2", CVector(0.0f, 0.0f), kRipeDepth);
    SetState(0);
    m_bUpdatable = false;
}

CGardenEntity::~CGardenEntity() = default;

void CGardenEntity::SetState(std::uint32_t state)
{
    m_nState = std::min(state, kRipe);
    KillChild(m_pGrowthTimer);
    if (m_nState == kRipe)
    {
        if (m_pRipe)
            m_pRipe->ShowAndResume();
        return;
    }
    if (m_pRipe)
        m_pRipe->HideAndPause();
    m_pGrowthTimer = StartObjectTimer(*this, kGrowthTimerId, kGrowthSeconds, 0);
}

void CGardenEntity::ResetGrowth()
{
    SetState(0);
}

// A missing growth sprite leaves the building's own picture.
void CGardenEntity::Render()
{
    CSprite* growing = m_nState == 1 ? m_pSprout.get() : m_nState == 2 ? m_pYoung.get() : nullptr;
    if (!growing)
    {
        CObject::Render();
        return;
    }
    DrawSprite(*growing);
    RenderHover(*growing);
}

void CGardenEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    if (timerId != kGrowthTimerId || eventId != kObjectTimerEvent || !m_pGrowthTimer)
        return;
    // The next stage's timer, started while this one fires, counts from the moment it ran out.
    SetState(m_nState + 1);
}

bool CGardenEntity::SaveToXml(TiXmlElement& element)
{
    if (!CObject::SaveToXml(element))
        return false;
    TiXmlElement garden("garden");
    garden.SetAttribute("state", IntToString(static_cast<std::int32_t>(m_nState)));
    if (m_pGrowthTimer)
        garden.SetAttribute("time", FloatToString(m_pGrowthTimer->m_fTime));
    element.InsertEndChild(garden);
    return true;
}

// A ripe garden has no clock to set, so its "time" is not read.
bool CGardenEntity::LoadFromXml(const TiXmlElement& element)
{
    if (!CObject::LoadFromXml(element))
        return false;
    const TiXmlElement* garden = element.FirstChildElement("garden");
    if (!garden)
        return true;
    std::int32_t state = 0;
    if (!ReadDocumentInt(*garden, "state", state) || state < 0)
        return false;
    SetState(static_cast<std::uint32_t>(state));
    if (!m_pGrowthTimer || !garden->Attribute("time"))
        return true;
    float time = 0.0f;
    if (!ReadDocumentFloat(*garden, "time", time))
        return false;
    m_pGrowthTimer->SetTime(time);
    return true;
}

// Oven ---------------------------------------------------------------------------------------------

COvenEntity::~COvenEntity() = default;

void COvenEntity::Update(float dt)
{
    CObject::Update(dt);
    if (m_nMeal >= 1)
    {
        m_fBakedSeconds += dt;
        // The next meal goes in as the bread comes out, so the time beyond one baking is the next's.
        while (m_nMeal >= 1 && m_fBakedSeconds >= kBakingSeconds)
        {
            m_fBakedSeconds -= kBakingSeconds;
            SetMealCount(m_nMeal - 1);
            SetBreadCount(m_nBread + 1);
        }
    }
    if (m_nMeal < 1)
    {
        m_fBakedSeconds = 0.0f;
        KillChild(m_pSmoke);
        KillChild(m_pFire);
    }
    else if (!m_pSmoke)
        LightFire();
}

// The smoke and fire only show the baking: they burn until the oven puts them out.
void COvenEntity::LightFire()
{
    m_pSmoke = AddEmitter<CParticleEntityEx>(*this, kSmoke, kEmitterDepth, kEndlessEmission);
    m_pFire = AddEmitter<CParticleEntityEx>(*this, kFire, kEmitterDepth, kEndlessEmission);
}

void COvenEntity::SetMealCount(std::int32_t meal)
{
    m_nMeal = std::max(meal, 0);
    ReplaceHint(*this, m_pMealHint, kOvenMealHint, m_nMeal - 1, m_nMeal >= 2);
}

void COvenEntity::SetBreadCount(std::int32_t bread)
{
    m_nBread = std::max(bread, 0);
    ReplaceHint(*this, m_pBreadHint, kOvenBreadHint, m_nBread, m_nBread > 0);
}

bool COvenEntity::SaveToXml(TiXmlElement& element)
{
    if (!CObject::SaveToXml(element))
        return false;
    TiXmlElement& counts = AppendCounts(element, kOvenCounts, m_nMeal, m_nBread);
    if (m_nMeal >= 1)
        counts.SetAttribute("time", FloatToString(m_fBakedSeconds));
    return true;
}

// Islands saved before the oven kept its clock have no "time": their meal bakes from the start.
bool COvenEntity::LoadFromXml(const TiXmlElement& element)
{
    std::int32_t meal = m_nMeal;
    std::int32_t bread = m_nBread;
    if (!CObject::LoadFromXml(element) || !ReadCounts(element, kOvenCounts, meal, bread))
        return false;
    float baked = 0.0f;
    const TiXmlElement* counts = element.FirstChildElement(kOvenCounts.pElement);
    if (counts && counts->Attribute("time") && (!ReadDocumentFloat(*counts, "time", baked) || baked < 0.0f))
        return false;
    SetMealCount(meal);
    SetBreadCount(bread);
    m_fBakedSeconds = baked;
    return true;
}

// Mill ---------------------------------------------------------------------------------------------

CMillEntity::CMillEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position)
{
    const CVector origin(0.0f, 0.0f);
    m_pBlades = AddLoopingAnimation(*this, "Blades", origin, -0.00001f);
    m_pInterior = AddLoopingAnimation(*this, "Interior", origin, 0.00001f);
    m_pWheel = AddLoopingAnimation(*this, "Wheel", origin, 0.00002f);
    for (const CVector& place : kSprayPlaces)
        AddSpray(place);
    SetWheatCount(0);
    SetMealCount(0);
    if (GetKind() == MILL)
        UnlockMiniGame(MAGIC_PLACE_TAILS);
}

CMillEntity::~CMillEntity() = default;

void CMillEntity::AddSpray(const CVector& offset)
{
    if (auto* spray = AddEmitter<CParticleEntity>(*this, {kSprayFile, kSpraySprite, offset}, kSprayDepth))
        m_Sprays.push_back(spray);
}

// Idle, the mill lets its sound play out: the world drops a track that is no longer registered
// once it has ended.
void CMillEntity::SetWheatCount(std::int32_t wheat)
{
    m_nWheat = std::max(wheat, 0);
    CAnimEntity* const animations[] = {m_pBlades, m_pInterior, m_pWheel};
    if (m_nWheat == 0)
    {
        for (CAnimEntity* animation : animations)
        {
            if (animation)
                animation->Pause();
        }
        for (CParticleEntity* spray : m_Sprays)
            spray->HideAndPause();
        m_pAmbientTrack = nullptr;
        return;
    }
    if (!m_pWorkTimer)
        m_pWorkTimer = StartObjectTimer(*this, kWorkTimerId, kWorkSeconds, 0);
    for (CAnimEntity* animation : animations)
    {
        if (animation)
            animation->Resume();
    }
    for (CParticleEntity* spray : m_Sprays)
    {
        spray->ShowAndResume();
        spray->Fire();
    }
    const AudioManager* audio = m_pEngine ? m_pEngine->m_pAudioManager : nullptr;
    m_pAmbientTrack = audio ? audio->FindSound("MillWork") : nullptr;
}

void CMillEntity::SetMealCount(std::int32_t meal)
{
    m_nMeal = std::max(meal, 0);
    ReplaceHint(*this, m_pMealHint, kMillMealHint, m_nMeal, m_nMeal > 0);
}

void CMillEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    if (timerId != kWorkTimerId || eventId != kObjectTimerEvent)
        return;
    // The next sack's timer, started while this one fires, counts from the moment it ended.
    KillChild(m_pWorkTimer);
    SetWheatCount(m_nWheat - 1);
    SetMealCount(m_nMeal + 1);
}

bool CMillEntity::SaveToXml(TiXmlElement& element)
{
    if (!CObject::SaveToXml(element))
        return false;
    AppendCounts(element, kMillCounts, m_nWheat, m_nMeal);
    return true;
}

bool CMillEntity::LoadFromXml(const TiXmlElement& element)
{
    std::int32_t wheat = m_nWheat;
    std::int32_t meal = m_nMeal;
    if (!CObject::LoadFromXml(element) || !ReadCounts(element, kMillCounts, wheat, meal))
        return false;
    SetWheatCount(wheat);
    SetMealCount(meal);
    return true;
}

} // namespace QLMFramework
