#include "minigames/puzzle/PuzzleEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/puzzle/PuzzleField.h"
#include "platform/Core.h"
#include "ui/WindowSupport.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

namespace
{

// A neighbour joins when the corners' offset lies less than this many pixels from the homes'
// offset: as near as a hand puts a piece without fiddling.
constexpr float kCoupleDistance = 12.0f;
// The woven mat of the background: a dragged or turned loose piece stays whole on it, so it never
// hangs over the sand or out of the view.
constexpr float kMatLeft = 18.0f, kMatTop = 20.0f, kMatRight = 782.0f, kMatBottom = 580.0f;
// A dragged block keeps this much of itself in the view, across and down (all of it when smaller).
constexpr float kBlockInView = 100.0f;
constexpr float kViewWidth = 800.0f, kViewHeight = 600.0f;
constexpr float kFadeSeconds = 1.0f;
// Added to the picture while it hangs on the mouse.
constexpr std::uint32_t kBrighten = 0x00161616u;

const QLMPlatform::CCore* CoreOf(const CEntity& entity)
{
    return entity.m_pEngine ? entity.m_pEngine->m_pCore : nullptr;
}

} // namespace

CPuzzleEntity::CPuzzleEntity(CPuzzleField& field, const std::string& texture, int kx, int ky)
    : m_nKx(kx), m_nKy(ky), m_Field(field)
{
    ResourceManager* resources = ResourcesOf(*this);
    const HTEXTURE handle = resources ? resources->GetTexture(texture) : 0;
    const QLMPlatform::CCore* core = CoreOf(*this);
    const float width = core ? static_cast<float>(core->Texture_GetWidth(handle, true)) : 0.0f;
    const float height = core ? static_cast<float>(core->Texture_GetHeight(handle, true)) : 0.0f;
    m_pSprite = std::make_unique<CSprite>(handle, 0.0f, 0.0f, width, height);
    m_pSprite->SetHotSpot(width / 2, height / 2);
    SetDragged(false);
}

// The neighbours and partners are pieces of the same field, owned by the entity manager.
CPuzzleEntity::~CPuzzleEntity() = default;

void CPuzzleEntity::Update(float /*dt*/)
{
    if (GetWorldAngle() != 0.0f || m_Neighbours.empty())
        return;
    float ax = 0.0f, ay = 0.0f;
    GetCorner(&ax, &ay);
    // How far the neighbour lies from its place beside the piece.
    const auto error = [this, ax, ay](CPuzzleEntity* neighbour)
    {
        float bx = 0.0f, by = 0.0f;
        neighbour->GetCorner(&bx, &by);
        return CVector((bx - ax) - (neighbour->m_fHomeX - m_fHomeX),
                       (by - ay) - (neighbour->m_fHomeY - m_fHomeY));
    };
    // Only on its own side: a neighbour joined on the wrong side would leap across the piece at
    // the next move of the group, away from where the player put it.
    const auto fits = [&error](CPuzzleEntity* neighbour)
    {
        const CVector off = error(neighbour);
        return neighbour->GetWorldAngle() == 0.0f && std::hypot(off.x, off.y) < kCoupleDistance;
    };
    const auto found = std::find_if(m_Neighbours.begin(), m_Neighbours.end(), fits);
    if (found == m_Neighbours.end())
        return;
    CPuzzleEntity* neighbour = *found;
    // The two snap into place: the group in the player's hand comes to the one lying still, so
    // what was laid down stays where it was laid.
    const CVector off = error(neighbour);
    if (neighbour->IsGroupHeld())
        neighbour->ShiftGroup(-off.x, -off.y);
    else
        ShiftGroup(off.x, off.y);
    neighbour->Couple(this);
    Couple(neighbour);
    m_Field.CheckComplete();
}

void CPuzzleEntity::Render()
{
    const bool following = m_bDragged && !IsWorldPaused();
    if (following)
        FollowMouse();
    const float alpha = GetWorldAlpha();
    if (following)
    {
        m_pSprite->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
        m_pSprite->SetColor(ColorWithAlpha(alpha, kBrighten));
    }
    else
    {
        m_pSprite->SetBlendMode(BLEND_ALPHABLEND);
        m_pSprite->SetColor(ColorWithAlpha(alpha));
    }
    float x = GetWorldX(), y = GetWorldY();
    // Upright pieces are drawn with their corners on whole pixels: edges at a fraction of a pixel
    // blend with the mat behind them and show every join as a thin dark line.
    if (GetWorldAngle() == 0.0f)
    {
        float hotX = 0.0f, hotY = 0.0f;
        m_pSprite->GetHotSpot(&hotX, &hotY);
        x = std::round(x - hotX) + hotX;
        y = std::round(y - hotY) + hotY;
    }
    m_pSprite->RenderEx(x, y, GetWorldAngle(), GetWorldScaleX(), GetWorldScaleY());
}

void CPuzzleEntity::FollowMouse()
{
    const QLMPlatform::CCore* core = CoreOf(*this);
    if (!core)
        return;
    float x = 0.0f, y = 0.0f;
    core->Input_GetMousePos(&x, &y);
    if (m_Group.empty())
    {
        SetWorldPosition(x, y);
        const CRect box = GetBoundingBox();
        x += std::max(kMatLeft - box.x1, 0.0f) + std::min(kMatRight - box.x2, 0.0f);
        y += std::max(kMatTop - box.y1, 0.0f) + std::min(kMatBottom - box.y2, 0.0f);
    }
    else
    {
        // A block keeps a good part of itself in the view, or goes no further out than it already
        // lies: it can be pushed aside to uncover what lies under it and still be taken again.
        const CRect box = GetGroupBox();
        const float keepX = std::min(kBlockInView, box.x2 - box.x1);
        const float keepY = std::min(kBlockInView, box.y2 - box.y1);
        x = GetWorldX() + std::clamp(x - GetWorldX(), std::min(0.0f, keepX - box.x2),
                                     std::max(0.0f, kViewWidth - keepX - box.x1));
        y = GetWorldY() + std::clamp(y - GetWorldY(), std::min(0.0f, keepY - box.y2),
                                     std::max(0.0f, kViewHeight - keepY - box.y1));
    }
    SetWorldPosition(x, y);
    for (CPuzzleEntity* piece : m_Field.GetPieces())
        piece->SetVisited(false);
    m_bVisited = true;
    MoveGroup();
}

void CPuzzleEntity::SetDepthGroup(float depth)
{
    SetDepth(depth);
    for (CPuzzleEntity* partner : m_Group)
    {
        if (partner->m_fDepth < depth)
            partner->SetDepthGroup(depth);
    }
}

void CPuzzleEntity::SetHome(float x, float y)
{
    m_fHomeX = x;
    m_fHomeY = y;
}

void CPuzzleEntity::AddNeighbour(CPuzzleEntity* piece)
{
    if (piece)
        m_Neighbours.push_back(piece);
}

void CPuzzleEntity::Couple(CPuzzleEntity* piece)
{
    m_Group.push_back(piece);
    std::erase(m_Neighbours, piece);
    // Each side keeps its own flag; setting it again evens out the depths of the two groups.
    piece->SetDragged(piece->IsDragged());
    SetDragged(m_bDragged);
    PlaySound(*this, "PuzzleCoupling");
}

void CPuzzleEntity::SetDragged(bool dragged)
{
    m_bDragged = dragged;
    for (CPuzzleEntity* partner : m_Group)
    {
        if (partner->m_fDepth < m_fDepth)
            partner->SetDepthGroup(m_fDepth);
    }
}

// The angles stay exact sums of the single-precision quarter turn, which is what the drag
// compares them with.
void CPuzzleEntity::Rotate()
{
    if (!m_Group.empty())
        return;
    if (GetWorldAngle() >= kThreeQuarterTurn)
        SetAngle(0.0f);
    else
        SetAngle(m_fAngle + kQuarterTurn);
    PlaySound(*this, "PuzzleRotate");
}

// A moved partner's hot spot goes to its top-left corner, so its position is that corner.
void CPuzzleEntity::MoveGroup()
{
    for (CPuzzleEntity* partner : m_Group)
    {
        if (partner->m_bVisited)
            continue;
        const float dx = m_fHomeX - partner->m_fHomeX;
        const float dy = m_fHomeY - partner->m_fHomeY;
        float cx = 0.0f, cy = 0.0f;
        GetCorner(&cx, &cy);
        partner->m_pSprite->SetHotSpot(0.0f, 0.0f);
        partner->SetWorldPosition(cx - dx, cy - dy);
        partner->m_bVisited = true;
        partner->MoveGroup();
    }
}

CRect CPuzzleEntity::GetBoundingBox()
{
    CRect box;
    m_pSprite->GetBoundingBoxEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), GetWorldScaleY(),
                                &box);
    return box;
}

std::vector<CPuzzleEntity*> CPuzzleEntity::GetWholeGroup()
{
    std::vector<CPuzzleEntity*> seen{this};
    for (std::size_t next = 0; next < seen.size(); ++next)
    {
        for (CPuzzleEntity* partner : seen[next]->m_Group)
        {
            if (std::find(seen.begin(), seen.end(), partner) == seen.end())
                seen.push_back(partner);
        }
    }
    return seen;
}

CRect CPuzzleEntity::GetGroupBox()
{
    CRect box = GetBoundingBox();
    for (CPuzzleEntity* piece : GetWholeGroup())
    {
        const CRect more = piece->GetBoundingBox();
        box.Encapsulate(more.x1, more.y1);
        box.Encapsulate(more.x2, more.y2);
    }
    return box;
}

bool CPuzzleEntity::IsGroupHeld()
{
    const std::vector<CPuzzleEntity*> group = GetWholeGroup();
    return std::any_of(group.begin(), group.end(),
                       [](const CPuzzleEntity* piece) { return piece->m_bDragged; });
}

// Joined pieces are never turned, so the hot spot moves by the same amount as the picture.
void CPuzzleEntity::ShiftGroup(float dx, float dy)
{
    for (CPuzzleEntity* piece : GetWholeGroup())
    {
        piece->SetWorldPosition(piece->GetWorldX() + dx, piece->GetWorldY() + dy);
        // The held piece is put back under the mouse at every picture: its grab point moves
        // instead.
        if (piece->m_bDragged)
        {
            float hx = 0.0f, hy = 0.0f;
            piece->m_pSprite->GetHotSpot(&hx, &hy);
            piece->m_pSprite->SetHotSpot(hx - dx, hy - dy);
        }
    }
}

void CPuzzleEntity::GetCorner(float* x, float* y)
{
    const CRect box = GetBoundingBox();
    *x = box.x1;
    *y = box.y1;
}

bool CPuzzleEntity::ContainsMouse()
{
    const QLMPlatform::CCore* core = CoreOf(*this);
    if (!core)
        return false;
    float x = 0.0f, y = 0.0f;
    core->Input_GetMousePos(&x, &y);
    return GetBoundingBox().TestPoint(x, y);
}

void CPuzzleEntity::StartFadeOut()
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pFade.IsSet() || !manager)
        return;
    m_pFade = StartOneShotEffector(*this, *manager,
                                   {{CAnimationEffector::TRACK_ALPHA, 0.0f, 1.0f},
                                    {CAnimationEffector::TRACK_ALPHA, kFadeSeconds, 0.0f}});
}

// The fade pauses itself at its end and stays, as the mark that the piece has gone.
bool CPuzzleEntity::IsFadedOut() const
{
    const CAnimationEffector* fade = LiveChild(*this, m_pFade);
    return fade && fade->m_bPaused;
}

} // namespace QLMFramework
