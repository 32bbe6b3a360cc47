#include "tribe/ChooseHumanEntity.h"

#include "framework/scene/EntityServices.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "tribe/HumanEntity.h"

namespace QLMFramework
{

namespace
{

constexpr std::uint32_t kRedOrange = 0xFE4902;
constexpr std::uint32_t kYellow = 0xFEF502;
constexpr std::uint32_t kGreen = 0x5AFF00;
constexpr float kTopOffset = 0.3f;

// Top and bottom corners in the sprite's corner order.
constexpr int kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3;

// Cut toward zero. The person keeps its needs within range; the limits only keep a need written
// past them from spilling one channel into its neighbour.
std::uint32_t ToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255u : static_cast<std::uint32_t>(value);
}

} // namespace

CChooseHumanEntity::CChooseHumanEntity(CHumanEntity* person) : m_pPerson(person)
{
    if (ResourceManager* resources = ResourcesOf(*this))
        m_pSprite = resources->GetSprite("Choose");
    SetAlpha(0.5f);
    FadeIn();
}

// The sprite is shared with every other marker, so its corners are coloured right before drawing.
void CChooseHumanEntity::Render()
{
    if (!m_pPerson || !m_pSprite)
        return;
    const float value = m_pPerson->GetAverage();
    const std::uint32_t bottom = NeedsColor(value);
    const std::uint32_t top =
        value + kTopOffset <= 1.0f ? NeedsColor(value + kTopOffset) : NeedsColor(value - kTopOffset);
    m_pSprite->SetColor(top, kTopLeft);
    m_pSprite->SetColor(top, kTopRight);
    m_pSprite->SetColor(bottom, kBottomRight);
    m_pSprite->SetColor(bottom, kBottomLeft);
    m_pSprite->RenderEx(GetWorldX(), GetWorldY(), 0.0f, GetWorldScaleX(), GetWorldScaleY());
}

std::uint32_t CChooseHumanEntity::NeedsColor(float value)
{
    if (value > 0.5f)
        return BlendColor(kYellow, kGreen, (value - 0.5f) / 0.5f);
    return BlendColor(kRedOrange, kYellow, value / 0.5f);
}

std::uint32_t CChooseHumanEntity::BlendColor(std::uint32_t from, std::uint32_t to, float t)
{
    std::uint32_t color = ToByte(GetWorldAlpha() * 255.0f) << 24;
    for (const int shift : {16, 8, 0})
    {
        const float a = static_cast<float>((from >> shift) & 0xFF);
        const float b = static_cast<float>((to >> shift) & 0xFF);
        // from + t x to - t x from, grouped so that a channel both colours share stays exact
        color |= ToByte(a + t * (b - a)) << shift;
    }
    return color;
}

} // namespace QLMFramework
