#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "world/PlayerAttention.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CMyButtonEntity;
class CPanelTaskEntity;
class CTwigEntity;

// The window that announces the current task over the island: the task panel over a flowered
// backdrop with swaying twigs. It sits on the screen stack, so the island and its task test wait
// while it is open; its OK button starts the task and closes it.
class CNewTaskScreen : public CScreenEntity, public CButtonListener, public CUnaskedWindow
{
public:
    // Loads the window's resource group, pushes the window on the screen stack and fades it in.
    // The island screen then sets layer 35 and the position (400, 300) and hands the window to the
    // entity manager.
    CNewTaskScreen();
    // Frees the window's resource group.
    ~CNewTaskScreen() override;

    // Fades; once fully shown, offers the tutorial's two lessons on this window above it.
    void Update(float dt) override;
    // The backdrop at the window's position and the strips beside and below it; the task panel,
    // the twigs, the corners and the button draw themselves over it, the twigs under the panel.
    void Render() override;
    // Nothing once the window is closing.
    void OnActivate() override;
    void OnDeactivate() override;
    // "OK" (or Enter), unless the lesson on the materials is still to come: the task is marked as
    // shown on the active profile, its start commands run, the game is saved and the window fades
    // out, off the screen stack.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // New-task windows open right now.
    static int GetOpenCount() { return s_nOpenCount; }
    // Children; they die with the window.
    const std::vector<CTwigEntity*>& GetTwigs() const { return m_Twigs; }

    bool IsGoing() override { return m_bClosing; }
    void Reappear() override;
    // The boards: the backdrop and its flowers lie over the whole screen, under the player's aim.
    bool IsOnFrame(float x, float y) override;

private:
    static int s_nOpenCount;

    CMyButtonEntity* m_pOkButton = nullptr; // a child; dies with the window
    CPanelTaskEntity* m_pPanel = nullptr;   // a child; dies with the window
    std::vector<CTwigEntity*> m_Twigs;
};

} // namespace QLMFramework
