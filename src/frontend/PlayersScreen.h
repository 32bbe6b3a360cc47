#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <array>
#include <string>

namespace QLMFramework
{

class CListboxEntity;
class CMyButtonEntity;
class CRefTextEntity;
class CSpriteEntity;
class CWindowEntity;

// The player list: the profiles by name with the active one selected. OK makes the selected one
// active, DELETE removes it after a question, "New player" opens the profile creation. OK is the
// only way out, and the only thing the owner hears of.
class CPlayersScreen : public CScreenEntity,
                       public CButtonListener,
                       public CListboxListener,
                       public CQuestionListener
{
public:
    // Builds the window with the filled list, pushes itself on the screen stack and fades in. The
    // opener sets the layer and hands it to the entity manager; the owner is not owned.
    CPlayersScreen(const std::string& name, CQuestionListener* owner);
    ~CPlayersScreen() override;

    // The title above the list; the controls draw themselves.
    void Render() override;
    // Both leave a closing window as it is: paused, it would never end its fade-out and die.
    void OnActivate() override;
    void OnDeactivate() override;
    // A closing window takes no more presses: a second Enter must not choose twice.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // A yes to the delete question deletes the selected player; the profile creation's answer
    // refreshes the list. Nothing else is heard, the closed message about six players included.
    void OnQuestionAnswer(const std::string& name, bool yes) override;

    // One row a profile, in the profiles' order; the active profile's row is selected.
    void RefreshList();
    // The profile creation, above this window.
    void OpenNameScreen();

    CWindowEntity* GetWindow() const { return m_pWindow; }
    CListboxEntity* GetList() const { return m_pList; }

private:
    // What pauses while another window is on top, the window itself first.
    std::array<CEntity*, 6> GetParts();

    // Children: they die with the window. The window carries the backdrop and the controls.
    CWindowEntity* m_pWindow = nullptr;
    CRefTextEntity* m_pNewProfile = nullptr;
    CMyButtonEntity* m_pOk = nullptr;
    CMyButtonEntity* m_pDelete = nullptr;
    CListboxEntity* m_pList = nullptr;
    CSpriteEntity* m_pBackdrop = nullptr;
    CQuestionListener* m_pOwner;
};

} // namespace QLMFramework
