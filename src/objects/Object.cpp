#include "objects/Object.h"

#include "framework/app/Engine.h"
#include "framework/sound/Track.h"
#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <cmath>

namespace QLMFramework
{

namespace
{

constexpr float kObjectLayer = 10.0f;
const char* const kBuildElement = "build_obj";
// Far beyond any position, size, age or amount of an island; keeps float-to-int conversions
// defined.
constexpr float kMaxDocumentNumber = 1.0e6f;

bool IsSaneAmount(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= kMaxDocumentNumber;
}

// A record the construction code can run on: it divides by the work and the stage count and
// replaces the site by the prototype the record names.
bool IsSoundBuildProgress(const SBuildProgress& record)
{
    const float amounts[] = {record.Building, record.MaxWood, record.MaxStones, record.MaxSkines,
                             record.Wood,     record.Stones,  record.Skines};
    for (const float amount : amounts)
    {
        if (!IsSaneAmount(amount))
            return false;
    }
    return IsSaneAmount(record.MaxBuilding) && record.MaxBuilding > 0.0f && record.MaxState >= 1 &&
           record.CurrState >= 0 && record.CurrState < record.MaxState &&
           GetGameDataManager().GetPrototypeById(record.id) != nullptr;
}

CSprite* FindScriptSprite(CEngine* engine, const std::string& name)
{
    ResourceManager* resources = engine ? engine->m_pResourceManager : nullptr;
    return resources ? resources->GetSprite(name) : nullptr;
}

} // namespace

CObject::CObject()
{
    SetLayer(kObjectLayer);
}

CObject::CObject(const SUniqueObject* prototype, float depth, const CVector& position)
    : m_nUniqueId(prototype ? prototype->m_nId : 0), m_pPrototype(prototype),
      m_nResGroup(prototype ? prototype->m_nResGroup : -1)
{
    if (const CSprite* named = prototype ? FindScriptSprite(m_pEngine, prototype->m_sTexture) : nullptr)
    {
        if (prototype->HasTextureRect())
        {
            const CRect& rect = prototype->m_TextureRect;
            m_pSprite = std::make_unique<CSprite>(named->GetTexture(), rect.x1, rect.y1, rect.x2, rect.y2);
            m_pSprite->SetHotSpot(prototype->m_fHotX, prototype->m_fHotY);
        }
        else
            m_pSprite = std::make_unique<CSprite>(*named);
    }
    SetLayer(kObjectLayer);
    SetDepth(depth);
    SetPosition(position.x, position.y);
    OnPositionChanged();
}

// Only a world that is still the parent can be told: a world deleted first has let go of its
// children and dropped its sounds already.
CObject::~CObject()
{
    if (m_pTerrain && m_pParent == m_pTerrain)
        m_pTerrain->RemoveAmbientSoundEmitter(this);
}

// An object emits only into the world that is its parent, so its destructor can reach that world.
void CObject::Update(float /*dt*/)
{
    if (m_pAmbientTrack && m_pTerrain && m_pParent == m_pTerrain)
        m_pTerrain->AddAmbientSoundEmitter(m_pAmbientTrack, this);
}

void CObject::Render()
{
    if (!m_pSprite)
        return;
    const auto alpha = static_cast<std::uint32_t>(GetWorldAlpha() * 255.0f);
    m_pSprite->SetColor((alpha << 24) | 0x00FFFFFFu);
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), 0.0f, GetWorldScaleX(), GetWorldScaleY());
}

void CObject::SetCell(const CVector& cell)
{
    m_Cell = cell;
}

void CObject::SetSelected(bool selected)
{
    m_bSelected = selected;
}

bool CObject::IsMouseOver()
{
    if (!m_pSprite || !m_pEngine)
        return false;
    CRect box;
    m_pSprite->GetBoundingBoxEx(GetWorldX(), GetWorldY(), GetWorldAngle(), m_fScaleX, m_fScaleY, &box);
    const float mx = m_pEngine->m_fMouseX;
    const float my = m_pEngine->m_fMouseY;
    return mx >= box.x1 && mx < box.x2 && my >= box.y1 && my < box.y2;
}

// Stand-ins until the objects flash and ask before they go away.
void CObject::StartBlink() {}

std::int32_t CObject::GetKind()
{
    return m_pPrototype ? m_pPrototype->m_nKind : NONE;
}

bool CObject::SaveToXml(TiXmlElement& element)
{
    element.SetAttribute("i", IntToString(CutToInt(m_Cell.x)));
    element.SetAttribute("j", IntToString(CutToInt(m_Cell.y)));
    element.SetAttribute("id", IntToString(m_nUniqueId));
    if (m_pBuildProgress)
        m_pBuildProgress->SaveToXml(*element.InsertEndChild(TiXmlElement(kBuildElement))->ToElement());
    return true;
}

bool CObject::LoadFromXml(const TiXmlElement& element)
{
    const TiXmlElement* saved = element.FirstChildElement(kBuildElement);
    if (!saved)
        return true;
    auto record = std::make_unique<SBuildProgress>();
    if (!record->LoadFromXml(*saved) || !IsSoundBuildProgress(*record))
        return false;
    m_pBuildProgress = std::move(record);
    return true;
}

void CObject::AskDelete() {}

void CObject::StartConstruction(std::int32_t kind)
{
    const SUniqueObject* target = GetGameDataManager().GetPrototypeByKind(kind);
    if (!target)
        return;
    m_pBuildProgress = std::make_unique<SBuildProgress>();
    m_pBuildProgress->InitFromPrototype(*target);
}

bool CObject::CanBeDestroyed() const
{
    return m_pPrototype && m_pTerrain && m_pTerrain->CanRemoveObjectAt(m_Cell);
}

const SCargo* CObject::GetResourceCargo() const
{
    return m_pPrototype ? &m_pPrototype->m_Resources : nullptr;
}

void CObject::ReleaseSprite()
{
    m_pSprite.reset();
}

void CObject::SetAmbientTrack(CSoundTrack* track)
{
    ReleaseAmbientTrack();
    m_pAmbientTrack = track;
}

void CObject::ReleaseAmbientTrack()
{
    if (!m_pAmbientTrack)
        return;
    m_pAmbientTrack->Stop();
    m_pAmbientTrack = nullptr;
}

void CObject::SetSpriteByName(const std::string& name)
{
    const CSprite* named = FindScriptSprite(m_pEngine, name);
    m_pSprite = named ? std::make_unique<CSprite>(*named) : nullptr;
}

bool ReadDocumentFloat(const TiXmlElement& element, const char* name, float& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    const float read = StringToFloat(text);
    if (!std::isfinite(read) || std::fabs(read) > kMaxDocumentNumber)
        return false;
    value = read;
    return true;
}

bool ReadDocumentInt(const TiXmlElement& element, const char* name, std::int32_t& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    value = StringToInt(text);
    return true;
}

bool IsDocumentGridCell(const CTerrainEntity* world, const CVector& cell)
{
    return world && cell.x == std::trunc(cell.x) && cell.y == std::trunc(cell.y) &&
           world->IsCellInside(CutToInt(cell.x), CutToInt(cell.y));
}

bool ReadDocumentCommand(const TiXmlElement& element, SHumanCommand& command)
{
    const char* const coordinates[] = {"pos_x", "pos_y", "cell_x", "cell_y", "approach_x", "approach_y"};
    for (const char* name : coordinates)
    {
        float value = 0.0f;
        if (!ReadDocumentFloat(element, name, value))
            return false;
    }
    std::int32_t state = 0;
    std::int32_t queueing = 0;
    if (!ReadDocumentInt(element, "HumanState", state) || !ReadDocumentInt(element, "State", queueing) ||
        GetGameDataManager().GetHumanStateName(state).empty())
        return false;
    command.LoadFromXml(element);
    return true;
}

} // namespace QLMFramework
