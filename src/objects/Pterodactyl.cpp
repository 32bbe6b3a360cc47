/*
 * Moves pterodactyls across the island, lets them drop stones into nests and turns a clicked stone
 * into experience with a golden flight to the counter. A pterodactyl holds one command at a time;
 * its Update first notices a finished mover and then executes the command, so an arrival and the
 * choice of what follows fall in one frame. After a crossing it looks for an empty nest, flies
 * there, has the nest put up its stone and crosses on. The nest then waits for a click, and the
 * golden entity it starts lives on its own until its flight ends.
 */
#include "objects/Pterodactyl.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "framework/util/Conversions.h"
#include "framework/util/Random.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

namespace
{

constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);

// The pterodactyl flies high over every object, its shadow on the ground below it.
constexpr float kPterodactylDepth = 1000.0f;
const char* const kFlyAnimation = "PterodactylAnimFly";
// The flying picture is shifted up by 70 while the shadow stays at the entity's own position. That
// position is therefore the point on the ground below the animal, and it is what the mover moves.
const CVector kFlyAt(0.0f, -70.0f);
constexpr float kShadowDepth = -50.0f;
constexpr std::uint32_t kFlyShadowColour = 0x70000000;
constexpr float kShadowScaleX = 0.8f;
constexpr float kFlightSpeed = 100.0f;
constexpr int kLastCrossingRow = 100;

// The stone in the nest and its sparkle.
const char* const kStonePicture = "PterodactylPart";
const CVector kStoneAt(30.0f, 20.0f);
constexpr float kStoneDepth = 0.001f;
constexpr int kSparkleTimerId = 10;
constexpr float kSparkleSeconds = 3.0f;
const CVector kSparkleAt(10.0f, 10.0f);
constexpr float kSparkleDepth = 1.0f;
// Clicks lower down belong to the resource panel.
constexpr float kPanelTop = 468.0f;
constexpr std::int32_t kStoneExperience = 3;

// Over the island screen, under the task windows.
constexpr float kGoldLayer = 32.5f;
constexpr float kTrailDepth = -1.0f;
constexpr float kGoldEndScale = 0.2f;
constexpr int kFlightPoints = 20;
constexpr float kCurveReach = 200.0f;
constexpr float kCurveLift = 50.0f;

// Gives the corner where the cell begins, not its middle. Column -10 becomes ten cell sizes left
// of the origin, so targets beyond the island's edge convert like those on it.
CVector PixelOf(const CVector& cell)
{
    return CVector(cell.x * kCellSize, cell.y * kCellSize);
}

void Launch(CAnimationEffector& effector, EntityManager& manager)
{
    effector.Start();
    manager.AddEntity(&effector);
}

std::unique_ptr<SHumanCommand> Command(std::int32_t state, const CVector& target)
{
    return std::make_unique<SHumanCommand>(0, state, target);
}

} // namespace

// Nest ---------------------------------------------------------------------------------------------

CNestPterodactlyEntity::~CNestPterodactlyEntity()
{
    if (CSpriteEntity* stone = LiveChild(*this, m_pStone))
        stone->Kill();
    if (CTimer* timer = LiveChild(*this, m_pSparkleTimer))
        timer->Kill();
}

CSpriteEntity* CNestPterodactlyEntity::GetStone() const
{
    return LiveChild(*this, m_pStone);
}

void CNestPterodactlyEntity::PutStone(bool animated)
{
    RemoveStone();
    // RemoveStone has just cleared the flag, so it is set after that call. It comes before the
    // manager check so that a nest without a manager still counts, and saves, as holding a stone.
    m_bHasStone = true;
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* stone = new CSpriteEntity();
    stone->SetParent(this);
    stone->SetPosition(kStoneAt.x, kStoneAt.y);
    stone->SetDepth(kStoneDepth);
    stone->SetSpriteFromTexture(kStonePicture);
    manager->AddEntity(stone);
    m_pStone = stone;

    // It falls from 70 pixels above, bounces once and settles while spinning.
    if (animated)
        m_pDrop = StartOneShotEffector(*stone, *manager,
                                       {{CAnimationEffector::TRACK_Y, 0.0f, -70.0f},
                                        {CAnimationEffector::TRACK_Y, 1.0f, 0.0f},
                                        {CAnimationEffector::TRACK_Y, 1.3f, -20.0f},
                                        {CAnimationEffector::TRACK_Y, 1.8f, 15.0f},
                                        {CAnimationEffector::TRACK_X, 1.8f, 35.0f},
                                        {CAnimationEffector::TRACK_ANGLE, 0.0f, 0.0f},
                                        {CAnimationEffector::TRACK_ANGLE, 1.8f, 12.0f}});

    m_pSparkleTimer = StartObjectTimer(*this, kSparkleTimerId, kSparkleSeconds, CTimer::MODE_LOOP);
    // The particle system is prepared here but not fired; OnTimer does that at each timer event.
    // As a child of the stone it follows the stone through the drop.
    m_pSparkle = new CParticleEntity();
    m_pSparkle->SetParent(stone);
    m_pSparkle->SetPosition(kSparkleAt.x, kSparkleAt.y);
    m_pSparkle->SetDepth(kSparkleDepth);
    m_pSparkle->SetSystem("data\\Particle\\puzzle.psi", "PartPreciousStone");
    manager->AddEntity(m_pSparkle);
}

// The drop and the sparkle are the stone's children and go with it.
void CNestPterodactlyEntity::RemoveStone()
{
    m_bHasStone = false;
    if (CSpriteEntity* stone = LiveChild(*this, m_pStone))
        stone->Kill();
    m_pStone.Reset();
    // The timer was started on the nest, not on the stone, so killing the stone does not end it.
    // Left running, it would be joined by a second one with the same id at the next PutStone.
    if (CTimer* timer = LiveChild(*this, m_pSparkleTimer))
        timer->Kill();
    m_pSparkleTimer.Reset();
    m_pDrop = nullptr;
    m_pSparkle = nullptr;
}

// The click is refused when a terrain, an active profile, its use_hint flag and the pending hint
// all come together. If one of them is missing, the stone can be taken.
bool CNestPterodactlyEntity::CanTakeStone() const
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    return !(m_pTerrain && profile && profile->use_hint &&
             m_pTerrain->IsHintPending(HINT_FAST_MAP_QUICKLY_GO));
}

void CNestPterodactlyEntity::Update(float dt)
{
    CObject::Update(dt);
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    // A stone still dropping cannot be taken, because m_pDrop is set until the drop has ended. The
    // click test runs before the drop is cleared below, so the stone becomes takeable in the frame
    // after the one that ends the drop.
    if (core && core->Input_KeyDown(QLMPlatform::KEY_LBUTTON) && HasStone() && !m_pDrop && IsMouseOver() &&
        CanTakeStone() && m_pEngine->m_fMouseY < kPanelTop)
        TakeStone();
    if (m_pDrop && m_pDrop->IsWorldPaused())
        KillChild(m_pDrop);
}

void CNestPterodactlyEntity::TakeStone()
{
    // The golden flight starts from the stone's world position, so that has to be read before
    // RemoveStone kills the stone. A nest that has the flag but no picture skips the flight and
    // still gives the experience.
    EntityManager* manager = ManagerOf(*this);
    if (CSpriteEntity* stone = GetStone(); manager && stone)
        manager->AddEntity(new CGoldPterodactylEntity(CVector(stone->GetWorldX(), stone->GetWorldY())));
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->AddExperience(kStoneExperience);
    RemoveStone();

    // Heard alike wherever the view stands.
    const AudioManager* audio = AudioOf(*this);
    if (CSoundTrack* sound = audio ? audio->FindSound("TakeMoney") : nullptr)
    {
        const QLMPlatform::OutputStreamPtr stream = sound->GetStream();
        stream->Reset();
        stream->SetVolume(audio->GetSoundVolume());
        stream->Play();
    }
    if (m_pTerrain)
        m_pTerrain->CloseHint(HINT_NEST_GOLD);
}

void CNestPterodactlyEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    // Other timers of the object come through here too, so the id is checked. m_pSparkle is null
    // while no stone lies in the nest.
    if (timerId != kSparkleTimerId || !m_pSparkle)
        return;
    m_pSparkle->m_bMoveParticles = true;
    m_pSparkle->Fire();
}

bool CNestPterodactlyEntity::SaveToXml(TiXmlElement& element)
{
    if (!CObject::SaveToXml(element))
        return false;
    element.SetAttribute("eggs", BoolToString(HasStone()));
    return true;
}

// A nest of an older document without the attribute keeps what it had.
bool CNestPterodactlyEntity::LoadFromXml(const TiXmlElement& element)
{
    if (!CObject::LoadFromXml(element))
        return false;
    const char* eggs = element.Attribute("eggs");
    if (!eggs)
        return true;
    // A loaded stone is put down without the drop, so m_pDrop stays null and the stone can be
    // clicked without waiting.
    if (StringToBool(eggs))
        PutStone(false);
    else
        RemoveStone();
    return true;
}

// Pterodactyl -------------------------------------------------------------------------------------

CPterodactylEntity::CPterodactylEntity()
{
    SetDepth(kPterodactylDepth);
    m_pFlyAnimation = AddLoopingAnimation(*this, kFlyAnimation, kFlyAt, 0.0f);
    m_pShadow = AddLoopingAnimation(*this, kFlyAnimation, CVector(0.0f, 0.0f), kShadowDepth);
    if (m_pShadow)
    {
        m_pShadow->m_nColor = kFlyShadowColour;
        m_pShadow->SetScaleX(kShadowScaleX);
    }
}

// Defined here because the header only forward-declares SHumanCommand, and std::unique_ptr needs
// the complete type to delete the command.
CPterodactylEntity::~CPterodactylEntity() = default;

void CPterodactylEntity::Update(float dt)
{
    // CheckArrival has to come before ExecuteCommand: it clears the command's started mark,
    // without which ExecuteCommand returns at once. In the other order the pterodactyl would hang
    // still for a frame after each flight.
    CObject::Update(dt);
    CheckArrival();
    ExecuteCommand();
}

void CPterodactylEntity::SetCommand(std::unique_ptr<SHumanCommand> command)
{
    m_pCommand = std::move(command);
}

void CPterodactylEntity::ClearCommands()
{
    m_pCommand.reset();
}

bool CPterodactylEntity::HasCommand(std::int32_t state) const
{
    return m_pCommand && m_pCommand->humanState == state;
}

// The asking pterodactyl is counted as well if it is in the terrain's list. TryFlyToNest can still
// use this, since on its usual path from ExecuteCommand the pterodactyl's own command is the
// crossing it has just finished.
bool CPterodactylEntity::AnyHasCommand(std::int32_t state) const
{
    return m_pTerrain && std::any_of(m_pTerrain->m_Pterodactyls.begin(), m_pTerrain->m_Pterodactyls.end(),
                                     [state](const CPterodactylEntity* pterodactyl)
                                     { return pterodactyl->HasCommand(state); });
}

void CPterodactylEntity::FlyTo(const CVector& cell)
{
    if (m_pMover)
        return;
    // The facing is taken from the old cell, so this must come before SetCell. Afterwards cell.x <
    // m_Cell.x could not hold, and flights to the west would face east as well. A scale of 1 means
    // west, -1 east; FlyAcross reads the direction back from it.
    SetScaleX(cell.x < m_Cell.x ? 1.0f : -1.0f);
    OnScaleChanged();
    SetCell(cell);
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pMover = new CTMovEffector();
    m_pMover->SetParent(this);
    const CVector target = PixelOf(cell);
    m_pMover->m_fTargetX = target.x;
    m_pMover->m_fTargetY = target.y;
    m_pMover->m_fSpeed = kFlightSpeed;
    m_pMover->m_bActive = true;
    manager->AddEntity(m_pMover);
}

void CPterodactylEntity::CheckArrival()
{
    if (!m_pMover || m_pMover->m_bActive)
        return;
    KillChild(m_pMover);
    if (m_pCommand)
        m_pCommand->SetStarted(false);
}

void CPterodactylEntity::ExecuteCommand()
{
    if (!m_pCommand || m_pCommand->started)
        return;
    // FlyTo sets m_Cell to the target as soon as a flight starts, so equal cells alone do not
    // prove an arrival. The started mark tested above does the rest: it stays set during the
    // flight and CheckArrival clears it at the end.
    const CVector target = m_pCommand->GetTargetPoint();
    const bool arrived = m_Cell == target;
    if (m_pCommand->humanState == LAY_EGG_STATE)
    {
        if (arrived)
        {
            DropStone();
            return;
        }
        // Out of sight beyond the edge, so that it comes in level with the nest.
        JumpToRow(target.y);
    }
    else if (arrived)
    {
        // Both calls replace m_pCommand with a new one, which the next Update executes. Nothing
        // below may run for the finished command, hence the return.
        if (!TryFlyToNest())
            FlyAcross();
        return;
    }
    FlyTo(target);
    // If another flight was still under way, FlyTo did nothing, yet the command is marked started.
    // CheckArrival clears the mark when that flight ends, and the command is then executed from
    // there.
    m_pCommand->SetStarted(true);
}

void CPterodactylEntity::DropStone()
{
    CObject* object = m_pTerrain ? m_pTerrain->GetObjectAt(CutToInt(m_Cell.x), CutToInt(m_Cell.y)) : nullptr;
    auto* nest = dynamic_cast<CNestPterodactlyEntity*>(object);
    if (nest && !nest->HasStone())
        nest->PutStone(true);
    FlyAcross();
}

void CPterodactylEntity::JumpToRow(float row)
{
    SetY(row * kCellSize);
    OnPositionChanged();
}

bool CPterodactylEntity::TryFlyToNest()
{
    CVector nest;
    if (!m_pTerrain || !m_pTerrain->m_pNet || AnyHasCommand(LAY_EGG_STATE) ||
        !m_pTerrain->m_pNet->FindNearestEmptyNest(m_Cell, nest))
        return false;
    SetCommand(Command(LAY_EGG_STATE, nest));
    return true;
}

// The row changes only beyond the island's edges, out of sight.
void CPterodactylEntity::FlyAcross()
{
    // At an edge column the target is the opposite column on a random row, and the jump to that
    // row now makes the coming flight level. Elsewhere, as after a nest, row and direction are
    // kept: from column 60 with scale -1 the target is column 170 on the same row. The exact
    // comparison works because the edge cells come from these same constants.
    CVector target = m_Cell;
    if (m_Cell.x == kEastColumn || m_Cell.x == kWestColumn)
    {
        target.x = m_Cell.x == kEastColumn ? kWestColumn : kEastColumn;
        target.y = static_cast<float>(DrawRandomInt(0, kLastCrossingRow));
        JumpToRow(target.y);
    }
    else
        target.x = m_fScaleX == 1.0f ? kWestColumn : kEastColumn;
    SetCommand(Command(WALK_STATE, target));
}

// During a flight this is the pixel position of its target, since m_Cell already holds that; the
// current place is GetWorldX and GetWorldY.
CVector CPterodactylEntity::GetPixelPosition() const
{
    return PixelOf(m_Cell);
}

// The position is the world one, so it includes the view offset of the moment.
bool CPterodactylEntity::SaveToXml(TiXmlElement& pterodactyls)
{
    // TinyXML inserts a copy and returns it, so the attributes are set on the returned element.
    // The command's state is not written: a stone carrier is loaded as an ordinary crossing to the
    // nest's cell and looks for an empty nest again when it gets there.
    TiXmlElement* element = pterodactyls.InsertEndChild(TiXmlElement("ptero"))->ToElement();
    element->SetAttribute("scr_x", FloatToString(GetWorldX()));
    element->SetAttribute("scr_y", FloatToString(GetWorldY()));
    element->SetAttribute("pos_map_x", FloatToString(m_Cell.x));
    element->SetAttribute("pos_map_y", FloatToString(m_Cell.y));
    element->SetAttribute("scaleX", FloatToString(m_fScaleX));
    return true;
}

bool CPterodactylEntity::LoadFromXml(const TiXmlElement& element)
{
    float x = 0.0f;
    float y = 0.0f;
    CVector target;
    float facing = 1.0f;
    // All five values are read into locals and checked first, so a bad element leaves the
    // pterodactyl as it was.
    if (!ReadDocumentFloat(element, "scr_x", x) || !ReadDocumentFloat(element, "scr_y", y) ||
        !ReadDocumentFloat(element, "pos_map_x", target.x) ||
        !ReadDocumentFloat(element, "pos_map_y", target.y) || !ReadDocumentFloat(element, "scaleX", facing) ||
        !IsDocumentFacing(facing))
        return false;
    SetWorldPosition(x, y);
    SetCommand(Command(WALK_STATE, target));
    // FlyTo sets the facing by comparing the target with the cell held before loading, which says
    // nothing about the saved flight. The saved facing is therefore applied afterwards.
    ExecuteCommand();
    SetScaleX(facing);
    OnScaleChanged();
    return true;
}

// Golden flight ------------------------------------------------------------------------------------

CGoldPterodactylEntity::CGoldPterodactylEntity(const CVector& start)
{
    SetLayer(kGoldLayer);
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pStone = new CSpriteEntity();
    m_pStone->SetParent(this);
    m_pStone->UseSprite(FindScriptSprite(m_pEngine, kStonePicture));
    manager->AddEntity(m_pStone);
    // The stone and the trail each get an effector with the same curve and times, which keeps them
    // together. Only the stone's has scale keys, and it is the one Update watches.
    m_pFlight = CreateFlightEffector(*m_pStone, start);
    m_pFlight->AddKey(CAnimationEffector::TRACK_SCALE, 0.0f, 1.0f);
    m_pFlight->AddKey(CAnimationEffector::TRACK_SCALE, kFlightSeconds, kGoldEndScale);
    Launch(*m_pFlight, *manager);

    m_pTrail = new CParticleEntity();
    m_pTrail->SetParent(this);
    m_pTrail->SetDepth(kTrailDepth);
    m_pTrail->SetSystem("data\\Particle\\trail_nest_pterodactyl.psi", "PartNestPterodactyl");
    m_pTrail->Fire();
    manager->AddEntity(m_pTrail);
    Launch(*CreateFlightEffector(*m_pTrail, start), *manager);
}

CGoldPterodactylEntity::~CGoldPterodactylEntity() = default;

// The points were credited when the stone was taken.
void CGoldPterodactylEntity::Update(float /*dt*/)
{
    // A missing flight means the constructor found no entity manager; the entity then removes
    // itself at its first Update.
    if (!m_pFlight || m_pFlight->IsWorldPaused())
        Kill();
}

// A cubic curve that swings out to the right and comes in level with the counter; its last point
// lies just short of it.
CAnimationEffector* CGoldPterodactylEntity::CreateFlightEffector(CEntity& entity, const CVector& start)
{
    const CVector end(kEndX, kEndY);
    const bool fromAbove = start.y < end.y;
    // From start (230, 300), above the counter at (530, 572), p1 is (430, 350) and p2 is (430,
    // 572); the equal heights of p2 and the end make the arrival level. From a start at y 600 the
    // curve bends upwards instead: p1.y is 550 and p2.y is 572 - 28 = 544.
    const CVector p1(start.x + kCurveReach, fromAbove ? start.y + kCurveLift : start.y - kCurveLift);
    const CVector p2(end.x + (start.x - end.x) / 3.0f,
                     fromAbove ? end.y : end.y - std::fabs(start.y - end.y));
    auto* flight = new CAnimationEffector();
    flight->SetParent(&entity);
    flight->m_nMode = CAnimationEffector::MODE_ONCE;
    for (int i = 0; i < kFlightPoints; ++i)
    {
        // With 20 points t runs from 0 to 0.95. For i = 10 the weights are 0.125, 0.375, 0.375 and
        // 0.125 at 1.25 seconds, which puts a start of (230, 300) at (417.5, 454.75). The last
        // position key falls at 2.375 seconds, while the stone's last scale key is at 2.5.
        const float t = static_cast<float>(i) / kFlightPoints;
        const float u = 1.0f - t;
        const float a = u * u * u, b = 3.0f * t * u * u, c = 3.0f * t * t * u, d = t * t * t;
        const float time = static_cast<float>(i) * kFlightSeconds / kFlightPoints;
        flight->AddKey(CAnimationEffector::TRACK_X, time, a * start.x + b * p1.x + c * p2.x + d * end.x);
        flight->AddKey(CAnimationEffector::TRACK_Y, time, a * start.y + b * p1.y + c * p2.y + d * end.y);
    }
    return flight;
}

} // namespace QLMFramework
