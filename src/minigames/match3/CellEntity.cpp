/*
 * Draws one board cell and turns mouse events into reports to the listener that carry the cell's
 * column and row. Open and Close each start a child effector and hold a reference to it. Update
 * polls those references and, once an effector has ended, drops it and tells the listener. A set
 * reference therefore means the flight is still running or its end is not yet reported. The pitch
 * read at construction fixes the cell's place, its hit square and the targets of its flight.
 */
#include "minigames/match3/CellEntity.h"

#include "framework/log/GameLog.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/match3/Match3Listeners.h"
#include "ui/WindowSupport.h"

#include <numbers>

namespace QLMFramework
{

namespace
{

using A = CAnimationEffector;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFallbackPitch = 50.0f;

// Null when the entity has no resource manager, so each caller tests the result before drawing or
// measuring.
CSprite* SpriteOf(const CEntity& entity, const char* name)
{
    ResourceManager* resources = ResourcesOf(entity);
    return resources ? resources->GetSprite(name) : nullptr;
}

// The path piece a shape code draws, and its turn on top of the cell's.
struct SPathShape
{
    int code;
    const char* sprite;
    float turn;
};
// One picture serves several codes by quarter turns: code 2 draws "PathTurn" as it is, code 4 the
// same picture turned by pi. A code that is not listed, 0 among them, draws nothing.
constexpr SPathShape kPathShapes[] = {
    {1, "PathTurn", kPi / 2},    {2, "PathTurn", 0.0f},     {3, "PathDirect", -kPi / 2},
    {4, "PathTurn", kPi},        {5, "PathTurn", -kPi / 2}, {6, "PathDirect", 0.0f},
    {10, "PathPoint", 0.0f},     {11, "PathPoint", kPi},    {12, "PathPoint", kPi / 2},
    {13, "PathPoint", -kPi / 2},
};

const SPathShape* FindPathShape(int code)
{
    for (const SPathShape& shape : kPathShapes)
    {
        if (shape.code == code)
            return &shape;
    }
    return nullptr;
}

// An animation that ran to its end has paused itself; one that is no longer a child is over too.
bool HasEnded(const CEntity& cell, const CEntityRef<CAnimationEffector>& held)
{
    const CAnimationEffector* animation = LiveChild(cell, held);
    return !animation || animation->m_bPaused;
}

// The reference is reset even when the effector is already gone, because Open and Close refuse to
// start while it is set.
void Drop(const CEntity& cell, CEntityRef<CAnimationEffector>& animation)
{
    if (CAnimationEffector* live = LiveChild(cell, animation))
        live->Kill();
    animation.Reset();
}

} // namespace

// A width of zero counts as missing too, since every place on the board is a multiple of the pitch
// and the cells would fall onto one point. Cells and pieces both ask here, so the static flag
// keeps a missing sprite from filling the log.
float GetCellPitch(const CEntity& entity)
{
    if (const CSprite* cell = SpriteOf(entity, "Cell"); cell && cell->GetWidth() > 0.0f)
        return cell->GetWidth();
    static bool logged = false;
    if (!logged)
    {
        logged = true;
        GetGameLog().LogWarning("The sprite \"Cell\" is missing; board cells are 50 pixels wide");
    }
    return kFallbackPitch;
}

// The position is the cell's centre, relative to its parent: with a pitch of 50, column 3 and row
// 2 give (150, 100). The pitch has to be set before the body runs, as both the position and the
// hit square use it.
CCellEntity::CCellEntity(CCellListener* listener, int column, int row)
    : m_pListener(listener), m_nColumn(column), m_nRow(row), m_fPitch(GetCellPitch(*this)),
      m_pHighlight(std::make_unique<CSprite>(0, 0.0f, 0.0f, 1.0f, 1.0f))
{
    m_pHighlight->SetColor(ColorWithAlpha(1.0f, 0x00FFFFFFu, 20.0f));
    m_pHighlight->SetBlendMode(0);
    SetPosition(column * m_fPitch, row * m_fPitch);
    SetRectCentered(m_fPitch, m_fPitch);
}

CCellEntity::~CCellEntity() = default;

void CCellEntity::Update(float dt)
{
    CGUIEntity::Update(dt);
    if (m_pOpen.IsSet() && HasEnded(*this, m_pOpen))
    {
        // Dropped before the report, so a listener that calls Open again from its handler is not
        // refused.
        Drop(*this, m_pOpen);
        if (m_pListener)
            m_pListener->OnCellOpened(m_nColumn, m_nRow);
    }
    // The dead check matters because the listener may have killed the cell in OnCellOpened just
    // above.
    if (m_pClose.IsSet() && HasEnded(*this, m_pClose) && !m_bDead)
    {
        Drop(*this, m_pClose);
        if (m_pListener)
            m_pListener->OnCellClosed(m_nColumn, m_nRow);
        // Killed only after the report, so the cell still exists while the listener handles it.
        Kill();
    }
}

void CCellEntity::Render()
{
    const float alpha = GetWorldAlpha();
    const float x = GetWorldX(), y = GetWorldY(), angle = GetWorldAngle();
    const float scaleX = GetWorldScaleX(), scaleY = GetWorldScaleY();
    if (CSprite* cell = SpriteOf(*this, "Cell"))
    {
        // The sprite is looked up by name and not owned by the cell, so the colour is set before
        // each draw.
        cell->SetColor(ColorWithAlpha(alpha));
        cell->RenderEx(x, y, angle, scaleX, scaleY);
    }
    if (m_bHovered)
    {
        m_pHighlight->SetColor(ColorWithAlpha(alpha, 0x00FFFFFFu, 20.0f));
        const float half = m_fPitch / 2;
        // The hover light is an upright square of one pitch, whatever the cell's angle and scale;
        // only its alpha follows the cell.
        m_pHighlight->RenderStretch(x - half, y - half, x + half, y + half);
    }
    const SPathShape* shape = FindPathShape(m_nPathShape);
    if (!shape)
        return;
    if (CSprite* path = SpriteOf(*this, shape->sprite))
    {
        path->SetColor(ColorWithAlpha(alpha, 0x00FFFFFFu, 160.0f));
        // The piece's turn is added to the cell's own angle, so the path swings along with a
        // turning cell.
        path->RenderEx(x, y, angle + shape->turn, scaleX, scaleY);
    }
}

void CCellEntity::OnAttached()
{
    SetRectCentered(m_fPitch, m_fPitch);
}

void CCellEntity::OnPositionChanged()
{
    CEntity::OnPositionChanged();
    SetRectCentered(m_fPitch, m_fPitch);
}

void CCellEntity::OnMouseOver(bool over)
{
    if (!m_pListener)
        return;
    if (over)
        m_pListener->OnCellEnter(m_nColumn, m_nRow);
    else
        m_pListener->OnCellLeave(m_nColumn, m_nRow);
}

void CCellEntity::OnLeftButton(bool down)
{
    if (!m_pListener)
        return;
    if (down)
        m_pListener->OnCellPressed(m_nColumn, m_nRow);
    else
        m_pListener->OnCellReleased(m_nColumn, m_nRow);
}

// The delay moves only the landing, not the start. The cell reaches (-60, 200) at 0.5 s in any
// case and lands at delay + 0.7, so a delay of 0.6 makes the last leg 0.8 s long instead of 0.2 s.
// Without a manager nothing starts, and no OnCellOpened follows.
void CCellEntity::Open(float delay)
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pOpen.IsSet() || !manager)
        return;
    const float end = delay + 0.7f;
    m_pOpen = StartOneShotEffector(*this, *manager,
                                   {
                                       {A::TRACK_X, 0.0f, 0.0f},
                                       {A::TRACK_Y, 0.0f, 0.0f},
                                       {A::TRACK_SCALE, 0.0f, 0.0f},
                                       {A::TRACK_ANGLE, 0.0f, -2.5f},
                                       {A::TRACK_ALPHA, 0.0f, 0.0f},
                                       {A::TRACK_ALPHA, 0.5f, 0.1f},
                                       {A::TRACK_X, 0.5f, -60.0f},
                                       {A::TRACK_Y, 0.5f, 200.0f},
                                       {A::TRACK_X, end, m_nColumn * m_fPitch},
                                       {A::TRACK_Y, end, m_nRow * m_fPitch},
                                       {A::TRACK_SCALE, end, 1.0f},
                                       {A::TRACK_ANGLE, end, 0.0f},
                                       {A::TRACK_ALPHA, end, 1.0f},
                                   });
}

void CCellEntity::Close(float delay)
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pClose.IsSet() || !manager)
        return;
    // Cuts a fly-in short. Its reference is cleared, so OnCellOpened is not reported for it any
    // more.
    Drop(*this, m_pOpen);
    // The cell stays full until 1.0 s and is gone at end: a delay of 0.3 gives 1.7 s, while 1.5
    // counts as 0.95 and gives 1.05 s.
    const float end = 2.0f - (delay > 1.0f ? 0.95f : delay);
    m_pClose = StartOneShotEffector(*this, *manager,
                                    {
                                        {A::TRACK_SCALE, 0.0f, 1.0f},
                                        {A::TRACK_ALPHA, 0.0f, 1.0f},
                                        {A::TRACK_SCALE, 1.0f, 1.0f},
                                        {A::TRACK_ALPHA, 1.0f, 1.0f},
                                        {A::TRACK_SCALE, end, 0.0f},
                                        {A::TRACK_ALPHA, end, 0.0f},
                                    });
}

// The flag changes even when no mark can be made without a manager. Selecting twice keeps the
// first mark, since its reference is still set.
void CCellEntity::SetSelected(bool selected)
{
    m_bSelected = selected;
    EntityManager* manager = ManagerOf(*this);
    if (!selected)
    {
        if (CSpriteEntity* mark = LiveChild(*this, m_pMark))
            mark->Kill();
        m_pMark.Reset();
        return;
    }
    if (m_pMark.IsSet() || !manager)
        return;
    auto* mark = new CSpriteEntity();
    mark->SetParent(this);
    mark->SetDepth(20.0f);
    mark->SetSpriteFromTexture("CellSelect");
    manager->AddEntity(mark);
    m_pMark = mark;
    // The mark shrinks from one and a half times its size within 0.1 s. The effector is parented
    // to the mark, not to the cell, so the cell itself keeps its scale.
    StartOneShotEffector(*mark, *manager,
                         {
                             {A::TRACK_SCALE, 0.0f, 1.5f},
                             {A::TRACK_SCALE, 0.1f, 1.0f},
                             {A::TRACK_ALPHA, 0.0f, 0.0f},
                             {A::TRACK_ALPHA, 0.05f, 1.0f},
                         });
}

} // namespace QLMFramework
