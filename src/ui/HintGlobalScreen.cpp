#include "ui/HintGlobalScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/GUIEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Object.h"
#include "objects/Totem.h"
#include "tribe/HumanEntity.h"
#include "ui/InfoHumanScreen.h"
#include "ui/PanelScreen.h"
#include "ui/StatusHumanEntity.h"
#include "ui/WindowSupport.h"
#include "world/PlayerAttention.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace QLMFramework
{

namespace
{

constexpr float kTextScale = 0.85f;
constexpr float kFooterScale = 0.8f;
// The leather sheet is 278 pixels across inside the wood; the lines keep a few pixels clear of it.
constexpr float kTextBoxWidth = 264.0f;
constexpr float kTextBoxHeight = 100.0f;
constexpr float kRegionWidth = 300.0f;
constexpr float kRegionHeight = 140.0f;
const CVector kBackgroundPosition(0.0f, -140.0f);
const CVector kFooterPosition(0.0f, 40.0f);
const CVector kDefaultPointerPosition(0.0f, 50.0f);
// How far the arrow's tail reaches under the board it comes out of, and its tip into the thing it
// points at, so it is seen to touch it.
constexpr float kTailUnderBoard = 12.0f;
constexpr float kTipInto = 4.0f;
// The arrow squeezes to 90 % of its height and back every 1.4 seconds.
constexpr float kPulseHalfPeriod = 0.7f;
constexpr float kPulseLow = 0.9f;

// The arrow's picture runs straight from its tail down to its head's shoulders at this row; its
// shaft starts at the row kArrowTail and is kArrowShaftHalf wide either side of its middle, and its
// head, kArrowHeadHalf wide either side at its top row kArrowHeadTop, narrows down to its point.
constexpr float kArrowShoulders = 36.0f;
constexpr float kArrowTail = 2.0f;
constexpr float kArrowShaftHalf = 8.0f;
constexpr float kArrowHeadHalf = 22.0f;
constexpr float kArrowHeadTop = 40.0f;
// Of an arrow placed by PointAt, at least this much shaft shows between the board and the head.
constexpr float kShaftInSight = 8.0f;
// The selected person may walk this far while a lesson fades in.
constexpr float kStepRoom = 12.0f;
// A board finding no room at its size shrinks to this.
constexpr float kSmallBoard = 0.85f;
// The island screen's buttons, which lessons leave in sight.
const std::string kIslandButtons[] = {"Task",  "SkipTutorial", "Menu",      "Map",    "Build",
                                      "Tools", "Info",         "NextHuman", "Locate", "DestroyObject"};

// How far the view's glide under way still moves what the island shows.
CVector ViewStillToGo(const CTerrainEntity& world)
{
    CAnimationEffector* glide = world.GetGlideEffector();
    if (!glide || glide->m_bPaused)
        return CVector(0.0f, 0.0f);
    const SEffectorKey* x = glide->FindKey(CAnimationEffector::TRACK_X, glide->m_fDuration);
    const SEffectorKey* y = glide->FindKey(CAnimationEffector::TRACK_Y, glide->m_fDuration);
    return x && y ? CVector(x->m_fValue - world.m_fX, y->m_fValue - world.m_fY) : CVector(0.0f, 0.0f);
}

bool IsInSight(CEntity& entity)
{
    return !entity.m_bDead && entity.IsWorldVisible() && entity.GetWorldAlpha() > 0.0f;
}

// Stretched along its length, an arrow grows only its shaft: the tail under the board and the head
// keep the picture's size, so a long arrow's head hides no more than a short one's.
class CHintArrowEntity : public CSpriteEntity
{
public:
    void Render() override
    {
        CSprite* sprite = GetSprite();
        const float along = GetWorldScaleY(), across = GetWorldScaleX();
        if (!sprite || along == 0.0f)
            return;
        float hotX = 0.0f, hotY = 0.0f, left = 0.0f, top = 0.0f, texels = 0.0f, rows = 0.0f;
        sprite->GetHotSpot(&hotX, &hotY);
        sprite->GetTextureRect(&left, &top, &texels, &rows);
        const float height = sprite->GetHeight();
        const float reach = (height - hotY) * along;
        const float shoulders = std::max(0.0f, reach - (height - kArrowShoulders) * across);
        // Rows of the picture and where they go, as distances from the tail along the arrow.
        struct SBand
        {
            float from, to, start, end;
        };
        const SBand bands[] = {{0.0f, hotY, -hotY * across, 0.0f},
                               {hotY, kArrowShoulders, 0.0f, shoulders},
                               {kArrowShoulders, height, shoulders, reach}};
        const float angle = GetWorldAngle(), c = std::cos(angle), s = std::sin(angle);
        const float x = GetWorldX(), y = GetWorldY();
        const float side1 = -hotX * across, side2 = (sprite->GetWidth() - hotX) * across;
        const auto corner = [&](float side, float distance)
        { return CVector(x + side * c - distance * s, y + side * s + distance * c); };
        CSprite band(*sprite);
        band.SetColor(ColorWithAlpha(GetWorldAlpha()));
        const float texelsPerRow = rows / height;
        for (const SBand& b : bands)
        {
            band.SetTextureRect(left, top + b.from * texelsPerRow, texels, (b.to - b.from) * texelsPerRow,
                                false);
            const CVector p0 = corner(side1, b.start), p1 = corner(side2, b.start), p2 = corner(side2, b.end),
                          p3 = corner(side1, b.end);
            band.Render4V(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
        }
    }
};

void Manage(CEntity& entity)
{
    if (EntityManager* manager = ManagerOf(entity))
        manager->AddEntity(&entity);
}

// The island screen's button that ends the tutorial (a child of the game controller) shows while
// a hint window is open over the island.
void ShowSkipTutorialButtonWhenWanted()
{
    if (CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen())
        screen->ShowSkipTutorialButtonWhenWanted();
}

// The games the totems and the stable lead to.
struct STotemGame
{
    std::int32_t kind;
    std::int32_t miniGame;
};
constexpr STotemGame kTotemGames[] = {
    {STABLE, MAGIC_PLACE_GOMOKU},
    {TOTEM_1, MAGIC_PLACE_REPLACE},
    {TOTEM_2, MAGIC_PLACE_SPROUT},
    {TOTEM_3, MAGIC_PLACE_BRICK},
};

// The well the campaign points at is the one in the north-western wood.
const CVector kHintedWellCell(44.0f, 27.0f);
// The spark flies just in front of the object.
constexpr float kMarkerDepthAbove = 0.5f;

} // namespace

int CHintGlobalScreen::s_nOpenCount = 0;

CHintGlobalScreen::CHintGlobalScreen()
{
    m_pBackground = new CSpriteEntity();
    if (ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr)
        m_pBackground->UseSprite(resources->GetSprite("HintBG"));
    m_pBackground->SetParent(this);
    m_pBackground->SetPosition(kBackgroundPosition.x, kBackgroundPosition.y);
    m_pBackground->SetDepth(-10.0f);
    Manage(*m_pBackground);

    m_pRegion = new CMyButtonEntity("region", this);
    m_pRegion->SetParent(m_pBackground);
    m_pRegion->SetDepth(1.0f);
    m_pRegion->SetRectCentered(kRegionWidth, kRegionHeight);
    Manage(*m_pRegion);

    ShowPointer(kDefaultPointerPosition, 0.0f);
    SetAlpha(0.0f);

    ++s_nOpenCount;
    ShowSkipTutorialButtonWhenWanted();
}

CHintGlobalScreen::~CHintGlobalScreen()
{
    --s_nOpenCount;
    // Parts not yet deleted in this sweep must not outlive the window.
    for (CEntity* child : m_Children)
        child->Kill();
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
    if (CTerrainEntity* world = GetTerrain())
    {
        if (!m_bKeepPending)
            world->RemovePendingHint(m_nHintId);
        std::erase(world->m_OpenHints, this);
    }
    ShowSkipTutorialButtonWhenWanted();
}

CTerrainEntity* CHintGlobalScreen::GetTerrain()
{
    return GetGameDataManager().GetTerrain();
}

bool CHintGlobalScreen::IsOtherStaying(std::initializer_list<std::int32_t> own)
{
    const CEngine* engine = GetEngine();
    const EntityManager* manager = engine ? engine->m_pEntityManager : nullptr;
    if (!manager || s_nOpenCount == 0)
        return false;
    return std::any_of(manager->GetEntities().begin(), manager->GetEntities().end(),
                       [own](CEntity* entity)
                       {
                           const auto* hint = dynamic_cast<const CHintGlobalScreen*>(entity);
                           return hint && !hint->m_bDead && !hint->m_bClosing &&
                                  std::find(own.begin(), own.end(), hint->m_nHintId) == own.end();
                       });
}

void CHintGlobalScreen::Update(float dt)
{
    // The player selected another person while the window comes in, the one selected walked under
    // it or what it follows took its board off the screen: it takes its place anew.
    if (m_IslandPlacement && !m_bClosing && !m_bArriving && GetWorldAlpha() < 1.0f && IsOutOfPlace())
    {
        const SIslandPlacement placed = *m_IslandPlacement;
        // What the window follows is pointed at where it stands now.
        CEntity* target = m_pTarget.Get();
        const CVector at =
            target && m_Aim ? CVector(target->GetWorldX(), target->GetWorldY()) : CVector(0.0f, 0.0f);
        if (target && m_Aim)
            PointAt(CRect(m_Aim->x1 + at.x, m_Aim->y1 + at.y, m_Aim->x2 + at.x, m_Aim->y2 + at.y),
                    placed.second);
        else if (placed.box)
            PointAt(*placed.box, placed.second);
        else
            StandClear();
    }
    CScreenEntity::Update(dt);
    if (m_bArriving && m_bKeepView)
        Arrive();
    if (!IsClickToContinue() || GetWorldAlpha() != 1.0f || !m_pEngine || !m_pEngine->m_pCore)
        return;
    const QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    if (core.Input_KeyDown(QLMPlatform::KEY_LBUTTON) || core.Input_KeyDown(QLMPlatform::KEY_RBUTTON))
        Close();
}

void CHintGlobalScreen::Arrive()
{
    m_bArriving = false;
    m_bGliding = false;
    CEntity* target = m_pTarget.Get();
    if (target && m_Aim)
    {
        const CVector at(target->GetWorldX(), target->GetWorldY());
        PointAt(CRect(m_Aim->x1 + at.x, m_Aim->y1 + at.y, m_Aim->x2 + at.x, m_Aim->y2 + at.y));
    }
    FadeIn();
    if (target)
        AttachToTarget(*target);
}

CAnimationEffector* CHintGlobalScreen::GetGlide() const
{
    const CTerrainEntity* world = m_bGliding ? GetTerrain() : nullptr;
    return world ? world->GetGlideEffector() : nullptr;
}

void CHintGlobalScreen::AttachToTarget(CEntity& target)
{
    const float x = GetWorldX(), y = GetWorldY();
    SetParent(&target);
    // A youth is drawn smaller than an adult; the window keeps its own size.
    SetScaleX(1.0f / target.GetWorldScaleX());
    SetScaleY(1.0f / target.GetWorldScaleY());
    SetWorldPosition(x, y);
}

void CHintGlobalScreen::OnActivate()
{
    if (!m_bClosing)
        Resume();
}

void CHintGlobalScreen::OnDeactivate()
{
    if (!m_bClosing)
        Pause();
}

template <class T> void CHintGlobalScreen::DropPart(CEntityRef<T>& part, const CEntity& parent)
{
    if (T* live = LiveChild(parent, part))
        live->Kill();
    part.Reset();
}

CSpriteEntity* CHintGlobalScreen::GetPointer() const
{
    return LiveChild(*m_pBackground, m_pPointer);
}

CSpriteEntity* CHintGlobalScreen::GetSecondPointer() const
{
    return LiveChild(*m_pBackground, m_pSecondPointer);
}

CBestTextEntity* CHintGlobalScreen::GetTextEntity() const
{
    return LiveChild(*m_pBackground, m_pText);
}

CBestTextEntity* CHintGlobalScreen::GetFooter() const
{
    return LiveChild(*m_pBackground, m_pFooter);
}

CBestTextEntity* CHintGlobalScreen::MakeText(const std::string& key, float x, float y, float depth,
                                             float scale)
{
    auto* text = new CBestTextEntity();
    text->SetParent(m_pBackground);
    text->SetPosition(x, y);
    text->SetDepth(depth);
    text->SetScale(scale);
    text->m_pFont = GetFontRegistry().GetFont("History");
    if (m_pEngine && m_pEngine->m_pStringManager)
        text->SetText(m_pEngine->m_pStringManager->GetText(key));
    Manage(*text);
    return text;
}

void CHintGlobalScreen::SetText(const std::string& key, const CVector& position, float /*scale*/)
{
    DropPart(m_pText, *m_pBackground);
    CBestTextEntity* text = MakeText(key, position.x, position.y, 1.0f, kTextScale);
    text->SetBox(kTextBoxWidth, kTextBoxHeight);
    text->m_nAlign = TEXT_CENTER | TEXT_MIDDLE;
    m_pText = text;
}

void CHintGlobalScreen::SetClickToContinue(bool clickToContinue)
{
    DropPart(m_pFooter, *m_pBackground);
    if (clickToContinue)
        m_pFooter = MakeText("CLICK_TO_CONTINUE", kFooterPosition.x, kFooterPosition.y, 1.1f, kFooterScale);
}

void CHintGlobalScreen::SetWindowPosition(const CVector& point)
{
    SetPosition(point.x, point.y);
    KeepBoardOnScreen();
    FadeIn();
}

void CHintGlobalScreen::KeepBoardOnScreen()
{
    const CSprite* board = m_pBackground->GetSprite();
    if (!board || !m_pEngine)
        return;
    float hotX = 0.0f, hotY = 0.0f;
    board->GetHotSpot(&hotX, &hotY);
    const float scale = m_pBackground->m_fScaleX;
    const float left = GetWorldX() + kBackgroundPosition.x - hotX * scale;
    const float top = GetWorldY() + kBackgroundPosition.y - hotY * scale;
    const auto into = [](float from, float size, float room)
    { return from < 0.0f ? -from : std::min(0.0f, room - (from + size)); };
    const CVector shift(into(left, board->GetWidth() * scale, m_pEngine->m_fWidth),
                        into(top, board->GetHeight() * scale, m_pEngine->m_fHeight));
    // The arrows stay where they point: they stand on the board, in its own scale.
    for (CSpriteEntity* pointer : {GetPointer(), GetSecondPointer()})
    {
        if (pointer)
            pointer->SetPosition(pointer->m_fX + (m_BoardShift.x - shift.x) / scale,
                                 pointer->m_fY + (m_BoardShift.y - shift.y) / scale);
    }
    m_BoardShift = shift;
    m_pBackground->SetPosition(kBackgroundPosition.x + shift.x, kBackgroundPosition.y + shift.y);
}

void CHintGlobalScreen::SetBoardScale(float scale)
{
    m_pBackground->SetScale(scale);
    // A text's font takes its own scale and box, not the board's.
    if (CBestTextEntity* text = GetTextEntity())
    {
        text->SetScale(kTextScale * scale);
        text->SetBox(kTextBoxWidth * scale, kTextBoxHeight * scale);
    }
    if (CBestTextEntity* footer = GetFooter())
        footer->SetScale(kFooterScale * scale);
    m_pRegion->SetRectCentered(kRegionWidth * scale, kRegionHeight * scale);
    KeepBoardOnScreen();
}

void CHintGlobalScreen::FocusOn(const CVector& point, float offsetX, float offsetY)
{
    const float width = m_pEngine ? m_pEngine->m_fWidth : 800.0f;
    const float height = m_pEngine ? m_pEngine->m_fHeight : 600.0f;
    SetPosition(width / 2.0f + offsetX, height / 2.0f + offsetY);
    KeepBoardOnScreen();

    if (!GetTerrain() || !GetPlayerAttention())
    {
        // Nothing to glide: show at once rather than stay invisible for good.
        FadeIn();
        return;
    }
    m_bArriving = true;
    GlideTo(CVector(width / 2.0f - point.x, height / 2.0f - point.y));
}

void CHintGlobalScreen::ShowBy(const CVector& screenPoint, float offsetX, float offsetY)
{
    SetPosition(screenPoint.x + offsetX, screenPoint.y + offsetY);
    KeepBoardOnScreen();
    if (!GetTerrain())
    {
        FadeIn();
        return;
    }
    // The window's first update aims and attaches it where the view already is.
    m_bKeepView = true;
    m_bArriving = true;
}

void CHintGlobalScreen::GlideTo(CVector view)
{
    CTerrainEntity::ClampScrollOffset(view);
    m_GlideEnd = view;
    CPlayerAttention* attention = GetPlayerAttention();
    if (!attention)
        return;
    m_bGliding = true;
    attention->GlideForLesson(*this, view, [this] { Arrive(); });
}

bool CHintGlobalScreen::MeasureArrow(float& boardTop, float& boardBottom, float& reach) const
{
    const CSprite* board = m_pBackground->GetSprite();
    const CSpriteEntity* pointer = GetPointer();
    const CSprite* arrow = pointer ? pointer->GetSprite() : nullptr;
    if (!board || !arrow)
        return false;
    float hotX = 0.0f, hotY = 0.0f;
    board->GetHotSpot(&hotX, &hotY);
    boardTop = kBackgroundPosition.y - hotY;
    boardBottom = boardTop + board->GetHeight();
    arrow->GetHotSpot(&hotX, &hotY);
    // From the hot spot at the arrow's tail to its tip.
    reach = arrow->GetHeight() - hotY;
    return true;
}

void CHintGlobalScreen::AimAt(const CRect& box)
{
    CEntity* target = m_pTarget.Get();
    if (!target)
        return;
    const CVector at(target->GetWorldX(), target->GetWorldY());
    m_Aim = CRect(box.x1 - at.x, box.y1 - at.y, box.x2 - at.x, box.y2 - at.y);
    const CTerrainEntity* world = GetTerrain();
    float boardTop = 0.0f, boardBottom = 0.0f, reach = 0.0f;
    if (!m_bGliding || m_bKeepView || !world || !MeasureArrow(boardTop, boardBottom, reach))
        return;
    // The thing moves with the island; the glide ends lower where the board would not fit above.
    const float top = box.y1 + m_GlideEnd.y - world->m_fY + kTipInto;
    const float lack = boardBottom - boardTop + reach - kTailUnderBoard - top;
    if (lack > 0.0f)
        GlideTo(m_GlideEnd + CVector(0.0f, lack));
}

bool CHintGlobalScreen::MeasureShape(SHintShape& shape) const
{
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    const CSprite* board = m_pBackground->GetSprite();
    const CSprite* arrow = resources ? resources->GetSprite("HintPointer") : nullptr;
    if (!board || !arrow)
        return false;
    const float scale = m_pBackground->m_fScaleX;
    float hotX = 0.0f, hotY = 0.0f;
    arrow->GetHotSpot(&hotX, &hotY);
    shape.screenWidth = m_pEngine->m_fWidth;
    shape.screenHeight = m_pEngine->m_fHeight;
    shape.boardWidth = board->GetWidth() * scale;
    shape.boardHeight = board->GetHeight() * scale;
    shape.tailUnder = kTailUnderBoard;
    shape.tipInto = kTipInto;
    shape.stub = (hotY - kArrowTail) * scale;
    shape.shaftHalf = kArrowShaftHalf * scale;
    shape.headHalf = kArrowHeadHalf * scale;
    shape.headLength = (arrow->GetHeight() - kArrowHeadTop) * scale;
    shape.shortest = kTailUnderBoard + shape.headLength + kShaftInSight;
    shape.pulse = (1.0f - kPulseLow) * (arrow->GetHeight() - hotY) * scale;
    return true;
}

void CHintGlobalScreen::MoveBoardTo(const CRect& board)
{
    const CSprite* sprite = m_pBackground->GetSprite();
    float hotX = 0.0f, hotY = 0.0f;
    sprite->GetHotSpot(&hotX, &hotY);
    const float scale = m_pBackground->m_fScaleX;
    // A window that follows its target stands on it, in the world's pixels all the same.
    SetWorldPosition(board.x1 - kBackgroundPosition.x + hotX * scale,
                     board.y1 - kBackgroundPosition.y + hotY * scale);
    m_BoardShift = CVector(0.0f, 0.0f);
    m_pBackground->SetPosition(kBackgroundPosition.x, kBackgroundPosition.y);
}

void CHintGlobalScreen::RunPointer(CEntityRef<CSpriteEntity>& part, const SArrowPlace& arrow)
{
    const CSprite* sprite = m_pEngine->m_pResourceManager->GetSprite("HintPointer");
    float hotX = 0.0f, hotY = 0.0f;
    sprite->GetHotSpot(&hotX, &hotY);
    const float scale = m_pBackground->m_fScaleX;
    const CVector run = arrow.tip - arrow.tail;
    const CVector board(GetWorldX() + kBackgroundPosition.x, GetWorldY() + kBackgroundPosition.y);
    // The picture points down at angle 0; its length runs from the hot spot at its tail.
    MakePointer(part, (arrow.tail - board) * (1.0f / scale), std::atan2(-run.x, run.y),
                run.GetLength() / ((sprite->GetHeight() - hotY) * scale));
}

void CHintGlobalScreen::AimAt(CObject& object)
{
    m_pTarget = &object;
    const CVector at(object.GetWorldX(), object.GetWorldY());
    constexpr float kHalfCell = CTerrainEntity::kCellSize / 2.0f;
    AimAt(object.m_pSprite ? object.GetDrawnBox(*object.m_pSprite)
                           : CRect(at.x - kHalfCell, at.y - kHalfCell, at.x + kHalfCell, at.y + kHalfCell));
}

void CHintGlobalScreen::PointAt(const CRect& box, const SKeepClear& clear, const std::optional<CRect>& second)
{
    SHintShape shape;
    if (!MeasureShape(shape))
        return;
    std::optional<SHintPlace> place = PlaceHint(shape, box, second, clear);
    // Where the board finds no room at its size, it shrinks; where it still finds none, what the
    // arrows cross gives way first, then what the board covers: the things themselves always stay
    // in sight.
    const float scale = m_pBackground->m_fScaleX;
    if (!place && scale > kSmallBoard)
    {
        SetBoardScale(kSmallBoard);
        if (MeasureShape(shape))
            place = PlaceHint(shape, box, second, clear);
        if (!place)
        {
            SetBoardScale(scale);
            MeasureShape(shape);
        }
    }
    if (!place)
        place = PlaceHint(shape, box, second, SKeepClear{clear.board, {}, clear.rather});
    if (!place)
        place = PlaceHint(shape, box, second, SKeepClear{});
    if (!place)
        return;
    MoveBoardTo(place->board);
    RunPointer(m_pPointer, place->arrow);
    if (place->second)
        RunPointer(m_pSecondPointer, *place->second);
    else
        DropPart(m_pSecondPointer, *m_pBackground);
}

void CHintGlobalScreen::PointAt(const CRect& box, const std::optional<CRect>& second)
{
    m_IslandPlacement = SIslandPlacement{box, second, SelectedId()};
    // A thing at the island's bottom edge is partly under the panel: the arrow points at what shows
    // of it, not across the panel's texts.
    CRect shown = box;
    if (box.y1 < CTerrainEntity::kIslandBottom)
        shown.y2 = std::min(box.y2, CTerrainEntity::kIslandBottom);
    PointAt(shown, GetIslandKeepClear(), second);
}

void CHintGlobalScreen::StandClear()
{
    m_IslandPlacement = SIslandPlacement{std::nullopt, std::nullopt, SelectedId()};
    StandClear(GetIslandKeepClear());
}

bool CHintGlobalScreen::IsOutOfPlace()
{
    if (m_IslandPlacement->selected != SelectedId())
        return true;
    const CTerrainEntity* world = GetTerrain();
    CHumanEntity* selected = world ? world->FindSelectedHuman() : nullptr;
    // Nobody selected stands anywhere.
    CRect body(-1.0e6f, -1.0e6f, -1.0e6f, -1.0e6f);
    SHintShape shape;
    if ((selected && !selected->GetBodyBox(body)) || !MeasureShape(shape) || !m_pBackground->GetSprite())
        return false;
    const CRect board = BoardOnScreen(shape);
    if (board.x1 < 0.0f || board.y1 < 0.0f || board.x2 > shape.screenWidth || board.y2 > shape.screenHeight ||
        body.Intersect(board))
        return true;
    for (CSpriteEntity* pointer : {GetPointer(), GetSecondPointer()})
    {
        const CSprite* arrow = pointer ? pointer->GetSprite() : nullptr;
        if (!arrow)
            continue;
        float hotX = 0.0f, hotY = 0.0f;
        arrow->GetHotSpot(&hotX, &hotY);
        const float reach = (arrow->GetHeight() - hotY) * pointer->GetWorldScaleY();
        const float angle = pointer->GetWorldAngle();
        const CVector tail(pointer->GetWorldX(), pointer->GetWorldY());
        if (ArrowCrosses(shape,
                         SArrowPlace{tail, tail + CVector(-reach * std::sin(angle), reach * std::cos(angle))},
                         body))
            return true;
    }
    return false;
}

std::int32_t CHintGlobalScreen::SelectedId()
{
    const CTerrainEntity* world = GetTerrain();
    const CHumanEntity* selected = world ? world->FindSelectedHuman() : nullptr;
    return selected ? selected->GetId() : -1;
}

void CHintGlobalScreen::StandClear(const SKeepClear& clear)
{
    HidePointer();
    SHintShape shape;
    if (!MeasureShape(shape))
        return;
    if (const std::optional<CRect> board = PlaceBoard(shape, BoardOnScreen(shape), clear))
        MoveBoardTo(*board);
}

CRect CHintGlobalScreen::BoardOnScreen(const SHintShape& shape) const
{
    float hotX = 0.0f, hotY = 0.0f;
    m_pBackground->GetSprite()->GetHotSpot(&hotX, &hotY);
    const float scale = m_pBackground->m_fScaleX;
    const float left = m_pBackground->GetWorldX() - hotX * scale,
                top = m_pBackground->GetWorldY() - hotY * scale;
    return CRect(left, top, left + shape.boardWidth, top + shape.boardHeight);
}

SKeepClear CHintGlobalScreen::GetIslandKeepClear()
{
    SKeepClear clear;
    CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
    CTerrainEntity* world = screen ? screen->m_pWorld : nullptr;
    if (!world)
        return clear;
    const CHumanEntity* selected = world->FindSelectedHuman();
    // The people stand where a glide of the view under way will take them.
    const CVector ahead = ViewStillToGo(*world);
    for (CHumanEntity* person : world->m_Humans)
    {
        CRect body;
        if (!person->GetBodyBox(body))
            continue;
        body = CRect(body.x1 + ahead.x, body.y1 + ahead.y, body.x2 + ahead.x, body.y2 + ahead.y);
        if (person != selected)
        {
            clear.rather.push_back(body);
            continue;
        }
        const CRect room(body.x1 - kStepRoom, body.y1 - kStepRoom, body.x2 + kStepRoom, body.y2 + kStepRoom);
        clear.board.push_back(room);
        clear.arrows.push_back(room);
    }
    // An arrow may pass over a counter's picture, not over its number.
    const std::vector<CRect> groups = CPanelScreen::GetCounterGroups();
    clear.board.insert(clear.board.end(), groups.begin(), groups.end());
    const std::vector<CRect> numbers = CPanelScreen::GetCounterNumbers();
    clear.arrows.insert(clear.arrows.end(), numbers.begin(), numbers.end());
    // A person just selected has their status line and panel come up in a moment.
    CPanelScreen* panel = screen->GetPanel();
    if (CStatusHumanEntity* line = panel ? panel->GetStatusLine() : nullptr;
        line && (selected || line->IsUp()))
    {
        clear.board.push_back(line->GetRisenBox());
        clear.arrows.push_back(line->GetRisenBox());
    }
    if (selected || screen->GetHumanInfo() || screen->GetObjectInfo())
    {
        clear.board.push_back(CInfoHumanScreen::GetArea());
        clear.arrows.push_back(CInfoHumanScreen::GetNameAndNeeds());
    }
    for (CGUIEntity* button : CGUIEntity::GetAll())
    {
        if (std::find(std::begin(kIslandButtons), std::end(kIslandButtons), button->GetName()) !=
                std::end(kIslandButtons) &&
            IsInSight(*button))
        {
            clear.board.push_back(button->m_Rect);
            clear.arrows.push_back(button->m_Rect);
        }
    }
    return clear;
}

void CHintGlobalScreen::ShowPointer(const CVector& position, float angle, float length)
{
    MakePointer(m_pPointer, position, angle, length);
}

void CHintGlobalScreen::ShowSecondPointer(const CVector& position, float angle, float length)
{
    MakePointer(m_pSecondPointer, position, angle, length);
}

void CHintGlobalScreen::MakePointer(CEntityRef<CSpriteEntity>& part, const CVector& position, float angle,
                                    float length)
{
    DropPart(part, *m_pBackground);
    auto* pointer = new CHintArrowEntity();
    if (ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr)
        pointer->UseSprite(resources->GetSprite("HintPointer"));
    pointer->SetParent(m_pBackground);
    const float scale = m_pBackground->m_fScaleX;
    pointer->SetPosition(position.x - m_BoardShift.x / scale, position.y - m_BoardShift.y / scale);
    pointer->SetDepth(-5.0f);
    pointer->SetAngle(angle);
    pointer->SetScaleY(length);
    Manage(*pointer);
    part = pointer;

    auto* pulse = new CAnimationEffector();
    pulse->m_nMode = CAnimationEffector::MODE_LOOP;
    pulse->SetParent(pointer);
    pulse->AddKey(CAnimationEffector::TRACK_SCALE_Y, 0.0f, length);
    // A long arrow squeezes by as much as a short one, so its tip stays on what it points at.
    pulse->AddKey(CAnimationEffector::TRACK_SCALE_Y, kPulseHalfPeriod, length - (1.0f - kPulseLow));
    pulse->AddKey(CAnimationEffector::TRACK_SCALE_Y, 2.0f * kPulseHalfPeriod, length);
    pulse->Start();
    Manage(*pulse);
}

void CHintGlobalScreen::HidePointer()
{
    DropPart(m_pPointer, *m_pBackground);
    DropPart(m_pSecondPointer, *m_pBackground);
}

void CHintGlobalScreen::Remove()
{
    Kill();
}

void CHintGlobalScreen::Withdraw()
{
    m_bKeepPending = true;
    Remove();
}

void CHintGlobalScreen::Close()
{
    if (m_bArriving || GetWorldAlpha() == 0.0f)
    {
        Remove();
        return;
    }
    // The board fades over whatever comes next, the menu of a game left among them, and takes
    // none of the clicks meant for it. It lets go of its target, whose island may hold still now.
    m_pRegion->Pause();
    if (m_pParent)
    {
        const float x = GetWorldX(), y = GetWorldY();
        DetachFromParent();
        SetScale(1.0f);
        SetPosition(x, y);
    }
    CScreenEntity::Close();
}

// Totem hint --------------------------------------------------------------------------------------

CHintScreenTotem::CHintScreenTotem(std::int32_t kind, float offsetX, float offsetY)
    : m_fOffsetX(offsetX), m_fOffsetY(offsetY)
{
    SetRenderable(false);
    CTerrainEntity* world = CHintGlobalScreen::GetTerrain();
    if (!world)
        return;
    CObject* object = kind == WELL ? world->GetObjectAt(static_cast<int>(kHintedWellCell.x),
                                                        static_cast<int>(kHintedWellCell.y))
                                   : world->FindObjectOfKind(kind);
    if (!object)
        return;
    m_Cell = object->m_Cell;
    m_nKind = object->GetKind();
    if (CPlayerAttention* attention = GetPlayerAttention())
        attention->GlideForLesson(
            *this, attention->ViewCentredOn(CVector(object->m_fX + offsetX, object->m_fY + offsetY)),
            [this] { m_bArrived = true; });
}

CHintScreenTotem::~CHintScreenTotem()
{
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
}

CObject* CHintScreenTotem::FindObject() const
{
    CTerrainEntity* world = CHintGlobalScreen::GetTerrain();
    if (!world || m_nKind == NONE)
        return nullptr;
    CObject* object = world->GetObjectAt(static_cast<int>(m_Cell.x), static_cast<int>(m_Cell.y));
    return object && object->m_Cell == m_Cell && object->GetKind() == m_nKind ? object : nullptr;
}

void CHintScreenTotem::Update(float dt)
{
    CEntity::Update(dt);
    CTerrainEntity* world = CHintGlobalScreen::GetTerrain();
    EntityManager* manager = ManagerOf(*this);
    if (!world || !manager)
    {
        Kill();
        return;
    }
    CObject* object = FindObject();
    // Pulled down before the spark set off, or never there: nothing to lead to.
    if (!m_pMarker && !object)
    {
        Kill();
        return;
    }
    if (!m_pMarker && m_bArrived)
    {
        m_pMarker = new CTotemParticleMiniGame();
        m_pMarker->SetParent(this);
        m_pMarker->SetWorldPosition(object->GetWorldX() + m_fOffsetX, object->GetWorldY() + m_fOffsetY);
        const float layer = object->m_fLayer != 0.0f || !object->m_pParent
                                ? object->m_fLayer
                                : object->m_pParent->GetWorldLayer();
        m_pMarker->SetLayer(layer);
        m_pMarker->SetDepth(object->m_fDepth + kMarkerDepthAbove);
        manager->AddEntity(m_pMarker);
        manager->PushScreen(this);
        return;
    }
    if (m_pMarker && m_pMarker->IsAnimationFinished())
    {
        manager->RemoveScreen(this);
        Kill();
        // Pulled down during the flight: nothing left to play.
        if (object)
            OpenMiniGame(object->GetKind());
    }
}

void CHintScreenTotem::OnActivate()
{
    Resume();
}

void CHintScreenTotem::OnDeactivate()
{
    Pause();
}

void CHintScreenTotem::BringLead(std::int32_t kind, float offsetX, float offsetY)
{
    CPlayerAttention* attention = GetPlayerAttention();
    if (!attention)
        return;
    attention->Bring(
        "lead to a game",
        [kind, offsetX, offsetY]() -> CEntity*
        {
            auto* lead = new CHintScreenTotem(kind, offsetX, offsetY);
            AddWindowEntity(lead);
            return lead;
        },
        CPlayerAttention::kWindowMovingView);
}

void CHintScreenTotem::OpenMiniGame(std::int32_t kind)
{
    const std::optional<std::int32_t> miniGame = MiniGameOf(kind);
    CPlayScreen* game = GetGameDataManager().m_pGameController;
    if (miniGame && game)
        game->OpenMiniGame(*miniGame);
}

std::optional<std::int32_t> CHintScreenTotem::MiniGameOf(std::int32_t kind)
{
    const auto found = std::find_if(std::begin(kTotemGames), std::end(kTotemGames),
                                    [kind](const STotemGame& game) { return game.kind == kind; });
    if (found == std::end(kTotemGames))
        return std::nullopt;
    return found->miniGame;
}

} // namespace QLMFramework
