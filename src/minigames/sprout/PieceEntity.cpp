/*
 * Keeps and draws one cell of the sprout's way, which is a seed, a pipe piece or a flower. A type
 * indexes the tables below for the two ends, the angle and the pictures; turning a pipe moves it
 * to another type, and growing raises its progress from 0 to 1. Progress ties these together: once
 * it is above 0 the piece no longer turns, and the drawing uses it to clip the grass to the part
 * already grown. Straight pipes draw that grass themselves, while the turns hand it to an animated
 * child that stays hidden until the first growth.
 */
#include "minigames/sprout/PieceEntity.h"

#include "minigames/sprout/SproutScreen.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Animation.h"
#include "kit/Geometry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "ui/WindowSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace QLMFramework
{

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;
// Just above zero, so that Rotate, which refuses a piece with progress, leaves the seed alone.
constexpr float kSeedStart = 0.0001f;
constexpr float kTurnSeconds = 0.2f;
constexpr float kTurnGrassDepth = 10.0f;
constexpr float kBonusAlpha = 155.0f;

// Also the measure of a cell: its box catches the mouse and its width and height set the clipping,
// whatever picture the piece itself shows.
const char* const kCellSprite = "SproutLine";
const char* const kLineGrass = "SproutLineGrass";
const char* const kSeedSprite = "SproutSeed";
const char* const kTurnGrass = "SproutTurnGrassAnim";
const char* const kTurnGrass2 = "SproutTurnGrassAnim2";
const char* const kTurnHint = "SproutTurnHint";
// The flower waiting on its cell until the sprout reaches it: smaller than in bloom.
constexpr float kWaitingFlowerScale = 0.7f;

// What a pipe starts with. Which end is entry and which is exit is just the table's order;
// SwapEnds or SetGrassDirection sets the way the sprout really goes.
struct SPipeType
{
    int entry, exit;
    // The turn that makes the base picture fit the ends: the straight picture lies east to west at
    // 0 and stands upright at a quarter turn.
    float angle;
    const char* base;
    const char* grass;
};

// By type; the turns draw their grass through the animation child instead of a sprite.
const SPipeType kPipeTypes[] = {
    {CPieceEntity::END_NORTH, CPieceEntity::END_SOUTH, kPi / 2.0f, "SproutLine", kLineGrass},
    {CPieceEntity::END_EAST, CPieceEntity::END_WEST, 0.0f, "SproutLine", kLineGrass},
    {CPieceEntity::END_NORTH, CPieceEntity::END_EAST, kPi, "SproutTurn", ""},
    {CPieceEntity::END_NORTH, CPieceEntity::END_WEST, kPi / 2.0f, "SproutTurn", ""},
    {CPieceEntity::END_SOUTH, CPieceEntity::END_EAST, -kPi / 2.0f, "SproutTurn", ""},
    {CPieceEntity::END_SOUTH, CPieceEntity::END_WEST, 0.0f, "SproutTurn", ""},
    {CPieceEntity::END_BLIND, CPieceEntity::END_BLIND, 0.0f, "", ""},
    {CPieceEntity::END_STONE, CPieceEntity::END_STONE, 0.0f, "SproutStone", ""},
};

// A quarter turn clockwise on the screen: the type it becomes and the change of angle.
struct STurn
{
    int type;
    float change;
};
// Indexed by the present type, so the rows must keep the order of kPipeTypes. Type and angle have
// to change together: north-west at pi/2 becomes north-east at pi/2 + pi/2 = pi, the angle that
// table gives it. A straight piece swings back and forth between 0 and pi/2. Stone has no row.
const STurn kTurns[] = {
    {CPieceEntity::TYPE_EAST_WEST, -kPi / 2.0f},
    {CPieceEntity::TYPE_NORTH_SOUTH, kPi / 2.0f},
    {CPieceEntity::TYPE_SOUTH_EAST, kPi / 2.0f},
    {CPieceEntity::TYPE_NORTH_EAST, kPi / 2.0f},
    {CPieceEntity::TYPE_SOUTH_WEST, kPi / 2.0f},
    {CPieceEntity::TYPE_NORTH_WEST, kPi / 2.0f},
    {CPieceEntity::TYPE_BLIND, 0.0f},
};

// How the turn's grass lies for the way the sprout goes through it.
struct SGrassLie
{
    int entry, exit;
    const char* animation; // null keeps the one shown
    bool turned;           // false leaves the angle as it is
    float angle;
    float scaleX, scaleY;
};
// Both ways through each of the four turns. A row that keeps the animation relies on the one
// CreateTurnGrass gave the child.
const SGrassLie kGrassLies[] = {
    {CPieceEntity::END_WEST, CPieceEntity::END_SOUTH, kTurnGrass2, true, kPi / 2.0f, 1.0f, -1.0f},
    {CPieceEntity::END_NORTH, CPieceEntity::END_WEST, nullptr, true, kPi, 1.0f, -1.0f},
    {CPieceEntity::END_EAST, CPieceEntity::END_NORTH, kTurnGrass2, true, 3.0f * kPi / 2.0f, 1.0f, -1.0f},
    {CPieceEntity::END_SOUTH, CPieceEntity::END_EAST, nullptr, true, kPi, -1.0f, 1.0f},
    {CPieceEntity::END_SOUTH, CPieceEntity::END_WEST, kTurnGrass2, true, kPi, 1.0f, 1.0f},
    {CPieceEntity::END_EAST, CPieceEntity::END_SOUTH, kTurnGrass, true, kPi / 2.0f, 1.0f, 1.0f},
    {CPieceEntity::END_NORTH, CPieceEntity::END_EAST, nullptr, false, 0.0f, 1.0f, 1.0f},
    {CPieceEntity::END_WEST, CPieceEntity::END_NORTH, nullptr, false, 0.0f, 1.0f, 1.0f},
};

// Links the bonus key a piece carries to the icon drawn on it; a key not listed here draws
// nothing.
struct SBonusIcon
{
    const char* key;
    const char* sprite;
};
const SBonusIcon kBonusIcons[] = {
    {"TEXT_MATCH3_WOOD_BONUS", "IndicatorBuildWood"},
    {"TEXT_MATCH3_STONE_BONUS", "IndicatorBuildStone"},
    {"TEXT_MATCH3_SKINES_BONUS", "SkinSprout"},
};

// Guards the index into kPipeTypes; a new type needs a row there and must lie within these bounds.
bool IsTableType(int type)
{
    return type >= CPieceEntity::TYPE_NORTH_SOUTH && type <= CPieceEntity::TYPE_STONE;
}

// The platform clips to whole pixels, cut toward zero.
void Clip(QLMPlatform::CCore& core, float left, float top, float width, float height)
{
    core.Gfx_SetClipping(TruncToInt(left), TruncToInt(top), TruncToInt(width), TruncToInt(height));
}

} // namespace

// The type counts for pipes alone. Seed and flower leave before the tables are read and get no
// pictures from them.
CPieceEntity::CPieceEntity(int role, int type) : m_nRole(role)
{
    if (role != ROLE_PIPE)
    {
        // A quarter turn stands the line picture upright, since the sprout rises through these
        // cells from below.
        m_fAngle = kPi / 2.0f;
        if (role == ROLE_SEED)
            m_fProgress = kSeedStart;
        return;
    }
    // The reader only knows the table's types; anything else is a piece without ends.
    m_nType = IsTableType(type) ? type : TYPE_BLIND;
    const SPipeType& pipe = kPipeTypes[m_nType];
    m_sBaseSprite = pipe.base;
    m_sGrassSprite = pipe.grass;
    m_fAngle = pipe.angle;
    if (m_nType >= TYPE_NORTH_EAST && m_nType <= TYPE_SOUTH_WEST)
        CreateTurnGrass();
    // Stone gets its ends here, because SetType returns before the ends for a type above
    // TYPE_BLIND.
    m_nEntryEnd = pipe.entry;
    m_nExitEnd = pipe.exit;
    SetType(m_nType);
}

CPieceEntity::~CPieceEntity() = default;

void CPieceEntity::Update(float dt)
{
    CEntity::Update(dt);
    // The turn counts as running for as long as this child lives. Dropping it once it is paused
    // makes IsTurning false, so that the piece can grow or turn again.
    if (CAnimationEffector* rotation = LiveChild(*this, m_pRotation); rotation && rotation->IsWorldPaused())
    {
        rotation->Kill();
        m_pRotation.Reset();
    }
}

// Changes the ends but neither the angle nor the pictures; Rotate has to bring the angle along.
// Ends swapped earlier go back to the table's order.
void CPieceEntity::SetType(int type)
{
    m_nType = type;
    if (type < TYPE_NORTH_SOUTH || type > TYPE_BLIND)
        return;
    m_nEntryEnd = kPipeTypes[type].entry;
    m_nExitEnd = kPipeTypes[type].exit;
}

// Refuses a piece that is still turning, so clicks cannot pile up, and one the sprout has entered,
// whose way is settled.
void CPieceEntity::Rotate(bool animated)
{
    if (IsTurning() || m_fProgress > 0.0f || m_nEntryEnd == END_STONE || m_nRole == ROLE_FLOWER)
        return;
    // Keeps the index inside kTurns, which ends with the blind type.
    if (m_nType < TYPE_NORTH_SOUTH || m_nType > TYPE_BLIND)
        return;
    const STurn turn = kTurns[m_nType];
    // The new ends hold from the start of the turn, before the picture has caught up; Grow waits
    // for the turn to finish.
    SetType(turn.type);
    EntityManager* manager = ManagerOf(*this);
    if (!animated || !manager)
    {
        // The angle adds up without wrapping: a bend turned four times stands 2 pi further on and
        // looks the same.
        m_fAngle += turn.change;
        return;
    }
    // The angle is left to the effector here. Adding the change to it as well would turn the piece
    // twice.
    m_pRotation =
        StartOneShotEffector(*this, *manager,
                             {{CAnimationEffector::TRACK_ANGLE, 0.0f, m_fAngle},
                              {CAnimationEffector::TRACK_ANGLE, kTurnSeconds, m_fAngle + turn.change}});
    PlaySound(*this, "Turn");
}

// Returns what did not fit, for the caller to pass on: at 0.9, an amount of 0.25 fills the piece
// and gives back about 0.15. A full piece gives back the whole amount.
float CPieceEntity::Grow(float amount)
{
    // The amount is lost while the piece turns; the 0 looks the same to the caller as growth taken
    // in full.
    if (IsTurning())
        return 0.0f;
    // Hidden grass marks the first growth of a bend. The direction is chosen now, when the ends
    // tell which way the sprout goes, and the animation starts just once.
    if (CAnimEntity* grass = GetTurnGrass(); grass && !grass->m_bRenderable)
    {
        SetGrassDirection(m_nEntryEnd, m_nExitEnd);
        if (CAnimation* animation = grass->GetAnimation())
            animation->Play();
        grass->SetRenderable(true);
    }
    m_fProgress += amount;
    if (m_fProgress > 1.0f)
    {
        const float excess = m_fProgress - 1.0f;
        m_fProgress = 1.0f;
        return excess;
    }
    return 0.0f;
}

// Narrower than Rotate, which also accepts a blind piece although it would look the same
// afterwards.
bool CPieceEntity::IsTurnable() const
{
    return m_nRole == ROLE_PIPE && !IsTurning() && m_fProgress <= 0.0f && m_nType >= TYPE_NORTH_SOUTH &&
           m_nType <= TYPE_SOUTH_WEST;
}

bool CPieceEntity::IsMouseOver()
{
    ResourceManager* resources = ResourcesOf(*this);
    const CSprite* cell = resources ? resources->GetSprite(kCellSprite) : nullptr;
    if (!cell || !m_pEngine)
        return false;
    CRect box;
    cell->GetBoundingBox(GetWorldX(), GetWorldY(), &box);
    const float x = m_pEngine->m_fMouseX;
    const float y = m_pEngine->m_fMouseY;
    // The right and lower edges are left out, so that a mouse on the border of two touching boxes
    // counts for one of them.
    return x >= box.x1 && x < box.x2 && y >= box.y1 && y < box.y2;
}

// The end by which the sprout enters the next cell: leaving by the east, it comes in by the west
// there.
int CPieceEntity::OppositeOfExit() const
{
    switch (m_nExitEnd)
    {
    case END_SOUTH:
        return END_NORTH;
    case END_EAST:
        return END_WEST;
    case END_WEST:
        return END_EAST;
    // A north exit gives south, but so do blind and stone, so the answer has a meaning only for a
    // piece with a real exit.
    default:
        return END_SOUTH;
    }
}

// For a sprout coming in by the table's exit. The type stays, as the piece joins the same two
// sides.
void CPieceEntity::SwapEnds()
{
    std::swap(m_nEntryEnd, m_nExitEnd);
}

void CPieceEntity::SetGrassDirection(int entry, int exit)
{
    // The ends are set before the child is looked for, so a straight piece takes its direction
    // from here too.
    m_nEntryEnd = entry;
    m_nExitEnd = exit;
    CAnimEntity* grass = GetTurnGrass();
    if (!grass)
        return;
    const auto lie = std::find_if(std::begin(kGrassLies), std::end(kGrassLies),
                                  [&](const SGrassLie& candidate)
                                  { return candidate.entry == entry && candidate.exit == exit; });
    if (lie == std::end(kGrassLies))
        return;
    if (lie->animation)
    {
        ResourceManager* resources = ResourcesOf(*this);
        grass->SetAnimation(resources ? resources->GetAnimation(lie->animation) : nullptr);
    }
    // The grass is a child, so the piece's own angle counts once more through it.
    if (lie->turned)
        grass->SetAngle(m_fAngle + lie->angle);
    grass->SetScaleX(lie->scaleX);
    grass->SetScaleY(lie->scaleY);
}

bool CPieceEntity::IsTurning() const
{
    return IsLiveChild(*this, m_pRotation);
}

CAnimEntity* CPieceEntity::GetTurnGrass() const
{
    return LiveChild(*this, m_pTurnGrass);
}

// Being a child, the grass moves and turns with the piece. Without a manager to own it there is
// none, and the bend then shows its base picture alone.
void CPieceEntity::CreateTurnGrass()
{
    if (CAnimEntity* old = GetTurnGrass())
        old->Kill();
    m_pTurnGrass.Reset();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    ResourceManager* resources = ResourcesOf(*this);
    auto* grass = new CAnimEntity();
    grass->SetParent(this);
    grass->SetDepth(kTurnGrassDepth);
    grass->SetAnimation(resources ? resources->GetAnimation(kTurnGrass) : nullptr);
    grass->SetRenderable(false);
    manager->AddEntity(grass);
    m_pTurnGrass = grass;
}

void CPieceEntity::Render()
{
    const float x = GetWorldX();
    const float y = GetWorldY();
    switch (m_nRole)
    {
    case ROLE_SEED:
        RenderSeed(x, y);
        break;
    case ROLE_FLOWER:
        RenderFlowerCell(x, y);
        break;
    default:
        RenderPipe(x, y);
        break;
    }
}

void CPieceEntity::RenderSeed(float x, float y)
{
    ResourceManager* resources = ResourcesOf(*this);
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    CSprite* cell = resources ? resources->GetSprite(kCellSprite) : nullptr;
    if (!cell || !core)
        return;
    const std::uint32_t white = ColorWithAlpha(GetWorldAlpha());
    const float width = cell->GetWidth();
    const float height = cell->GetHeight();
    const float grown = m_fProgress * height;
    // Screen y runs downward, so the front starts at the cell's lower edge and climbs. With a cell
    // 40 high at progress 0.25 it is 10 above that edge.
    const float front = y + height / 2.0f - grown;
    if (CSprite* grass = resources->GetSprite(kLineGrass))
    {
        // The clip box keeps the full cell height and hangs out below the cell, where the grass
        // has nothing to draw; just its upper edge matters.
        Clip(*core, x - width / 2.0f, front, width, height);
        grass->SetColor(white);
        grass->RenderEx(x, y, GetWorldAngle());
        // Clipping belongs to the platform, not to the sprite; left on, it would cut whatever is
        // drawn next.
        core->Gfx_SetClipping();
    }
    // The seed opens from below as the sprout rises out of it, and is gone once the sprout is taller.
    CSprite* seed = resources->GetSprite(kSeedSprite);
    if (!seed || grown > seed->GetHeight())
        return;
    const float seedWidth = seed->GetWidth();
    const float seedHeight = seed->GetHeight();
    Clip(*core, x - seedWidth / 2.0f, front, seedWidth, seedHeight);
    seed->SetColor(white);
    seed->Render(x, y + height / 2.0f - seedHeight / 2.0f);
    core->Gfx_SetClipping();
}

void CPieceEntity::RenderFlowerCell(float x, float y)
{
    if (m_sFlowerSprite.empty())
        return;
    ResourceManager* resources = ResourcesOf(*this);
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    CSprite* cell = resources ? resources->GetSprite(kCellSprite) : nullptr;
    CSprite* flower = resources ? resources->GetSprite(m_sFlowerSprite) : nullptr;
    if (!cell || !flower || !core)
        return;
    const std::uint32_t white = ColorWithAlpha(GetWorldAlpha());
    const float width = cell->GetWidth();
    const float height = cell->GetHeight();
    // The goal shows from the start: the cell's trench, open to the sprout from below, and the
    // flower waiting above it, which blooms whole when the sprout comes up through the cell.
    cell->SetColor(white);
    cell->RenderEx(x, y, GetWorldAngle());
    flower->SetColor(white);
    // Drawn at angle 0, since the cell's own quarter turn would lay the flower on its side.
    flower->RenderEx(x, y - height / 2.0f, 0.0f, kWaitingFlowerScale);
    if (m_fProgress == 0.0f)
        return;
    const float flowerWidth = flower->GetWidth();
    const float flowerHeight = flower->GetHeight();
    // The front rises through the cell and then half a flower above it, so the flower is whole at 1.
    const float grown = (height + flowerHeight / 2.0f) * m_fProgress;
    // With a cell 40 high and a flower of 60, the way is 40 + 30 = 70. At progress 1 the front is
    // at y + 20 - 70 = y - 50, the top of a flower centred at y - 20.
    const float front = y + height / 2.0f - grown;
    if (CSprite* grass = resources->GetSprite(kLineGrass))
    {
        grass->SetColor(white);
        if (grown >= height)
        {
            grass->RenderEx(x, y, GetWorldAngle());
        }
        else
        {
            Clip(*core, x - width / 2.0f, front, width, height);
            grass->RenderEx(x, y, GetWorldAngle());
            core->Gfx_SetClipping();
        }
    }
    // Until here the front is still below the flower's lower edge: in the same example, up to a
    // growth of 40 - 30 = 10.
    if (grown <= height - flowerHeight / 2.0f)
        return;
    Clip(*core, x - flowerWidth / 2.0f, front, flowerWidth, flowerHeight);
    flower->SetColor(white);
    flower->Render(x, y - height / 2.0f);
    core->Gfx_SetClipping();
}

void CPieceEntity::RenderPipe(float x, float y)
{
    ResourceManager* resources = ResourcesOf(*this);
    if (!resources)
        return;
    const float alpha = GetWorldAlpha();
    const std::uint32_t white = ColorWithAlpha(alpha);
    if (CSprite* base = m_sBaseSprite.empty() ? nullptr : resources->GetSprite(m_sBaseSprite))
    {
        base->SetColor(white);
        base->RenderEx(x, y, GetWorldAngle());
    }
    for (const SBonusIcon& icon : kBonusIcons)
    {
        CSprite* sprite = m_sBonusKey == icon.key ? resources->GetSprite(icon.sprite) : nullptr;
        if (!sprite)
            continue;
        sprite->SetColor(ColorWithAlpha(alpha, 0x00FFFFFFu, kBonusAlpha));
        sprite->Render(x, y);
    }
    // The way the next click turns the piece, shown while the mouse is over it; the click that
    // starts the sprout turns nothing, so there is none before it.
    const auto* screen = dynamic_cast<const CMiniGame_1_Screen*>(m_pParent);
    CSprite* hint = resources->GetSprite(kTurnHint);
    if (hint && (!screen || screen->IsStarted()) && IsTurnable() && !IsWorldPaused() && IsMouseOver())
    {
        hint->SetColor(white);
        hint->Render(x, y);
    }
    CSprite* grass = m_sGrassSprite.empty() ? nullptr : resources->GetSprite(m_sGrassSprite);
    CSprite* cell = resources->GetSprite(kCellSprite);
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    // Bends leave here, as their grass name is empty and the child draws it.
    if (!grass || !cell || !core || m_fProgress <= 0.0f)
        return;
    grass->SetColor(white);
    if (m_fProgress >= 1.0f)
    {
        grass->RenderEx(x, y, GetWorldAngle());
        return;
    }
    // The grown strip, from the end the sprout came in by; never thinner than a pixel.
    const float width = cell->GetWidth();
    const float height = cell->GetHeight();
    // For a cell 40 by 40 at progress 0.25, south to north shows the lowest 10 and east to west
    // the rightmost 10. The one-pixel minimum matters because Clip cuts to whole numbers: 0.4 of a
    // pixel would become 0.
    const float left = x - width / 2.0f;
    const float top = y - height / 2.0f;
    if (m_nEntryEnd == END_SOUTH && m_nExitEnd == END_NORTH)
        Clip(*core, left, y + height / 2.0f - std::max(m_fProgress * height, 1.0f), width, height);
    else if (m_nEntryEnd == END_NORTH && m_nExitEnd == END_SOUTH)
        Clip(*core, left, top, width, std::max(m_fProgress * height, 1.0f));
    else if (m_nEntryEnd == END_EAST && m_nExitEnd == END_WEST)
        Clip(*core, left + std::max((1.0f - m_fProgress) * width, 1.0f), top, width, height);
    else if (m_nEntryEnd == END_WEST && m_nExitEnd == END_EAST)
        Clip(*core, left, top, std::max(m_fProgress * width, 1.0f), height);
    else
        return;
    grass->RenderEx(x, y, GetWorldAngle());
    core->Gfx_SetClipping();
}

} // namespace QLMFramework
