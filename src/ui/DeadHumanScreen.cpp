/*
 * Draws the death notice over a sliding band whose colour goes to the base class. Render centres
 * the text on the entity and puts the same smiley at both ends.
 */
#include "ui/DeadHumanScreen.h"

#include "kit/Font.h"
#include "kit/Sprite.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

// Alpha 0x64 is 100 of 255, so the white is about 39 percent opaque.
constexpr std::uint32_t kBandColor = 0x64FFFFFF;
constexpr float kTextScale = 0.7f;
constexpr float kTextDrop = 50.0f;
constexpr float kSmileyDrop = 60.0f;

} // namespace

CDeadHumanScreen::CDeadHumanScreen() : CSlidingBandScreen(kBandColor) {}

void CDeadHumanScreen::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    if (!font)
        return;
    const float x = GetWorldX(), y = GetWorldY();
    const std::uint32_t color = ColorWithAlpha(GetWorldAlpha());
    const std::string text = GetWindowText("DEATH_HUMAN_SCREEN");
    PrintText(*font, x, y + kTextDrop, TEXT_CENTER, kTextScale,
              ColorWithAlpha(GetWorldAlpha(), kParchmentInk), text);
    // Measured at full size while drawn smaller, so the smileys stand a little apart from the text.
    const float halfWidth = font->GetStringWidth(text) / 2;
    // A measured width of 400 puts the smileys 200 pixels from the centre, while the text drawn at
    // 0.7 reaches 140.
    if (CSprite* smiley = GetWindowSprite("SmileIll"))
    {
        smiley->SetColor(color);
        smiley->Render(x - halfWidth, y + kSmileyDrop);
        smiley->Render(x + halfWidth, y + kSmileyDrop);
    }
}

} // namespace QLMFramework
