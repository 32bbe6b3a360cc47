#pragma once

#include "framework/scene/Entity.h"
#include "kit/Geometry.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace QLMFramework
{

class CAnimationEffector;
class CTerrainEntity;

// A screen rectangle along the edge in which an arrow appears while the mouse rests there.
struct SEdgeZone
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The way an edge arrow moves the view; the diagonals are two steps, vertical first.
enum class EEdgeScroll
{
    UP,
    UP_RIGHT,
    RIGHT,
    DOWN_RIGHT,
    DOWN,
    DOWN_LEFT,
    LEFT,
};

// One of the island screen's edge arrows: its zone, where the arrow is drawn (screen pixels,
// turned from the picture's downward arrow), the way it scrolls and whether it waits for a
// selected person.
struct SEdgeArrowRecord
{
    SEdgeZone zone;
    float x;
    float y;
    float angle;
    EEdgeScroll scroll;
    bool needsSelection;
};

// The arrow appears in one of ten zones along the screen's edge while the mouse rests there, fades
// in and, once fully shown, scrolls the view every frame. It vanishes at once when the mouse leaves.
class CMovePointerEntity : public CEntity
{
public:
    using ScrollStep = std::function<void()>;
    using EnableCondition = std::function<bool()>;

    CMovePointerEntity(ScrollStep scrollStep, const SEdgeZone& zone);

    void Update(float dt) override;
    void Render() override;

    // An empty condition keeps the arrow always enabled.
    void SetEnableCondition(EnableCondition condition);
    // Left and top edges inside, right and bottom edges outside.
    bool IsMouseInZone() const;
    // Hints 56 and 57 hide every arrow; other hints let them appear even during a drag.
    bool IsScrollAllowed() const;
    // Starts from the alpha the arrow has now; a fade-out from full alpha is instant.
    void StartFade(bool in);
    // Seconds of scrolling since the last fade started; the arrow keys wait while it is above 0.
    float GetScrollTime() const { return m_fScrollTime; }
    // The mouse was left where a window's button took the click: the arrow stays away until the
    // mouse moves, so closing a window at the edge does not send the view sliding.
    void WaitForMouseMove();

    SEdgeZone m_Zone;
    // Both owned by the entity manager.
    CAnimationEffector* m_pFadeIn = nullptr;
    CAnimationEffector* m_pFadeOut = nullptr;
    ScrollStep m_ScrollStep;
    EnableCondition m_EnableCondition;
    float m_fScrollTime = 0.0f;
    // Where the mouse rested when the arrow began to wait for it to move.
    std::optional<CVector> m_MouseAtWait;
};

// In the order the island screen creates them. Nothing covers the top-left corner or lies below
// y 480; the four bottom arrows share one spot.
extern const std::array<SEdgeArrowRecord, 10> kEdgeArrows;

// One frame of edge scrolling: 350 pixels per second of the core's real frame time, so the time
// scale does not speed it up. The world clamps the view.
void ScrollEdgeStep(CTerrainEntity& world, EEdgeScroll scroll);
// A child of the parent at depth 10, turned by the angle, placed at the screen position and
// handed to the entity manager (without one, the caller owns it).
CMovePointerEntity* AddEdgeArrow(CEntity& parent, const SEdgeZone& zone, const CVector& position, float angle,
                                 CMovePointerEntity::ScrollStep scrollStep,
                                 CMovePointerEntity::EnableCondition condition);
// The ten arrows in table order, scrolling the world; the arrow over the middle of the bottom bar
// takes the selection condition. The steps hold the world: it must live as long as the arrows, as
// the island screen's world does.
std::vector<CMovePointerEntity*> CreateEdgeArrows(CEntity& parent, CTerrainEntity& world,
                                                  const CMovePointerEntity::EnableCondition& selection);

} // namespace QLMFramework
