#pragma once

#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/Listeners.h"

#include <memory>
#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CSprite;
class CTimer;

// The give-up button of a mini-game: it starts deaf to the mouse and its hotkeys, fills with a
// coloured overlay one sixth of a pixel every tenth of a second, pulses once full and can be
// pressed three seconds later, about 85 seconds after its looks were set. Its timers are its
// children, so hiding and pausing the button stops the filling with it.
class CSkipButtonEntity : public CMyButtonEntity, public CTimerListener
{
public:
    // Not updatable until enabled: hotkeys and the mouse are read in the button's own update.
    CSkipButtonEntity(const std::string& name, CButtonListener* listener);
    // A mini-game screen's button in its top left corner, Escape its hotkey, not yet handed to the
    // entity manager: "SKIP" and filling in a game of the island, "EXIT" and clickable at once in a
    // game from the main menu's list, which costs nothing to leave. The owner sets its depth.
    static CSkipButtonEntity* MakeFor(CEntity& screen, CButtonListener* listener, const std::string& name,
                                      float captionScale, float captionY);
    ~CSkipButtonEntity() override;

    // The button's update, then the end of a finished pulse.
    void Update(float dt) override;
    // The button; while filling or pulsing, the overlay and the caption once more over it.
    void Render() override;
    // "update_skip" runs the next fill step; other messages are ignored.
    virtual void OnMessage(const std::string& name, int value);
    void OnTimer(int timerId, int eventId) override;

    // The button's looks, then the overlay cut from the same texture, and the first fill step at
    // once. The owner places the button and sets its caption and hotkeys.
    void SetSprites(const std::string& spriteName);
    // Clickable at once, from any state; the overlay is gone from then on.
    void Enable();

    // The overlay's width in pixels.
    float GetFill() const { return m_fFill; }
    // Filling, or pulsing before it can be pressed.
    bool IsFilling() const;

private:
    void StepFill();
    // A new step timer with the one event, replacing the old one.
    void StartStepTimer(int eventId, float seconds);
    void DropStepTimer();
    void StartPulse();
    void DrawOverlayCaption();

    std::unique_ptr<CSprite> m_pOverlay;
    float m_fFill = 0.0f;
    float m_fFillSpeed = 100.0f;
    // Children: they die with the button.
    CEntityRef<CTimer> m_pStepTimer;
    CEntityRef<CAnimationEffector> m_pPulse;
};

} // namespace QLMFramework
