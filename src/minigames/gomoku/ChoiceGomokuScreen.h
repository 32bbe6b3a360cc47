#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>

namespace QLMFramework
{

class CAnimEntity;
class CMyButtonEntity;
class CSpriteEntity;
class CWindowEntity;

// A dinosaur to pick in the gomoku side choice: the icon grows under the mouse and shrinks while
// pressed. A press stays pressed, its listener deaf to the mouse passing over, until its window
// lets it go: the two icons of the window behave as a pair of radio buttons.
class CIconGomokuButton : public CGUIEntity
{
public:
    // The listener is not owned and must outlive the button.
    CIconGomokuButton(const std::string& name, CButtonListener* listener);
    ~CIconGomokuButton() override;

    // The mouse, then the icon's size.
    void Update(float dt) override;
    // The icon and the mark are children and draw themselves.
    void Render() override {}
    void OnMouseOver(bool over) override;
    // The press only; releases are dropped.
    void OnLeftButton(bool down) override;

    // The icon becomes a still copy of the resource animation of that name.
    void SetIcon(const std::string& animation);
    // A spinning, pulsing light behind the icon, or none.
    void SetSelected(bool selected);
    void SetPressed(bool pressed) { m_bPressed = pressed; }
    bool IsPressed() const { return m_bPressed; }
    bool IsSelected() const;
    CAnimEntity* GetIcon() const;

private:
    CButtonListener* m_pListener;
    // Children: they die with the button.
    CEntityRef<CSpriteEntity> m_pMark;
    CEntityRef<CAnimEntity> m_pIcon;
    bool m_bOver = false;
    bool m_bPressed = false;
};

// The gomoku side choice: the player's dinosaur, the dagger or the zero, PLAY and EXIT. Each pick
// answers the owner "SetChip" (yes for the dagger); PLAY closes the window and answers it with the
// window's name, EXIT or Esc closes it and answers "Q_ESCAPE_MINI_GAME" yes: the game is left.
class CChoiceGomokuScreen : public CScreenEntity, public CButtonListener
{
public:
    // Builds the window on layer 50 with the dagger picked (the owner hears it at once), pushes it
    // on the screen stack and fades in; the game counts as open for the player from now on. The
    // creator hands it to the entity manager. The owner must outlive the window.
    CChoiceGomokuScreen(const std::string& name, CQuestionListener* owner);
    ~CChoiceGomokuScreen() override;

    // The title; the window and its buttons draw themselves.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // A closing window takes no more presses: a second PLAY would start a second board.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    CWindowEntity* GetWindow() const { return m_pWindow; }
    CMyButtonEntity* GetPlayButton() const { return m_pPlay; }
    CMyButtonEntity* GetExitButton() const { return m_pExit; }
    CIconGomokuButton* GetDagger() const { return m_pDagger; }
    CIconGomokuButton* GetZero() const { return m_pZero; }

private:
    CIconGomokuButton* AddIcon(const std::string& name, const std::string& animation, float x);
    // Selects the one icon, lets the other go and answers the owner.
    void Pick(CIconGomokuButton* picked, CIconGomokuButton* other, bool dagger);

    CQuestionListener* m_pOwner;
    // Children: they die with the window. The window carries the frame, PLAY and the icons; EXIT
    // stands in the screen's corner.
    CWindowEntity* m_pWindow = nullptr;
    CMyButtonEntity* m_pPlay = nullptr;
    CMyButtonEntity* m_pExit = nullptr;
    CIconGomokuButton* m_pDagger = nullptr;
    CIconGomokuButton* m_pZero = nullptr;
};

} // namespace QLMFramework
