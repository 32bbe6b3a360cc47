/*
 * Shows one nest through its stages: an outline drawn directly in Render, then child entities for
 * the laid egg, the hatching animation and the still dinosaur that follows it. Kept children are
 * looked up through references that are checked for life before use, because the entity manager
 * may already have deleted them. ShowEgg and Hatch pick their pictures by the owner, so SetNames
 * and SetOwner have to come first. Update ends the hatch and reveals the still picture; fades run
 * in separate effectors, whose end is read from their paused flag.
 */
#include "minigames/gomoku/GomokuEntity.h"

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

namespace QLMFramework
{

namespace
{

using A = CAnimationEffector;

// Colour without alpha; Render adds the nest's own alpha, so a lit outline fades together with the
// cell.
constexpr std::uint32_t kEggUnderMouse = 0xD96500u;
constexpr float kOverlayDepth = 0.01f;
// Greater than every depth the board gives a cell, which ends at 2121.1 for i = j = 21 on the
// widest board.
constexpr float kLineDepth = 10000.0f;
constexpr float kLineRaise = -20.0f;

CSprite* SpriteOf(const CEntity& entity, const std::string& name)
{
    ResourceManager* resources = ResourcesOf(entity);
    return resources ? resources->GetSprite(name) : nullptr;
}

// A one-shot effector that ran to its end has paused itself; one that is no longer a child is
// over too.
bool HasEnded(const CEntity& cell, const CEntityRef<CAnimationEffector>& held)
{
    const CAnimationEffector* effector = LiveChild(cell, held);
    return !effector || effector->m_bPaused;
}

// Kills the held child unless it already died, and forgets it.
template <class T> void Drop(const CEntity& cell, CEntityRef<T>& child)
{
    if (T* live = LiveChild(cell, child))
        live->Kill();
    child.Reset();
}

} // namespace

CGomokuEntity::CGomokuEntity(int i, int j) : m_nI(i), m_nJ(j) {}

CGomokuEntity::~CGomokuEntity() = default;

void CGomokuEntity::Update(float dt)
{
    CEntity::Update(dt);
    if (m_pAppear.IsSet() && HasEnded(*this, m_pAppear))
        Drop(*this, m_pAppear);
    CAnimEntity* hatch = LiveChild(*this, m_pHatch);
    // A hatch whose animation resource was missing, or whose entity is gone, counts as played, so
    // the still picture then appears at the next update.
    if (m_pHatch.IsSet() && (!hatch || !hatch->GetAnimation() || !hatch->GetAnimation()->IsPlaying()))
    {
        Drop(*this, m_pHatch);
        if (CAnimEntity* still = LiveChild(*this, m_pStill))
            still->Show();
    }
}

void CGomokuEntity::Render()
{
    // A child picture replaces the nest as well as the outline, so neither is drawn once one of
    // these references is set.
    if (m_pEgg.IsSet() || m_pHatch.IsSet() || m_pStill.IsSet())
        return;
    const float alpha = GetWorldAlpha();
    const float x = GetWorldX(), y = GetWorldY(), angle = GetWorldAngle();
    const float scaleX = GetWorldScaleX(), scaleY = GetWorldScaleY();
    if (CSprite* nest = SpriteOf(*this, "Nest"))
    {
        nest->SetColor(ColorWithAlpha(alpha));
        nest->RenderEx(x, y, angle, scaleX, scaleY);
    }
    if (CSprite* egg = SpriteOf(*this, "Dinosaur_Egg"))
    {
        const bool lit = m_pEngine && ContainsPoint(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
        egg->SetColor(ColorWithAlpha(alpha, lit ? kEggUnderMouse : 0x00FFFFFFu));
        egg->RenderEx(x, y, angle, scaleX, scaleY);
    }
}

void CGomokuEntity::SetNames(const std::string& playerHatch, const std::string& computerHatch,
                             const std::string& playerEgg, const std::string& computerEgg)
{
    m_sPlayerHatch = playerHatch;
    m_sComputerHatch = computerHatch;
    m_sPlayerEgg = playerEgg;
    m_sComputerEgg = computerEgg;
}

void CGomokuEntity::StartAppear(float t)
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pAppear.IsSet() || !manager)
        return;
    // The fade begins at once and t only lengthens it: with t = 0.99, the last cell of a ten by
    // ten board, alpha reaches 1 after 1.29 s.
    m_pAppear = StartOneShotEffector(*this, *manager,
                                     {{A::TRACK_ALPHA, 0.0f, 0.0f}, {A::TRACK_ALPHA, t + 0.3f, 1.0f}});
}

void CGomokuEntity::StartVanish(float x)
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pVanish.IsSet() || !manager)
        return;
    // Two effectors must not drive the same alpha, so an unfinished fade-in goes first.
    Drop(*this, m_pAppear);
    // The fall runs from the key at 1 s to end: x = 0 gives 2.0 s and x = 0.9 gives 1.1 s. An x
    // above 1 gives 1.05 s, which keeps the end behind the first key.
    const float end = 2.0f - (x > 1.0f ? 0.95f : x);
    m_pVanish =
        StartOneShotEffector(*this, *manager, {{A::TRACK_ALPHA, 1.0f, 1.0f}, {A::TRACK_ALPHA, end, 0.0f}});
}

void CGomokuEntity::ShowEgg()
{
    if (m_pHatch.IsSet() || m_pStill.IsSet())
        return;
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    Drop(*this, m_pEgg);
    auto* egg = new CSpriteEntity();
    // An owner other than 1 gets the player's egg; a missing sprite leaves an egg entity without a
    // picture.
    if (const CSprite* sprite = SpriteOf(*this, m_nOwner == 1 ? m_sComputerEgg : m_sPlayerEgg))
        egg->SetSprite(sprite);
    // On failure Adopt has already deleted the egg, so nothing may touch it after this.
    if (!Adopt(*egg, 0.0f))
        return;
    m_pEgg = egg;
    StartOneShotEffector(*egg, *manager, {{A::TRACK_ALPHA, 0.0f, 0.0f}, {A::TRACK_ALPHA, 0.5f, 1.0f}});
    PlaySound(*this, "Hatch_egg_mini");
}

// May run again on the same cell: a stone that completes two lines belongs to both and hatches
// once per line. The earlier pair is dropped, so one animation and one still picture remain. The
// still one is made now but stays hidden until Update sees the animation end.
void CGomokuEntity::Hatch()
{
    Drop(*this, m_pEgg);
    Drop(*this, m_pHatch);
    Drop(*this, m_pStill);
    const std::string& name = m_nOwner == 1 ? m_sComputerHatch : m_sPlayerHatch;
    m_pHatch = MakeHatchEntity(name, true);
    m_pStill = MakeHatchEntity(name, false);
}

CAnimEntity* CGomokuEntity::MakeHatchEntity(const std::string& animation, bool playing)
{
    ResourceManager* resources = ResourcesOf(*this);
    auto* entity = new CAnimEntity();
    if (const CAnimation* resource = resources ? resources->GetAnimation(animation) : nullptr)
    {
        entity->SetAnimation(resource);
        // Forward once: the dinosaur comes out and then stands still.
        entity->GetAnimation()->SetMode(0);
        if (playing)
            entity->GetAnimation()->Play();
        else
            entity->GetAnimation()->Stop();
    }
    // Hiding has to come before Adopt, which may delete the entity.
    if (!playing)
        entity->Hide();
    return Adopt(*entity, kOverlayDepth) ? entity : nullptr;
}

void CGomokuEntity::AddLineSprite(const CSprite* sprite, float angle, std::uint32_t colour, int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_LineSprites.size()))
        return;
    CEntityRef<CSpriteEntity>& line = m_LineSprites[static_cast<std::size_t>(slot)];
    // One slot per direction lets a cell carry up to four marks; a row that grows replaces only
    // the mark of its own direction.
    Drop(*this, line);
    // Set before the checks below, so the cell counts as collected even when its mark cannot be
    // made.
    m_bCollected = true;
    EntityManager* manager = ManagerOf(*this);
    if (!manager || !sprite)
        return;
    auto* mark = new CSpriteEntity();
    mark->SetSprite(sprite);
    mark->SetPosition(0.0f, kLineRaise);
    mark->SetAngle(angle);
    mark->m_nColor = colour;
    if (!Adopt(*mark, kLineDepth))
        return;
    line = mark;
    // The mark stays for the rest of the game, so the player sees every row the result counts.
    StartOneShotEffector(*mark, *manager, {{A::TRACK_ALPHA, 0.0f, 0.0f}, {A::TRACK_ALPHA, 1.0f, 1.0f}});
}

// Tests the outline's rectangle whatever the nest currently shows. The board uses it for clicks
// too and leaves it to its rules to refuse taken cells.
bool CGomokuEntity::ContainsPoint(float x, float y)
{
    const CSprite* egg = SpriteOf(*this, "Dinosaur_Egg");
    if (!egg)
        return false;
    CRect rect;
    return egg->GetBoundingBox(GetWorldX(), GetWorldY(), &rect)->TestPoint(x, y);
}

// False until StartVanish has made its effector; one that is gone counts as ended, so the board
// does not wait for it.
bool CGomokuEntity::HasVanished() const
{
    return m_pVanish.IsSet() && HasEnded(*this, m_pVanish);
}

CSpriteEntity* CGomokuEntity::GetEgg() const
{
    return LiveChild(*this, m_pEgg);
}

CAnimEntity* CGomokuEntity::GetHatch() const
{
    return LiveChild(*this, m_pHatch);
}

CAnimEntity* CGomokuEntity::GetStill() const
{
    return LiveChild(*this, m_pStill);
}

CSpriteEntity* CGomokuEntity::GetLineSprite(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_LineSprites.size()))
        return nullptr;
    return LiveChild(*this, m_LineSprites[static_cast<std::size_t>(slot)]);
}

bool CGomokuEntity::Adopt(CEntity& child, float depth)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
    {
        delete &child;
        return false;
    }
    // The parent link comes first, since LiveChild later looks for the picture among this cell's
    // children.
    child.SetParent(this);
    child.SetDepth(depth);
    manager->AddEntity(&child);
    return true;
}

} // namespace QLMFramework
