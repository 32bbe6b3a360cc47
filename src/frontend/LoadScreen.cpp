/*
 * Loads the game's resource groups one per frame behind a background and a bar, then plays the
 * logo and opens the main menu. Update drives three states in order: loading, logo animation,
 * waiting. The group index is shared, as it picks the next group to load and sets the length of
 * the bar in Render. Once loading is over, a held mouse button opens the menu from either later
 * state; otherwise the wait timer does.
 */
#include "frontend/LoadScreen.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "frontend/MenuScreen.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/Core.h"
#include "platform/InputState.h"

#include <cstdint>
#include <iterator>

namespace QLMFramework
{

namespace
{

// The loading screen's own pictures; nothing else uses them.
constexpr int kOwnGroup = 50;
// Every group the game needs after the boot, in loading order.
constexpr int kLoadedGroups[] = {101, 102, 103, 104, 105, 109, 114, 118, 120, 121, 122,
                                 137, 138, 139, 140, 156, 157, 158, 167, 168, 177, 179,
                                 180, 181, 182, 183, 184, 185, 207, 208, 209, 210};
// Played in this order: BuildLogo sets the first, PlayLogoAnimation the others.
const char* const kAnimationNames[] = {"LoadAnimLogo_1", "LoadAnimLogo_2", "LoadAnimLogo_3",
                                       "LoadAnimLogo_4"};

constexpr float kLayer = 1.2f;
constexpr float kMenuLayer = 1.2f;
// OnTimer compares both the timer's id and the event's, so these must match what StartWaiting sets
// up.
constexpr int kWaitTimerId = 1;
constexpr int kWaitEvent = 101;
constexpr float kWaitSeconds = 3.0f;

// The bar: one more segment for every 32nd of the groups, 24 in all.
constexpr int kBarSteps = 23;
constexpr float kBarLeft = 70.0f;
constexpr float kBarY = 580.0f;

// Alpha must lie between 0 and 1, as nothing clamps it here and a larger value would outgrow its
// byte. Half gives 127, so the colour is 0x7FFFFFFF.
std::uint32_t WhiteWithAlpha(float alpha)
{
    return (static_cast<std::uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
}

} // namespace

CLoadScreen::CLoadScreen()
{
    // Loaded at once, ahead of the other groups, because Render needs the background and the bar's
    // piece while those load.
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kOwnGroup);
    SetLayer(kLayer);
    SetAlpha(0.5f);
    FadeIn();
    m_Groups.assign(std::begin(kLoadedGroups), std::end(kLoadedGroups));
    m_AnimationNames.assign(std::begin(kAnimationNames), std::end(kAnimationNames));
}

CLoadScreen::~CLoadScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kOwnGroup);
    g_AppHandlesExit = true;
}

void CLoadScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    // Loading waits until the screen is fully opaque, as a long load in one frame would make the
    // fade jump. The comparison is exact, so the fade has to end on 1.0 itself.
    if (m_bClosing || GetWorldAlpha() != 1.0f)
        return;
    if (m_nState == STATE_LOADING)
    {
        // One group per call, so a frame can be drawn in between and the bar is seen to grow.
        if (ResourceManager* resources = ResourcesOf(*this))
            resources->Precache(m_Groups[static_cast<std::size_t>(m_nGroupIndex)]);
        // The index stops at the last group, 31 of 0 to 31, which keeps the bar full from then on.
        if (m_nGroupIndex + 1 < static_cast<int>(m_Groups.size()))
        {
            ++m_nGroupIndex;
            return;
        }
        BuildLogo();
        m_nState = STATE_LOGO_ANIMATION;
        if (AudioManager* audio = AudioOf(*this))
            audio->PlayMusic("Music2", true);
        // Loading does not look at the mouse: a button held through it opens the menu next frame.
        return;
    }
    // Not an else branch: the mouse check below must run in the logo and waiting states alike.
    if (m_nState == STATE_LOGO_ANIMATION)
        UpdateLogoAnimation();
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (core && (core->Input_GetKeyState(QLMPlatform::KEY_LBUTTON) ||
                 core->Input_GetKeyState(QLMPlatform::KEY_RBUTTON)))
        OpenMainMenu();
}

// The entrance effector pauses itself at its end; only then do the animations start, one after
// the other, each to its end.
void CLoadScreen::UpdateLogoAnimation()
{
    // A null effector is the sign that the entrance is over, so this block runs once and the
    // pointer does not outlive the effector.
    if (m_pLogoEffector && m_pLogoEffector->IsWorldPaused())
    {
        m_pLogoEffector->Kill();
        m_pLogoEffector = nullptr;
        if (CAnimation* animation = m_pLogo ? m_pLogo->GetAnimation() : nullptr)
            animation->Play();
    }
    // The entrance is still running.
    if (m_pLogoEffector)
        return;
    const CAnimation* animation = m_pLogo ? m_pLogo->GetAnimation() : nullptr;
    // A missing animation counts as finished, so the sequence moves on instead of stopping there.
    if (animation && animation->IsPlaying())
        return;
    // The index goes 0, 1, 2, 3 and then the wait begins. Without a logo the wait begins at once.
    if (m_pLogo && m_nAnimationIndex + 1 < static_cast<int>(m_AnimationNames.size()))
        PlayLogoAnimation(m_nAnimationIndex + 1);
    else
        StartWaiting();
}

// The logo must exist and the index must lie within the names; UpdateLogoAnimation checks both
// before the call.
void CLoadScreen::PlayLogoAnimation(int index)
{
    m_nAnimationIndex = index;
    ResourceManager* resources = ResourcesOf(*this);
    const std::string& name = m_AnimationNames[static_cast<std::size_t>(index)];
    m_pLogo->SetAnimation(resources ? resources->GetAnimation(name) : nullptr);
    // Asks the logo for its animation again, which also covers a name that was not found.
    if (CAnimation* animation = m_pLogo->GetAnimation())
        animation->Play();
}

void CLoadScreen::StartWaiting()
{
    // Set even without an entity manager. Then there is no timer, and a mouse button is what ends
    // the screen.
    m_nState = STATE_WAITING;
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* timer = new CTimer(kWaitTimerId, this);
        // As a child of the screen the timer goes with it when the mouse opens the menu early.
        timer->SetParent(this);
        timer->m_nMode = 0;
        timer->AddEvent(kWaitEvent, kWaitSeconds);
        timer->Resume();
        manager->AddEntity(timer);
    }
    // From here on the game pauses in the background as usual.
    if (m_pEngine && m_pEngine->m_pCore)
        m_pEngine->m_pCore->System_SetState(QLMPlatform::CORE_DONTSUSPEND, false);
}

void CLoadScreen::OnTimer(int timerId, int eventId)
{
    if (timerId == kWaitTimerId && eventId == kWaitEvent)
        OpenMainMenu();
}

void CLoadScreen::OpenMainMenu()
{
    // The qualified name is needed: inside the class the plain name finds this method, not the
    // free function that opens the menu.
    if (EntityManager* manager = ManagerOf(*this))
        QLMFramework::OpenMainMenu(*manager, kMenuLayer);
    Kill();
}

void CLoadScreen::BuildLogo()
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    // Matches the first name set below, so that UpdateLogoAnimation goes on with the second.
    m_nAnimationIndex = 0;
    ResourceManager* resources = ResourcesOf(*this);
    m_pLogo = new CAnimEntity();
    m_pLogo->SetParent(this);
    // Set but not played yet: UpdateLogoAnimation starts it when the entrance ends.
    m_pLogo->SetAnimation(resources ? resources->GetAnimation(m_AnimationNames.front()) : nullptr);
    m_pLogo->SetDepth(5.0f);
    m_pLogo->SetPosition(400.0f, 300.0f);
    manager->AddEntity(m_pLogo);

    // Fades in over half a second while growing past its size and settling back.
    m_pLogoEffector = StartOneShotEffector(*m_pLogo, *manager,
                                           {{CAnimationEffector::TRACK_ALPHA, 0.0f, 0.0f},
                                            {CAnimationEffector::TRACK_SCALE, 0.0f, 0.0f},
                                            {CAnimationEffector::TRACK_ALPHA, 0.5f, 1.0f},
                                            {CAnimationEffector::TRACK_SCALE, 0.9f, 1.2f},
                                            {CAnimationEffector::TRACK_SCALE, 1.2f, 1.0f}});

    auto* glow = new CSpriteEntity();
    glow->SetParent(m_pLogo);
    glow->SetSpriteFromTexture("Shock");
    // Colour multiplied, alpha added: the glow brightens what lies behind it.
    glow->GetSprite()->SetBlendMode(0);
    glow->SetDepth(-0.1f);
    // With this scale the pulse runs between 4 and 6.
    glow->SetScale(4.0f);
    manager->AddEntity(glow);
    // Attached after the scale is set: it pulses between the scale it finds and half as much again.
    auto* pulse = new CGlowEffector();
    // The effector works on its parent, here the glow alone, so the logo and title do not pulse.
    pulse->SetParent(glow);
    pulse->m_fSpinSpeed = 0.3f;
    pulse->m_fPulseSpeed = 0.1f;
    manager->AddEntity(pulse);

    auto* title = new CSpriteEntity();
    title->SetParent(m_pLogo);
    title->SetSpriteFromTexture("LogoVelmorin");
    title->SetDepth(15.0f);
    // Measured from the logo at 400, 300, so it rests at 405, 505 once the scale is 1.
    title->SetPosition(5.0f, 205.0f);
    manager->AddEntity(title);
}

void CLoadScreen::Render()
{
    ResourceManager* resources = ResourcesOf(*this);
    if (!resources)
        return;
    // The background and the bar share one colour, so they fade as one picture.
    const std::uint32_t color = WhiteWithAlpha(GetWorldAlpha());
    if (CSprite* background = resources->GetSprite("LoadBackground"))
    {
        background->SetColor(color);
        background->Render(400.0f, 300.0f);
    }
    CSprite* part = resources->GetSprite("LoadPart");
    if (!part)
        return;
    part->SetColor(color);
    // Whole-number division, with 32 groups: index 0 gives 23 / 32 = 0, index 15 gives 368 / 32 =
    // 11, index 31 gives 23. The index names the group still to be loaded, so the bar is already
    // full while the last one loads. The group list must not be empty, as its size is the divisor.
    const int segments = (m_nGroupIndex + 1) * kBarSteps / static_cast<int>(m_Groups.size());
    // The loop includes the end value, so 0 still draws one piece and 23 draws 24. Each piece
    // starts one pixel before the end of the previous one, which leaves no gap between them.
    for (int k = 0; k <= segments; ++k)
        part->RenderEx(kBarLeft + static_cast<float>(k) * (part->GetWidth() - 1.0f), kBarY, 0.0f, 1.0f, 1.0f);
}

} // namespace QLMFramework
