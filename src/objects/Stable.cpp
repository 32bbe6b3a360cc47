/*
 * Builds a stable out of its main object and three children: a swinging barrier, a lasso that can
 * hold a decoy for dinosaurs, and a nest for eggs. Setting the stable's cell passes the cell and
 * terrain on to lasso and nest and rereads from the prototype's field which cells belong to the
 * barrier and the enclosure. The barrier's state changes those cells at once, while its picture
 * catches up in Update. The enclosure cells tell whether a person is inside, which decides whether
 * the lasso calls dinosaurs or turns them away. All parts save into one shared element.
 */
#include "objects/Stable.h"

#include "framework/app/Engine.h"
#include "framework/log/GameLog.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Animals.h"
#include "platform/Core.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>

namespace QLMFramework
{

namespace
{

constexpr float kCellSize = 20.0f;
const char* const kStableElement = "stable";

// Where the stable's parts stand on its picture, and how their depths relate to the stable's.
const CVector kBarrierAt(-267.0f, 302.0f);
// Both depth offsets are applied to the depth given to the stable's constructor: with 10 the
// barrier gets 10.8, the lasso and the nest 8.5.
constexpr float kBarrierDepthRaise = 0.8f;
const CVector kLassoAt(-280.0f, 290.0f);
const CVector kNestAt(-200.0f, 100.0f);
constexpr float kPartDepthDrop = 1.5f;
const CVector kBasketAt(10.0f, -20.0f);
constexpr float kBasketDepth = 0.00001f;
constexpr float kFruitDepth = 0.0001f;
constexpr float kEggsDepth = 0.00001f;

// The barrier swings between its closed and open angles in two seconds.
constexpr float kClosedAngle = 0.0f;
constexpr float kOpenAngle = -1.0f;
constexpr float kSwingSeconds = 2.0f;

// The lasso calls a dinosaur every ten seconds; one it turns away wanders within this window.
constexpr int kCallTimerId = 19;
constexpr float kCallSeconds = 10.0f;
constexpr int kTurnAwayWindow = 50;

// The decoy and the eggs lie at fixed cells of the stable's paddock.
const CVector kDecoyFromStable(-14.0f, 13.0f);
const CVector kEggsFromStable(-10.0f, 5.0f);

// The attribute read as a flag; false when it is missing.
bool ReadFlag(const TiXmlElement& element, const char* name, bool& value)
{
    // A missing attribute leaves value untouched. The loaders below take that as nothing to change
    // and still report success.
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    value = StringToBool(text);
    return true;
}

// On its way to the decoy or eating it.
bool IsLured(const CDinoEntity* dino)
{
    return dino->HasCommand(GO_IN_DECOY_STATE);
}

} // namespace

// Lasso --------------------------------------------------------------------------------------------

CLassoEntity::CLassoEntity()
{
    SetSpriteByName("StableLasso");
    // The timer also runs for a lasso that gets hidden below; without a decoy its calls do
    // nothing. The lasso is hidden only when there is a profile and it lacks the tool.
    StartObjectTimer(*this, kCallTimerId, kCallSeconds, CTimer::MODE_LOOP);
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    if (profile && !profile->HasTool(TOOLS_LASSO))
        Hide();
}

CLassoEntity::~CLassoEntity() = default;

void CLassoEntity::Update(float /*dt*/)
{
    // OnTimer stops calling while a person is inside, but a dinosaur may already be on its way by
    // then. This check in each Update sends the first lured one elsewhere; should another be
    // lured, a later Update finds it.
    const CStableEntity* stable = GetStable();
    if (!HasDecoy() || !m_pTerrain || !stable || !stable->IsHumanInside())
        return;
    const auto& dinos = m_pTerrain->m_Dinos;
    const auto coming = std::find_if(dinos.begin(), dinos.end(), IsLured);
    if (coming != dinos.end())
        (*coming)->CreateCommandExploreIsland(kTurnAwayWindow, kTurnAwayWindow);
}

bool CLassoEntity::IsMouseOver()
{
    // A hidden lasso must not answer to the mouse, or the stable would report STABLE_LASSO for a
    // place where nothing is seen.
    return IsWorldVisible() && CObject::IsMouseOver();
}

bool CLassoEntity::SaveToXml(TiXmlElement& element)
{
    element.SetAttribute("decoy", BoolToString(HasDecoy()));
    return true;
}

bool CLassoEntity::LoadFromXml(const TiXmlElement& element)
{
    bool decoy = false;
    if (!ReadFlag(element, "decoy", decoy))
        return true;
    if (decoy)
        ShowDecoy();
    else
        HideDecoy();
    return true;
}

// A dinosaur that finds no room beside the decoy is asked again at the next call, when another
// may be chosen; the decoy's cell is kept free of dinosaurs all the same.
void CLassoEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    if (timerId != kCallTimerId || eventId != kObjectTimerEvent)
        return;
    const CStableEntity* stable = GetStable();
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    // The test for an empty list also protects the draw below, whose upper bound would otherwise
    // be -1.
    if (!HasDecoy() || !m_pTerrain || !stable || !core || m_pTerrain->m_Dinos.empty() ||
        stable->IsHumanInside())
        return;
    GetGameLog().LogWarning("FIND DINO");
    const auto& dinos = m_pTerrain->m_Dinos;
    // One lured dinosaur is enough: while it has the decoy command, no second one is called.
    if (std::any_of(dinos.begin(), dinos.end(), IsLured))
        return;
    // With five dinosaurs the bounds are 0 and 4. The draw covers the whole list, wherever the
    // dinosaurs stand.
    CDinoEntity* chosen =
        dinos[static_cast<std::size_t>(core->Random_Int(0, static_cast<int>(dinos.size()) - 1))];
    GetGameLog().LogWarning("AddCommandDecoy");
    chosen->AddCommandDecoy(GetDecoyCell());
    m_pTerrain->SetCellKind(GetDecoyCell(), HUMAN);
}

void CLassoEntity::ShowDecoy()
{
    // Clearing first means a repeated call replaces the basket instead of leaving a second one
    // behind.
    HideDecoy();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pDecoyBasket = new CSpriteEntity();
    m_pDecoyBasket->SetParent(this);
    m_pDecoyBasket->UseSprite(FindScriptSprite(m_pEngine, "BasketInDepotEat"));
    m_pDecoyBasket->SetPosition(kBasketAt.x, kBasketAt.y);
    m_pDecoyBasket->SetDepth(kBasketDepth);
    manager->AddEntity(m_pDecoyBasket);
    m_pDecoyFruit = new CSpriteEntity();
    // The fruit hangs on the basket, not on the lasso, so it needs no position of its own and goes
    // when the basket is killed.
    m_pDecoyFruit->SetParent(m_pDecoyBasket);
    m_pDecoyFruit->UseSprite(FindScriptSprite(m_pEngine, "GasipaesInDepotEat"));
    m_pDecoyFruit->SetDepth(kFruitDepth);
    manager->AddEntity(m_pDecoyFruit);
}

// The fruit dies with its basket.
void CLassoEntity::HideDecoy()
{
    KillChild(m_pDecoyBasket);
    m_pDecoyFruit = nullptr;
}

CVector CLassoEntity::GetDecoyCell() const
{
    // m_Cell is the stable's cell, handed down by CStableEntity::SetCell, not the place of the
    // lasso's picture. For a stable at (50, 40) the decoy is at (36, 53).
    return m_Cell + kDecoyFromStable;
}

CStableEntity* CLassoEntity::GetStable() const
{
    // Null when the parent is missing or no stable; Update and OnTimer then do nothing.
    return dynamic_cast<CStableEntity*>(m_pParent);
}

// Nest ---------------------------------------------------------------------------------------------

CNestEntity::CNestEntity()
{
    SetSpriteByName("StableNest");
}

CNestEntity::~CNestEntity() = default;

bool CNestEntity::SaveToXml(TiXmlElement& element)
{
    element.SetAttribute("eggs", BoolToString(HasEggs()));
    return true;
}

bool CNestEntity::LoadFromXml(const TiXmlElement& element)
{
    bool eggs = false;
    if (!ReadFlag(element, "eggs", eggs))
        return true;
    if (eggs)
        AddEggs();
    else
        ClearEggs();
    return true;
}

void CNestEntity::AddEggs()
{
    EntityManager* manager = ManagerOf(*this);
    // Eggs already there are kept, unlike the decoy, which ShowDecoy builds anew.
    if (HasEggs() || !manager)
        return;
    m_pEggs = new CSpriteEntity();
    m_pEggs->SetParent(this);
    m_pEggs->SetSpriteFromTexture("StableNestEgg");
    m_pEggs->SetDepth(kEggsDepth);
    manager->AddEntity(m_pEggs);
}

void CNestEntity::ClearEggs()
{
    KillChild(m_pEggs);
}

CVector CNestEntity::GetEggCell() const
{
    // Counted from the stable's cell like the decoy: a stable at (50, 40) has its eggs at (40,
    // 45).
    return m_Cell + kEggsFromStable;
}

// Stable -------------------------------------------------------------------------------------------

CStableEntity::CStableEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position)
{
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pBarrier = new CSpriteEntity();
        m_pBarrier->SetParent(this);
        m_pBarrier->SetSprite(FindScriptSprite(m_pEngine, "StableBarrier"));
        m_pBarrier->SetPosition(kBarrierAt.x, kBarrierAt.y);
        m_pBarrier->SetDepth(depth + kBarrierDepthRaise);
        manager->AddEntity(m_pBarrier);

        m_pLasso = new CLassoEntity();
        m_pLasso->SetParent(this);
        m_pLasso->SetPosition(kLassoAt.x, kLassoAt.y);
        m_pLasso->SetDepth(depth - kPartDepthDrop);
        manager->AddEntity(m_pLasso);

        m_pNest = new CNestEntity();
        m_pNest->SetParent(this);
        m_pNest->SetPosition(kNestAt.x, kNestAt.y);
        m_pNest->SetDepth(depth - kPartDepthDrop);
        manager->AddEntity(m_pNest);
    }
    // This has to follow the creation of the parts, which receive their cell and terrain here, and
    // precede SetBarrierState, which works on the barrier cells collected here. Rounding down also
    // suits negative positions: 330 gives cell 16 and -5 gives -1, where cutting off the fraction
    // would give 0.
    SetCell(CVector(std::floor(position.x / kCellSize), std::floor(position.y / kCellSize)));
    if (m_pTerrain && prototype && prototype->m_nKind == STABLE)
    {
        if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
            profile->OpenMiniGame(MAGIC_PLACE_ANIMALS);
    }
    SetBarrierState(true);
}

CStableEntity::~CStableEntity() = default;

// A state that changes during a swing is followed once the swing has ended.
void CStableEntity::Update(float dt)
{
    CObject::Update(dt);
    // The finished swing is removed before the state is compared, so a swing back can start in the
    // same frame.
    if (m_pBarrierSwing && m_pBarrierSwing->m_bPaused)
        KillChild(m_pBarrierSwing);
    if (m_pBarrierSwing || !m_pBarrier)
        return;
    // The exact comparisons rely on a swing ending precisely on its last key, which is one of the
    // two constants. At an angle in between neither branch applies and the barrier stays as it is.
    const float angle = m_pBarrier->GetWorldAngle();
    if (m_bBarrierOpen && angle == kClosedAngle)
        StartBarrierSwing(kClosedAngle, kOpenAngle);
    else if (!m_bBarrierOpen && angle == kOpenAngle)
        StartBarrierSwing(kOpenAngle, kClosedAngle);
}

void CStableEntity::SetCell(const CVector& cell)
{
    CObject::SetCell(cell);
    // The lasso and the nest work out their own cells from m_Cell, and the lasso reaches the
    // dinosaurs through m_pTerrain, so both values must follow the stable. The barrier is a plain
    // sprite without a cell.
    for (CObject* part : std::initializer_list<CObject*>{m_pLasso, m_pNest})
    {
        if (!part)
            continue;
        part->SetCell(cell);
        part->m_pTerrain = m_pTerrain;
    }
    ReadFootprintCells(cell);
}

bool CStableEntity::IsMouseOver()
{
    // The lasso and the nest stand well away from the stable's origin, so pointing at either
    // counts as pointing at the stable.
    return (m_pLasso && m_pLasso->IsMouseOver()) || (m_pNest && m_pNest->IsMouseOver()) ||
           CObject::IsMouseOver();
}

void CStableEntity::StartBlink()
{
    if (m_pLasso && m_pLasso->IsMouseOver())
        m_pLasso->StartBlink();
    if (m_pNest && m_pNest->IsMouseOver())
        m_pNest->StartBlink();
    CObject::StartBlink();
}

std::int32_t CStableEntity::GetKind()
{
    return STABLE;
}

std::int32_t CStableEntity::GetKindUnderMouse()
{
    // The lasso is asked first and wins where it overlaps the nest. The barrier has no kind of its
    // own.
    if (m_pLasso && m_pLasso->IsMouseOver())
        return STABLE_LASSO;
    if (m_pNest && m_pNest->IsMouseOver())
        return STABLE_NEST;
    return GetKind();
}

bool CStableEntity::SaveToXml(TiXmlElement& element)
{
    if (!CObject::SaveToXml(element))
        return false;
    // InsertEndChild stores a copy, so the parts must write their attributes before the element is
    // inserted. They share it, which works because "state_barrier", "decoy" and "eggs" are
    // different names.
    TiXmlElement stable(kStableElement);
    stable.SetAttribute("state_barrier", BoolToString(m_bBarrierOpen));
    if (m_pLasso)
        m_pLasso->SaveToXml(stable);
    if (m_pNest)
        m_pNest->SaveToXml(stable);
    element.InsertEndChild(stable);
    return true;
}

bool CStableEntity::LoadFromXml(const TiXmlElement& element)
{
    if (!CObject::LoadFromXml(element))
        return false;
    const TiXmlElement* stable = element.FirstChildElement(kStableElement);
    // Without the element the object itself still counts as loaded, and barrier, decoy and eggs
    // stay as they are.
    if (!stable)
        return true;
    bool open = false;
    if (ReadFlag(*stable, "state_barrier", open))
        SetBarrierState(open);
    if (m_pLasso)
        m_pLasso->LoadFromXml(*stable);
    if (m_pNest)
        m_pNest->LoadFromXml(*stable);
    return true;
}

void CStableEntity::SetBarrierState(bool open)
{
    // The state is kept even without a terrain, since Update and saving need it. A closed barrier
    // makes its cells impassable and owned by the stable; an open one frees them and clears the
    // owner.
    m_bBarrierOpen = open;
    if (!m_pTerrain)
        return;
    for (const CVector& cell : m_BarrierCells)
    {
        // The owner changes only where the terrain accepted the new kind. The casts to unsigned
        // hold because ReadFootprintCells keeps no cell outside the terrain, so no coordinate is
        // negative.
        if (m_pTerrain->SetCellKind(cell, open ? NONE : IMPASSABILITY))
            m_pTerrain->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y))
                .owner = open ? nullptr : this;
    }
}

bool CStableEntity::IsEnclosureCell(const CVector& cell) const
{
    return std::find(m_EnclosureCells.begin(), m_EnclosureCells.end(), cell) != m_EnclosureCells.end();
}

// One person on one enclosure cell is enough. Without a terrain the answer is false.
bool CStableEntity::IsHumanInside() const
{
    if (!m_pTerrain)
        return false;
    const auto& people = m_pTerrain->m_Humans;
    return std::any_of(people.begin(), people.end(),
                       [this](const CHumanEntity* person) { return IsEnclosureCell(person->GetCell()); });
}

// Update passes the angle the barrier has now as the start, so the picture does not jump. If there
// is no manager, no swing is recorded and Update tries again in the next frame.
void CStableEntity::StartBarrierSwing(float from, float to)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager || !m_pBarrier)
        return;
    m_pBarrierSwing = StartOneShotEffector(*m_pBarrier, *manager,
                                           {{CAnimationEffector::TRACK_ANGLE, 0.0f, from},
                                            {CAnimationEffector::TRACK_ANGLE, kSwingSeconds, to}});
}

// Footprint rows run along the island's columns from the anchor 'X'.
void CStableEntity::ReadFootprintCells(const CVector& cell)
{
    // Cleared before the early return, so that a stable without terrain or prototype keeps no
    // cells from an earlier place.
    m_BarrierCells.clear();
    m_EnclosureCells.clear();
    if (!m_pTerrain || !m_pPrototype)
        return;
    const CVector anchor = m_pPrototype->FindAnchorCell();
    const std::vector<std::string>& field = m_pPrototype->m_Field;
    for (std::size_t p = 0; p < field.size(); ++p)
    {
        for (std::size_t q = 0; q < field[p].size(); ++q)
        {
            // The first index adds to x and the second to y, both counted from the anchor. With
            // the stable at (50, 40) and the anchor at (2, 1), field[4][3] is cell (52, 42).
            const CVector at(cell.x - anchor.x + static_cast<float>(p),
                             cell.y - anchor.y + static_cast<float>(q));
            if (!m_pTerrain->IsCellInside(CutToInt(at.x), CutToInt(at.y)))
                continue;
            if (field[p][q] == 'B')
                m_BarrierCells.push_back(at);
            else if (field[p][q] == 'P')
                m_EnclosureCells.push_back(at);
        }
    }
}

} // namespace QLMFramework
