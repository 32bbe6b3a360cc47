#include "objects/ButtonBuildEntity.h"

#include "framework/app/Engine.h"
#include "framework/util/StringManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/Sprite.h"
#include "objects/Object.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace QLMFramework
{

namespace
{

const char* const kBackgroundSprite = "ButtonBuildScreen";
const char* const kLockSprite = "CastleButtonBuild";
const char* const kCaptionFont = "Zombi_1";
const char* const kCostFont = "Zombi_0";
constexpr float kPressedScale = 0.9f;
constexpr float kHoveredScale = 1.05f;
// The picture's point and the caption's, from the card's centre.
constexpr float kPreviewOffset = -30.0f;
constexpr float kCaptionOffsetY = 35.0f;
// The cost rows: their scale and their points from the card's centre in units of that scale,
// where the card shows the wood, stone and skin pictures.
constexpr float kCostScale = 0.48f;
constexpr float kCostColumn = 120.0f;
constexpr std::array<float, 3> kCostRows = {-140.0f, -75.0f, -15.0f};

// A building goes up in two stages, and each stage's work costs what the prototype it leads to
// asks: the second stage's and the finished building's together are the whole cost.
struct SCostSource
{
    std::int32_t building;
    std::int32_t stages[2];
};

constexpr SCostSource kCostSources[] = {
    {HUT_1, {HUT_1, HUT_1_BASIS_2}},
    {HUT_DEPOT_EAT, {HUT_DEPOT_EAT, HUT_DEPOT_EAT_BASIS_2}},
    {HUT_DEPOT_WOOD, {HUT_DEPOT_WOOD, HUT_DEPOT_WOOD_BASIS_2}},
    {SWING, {SWING, SWING_BASIS_2}},
};

// Wood, stones and skins of the whole building the prototype id names; 0 for a building the card
// has no costs for. Summed wide and kept within range: prototype files may hold any number.
std::array<int, 3> CostsOf(std::int32_t unitId)
{
    std::array<int, 3> costs{};
    const GameDataManager& data = GetGameDataManager();
    const SUniqueObject* unit = unitId != 0 ? data.GetPrototypeById(unitId) : nullptr;
    if (!unit)
        return costs;
    const auto source = std::find_if(std::begin(kCostSources), std::end(kCostSources),
                                     [unit](const SCostSource& s) { return s.building == unit->m_nKind; });
    if (source == std::end(kCostSources))
        return costs;
    std::array<long long, 3> sums{};
    for (const std::int32_t kind : source->stages)
    {
        if (const SUniqueObject* stage = data.GetPrototypeByKind(kind))
        {
            sums[0] += stage->m_BuildCost.GetWood();
            sums[1] += stage->m_BuildCost.GetStones();
            sums[2] += stage->m_BuildCost.GetSkins();
        }
    }
    for (std::size_t i = 0; i < costs.size(); ++i)
        costs[i] = static_cast<int>(
            std::clamp<long long>(sums[i], std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return costs;
}

// A cost the stock cannot pay yet stands out from those it can, still legible on its dark plate.
constexpr std::uint32_t kUnaffordableRgb = 0x00FF6A5Au;

std::uint32_t WhiteWithAlpha(float alpha, std::uint32_t rgb = 0x00FFFFFFu)
{
    return (static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24) | rgb;
}

// Wood, stones and skins in stock; without a profile nothing is short.
std::array<int, 3> StockInHand()
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    if (!profile)
        return {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                std::numeric_limits<int>::max()};
    const SCargo& stock = profile->m_Cargo;
    return {stock.GetWood(), stock.GetStones(), stock.GetSkins()};
}

} // namespace

CButtonBuildEntity::CButtonBuildEntity(const std::string& name, CButtonListener* listener)
    : CMyButtonEntity(name, listener), m_pBackground(FindScriptSprite(m_pEngine, kBackgroundSprite))
{
}

CButtonBuildEntity::~CButtonBuildEntity() = default;

void CButtonBuildEntity::Render()
{
    const float x = GetWorldX(), y = GetWorldY();
    const std::uint32_t color = WhiteWithAlpha(GetWorldAlpha());
    const float f = m_bPressed ? kPressedScale : (m_bOver ? kHoveredScale : 1.0f);
    if (m_pBackground)
    {
        m_pBackground->SetColor(color);
        m_pBackground->RenderEx(x, y, 0.0f, f, f);
    }
    if (m_bLocked)
    {
        if (m_pLock)
        {
            m_pLock->SetColor(color);
            m_pLock->Render(x, y);
        }
        return;
    }
    if (m_pPreview)
    {
        m_pPreview->SetColor(color);
        const float scale = m_fPreviewScale * f;
        m_pPreview->RenderEx(x + kPreviewOffset, y + kPreviewOffset, 0.0f, scale, scale);
    }
    if (m_sCaption.empty())
        return;
    // The registry's fonts are shared: each is put back to scale 1 after use.
    if (CFont* font = GetFontRegistry().GetFont(kCaptionFont);
        font && m_pEngine && m_pEngine->m_pStringManager)
    {
        font->SetScale(f);
        font->SetColor(color);
        font->Render(x, y + kCaptionOffsetY, TEXT_CENTER, m_pEngine->m_pStringManager->GetText(m_sCaption));
        font->SetScale(1.0f);
    }
    if (CFont* font = GetFontRegistry().GetFont(kCostFont))
    {
        const float s = kCostScale * f;
        const std::array<int, 3> costs = CostsOf(m_nUnitId);
        const std::array<int, 3> stock = StockInHand();
        font->SetScale(s);
        for (std::size_t i = 0; i < costs.size(); ++i)
        {
            font->SetColor(costs[i] > stock[i] ? WhiteWithAlpha(GetWorldAlpha(), kUnaffordableRgb) : color);
            char text[16];
            std::snprintf(text, sizeof text, "%d", costs[i]);
            font->Render(x + kCostColumn * s, y + kCostRows[i] * s, TEXT_CENTER, text);
        }
        font->SetScale(1.0f);
    }
}

void CButtonBuildEntity::OnMouseOver(bool over)
{
    if (!IsLocked() && !m_bPressed)
        CMyButtonEntity::OnMouseOver(over);
}

void CButtonBuildEntity::OnLeftButton(bool down)
{
    if (down && !IsLocked())
        CMyButtonEntity::OnLeftButton(true);
}

void CButtonBuildEntity::SetPosition(float x, float y)
{
    CEntity::SetPosition(x, y);
    OnPositionChanged();
    SetRectCentered(m_pBackground ? m_pBackground->GetWidth() : 0.0f,
                    m_pBackground ? m_pBackground->GetHeight() : 0.0f);
}

void CButtonBuildEntity::SetObject(const std::string& unitName, float previewScale)
{
    m_pPreview.reset();
    m_nUnitId = 0;
    const GameDataManager& data = GetGameDataManager();
    const EObjectKind kind = data.GetObjectKindByName(unitName);
    // Unknown names give NONE, which a prototype of an unknown type also carries.
    const SUniqueObject* unit = kind != NONE ? data.GetPrototypeByKind(kind) : nullptr;
    if (!unit)
        return;
    m_nUnitId = unit->m_nId;
    m_fPreviewScale = previewScale;
    // The picture as the object on the island is drawn.
    m_pPreview = MakePrototypeSprite(m_pEngine, unit);
    const SPlayerProfile* profile = data.GetActiveProfile();
    SetPermitted(!profile || profile->IsBuildPermitted(kind));
}

void CButtonBuildEntity::SetPermitted(bool permitted)
{
    m_pLock.reset();
    m_bLocked = !permitted;
    if (permitted)
        return;
    if (const CSprite* lock = FindScriptSprite(m_pEngine, kLockSprite))
        m_pLock = std::make_unique<CSprite>(*lock);
}

} // namespace QLMFramework
