#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <array>
#include <string>

namespace QLMFramework
{

class CFont;
class CMyButtonEntity;
class CSpriteEntity;
class CWindowEntity;

// The main menu's question whether to go on with the last game. NO asks once more before the saved
// game is given up: the owner hears yes to go on, no once the game is given up, and nothing at all
// when the player leaves with Esc.
class CQuestionContScreen : public CScreenEntity, public CButtonListener, public CQuestionListener
{
public:
    // Builds the framed window with YES and NO (no keys of their own), pushes it on the screen stack
    // and fades it in. The creator sets the layer and hands it to the entity manager.
    CQuestionContScreen(const std::string& name, CQuestionListener* owner);
    ~CQuestionContScreen() override;

    // The fades, then Esc while the question is on top: it closes without an answer.
    void Update(float dt) override;
    // The question text over the frame; the frame and the buttons draw themselves.
    void Render() override;
    void OnActivate() override;
    // The buttons ignore the mouse while the confirmation, or any other window, is on top.
    void OnDeactivate() override;
    // YES answers the owner and closes the window; NO opens the confirmation over it.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // The confirmation's answer, heard while the confirmation is still on top: yes gives the game up
    // and closes this window too; no leaves this window on top again.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

private:
    // What pauses while another window is on top.
    std::array<CEntity*, 3> GetParts() const;
    bool IsOnTop() const;

    CQuestionListener* m_pOwner;
    // Children: they die with the window. The anchor carries the frame and the buttons.
    CWindowEntity* m_pAnchor = nullptr;
    CSpriteEntity* m_pFrame = nullptr;
    CMyButtonEntity* m_pYes = nullptr;
    CMyButtonEntity* m_pNo = nullptr;
    CFont* m_pFont = nullptr; // the registry's, shared
};

} // namespace QLMFramework
