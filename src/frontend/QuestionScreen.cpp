/*
 * Provides the yes/no question window and the pieces that other windows of its kind are built
 * from. The free functions keep no state: they make the anchor, the frame and the buttons, draw
 * the wrapped text, and pause or resume a window's parts. The anchor has to come first, because
 * the others are its children and the text is placed from it. CQuestionScreen puts these together,
 * and either of its buttons answers the owner under the window's own name and then closes the
 * window.
 */
#include "frontend/QuestionScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

// Both the name OnButtonPress compares and the caption passed to SetLabel, so changing one changes
// the other.
const char* const kYes = "YES";
const char* const kNo = "NO";
constexpr float kFrameScaleY = 0.63f;
constexpr float kTextScale = 0.75f;
// The box the text wraps in, from the anchor.
constexpr float kTextLeft = -160.0f;
constexpr float kTextTop = -110.0f;
constexpr float kTextHeight = 200.0f;

// The anchor's point on the screen, and the parts' depths on it.
constexpr float kAnchorX = 410.0f;
constexpr float kAnchorY = 290.0f;
constexpr float kAnchorDepth = -1.0f;
constexpr float kFrameDepth = -0.1f;
constexpr float kButtonDepth = 10.0f;
constexpr float kButtonHitWidth = 130.0f;
constexpr float kButtonHitHeight = 60.0f;
constexpr float kCaptionScale = 0.8f;
constexpr float kCaptionY = 2.0f;
// The panel's parchment, inside its wooden rim, takes this share of its width; a text keeps a
// margin to the rim on either side.
constexpr float kParchmentShare = 440.0f / 512.0f;
constexpr float kTextMargin = 8.0f;

} // namespace

// The common origin of a question window: the frame and the buttons are its children and
// DrawQuestionText reads its world position, so moving the anchor moves them together.
CWindowEntity* AddQuestionAnchor(CScreenEntity& window, EntityManager& manager)
{
    auto* anchor = new CWindowEntity();
    anchor->SetParent(&window);
    anchor->SetPosition(kAnchorX, kAnchorY);
    anchor->SetDepth(kAnchorDepth);
    manager.AddEntity(anchor);
    return anchor;
}

// Fits the panel's width to the text, while the height scale is the caller's choice.
// CPlayersScreen passes its list's width as the text width.
CSpriteEntity* AddQuestionFrame(CWindowEntity& anchor, float textWidth, float scaleY, EntityManager& manager)
{
    auto* frame = new CSpriteEntity();
    frame->SetParent(&anchor);
    frame->SetSpriteFromTexture("WindowOptimal");
    frame->SetDepth(kFrameDepth);
    const float width = frame->GetSprite() ? frame->GetSprite()->GetWidth() : 0.0f;
    // For a texture 512 wide the parchment takes 440, so a text width of 300 gives (300 + 16) /
    // 440, about 0.72. Without a sprite the width is 0 and the scale is left alone, which also
    // avoids dividing by zero.
    if (width > 0.0f)
        frame->SetScaleX((textWidth + 2.0f * kTextMargin) / (width * kParchmentShare));
    frame->SetScaleY(scaleY);
    manager.AddEntity(frame);
    return frame;
}

CMyButtonEntity* AddQuestionButton(const SQuestionButton& look, CButtonListener& listener,
                                   CWindowEntity& anchor, EntityManager& manager)
{
    auto* button = new CMyButtonEntity(look.pName, &listener);
    button->SetParent(&anchor);
    button->SetSprites("ButtonWhite");
    button->SetLabel(look.pName);
    button->m_nColor = look.nColor;
    button->m_fCaptionScale = kCaptionScale;
    button->m_fCaptionY = kCaptionY;
    button->SetPosition(look.x, look.y);
    button->SetDepth(kButtonDepth);
    button->SetRectCentered(kButtonHitWidth, kButtonHitHeight);
    // May be empty, as in CQuestionContScreen, whose buttons then have no keys.
    button->m_Hotkeys = look.Hotkeys;
    manager.AddEntity(button);
    return button;
}

// The top comes from the caller because the frames differ in height. Draws nothing while the font,
// the anchor or the string table is missing.
void DrawQuestionText(CEntity& window, CWindowEntity* anchor, CFont* font, const std::string& key, float top)
{
    const StringManager* strings = window.m_pEngine ? window.m_pEngine->m_pStringManager : nullptr;
    if (!font || !anchor || !strings)
        return;
    const auto alpha = static_cast<std::uint32_t>(std::clamp(window.GetWorldAlpha(), 0.0f, 1.0f) * 255.0f);
    // The registry's font is shared: its scale goes back to 1 after use.
    font->SetColor(alpha << 24 | kParchmentInk);
    font->SetScale(kTextScale);
    font->RenderInBox(anchor->GetWorldX() + kTextLeft, anchor->GetWorldY() + top, kQuestionTextWidth,
                      kTextHeight, TEXT_CENTER, strings->GetText(key));
    // The colour is not put back, so whoever draws with this font next has to set its own.
    font->SetScale(1.0f);
}

// Runs each time the window comes to the top, so the music is requested again on the return from a
// window above it.
void ActivateQuestionParts(const CEntity& window, std::span<CEntity* const> parts)
{
    if (AudioManager* audio = AudioOf(window))
        audio->PlayMusic("Music2", true);
    // Null parts are skipped, since a window made without an entity manager has none. The span
    // often views a temporary array from GetParts and must not be kept after the call.
    for (CEntity* part : parts)
    {
        if (part)
            part->Resume();
    }
}

// Has to get the same parts as ActivateQuestionParts, or a part paused here would never be resumed
// there.
void PauseQuestionParts(std::span<CEntity* const> parts)
{
    for (CEntity* part : parts)
    {
        if (part)
            part->Pause();
    }
}

CQuestionScreen::CQuestionScreen(const std::string& name, CQuestionListener* owner)
    : CScreenEntity(name), m_pOwner(owner)
{
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pAnchor = AddQuestionAnchor(*this, *manager);
        m_pFrame = AddQuestionFrame(*m_pAnchor, kQuestionTextWidth, kFrameScaleY, *manager);
        // With areas 130 wide centred on -90 and 90, the two buttons stay 50 apart.
        m_pYes = AddQuestionButton({kYes, -90.0f, 85.0f, 0xFFB0DE18, {QLMPlatform::KEY_ENTER}}, *this,
                                   *m_pAnchor, *manager);
        m_pNo = AddQuestionButton({kNo, 90.0f, 85.0f, 0xFFFF7200, {QLMPlatform::KEY_ESCAPE}}, *this,
                                  *m_pAnchor, *manager);
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
    m_pFont = GetFontRegistry().GetFont("Zombi_0");
}

CQuestionScreen::~CQuestionScreen() = default;

// The window itself is not among them, unlike in CPlayersScreen. Its fade-out therefore goes on
// after it has left the stack, and no check for closing is needed in OnActivate and OnDeactivate.
std::array<CEntity*, 3> CQuestionScreen::GetParts() const
{
    return {m_pAnchor, m_pYes, m_pNo};
}

void CQuestionScreen::Render()
{
    // The key is read at each draw, so the creator can set it after the constructor has run.
    DrawQuestionText(*this, m_pAnchor, m_pFont, m_sTextKey, kTextTop);
}

void CQuestionScreen::OnActivate()
{
    ActivateQuestionParts(*this, GetParts());
}

void CQuestionScreen::OnDeactivate()
{
    PauseQuestionParts(GetParts());
}

void CQuestionScreen::OnButtonPress(const std::string& name)
{
    // The owner is told before Leave, so this window is still on the stack while the owner acts.
    // When the last player is deleted, for example, CPlayersScreen opens the name window during
    // this call, and only then does the question go.
    if (m_pOwner && (name == kYes || name == kNo))
        m_pOwner->OnQuestionAnswer(GetName(), name == kYes);
    PlaySound(*this, "ButtonPress");
    // Leaving the stack pauses the buttons, so a key held or pressed again during the fade-out
    // answers nothing more.
    Leave();
}

void CQuestionScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
