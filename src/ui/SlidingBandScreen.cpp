/*
 * Slides a band window in and out with child effectors and ties the window's life to them. The
 * constructor builds the band and the button, pushes the window on the screen stack and starts the
 * slide-in. Pressing OK starts the slide-out; Update watches for its end, then takes the window
 * off the stack and kills it. A set m_pSlideOut therefore means that the window is leaving, and
 * deactivation and button presses both check it.
 */
#include "ui/SlidingBandScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

const char* const kOk = "OK";
constexpr float kBandWidth = 800.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kBandDepth = -10.0f;

const SWindowButton kOkButton{kOk,        300.0f,        CSlidingBandScreen::kBandHeight,
                              110.0f,     "ButtonCross", "",
                              0xFFFFFFFF, 58.0f,         52.0f,
                              1.0f,       1.0f,          1.0f,
                              0.0f,       0.0f,          {QLMPlatform::KEY_ENTER}};

} // namespace

CSlidingBandScreen::CSlidingBandScreen(std::uint32_t bandColor)
{
    // An untextured sprite has its hot spot at its corner, so the band hangs from the window's
    // position across the whole screen.
    auto* band = new CSpriteEntity();
    band->SetParent(this);
    band->SetSpriteFromTexture("");
    band->m_nColor = bandColor;
    band->SetDepth(kBandDepth);
    band->SetScaleX(kBandWidth);
    band->SetScaleY(kBandHeight);
    // The window stands at x 400, so -400 puts the band's left edge at 0 and, 800 wide, its right
    // edge at 800.
    band->SetPosition(-kBandWidth / 2, 0.0f);
    AddWindowEntity(band);

    m_pOkButton = AddWindowButton(kOkButton, this, *this);
    if (EntityManager* manager = ManagerOf(*this))
        manager->PushScreen(this);
    // At y -130 a band 130 high ends exactly at the top edge of the screen. This must come before
    // SlideIn, which takes its starting height from the current position.
    SetWorldPosition(kBandWidth / 2, -kBandHeight);
    SlideIn();
    PlayWindowSound("WindowCreate");
}

void CSlidingBandScreen::Update(float /*dt*/)
{
    // An effector pauses itself at its end.
    if (m_pSlideIn && m_pSlideIn->m_bPaused)
    {
        m_pSlideIn->Kill();
        // Forgotten as it is killed, so that a later SlideIn does not reach for an effector that
        // is gone.
        m_pSlideIn = nullptr;
    }
    if (m_pSlideOut && m_pSlideOut->m_bPaused)
    {
        m_pSlideOut = nullptr;
        if (EntityManager* manager = ManagerOf(*this))
            manager->RemoveScreen(this);
        Kill();
    }
}

// A window deleted by the manager's sweep may be activated on its way out, after its button.
void CSlidingBandScreen::OnActivate()
{
    Resume();
    if (CMyButtonEntity* ok = LiveDescendant(*this, m_pOkButton))
        ok->Resume();
}

// The slide-out runs off the stack.
void CSlidingBandScreen::OnDeactivate()
{
    // Pausing the window would also hold up the child effector that is carrying it out.
    if (m_pSlideOut)
        return;
    Pause();
    if (CMyButtonEntity* ok = LiveDescendant(*this, m_pOkButton))
        ok->Pause();
}

void CSlidingBandScreen::Reappear()
{
    Show();
    SetWorldPosition(kBandWidth / 2, -kBandHeight);
    SlideIn();
}

void CSlidingBandScreen::OnButtonPress(const std::string& name)
{
    PlayWindowSound("ButtonPress");
    // A second press clicks but starts no new slide, which would run another 130 pixels from
    // wherever the band had got to.
    if (name != kOk || m_pSlideOut)
        return;
    SlideOut();
}

void CSlidingBandScreen::OnButtonOver(const std::string& /*name*/)
{
    PlayWindowSound("MouseOver");
}

void CSlidingBandScreen::SlideIn()
{
    m_pSlideIn = Slide(m_pSlideIn, kBandHeight);
}

void CSlidingBandScreen::SlideOut()
{
    m_pSlideOut = Slide(m_pSlideOut, -kBandHeight);
}

// Kills the earlier slide first, so that two tracks do not drive the height at once. The new one
// runs from the present height: from -130 with a distance of 130 it ends at 0.
CAnimationEffector* CSlidingBandScreen::Slide(CAnimationEffector* previous, float distance)
{
    if (previous)
        previous->Kill();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return nullptr;
    auto* slide = new CAnimationEffector();
    slide->SetParent(this);
    slide->m_nMode = 0;
    slide->AddKey(CAnimationEffector::TRACK_Y, 0.0f, m_fY);
    slide->AddKey(CAnimationEffector::TRACK_Y, kSlideSeconds, m_fY + distance);
    slide->Start();
    manager->AddEntity(slide);
    return slide;
}

} // namespace QLMFramework
