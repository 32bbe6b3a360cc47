#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "world/PlayerAttention.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CMyButtonEntity;

// A notice on a pale band across the screen that slides down from the top edge and back up when
// its cross (or Enter) is pressed. It sits on the screen stack while it shows, so the island waits;
// once its cross is pressed it goes off the stack (the owner of the player's attention hands the
// island back), and after the slide-out the window dies. Subclasses draw the notice along the band.
// It always comes unasked.
class CSlidingBandScreen : public CEntity, public CButtonListener, public CUnaskedWindow
{
public:
    static constexpr float kBandHeight = 130.0f;

    // Pushes the window on the screen stack just above the screen, starts the slide-in and plays
    // "WindowCreate". The creator sets the layer and hands it to the entity manager.
    explicit CSlidingBandScreen(std::uint32_t bandColor);

    void Update(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;
    // "OK" starts the slide-out.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // 130 pixels down (or up) from where the window is, over one second; each replaces its own
    // earlier slide.
    void SlideIn();
    void SlideOut();

    bool IsGoing() override { return m_pSlideOut != nullptr; }
    // Slides in again from above the screen.
    void Reappear() override;
    bool IsOnFrame(float x, float y) override { return IsOnControlsOrPictures(*this, x, y); }

private:
    // Null without an entity manager to own it.
    CAnimationEffector* Slide(CAnimationEffector* previous, float distance);

    // A child: it dies with the window, as does the band.
    CEntityRef<CMyButtonEntity> m_pOkButton;
    // Null before they start and once they are over.
    CAnimationEffector* m_pSlideIn = nullptr;
    CAnimationEffector* m_pSlideOut = nullptr;
};

} // namespace QLMFramework
