#include "minigames/puzzle/PuzzleField.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/util/Random.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/frame/FieldScreen.h"
#include "minigames/puzzle/PuzzleEntity.h"
#include "platform/Core.h"
#include "platform/InputState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace QLMFramework
{

namespace
{

constexpr int kCompletionTimerId = 1;
constexpr int kCompletionEvent = 101;
constexpr float kCompletionSeconds = 3.0f;
// The scattered pieces lie whole inside the board's frame, this far from the view's edges, clear of the
// screen's button in the top-left corner; each is turned at most this often.
constexpr float kViewWidth = 800.0f, kViewHeight = 600.0f;
constexpr float kScatterMargin = 24.0f;
constexpr float kButtonRight = 140.0f, kButtonBottom = 80.0f;
constexpr int kMostScatterTurns = 2;
// Later pieces lie above earlier ones; a picked group goes one step above everything.
constexpr float kBaseDepth = 12.0f;
constexpr float kDepthStep = 0.01f;

const QLMPlatform::CCore* CoreOf(const CEntity& entity)
{
    return entity.m_pEngine ? entity.m_pEngine->m_pCore : nullptr;
}

} // namespace

CPuzzleField::CPuzzleField(CFieldListener& owner) : m_Owner(owner) {}

// The pieces and the timer are children: they die with the field.
CPuzzleField::~CPuzzleField() = default;

void CPuzzleField::Update(float /*dt*/)
{
    const bool allFaded = std::all_of(m_Pieces.begin(), m_Pieces.end(),
                                      [](const CPuzzleEntity* piece) { return piece->IsFadedOut(); });
    if (allFaded)
    {
        if (!m_bClosedReported)
        {
            m_bClosedReported = true;
            m_Owner.OnFieldClosed();
        }
        return;
    }
    const QLMPlatform::CCore* core = CoreOf(*this);
    if (m_pCompletionTimer || !core)
        return;
    if (core->Input_KeyDown(QLMPlatform::KEY_LBUTTON))
        PickUnderMouse();
    if (core->Input_KeyUp(QLMPlatform::KEY_LBUTTON))
        DropDragged();
    // A piece with partners is picked up but stays as it is.
    if (core->Input_KeyDown(QLMPlatform::KEY_RBUTTON))
    {
        if (CPuzzleEntity* piece = PickUnderMouse())
            piece->Rotate();
    }
    if (core->Input_KeyUp(QLMPlatform::KEY_RBUTTON))
        DropDragged();
}

CPuzzleEntity* CPuzzleField::PickUnderMouse()
{
    CPuzzleEntity* piece = GetPieceUnderMouse();
    if (!piece)
        return nullptr;
    // Letting go first evens out the depths of its group, which may change the piece on top.
    piece->SetDragged(false);
    piece = GetPieceUnderMouse();
    StartDrag(piece);
    return piece;
}

void CPuzzleField::DropDragged()
{
    if (CPuzzleEntity* piece = GetDraggedPiece())
        piece->SetDragged(false);
}

void CPuzzleField::OnTimer(int timerId, int eventId)
{
    if (timerId == kCompletionTimerId && eventId == kCompletionEvent)
        m_Owner.OnLevelComplete();
}

CPuzzleEntity* CPuzzleField::AddPiece(const std::string& texture, int kx, int ky)
{
    EntityManager* manager = ManagerOf(*this);
    ResourceManager* resources = ResourcesOf(*this);
    if (!manager || !resources || !resources->GetTexture(texture))
        return nullptr;
    auto* piece = new CPuzzleEntity(*this, texture, kx, ky);
    piece->SetParent(this);
    manager->AddEntity(piece);
    m_Pieces.push_back(piece);
    return piece;
}

void CPuzzleField::LinkAndScatter()
{
    // The first piece of each cell, as FindPiece gives it, found without walking the list.
    std::map<std::pair<std::int64_t, std::int64_t>, CPuzzleEntity*> cells;
    for (CPuzzleEntity* piece : m_Pieces)
        cells.emplace(std::pair<std::int64_t, std::int64_t>{piece->GetKx(), piece->GetKy()}, piece);
    const auto at = [&cells](std::int64_t kx, std::int64_t ky)
    {
        const auto found = cells.find({kx, ky});
        return found == cells.end() ? nullptr : found->second;
    };
    for (CPuzzleEntity* piece : m_Pieces)
    {
        const std::int64_t kx = piece->GetKx(), ky = piece->GetKy();
        piece->AddNeighbour(at(kx + 1, ky));
        piece->AddNeighbour(at(kx - 1, ky));
        piece->AddNeighbour(at(kx, ky - 1));
        piece->AddNeighbour(at(kx, ky + 1));
    }
    for (CPuzzleEntity* piece : m_Pieces)
    {
        const float across = DrawRandomFloat(0.0f, 1.0f);
        const float down = DrawRandomFloat(0.0f, 1.0f);
        const int turns = DrawRandomInt(0, kMostScatterTurns);
        for (int turn = 0; turn < turns; ++turn)
            piece->Rotate();
        // Turned about its middle, a piece a quarter turn round lies on its side.
        const CSprite* sprite = piece->GetSprite();
        const bool onSide = turns % 2 == 1;
        const float halfWidth = (onSide ? sprite->GetHeight() : sprite->GetWidth()) / 2.0f + kScatterMargin;
        const float halfHeight = (onSide ? sprite->GetWidth() : sprite->GetHeight()) / 2.0f + kScatterMargin;
        const float x = halfWidth + across * std::max(0.0f, kViewWidth - 2.0f * halfWidth);
        float y = halfHeight + down * std::max(0.0f, kViewHeight - 2.0f * halfHeight);
        // Under the button it could be neither seen nor caught: it goes below it.
        if (x - halfWidth < kButtonRight && y - halfHeight < kButtonBottom)
            y = kButtonBottom + halfHeight;
        piece->SetWorldPosition(x, y);
    }
    for (std::size_t k = 0; k < m_Pieces.size(); ++k)
        m_Pieces[k]->SetDepthGroup(kBaseDepth + kDepthStep * static_cast<float>(k));
}

CPuzzleEntity* CPuzzleField::FindPiece(int kx, int ky) const
{
    const auto found = std::find_if(m_Pieces.begin(), m_Pieces.end(),
                                    [kx, ky](const CPuzzleEntity* piece)
                                    { return piece->GetKx() == kx && piece->GetKy() == ky; });
    return found == m_Pieces.end() ? nullptr : *found;
}

void CPuzzleField::CheckComplete()
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pCompletionTimer || !IsComplete() || !manager)
        return;
    // The whole picture snaps into place around the first piece, on whole pixels: edges drawn at a
    // fraction of a pixel blend with the board behind them and show the joins as thin dark seams.
    for (CPuzzleEntity* piece : m_Pieces)
        piece->SetDragged(false);
    if (!m_Pieces.empty())
    {
        CPuzzleEntity* first = m_Pieces.front();
        float x = 0.0f, y = 0.0f;
        first->GetCorner(&x, &y);
        first->GetSprite()->SetHotSpot(0.0f, 0.0f);
        first->SetWorldPosition(std::round(x), std::round(y));
    }
    for (CPuzzleEntity* piece : m_Pieces)
        piece->SetVisited(false);
    for (CPuzzleEntity* piece : m_Pieces)
        piece->MoveGroup();
    m_pCompletionTimer = new CTimer(kCompletionTimerId, this);
    m_pCompletionTimer->SetParent(this);
    m_pCompletionTimer->m_nMode = 0;
    m_pCompletionTimer->AddEvent(kCompletionEvent, kCompletionSeconds);
    m_pCompletionTimer->Resume();
    manager->AddEntity(m_pCompletionTimer);
}

bool CPuzzleField::IsComplete() const
{
    return std::all_of(m_Pieces.begin(), m_Pieces.end(),
                       [](const CPuzzleEntity* piece) { return piece->GetNeighbours().empty(); });
}

void CPuzzleField::FadeOutAll()
{
    for (CPuzzleEntity* piece : m_Pieces)
        piece->StartFadeOut();
    m_bClosing = true;
}

CPuzzleEntity* CPuzzleField::GetPieceUnderMouse() const
{
    CPuzzleEntity* best = nullptr;
    for (CPuzzleEntity* piece : m_Pieces)
    {
        if (piece->ContainsMouse() && (!best || piece->m_fDepth > best->m_fDepth))
            best = piece;
    }
    return best;
}

CPuzzleEntity* CPuzzleField::GetDraggedPiece() const
{
    const auto found = std::find_if(m_Pieces.begin(), m_Pieces.end(),
                                    [](const CPuzzleEntity* piece) { return piece->IsDragged(); });
    return found == m_Pieces.end() ? nullptr : *found;
}

float CPuzzleField::GetMaxDepth() const
{
    const auto deepest = std::max_element(m_Pieces.begin(), m_Pieces.end(),
                                          [](const CPuzzleEntity* a, const CPuzzleEntity* b)
                                          { return a->m_fDepth < b->m_fDepth; });
    return deepest == m_Pieces.end() ? 0.0f : (*deepest)->m_fDepth;
}

void CPuzzleField::StartDrag(CPuzzleEntity* piece)
{
    const QLMPlatform::CCore* core = CoreOf(*this);
    if (!piece || !core)
        return;
    const float top = GetMaxDepth();
    piece->SetDragged(true);
    piece->SetDepthGroup(top + kDepthStep);
    piece->SetDragged(true);

    // The corner of the box where the picture's own top-left corner lies after its turns; the
    // angles are the exact sums a piece's turns give.
    const CRect box = piece->GetBoundingBox();
    const float angle = piece->GetWorldAngle();
    float cornerX = box.x1, cornerY = box.y1;
    if (angle == CPuzzleEntity::kQuarterTurn)
        cornerX = box.x2;
    else if (angle == CPuzzleEntity::kHalfTurn)
    {
        cornerX = box.x2;
        cornerY = box.y2;
    }
    else if (angle == CPuzzleEntity::kThreeQuarterTurn)
        cornerY = box.y2;
    float mouseX = 0.0f, mouseY = 0.0f;
    core->Input_GetMousePos(&mouseX, &mouseY);
    // The grab point in the picture's own, unturned coordinates.
    const float dx = mouseX - cornerX, dy = mouseY - cornerY;
    const float cosine = std::cos(angle), sine = std::sin(angle);
    piece->GetSprite()->SetHotSpot(dx * cosine + dy * sine, -dx * sine + dy * cosine);
    // The piece stays where it lies until it follows the mouse: its joins are looked for before
    // it is drawn.
    piece->SetWorldPosition(mouseX, mouseY);
}

} // namespace QLMFramework
