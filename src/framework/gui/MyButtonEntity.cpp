#include "framework/gui/MyButtonEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

namespace
{

constexpr float FADE_TIME = 0.5f;
// Hovered looks grow and pressed ones shrink by this share of the world scale, and so does the
// caption.
constexpr float CAPTION_STEP = 1.0f / 20.0f;
constexpr float ICON_SCALE = 0.5f;
constexpr float ICON_STEP = ICON_SCALE / 20.0f;
constexpr float LOCK_SCALE = 0.7f;
// The share of the look's width a caption of a row may take, clear of the rounded ends.
constexpr float CAPTION_ROOM = 0.72f;

// The alpha byte of a world alpha, truncated. Alpha is public and may be written past 0..1, so it
// is kept within the byte rather than spilling into the red channel.
std::uint32_t AlphaOf(float alpha)
{
    return static_cast<std::uint32_t>(std::clamp(alpha * 255.0f, 0.0f, 255.0f)) << 24;
}

// The relative luminance of an RGB colour, from 0 (black) to 1 (white).
double Luminance(std::uint32_t rgb)
{
    const auto linear = [rgb](int shift)
    {
        const double c = static_cast<double>((rgb >> shift) & 0xFFu) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
}

// The pale button picture takes its colour from the tint, shaded to about two thirds of its light.
// Its caption is white on a dark tint and the dark ink on a light one, whichever stands further.
std::uint32_t CaptionColorOn(std::uint32_t tint)
{
    constexpr double kShading = 0.65;
    const double look = kShading * Luminance(tint);
    const double white = 1.05 / (look + 0.05);
    const double ink = (look + 0.05) / (Luminance(kParchmentInk) + 0.05);
    return white >= ink ? 0x00FFFFFFu : kParchmentInk;
}

// The one picture that is pale until tinted; the others are dark under a white caption.
const char* const kPaleLook = "ButtonWhite";

void Log(const std::string& text)
{
    if (QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire())
    {
        core->System_Log("%s", text.c_str());
        core->Release();
    }
}

} // namespace

CMyButtonEntity::CMyButtonEntity(const std::string& name, CButtonListener* listener)
    : m_pListener(listener), m_pFont(GetFontRegistry().GetFont("Zombi_0"))
{
    SetName(name);
}

// The fade effector is a child and dies with the button.
CMyButtonEntity::~CMyButtonEntity() = default;

void CMyButtonEntity::Update(float dt)
{
    CGUIEntity::Update(dt);
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (core)
    {
        // A release that came in an earlier frame, while the button slept under the window its
        // press opened (paused through an ancestor, so its own Resume never runs), is let go of
        // as it wakes.
        if (m_bLeftDown && !core->Input_GetKeyState(QLMPlatform::KEY_LBUTTON) &&
            !core->Input_KeyUp(QLMPlatform::KEY_LBUTTON))
        {
            m_bLeftDown = false;
            OnLeftButton(false);
        }
        // By index: a listener may change the list from inside the press.
        for (std::size_t i = 0; i < m_Hotkeys.size(); ++i)
        {
            if (core->Input_KeyDown(m_Hotkeys[i]))
                OnLeftButton(true);
        }
    }
    // The effector pauses itself at its end.
    if (const CEntity* fade = LiveChild(*this, m_pFadeEffector); fade && fade->m_bPaused)
        DropFade();
}

void CMyButtonEntity::Render()
{
    if (!m_pNormal || !m_pHover || !m_pPressed)
        return;
    const float sx = GetWorldScaleX(), sy = GetWorldScaleY();
    // The pressed look is 4 unscaled pixels narrower and 2 shorter than at rest, the hovered one as
    // much larger.
    const float dx = 4.0f * sx / m_pNormal->GetWidth(), dy = 2.0f * sy / m_pNormal->GetHeight();
    const float step = GetWorldScaleMax() * CAPTION_STEP;
    CSprite* look = m_pNormal.get();
    const float shownScale = GetShownCaptionScale();
    float scaleX = sx, scaleY = sy, captionScale = shownScale;
    if (m_bPressed)
    {
        look = m_pPressed.get();
        scaleX = sx - dx;
        scaleY = sy - dy;
        captionScale -= step;
    }
    // A paused button keeps its hover until it wakes, but under the window that paused it the
    // mouse is no longer its own.
    else if (m_bOver && !IsWorldPaused())
    {
        look = m_pHover.get();
        scaleX = sx + dx;
        scaleY = sy + dy;
        captionScale += step;
    }
    look->SetColor(AlphaOf(GetWorldAlpha()) | (m_nColor & 0x00FFFFFFu));
    // The sprite reads a vertical scale of 0 as "same as horizontal", which would pop a button
    // squeezed to nothing back to full height.
    if (scaleY != 0.0f)
        look->RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), scaleX, scaleY);
    if (!m_sCaption.empty())
        DrawCaption(captionScale, shownScale);
}

// The registry's font is shared, so its scale and rotation are put back after drawing. A caption
// drawn at another scale than its own keeps the middle its own scale and offset gave it.
void CMyButtonEntity::DrawCaption(float scale, float shownScale)
{
    if (!m_pFont || !m_pEngine || !m_pEngine->m_pStringManager)
        return;
    m_pFont->SetScale(scale);
    m_pFont->SetRotation(GetWorldAngle());
    const std::uint32_t color = m_bPaleLook ? CaptionColorOn(m_nColor) : 0x00FFFFFFu;
    m_pFont->SetColor(AlphaOf(GetWorldAlpha()) | (color & 0x00FFFFFFu));
    // Looked up every frame, so a change of language shows at once.
    const char* text = m_pEngine->m_pStringManager->GetText(m_sCaption);
    const float rise = (shownScale - m_fCaptionScale) * m_pFont->GetHeight() / 2;
    m_pFont->Render(GetWorldX() + m_fCaptionX, GetWorldY() - m_pFont->GetHeight() / 2 + m_fCaptionY - rise,
                    TEXT_CENTER, text);
    m_pFont->SetRotation(0.0f);
    m_pFont->SetScale(1.0f);
}

float CMyButtonEntity::FittingCaptionScale()
{
    if (!m_pFont || !m_pNormal || !m_pEngine || !m_pEngine->m_pStringManager || m_pFont->GetScale() <= 0.0f)
        return m_fCaptionScale;
    const float width =
        m_pFont->GetStringWidth(m_pEngine->m_pStringManager->GetText(m_sCaption)) / m_pFont->GetScale();
    const float room = m_pNormal->GetWidth() * std::abs(GetWorldScaleX()) * CAPTION_ROOM;
    return width > 0.0f ? room / width : m_fCaptionScale;
}

// Worked out every frame from the living row: a caption or a language may change, and a
// neighbour may go.
float CMyButtonEntity::GetShownCaptionScale()
{
    if (m_nCaptionRow == 0 || !m_pParent)
        return m_fCaptionScale;
    float largest = 0.0f, fitting = m_fCaptionScale;
    bool first = true;
    for (CEntity* child : m_pParent->m_Children)
    {
        auto* peer = dynamic_cast<CMyButtonEntity*>(child);
        if (!peer || peer->m_bDead || peer->m_nCaptionRow != m_nCaptionRow || peer->m_sCaption.empty())
            continue;
        largest = std::max(largest, peer->m_fCaptionScale);
        fitting = first ? peer->FittingCaptionScale() : std::min(fitting, peer->FittingCaptionScale());
        first = false;
    }
    return first ? m_fCaptionScale : std::min(largest, fitting);
}

void ShareCaptionSize(const std::vector<CMyButtonEntity*>& buttons)
{
    for (CMyButtonEntity* button : buttons)
    {
        if (button)
            button->m_nCaptionRow = 1;
    }
}

void CMyButtonEntity::Resume()
{
    CGUIEntity::Resume();
    m_bPressed = false;
}

void CMyButtonEntity::ForgetMouse()
{
    m_bOver = false;
    m_bPressed = false;
    m_bHovered = false;
}

void CMyButtonEntity::OnMouseOver(bool over)
{
    if (IsWorldPaused())
        return;
    m_bOver = over;
    ReportMouseOver(m_pListener, m_sName, over);
}

void CMyButtonEntity::OnLeftButton(bool down)
{
    // A release lets go even while paused: a quick click's release comes in the very frame whose
    // press opened a window over the button, and no later one reaches it.
    if (!down)
        m_bPressed = false;
    if (IsWorldPaused())
        return;
    m_bPressed = down;
    if (down && m_pListener)
        m_pListener->OnButtonPress(m_sName);
}

void CMyButtonEntity::Remove()
{
    Kill();
}

void CMyButtonEntity::SetSprites(const std::string& spriteName)
{
    m_pNormal.reset();
    m_pHover.reset();
    m_pPressed.reset();
    m_bPaleLook = spriteName == kPaleLook;
    ResourceManager* resources = ResourcesOf(*this);
    const CSprite* source = resources ? resources->GetSprite(spriteName) : nullptr;
    const float w = source ? source->GetWidth() : 0.0f, h = source ? source->GetHeight() : 0.0f;
    // A look of no size would divide by zero when drawn hovered or pressed.
    if (w <= 0.0f || h <= 0.0f)
    {
        Log("Button '" + m_sName + "' cannot cut its looks from the sprite '" + spriteName +
            "' (unknown or empty); it draws nothing.");
        return;
    }
    // From the texture's corner, not the sprite's own place on it: the button textures hold
    // nothing else.
    const HTEXTURE texture = source->GetTexture();
    auto cut = [&](float top)
    {
        auto look = std::make_unique<CSprite>(texture, 0.0f, top, w, h / 2);
        look->SetHotSpot(w / 2, h / 4);
        return look;
    };
    m_pNormal = cut(0.0f);
    m_pHover = cut(h / 2);
    m_pPressed = cut(h / 2);
}

void CMyButtonEntity::SetFont(const std::string& fontName)
{
    m_pFont = GetFontRegistry().GetFont(fontName);
}

void CMyButtonEntity::FadeIn()
{
    Fade(1.0f);
}

void CMyButtonEntity::FadeOut()
{
    Fade(0.0f);
}

void CMyButtonEntity::Fade(float target)
{
    DropFade();
    EntityManager* manager = ManagerOf(*this);
    // Nobody would own the effector.
    if (!manager)
        return;
    auto* fade = new CAnimationEffector();
    fade->m_nMode = 0;
    fade->SetParent(this);
    fade->AddKey(CAnimationEffector::TRACK_ALPHA, 0.0f, m_fAlpha);
    fade->AddKey(CAnimationEffector::TRACK_ALPHA, FADE_TIME, target);
    fade->Start();
    manager->AddEntity(fade);
    m_pFadeEffector = fade;
}

void CMyButtonEntity::DropFade()
{
    if (CEntity* fade = LiveChild(*this, m_pFadeEffector))
        fade->Kill();
    m_pFadeEffector.Reset();
}

CButtonIconEntity::CButtonIconEntity(const std::string& name, CButtonListener* listener)
    : CMyButtonEntity(name, listener)
{
}

CButtonIconEntity::~CButtonIconEntity() = default;

void CButtonIconEntity::Render()
{
    CMyButtonEntity::Render();
    if (!m_pIcon)
        return;
    float scale = ICON_SCALE;
    if (m_bPressed)
        scale -= ICON_STEP;
    else if (m_bOver)
        scale += ICON_STEP;
    m_pIcon->SetColor(AlphaOf(GetWorldAlpha()) | 0x00FFFFFFu);
    m_pIcon->RenderEx(GetWorldX(), GetWorldY(), 0.0f, scale, scale);
}

void CButtonIconEntity::OnMouseOver(bool over)
{
    if (!m_bPressed)
        CMyButtonEntity::OnMouseOver(over);
}

void CButtonIconEntity::OnLeftButton(bool down)
{
    if (down)
        CMyButtonEntity::OnLeftButton(true);
}

void CButtonIconEntity::SetIcon(const CSprite* sprite)
{
    m_pIcon = sprite ? std::make_unique<CSprite>(*sprite) : nullptr;
}

CButtonMiniGameEntity::CButtonMiniGameEntity(const std::string& name, CButtonListener* listener)
    : CMyButtonEntity(name, listener)
{
}

// The lock icon is a child and dies with the button.
CButtonMiniGameEntity::~CButtonMiniGameEntity() = default;

void CButtonMiniGameEntity::OnMouseOver(bool over)
{
    if (!IsLocked())
        CMyButtonEntity::OnMouseOver(over);
}

void CButtonMiniGameEntity::OnLeftButton(bool down)
{
    if (!IsLocked())
        CMyButtonEntity::OnLeftButton(down);
}

void CButtonMiniGameEntity::Lock(const CVector& point)
{
    Unlock();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    ResourceManager* resources = ResourcesOf(*this);
    const CSprite* lock = resources ? resources->GetSprite("IconLock") : nullptr;
    if (!lock)
        Log("Button '" + m_sName + "' is locked without a picture: there is no sprite 'IconLock'.");
    auto* icon = new CSpriteEntity();
    icon->SetParent(this);
    icon->SetPosition(point.x, point.y);
    icon->SetDepth(1.0f);
    icon->SetSprite(lock);
    icon->SetScale(LOCK_SCALE);
    manager->AddEntity(icon);
    m_pLockIcon = icon;
}

void CButtonMiniGameEntity::Unlock()
{
    if (CEntity* icon = LiveChild(*this, m_pLockIcon))
        icon->Kill();
    m_pLockIcon.Reset();
}

bool CButtonMiniGameEntity::IsLocked() const
{
    return IsLiveChild(*this, m_pLockIcon);
}

} // namespace QLMFramework
