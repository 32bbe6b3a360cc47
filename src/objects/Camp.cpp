#include "objects/Camp.h"

#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/Conversions.h"
#include "framework/util/Random.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

const char* const kCampElement = "camp";

// The rack holds five bundles, the first 90 pixels left of the camp, the next ones 20 further right.
constexpr std::int32_t kMostTufts = 5;
constexpr float kFirstTuftX = -90.0f;
constexpr float kTuftSpacing = 20.0f;
constexpr float kTuftY = -35.0f;

const SEmitterLook kFire{"data\\Particle\\fire_camp.psi", "PartFireCamp", {77.0f, 2.0f}};
constexpr float kFireDepth = 0.0001f;

constexpr int kIllnessTimerId = 2;
constexpr float kIllnessSeconds = 900.0f;
// Children of ten and below never fall ill at the camp.
constexpr float kOldestSpared = 10.0f;
// A draw from 0 to 100 above this makes the person ill.
constexpr int kHighestHealthyDraw = 85;

// The outline's alpha at full world alpha.
constexpr float kOutlineAlpha = 155.0f;

// Whether the illness check may pick the person: not the shaman, nobody ill already, no child and
// nobody on the way to a need.
bool MayFallIll(const CHumanEntity& person)
{
    return !person.IsShaman() && !person.IsIll() && person.GetAge() > kOldestSpared &&
           person.FindNeedCommand() == NONE_STATE;
}

} // namespace

// Camp ---------------------------------------------------------------------------------------------

CCampEntity::CCampEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position)
{
    if (const CSprite* grass = FindScriptSprite(m_pEngine, "CampGrass"))
        m_pGrass = std::make_unique<CSprite>(*grass);
    m_pIllnessTimer = StartObjectTimer(*this, kIllnessTimerId, kIllnessSeconds, CTimer::MODE_LOOP);
}

CCampEntity::~CCampEntity() = default;

void CCampEntity::Render()
{
    const float x = GetWorldX(), y = GetWorldY();
    const float scaleX = GetWorldScaleX(), scaleY = GetWorldScaleY();
    CObject::Render();
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    if (!m_pGrass || !profile)
        return;
    const std::int32_t tufts = std::min(profile->m_Cargo.GetGrass(), kMostTufts);
    m_pGrass->SetColor(AlphaByte(GetWorldAlpha(), 255.0f) | 0x00FFFFFFu);
    for (std::int32_t i = 0; i < tufts; ++i)
    {
        const float left = kFirstTuftX + kTuftSpacing * static_cast<float>(i);
        m_pGrass->RenderEx(x + left * scaleX, y + kTuftY * scaleY, 0.0f, scaleX, scaleY);
    }
}

void CCampEntity::LightFire()
{
    KillChild(m_pFire);
    m_pFire = AddEmitter<CParticleEntityEx>(*this, kFire, kFireDepth);
    if (!m_pFire)
        return;
    const AudioManager* audio = AudioOf(*this);
    SetAmbientTrack(audio ? audio->FindSound("FireCamp") : nullptr);
}

// The search ends with the first person who falls ill; nobody else draws in that check.
void CCampEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    if (timerId != kIllnessTimerId || eventId != kObjectTimerEvent || !m_pTerrain)
        return;
    for (CHumanEntity* person : m_pTerrain->m_Humans)
    {
        if (!MayFallIll(*person) || DrawRandomInt(0, 100) <= kHighestHealthyDraw)
            continue;
        person->SetIll(true);
        person->WalkToRandomCell(10, 10);
        return;
    }
}

bool CCampEntity::SaveToXml(TiXmlElement& element)
{
    CObject::SaveToXml(element);
    TiXmlElement camp(kCampElement);
    camp.SetAttribute("fire", BoolToString(HasFire()));
    camp.SetAttribute("ill", FloatToString(m_pIllnessTimer ? m_pIllnessTimer->m_fTime : 0.0f));
    element.InsertEndChild(camp);
    return true;
}

// Everything is read before anything changes. A missing attribute is a dark fire or a clock at 0.
bool CCampEntity::LoadFromXml(const TiXmlElement& element)
{
    const TiXmlElement* camp = element.FirstChildElement(kCampElement);
    if (!camp)
        return true;
    float clock = 0.0f;
    if (camp->Attribute("ill") && !ReadDocumentFloat(*camp, "ill", clock))
        return false;
    const char* fire = camp->Attribute("fire");
    if (fire && StringToBool(fire))
        LightFire();
    if (m_pIllnessTimer)
        m_pIllnessTimer->SetTime(clock);
    return true;
}

// Bridge -------------------------------------------------------------------------------------------

void CBridgeEntity::RenderHover(CSprite& sprite)
{
    if (IsWorldPaused() || !(IsMouseOverSprite(sprite) || IsMouseOverFootprint()))
        return;
    GameDataManager::DrawSpriteOutline(sprite, GetWorldX(), GetWorldY(), m_fScaleX,
                                       AlphaByte(GetWorldAlpha(), kOutlineAlpha) | 0x00FFFFFFu);
}

bool CBridgeEntity::IsMouseOver()
{
    return CObject::IsMouseOver() || IsMouseOverFootprint();
}

} // namespace QLMFramework
