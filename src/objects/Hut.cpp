/*
 * Keeps people inside buildings and lets them out again: sleepers and couples in a hut, a child on
 * a swing, and a kindergarten that needs an adult. Hut and swing hold ids, not pointers, and look
 * each person up in the terrain when needed, so one who has left the island is simply not found.
 * The hut is polled: AddOccupant starts the show for sleep or love, and Update decides who leaves
 * and when a baby comes. The swing runs on a timer from seating to FreeSeat, which returns the
 * child. The kindergarten keeps no list and looks at the cells people stand on.
 */
#include "objects/Hut.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/Conversions.h"
#include "gamedata/Enums.h"
#include "gamedata/FamilyMember.h"
#include "gamedata/GameDataManager.h"
#include "kit/Animation.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "tribe/HumanEntity.h"
#include "tribe/LoveEntity.h"
#include "tribe/PartBodyEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <algorithm>

#include <tinyxml.h>

namespace QLMFramework
{

namespace
{

// Update compares tiredness with this for equality, so a value that passes 7 without landing on it
// does not end the sleep.
constexpr float kRested = 7.0f;
// A spouse who came in for a child waits this long for the other, far longer than a walk across the
// island takes: the other may have given up the way or left the island.
constexpr float kSpouseWaitSeconds = 60.0f;
// The two ages leave a gap: somebody from 10 up to but not including 16 neither minds the children
// nor runs off.
constexpr float kAdultAge = 16.0f;
constexpr float kChildAge = 10.0f;
constexpr float kMessageTextY = -80.0f;
// The sleep particles rise over the roof, one a second.
constexpr float kSleepingDepth = 5.0f;
constexpr int kSleepingRate = 1;
// The couple's hearts, three seconds apart, swinging to alternate sides.
constexpr int kCoupleHearts = 6;
constexpr float kHeartPeriod = 3.0f;
constexpr float kLoveDepth = 0.001f;
constexpr float kCurtainDepth = 0.0001f;
// The kindergarten's look for an adult minding the children.
constexpr int kCheckTimerId = 13;
constexpr float kCheckSeconds = 500.0f;
constexpr int kRunOff = 70;
// The swing seats a child this long.
constexpr int kSwingTimerId = 12;
constexpr float kSwingSeconds = 10.0f;
const CVector kSwingingAt(-2.0f, 42.0f);
const CVector kSwingShadowAt(-2.0f, 52.0f);
constexpr float kSwingDepthRaise = 0.00001f;
const CVector kCordageAt(5.0f, -2.0f);
const char* const kSwingElement = "swing";

EntityManager* ManagerOf(const CEntity& entity)
{
    return entity.m_pEngine ? entity.m_pEngine->m_pEntityManager : nullptr;
}

CSoundTrack* FindSound(const CEntity& entity, const char* name)
{
    const AudioManager* audio = entity.m_pEngine ? entity.m_pEngine->m_pAudioManager : nullptr;
    return audio ? audio->FindSound(name) : nullptr;
}

// Out of the building, standing on its cell again.
void LetOut(CHumanEntity& person)
{
    // Only the picture and its place change here. Dropping the command and taking the id off the
    // building's list are left to the callers.
    person.SetHidden(false);
    const CVector anchor = person.GetCellAnchor();
    person.SetPosition(anchor.x, anchor.y);
    person.OnPositionChanged();
}

} // namespace

void TellSomebodyInside(CObject& owner)
{
    ShowObjectMessage(owner.m_pEngine, "human", "TEXT_IN_OBJECT_EXIST_HUMAN", kMessageTextY);
}

// Hut ----------------------------------------------------------------------------------------------

CHutEntity::~CHutEntity() = default;

// Searches the whole terrain and not m_Occupants, so the id need not belong to somebody inside.
// Null without a terrain or when nobody there has the id.
CHumanEntity* CHutEntity::FindOccupant(std::int32_t id) const
{
    return m_pTerrain ? m_pTerrain->FindHumanById(id) : nullptr;
}

// An empty hut takes anybody; otherwise somebody inside must list the person as husband or wife.
// Only the insider's family list is read: if person 4 is inside and lists 9 as WIFE, 9 may enter
// and 12 may not. An occupant who can no longer be found matches nobody.
bool CHutEntity::AcceptsHuman(const CHumanEntity& person) const
{
    if (m_Occupants.empty())
        return true;
    return std::any_of(m_Occupants.begin(), m_Occupants.end(),
                       [this, &person](std::int32_t id)
                       {
                           const CHumanEntity* inside = FindOccupant(id);
                           return inside && std::any_of(inside->m_Members.begin(), inside->m_Members.end(),
                                                        [&person](const SFamilyMember& member) {
                                                            return member.m_nId == person.GetId() &&
                                                                   (member.m_nRelation == HUSBAND ||
                                                                    member.m_nRelation == WIFE);
                                                        });
                       });
}

// The person's command must already be queued, since it selects the show: the first one in with
// SLEEPING_STATE starts the sleep particles, the second one in with SEX_STATE starts the hearts.
// In other cases, or without an entity manager, the person is entered with no show.
void CHutEntity::AddOccupant(CHumanEntity& person)
{
    EntityManager* manager = ManagerOf(*this);
    if (m_Occupants.empty() && person.HasCommand(SLEEPING_STATE) && manager)
    {
        auto* sleeping = new CParticleEntityEx();
        sleeping->SetParent(this);
        sleeping->SetDepth(kSleepingDepth);
        sleeping->SetSystem("data\\Particle\\sleeping.psi", "PartSleeping");
        sleeping->m_bMoveParticles = true;
        if (CParticleSystem* system = sleeping->GetSystem())
            system->info.nEmission = kSleepingRate;
        sleeping->Fire();
        manager->AddEntity(sleeping);
        KillChild(m_pSleeping);
        m_pSleeping = sleeping;
        SetAmbientTrack(FindSound(*this, person.IsMale() ? "Sleeping_Man" : "Sleeping_Woman"));
    }
    else if (m_Occupants.size() == 1 && person.HasCommand(SEX_STATE) && manager)
    {
        KillChild(m_pLove);
        auto* love = new CLoveEntity();
        love->SetParent(this);
        manager->AddEntity(love);
        // The hearts get the times 0, 3, 6, 9, 12 and 15 seconds, and the flag is true for the
        // first, third and fifth.
        for (int heart = 0; heart < kCoupleHearts; ++heart)
            love->AddHeart(static_cast<float>(heart) * kHeartPeriod, heart % 2 == 0);
        love->SetDepth(kLoveDepth);
        m_pLove = love;
        SetAmbientTrack(FindSound(*this, "Kiss"));
    }
    // Entered last, because the tests above count the people who were there before: a size of 1
    // means that this is the second.
    m_Occupants.push_back(person.GetId());
}

// Releases whichever sound is playing, the couple's as well as the sleeper's. Update calls this on
// each frame while the hut is empty, so it has to bear being repeated.
void CHutEntity::StopSleeping()
{
    KillChild(m_pSleeping);
    ReleaseAmbientTrack();
}

// The sleep show goes on until the last occupant is out. The person stays hidden and keeps the
// command unless the caller sees to both.
void CHutEntity::RemoveOccupant(const CHumanEntity& person)
{
    std::erase(m_Occupants, person.GetId());
    if (m_Occupants.empty())
        StopSleeping();
}

void CHutEntity::RemoveAllOccupants()
{
    m_Occupants.clear();
    StopSleeping();
}

void CHutEntity::SetCurtain(const std::string& animation, const CVector& offset)
{
    KillChild(m_pCurtain);
    m_pCurtain = AddLoopingAnimation(*this, animation, offset, kCurtainDepth);
}

// The order matters: ids that no longer resolve are erased first, so the lookups further down can
// be used without a null check. Without a terrain no id resolves and the list empties.
void CHutEntity::Update(float dt)
{
    CObject::Update(dt);
    // People who left the island meanwhile are no longer inside.
    std::erase_if(m_Occupants, [this](std::int32_t id) { return FindOccupant(id) == nullptr; });
    if (m_Occupants.empty())
        StopSleeping();
    for (const std::int32_t id : m_Occupants)
    {
        CHumanEntity* person = FindOccupant(id);
        // One whose queue was cleared inside (a growth hint) has no reason to stay.
        if (!person->HasCommand(SLEEPING_STATE) && !person->HasCommand(SEX_STATE))
        {
            // No command is dropped in this case: what is queued now has nothing to do with the
            // hut and should still be carried out.
            LetOut(*person);
            // This changes the list being walked, so the loop has to end here. Two sleepers who
            // are rested at once therefore leave in two successive updates.
            RemoveOccupant(*person);
            break;
        }
        if (person->HasCommand(SLEEPING_STATE) && person->m_fTiredness == kRested)
        {
            LetOut(*person);
            person->DropCurrentCommand();
            RemoveOccupant(*person);
            break;
        }
    }
    WaitForSpouse(dt);
    if (!m_pLove || !m_pLove->IsFinished())
        return;
    KillChild(m_pLove);
    // Gathered in the order they came in, before the list is cleared below.
    std::vector<CHumanEntity*> inside;
    for (const std::int32_t id : m_Occupants)
        inside.push_back(FindOccupant(id));
    for (CHumanEntity* person : inside)
    {
        LetOut(*person);
        person->DropCurrentCommand();
    }
    // One of the couple may have left in the loop above while the hearts were still running; then
    // there is no baby. The parents are passed in order of arrival, not by sex.
    if (inside.size() >= 2 && m_pTerrain)
        m_pTerrain->AddBaby(*inside[0], *inside[1]);
    RemoveAllOccupants();
}

// The clock runs only while exactly one person is inside, has SEX_STATE and no hearts are showing;
// anything else sets it back to 0. If the spouse arrives after 40 seconds, those 40 are forgotten.
// Once it reaches 60, the one waiting is let out and the command dropped.
void CHutEntity::WaitForSpouse(float dt)
{
    CHumanEntity* alone = m_Occupants.size() == 1 ? FindOccupant(m_Occupants.front()) : nullptr;
    if (m_pLove || !alone || !alone->HasCommand(SEX_STATE))
    {
        m_fSpouseWait = 0.0f;
        return;
    }
    m_fSpouseWait += dt;
    if (m_fSpouseWait < kSpouseWaitSeconds)
        return;
    m_fSpouseWait = 0.0f;
    LetOut(*alone);
    alone->DropCurrentCommand();
    RemoveOccupant(*alone);
}

// Occupants are shown again by the hut itself, so it is not offered for deletion while it holds
// somebody.
void CHutEntity::AskDelete()
{
    if (IsEmpty())
        CObject::AskDelete();
    else
        TellSomebodyInside(*this);
}

// Acts only when the base step returns an object of the kind HUT_SHAMAN: everybody on the terrain
// then loses all vivacity and is deselected. The base result is passed on unchanged.
CObject* CHutShamanEntity::BuildStep(float work, std::string& idea)
{
    CObject* next = CObject::BuildStep(work, idea);
    if (next && next->GetKind() == HUT_SHAMAN && m_pTerrain)
    {
        for (CHumanEntity* person : m_pTerrain->m_Humans)
        {
            person->SetVivacity(0.0f);
            person->SetSelected(false);
        }
    }
    return next;
}

// Kindergarten -------------------------------------------------------------------------------------

CKinderGartenEntity::CKinderGartenEntity()
{
    StartCheck();
}

CKinderGartenEntity::CKinderGartenEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position)
{
    StartCheck();
}

// Shared by both constructors, so a kindergarten made without a prototype is checked too.
void CKinderGartenEntity::StartCheck()
{
    m_pCheckTimer = StartObjectTimer(*this, kCheckTimerId, kCheckSeconds, 0);
}

// Compares without tolerance, so the argument must be a cell, not a position on the screen.
bool CKinderGartenEntity::ContainsCell(const CVector& cell) const
{
    return std::any_of(m_Cells.begin(), m_Cells.end(),
                       [&cell](const CVector& own) { return own.x == cell.x && own.y == cell.y; });
}

// Goes by the cell a person is on at this moment, so an adult just crossing the building counts.
// With several adults the first in the terrain's list is returned.
CHumanEntity* CKinderGartenEntity::FindAdultInside() const
{
    if (!m_pTerrain)
        return nullptr;
    const auto found =
        std::find_if(m_pTerrain->m_Humans.begin(), m_pTerrain->m_Humans.end(),
                     [this](const CHumanEntity* person)
                     { return person->GetAge() >= kAdultAge && ContainsCell(person->GetCell()); });
    return found != m_pTerrain->m_Humans.end() ? *found : nullptr;
}

void CKinderGartenEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    if (timerId != kCheckTimerId || eventId != kObjectTimerEvent || !m_pTerrain || FindAdultInside())
        return;
    // Walking off changes nobody's place in the list.
    for (CHumanEntity* person : m_pTerrain->m_Humans)
    {
        // There is no test for the kindergarten's cells: children under 10 anywhere on the terrain
        // walk off, including those who were never near it.
        if (person->GetAge() < kChildAge)
            person->WalkToRandomCell(kRunOff, kRunOff);
    }
}

// Swing --------------------------------------------------------------------------------------------

CSwingEntity::CSwingEntity()
{
    // Called here to hang the empty swing's cordage; with nobody seated, the part that lets a
    // child out is skipped.
    FreeSeat();
}

CSwingEntity::CSwingEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position)
{
    FreeSeat();
    SetDepth(depth + kSwingDepthRaise);
}

// Leaves the cordage alone, which belongs to the empty seat; the callers remove or hang it.
void CSwingEntity::KillSwinging()
{
    KillChild(m_pSwingTimer);
    KillChild(m_pBody);
    KillChild(m_pShadow);
    KillChild(m_pHair);
}

// Clears the previous ride first, so a repeated call does not stack pictures and timers. Without
// an entity manager it stops there, with no timer to end a ride.
void CSwingEntity::StartSwinging(bool male, std::uint32_t colour)
{
    KillSwinging();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pBody = AddLoopingAnimation(*this, "Baby12SwingBodyDown", kSwingingAt, 0.00001f);
    if (m_pBody)
        m_pBody->m_nColor = colour;
    // The shadow is the body's animation once more in the shadow colour, 10 further along y (52
    // against 42) and at depth -10, behind the body. The hair's depth of 0.00002 puts it over the
    // body's 0.00001.
    m_pShadow = AddLoopingAnimation(*this, "Baby12SwingBodyDown", kSwingShadowAt, -10.0f);
    if (m_pShadow)
        m_pShadow->m_nColor = kShadowColour;
    m_pHair = AddLoopingAnimation(*this, male ? "ManBaby12SwingHairDown" : "WomanBaby12SwingHairDown",
                                  kSwingingAt, 0.00002f);
    m_pSwingTimer = StartObjectTimer(*this, kSwingTimerId, kSwingSeconds, 0);
}

// A child who is not found is still seated, with the female hair and colour 0. False when the seat
// is taken or there is no terrain.
bool CSwingEntity::SeatChild(std::int32_t childId)
{
    if (!IsFree() || !m_pTerrain)
        return false;
    const CHumanEntity* child = m_pTerrain->FindHumanById(childId);
    const bool male = child && child->IsMale();
    const std::uint32_t colour = child && child->GetBody() ? child->GetBody()->GetColor() : 0;
    return SeatChildWithLook(childId, male, colour);
}

// Needs no lookup of the child, so loading can use it with the saved sex and colour. It neither
// hides the child nor touches its commands.
bool CSwingEntity::SeatChildWithLook(std::int32_t childId, bool male, std::uint32_t colour)
{
    if (!IsFree())
        return false;
    KillChild(m_pCordage);
    m_nChildId = childId;
    StartSwinging(male, colour);
    SetAmbientTrack(FindSound(*this, "RollSwing"));
    return true;
}

void CSwingEntity::FreeSeat()
{
    // Asked before KillSwinging, which takes down the ride and could change the answer.
    const bool seated = !IsFree();
    KillSwinging();
    // Removed before a new one is hung, so freeing a free seat does not leave two.
    KillChild(m_pCordage);
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* cordage = new CSpriteEntity();
        cordage->SetSpriteFromTexture("Cordage");
        cordage->SetParent(this);
        cordage->SetPosition(kCordageAt.x, kCordageAt.y);
        cordage->SetDepth(0.000001f);
        manager->AddEntity(cordage);
        m_pCordage = cordage;
    }
    CHumanEntity* child = seated && m_pTerrain ? m_pTerrain->FindHumanById(m_nChildId) : nullptr;
    if (child)
    {
        LetOut(*child);
        // Without a way into the kindergarten the ride still ends.
        if (child->HasCommand(SWING_STATE))
            child->DropCurrentCommand();
        // Comes after the drop, which could otherwise take the new walk off the queue instead of
        // the ride.
        child->WalkToKindergarten();
    }
    ReleaseAmbientTrack();
}

void CSwingEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    if (timerId == kSwingTimerId && eventId == kObjectTimerEvent)
        FreeSeat();
}

// Handles only the two hints; the ride itself runs on its timer. Nothing is shown until the swing
// is fully opaque.
void CSwingEntity::Update(float dt)
{
    CObject::Update(dt);
    if (!m_pTerrain || GetWorldAlpha() != 1.0f)
        return;
    if (m_pTerrain->IsHintPending(HINT_FAST_SELECT_SWING))
    {
        // The cell is scaled by 20 to give the hint's point: cell (12, 7) becomes (240, 140).
        if (CHintGlobalScreen* hint = m_pTerrain->ShowHint(
                HINT_FAST_SELECT_SWING, "TEXT_HINT_FAST_SELECT_SWING", CVector(0.0f, -35.0f), false, 0.55f,
                CVector(m_Cell.x * 20.0f, m_Cell.y * 20.0f), CVector(0.0f, 0.0f)))
            hint->AimAt(*this);
        // Leaves even when no hint came up, so the deletion hint has to wait until the selection
        // hint is no longer pending.
        return;
    }
    CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
    CMyButtonEntity* button = screen ? screen->GetDestroyButton() : nullptr;
    // Needs this swing selected, the hint still pending and a destroy button to point at.
    if (CHintGlobalScreen* hint =
            m_bSelected && m_pTerrain->IsHintPending(HINT_FAST_DELETE_SWING) && button
                ? m_pTerrain->ShowHintWithPointer(
                      HINT_FAST_DELETE_SWING, "TEXT_HINT_FAST_DELETE_SWING", CVector(0.0f, -45.0f), true,
                      0.55f, CVector(button->GetWorldX(), button->GetWorldY()), CVector(0.0f, 50.0f), 0.0f)
                : nullptr)
        hint->PointAt(button->m_Rect);
}

// Selecting any swing closes the hint, not just the one it was aimed at.
void CSwingEntity::SetSelected(bool selected)
{
    CObject::SetSelected(selected);
    const CHintGlobalScreen* hint = m_pTerrain ? m_pTerrain->GetCurrentHint() : nullptr;
    if (selected && hint && hint->m_nHintId == HINT_FAST_SELECT_SWING)
        m_pTerrain->CloseHint(HINT_FAST_SELECT_SWING);
}

// A free swing writes no child element of its own. Sex and colour are left out when the child
// cannot be found, and loading then falls back to its defaults.
bool CSwingEntity::SaveToXml(TiXmlElement& element)
{
    if (!CObject::SaveToXml(element))
        return false;
    if (IsFree())
        return true;
    TiXmlElement swing(kSwingElement);
    // Relies on a taken seat having a running timer.
    swing.SetAttribute("time", FloatToString(m_pSwingTimer->m_fTime));
    swing.SetAttribute("id_human", IntToString(m_nChildId));
    if (const CHumanEntity* child = m_pTerrain ? m_pTerrain->FindHumanById(m_nChildId) : nullptr)
    {
        swing.SetAttribute("sex", child->IsMale() ? "1" : "0");
        swing.SetAttribute("color", UIntToHexString(child->GetBody() ? child->GetBody()->GetColor() : 0));
    }
    element.InsertEndChild(swing);
    return true;
}

// Without a "swing" child the seat stays as it is. Missing attributes are no failure: the id
// becomes 0, the look female, the colour 0.
bool CSwingEntity::LoadFromXml(const TiXmlElement& element)
{
    if (!CObject::LoadFromXml(element))
        return false;
    const TiXmlElement* swing = element.FirstChildElement(kSwingElement);
    if (!swing)
        return true;
    const auto text = [swing](const char* name) -> std::string
    {
        const char* value = swing->Attribute(name);
        return value ? value : "";
    };
    const std::string id = text("id_human");
    const std::string time = text("time");
    const std::string sex = text("sex");
    const std::string colour = text("color");
    SeatChildWithLook(id.empty() ? 0 : StringToInt(id), !sex.empty() && StringToBool(sex),
                      colour.empty() ? 0 : static_cast<std::uint32_t>(StringToIntHex(colour)));
    // Must follow the seating, which creates the timer. Without a saved time the ride lasts its
    // full 10 seconds.
    if (m_pSwingTimer && !time.empty())
        m_pSwingTimer->SetTime(StringToFloat(time));
    return true;
}

// A rider is let out by FreeSeat, so the swing has to stay until the ride is over.
void CSwingEntity::AskDelete()
{
    if (IsFree())
        CObject::AskDelete();
    else
        TellSomebodyInside(*this);
}

} // namespace QLMFramework
