/*
 * Gives palms their yield, fruit pictures and swaying twig, and moves ferns about the island. A
 * palm's kind picks a table row when the palm is built; from then on the mere existence of the
 * regrowth timer decides whether fruit is drawn, and that timer's event refills the crop. A fern
 * owns a looping timer whose event leads through FindFreeCell to SetCell, while its update renews
 * the blooms of the shaman's fern. Loading goes through the same setters as play, so timers and
 * blooms are rebuilt rather than stored.
 */
#include "objects/Palm.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Conversions.h"
#include "framework/util/Random.h"
#include "kit/Sprite.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <array>

namespace QLMFramework
{

namespace
{

constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);
// Where a fern waits while no free cell was found for it.
const CVector kFernNowhere(-1000.0f, -1000.0f);

// What each palm kind gives and where its fruit and its swaying twig sit.
struct SPalmKind
{
    std::int32_t yield;
    // Null for a palm without fruit; the constructor then adds no fruit sprite.
    const char* fruit;
    // Offsets are pixels from the palm's position, negative y being upwards.
    CVector fruitAt;
    CVector twigAt;
};

// The kind number is the index, so the rows must keep the order of the palm kinds. Kind 4, for
// example, gives bananas, with the fruit at (5, -60) and the twig at (5, -130).
const std::array<SPalmKind, 9> kPalmKinds = {{
    {CPalmEntity::YIELD_WOOD, nullptr, {0.0f, 0.0f}, {0.0f, -130.0f}},
    {CPalmEntity::YIELD_BANANAS, "Banan", {5.0f, -50.0f}, {0.0f, -130.0f}},
    {CPalmEntity::YIELD_COCONUTS, "Coco", {-10.0f, -30.0f}, {0.0f, -130.0f}},
    {CPalmEntity::YIELD_WOOD, nullptr, {0.0f, 0.0f}, {5.0f, -130.0f}},
    {CPalmEntity::YIELD_BANANAS, "Banan", {5.0f, -60.0f}, {5.0f, -130.0f}},
    {CPalmEntity::YIELD_COCONUTS, "Coco", {0.0f, -40.0f}, {5.0f, -130.0f}},
    {CPalmEntity::YIELD_WOOD, nullptr, {0.0f, 0.0f}, {10.0f, -130.0f}},
    {CPalmEntity::YIELD_BANANAS, "Banan", {5.0f, -60.0f}, {10.0f, -130.0f}},
    {CPalmEntity::YIELD_COCONUTS, "Coco", {10.0f, -40.0f}, {10.0f, -130.0f}},
}};

// The constructor draws an index from 0 to 2, so a change in the number of names needs a change of
// that range too; the same holds for kBloomColours in AddBloom.
const char* const kTwigs[] = {"TwigAnim_1", "TwigAnim_2", "TwigAnim_3"};
constexpr float kTwigDepth = 0.0001f;
// The twig's shadow lies on the ground below everything of the island.
constexpr float kTwigShadowDrop = 120.0f;
constexpr float kTwigShadowDepth = -50.0f;

constexpr int kRegrowthTimerId = 21;
constexpr float kRegrowthSeconds = 60.0f;

constexpr int kRelocationTimerId = 4;
constexpr float kShortestPeriod = 300.0f;
constexpr float kLongestPeriod = 390.0f;
constexpr int kFernTries = 39;
// The bottom rows are left to the beach.
constexpr int kFernRowsLeftFree = 4;
constexpr int kShamanBlooms = 15;
const std::uint32_t kBloomColours[] = {0xFF67FF00, 0xFF67C8FF, 0xFFFFF100};
constexpr float kShortestBloom = 3.0f;
constexpr float kLongestBloom = 5.0f;

// Null for a kind outside 0 to 8. The constructor then leaves the palm at its default yield of
// wood, without fruit or twig.
const SPalmKind* FindPalmKind(std::int32_t kind)
{
    if (kind < 0 || kind >= static_cast<std::int32_t>(kPalmKinds.size()))
        return nullptr;
    return &kPalmKinds[static_cast<std::size_t>(kind)];
}

// Decides whether "cargo" and "regeneration_fruit" are written and read; a palm that gives wood
// ignores both.
bool BearsFruit(std::int32_t yield)
{
    return yield == CPalmEntity::YIELD_BANANAS || yield == CPalmEntity::YIELD_COCONUTS;
}

} // namespace

CPalmEntity::CPalmEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position)
{
    const SPalmKind* kind = FindPalmKind(GetKind());
    if (!kind)
        return;
    m_nYield = kind->yield;
    if (kind->fruit)
        AddFruitSprite(kind->fruit, kind->fruitAt);
    // The twig and its shadow sway alike. Their depths are the palm's own plus a little: the
    // shadow's puts it under everything on the island.
    const char* twig = kTwigs[DrawRandomInt(0, 2)];
    AddLoopingAnimation(*this, twig, kind->twigAt, kTwigDepth);
    // With the twig at y = -130 the shadow lands at -130 + 120 = -10, close to the foot of the
    // palm.
    const CVector shadowAt(kind->twigAt.x, kind->twigAt.y + kTwigShadowDrop);
    if (CAnimEntity* shadow = AddLoopingAnimation(*this, twig, shadowAt, kTwigShadowDepth))
        shadow->m_nColor = kShadowColour;
}

// The sprite may be null when the name is not found; Render skips such an entry.
void CPalmEntity::AddFruitSprite(const std::string& name, const CVector& offset)
{
    m_FruitSprites.push_back({FindScriptSprite(m_pEngine, name), offset});
}

void CPalmEntity::Render()
{
    CObject::Render();
    // The timer alone hides the fruit; the amount in m_fFruit is not looked at.
    if (m_pRegrowthTimer)
        return;
    const float x = GetWorldX(), y = GetWorldY();
    const float scaleX = GetWorldScaleX(), scaleY = GetWorldScaleY();
    for (const SFruitSprite& fruit : m_FruitSprites)
    {
        if (!fruit.sprite)
            continue;
        // The world alpha goes into the top byte over full white, so the fruit fades together with
        // the palm.
        fruit.sprite->SetColor(AlphaByte(GetWorldAlpha(), 255.0f) | 0x00FFFFFFu);
        fruit.sprite->RenderEx(x + fruit.offset.x * scaleX, y + fruit.offset.y * scaleY, 0.0f, scaleX,
                               scaleY);
    }
}

// Just a negative amount starts the regrowth: -1 is stored as 0 with a new timer, while exactly 0
// is stored as it is and starts none.
void CPalmEntity::SetFruit(float amount)
{
    if (amount < 0.0f)
    {
        StartRegrowthTimer(0.0f);
        amount = 0.0f;
    }
    m_fFruit = amount;
}

// The old timer goes first, so a palm has at most one. An elapsed time of 45 leaves 60 - 45 = 15
// seconds until the fruit is back.
void CPalmEntity::StartRegrowthTimer(float elapsed)
{
    KillChild(m_pRegrowthTimer);
    m_pRegrowthTimer = StartObjectTimer(*this, kRegrowthTimerId, kRegrowthSeconds, 0);
    if (m_pRegrowthTimer)
        m_pRegrowthTimer->SetTime(elapsed);
}

// Zero means either no regrowth or one that has just begun; IsRegrowing tells them apart.
float CPalmEntity::GetRegrowthTime() const
{
    return m_pRegrowthTimer ? m_pRegrowthTimer->m_fTime : 0.0f;
}

void CPalmEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    if (timerId != kRegrowthTimerId || eventId != kObjectTimerEvent)
        return;
    // SetFruit leaves the timer alone for a positive amount, so without this the refilled palm
    // would still draw no fruit.
    KillChild(m_pRegrowthTimer);
    SetFruit(kFullCrop);
}

// The list is cleared first, so it comes back empty for a palm of another kind or without a
// prototype. A PALM_1_EMPTY in column 20 offers columns 16 and 23 of its own row.
void CPalmEntity::GetStandOffsets(std::vector<CVector>& offsets)
{
    offsets.clear();
    const std::int32_t kind = m_pPrototype ? GetKind() : NONE;
    if (kind == PALM_1_EMPTY)
        offsets = {CVector(-4.0f, 0.0f), CVector(3.0f, 0.0f)};
    else if (kind == PALM_2_EMPTY || kind == PALM_3_EMPTY)
        offsets = {CVector(-4.0f, 0.0f), CVector(4.0f, 0.0f)};
}

bool CPalmEntity::SaveToXml(TiXmlElement& element)
{
    CObject::SaveToXml(element);
    if (!BearsFruit(m_nYield))
        return true;
    element.SetAttribute("cargo", FloatToString(m_fFruit));
    // The elapsed time is stored, not the time left, since StartRegrowthTimer expects it that way
    // on loading.
    if (m_pRegrowthTimer)
        element.SetAttribute("regeneration_fruit", FloatToString(m_pRegrowthTimer->m_fTime));
    return true;
}

// Missing attributes keep the defaults of a full crop and no timer. The amount is read before the
// clock because a negative amount starts a timer at 0, which the saved clock must then replace.
bool CPalmEntity::LoadFromXml(const TiXmlElement& element)
{
    if (!CObject::LoadFromXml(element))
        return false;
    if (!BearsFruit(m_nYield))
        return true;
    if (element.Attribute("cargo"))
    {
        float fruit = 0.0f;
        if (!ReadDocumentFloat(element, "cargo", fruit))
            return false;
        SetFruit(fruit);
    }
    if (element.Attribute("regeneration_fruit"))
    {
        float elapsed = 0.0f;
        if (!ReadDocumentFloat(element, "regeneration_fruit", elapsed))
            return false;
        StartRegrowthTimer(elapsed);
    }
    return true;
}

CGrassEntity::CGrassEntity()
{
    SetSpriteByName("Fern");
    // Each fern draws its own period of 300 to 390 seconds, so ferns made together do not all move
    // at once.
    m_pRelocationTimer = StartObjectTimer(
        *this, kRelocationTimerId, DrawRandomFloat(kShortestPeriod, kLongestPeriod), CTimer::MODE_LOOP);
}

void CGrassEntity::Update(float dt)
{
    CObject::Update(dt);
    for (std::size_t i = 0; i < m_Blooms.size(); ++i)
    {
        CAnimationEffector* effector = m_BloomEffectors[i];
        // A paused effector is taken as the end of the rise. The effector is null for a fern
        // without a picture, and then the bloom is null too.
        if (!effector || !effector->IsWorldPaused())
            continue;
        m_Blooms[i]->Kill();
        // AddBloom writes the new pair into the same index through its references, which keeps
        // both lists paired.
        AddBloom(m_Blooms[i], m_BloomEffectors[i]);
    }
}

// The row decides the depth and the column only breaks ties: cell (12, 30) gets 3.0 + 0.00012 =
// 3.00012, and the next row starts 0.1 higher.
void CGrassEntity::SetCell(const CVector& cell)
{
    CObject::SetCell(cell);
    SetPosition(cell.x * kCellSize, cell.y * kCellSize);
    OnPositionChanged();
    SetDepth(cell.y / 10.0f + cell.x * 0.00001f);
}

void CGrassEntity::OnTimer(int timerId, int eventId)
{
    CObject::OnTimer(timerId, eventId);
    // A fern in view stays where it is until the looping timer fires again.
    if (timerId != kRelocationTimerId || eventId != kObjectTimerEvent || !m_pTerrain ||
        m_pTerrain->IsPointOnScreen(CVector(m_Cell.x * kCellSize, m_Cell.y * kCellSize)))
        return;
    RelocateRandomly();
}

void CGrassEntity::MakeShamanFern()
{
    m_bShaman = true;
    // The picture must be set before the blooms are added, because AddBloom needs it for their
    // range of positions.
    SetSpriteByName("FernShaman");
    for (int i = 0; i < kShamanBlooms; ++i)
    {
        CSpriteEntity* bloom = nullptr;
        CAnimationEffector* effector = nullptr;
        AddBloom(bloom, effector);
        m_Blooms.push_back(bloom);
        m_BloomEffectors.push_back(effector);
    }
}

// Both references are cleared first, so an early return leaves a null pair instead of stale
// pointers.
void CGrassEntity::AddBloom(CSpriteEntity*& bloom, CAnimationEffector*& effector)
{
    bloom = nullptr;
    effector = nullptr;
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!m_pSprite || !manager)
        return;
    bloom = new CSpriteEntity();
    bloom->UseSprite(FindScriptSprite(m_pEngine, "FernShamanBloom"));
    bloom->m_nColor = kBloomColours[DrawRandomInt(0, 2)];
    bloom->SetParent(this);
    bloom->SetPosition(DrawRandomFloat(0.0f, m_pSprite->GetWidth()), 0.0f);
    manager->AddEntity(bloom);

    // It rises 40 pixels while it turns, fades in over its first quarter, holds, then fades out
    // and shrinks.
    const float d = DrawRandomFloat(kShortestBloom, kLongestBloom);
    // With d = 4 and q = 1 the bloom is at -10 after 1 second, -20 after 2 and -40 after 4, a
    // steady rise; it is opaque from 1 to 2 seconds and gone at 4.
    const float q = d / 4.0f;
    effector = new CAnimationEffector();
    effector->SetParent(bloom);
    effector->m_nMode = 0;
    for (const auto& [time, y] : {std::pair{0.0f, 0.0f}, {q, -10.0f}, {2.0f * q, -20.0f}, {d, -40.0f}})
        effector->AddKey(CAnimationEffector::TRACK_Y, time, y);
    for (const auto& [time, alpha] : {std::pair{0.0f, 0.0f}, {q, 1.0f}, {2.0f * q, 1.0f}, {d, 0.0f}})
        effector->AddKey(CAnimationEffector::TRACK_ALPHA, time, alpha);
    effector->AddKey(CAnimationEffector::TRACK_ANGLE, 0.0f, 0.0f);
    effector->AddKey(CAnimationEffector::TRACK_ANGLE, d, 5.0f);
    effector->AddKey(CAnimationEffector::TRACK_SCALE, q, 0.5f);
    effector->AddKey(CAnimationEffector::TRACK_SCALE, d, 0.1f);
    effector->Start();
    manager->AddEntity(effector);
}

// When no cell is found the fern is set down at kFernNowhere, off the island, and a later timer
// event tries again.
void CGrassEntity::RelocateRandomly()
{
    SetCell(FindFreeCell());
    if (m_pRelocationTimer)
        m_pRelocationTimer->SetTime(0.0f);
}

CVector CGrassEntity::FindFreeCell()
{
    CTerrainEntity* world = m_pTerrain;
    const CHumanEntity* shaman = world ? world->FindShaman() : nullptr;
    // Reachability is measured from the shaman, so without a shaman or a net no cell can qualify.
    if (!shaman || !world->m_pNet)
        return kFernNowhere;
    for (int attempt = 0; attempt < kFernTries; ++attempt)
    {
        // Each try is drawn afresh, so a cell can come up twice. With 50 rows, y runs from 0 to 50
        // - 1 - 4 = 45.
        const int x = DrawRandomInt(0, world->GetColumns() - 1);
        const int y = DrawRandomInt(0, world->GetRows() - 1 - kFernRowsLeftFree);
        const CVector cell(static_cast<float>(x), static_cast<float>(y));
        // The block's vacancy covers the other ferns as well.
        if (world->IsBlockVacant(x, y) &&
            !world->IsPointOnScreen(CVector(cell.x * kCellSize, cell.y * kCellSize)) &&
            world->m_pNet->IsReachable(shaman->GetCell(), cell))
            return cell;
    }
    return kFernNowhere;
}

// The base class is not called: the cell and the flag are enough, since the constructor makes a
// new timer and MakeShamanFern new blooms.
bool CGrassEntity::SaveToXml(TiXmlElement& element)
{
    element.SetAttribute("x", FloatToString(m_Cell.x));
    element.SetAttribute("y", FloatToString(m_Cell.y));
    if (m_bShaman)
        element.SetAttribute("longevity", BoolToString(true));
    return true;
}

bool CGrassEntity::LoadFromXml(const TiXmlElement& element)
{
    CVector cell;
    // The waiting place lies outside the grid but is accepted, because SaveToXml writes it for a
    // fern that found no room. The fern is moved only after both numbers have passed.
    if (!ReadDocumentFloat(element, "x", cell.x) || !ReadDocumentFloat(element, "y", cell.y) ||
        (cell != kFernNowhere && !IsDocumentGridCell(m_pTerrain, cell)))
        return false;
    SetCell(cell);
    const char* longevity = element.Attribute("longevity");
    if (longevity && StringToBool(longevity))
        MakeShamanFern();
    return true;
}

} // namespace QLMFramework
