/*
 * Runs a brick through pop-in, turning over and removal, and floats the bonus text that a paying
 * brick leaves behind. Each stage is an effect or trail kept as a child and held by a reference;
 * the updates poll the effects for their end, while a timer ends the trail. A click goes out to
 * the listener, which can answer with Select; when the trail has gone, a brick with content pays,
 * then destroys itself. The bricks share one process-wide list, in which each looks for a higher
 * brick lying over it.
 */
#include "minigames/bricks/BrickEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Random.h"
#include "gamedata/Cargo.h"
#include "kit/Font.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/bricks/BricksField.h"
#include "platform/Core.h"
#include "platform/Quad.h"
#include "ui/WindowSupport.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

namespace
{

using A = CAnimationEffector;

constexpr int kTrailTimer = 2;
constexpr int kTrailStops = 101;
constexpr int kTrailGone = 102;
// Colour without alpha; Render adds the brick's world alpha to it.
constexpr std::uint32_t kHoverTint = 0xC8C8FF;
constexpr float kBonusRise = 40.0f;
constexpr float kBonusLayerAbove = 0.4f;
// The bonus text rises over the pale bricks and the dark slate alike: a shade behind it keeps its
// white readable on both.
constexpr float kBonusShadeMargin = 4.0f;
constexpr float kBonusShadeOpacity = 0.55f;

// The names are matched exactly, so a level file must spell them as they stand here, "skines"
// included.
const SBrickBonus kBonuses[] = {
    {"wood", "TEXT_MATCH3_WOOD_BONUS", [](SCargo& stock) { stock.AddWood(1); }},
    {"stone", "TEXT_MATCH3_STONE_BONUS", [](SCargo& stock) { stock.AddStones(1); }},
    {"skines", "TEXT_MATCH3_SKINES_BONUS", [](SCargo& stock) { stock.AddSkins(1); }},
    {"banana", "TEXT_MATCH3_BANANAS_BONUS", [](SCargo& stock) { stock.AddBananas(1.0f); }},
    {"coco", "TEXT_MATCH3_COCO_BONUS", [](SCargo& stock) { stock.AddCoco(1.0f); }},
    {"fish", "TEXT_MATCH3_FISH_BONUS", [](SCargo& stock) { stock.AddFish(1.0f); }},
};

// A one-shot effect that ran to its end has paused itself.
bool HasEnded(const CEntity& owner, const CEntityRef<CAnimationEffector>& held)
{
    // No live effect counts as ended too, so callers test IsSet first to tell "finished" from
    // "never started".
    const CAnimationEffector* effect = LiveChild(owner, held);
    return !effect || effect->m_bPaused;
}

void Drop(const CEntity& owner, CEntityRef<CAnimationEffector>& effect)
{
    // The reference is cleared even when the effect is already gone, so IsSet is false afterwards
    // in either case.
    if (CAnimationEffector* live = LiveChild(owner, effect))
        live->Kill();
    effect.Reset();
}

// Twice the distance between the centres against the sum of the sizes: touching edges do not
// overlap.
bool Overlaps(const CRect& a, const CRect& b)
{
    // Two bricks 50 wide with centres 40 apart give 80 < 100 and overlap; 50 apart they give 100 <
    // 100 and do not. Both axes must overlap.
    return std::fabs((a.x1 + a.x2) - (b.x1 + b.x2)) < (a.x2 - a.x1) + (b.x2 - b.x1) &&
           std::fabs((a.y1 + a.y2) - (b.y1 + b.y2)) < (a.y2 - a.y1) + (b.y2 - b.y1);
}

} // namespace

// The result points into the static table above, so it stays valid for the whole run and must not
// be deleted.
const SBrickBonus* FindBrickBonus(const std::string& name)
{
    const auto* found = std::find_if(std::begin(kBonuses), std::end(kBonuses),
                                     [&name](const SBrickBonus& b) { return name == b.pName; });
    return found != std::end(kBonuses) ? found : nullptr;
}

CBrickEntity::CBrickEntity(CBrickListener& listener, int kind, const std::string& textureName)
    : m_Listener(listener), m_nKind(kind)
{
    // Done before the manager check, so a brick without a manager is listed as well and can cover
    // others.
    s_All.push_back(this);
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    // Swells to 1.2 times the size halfway and settles at 1. The reference is kept so that Update
    // can drop the finished effect and Destroy can cut it short.
    m_pAppear = StartOneShotEffector(*this, *manager,
                                     {
                                         {A::TRACK_SCALE, 0.0f, 0.0f},
                                         {A::TRACK_SCALE, 0.5f, 1.2f},
                                         {A::TRACK_SCALE, 1.0f, 1.0f},
                                         {A::TRACK_ALPHA, 0.0f, 0.0f},
                                         {A::TRACK_ALPHA, 0.5f, 1.2f},
                                         {A::TRACK_ALPHA, 1.0f, 1.0f},
                                     });
    m_pFace = new CSpriteEntity();
    m_pFace->SetParent(this);
    // The picture is the top-left corner of the unit's texture, as large as the sprite of the same
    // name; a texture without such a sprite (the match-three pieces) shows whole.
    ResourceManager* resources = ResourcesOf(*this);
    if (CSprite* sprite = resources ? resources->GetSprite(textureName) : nullptr)
        m_pFace->CreateSprite(textureName, 0.0f, 0.0f, sprite->GetWidth(), sprite->GetHeight());
    else
        m_pFace->SetSpriteFromTexture(textureName);
    m_pFace->SetDepth(0.1f);
    m_pFace->SetScale(0.8f);
    m_pFace->SetPosition(-1.0f, -1.0f);
    // The picture exists from the start but stays hidden until Select shows it.
    m_pFace->Hide();
    manager->AddEntity(m_pFace);
}

CBrickEntity::~CBrickEntity()
{
    std::erase(s_All, this);
}

void CBrickEntity::Update(float dt)
{
    CGUIEntity::Update(dt);
    if (m_pAppear.IsSet() && HasEnded(*this, m_pAppear))
        Drop(*this, m_pAppear);
    // Without the IsSet test a brick that was never destroyed would count as ended and be removed
    // at its first update. The m_bDead test keeps an already killed brick from being reported to
    // the listener.
    if (m_pRemoval.IsSet() && HasEnded(*this, m_pRemoval) && !m_bDead)
        Remove();
}

void CBrickEntity::Render()
{
    ResourceManager* resources = ResourcesOf(*this);
    CSprite* sprite = resources ? resources->GetSprite(m_bSelected ? "BrickBack" : "Brick") : nullptr;
    if (!sprite)
        return;
    const std::uint32_t rgb = !m_bSelected && m_bHovered ? kHoverTint : 0xFFFFFFu;
    // Set anew at every drawing, so the tint of a hovered brick does not linger on the sprite.
    sprite->SetColor(ColorWithAlpha(GetWorldAlpha(), rgb));
    sprite->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), GetWorldScaleY());
}

void CBrickEntity::OnAdded()
{
    // IsFree compares these same rectangles, so the size decides covering as well as clicks.
    SetRectCentered(kWidth, kHeight);
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* shake = new CShakeEffector();
    shake->SetParent(this);
    // Started and paused at once: SetHint then only has to resume or pause it.
    shake->Start(2.0f, 2.0f, 15.0f);
    shake->Pause();
    manager->AddEntity(shake);
    m_pShake = shake;
}

void CBrickEntity::OnPositionChanged()
{
    SetRectCentered(kWidth, kHeight);
}

void CBrickEntity::OnLeftButton(bool down)
{
    if (down && !m_bSelected && IsFree())
        m_Listener.OnBrickPressed(*this);
}

void CBrickEntity::OnTimer(int timerId, int eventId)
{
    CParticleEntity* trail = LiveChild(*this, m_pTrail);
    if (timerId != kTrailTimer || !trail)
        return;
    if (eventId == kTrailStops)
    {
        // The trail itself stays until the second event, 0.3 later, which leaves time for the
        // particles already out.
        if (CParticleSystem* system = trail->GetSystem())
            system->Stop();
        return;
    }
    if (eventId != kTrailGone)
        return;
    trail->Kill();
    // Cleared before the bonus is paid, so the calls below find the brick no longer turning.
    m_pTrail.Reset();
    if (m_sContent.empty())
        return;
    SpawnBonus(m_sContent);
    // Only a field keeps a stock.
    if (auto* field = dynamic_cast<CBricksField*>(&m_Listener))
        field->CollectBonus(m_sContent);
    Destroy();
    // Cleared last because the calls above still read it; an empty content keeps the brick from
    // paying twice.
    m_sContent.clear();
}

void CBrickEntity::Remove()
{
    // Forgetting the effect first keeps Update from starting the removal's end again.
    m_pRemoval.Reset();
    Kill();
    m_Listener.OnBrickRemoved(*this);
}

bool CBrickEntity::IsFree() const
{
    // The depth must be strictly greater, so overlapping bricks at equal depth do not block each
    // other. A brick whose removal is still playing continues to cover those below.
    return std::none_of(s_All.begin(), s_All.end(),
                        [this](const CBrickEntity* other) {
                            return other != this && other->m_fDepth > m_fDepth &&
                                   Overlaps(m_Rect, other->m_Rect);
                        });
}

void CBrickEntity::Select()
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pTrail.IsSet() || !manager)
        return;
    auto* trail = new CParticleEntity();
    trail->SetParent(this);
    trail->SetDepth(20.0f);
    // Measured from the brick's centre: half of 50 by 64 is 25 by 32, so the path runs 3 inside
    // the side edges and 4 inside the top and bottom.
    trail->SetPosition(-22.0f, -28.0f);
    trail->SetSystem("data\\Particle\\trail02.psi", "Part01");
    trail->Fire();
    manager->AddEntity(trail);
    m_pTrail = trail;
    // Once round the edge, clockwise from the top-left corner.
    StartOneShotEffector(*trail, *manager,
                         {
                             {A::TRACK_X, 0.0f, -22.0f},
                             {A::TRACK_Y, 0.0f, -28.0f},
                             {A::TRACK_X, 0.1f, 22.0f},
                             {A::TRACK_Y, 0.1f, -28.0f},
                             {A::TRACK_X, 0.2f, 22.0f},
                             {A::TRACK_Y, 0.2f, 28.0f},
                             {A::TRACK_X, 0.3f, -22.0f},
                             {A::TRACK_Y, 0.3f, 28.0f},
                             {A::TRACK_X, 0.4f, -22.0f},
                             {A::TRACK_Y, 0.4f, -28.0f},
                         });
    auto* timer = new CTimer(kTrailTimer, this);
    // The timer hangs on the trail but reports to the brick.
    timer->SetParent(trail);
    // The path above takes four sides of 0.1 each, so emission stops just as the round closes;
    // change both together.
    timer->AddEvent(kTrailStops, 0.4f);
    timer->AddEvent(kTrailGone, 0.7f);
    timer->Resume();
    manager->AddEntity(timer);
    m_bSelected = true;
    if (m_pFace)
        m_pFace->Show();
    PlaySound(*this, "BrickSelect");
}

void CBrickEntity::Deselect()
{
    // The trail and its timer run on, so a brick turned back early still pays its content, and
    // Select does nothing until the trail has gone.
    m_bSelected = false;
    if (m_pFace)
        m_pFace->Hide();
}

void CBrickEntity::Destroy()
{
    // The pop-in drives the same scale and alpha tracks as the removal, so it has to go first.
    Drop(*this, m_pAppear);
    EntityManager* manager = ManagerOf(*this);
    if (m_pRemoval.IsSet() || !manager)
        return;
    // Swells to 1.3 times the size, then shrinks, fades and spins to a random angle until 0.6.
    // Update notices the end and calls Remove.
    m_pRemoval = StartOneShotEffector(*this, *manager,
                                      {
                                          {A::TRACK_SCALE, 0.0f, 1.0f},
                                          {A::TRACK_SCALE, 0.2f, 1.3f},
                                          {A::TRACK_SCALE, 0.6f, 0.0f},
                                          {A::TRACK_ALPHA, 0.0f, 1.0f},
                                          {A::TRACK_ALPHA, 0.2f, 1.0f},
                                          {A::TRACK_ALPHA, 0.6f, 0.0f},
                                          {A::TRACK_ANGLE, 0.2f, 0.0f},
                                          {A::TRACK_ANGLE, 0.6f, DrawRandomFloat(-2.0f, 2.0f)},
                                      });
    // Set as the removal starts, so IsRemoved is already true while the brick is still drawn.
    m_bRemoved = true;
    PlaySound(*this, "BrickDes");
}

void CBrickEntity::SetHint(bool hinted)
{
    // Recorded even when there is no shake to run, so IsHinted gives the last request.
    m_bHinted = hinted;
    CShakeEffector* shake = LiveChild(*this, m_pShake);
    if (!shake)
        return;
    if (hinted)
        shake->Resume();
    else
        shake->Pause();
}

void CBrickEntity::SpawnBonus(const std::string& resource)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* bonus = new CBonusBrickEntity(resource);
    // World coordinates, since the bonus is no child of the brick and outlasts it. The place must
    // be set before Start, which takes its rise from it: a brick at y 300 gives a text going from
    // 260 to 240.
    bonus->SetPosition(GetWorldX(), GetWorldY() - kBonusRise);
    bonus->SetLayer(GetWorldLayer() + kBonusLayerAbove);
    manager->AddEntity(bonus);
    bonus->Start();
}

CBonusBrickEntity::CBonusBrickEntity(const std::string& resource)
{
    // The translation is text, not a format: a "%" in it prints as itself.
    if (const SBrickBonus* bonus = FindBrickBonus(resource))
        m_sText = "+1 " + GetWindowText(bonus->pTextKey);
}

void CBonusBrickEntity::Update(float)
{
    // Before Start there is no effect, and the IsSet test keeps the bonus from killing itself
    // then.
    if (m_pEffect.IsSet() && HasEnded(*this, m_pEffect))
    {
        m_pEffect.Reset();
        Kill();
    }
}

void CBonusBrickEntity::Render()
{
    CFont* font = m_sText.empty() ? nullptr : GetWindowFont("Zombi_0");
    if (!font)
        return;
    const float x = GetWorldX(), y = GetWorldY(), alpha = GetWorldAlpha();
    // Set before measuring, so the shade fits the text at the scale it is printed in below.
    font->SetScale(1.0f);
    // The text is centred on x, so a text 60 wide needs 30 + 4 = 34 to each side.
    const float halfWidth = font->GetStringWidth(m_sText) / 2.0f + kBonusShadeMargin;
    SQuad shade;
    const float corners[4][2] = {{x - halfWidth, y - kBonusShadeMargin},
                                 {x + halfWidth, y - kBonusShadeMargin},
                                 {x + halfWidth, y + font->GetHeight() + kBonusShadeMargin},
                                 {x - halfWidth, y + font->GetHeight() + kBonusShadeMargin}};
    for (int i = 0; i < 4; ++i)
    {
        shade.v[i].x = corners[i][0];
        shade.v[i].y = corners[i][1];
        // The same alpha as the text's, so both fade together; the full value is 255 * 0.55 =
        // 140.25.
        shade.v[i].col = ColorWithAlpha(alpha, 0x000000u, 255.0f * kBonusShadeOpacity);
    }
    // Drawn before the text, which would otherwise lie under the shade.
    if (m_pEngine && m_pEngine->m_pCore)
        m_pEngine->m_pCore->Gfx_RenderQuad(&shade);
    PrintText(*font, x, y, TEXT_CENTER, 1.0f, ColorWithAlpha(alpha), m_sText);
}

void CBonusBrickEntity::Start()
{
    EntityManager* manager = ManagerOf(*this);
    if (m_pEffect.IsSet() || !manager)
        return;
    // Brightens from 0.2 to full by 1.0 and is gone at 2.0, rising 20 steadily all the while. The
    // rise starts from the height in force at this moment.
    m_pEffect = StartOneShotEffector(*this, *manager,
                                     {
                                         {A::TRACK_ALPHA, 0.0f, 0.2f},
                                         {A::TRACK_ALPHA, 1.0f, 1.0f},
                                         {A::TRACK_ALPHA, 2.0f, 0.0f},
                                         {A::TRACK_Y, 0.0f, m_fY},
                                         {A::TRACK_Y, 2.0f, m_fY - 20.0f},
                                     });
}

} // namespace QLMFramework
