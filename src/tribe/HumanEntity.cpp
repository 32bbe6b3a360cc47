#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Conversions.h"
#include "framework/util/Random.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "objects/Object.h"
#include "tribe/BodyBacketEntity.h"
#include "tribe/ChooseHumanEntity.h"
#include "tribe/HumanRules.h"
#include "tribe/IdeasEntity.h"
#include "tribe/PartBodyEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/Net.h"
#include "world/RouteWalk.h"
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

using namespace HumanRules;

constexpr float kCellSize = 20.0f;
// Youths are drawn smaller and stand lower, so their feet stay on the cell.
constexpr float kYoungManScale = 0.8f;
constexpr float kYoungWomanScale = 0.85f;
constexpr float kYoungDrop = 10.0f;
// Pixels a second along a step.
constexpr float kManSpeed = 75.0f;
constexpr float kWomanSpeed = 80.0f;
constexpr std::int32_t kNoLoad = 12;
constexpr std::uint32_t kUntinted = 0xFFFFFFFF;
// Where the shadow, the marker and the bubble hang from the person's anchor.
const char* const kShadowSprite = "ShadowHuman";
constexpr float kShadowY = 50.0f;
constexpr float kChildShadowScale = 0.8f;
constexpr float kMarkerY = 55.0f;
constexpr float kIdeaY = -70.0f;
constexpr float kChildIdeaY = -30.0f;
// Bubbles float over every person and object of the island, each at a layer of its own.
constexpr float kIdeaLayerMin = 0.1f;
constexpr float kIdeaLayerMax = 0.2f;
// A person left without orders would yawn after 500 to 600 seconds; one that stands idle wanders off
// after 60 to 90.
constexpr float kYawnSecondsMin = 500.0f;
constexpr float kYawnSecondsMax = 600.0f;
constexpr float kIdleWalkSeconds = 60.0f;
constexpr float kIdleWalkSecondsSpread = 30.0f;

// A looping timer of the person, its child with the person as listener, one event at the time;
// paused. Null without an entity manager.
CTimer* AddLoopTimer(CHumanEntity& person, int timerId, float seconds)
{
    EntityManager* manager = person.m_pEngine ? person.m_pEngine->m_pEntityManager : nullptr;
    if (!manager)
        return nullptr;
    auto* timer = new CTimer(timerId, &person);
    timer->SetParent(&person);
    timer->m_nMode = CTimer::MODE_LOOP;
    timer->AddEvent(kPersonTimerEvent, seconds);
    manager->AddEntity(timer);
    return timer;
}

// An idle action keeps a running idle-walk timer or starts a new one; any other action ends it.
void FollowIdleWalkTimer(CHumanEntity& person, CEntityRef<CTimer>& timer, std::int32_t from, std::int32_t to)
{
    const bool idle = to == NONE_STATE || to == STAMP;
    CTimer* running = person.GetIdleWalkTimer();
    // Some callers set the idle action again every frame: a restart each time would put the walk
    // off for ever.
    if (idle && to == from && running)
        return;
    if (running)
        running->Kill();
    timer.Reset();
    if (!idle)
        return;
    CTimer* fresh = AddLoopTimer(person, kIdleWalkTimerId,
                                 kIdleWalkSeconds + DrawRandomFloat(0.0f, kIdleWalkSecondsSpread));
    timer = fresh;
    if (fresh)
        fresh->Resume();
}

const char* const kFamilyElement = "family";
const char* const kMemberElement = "member";
const char* const kIllElement = "ill";
// Far more relatives than a life on the island gathers.
constexpr std::size_t kMaxFamilyMembers = 256;

} // namespace

void StructFamily::RemoveMember(std::int32_t id)
{
    const auto found = std::find_if(m_Members.begin(), m_Members.end(),
                                    [id](const SFamilyMember& member) { return member.m_nId == id; });
    if (found != m_Members.end())
        m_Members.erase(found);
}

CHumanEntity::CHumanEntity(CNet* net, std::int32_t id, const SHumanLook& look, float age, bool hidden,
                           const CVector& cell, const std::string& name)
    : m_pNet(net), m_nId(id), m_Cell(cell), m_sName(name), m_fAge(age), m_Look(look)
{
    BuildBody();
    auto* mover = new CTMovEffector();
    if (Adopt(mover))
        m_pMover = mover;
    SetHidden(hidden);
    const CVector anchor = GetCellAnchor();
    SetPosition(anchor.x, anchor.y);
    OnPositionChanged();
    // Never started: nobody drops its work to yawn.
    m_pYawnTimer = AddLoopTimer(*this, kYawnTimerId, DrawRandomFloat(kYawnSecondsMin, kYawnSecondsMax));
    PickIdleText();
    SetRenderable(false);
}

// Positional sounds --------------------------------------------------------------------------------
// Only a person standing on the island, a child of its world, makes the island's sounds.
void CHumanEntity::PlayPositionalSound(CSoundTrack* track)
{
    CTerrainEntity* world = GetWorld();
    if (track && world && m_pParent == world)
        world->AddAmbientSoundEmitter(track, this);
}

CTerrainEntity* CHumanEntity::GetWorld() const
{
    return m_pNet ? m_pNet->m_pWorld : nullptr;
}

bool CHumanEntity::Adopt(CEntity* child)
{
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!manager)
    {
        delete child;
        return false;
    }
    child->SetParent(this);
    manager->AddEntity(child);
    return true;
}

void CHumanEntity::Update(float dt)
{
    FollowRoute(dt);
    const std::uint64_t before = m_Commands.empty() ? 0 : m_Commands.front()->serial;
    ExecuteCommand(dt);
    // The command that follows one ended in this frame, and the walk it plans, start in this frame
    // too: a frame between two commands would cost a slow machine a third of a second each time.
    if (!m_Commands.empty() && m_Commands.front()->serial != before)
        ExecuteCommand(0.0f);
    FollowRoute(dt);
    UpdateWork(dt);
    UpdateAction(dt);
    if (m_fAge < kChildAge)
        UpdateChild(dt);
    UpdateNeeds(dt);
    UpdateIdeaBubble(dt);
    CheckDeath(dt);
    if (FinishDeath())
        return;
    UpdateWorkEffects();
    if (m_bSelected)
        UpdateTutorialHints();
}

// Walking -----------------------------------------------------------------------------------------

// A step starts once the mover stands on the previous cell. The mover, made with the person, updates
// before it: a step started after an arrival in the same frame goes on at once with the time the
// arrival left over, and the next may follow, so a long frame takes the person over as many cells
// as a row of short ones. (A mover that updated after the person would still carry the time over,
// by its next update.)
void CHumanEntity::FollowRoute(float /*dt*/)
{
    // Somebody or something on the next cell or the goal takes the way.
    const auto blocked = [this](const CVector& to)
    {
        const SRoutePoint goal = m_Route.GetPoint(0);
        return !IsWalkable(to) ||
               !IsWalkable(CVector(static_cast<float>(goal.x), static_cast<float>(goal.y)));
    };
    FollowRouteLegs(
        m_pMover, m_Route, m_Commands, blocked, [this] { SetBodyAction(NONE_STATE, kPlayLoop); },
        [this](const CVector& to)
        {
            const CVector from = m_Cell;
            MoveToCell(to);
            SetDirection(DirectionTo(from, to));
            UpdateDepth();
            const CVector anchor = GetCellAnchor();
            m_pMover->StartLeg(anchor.x, anchor.y, IsMale() ? kManSpeed : kWomanSpeed);
        });
}

void CHumanEntity::MoveToCell(const CVector& cell)
{
    LeaveCell();
    m_Cell = cell;
    if (!m_bHidden)
        TakeCell();
}

bool CHumanEntity::IsWalkable(const CVector& cell) const
{
    CTerrainEntity* world = GetWorld();
    const int x = CutToInt(cell.x);
    const int y = CutToInt(cell.y);
    return world && world->IsCellInside(x, y) && world->IsCellKindFree(x, y);
}

STerrainCell* CHumanEntity::GridCell() const
{
    CTerrainEntity* world = GetWorld();
    const int x = CutToInt(m_Cell.x);
    const int y = CutToInt(m_Cell.y);
    if (!world || !world->IsCellInside(x, y))
        return nullptr;
    return &world->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

// Only the person's own mark goes: a building's mark on the cell stays.
void CHumanEntity::LeaveCell()
{
    if (STerrainCell* cell = GridCell(); cell && cell->kind == HUMAN)
        cell->kind = NONE;
}

void CHumanEntity::TakeCell()
{
    if (STerrainCell* cell = GridCell())
        cell->kind = HUMAN;
}

CVector CHumanEntity::GetCellAnchor() const
{
    const float lower = std::max(std::fabs(m_fScaleX), std::fabs(m_fScaleY)) != 1.0f ? kYoungDrop : 0.0f;
    return CVector(m_Cell.x * kCellSize + kCellSize / 2.0f, (m_Cell.y - 2.0f) * kCellSize + lower);
}

std::int32_t CHumanEntity::DirectionTo(const CVector& from, const CVector& to) const
{
    if (from.x < to.x)
        return from.y < to.y ? 7 : (from.y == to.y ? 1 : 5);
    if (from.x > to.x)
        return from.y < to.y ? 6 : (from.y == to.y ? 0 : 4);
    if (from.y != to.y)
        return from.y < to.y ? 3 : 2;
    return m_nDirection;
}

void CHumanEntity::SetDirection(std::int32_t direction)
{
    if (direction < 0 || direction > 7)
    {
        LogDataProblem("Facing " + std::to_string(direction) + " does not exist; the person keeps its own");
        return;
    }
    m_nDirection = direction;
    for (CPartBodyEntity* layer : {m_pBody, m_pDress, m_pHair, m_pAccessory})
    {
        if (layer)
            layer->SetDirection(direction);
    }
    if (m_pBasket)
        m_pBasket->SetDirectionSynced(direction, m_pBody ? m_pBody->GetPartAnimation(m_nBodyAction, direction)
                                                         : nullptr);
}

// Drawing -----------------------------------------------------------------------------------------

void CHumanEntity::UpdateDepth()
{
    SetDepth(m_Cell.y / 10.0f + m_Cell.x * 0.0001f);
    const bool fishing = m_nBodyAction == FISH_STATE;
    const std::pair<CEntity*, float> depths[] = {
        {m_pChoose, -0.0001f},
        {m_pShadow, -0.00001f},
        {m_pBody, fishing ? 0.00002f : 0.00001f},
        {m_pDress, fishing ? 0.00003f : 0.00002f},
        {m_pHair, 0.00004f},
        {m_pAccessory, 0.00005f},
    };
    for (const auto& [child, depth] : depths)
    {
        if (child)
            child->SetDepth(depth);
    }
    // The basket goes behind the body while fishing.
    if (m_pBasket)
        m_pBasket->SetDepth(fishing ? 0.00001f : 0.000023f);
}

void CHumanEntity::KillLayers()
{
    for (CPartBodyEntity** layer : {&m_pBody, &m_pDress, &m_pHair, &m_pAccessory})
    {
        if (*layer)
            (*layer)->Kill();
        *layer = nullptr;
    }
    if (m_pBasket)
        m_pBasket->Kill();
    m_pBasket = nullptr;
}

void CHumanEntity::BuildBody()
{
    KillLayers();
    // The animations they looked at go with the old layers.
    for (CFrameWatch* watch : {&m_StrokeWatch, &m_WorkSoundWatch, &m_StampWatch})
        watch->Forget();
    const bool man = IsMale();
    const std::string& correction = m_Look.m_Hair.m_sCorrection;
    auto layer = [this, man](const char* name, std::int32_t variant, std::uint32_t colour) -> CPartBodyEntity*
    {
        auto* part = new CPartBodyEntity();
        if (!Adopt(part))
            return nullptr;
        part->BuildParts(man, m_fAge, name, variant, colour);
        return part;
    };
    m_pBody = layer("Body", 0, m_Look.m_nBodyColor);
    if (m_fAge > kChildAge)
        m_pDress = layer("Dress", m_Look.m_Dress.m_nType, m_Look.m_Dress.m_nColor);
    if (correction != "without" || m_fAge < kChildAge)
        m_pHair = layer("Hair", m_Look.m_Hair.m_nType, m_Look.m_Hair.m_nColor);
    if (m_pHair && correction == "bone")
        m_pAccessory = layer("Bone", 0, kUntinted);
    else if (m_pHair && correction == "flower")
        m_pAccessory = layer("Flower", 0, kUntinted);
    if (m_fAge > kChildAge)
    {
        auto* basket = new CBodyBacketEntity();
        if (Adopt(basket))
        {
            basket->CreateParts(man);
            m_pBasket = basket;
        }
    }
    const bool young = m_fAge > kChildAge && m_fAge < kAdultAge;
    SetScale(young ? (man ? kYoungManScale : kYoungWomanScale) : 1.0f);
    OnScaleChanged();
    m_nDirection = 3;
    SetDirection(3);
    SetBodyAction(STAMP, kPlayLoop);
}

void CHumanEntity::SetBodyAction(std::int32_t state, std::int32_t mode)
{
    for (CPartBodyEntity* layer : {m_pBody, m_pDress, m_pHair, m_pAccessory})
    {
        if (layer)
            layer->SetAction(state, mode);
    }
    if (m_pBasket)
        m_pBasket->SetActionAndContent(NONE_STATE, mode, kNoLoad, nullptr);
    FollowIdleWalkTimer(*this, m_pIdleWalkTimer, m_nBodyAction, state);
    m_nBodyAction = state;
    UpdateDepth();
}

void CHumanEntity::SetBodyActionFrame(std::int32_t state, std::int32_t mode, std::int32_t kind)
{
    for (CPartBodyEntity* layer : {m_pBody, m_pDress, m_pHair, m_pAccessory})
    {
        if (layer)
            layer->SetAction(state, mode);
    }
    if (m_pBasket)
        m_pBasket->SetActionAndContent(state, mode, kind,
                                       m_pBody ? m_pBody->GetPartAnimation(state, m_nDirection) : nullptr);
    FollowIdleWalkTimer(*this, m_pIdleWalkTimer, m_nBodyAction, state);
    m_nBodyAction = state;
    UpdateDepth();
}

void CHumanEntity::SetHidden(bool hidden)
{
    if (m_pShadow)
        m_pShadow->Kill();
    m_pShadow = nullptr;
    if (hidden)
    {
        LeaveCell();
        m_nBodyAction = SLEEPING_STATE;
        Hide();
        return;
    }
    CVector free;
    if (GridCell() && !IsWalkable(m_Cell) && m_pNet->FindNearestFreeCell(m_Cell, free))
        m_Cell = free;
    TakeCell();
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    auto* shadow = new CSpriteEntity();
    if (Adopt(shadow))
    {
        shadow->UseSprite(resources ? resources->GetSprite(kShadowSprite) : nullptr);
        shadow->SetPosition(0.0f, kShadowY);
        if (m_fAge < kChildAge)
            shadow->SetScale(kChildShadowScale);
        m_pShadow = shadow;
    }
    UpdateDepth();
    Show();
}

void CHumanEntity::SetLook(const SHumanLook& look)
{
    m_Look = look;
    BuildBody();
}

void CHumanEntity::SetName(const std::string& name)
{
    m_sName = name;
}

// Selection ---------------------------------------------------------------------------------------

void CHumanEntity::SetSelected(bool selected)
{
    CTerrainEntity* world = GetWorld();
    if (world)
    {
        if (selected && IsShaman())
        {
            world->CloseHint(HINT_FAST_LEFT_BUTTON);
            world->CloseHint(HINT_FAST_SELECT_HUMAN);
        }
        if (!m_bSelected)
            world->CloseHint(HINT_FAST_SELECT_ANOTHER_HUMAN);
        const CHintGlobalScreen* hint = world->GetCurrentHint();
        // During the swing lessons nobody may be picked; letting go is always allowed.
        if (selected && hint &&
            (hint->m_nHintId == HINT_FAST_SELECT_SWING || hint->m_nHintId == HINT_FAST_DELETE_SWING))
            return;
    }
    // A dying person stays unselected.
    m_bSelected = selected && !IsDying();
    if (!m_bSelected)
    {
        if (m_pChoose)
            m_pChoose->Close();
        m_pChoose = nullptr;
        return;
    }
    if (m_pChoose)
        m_pChoose->Kill();
    m_pChoose = nullptr;
    auto* marker = new CChooseHumanEntity(this);
    if (Adopt(marker))
    {
        marker->SetPosition(0.0f, kMarkerY);
        m_pChoose = marker;
        UpdateDepth();
    }
    if (m_fAge > kChildAge)
        PlayPositionalSound(m_Music.GetInTrack());
    else
        PlaySound("DivertAdult");
}

bool CHumanEntity::IsMouseOver()
{
    CRect box;
    return m_pEngine && GetBodyBox(box) && box.TestPoint(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
}

bool CHumanEntity::GetBodyBox(CRect& box)
{
    CAnimEntity* frame = m_pBody ? m_pBody->GetPartAnimation(m_nBodyAction, m_nDirection) : nullptr;
    if (!frame || !frame->GetAnimation())
        return false;
    frame->GetAnimation()->GetBoundingBox(GetWorldX(), GetWorldY(), &box);
    return true;
}

// Ideas -------------------------------------------------------------------------------------------

void CHumanEntity::ShowIdea(const std::string& idea, float seconds)
{
    if (m_pIdeas)
        m_pIdeas->Kill();
    m_pIdeas = nullptr;
    m_sRefusal.clear();
    auto* bubble = new CIdeasEntity(idea);
    bubble->SetPosition(0.0f, m_fAge < kChildAge ? kChildIdeaY : kIdeaY);
    bubble->SetLayer(GetWorldLayer() + DrawRandomFloat(kIdeaLayerMin, kIdeaLayerMax));
    bubble->SetTimeLeft(seconds);
    if (Adopt(bubble))
        m_pIdeas = bubble;
}

void CHumanEntity::Refuse(const std::string& idea, const std::string& reason, float seconds)
{
    ShowIdea(idea, seconds);
    m_sRefusal = reason;
}

std::string CHumanEntity::GetRefusal() const
{
    return m_pIdeas ? m_sRefusal : std::string();
}

std::string CHumanEntity::GetIdea() const
{
    return m_pIdeas ? m_pIdeas->GetIdea() : std::string();
}

float CHumanEntity::GetIdeaTime() const
{
    return m_pIdeas ? m_pIdeas->GetTimeLeft() : 0.0f;
}

void CHumanEntity::UpdateIdeaBubble(float /*dt*/)
{
    if (m_pIdeas && m_pIdeas->GetTimeLeft() == 0.0f)
    {
        m_pIdeas->Close();
        m_pIdeas = nullptr;
    }
}

bool CHumanEntity::SaveToXml(TiXmlElement& element) const
{
    StructNeeds::SaveToXml(element);
    StructProfession::SaveToXml(element);
    TiXmlElement* family = element.InsertEndChild(TiXmlElement(kFamilyElement))->ToElement();
    for (const SFamilyMember& member : m_Members)
        member.SaveToXml(*family->InsertEndChild(TiXmlElement(kMemberElement))->ToElement());
    StructGather::SaveToXml(element);
    if (m_pBasket)
        m_pBasket->SaveToXml(element);
    TiXmlElement ill(kIllElement);
    ill.InsertEndChild(TiXmlText(BoolToString(IsIll()).c_str()));
    element.InsertEndChild(ill);
    element.SetAttribute("Music", IntToString(m_Music.m_nPackage));
    return true;
}

// A missing record leaves its part of the person as it is.
bool CHumanEntity::LoadFromXml(const TiXmlElement& element)
{
    if (!StructNeeds::LoadFromXml(element) || !StructProfession::LoadFromXml(element))
        return false;
    if (const TiXmlElement* family = element.FirstChildElement(kFamilyElement))
    {
        for (const TiXmlElement* saved = family->FirstChildElement(kMemberElement); saved;
             saved = saved->NextSiblingElement(kMemberElement))
        {
            if (m_Members.size() >= kMaxFamilyMembers)
                return false;
            SFamilyMember member;
            member.LoadFromXml(*saved);
            AddMember(member);
        }
    }
    if (!StructGather::LoadFromXml(element))
        return false;
    if (m_pBasket && !m_pBasket->LoadFromXml(element))
        return false;
    const TiXmlElement* ill = element.FirstChildElement(kIllElement);
    if (ill && ill->GetText())
        SetIll(StringToBool(ill->GetText()));
    return true;
}

} // namespace QLMFramework
