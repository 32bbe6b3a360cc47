/*
 * Shows an arrow while the mouse rests in a zone at the screen's edge and scrolls the island once
 * that arrow is fully visible. CreateEdgeArrows turns each table row into an entity whose scroll
 * step calls ScrollEdgeStep on the world. From then on Update drives it: it tests the mouse, the
 * open hints, any running drag and the optional condition, starts a fade when they change the
 * outcome, and runs the step only at full alpha. The alpha is thus the shared state between
 * fading, drawing and scrolling.
 */
#include "world/MovePointerEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "ui/HintGlobalScreen.h"
#include "world/ChooseRegionEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <cstdint>
#include <numbers>
#include <utility>

namespace QLMFramework
{

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kScrollSpeed = 350.0f; // pixels per real second
constexpr float kFadeSeconds = 0.2f;   // from invisible to fully shown
constexpr float kArrowDepth = 10.0f;
// Scrolling this long in one stay ends the edge-scrolling lesson.
constexpr float kEdgeHintSeconds = 0.5f;

// Gives null for a missing world as well as for a missing hint, so callers need to test only the
// hint.
CHintGlobalScreen* CurrentHintOf(const CTerrainEntity* world)
{
    return world ? world->GetCurrentHint() : nullptr;
}

// Takes the pointer by reference so that the member itself is cleared: Update reads a null member
// as no fade running. The effector is not deleted here because the entity manager owns it.
void KillEffector(CAnimationEffector*& effector)
{
    if (effector)
        effector->Kill();
    effector = nullptr;
}

} // namespace

// Neighbouring zones meet without overlapping: the top one spans x from 100 up to 770, and x 770
// already belongs to the corner. A changed edge must be matched in the zone beside it, or two
// arrows would scroll at once.
const std::array<SEdgeArrowRecord, 10> kEdgeArrows = {{
    {{100.0f, 0.0f, 670.0f, 30.0f}, 400.0f, 37.0f, kPi, EEdgeScroll::UP, false},
    {{770.0f, 0.0f, 30.0f, 30.0f}, 770.0f, 27.0f, 5.0f * kPi / 4.0f, EEdgeScroll::UP_RIGHT, false},
    {{770.0f, 30.0f, 30.0f, 420.0f}, 762.0f, 250.0f, -kPi / 2.0f, EEdgeScroll::RIGHT, false},
    {{770.0f, 450.0f, 30.0f, 30.0f}, 772.0f, 450.0f, -kPi / 4.0f, EEdgeScroll::DOWN_RIGHT, false},
    {{30.0f, 450.0f, 200.0f, 30.0f}, 420.0f, 420.0f, 0.0f, EEdgeScroll::DOWN, false},
    {{570.0f, 450.0f, 200.0f, 30.0f}, 420.0f, 420.0f, 0.0f, EEdgeScroll::DOWN, false},
    {{230.0f, 450.0f, 340.0f, 30.0f}, 420.0f, 420.0f, 0.0f, EEdgeScroll::DOWN, false},
    {{230.0f, 420.0f, 340.0f, 30.0f}, 420.0f, 420.0f, 0.0f, EEdgeScroll::DOWN, true},
    {{0.0f, 450.0f, 30.0f, 30.0f}, 27.0f, 450.0f, kPi / 4.0f, EEdgeScroll::DOWN_LEFT, false},
    {{0.0f, 40.0f, 30.0f, 410.0f}, 35.0f, 250.0f, kPi / 2.0f, EEdgeScroll::LEFT, false},
}};

CMovePointerEntity::CMovePointerEntity(ScrollStep scrollStep, const SEdgeZone& zone)
    : m_Zone(zone), m_ScrollStep(std::move(scrollStep))
{
    // Starting invisible makes the first visit fade in for the full 0.2 s before anything scrolls.
    m_fAlpha = 0.0f;
}

void CMovePointerEntity::SetEnableCondition(EnableCondition condition)
{
    m_EnableCondition = std::move(condition);
}

bool CMovePointerEntity::IsMouseInZone() const
{
    if (!m_pEngine)
        return false;
    // The rectangle takes two corners, not a size: the right-hand zone 770, 30, 30, 420 becomes
    // 770, 30 to 800, 450.
    const CRect zone(m_Zone.x, m_Zone.y, m_Zone.x + m_Zone.width, m_Zone.y + m_Zone.height);
    if (!zone.TestPoint(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY))
        return false;
    // A button at the edge takes the mouse: resting on it must not move the island.
    const CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
    return !screen || !screen->IsMouseOverButton();
}

bool CMovePointerEntity::IsScrollAllowed() const
{
    // While the world has a current hint, its id alone decides; drags and open hint screens count
    // only without one.
    if (const CHintGlobalScreen* hint = CurrentHintOf(GetGameDataManager().GetTerrain()))
        return hint->m_nHintId != HINT_FAST_SELECT_SWING && hint->m_nHintId != HINT_FAST_DELETE_SWING;
    return CChooseRegionEntity::GetDragCount() == 0 && CHintGlobalScreen::GetOpenCount() == 0;
}

void CMovePointerEntity::WaitForMouseMove()
{
    if (m_pEngine)
        m_MouseAtWait = CVector(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
}

void CMovePointerEntity::StartFade(bool in)
{
    // Both directions are stopped first, so that two effectors never pull at the same alpha.
    KillEffector(m_pFadeIn);
    KillEffector(m_pFadeOut);
    m_fScrollTime = 0.0f;
    // Without a manager nothing would own the new effector, so the alpha stays as it is.
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!manager)
        return;

    // Both ways take (1 - alpha) x 0.2 s: from full alpha the two keys share time 0, the later one
    // wins and the arrow vanishes at once.
    auto* fade = new CAnimationEffector();
    fade->m_nMode = 0;
    fade->SetParent(this);
    fade->AddKey(CAnimationEffector::TRACK_ALPHA, 0.0f, m_fAlpha);
    // From alpha 0.25 this key lies at 0.75 x 0.2 = 0.15 s in either direction.
    fade->AddKey(CAnimationEffector::TRACK_ALPHA, (1.0f - m_fAlpha) * kFadeSeconds, in ? 1.0f : 0.0f);
    fade->Start();
    manager->AddEntity(fade);
    (in ? m_pFadeIn : m_pFadeOut) = fade;
}

void CMovePointerEntity::Update(float dt)
{
    // Paused fades are dropped before the tests below, which start a fade only when the matching
    // pointer is null.
    if (m_pFadeIn && m_pFadeIn->IsWorldPaused())
        KillEffector(m_pFadeIn);
    if (m_pFadeOut && m_pFadeOut->IsWorldPaused())
        KillEffector(m_pFadeOut);

    // Any movement, however small, ends the wait; until then the mouse counts as outside the zone.
    if (m_MouseAtWait && m_pEngine &&
        (m_pEngine->m_fMouseX != m_MouseAtWait->x || m_pEngine->m_fMouseY != m_MouseAtWait->y))
        m_MouseAtWait.reset();
    const bool inZone = !m_MouseAtWait && IsMouseInZone();
    // The test for a running fade-in matters: without it each frame would replace the fade with a
    // fresh one.
    if (inZone && GetWorldAlpha() != 1.0f && !m_pFadeIn && IsScrollAllowed())
        StartFade(true);
    if (!inZone && GetWorldAlpha() != 0.0f && !m_pFadeOut)
        StartFade(false);
    // A disabled arrow restarts its fade-out every frame, so it never counts as scrolling.
    if (m_EnableCondition && !m_EnableCondition())
        StartFade(false);
    // Catches a drag or a forbidding hint that begins when the arrow is already shown or fading
    // in.
    if (!IsScrollAllowed())
        StartFade(false);

    // Drags are tested again here because a current hint can let the arrow appear during one, and
    // the island must not be moved by both.
    if (GetWorldAlpha() != 1.0f || !m_ScrollStep || CChooseRegionEntity::GetDragCount() != 0)
        return;
    m_ScrollStep();
    m_fScrollTime += dt;

    CTerrainEntity* world = GetGameDataManager().GetTerrain();
    const CHintGlobalScreen* hint = CurrentHintOf(world);
    // A hint is only found through a world, so the world needs no null test of its own.
    if (hint && hint->m_nHintId == HINT_FAST_EDGE_SCREEN && m_fScrollTime > kEdgeHintSeconds)
        world->CloseHint(HINT_FAST_EDGE_SCREEN);
}

void CMovePointerEntity::Render()
{
    if (IsWorldPaused() || !m_pEngine || !m_pEngine->m_pResourceManager)
        return;
    CSprite* arrow = m_pEngine->m_pResourceManager->GetSprite("PointerMove");
    if (!arrow)
        return;
    // Set before each draw, since all the arrows ask for the same sprite. Alpha 0.5 gives 127,
    // hence the colour 0x7FFFFFFF.
    arrow->SetColor((static_cast<std::uint32_t>(GetWorldAlpha() * 255.0f) << 24) | 0x00FFFFFFu);
    arrow->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), 1.0f, 1.0f);
}

void ScrollEdgeStep(CTerrainEntity& world, EEdgeScroll scroll)
{
    const CEngine* engine = world.m_pEngine;
    if (!engine || !engine->m_pCore)
        return;
    // A frame of 0.02 s gives 350 x 0.02 = 7 pixels.
    const float s = kScrollSpeed * engine->m_pCore->Timer_GetDelta();
    switch (scroll)
    {
    // ScrollBy moves the island, not the view, so the signs are reversed: looking up pushes the
    // island down by a positive y.
    case EEdgeScroll::UP:
        world.ScrollBy(CVector(0.0f, s));
        break;
    // Diagonals move the full step on both axes, so 7 pixels each way make about 9.9 along the
    // slant.
    case EEdgeScroll::UP_RIGHT:
        world.ScrollBy(CVector(0.0f, s));
        world.ScrollBy(CVector(-s, 0.0f));
        break;
    case EEdgeScroll::RIGHT:
        world.ScrollBy(CVector(-s, 0.0f));
        break;
    case EEdgeScroll::DOWN_RIGHT:
        world.ScrollBy(CVector(0.0f, -s));
        world.ScrollBy(CVector(-s, 0.0f));
        break;
    case EEdgeScroll::DOWN:
        world.ScrollBy(CVector(0.0f, -s));
        break;
    case EEdgeScroll::DOWN_LEFT:
        world.ScrollBy(CVector(0.0f, -s));
        world.ScrollBy(CVector(s, 0.0f));
        break;
    case EEdgeScroll::LEFT:
        world.ScrollBy(CVector(s, 0.0f));
        break;
    }
}

CMovePointerEntity* AddEdgeArrow(CEntity& parent, const SEdgeZone& zone, const CVector& position, float angle,
                                 CMovePointerEntity::ScrollStep scrollStep,
                                 CMovePointerEntity::EnableCondition condition)
{
    auto* arrow = new CMovePointerEntity(std::move(scrollStep), zone);
    arrow->SetParent(&parent);
    arrow->SetDepth(kArrowDepth);
    arrow->SetAngle(angle);
    // Placed after the parent is set, since a world position depends on where the parent stands.
    arrow->SetWorldPosition(position.x, position.y);
    arrow->SetEnableCondition(std::move(condition));
    if (EntityManager* manager = arrow->m_pEngine ? arrow->m_pEngine->m_pEntityManager : nullptr)
        manager->AddEntity(arrow);
    return arrow;
}

std::vector<CMovePointerEntity*> CreateEdgeArrows(CEntity& parent, CTerrainEntity& world,
                                                  const CMovePointerEntity::EnableCondition& selection)
{
    std::vector<CMovePointerEntity*> arrows;
    arrows.reserve(kEdgeArrows.size());
    for (const SEdgeArrowRecord& record : kEdgeArrows)
    {
        // The step keeps its own copy of the direction but only a reference to the world.
        const EEdgeScroll scroll = record.scroll;
        // Rows that need no selection get an empty function, which Update skips, so they count as
        // enabled.
        arrows.push_back(AddEdgeArrow(
            parent, record.zone, CVector(record.x, record.y), record.angle,
            [&world, scroll] { ScrollEdgeStep(world, scroll); },
            record.needsSelection ? selection : CMovePointerEntity::EnableCondition()));
    }
    return arrows;
}

} // namespace QLMFramework
