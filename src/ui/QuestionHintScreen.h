#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <array>
#include <string>

namespace QLMFramework
{

class CMyButtonEntity;
class CSpriteEntity;
class CWindowEntity;

// The question whether the player wants the tutorial's hints: "YES", captioned with the help text,
// and "NO". The answer goes to the listener under the window's name, once; then the window leaves
// the screen stack at once and fades out.
class CQuestionHintScreen : public CScreenEntity, public CButtonListener
{
public:
    // Builds the frame and the buttons, pushes the window on the screen stack and fades it in. The
    // creator sets the layer and the text and hands it to the entity manager. The listener must
    // outlive the window's top of the stack.
    CQuestionHintScreen(const std::string& name, CQuestionListener* listener);
    ~CQuestionHintScreen() override;

    // The question text over the frame; the frame and the buttons draw themselves.
    void Render() override;
    void OnActivate() override;
    // The buttons ignore the mouse and their keys while another window is on top.
    void OnDeactivate() override;
    // "YES" (Enter) or "NO" (Esc) answers the listener; any press closes the window.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // A string-table key, looked up at every picture; a missing key shows no text.
    void SetText(const std::string& key) { m_sTextKey = key; }

private:
    // What pauses while another window is on top; parts already gone are left out.
    std::array<CEntity*, 3> GetLiveParts() const;

    CQuestionListener* m_pListener;
    // Children: they die with the window. The frame carries the background and the buttons.
    CEntityRef<CWindowEntity> m_pFrame;
    CSpriteEntity* m_pBackground = nullptr;
    CEntityRef<CMyButtonEntity> m_pYes;
    CEntityRef<CMyButtonEntity> m_pNo;
    std::string m_sTextKey;
};

} // namespace QLMFramework
