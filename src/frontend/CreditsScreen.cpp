/*
 * Draws the scrolling credits by hand each frame and leaves the frame and the OK button to child
 * entities. The constructor loads the art group and builds the children, and the destructor frees
 * the group. Update moves one number, the scroll offset, and Render derives the place of each logo
 * and line from it and from the window's world position. A press on OK takes the screen off and
 * then tells the owner. Without an entity manager there are no children, and Render draws nothing.
 */
#include "frontend/CreditsScreen.h"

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
#include "kit/Geometry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace QLMFramework
{

namespace
{

// Only the credits draw their logos, so they load the group while they are open.
constexpr int kResourceGroup = 201;
// OnButtonPress does not look at this name, as OK is the one button here.
const char* const kOk = "1";
// The colours here carry no alpha; Render adds the screen's own through ColorAt.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRoleColor = kParchmentAccentInk;

// The content starts just below the window and, once its last line has gone past the top, over
// again: 2120 pixels of travel.
constexpr float kScrollStart = 520.0f;
// With the window at y 300 the last name stands 1545 pixels below the content's start, so at -1600
// it is at -55, well above the cut at 120. A further role with one name takes 115 pixels more;
// lower this value when the list grows.
constexpr float kScrollEnd = -1600.0f;
constexpr float kScrollSpeed = 30.0f;

// The frame stands tall in the screen's middle, its pegs inside the screen.
const CVector kWindowAt(400.0f, 300.0f);
constexpr float kBackdropScaleX = 0.8f, kBackdropScaleY = 1.15f;

// From the window's middle: the title above the frame's inside, and the inside the content is cut
// to.
constexpr float kTitleY = -250.0f;
// The lower edge is 350 - 180 = 170 below the window's middle, just above OK, whose 60 pixel high
// rectangle begins at 210 - 30 = 180.
constexpr float kClipLeft = -200.0f, kClipTop = -180.0f, kClipWidth = 400.0f, kClipHeight = 350.0f;
// Cancels the window's y of 300, so the scroll offset is also the screen y of the first logo.
constexpr float kContentTop = -300.0f;
constexpr float kContentScale = 0.8f;

// The names are ours: the team and the generators that made the game's content.
struct SRole
{
    // Key of the role's title in the string table; Render looks it up.
    const char* pKey;
    // Drawn as written, without a look-up, one line each.
    std::vector<const char*> Names;
};

// Drawn from top to bottom in this order.
const SRole kRoles[] = {
    {"CREDITS_PRODUCER", {"The Velmorin team"}},
    {"CREDITS_CREATIVE_DIRECTOR", {"The Velmorin team"}},
    {"CREDITS_PROJECT_MANAGER", {"The Velmorin team"}},
    {"CREDITS_GAME_DESIGN", {"The Velmorin team"}},
    {"CREDITS_3D_ARTIST", {"artgen and its pose tables"}},
    {"CREDITS_ARTIST", {"artgen, our picture generator", "fontgen, our font maker"}},
    {"CREDITS_PROGRAMMING", {"The Velmorin team"}},
    {"CREDITS_LEVEL_DESIGN", {"islandgen, our island builder", "The Velmorin team"}},
    {"CREDITS_QA_TESTING", {"The Velmorin team", "and its test runs"}},
    {"CREDITS_SOUND_FX", {"soundgen, our sound synthesiser"}},
    {"CREDITS_MUSIC", {"soundgen, our sound synthesiser"}},
};

// Puts alpha into the top byte: 0.5 gives 127, so white becomes 0x7FFFFFFF. The clamp keeps the
// product within one byte. The top byte of rgb must be zero, since its bits would be mixed into
// the alpha.
std::uint32_t ColorAt(std::uint32_t rgb, float alpha)
{
    return static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24 | rgb;
}

// A missing manager or picture leaves a gap: the caller's offsets are fixed, so the lines below
// keep their places.
void DrawLogo(ResourceManager* resources, const char* name, float x, float y, float scale,
              std::uint32_t color)
{
    CSprite* logo = resources ? resources->GetSprite(name) : nullptr;
    if (!logo)
        return;
    logo->SetColor(color);
    logo->RenderEx(x, y, 0.0f, scale, scale);
}

} // namespace

CCreditsScreen::CCreditsScreen(const std::string& name) : CScreenEntity(name), m_fScroll(kScrollStart)
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        // The window is the parent of the backdrop and OK, and Render measures from it too, so
        // moving it moves the whole screen.
        m_pWindow = new CWindowEntity();
        m_pWindow->SetParent(this);
        m_pWindow->SetPosition(kWindowAt.x, kWindowAt.y);
        m_pWindow->SetDepth(-1.0f);
        manager->AddEntity(m_pWindow);

        m_pBackdrop = new CSpriteEntity();
        m_pBackdrop->SetParent(m_pWindow);
        m_pBackdrop->SetSpriteFromTexture("WindowOptimal");
        m_pBackdrop->SetDepth(-0.1f);
        m_pBackdrop->SetScaleX(kBackdropScaleX);
        m_pBackdrop->SetScaleY(kBackdropScaleY);
        manager->AddEntity(m_pBackdrop);

        m_pOk = new CMyButtonEntity(kOk, this);
        m_pOk->SetParent(m_pWindow);
        m_pOk->SetSprites("ButtonWhite");
        m_pOk->SetLabel("OK");
        // The top byte is the alpha: the button starts out opaque.
        m_pOk->m_nColor = 0xFFFFE40E;
        m_pOk->SetPosition(0.0f, 210.0f);
        m_pOk->SetDepth(1.0f);
        m_pOk->SetRectCentered(130.0f, 60.0f);
        m_pOk->m_fCaptionScale = 0.9f;
        m_pOk->m_Hotkeys = {QLMPlatform::KEY_ENTER};
        manager->AddEntity(m_pOk);

        manager->PushScreen(this);
    }
    // The fade has to start from nothing, so the alpha is set before FadeIn.
    SetAlpha(0.0f);
    FadeIn();
}

CCreditsScreen::~CCreditsScreen()
{
    // Answers the constructor's Precache of the same group.
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
}

void CCreditsScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    m_fScroll -= kScrollSpeed * dt;
    // At 30 pixels a second the 2120 pixels take about 71 seconds. The small overshoot is dropped,
    // so each round starts from exactly 520.
    if (m_fScroll < kScrollEnd)
        m_fScroll = kScrollStart;
}

void CCreditsScreen::Render()
{
    CFont* font = GetFontRegistry().GetFont("Zombi_0");
    const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    // The window is null when the constructor found no entity manager.
    if (!font || !strings || !core || !m_pWindow)
        return;
    const float wx = m_pWindow->GetWorldX();
    const float wy = m_pWindow->GetWorldY();
    const float alpha = GetWorldAlpha();
    const std::uint32_t white = ColorAt(kWhite, alpha);
    const std::uint32_t ink = ColorAt(kParchmentInk, alpha);

    // The registry's font is shared: its scale goes back to 1 after use.
    font->SetScale(1.0f);
    font->SetColor(ink);
    // Drawn before the clipping is set: at y 50 it lies above the cut, which begins at 120, and
    // would vanish.
    font->Render(wx, wy + kTitleY, TEXT_CENTER, strings->GetText("CREDITS"));

    // With the window at 400, 300 this is a box from 200, 120 to 600, 470.
    core->Gfx_SetClipping(static_cast<int>(wx + kClipLeft), static_cast<int>(wy + kClipTop),
                          static_cast<int>(kClipWidth), static_cast<int>(kClipHeight));
    // At the start 300 - 300 + 520 = 520, which is 50 pixels below the box's lower edge.
    const float base = wy + kContentTop + m_fScroll;
    ResourceManager* resources = ResourcesOf(*this);
    DrawLogo(resources, "QLMLogoMini", wx, base, 0.7f, white);
    font->SetScale(kContentScale);
    font->Render(wx, base + 70.0f, TEXT_CENTER, strings->GetText("CREDITS_PRESENTS"));
    DrawLogo(resources, "TKVLogo", wx, base + 180.0f, 0.8f, white);

    float y = base + 290.0f;
    const std::uint32_t roleColor = ColorAt(kRoleColor, alpha);
    // A role with one name takes 30 + 25 + 60 = 115 pixels, one with two names 140.
    for (const SRole& role : kRoles)
    {
        font->SetColor(roleColor);
        font->Render(wx, y, TEXT_CENTER, strings->GetText(role.pKey));
        y += 30.0f;
        font->SetColor(ink);
        for (std::size_t i = 0; i < role.Names.size(); ++i)
        {
            // Steps before each name but the first, so y stays on the last name's line after the
            // loop.
            if (i > 0)
                y += 25.0f;
            font->Render(wx, y, TEXT_CENTER, role.Names[i]);
        }
        // The last name's own line, then the gap before the next role.
        y += 25.0f + 60.0f;
    }
    // Without arguments this lifts the clipping; otherwise whatever is drawn next would be cut to
    // the window's inside.
    core->Gfx_SetClipping();
    font->SetScale(1.0f);
}

void CCreditsScreen::OnActivate()
{
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    // The window and OK are paused and resumed one by one, and both are null without an entity
    // manager.
    if (m_pWindow)
        m_pWindow->Resume();
    if (m_pOk)
        m_pOk->Resume();
}

void CCreditsScreen::OnDeactivate()
{
    if (m_pWindow)
        m_pWindow->Pause();
    if (m_pOk)
        m_pOk->Pause();
}

void CCreditsScreen::OnButtonPress(const std::string& /*name*/)
{
    // A second Enter while the credits fade out must not end the campaign twice.
    if (m_bClosing)
        return;
    PlaySound(*this, "ButtonPress");
    // The screen goes before the owner hears of it, so an owner that opens another screen at once
    // does not stack it over the credits.
    Leave();
    if (m_pOwner)
        m_pOwner->OnQuestionAnswer(GetName(), false);
}

void CCreditsScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
