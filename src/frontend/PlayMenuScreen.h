#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CMyButtonEntity;
class CWindowEntity;

// The small window that interrupts a running island game. It sits on the screen stack, so the
// island waits below it; "continue" (or Esc) takes it off again and lets the game go on, the
// options and the help book open above it, "exit" leaves the game, saved, for the main menu.
class CPlayMenuScreen : public CScreenEntity, public CButtonListener
{
public:
    // Loads the menu's resource group, builds the window and its buttons, pushes the menu on the
    // screen stack and fades it in. The island screen names it "MENU", sets layer 45 and hands it
    // to the entity manager.
    explicit CPlayMenuScreen(const std::string& name);
    // Frees the menu's resource group.
    ~CPlayMenuScreen() override;

    // The fade; once fully shown, the program may be suspended again while its window is inactive
    // (losing the focus opens the menu and keeps the program running until then).
    void Update(float dt) override;
    // Also shows the menu again if it was hidden.
    void OnActivate() override;
    // Nothing in the menu reacts while a window opened from it is on top.
    void OnDeactivate() override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

private:
    // Above the menu, which waits below until the window goes.
    void OpenWindow(CScreenEntity* window);

    // Children: they die with the menu. The window carries the buttons.
    CWindowEntity* m_pWindow = nullptr;
    std::vector<CMyButtonEntity*> m_Buttons;
};

} // namespace QLMFramework
