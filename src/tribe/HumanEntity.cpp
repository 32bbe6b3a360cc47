#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/gui/BodyRotatedEntity.h"
#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "objects/Object.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include <tinyxml.h>

namespace QLMFramework
{

namespace
{

// The figure's frames are 140 x 340 with the hot spot at (-200, 30); its axis is x 70 and its
// feet stand at y 335. Sixteen frames make one turn, two per facing.
constexpr float kFigureScale = 0.3f;
constexpr float kFigureHotX = -200.0f;
constexpr float kFigureHotY = 30.0f;
constexpr float kFigureAxisX = 70.0f;
constexpr float kFigureFeetY = 335.0f;
// The feet below the person's position (its cell anchor).
constexpr float kFeetBelowAnchor = 50.0f;
constexpr int kFramesPerFacing = 2;
constexpr std::uint32_t kUntinted = 0xFFFFFFFF;

const char* const kNeedsElement = "needs";
const char* const kProfessionElement = "proffesion";
const char* const kFamilyElement = "family";
const char* const kMemberElement = "member";
const char* const kIllElement = "ill";
// Far more relatives than a life on the island gathers.
constexpr std::size_t kMaxFamilyMembers = 256;

float ClampNeed(float value)
{
    return std::clamp(value, 0.0f, StructNeeds::kFull);
}

// What the figure's part names and the parts drawn depend on; the tints are read as drawn.
bool SameFigure(const SHumanLook& a, const SHumanLook& b)
{
    return a.m_bSex == b.m_bSex && a.m_nFace == b.m_nFace && a.m_Hair.m_nType == b.m_Hair.m_nType &&
           a.m_Dress.m_nType == b.m_Dress.m_nType && a.m_Hair.m_sCorrection == b.m_Hair.m_sCorrection;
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

void SHumanMusic::SetPackage(bool male, std::int32_t package)
{
    m_bMale = male;
    if (package < 1 || package > kPackages)
    {
        LogDataProblem("Voice package " + std::to_string(package) + " does not exist; package 1 is used");
        package = 1;
    }
    m_nPackage = package;
}

void StructFamily::RemoveMember(std::int32_t id)
{
    const auto found = std::find_if(m_Members.begin(), m_Members.end(),
                                    [id](const SFamilyMember& member) { return member.m_nId == id; });
    if (found != m_Members.end())
        m_Members.erase(found);
}

CHumanEntity::CHumanEntity(CNet* net, std::int32_t id, const SHumanLook& look, float age, bool hidden,
                           const CVector& cell, const std::string& name)
    : m_pNet(net), m_nId(id), m_Look(look), m_fAge(age), m_bHidden(hidden), m_Cell(cell), m_sName(name)
{
    // The body hangs from a point two cells above its cell; the feet stand on the cell.
    SetPosition(cell.x * 20.0f + 10.0f, (cell.y - 2.0f) * 20.0f);
    OnPositionChanged();
    BuildFigure();
}

// Positional sounds --------------------------------------------------------------------------------
// The net may be gone by now, so the world is reached through the parent, which a world deleted
// first has cleared (and it dropped its sounds then).
CHumanEntity::~CHumanEntity()
{
    if (auto* world = dynamic_cast<CTerrainEntity*>(m_pParent))
        world->RemoveAmbientSoundEmitter(this);
}

// A person emits only into the world that is its parent, so its destructor can reach that world.
void CHumanEntity::PlayPositionalSound(CSoundTrack* track)
{
    CTerrainEntity* world = m_pNet ? m_pNet->m_pWorld : nullptr;
    if (track && world && m_pParent == world)
        world->AddAmbientSoundEmitter(track, this);
}

void CHumanEntity::UpdateDepth()
{
    SetDepth(m_Cell.y / 10.0f + m_Cell.x * 0.00001f);
}

void CHumanEntity::PairWith(CHumanEntity& other, bool /*kiss*/)
{
    m_Family.AddMember({IsMale() ? WIFE : HUSBAND, other.GetId()});
    other.m_Family.AddMember({other.IsMale() ? WIFE : HUSBAND, GetId()});
}

void CHumanEntity::SetLook(const SHumanLook& look)
{
    m_Look = look;
    BuildFigure();
}

void CHumanEntity::BuildFigure()
{
    m_FigureLook = m_Look;
    m_Figure.clear();
    const std::string& correction = m_Look.m_Hair.m_sCorrection;
    const bool bald = correction == "without";
    // Back to front, as the figure's parts are layered.
    if (!bald)
        m_Figure.push_back({CBodyRotatedEntity::GetHairBackName(m_Look), TINT_HAIR});
    m_Figure.push_back({CBodyRotatedEntity::GetFaceName(m_Look), TINT_BODY});
    m_Figure.push_back({CBodyRotatedEntity::GetBodyName(m_Look), TINT_BODY});
    m_Figure.push_back({CBodyRotatedEntity::GetDressName(m_Look), TINT_DRESS});
    if (!bald)
        m_Figure.push_back({CBodyRotatedEntity::GetHairFrontName(m_Look), TINT_HAIR});
    if (correction == "bone")
        m_Figure.push_back({"ManHairBone_0_Interface", TINT_NONE});
    else if (correction == "flower")
        m_Figure.push_back({"WomanHairFlower_2_Interface", TINT_NONE});
}

void CHumanEntity::Render()
{
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    if (!resources)
        return;
    if (!SameFigure(m_Look, m_FigureLook))
        BuildFigure();
    const float x = GetWorldX() - (kFigureAxisX - kFigureHotX) * kFigureScale;
    const float y = GetWorldY() + kFeetBelowAnchor - (kFigureFeetY - kFigureHotY) * kFigureScale;
    const int frame = m_nDirection * kFramesPerFacing;
    const std::uint32_t alpha = static_cast<std::uint32_t>(GetWorldAlpha() * 255.0f) << 24;
    const std::uint32_t tints[] = {m_Look.m_Hair.m_nColor, m_Look.m_nBodyColor, m_Look.m_Dress.m_nColor,
                                   kUntinted};
    for (const SFigurePart& figurePart : m_Figure)
    {
        if (CAnimation* part = resources->GetAnimation(figurePart.name))
        {
            part->SetFrame(frame);
            part->SetColor(alpha | (tints[figurePart.tint] & 0x00FFFFFFu));
            part->RenderEx(x, y, 0.0f, kFigureScale, kFigureScale);
        }
    }
}

int CHumanEntity::GetCellDistance(const CVector& cell) const
{
    return static_cast<int>(std::fabs(m_Cell.x - cell.x) + std::fabs(m_Cell.y - cell.y));
}

bool CHumanEntity::AddCommand(std::unique_ptr<SHumanCommand> command)
{
    if (!command)
        return false;
    if (command->state == 0)
        m_Commands.push_front(std::move(command));
    else
    {
        m_Commands.clear();
        m_Commands.push_back(std::move(command));
    }
    return true;
}

void CHumanEntity::CancelJointCommands()
{
    std::erase_if(m_Commands, [](const std::unique_ptr<SHumanCommand>& command)
                  { return command->partnerId.has_value(); });
}

std::int32_t CHumanEntity::FindNeedCommand() const
{
    for (const auto& command : m_Commands)
    {
        if (command->state == 0)
            return command->humanState;
    }
    return NONE_STATE;
}

bool CHumanEntity::HasCommand(std::int32_t state) const
{
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [state](const auto& command) { return command->humanState == state; });
}

bool CHumanEntity::HasCommandCellAt(const CVector& cell) const
{
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [&cell](const auto& command)
                       { return command->cell.x == cell.x && command->cell.y == cell.y; });
}

bool CHumanEntity::HasCommandApproachAt(const CVector& cell) const
{
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [&cell](const auto& command)
                       { return command->approach.x == cell.x && command->approach.y == cell.y; });
}

// Needs go to the front of the queue, once: the person's own choice of place comes with the
// tribe's behaviour; until then (-1, -1) stands for it.
void CHumanEntity::QueueNeed(std::int32_t state, const CVector& cell)
{
    if (!HasCommand(state))
        AddCommand(std::make_unique<SHumanCommand>(0, state, cell));
}

void CHumanEntity::QueueEat(const CVector* cell)
{
    QueueNeed(EAT_STATE, cell ? *cell : CVector(-1.0f, -1.0f));
}

void CHumanEntity::QueueDrink(const CVector* cell)
{
    QueueNeed(DRINK_STATE, cell ? *cell : CVector(-1.0f, -1.0f));
}

void CHumanEntity::QueueSleep(const CVector& cell)
{
    QueueNeed(SLEEPING_STATE, cell);
}

void CHumanEntity::QueueIntercourse(const std::int32_t* partnerId)
{
    if (HasCommand(INTERCOURSE_STATE))
        return;
    std::optional<std::int32_t> partner;
    if (partnerId)
        partner = *partnerId;
    AddCommand(std::make_unique<SHumanCommand>(0, INTERCOURSE_STATE, partner));
}

void CHumanEntity::WalkToKindergarten()
{
    AddCommand(std::make_unique<SHumanCommand>(1, WALK_KINDERGARTEN_STATE, CVector(-1.0f, -1.0f)));
}

bool CHumanEntity::IsMouseOver()
{
    if (!m_pEngine)
        return false;
    const float x = m_pEngine->m_fMouseX - GetWorldX();
    const float y = m_pEngine->m_fMouseY - GetWorldY();
    return x >= m_BodyBox.x1 && x < m_BodyBox.x2 && y >= m_BodyBox.y1 && y < m_BodyBox.y2;
}

void CHumanEntity::ShowIdea(const std::string& sprite, float seconds)
{
    m_sIdea = sprite;
    m_fIdeaTime = seconds;
}

// The voices come with the tribe's sounds.
void CHumanEntity::PlayGoVoice() {}

void CHumanEntity::SetDirection(std::int32_t direction)
{
    if (direction < 0 || direction > 7)
    {
        LogDataProblem("Facing " + std::to_string(direction) + " does not exist; the person keeps its own");
        return;
    }
    m_nDirection = direction;
}

bool CHumanEntity::SaveToXml(TiXmlElement& element) const
{
    TiXmlElement* needs = element.InsertEndChild(TiXmlElement(kNeedsElement))->ToElement();
    needs->SetAttribute("Hunger", FloatToString(m_Needs.m_fHunger));
    needs->SetAttribute("Thirst", FloatToString(m_Needs.m_fThirst));
    needs->SetAttribute("Vivacity", FloatToString(m_Needs.m_fVivacity));
    needs->SetAttribute("Tiredness", FloatToString(m_Needs.m_fTiredness));
    element.InsertEndChild(TiXmlElement(kProfessionElement))
        ->ToElement()
        ->SetAttribute("Shaman", BoolToString(m_Profession.IsShaman()));
    TiXmlElement* family = element.InsertEndChild(TiXmlElement(kFamilyElement))->ToElement();
    for (const SFamilyMember& member : m_Family.m_Members)
        member.SaveToXml(*family->InsertEndChild(TiXmlElement(kMemberElement))->ToElement());
    TiXmlElement ill(kIllElement);
    ill.InsertEndChild(TiXmlText(BoolToString(m_bIll).c_str()));
    element.InsertEndChild(ill);
    element.SetAttribute("Music", IntToString(m_Music.m_nPackage));
    return true;
}

// A missing record leaves its part of the person as it is.
bool CHumanEntity::LoadFromXml(const TiXmlElement& element)
{
    if (const TiXmlElement* needs = element.FirstChildElement(kNeedsElement))
    {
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
            (m_Needs.*set)(value);
        }
    }
    if (const TiXmlElement* profession = element.FirstChildElement(kProfessionElement))
    {
        if (const char* shaman = profession->Attribute("Shaman"))
            m_Profession.SetShaman(StringToInt(shaman) != 0);
    }
    if (const TiXmlElement* family = element.FirstChildElement(kFamilyElement))
    {
        for (const TiXmlElement* saved = family->FirstChildElement(kMemberElement); saved;
             saved = saved->NextSiblingElement(kMemberElement))
        {
            if (m_Family.m_Members.size() >= kMaxFamilyMembers)
                return false;
            SFamilyMember member;
            member.LoadFromXml(*saved);
            m_Family.AddMember(member);
        }
    }
    const TiXmlElement* ill = element.FirstChildElement(kIllElement);
    if (ill && ill->GetText())
        m_bIll = StringToBool(ill->GetText());
    return true;
}

} // namespace QLMFramework
