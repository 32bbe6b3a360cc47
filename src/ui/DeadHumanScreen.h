#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/Listeners.h"

#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CMyButtonEntity;

// The notice that a person of the tribe has died: a pale band with the text between two illness
// smileys that slides down from the top edge of the screen and back up when its cross is pressed.
// It sits on the screen stack while it shows, so the island waits.
class CDeadHumanScreen : public CEntity, public CButtonListener
{
public:
    // Pushes the window on the screen stack just above the screen and starts the slide-in. The
    // creator sets layer 35 and hands it to the entity manager.
    CDeadHumanScreen();

    // Ends the slides: after the slide-out the window leaves the screen stack and dies.
    void Update(float dt) override;
    // The text along the band and the smileys beside it.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // "OK" (or Enter) starts the slide-out.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // 130 pixels down (or up) from where the window is, over one second; each replaces its own
    // earlier slide.
    void SlideIn();
    void SlideOut();

private:
    // Null without an entity manager to own it.
    CAnimationEffector* Slide(CAnimationEffector* previous, float distance);

    // A child: it dies with the window, as does the band.
    CMyButtonEntity* m_pOkButton = nullptr;
    // Null before they start and once they are over.
    CAnimationEffector* m_pSlideIn = nullptr;
    CAnimationEffector* m_pSlideOut = nullptr;
};

} // namespace QLMFramework
