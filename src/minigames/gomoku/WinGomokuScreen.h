#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <array>
#include <string>

namespace QLMFramework
{

class CBestTextEntity;
class CMyButtonEntity;
class CWindowEntity;

// The result of a gomoku game: a framed text with OK (Enter). OK closes the window, takes it off
// the screen stack and then answers the owner yes under the window's name.
class CWinGomokuScreen : public CScreenEntity, public CButtonListener
{
public:
    // Builds the frame and OK, pushes itself on the screen stack and fades in. The creator sets the
    // text and the layer and hands it to the entity manager. The owner must outlive the window.
    CWinGomokuScreen(const std::string& name, CQuestionListener* owner);
    ~CWinGomokuScreen() override;

    void OnActivate() override;
    // A closing window is left to its fade-out.
    void OnDeactivate() override;
    // A closing window takes no more presses: a second Enter must not answer twice.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Replaces the text: one already made, drawn as it stands, wrapped to the frame, its top line
    // at the offset from the window's middle.
    void SetText(const std::string& text, float x, float y);
    CBestTextEntity* GetText() const { return m_pText; }
    CMyButtonEntity* GetOkButton() const { return m_pOk; }

private:
    // What pauses while another window is on top.
    std::array<CEntity*, 2> GetParts() const;

    CQuestionListener* m_pOwner;
    // Children: they die with the window. The window carries the frame, OK and the text.
    CWindowEntity* m_pWindow = nullptr;
    CMyButtonEntity* m_pOk = nullptr;
    CBestTextEntity* m_pText = nullptr;
};

} // namespace QLMFramework
