/*
 * Shows a tooltip while the mouse is over an area of the screen. Each update the area tests the
 * mouse against its sprite's box or its fixed rectangle and moves the alpha of its child tooltip,
 * which draws itself at that alpha. The area keeps a single current tooltip: setting a text or a
 * counter kills the old one and makes a new one. The counter is read anew at each drawing, so the
 * stock line stays current.
 */
#include "ui/PanelSmileEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/LiveChild.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <string>

namespace QLMFramework
{

namespace
{

constexpr float kDetailDepth = 0.00001f;
constexpr float kFadeSpeed = 2.0f;
constexpr float kTextScale = 0.47f;
constexpr float kCounterScale = 0.45f;
constexpr std::uint32_t kCounterColor = 0x00FF9BFFu;
// Where the texts sit from the tooltip's position.
const CVector kPlainText{44.0f, -36.0f};
const CVector kCounterTitle{42.0f, -48.0f};
const CVector kCounterLine{42.0f, -32.0f};

} // namespace

CPanelDetailEntity::CPanelDetailEntity(const std::string& text) : m_sText(text)
{
    SetAlpha(0.0f);
}

CPanelDetailEntity::~CPanelDetailEntity() = default;

void CPanelDetailEntity::Render()
{
    // A window over the island pauses the hover areas under it: their tooltips would stay up
    // under the window, faded in where the mouse last was.
    if (IsWorldPaused())
        return;
    const float x = GetWorldX(), y = GetWorldY(), alpha = GetWorldAlpha();
    if (m_pSprite)
    {
        m_pSprite->SetColor(ColorWithAlpha(alpha));
        m_pSprite->Render(x, y);
    }
    CFont* font = GetWindowFont("Zombi_0");
    if (!font)
        return;
    const CVector& title = m_Counter ? kCounterTitle : kPlainText;
    PrintText(*font, x + title.x, y + title.y, TEXT_CENTER, kTextScale, ColorWithAlpha(alpha), m_sText);
    const CTerrainEntity* world = GetTerrain();
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    // The title is already drawn, so without a world or profile only the stock line is missing.
    if (!m_Counter || !world || !profile)
        return;
    const int stock = TruncToInt(m_Counter(profile->m_Cargo));
    const int capacity = TruncToInt(m_Counter(world->m_StorageCapacity));
    PrintText(*font, x + kCounterLine.x, y + kCounterLine.y, TEXT_CENTER, kCounterScale,
              ColorWithAlpha(alpha, kCounterColor), std::to_string(stock) + "/" + std::to_string(capacity));
}

CTerrainEntity* CPanelDetailEntity::GetTerrain()
{
    return GetGameWorld();
}

CPanelSmileEntity::CPanelSmileEntity(float left, float top, float right, float bottom)
    : m_HoverRect(CRect(left, top, right, bottom))
{
    SetRenderable(false);
}

CPanelSmileEntity::CPanelSmileEntity(CSprite* sprite) : m_pSprite(sprite) {}

CPanelSmileEntity::~CPanelSmileEntity() = default;

void CPanelSmileEntity::Update(float dt)
{
    if (!m_pEngine)
        return;
    CRect box;
    // Same position, rotation and scales as in Render, so the mouse is tested against the box of
    // the picture as drawn.
    if (m_pSprite)
        m_pSprite->GetBoundingBoxEx(GetWorldX(), GetWorldY(), 0.0f, GetWorldScaleX(), GetWorldScaleY(), &box);
    else if (m_HoverRect)
        box = *m_HoverRect;
    else
        return;
    FadeDetail(box.TestPoint(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY), dt);
}

void CPanelSmileEntity::Render()
{
    if (!m_pSprite)
        return;
    m_pSprite->SetColor(ColorWithAlpha(GetWorldAlpha()));
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), 0.0f, GetWorldScaleX(), GetWorldScaleY());
}

void CPanelSmileEntity::SetDetailText(const std::string& text)
{
    ReplaceDetail(text, "InterfaceDetail");
}

void CPanelSmileEntity::SetDetailCallback(const std::string& text, CounterFunction counter)
{
    // A new tooltip is plain until its counter is set; ReplaceDetail never returns null.
    ReplaceDetail(text, "InterfaceDetailEx")->SetCallback(std::move(counter));
}

void CPanelSmileEntity::FadeDetail(bool inside, float dt)
{
    CPanelDetailEntity* detail = GetDetail();
    if (!detail)
        return;
    const float step = kFadeSpeed * dt;
    // A tick of 0.1 s moves the alpha by 0.2; from 0.9 inside it stops at 1.0 rather than 1.1.
    detail->SetAlpha(std::clamp(detail->m_fAlpha + (inside ? step : -step), 0.0f, 1.0f));
}

CPanelDetailEntity* CPanelSmileEntity::GetDetail() const
{
    return LiveDescendant(*this, m_pDetail);
}

CPanelDetailEntity* CPanelSmileEntity::ReplaceDetail(const std::string& text, const std::string& background)
{
    // The new tooltip starts at alpha 0, so replacing one under the mouse makes it fade in again
    // from nothing.
    if (CPanelDetailEntity* old = GetDetail())
        old->Kill();
    auto* detail = new CPanelDetailEntity(text);
    detail->SetParent(this);
    detail->SetDepth(kDetailDepth);
    detail->SetSprite(GetWindowSprite(background));
    AddWindowEntity(detail);
    m_pDetail = detail;
    return detail;
}

} // namespace QLMFramework
