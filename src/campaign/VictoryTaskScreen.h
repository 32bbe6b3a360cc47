#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/Listeners.h"

#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CMyButtonEntity;
class CSpriteEntity;

// The task-won window: a pale band with the win text that slides down from the top of the screen
// and back up when its OK button is pressed. It sits on the screen stack while it shows, so the
// island waits.
class CVictoryTaskScreen : public CEntity, public CButtonListener
{
public:
    // Pushes the window on the screen stack, starts the slide-in and clears the task-shown mark of
    // the active profile. The island screen then sets layer 35 and hands it to the entity manager.
    CVictoryTaskScreen();

    // Ends the slides: after the slide-out the window leaves the screen stack and dies.
    void Update(float dt) override;
    // The text along the band, at the window's position.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // "OK" (or Enter) starts the slide-out.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

private:
    // Moves the window 130 pixels down (or up) from where it is, over one second.
    CAnimationEffector* Slide(float distance);

    // Children: they die with the window.
    CSpriteEntity* m_pBand = nullptr;
    CMyButtonEntity* m_pOkButton = nullptr;
    // Null before they start and once they are over.
    CAnimationEffector* m_pSlideIn = nullptr;
    CAnimationEffector* m_pSlideOut = nullptr;
};

} // namespace QLMFramework
