/*
 * Runs the board of a pair-matching game. Presses fill two slots, m_pFirst and m_pSecond; once
 * both bricks have stopped turning, Update or the next press compares them and either destroys the
 * pair, paying a resource for certain textures, or deselects both. Update then tests for a win or
 * a loss and reports it once. Units must be added before the bricks that name them. Clear starts a
 * count that OnBrickRemoved runs down, and Update reports the field closed when it reaches zero.
 */
#include "minigames/bricks/BricksField.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"

#include <algorithm>
#include <cstdlib>

namespace QLMFramework
{

namespace
{

constexpr int kHintTimer = 10;
constexpr int kHintShake = 101;
constexpr int kHintStill = 102;
constexpr float kHintShakeAt = 16.0f;
constexpr float kHintCycle = 20.0f;
constexpr int kDebugKey = 112; // F1
// Two different pictures stay face up this long after they have turned, 2 s of game time with the
// turn, about 1.3 s at the game's pace: long enough to be remembered.
constexpr float kMismatchSeconds = 1.3f;

// The resource a pair of pictures of that texture pays, one unit for each brick.
struct SPayingTexture
{
    const char* pTexture;
    const char* pResource;
};

const SPayingTexture kPayingTextures[] = {
    {"ItemWood", "wood"},
    {"ItemStone", "stone"},
    {"ItemSkin", "skines"},
};

const char* ResourceOfTexture(const std::string& texture)
{
    for (const SPayingTexture& paying : kPayingTextures)
    {
        if (texture == paying.pTexture)
            return paying.pResource;
    }
    return nullptr;
}

void StopShaking()
{
    for (CBrickEntity* brick : CBrickEntity::GetAll())
        brick->SetHint(false);
}

} // namespace

CBricksField::CBricksField(const std::string& name, CFieldListener& listener)
    : CFieldScreen(name, listener), m_FieldListener(listener)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pHintTimer = new CTimer(kHintTimer, this);
    m_pHintTimer->SetParent(this);
    m_pHintTimer->m_nMode = CTimer::MODE_LOOP;
    m_pHintTimer->AddEvent(kHintShake, kHintShakeAt);
    m_pHintTimer->AddEvent(kHintStill, kHintCycle);
    m_pHintTimer->Resume();
    manager->AddEntity(m_pHintTimer);
}

void CBricksField::Update(float dt)
{
    CFieldScreen::Update(dt);
    if (!m_bPlaying)
    {
        // The count is -1 after a win or a loss, so the field stays open until Clear has set a
        // real count and the last brick has gone.
        if (m_nRemovalCount == 0)
            m_FieldListener.OnFieldClosed();
        return;
    }
    // A brick already on its way out must leave its slot before the pair test, or it would be
    // compared and destroyed again.
    if (m_pFirst && m_pFirst->IsRemoved())
        m_pFirst = nullptr;
    if (m_pSecond && m_pSecond->IsRemoved())
        m_pSecond = nullptr;
    if (IsPairShown())
    {
        // Equal kinds are settled at once; different ones first add up time. With dt 0.5 the sum
        // goes 0.5, 1.0, 1.5, and the fourth update compares them.
        if (m_pFirst->GetKind() == m_pSecond->GetKind() || m_fMismatchShown >= kMismatchSeconds)
            ComparePair();
        else
            m_fMismatchShown += dt;
    }
    m_fElapsedTime += dt;
    // The win is tested first because an empty board has no move either and would otherwise count
    // as lost.
    if (IsComplete())
    {
        m_bPlaying = false;
        m_FieldListener.OnLevelComplete();
    }
    else if (!HasMove())
    {
        m_bPlaying = false;
        m_FieldListener.OnLevelFailed();
    }
}

void CBricksField::Clear()
{
    // Counting from 0 again lets a second call during the removal recount what is left. An empty
    // board stays at 0 and closes in the next update. The loop relies on Destroy not calling
    // OnBrickRemoved on the spot, since that erases from the list being walked.
    m_nRemovalCount = 0;
    for (CBrickEntity* brick : m_Bricks)
    {
        brick->Destroy();
        ++m_nRemovalCount;
    }
    m_bPlaying = false;
    m_pFirst = nullptr;
    m_pSecond = nullptr;
}

bool CBricksField::IsComplete() const
{
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (core && core->Input_KeyDown(kDebugKey) && core->Ini_GetInt("DEBUG", "DebugInfo", 0) != 0)
        return true;
    return m_Bricks.empty();
}

bool CBricksField::IsPairShown() const
{
    return m_pFirst && m_pSecond && !m_pFirst->IsTurning() && !m_pSecond->IsTurning();
}

void CBricksField::OnBrickPressed(CBrickEntity& brick)
{
    // A player who has seen enough of two different pictures goes on at once.
    if (IsPairShown())
        ComparePair();
    // After the comparison above both slots are empty, so with A and B face up a press on C
    // settles A and B and makes C the first of a new pair.
    if (!m_pFirst)
    {
        m_pFirst = &brick;
        brick.Select();
        return;
    }
    // A third brick waits until the two turned ones have been compared.
    if (!m_pSecond)
    {
        m_pSecond = &brick;
        brick.Select();
    }
    RestartHint();
}

void CBricksField::OnBrickRemoved(CBrickEntity& brick)
{
    std::erase(m_Bricks, &brick);
    if (m_pFirst == &brick)
        m_pFirst = nullptr;
    if (m_pSecond == &brick)
        m_pSecond = nullptr;
    // During play the count is -1 and must stay there; only a count set by Clear runs down, for
    // example 3, 2, 1, 0.
    if (m_nRemovalCount > 0)
        --m_nRemovalCount;
}

void CBricksField::OnTimer(int timerId, int eventId)
{
    if (timerId != kHintTimer || !m_bPlaying)
        return;
    if (eventId == kHintStill)
    {
        StopShaking();
        return;
    }
    std::vector<CBrickEntity*> pair;
    if (eventId == kHintShake && FindRandomPair(pair))
    {
        for (CBrickEntity* brick : pair)
            brick->SetHint(true);
    }
}

SBrickUnit& CBricksField::AddUnit()
{
    // A deque does not move its elements when it grows at the end, so a reader can go on filling
    // this unit through the reference; a vector would break that.
    return m_Units.emplace_back();
}

const SBrickUnit* CBricksField::FindUnit(int kind) const
{
    const auto found = std::find_if(m_Units.begin(), m_Units.end(),
                                    [kind](const SBrickUnit& unit) { return unit.m_cChar == kind; });
    return found != m_Units.end() ? &*found : nullptr;
}

CBrickEntity* CBricksField::AddBrick(float x, float y, float depth, char kind)
{
    const SBrickUnit* unit = FindUnit(kind);
    EntityManager* manager = ManagerOf(*this);
    if (!unit || !manager)
        return nullptr;
    auto* brick = new CBrickEntity(*this, kind, unit->m_sTexture);
    brick->SetParent(this);
    brick->SetPosition(x, y);
    brick->SetDepth(depth);
    m_Bricks.push_back(brick);
    manager->AddEntity(brick);
    return brick;
}

void CBricksField::CollectBonus(const std::string& resource)
{
    if (const SBrickBonus* bonus = FindBrickBonus(resource))
        bonus->pAdd(m_Stock);
}

// A bonus brick that can be turned over is a move of its own: it pays alone.
bool CBricksField::HasMove()
{
    // Bricks still vanishing count as a move, so the level is not lost in the moment between
    // taking the last pair and the list becoming empty.
    if (std::any_of(m_Bricks.begin(), m_Bricks.end(), [](const CBrickEntity* b) { return b->IsRemoved(); }))
        return true;
    if (std::any_of(m_Bricks.begin(), m_Bricks.end(),
                    [](const CBrickEntity* b) { return !b->GetContent().empty() && b->IsFree(); }))
        return true;
    std::vector<CBrickEntity*> pair;
    return FindRandomPair(pair);
}

// A bonus brick never makes a pair, so the hint never points at one.
bool CBricksField::FindRandomPair(std::vector<CBrickEntity*>& pair)
{
    std::vector<CBrickEntity*> candidates;
    std::copy_if(m_Bricks.begin(), m_Bricks.end(), std::back_inserter(candidates),
                 [](const CBrickEntity* b)
                 { return !b->IsRemoved() && b->GetContent().empty() && b->IsFree(); });
    // Each failed pick drops one candidate, so the loop ends. With kinds A, B, B a pick of A finds
    // no partner and is erased, then either B finds the other. Dropping A costs nobody a partner,
    // as no other candidate shares its kind. When nothing is found, pair keeps what the caller had
    // in it.
    while (!candidates.empty())
    {
        const std::size_t i = static_cast<std::size_t>(std::rand()) % candidates.size();
        CBrickEntity* a = candidates[i];
        const auto b = std::find_if(candidates.begin(), candidates.end(),
                                    [a](const CBrickEntity* other)
                                    { return other != a && other->GetKind() == a->GetKind(); });
        if (b != candidates.end())
        {
            pair.assign({a, *b});
            return true;
        }
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return false;
}

void CBricksField::RestartHint()
{
    if (m_pHintTimer)
        m_pHintTimer->Resume();
    StopShaking();
}

void CBricksField::ComparePair()
{
    CBrickEntity& first = *m_pFirst;
    CBrickEntity& second = *m_pSecond;
    // The references keep the two bricks while the slots are emptied first, so a call back into
    // the field during the steps below finds no pair to compare twice.
    m_pFirst = nullptr;
    m_pSecond = nullptr;
    m_fMismatchShown = 0.0f;
    if (first.GetKind() == second.GetKind())
    {
        const SBrickUnit* unit = FindUnit(first.GetKind());
        if (const char* resource = unit ? ResourceOfTexture(unit->m_sTexture) : nullptr)
        {
            // Both bricks pay: two with the texture "ItemWood" collect "wood" twice. A texture
            // outside the table gives null and the pair goes unpaid.
            for (CBrickEntity* brick : {&first, &second})
            {
                brick->SpawnBonus(resource);
                CollectBonus(resource);
            }
        }
        first.Destroy();
        second.Destroy();
        PlaySound(*this, "BrickYesCombi");
    }
    else
    {
        first.Deselect();
        second.Deselect();
        PlaySound(*this, "BrickNoCombi");
    }
    RestartHint();
}

} // namespace QLMFramework
