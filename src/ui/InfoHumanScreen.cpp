/*
 * Draws one person's panel: portrait, name, four need bars and the signs for a shaman or an ill
 * person. The screen holds the person's id, not a pointer, and looks the person up on each Render,
 * copying what it shows into m_Shown; when the lookup fails, the last copy is drawn instead. The
 * static rectangles come from the same constants as the drawing, so the two move together. The
 * sign and bar functions stand outside the class and work from the points and values passed in.
 */
#include "ui/InfoHumanScreen.h"

#include "framework/app/Engine.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "tribe/HumanEntity.h"
#include "tribe/SymbolEntity.h"
#include "ui/WindowSupport.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

// One need's label and bar. The member pointer lets a single loop in Render read every need from
// the person.
struct SNeedRow
{
    const char* pLabelKey;
    CVector label;
    CVector bar;
    float StructNeeds::*pValue;
};

// The order counts: GetNameAndNeeds takes its left edge from row 0, its bottom from row 1 and its
// right edge from row 2, and m_Shown's needs use the same indices.
const SNeedRow kNeeds[] = {
    {"TEXT_HUNGER", {397.0f, 516.0f}, {358.0f, 530.0f}, &StructNeeds::m_fHunger},
    {"TEXT_THIRST", {397.0f, 538.0f}, {358.0f, 551.0f}, &StructNeeds::m_fThirst},
    {"TEXT_VIVACITY", {484.0f, 516.0f}, {446.0f, 530.0f}, &StructNeeds::m_fVivacity},
    {"TEXT_TIREDNESS", {484.0f, 538.0f}, {446.0f, 551.0f}, &StructNeeds::m_fTiredness},
};

constexpr float kLabelScale = 0.8f;
constexpr float kNameScale = 1.2f;
constexpr float kNameMaxWidth = 120.0f;
constexpr float kNameLeft = 361.0f, kNameTop = 497.0f, kNameWidth = 150.0f, kNameHeight = 30.0f;
const CVector kMarkPoint{240.0f, 480.0f};
const CVector kSecondMarkPoint{252.0f, 496.0f};
constexpr float kSecondMarkScale = 0.5f;
constexpr float kBarInset = 5.0f;
const CVector kPortraitPoint{289.0f, 544.0f};
constexpr float kPortraitDepth = 1.0f;
// The sign's and the bars' pictures, and how far the person buttons right of the needs reach.
constexpr float kMarkHalf = 12.0f;
constexpr float kBarWidth = 80.0f, kBarHeight = 10.0f;
const CVector kAreaFarCorner{564.0f, 596.0f};
// The clip is cut to the screen anyway; the bound keeps a wild value within an int.
constexpr float kMaxClipWidth = 4096.0f;

} // namespace

CInfoHumanScreen::CInfoHumanScreen(const CHumanEntity& person) : m_nHumanId(person.GetId())
{
    SetAlpha(0.2f);
    FadeIn();
    AddPortrait();
}

CInfoHumanScreen::~CInfoHumanScreen() = default;

// From the sign's top left corner, (228, 468), to the far corner: 336 by 128 pixels.
CRect CInfoHumanScreen::GetArea()
{
    return CRect(kMarkPoint.x - kMarkHalf, kMarkPoint.y - kMarkHalf, kAreaFarCorner.x, kAreaFarCorner.y);
}

// With the present rows this spans (358, 497) to (526, 561).
CRect CInfoHumanScreen::GetNameAndNeeds()
{
    return CRect(kNeeds[0].bar.x, kNameTop, kNeeds[2].bar.x + kBarWidth, kNeeds[1].bar.y + kBarHeight);
}

// The first sign's box only, (228, 468) to (252, 492); the second sign's point lies below it.
CRect CInfoHumanScreen::GetSign()
{
    return CRect(kMarkPoint.x - kMarkHalf, kMarkPoint.y - kMarkHalf, kMarkPoint.x + kMarkHalf,
                 kMarkPoint.y + kMarkHalf);
}

void CInfoHumanScreen::AddPortrait()
{
    auto* portrait = new CSymbolEntity(m_nHumanId);
    portrait->SetParent(this);
    portrait->SetWorldPosition(kPortraitPoint.x, kPortraitPoint.y);
    portrait->SetDepth(kPortraitDepth);
    AddWindowEntity(portrait);
}

void CInfoHumanScreen::Render()
{
    // One index runs over both arrays below, so a need added to just one of them stops the build.
    static_assert(std::tuple_size_v<decltype(SShown::needs)> == std::size(kNeeds));
    if (const CHumanEntity* person = FindGameHuman(m_nHumanId))
    {
        SShown& shown = m_Shown.emplace();
        shown.name = person->GetName();
        for (std::size_t i = 0; i < std::size(kNeeds); ++i)
            shown.needs[i] = person->*kNeeds[i].pValue;
        shown.shaman = person->IsShaman();
        shown.ill = person->IsIll();
    }
    // Still empty when no Render has found the person yet.
    if (!m_Shown)
        return;
    const float alpha = GetWorldAlpha();
    if (CFont* small = GetWindowFont("Small"))
    {
        for (const SNeedRow& row : kNeeds)
            PrintText(*small, row.label.x, row.label.y, TEXT_CENTER, kLabelScale, ColorWithAlpha(alpha),
                      GetWindowText(row.pLabelKey));
    }
    for (std::size_t i = 0; i < std::size(kNeeds); ++i)
        DrawNeedBar(kNeeds[i].bar, m_Shown->needs[i], StructNeeds::kFull, alpha);
    RenderName(m_Shown->name, alpha);
    DrawHumanMarks(m_Shown->shaman, m_Shown->ill, kMarkPoint, kSecondMarkPoint, alpha);
}

// Long names shrink to the name's room; the shared font gets its scale and spacing back.
void CInfoHumanScreen::RenderName(const std::string& name, float alpha)
{
    CFont* font = GetWindowFont("Zombi_1");
    if (!font)
        return;
    // The width is measured at full scale because the smaller scale derives from it: a name 160
    // wide is drawn at 1.2 * 120 / 160 = 0.9.
    font->SetScale(kNameScale);
    const float width = font->GetStringWidth(name);
    if (width > kNameMaxWidth)
        font->SetScale(kNameScale * kNameMaxWidth / width);
    const float spacing = font->GetSpacing();
    font->SetSpacing(1.0f);
    font->SetColor(ColorWithAlpha(alpha));
    font->RenderInBox(kNameLeft, kNameTop, kNameWidth, kNameHeight, TEXT_CENTER | TEXT_MIDDLE, name);
    font->SetSpacing(spacing);
    // The spacing returns to the value read above, but the scale to a plain 1, whatever it was
    // before.
    font->SetScale(1.0f);
}

void DrawHumanMarks(const CHumanEntity& person, const CVector& point, const CVector& secondPoint, float alpha)
{
    DrawHumanMarks(person.IsShaman(), person.IsIll(), point, secondPoint, alpha);
}

// A shaman's sign takes the first place; illness takes it only when alone, and otherwise goes to
// the second point at half size. Without the first picture neither is drawn.
void DrawHumanMarks(bool shaman, bool ill, const CVector& point, const CVector& secondPoint, float alpha)
{
    CSprite* first = GetWindowSprite(shaman ? "SmileShaman" : "SmileIll");
    if (!first || (!shaman && !ill))
        return;
    first->SetColor(ColorWithAlpha(alpha));
    first->Render(point.x, point.y);
    if (!shaman || !ill)
        return;
    if (CSprite* second = GetWindowSprite("SmileIll"))
    {
        second->SetColor(ColorWithAlpha(alpha));
        second->RenderEx(secondPoint.x, secondPoint.y, 0.0f, kSecondMarkScale, kSecondMarkScale);
    }
}

void DrawNeedBar(const CVector& point, float value, float maximum, float alpha)
{
    CSprite* plate = GetWindowSprite("InterfaceBoneBasis");
    CSprite* fill = GetWindowSprite("InterfaceBoneMaska");
    const std::uint32_t color = ColorWithAlpha(alpha);
    if (plate)
    {
        plate->SetColor(color);
        plate->Render(point.x, point.y);
    }
    // A maximum of zero or less, or one that is not a number, leaves the bare plate and keeps the
    // division below valid.
    if (!fill || !(maximum > 0.0f))
        return;
    // The fill is clipped, not stretched: a picture 70 wide at 50 of 100 shows its left 35 pixels.
    // A value above the maximum only widens the clip past the picture, so the bar looks full.
    const float width = fill->GetWidth() * value / maximum;
    // Also false for a value that is not a number.
    if (!(width >= 1.0f))
        return;
    CEngine* engine = GetEngine();
    QLMPlatform::CCore* core = engine ? engine->m_pCore : nullptr;
    if (!core)
        return;
    const float left = point.x + kBarInset, top = point.y + kBarInset;
    core->Gfx_SetClipping(static_cast<int>(left), static_cast<int>(top),
                          static_cast<int>(std::min(width, kMaxClipWidth)),
                          static_cast<int>(fill->GetHeight()));
    fill->SetColor(color);
    fill->Render(left, top);
    // The clip belongs to the graphics core, not to this sprite; left in place, it would cut
    // whatever is drawn next to this bar.
    core->Gfx_SetClipping();
}

} // namespace QLMFramework
