#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>

namespace QLMFramework
{

class CMyButtonEntity;

// The window that announces the current task over the island. It sits on the screen stack, so
// the island and its task test wait while it is open; its OK button closes it.
class CNewTaskScreen : public CScreenEntity, public CButtonListener
{
public:
    // Loads the window's resource group, pushes the window on the screen stack and fades it in,
    // and marks the task as shown on the active profile. The island screen then sets layer 35 and
    // the position (400, 300) and hands the window to the entity manager.
    CNewTaskScreen();
    // Frees the window's resource group, runs the current task's start commands and saves the
    // game; the entity manager has taken the window off the screen stack, so the island goes on.
    ~CNewTaskScreen() override;

    // The backdrop at the window's position, the heading and the text, and the strip below.
    void Render() override;
    // Nothing once the window is closing.
    void OnActivate() override;
    void OnDeactivate() override;
    // "OK" (or Enter) closes the window: fade-out, then dead.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // New-task windows open right now.
    static int GetOpenCount() { return s_nOpenCount; }

private:
    static int s_nOpenCount;

    CMyButtonEntity* m_pOkButton = nullptr; // a child; dies with the window
};

} // namespace QLMFramework
