/*
 * Builds the scene behind the main menu out of child entities and draws the painted picture under
 * them. The constructor does nearly all the work: it makes twigs, clouds, palms, water and
 * pictures, and hands them to the entity manager, which owns them from then on. A greater depth
 * lies nearer the viewer, so what covers what follows from the depth constants and not from the
 * order of creation. The vectors keep plain pointers for later passes: the palms are sorted by
 * height once placed, and the twigs are paused and resumed along with the background.
 */
#include "frontend/MenuBGScreen.h"

#include "framework/gui/SceneryEntities.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Random.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Palm.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace QLMFramework
{

namespace
{

// A twig of the palm crown at the top left and of the leaves down the left edge.
struct STwig
{
    float scaleX, scaleY;
    // Counted from the background's own depth, before kTwigDepthLift. The largest, 4.14, ends at
    // 4.84; the menu puts its lowest button 5 above the background, so a sum past 5 would cross
    // the words.
    float depthBase;
    float startAngle;
    float x, y;
};
constexpr STwig kTwigs[] = {
    {0.8f, 0.8f, 1.11f, 0.8f, 160.0f, 70.0f},    {0.7f, 0.7f, 4.1f, 1.8f, 190.0f, 130.0f},
    {0.7f, 0.7f, 4.12f, 2.2f, 150.0f, 130.0f},   {0.8f, 0.8f, 4.14f, 2.9f, 90.0f, 140.0f},
    {0.8f, 0.8f, 1.14f, 3.3f, 80.0f, 110.0f},    {0.7f, 0.7f, 1.14f, 4.6f, 40.0f, 70.0f},
    {0.6f, 0.6f, 1.01f, 0.1f, 180.0f, 35.0f},    {0.5f, 0.5f, 1.02f, -0.5f, 80.0f, 35.0f},
    {0.6f, 0.6f, 1.03f, -0.4f, 130.0f, 25.0f},   {0.6f, 0.6f, 1.04f, 1.9f, 140.0f, 230.0f},
    {-0.6f, 0.6f, 1.04f, 5.6f, 16.0f, 53.0f},    {0.6f, 0.6f, 3.04f, 6.5f, 131.0f, 212.0f},
    {0.6f, 0.6f, 3.05f, 3.1f, 58.0f, 278.0f},    {0.6f, 0.6f, 3.06f, 1.9f, 143.0f, 237.0f},
    {-0.6f, 0.6f, 3.07f, 0.0f, 62.0f, 200.0f},   {-0.6f, 0.6f, 3.07f, 0.15f, 102.0f, 172.0f},
    {-0.6f, 0.6f, 2.06f, 2.1f, 174.0f, 335.0f},  {-0.6f, 0.6f, 2.07f, -1.0f, 75.0f, 307.0f},
    {0.5f, 0.5f, 2.08f, 3.25f, 162.0f, 374.0f},  {-0.6f, 0.6f, 2.01f, -0.4f, 52.0f, 307.0f},
    {-0.7f, 0.7f, 1.01f, 8.85f, 149.0f, 444.0f}, {0.6f, 0.6f, 1.01f, 11.1f, -4.0f, 395.0f},
    {0.5f, 0.5f, 0.01f, 10.4f, 21.0f, 509.0f},   {-0.6f, 0.6f, 0.02f, 5.05f, 42.0f, 505.0f},
    {-0.8f, 0.8f, 1.02f, 12.8f, 78.0f, 567.0f},  {0.9f, 0.9f, 1.03f, 12.5f, 94.0f, 557.0f},
};
// Keeps the lowest twigs over the clouds: a base of 0.01 gives 0.71 against kCloudDepth's 0.6.
// Without the lift that twig would fall among the palms' depths.
constexpr float kTwigDepthLift = 0.7f;
constexpr float kMinSwing = 0.1f, kMaxSwing = 0.3f;
constexpr float kMinPeriod = 8.0f, kMaxPeriod = 12.0f;

// The near shore's palms, their kinds taking turns.
constexpr float kNearPalmScale = 0.2f;
constexpr EObjectKind kNearPalmKinds[] = {PALM_1_EMPTY, PALM_2_EMPTY, PALM_3_EMPTY};
const CVector kNearPalms[] = {
    {498.0f, 441.0f}, {478.0f, 424.0f}, {512.0f, 425.0f}, {530.0f, 416.0f}, {545.0f, 423.0f},
    {552.0f, 395.0f}, {562.0f, 375.0f}, {580.0f, 366.0f}, {608.0f, 361.0f}, {615.0f, 362.0f},
    {629.0f, 393.0f}, {611.0f, 400.0f}, {606.0f, 405.0f}, {588.0f, 413.0f}, {497.0f, 392.0f},
    {504.0f, 384.0f}, {465.0f, 383.0f}, {425.0f, 398.0f}, {428.0f, 351.0f}, {462.0f, 340.0f},
    {484.0f, 336.0f}, {497.0f, 340.0f}, {511.0f, 334.0f}, {544.0f, 330.0f},
};

// The bare palms up the slope and along the far ridge, smaller with the distance.
struct SFarPalm
{
    float x, y;
    float scale;
};
constexpr SFarPalm kFarPalms[] = {
    {621.0f, 315.0f, 0.2f},  {672.0f, 265.0f, 0.2f},  {713.0f, 219.0f, 0.18f}, {697.0f, 147.0f, 0.12f},
    {710.0f, 156.0f, 0.12f}, {677.0f, 185.0f, 0.15f}, {622.0f, 223.0f, 0.15f}, {654.0f, 217.0f, 0.15f},
    {662.0f, 193.0f, 0.15f}, {637.0f, 200.0f, 0.15f}, {630.0f, 197.0f, 0.15f}, {630.0f, 197.0f, 0.15f},
    {628.0f, 176.0f, 0.15f}, {601.0f, 174.0f, 0.15f}, {647.0f, 166.0f, 0.14f}, {613.0f, 149.0f, 0.13f},
    {558.0f, 168.0f, 0.12f}, {552.0f, 165.0f, 0.13f}, {539.0f, 165.0f, 0.12f}, {530.0f, 164.0f, 0.13f},
    {525.0f, 165.0f, 0.14f}, {512.0f, 170.0f, 0.11f}, {473.0f, 173.0f, 0.12f}, {469.0f, 196.0f, 0.13f},
    {452.0f, 188.0f, 0.13f}, {436.0f, 201.0f, 0.14f}, {435.0f, 161.0f, 0.12f}, {413.0f, 190.0f, 0.14f},
    {394.0f, 196.0f, 0.12f}, {381.0f, 184.0f, 0.12f}, {372.0f, 183.0f, 0.14f}, {366.0f, 183.0f, 0.14f},
    {350.0f, 183.0f, 0.12f}, {331.0f, 186.0f, 0.12f},
};
// Added to every palm point, so (498, 441) stands at (498, 509). The menu's kTotemBase holds the
// same offset: change both together, or the totems leave their places among the palms.
const CVector kPalmBase(0.0f, 68.0f);
constexpr float kFirstPalmDepth = 0.01f;
constexpr float kPalmDepthStep = 0.001f;

constexpr int kClouds = 5;
// Over the palms, which end at 0.067, and under the lowest twig at 0.71.
constexpr float kCloudDepth = 0.6f;
// The heights at which a cloud comes back across the screen.
constexpr float kCloudsTop = 0.0f, kCloudsBottom = 600.0f;

// The lowest child: the mask at 0.0005 covers the water, and the palms, from 0.01 up, stand over
// both.
constexpr float kWaterDepth = 0.0001f;
const CVector kWaterAt(-400.0f, 200.0f);

struct SPicture
{
    const char* texture;
    float x, y;
    float depth;
};
constexpr SPicture kCircleLogo = {"CircleLogo", 110.0f, 102.0f, 50.0f};
constexpr SPicture kMask = {"BGMainMenu_Maska", 400.0f, 300.0f, 0.0005f};
constexpr SPicture kTitle = {"LogoTkvText", 520.0f, 56.0f, 100.0f};

// The menu's palms are scenery at a fifth of their size or less, while the island's hover outline
// is always drawn at full size: it would ring a small palm with the outline of a big one.
class CMenuPalmEntity : public CPalmEntity
{
public:
    using CPalmEntity::CPalmEntity;

    void RenderHover(CSprite& /*sprite*/) override {}
};

// No pointer to the picture is kept, so after AddEntity nothing here can change it.
void AddPicture(CEntity& parent, EntityManager& manager, const SPicture& look)
{
    auto* picture = new CSpriteEntity();
    picture->SetParent(&parent);
    picture->SetSpriteFromTexture(look.texture);
    picture->SetDepth(look.depth);
    picture->SetPosition(look.x, look.y);
    manager.AddEntity(picture);
}

} // namespace

CMenuBGScreen::CMenuBGScreen()
{
    // The background has no Update of its own; whatever moves in the scene is a child entity.
    m_bUpdatable = false;
    EntityManager* manager = ManagerOf(*this);
    // The menu sets the parent only after this constructor returns, so the manager has to be found
    // without one.
    if (!manager)
        return;
    for (const STwig& twig : kTwigs)
        AddTwigScaled(twig.scaleX, twig.scaleY, twig.depthBase, twig.startAngle, CVector(twig.x, twig.y));

    AddDriftingClouds(*this, *manager, "Clouds", kClouds, kCloudDepth, kCloudsTop, kCloudsBottom);

    AddPicture(*this, *manager, kCircleLogo);

    // The near palms are placed first but belong in front. Sorting by height puts the far ones
    // (147 to 315 before the base is added) ahead of the near ones (330 to 441), which then get
    // the greater depths.
    PlacePalms(kPalmBase);
    // Equal heights keep the order in which they were placed, so the picture is the same on every
    // start.
    std::stable_sort(m_Palms.begin(), m_Palms.end(),
                     [](const CPalmEntity* a, const CPalmEntity* b) { return a->m_fY < b->m_fY; });
    // With all 58 palms the depths run from 0.010 to 0.067, the 34 far ones taking 0.010 to 0.043.
    // The step leaves room for some 590 palms before they would reach the clouds at 0.6.
    for (std::size_t i = 0; i < m_Palms.size(); ++i)
    {
        m_Palms[i]->SetDepth(kFirstPalmDepth + kPalmDepthStep * static_cast<float>(i));
        m_Palms[i]->SetLayer(0.0f);
    }

    auto* water = new CDynamicWaterEntity();
    water->SetParent(this);
    water->SetDepth(kWaterDepth);
    water->SetWorldPosition(kWaterAt.x, kWaterAt.y);
    water->StartScroll();
    manager->AddEntity(water);
    m_Waters.push_back(water);

    AddPicture(*this, *manager, kMask);
    AddPicture(*this, *manager, kTitle);
}

void CMenuBGScreen::Render()
{
    ResourceManager* resources = ResourcesOf(*this);
    CSprite* picture = resources ? resources->GetSprite("BGMainMenu") : nullptr;
    if (!picture)
        return;
    // The clamp keeps the product within 0 to 255, so it fits the top byte of the colour: a world
    // alpha of 0.5 gives 127, or 0x7FFFFFFF. The white lower bytes leave the picture's own colours
    // alone.
    const auto alpha = static_cast<std::uint32_t>(std::clamp(GetWorldAlpha(), 0.0f, 1.0f) * 255.0f);
    picture->SetColor(alpha << 24 | 0x00FFFFFFu);
    picture->Render(400.0f, 300.0f);
}

void CMenuBGScreen::Pause()
{
    CEntity::Pause();
    // Only the twigs are passed the call; palms, clouds and water are not touched here.
    for (CTwigEntity* twig : m_Twigs)
        twig->Pause();
}

void CMenuBGScreen::Resume()
{
    CEntity::Resume();
    for (CTwigEntity* twig : m_Twigs)
        twig->Resume();
}

void CMenuBGScreen::AddTwig(float scale, float depthBase, float startAngle, const CVector& point)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    // Drawn for each twig on its own, so neighbours sway out of step, while the fixed start angles
    // keep the crown's shape.
    const float swing = DrawRandomFloat(kMinSwing, kMaxSwing);
    const float period = DrawRandomFloat(kMinPeriod, kMaxPeriod);
    auto* twig = new CTwigEntity(startAngle, swing, period);
    twig->SetParent(this);
    twig->SetScale(scale);
    twig->SetDepth(depthBase + kTwigDepthLift);
    twig->SetPosition(point.x, point.y);
    manager->AddEntity(twig);
    m_Twigs.push_back(twig);
}

void CMenuBGScreen::AddTwigScaled(float scaleX, float scaleY, float depthBase, float startAngle,
                                  const CVector& point)
{
    // AddTwig adds nothing without a manager. The size check then keeps back() from reading an
    // empty list or stretching an earlier twig.
    const std::size_t before = m_Twigs.size();
    AddTwig(scaleX, depthBase, startAngle, point);
    if (m_Twigs.size() > before)
        m_Twigs.back()->SetScaleY(scaleY);
}

void CMenuBGScreen::AddPalm(const CVector& point, EObjectKind kind, float scale)
{
    // Both lookups come before the allocation, so a palm is never made without an owner. A kind
    // without a prototype just leaves m_Palms shorter, and the depth loop goes by its real size.
    const SUniqueObject* prototype = GetGameDataManager().GetPrototypeByKind(kind);
    EntityManager* manager = ManagerOf(*this);
    if (!prototype || !manager)
        return;
    auto* palm = new CMenuPalmEntity(prototype, 0.0f, CVector(0.0f, 0.0f));
    palm->SetParent(this);
    palm->SetScale(scale);
    palm->SetPosition(point.x, point.y);
    manager->AddEntity(palm);
    m_Palms.push_back(palm);
}

void CMenuBGScreen::PlacePalms(const CVector& base)
{
    // The kinds repeat every three palms: index 0 is PALM_1_EMPTY, 1 PALM_2_EMPTY, 2 PALM_3_EMPTY
    // and 3 PALM_1_EMPTY again, so the 24 points hold eight of each.
    for (std::size_t i = 0; i < std::size(kNearPalms); ++i)
        AddPalm(base + kNearPalms[i], kNearPalmKinds[i % std::size(kNearPalmKinds)], kNearPalmScale);
    for (const SFarPalm& palm : kFarPalms)
        AddPalm(base + CVector(palm.x, palm.y), PALM_1_EMPTY, palm.scale);
}

} // namespace QLMFramework
