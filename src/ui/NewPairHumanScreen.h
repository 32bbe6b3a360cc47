#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>

namespace QLMFramework
{

class CWindowEntity;

// The message that a new couple has come to the island, with an OK button. Modal: it sits on the
// screen stack from its construction until its OK, so the island waits meanwhile; it fades out off
// the stack.
class CNewPairHumanScreen : public CScreenEntity, public CButtonListener
{
public:
    // Pushed on the screen stack on layer 39, fading in from 0.2. The opener hands it to the
    // entity manager.
    CNewPairHumanScreen();
    // Leaves the screen stack. While the running game's island still waits to show the basket's
    // hint, it queues the hint on the eating panel after it.
    ~CNewPairHumanScreen() override;

    // The message over the frame; the frame and the button draw themselves.
    void Render() override;
    // Both do nothing once the window is dead; the pause, once it is closing.
    void OnActivate() override;
    void OnDeactivate() override;
    // Only "OK" closes the window; other names are not its buttons.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

private:
    CEntityRef<CWindowEntity> m_pFrame; // a child, the parent of the background and the OK button
};

} // namespace QLMFramework
