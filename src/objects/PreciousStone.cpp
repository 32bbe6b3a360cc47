/*
 * Takes a totem's stone from its hidden start through lying on the ground and being carried to
 * delivery. The reveal timer ends in Show, which chooses a cell and passes it to PlaceAtCell; that
 * makes the stone visible and starts its relocation timer and sparkle. Take hides it and starts
 * the return timer, which renews itself while a stone is being carried and otherwise calls Show
 * again, until MarkFound ends the cycle. The found, taken and hidden flags hold the state and are
 * saved with the cell and a pending reveal; the other timers start afresh on loading.
 */
#include "objects/PreciousStone.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Conversions.h"
#include "framework/util/Random.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <vector>

namespace QLMFramework
{

namespace
{

constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);
// Below the objects and people of layer 10.
constexpr float kStoneLayer = 9.5f;
constexpr int kRelocationTimerId = 8;
constexpr float kLongestRelocation = 400.0f;
constexpr int kReturnTimerId = 9;
constexpr float kReturnSeconds = 5.0f;
constexpr int kSparkleTimerId = 10;
constexpr float kSparkleSeconds = 3.0f;
constexpr int kShowTimerId = 18;
// The stone shows up at most this many cells from its centre, on one of this many random tries.
constexpr int kWindowRadius = 20;
constexpr int kWindowTries = 21;
const CVector kSparkleAt(10.0f, 10.0f);
constexpr float kSparkleDepth = 1.0f;
const char* const kShowTimerElement = "TimeStart";

// A missing attribute counts as false.
bool ReadFlag(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text && StringToBool(text);
}

CVector PixelOf(const CVector& cell)
{
    return CVector(cell.x * kCellSize, cell.y * kCellSize);
}

} // namespace

CPuzzlePartEntity::CPuzzlePartEntity()
{
    SetLayer(kStoneLayer);
    // In a constructor the virtual call runs this class's Hide, even when a derived object is
    // being built.
    Hide();
    m_bUpdatable = false;
}

void CPuzzlePartEntity::Hide()
{
    CObject::Hide();
    // The reveal timer is left out on purpose of this list: a hidden stone is what it has to
    // reveal.
    KillChild(m_pRelocationTimer);
    KillChild(m_pSparkleTimer);
    KillChild(m_pSparkle);
}

// Three choices in turn: a random cell of the window, the free cell nearest to the centre, and at
// last the centre itself. m_bHidden must keep its old value until PlaceAtCell, because
// PickWindowCell reads it to learn whether the stone was in sight.
void CPuzzlePartEntity::Show()
{
    m_bFound = false;
    m_bTaken = false;
    if (!m_pTerrain)
        return;
    CVector cell;
    if (PickWindowCell(cell) || m_pTerrain->m_pNet->FindNearestFreeCell(m_Center, cell))
    {
        PlaceAtCell(cell);
        return;
    }
    // Cells are whole numbers, so a saved stone reads back as lying on one.
    PlaceAtCell(CVector(static_cast<float>(CutToInt(m_Center.x)), static_cast<float>(CutToInt(m_Center.y))));
}

bool CPuzzlePartEntity::PickWindowCell(CVector& cell)
{
    CTerrainEntity& world = *m_pTerrain;
    // Without a shaman there is nobody to test the walk for, and Show falls back to the nearest
    // free cell.
    const CHumanEntity* shaman = world.FindShaman();
    if (!shaman)
        return false;
    const int cx = CutToInt(m_Center.x);
    const int cy = CutToInt(m_Center.y);
    std::vector<CVector> candidates;
    // The window is a square cut off at the edges of the grid. For a centre at (10, 50) on a grid
    // of 100 by 100 it spans columns 0 to 30 and rows 30 to 70, which makes 31 * 41 = 1271
    // candidates.
    for (int y = std::max(0, cy - kWindowRadius); y <= std::min(cy + kWindowRadius, world.GetRows() - 1); ++y)
    {
        for (int x = std::max(0, cx - kWindowRadius);
             x <= std::min(cx + kWindowRadius, world.GetColumns() - 1); ++x)
            candidates.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    // A stone in sight must not jump about in front of the player.
    const bool inSight = !m_bHidden;
    // A rejected cell leaves the list, so the 21 tries test 21 different cells, and a small window
    // may run out sooner.
    for (int attempt = 0; attempt < kWindowTries && !candidates.empty(); ++attempt)
    {
        const auto picked = candidates.begin() + DrawRandomInt(0, static_cast<int>(candidates.size()) - 1);
        // Copied, because the erase below ends the life of the element the iterator points to.
        const CVector candidate = *picked;
        if (world.IsBlockVacant(CutToInt(candidate.x), CutToInt(candidate.y)) &&
            !(inSight && world.IsPointOnScreen(PixelOf(candidate))) && IsInSightAt(PixelOf(candidate)) &&
            world.m_pNet->IsReachable(shaman->GetCell(), candidate))
        {
            cell = candidate;
            return true;
        }
        candidates.erase(picked);
    }
    return false;
}

// Coordinates are compared exactly, so the caller must pass a whole cell: 3.5 does not match a
// stone at 3.
bool CPuzzlePartEntity::IsVisibleAt(const CVector& cell)
{
    return !IsWorldHidden() && !m_bFound && !m_bTaken && m_Cell.x == cell.x && m_Cell.y == cell.y;
}

// Asks about precious stones in general, not this one: a person counts who has the gather command
// and is in the stone's gather state. False without a world.
bool CPuzzlePartEntity::IsStoneBeingCarried() const
{
    return m_pTerrain && std::any_of(m_pTerrain->m_Humans.begin(), m_pTerrain->m_Humans.end(),
                                     [](const CHumanEntity* person) {
                                         return person->HasCommand(TAKE_GATHER_STATE) &&
                                                person->GetGatherState() == CURTSEY_PRECIOUS_STONE;
                                     });
}

void CPuzzlePartEntity::SetTextureName(const std::string& name)
{
    if (name.empty())
        return;
    m_sTextureName = name;
    SetSpriteByName(name);
}

// Serves the first reveal, each move and loading alike, so whatever an earlier call started is
// replaced, not added to.
void CPuzzlePartEntity::PlaceAtCell(const CVector& cell)
{
    SetCell(cell);
    const CVector pixel = PixelOf(cell);
    SetPosition(pixel.x, pixel.y);
    // The flag is set directly because this class's Show itself calls PlaceAtCell and would
    // recurse. The render registration has to follow each such change, as in Take.
    m_bHidden = false;
    UpdateRenderRegistration();
    m_bFound = false;
    m_bTaken = false;

    // When the stone moves, this runs inside the event of the very timer it kills. Every placing
    // draws a new period of up to 400 seconds.
    KillChild(m_pRelocationTimer);
    m_pRelocationTimer = StartObjectTimer(*this, kRelocationTimerId,
                                          DrawRandomFloat(0.0f, kLongestRelocation), CTimer::MODE_LOOP);
    KillChild(m_pSparkleTimer);
    m_pSparkleTimer = StartObjectTimer(*this, kSparkleTimerId, kSparkleSeconds, CTimer::MODE_LOOP);
    KillChild(m_pSparkle);
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    // Without an entity manager the stone still lies there, only without a sparkle.
    if (!manager)
        return;
    m_pSparkle = new CParticleEntityEx();
    m_pSparkle->SetParent(this);
    m_pSparkle->SetSystem("data\\Particle\\puzzle.psi", "PartPreciousStone");
    m_pSparkle->SetPosition(kSparkleAt.x, kSparkleAt.y);
    m_pSparkle->SetDepth(kSparkleDepth);
    manager->AddEntity(m_pSparkle);
}

// Does not go through Hide, so the relocation timer keeps running; OnTimer checks m_bTaken for
// that reason. A repeated call starts the 5 seconds again.
void CPuzzlePartEntity::Take()
{
    m_bFound = false;
    m_bTaken = true;
    m_bHidden = true;
    UpdateRenderRegistration();
    KillChild(m_pReturnTimer);
    m_pReturnTimer = StartObjectTimer(*this, kReturnTimerId, kReturnSeconds, 0);
}

void CPuzzlePartEntity::MarkFound()
{
    m_bFound = true;
    m_bTaken = false;
    Hide();
    // Hide leaves the return timer running; if it fired later, Show would clear m_bFound and lay
    // the delivered stone out again.
    KillChild(m_pReturnTimer);
}

// A new reveal replaces a pending one. With a time of 120 and 100 elapsed, the stone appears after
// 20 seconds.
void CPuzzlePartEntity::StartShowTimer(float time, float elapsed)
{
    KillChild(m_pShowTimer);
    m_pShowTimer = StartObjectTimer(*this, kShowTimerId, time, 0);
    if (m_pShowTimer)
        m_pShowTimer->SetTime(elapsed);
}

void CPuzzlePartEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    switch (timerId)
    {
    case kRelocationTimerId:
        // A taken stone is in its carrier's hands; the return timer brings it back when nobody is.
        if (m_pTerrain && !m_bTaken && !m_pTerrain->IsPointOnScreen(PixelOf(m_Cell)))
            Show();
        break;
    case kReturnTimerId:
        // Carrying is checked every 5 seconds, and Take arms the next check. Once nobody carries a
        // stone, this one is back at the following check.
        if (IsStoneBeingCarried())
        {
            Take();
            break;
        }
        // Neither Show nor PlaceAtCell touches this timer, so it has to go here.
        KillChild(m_pReturnTimer);
        Show();
        break;
    case kSparkleTimerId:
        if (m_pSparkle)
        {
            m_pSparkle->m_bMoveParticles = true;
            m_pSparkle->Fire();
        }
        break;
    case kShowTimerId:
        // With the pointer still set, SaveToXml could write a reveal that has already happened.
        KillChild(m_pShowTimer);
        Show();
        break;
    default:
        break;
    }
}

bool CPuzzlePartEntity::SaveToXml(TiXmlElement& stones)
{
    // TinyXML inserts a copy and returns it, so the attributes must be set on the returned
    // element, not on the temporary.
    TiXmlElement* element = stones.InsertEndChild(TiXmlElement("stone"))->ToElement();
    element->SetAttribute("totem", IntToString(m_nTotem));
    element->SetAttribute("texture", m_sTextureName);
    element->SetAttribute("center_x", FloatToString(m_Center.x));
    element->SetAttribute("center_y", FloatToString(m_Center.y));
    element->SetAttribute("pos_x", FloatToString(m_Cell.x));
    element->SetAttribute("pos_y", FloatToString(m_Cell.y));
    element->SetAttribute("find", BoolToString(m_bFound));
    element->SetAttribute("take", BoolToString(m_bTaken));
    // The stone's own flag: the island may be saved while its screen is hidden.
    element->SetAttribute("show", BoolToString(!m_bHidden));
    // The reveal element is written only while a reveal is pending; its absence tells LoadFromXml
    // to start no timer.
    const STimerEvent* reveal = m_pShowTimer ? m_pShowTimer->FindEvent(kObjectTimerEvent) : nullptr;
    if (reveal)
    {
        TiXmlElement* timer = element->InsertEndChild(TiXmlElement(kShowTimerElement))->ToElement();
        timer->SetAttribute("time_value", FloatToString(reveal->m_fTime));
        timer->SetAttribute("time_cur_value", FloatToString(m_pShowTimer->m_fTime));
    }
    return true;
}

// Values are taken over as they are read, so a false return can leave the stone partly loaded.
// Totems 0 to 3 pass, 4 is refused.
bool CPuzzlePartEntity::LoadFromXml(const TiXmlElement& element)
{
    std::int32_t totem = 0;
    if (!ReadDocumentInt(element, "totem", totem) || totem < 0 || totem > kMaxTotem)
        return false;
    m_nTotem = totem;
    if (const char* texture = element.Attribute("texture"))
        SetTextureName(texture);
    if (!ReadDocumentFloat(element, "center_x", m_Center.x) ||
        !ReadDocumentFloat(element, "center_y", m_Center.y))
        return false;
    m_bFound = ReadFlag(element, "find");
    m_bTaken = ReadFlag(element, "take");
    // The position is read and checked only for a shown stone. PlaceAtCell clears the found and
    // taken flags read just above, so they last only for a hidden one.
    if (ReadFlag(element, "show"))
    {
        CVector cell;
        if (!ReadDocumentFloat(element, "pos_x", cell.x) || !ReadDocumentFloat(element, "pos_y", cell.y) ||
            !IsDocumentGridCell(m_pTerrain, cell))
            return false;
        PlaceAtCell(cell);
    }
    if (const TiXmlElement* timer = element.FirstChildElement(kShowTimerElement))
    {
        float time = 0.0f;
        float elapsed = 0.0f;
        if (!ReadDocumentFloat(*timer, "time_value", time) || time < 0.0f ||
            !ReadDocumentFloat(*timer, "time_cur_value", elapsed))
            return false;
        StartShowTimer(time, elapsed);
    }
    // The return clock is not saved, so a stone that was under way gets a full 5 seconds again
    // before the first check for a carrier.
    if (m_bTaken && !m_bFound)
        Take();
    return true;
}

} // namespace QLMFramework
