#include "campaign/PanelTaskEntity.h"

#include "campaign/Task.h"
#include "campaign/TaskKinds.h"
#include "campaign/TaskManager.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "ui/WindowSupport.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

namespace
{

const char* const kFont = "Zombi_0";
const char* const kHintHeadingFont = "Zombi_1";
constexpr std::uint32_t kHeadingColor = 0x009BFF9Bu;
// White reads on the dark board only: on the light parchment the texts are inked dark brown and
// the materials' heading a deep red.
constexpr std::uint32_t kInkColor = 0x005A3212u;
constexpr std::uint32_t kMaterialsColor = 0x009A3418u;

// Where the panel's pieces stand, from the panel's position.
struct SOffset
{
    float x, y;
};
constexpr SOffset kTextBackdrop{-80.0f, -79.0f};
// The parchment under the hint and the materials, and the small one under the picture. The frame
// sprite is wood all round a parchment of 440 of its 512 pixels, so the plates are sized to what
// lies on them: the hint's parchment takes the hint box with a margin either side, from above the
// hint's heading down past the OK button; the picture's frame ends above the task's board.
struct SPlate
{
    SOffset at;
    float scaleX, scaleY;
};
constexpr SPlate kHintPlate{{70.0f, 150.0f}, 1.13f, 0.586f};
constexpr SPlate kPicturePlate{{150.0f, -150.0f}, 0.35f, 0.277f};
constexpr SOffset kHeading{-79.0f, -90.0f};
constexpr SOffset kTextBox{-170.0f, -90.0f};
constexpr float kTextBoxWidth = 470.0f, kTextBoxHeight = 100.0f;
constexpr SOffset kHintHeading{60.0f, 24.0f};
constexpr SOffset kSeparator{-60.0f, 35.0f};
constexpr SOffset kMirroredSeparator{200.0f, 35.0f};
constexpr SOffset kHintBox{-170.0f, 50.0f};
constexpr float kHintBoxWidth = 470.0f, kHintBoxHeight = 200.0f;
constexpr SOffset kPicture{150.0f, -150.0f};
constexpr SOffset kMaterialsHeading{70.0f, 155.0f};
constexpr SOffset kWood{-40.0f, 200.0f};
// The totems that take precious stones take no stones, so the gems stand in the stones' place.
constexpr SOffset kStones{70.0f, 200.0f};
constexpr SOffset kSkins{180.0f, 200.0f};
constexpr SOffset kCount{20.0f, -10.0f};
constexpr float kCountScale = 0.5f;
// The materials' pictures reach this far round their points, and their counts this far right.
constexpr float kIndicatorHalf = 20.0f;
constexpr float kCountWidth = 30.0f;
// The hint takes three lines at most, the headings one.
constexpr float kHintLinesHeight = 56.0f;
constexpr float kHeadingHalfWidth = 90.0f, kHeadingHeight = 26.0f;

void DrawSprite(const char* name, float x, float y, std::uint32_t color, float scaleX = 1.0f,
                float scaleY = 1.0f)
{
    CSprite* sprite = GetWindowSprite(name);
    if (!sprite)
        return;
    sprite->SetColor(color);
    sprite->RenderEx(x, y, 0.0f, scaleX, scaleY);
}

// The string table's text, word-wrapped into the box; the font's scale goes back to 1.
void PrintInBox(CFont& font, float x, float y, float w, float h, int align, float scale, std::uint32_t color,
                const std::string& key)
{
    font.SetColor(color);
    font.SetScale(scale);
    font.RenderInBox(x, y, w, h, align, GetWindowText(key));
    font.SetScale(1.0f);
}

} // namespace

void CPanelTaskEntity::Render()
{
    const float x = GetWorldX(), y = GetWorldY();
    const float alpha = GetWorldAlpha();
    const std::uint32_t white = ColorWithAlpha(alpha);
    const std::uint32_t ink = ColorWithAlpha(alpha, kInkColor);
    DrawSprite("TaskTextBg", x + kTextBackdrop.x, y + kTextBackdrop.y, white);
    for (const SPlate& plate : {kHintPlate, kPicturePlate})
        DrawSprite("WindowOptimal", x + plate.at.x, y + plate.at.y, white, plate.scaleX, plate.scaleY);
    CFont* font = GetWindowFont(kFont);
    if (font)
        PrintText(*font, x + kHeading.x, y + kHeading.y, TEXT_CENTER, 0.9f,
                  ColorWithAlpha(alpha, kHeadingColor), GetWindowText("TASK"));

    const CTask* task = GetTaskManager().GetCurrentTask();
    if (!task)
        return;
    if (font && !task->GetText(false).empty())
        PrintInBox(*font, x + kTextBox.x, y + kTextBox.y, kTextBoxWidth, kTextBoxHeight,
                   TEXT_CENTER | TEXT_MIDDLE, 0.7f, white, task->GetText(false));
    if (CFont* hintFont = GetWindowFont(kHintHeadingFont))
        PrintText(*hintFont, x + kHintHeading.x, y + kHintHeading.y, TEXT_CENTER, 1.5f, ink,
                  GetWindowText("HINT_TASK"));
    DrawSprite("SeparatorTask", x + kSeparator.x, y + kSeparator.y, white);
    DrawSprite("SeparatorTask", x + kMirroredSeparator.x, y + kMirroredSeparator.y, white, -1.0f, 1.0f);
    if (font && !task->GetHintText(false).empty())
        PrintInBox(*font, x + kHintBox.x, y + kHintBox.y, kHintBoxWidth, kHintBoxHeight,
                   TEXT_CENTER | TEXT_TOP, 0.62f, ink, task->GetHintText(false));
    if (CSprite* picture = task->GetPicture())
    {
        picture->SetColor(white);
        picture->RenderEx(x + kPicture.x, y + kPicture.y, 0.0f, task->GetPictureScale(),
                          task->GetPictureScale());
    }

    const auto* build = dynamic_cast<const CBuildTask*>(task);
    if (task->GetTypeName() != "build" || !build)
        return;
    float wood = 0.0f, stones = 0.0f, skins = 0.0f;
    std::int32_t gems = 0;
    build->GetMaterials(wood, stones, skins, gems);
    if (font && (wood != 0.0f || stones != 0.0f || skins != 0.0f || gems != 0))
        PrintText(*font, x + kMaterialsHeading.x, y + kMaterialsHeading.y, TEXT_CENTER, 0.8f,
                  ColorWithAlpha(alpha, kMaterialsColor), GetWindowText("MATERIAL_BUILD"));
    if (wood >= 1.0f)
        DrawIndicator(GetWindowSprite("IndicatorBuildWood"), x + kWood.x, y + kWood.y, TruncToInt(wood));
    if (stones >= 1.0f)
        DrawIndicator(GetWindowSprite("IndicatorBuildStone"), x + kStones.x, y + kStones.y,
                      TruncToInt(stones));
    if (skins >= 1.0f)
        DrawIndicator(GetWindowSprite("IndicatorBuildSkin"), x + kSkins.x, y + kSkins.y, TruncToInt(skins));
    if (gems >= 2)
        DrawIndicator(GetWindowSprite("IndicatorBuildGems"), x + kStones.x, y + kStones.y, gems);
}

CRect CPanelTaskEntity::GetMaterialsBox()
{
    const float x = GetWorldX(), y = GetWorldY();
    return CRect(x + kWood.x - kIndicatorHalf, y + kWood.y - kIndicatorHalf,
                 x + kSkins.x + kCount.x + kCountWidth, y + kSkins.y + kIndicatorHalf);
}

std::vector<CRect> CPanelTaskEntity::GetTextAreas()
{
    const float x = GetWorldX(), y = GetWorldY();
    const auto heading = [x, y](const SOffset& at)
    {
        return CRect(x + at.x - kHeadingHalfWidth, y + at.y - kHeadingHeight / 2.0f,
                     x + at.x + kHeadingHalfWidth, y + at.y + kHeadingHeight);
    };
    return {CRect(x + kTextBox.x, y + kTextBox.y, x + kTextBox.x + kTextBoxWidth,
                  y + kTextBox.y + kTextBoxHeight),
            heading(kHintHeading),
            CRect(x + kHintBox.x, y + kHintBox.y, x + kHintBox.x + kHintBoxWidth,
                  y + kHintBox.y + kHintLinesHeight),
            heading(kMaterialsHeading)};
}

void CPanelTaskEntity::DrawIndicator(CSprite* sprite, float px, float py, int count)
{
    const std::uint32_t white = ColorWithAlpha(GetWorldAlpha());
    if (sprite)
    {
        sprite->SetColor(white);
        sprite->Render(px, py);
    }
    // Built in place: GCC 12's optimiser warns, wrongly, on "x" + std::to_string at -O3.
    std::string text = std::to_string(count);
    text.insert(text.begin(), 'x');
    if (CFont* font = GetWindowFont(kFont))
        PrintText(*font, px + kCount.x, py + kCount.y, TEXT_LEFT, kCountScale,
                  ColorWithAlpha(GetWorldAlpha(), kInkColor), text);
}

} // namespace QLMFramework
