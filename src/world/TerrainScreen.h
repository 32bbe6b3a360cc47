#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

class CHumanEntity;
class CInfoHumanScreen;
class CMovePointerEntity;
class CMyButtonEntity;
class CObject;
class CPanelScreen;
class CPlayerAttention;
class CStatusObjectEntity;
class CTaskButtonEntity;
class CTerrainEntity;
class CTimer;

// The screen of a running game: it makes the island world and everything the player works with
// around it (the bottom bar's buttons, the person buttons, the task and skip-tutorial buttons, the
// resource panel and the edge arrows), opens the game's windows and saves the game on a timer.
class CTerrainScreen : public CScreenEntity, public CButtonListener, public CTimerListener
{
public:
    static constexpr int kTaskTimerId = 15;
    static constexpr int kSaveTimerId = 16;
    static constexpr int kTimerEvent = 101;
    static constexpr float kTaskTimerSeconds = 9.0f;
    // Seconds of island time, not counting the time a window covers the island.
    static constexpr float kSaveSeconds = 180.0f;

    // Builds the world, buttons, panel, timers and arrows, and pushes itself on the screen stack
    // (so it is activated at once). The creator sets layer 30 and hands it to the entity manager.
    explicit CTerrainScreen(const std::string& name);
    // Only hosts a world made elsewhere, which its maker puts in m_pWorld: nothing is built but the
    // owner of the player's attention, it is never updated and it stays off the screen stack. Tests
    // of the island's parts use it.
    CTerrainScreen();
    // The game controller forgets its island screen and the current task is dropped. The
    // skip-tutorial button, which the controller holds, dies too: it would call a listener that
    // is gone.
    ~CTerrainScreen() override;

    // The fade, the arrow keys, the task button and the info windows that follow the selection;
    // dt is scaled.
    void Update(float dt) override;
    // The top of the screen stack again: music, and everything the deactivation paused goes on;
    // the save countdown continues where it stopped.
    void OnActivate() override;
    // A window came on top: the island and the buttons wait.
    void OnDeactivate() override;
    // Fades out and dies, with every hint window the world keeps open.
    void Close() override;
    // Writes the island into the active profile's save file and the profile file after it; the
    // profile counts as having a saved game only once the island was written. A failure is noted
    // for the player to hear of once. Nothing without an active profile.
    void SaveGame();

    // The buttons' handler. A press ends a building placement; while the screen fades it does
    // nothing else.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // 15: announce the task; 16: save the game.
    void OnTimer(int timerId, int eventId) override;

    // Kind 0 a new-task window, 1 the victory window; forced by the "Task" button. False when the
    // window may not open now; an unforced victory waits until the task's window has been seen.
    // Unforced, each comes unasked, when the owner of the player's attention lets it.
    bool OpenTaskWindow(int kind, bool forced);
    // The task timer starts anew: the next new-task window is asked for in 9 seconds.
    void ScheduleTaskWindow();
    // The tool's window, which comes unasked in its turn.
    void OpenTakeToolsWindow(std::int32_t tool);
    // The owner of the player's attention on this island.
    CPlayerAttention* GetAttention() const;
    // Around the campaign's full-screen displays.
    void HideButtons();
    void ShowButtons();
    void ShowHumanInfo(CHumanEntity& person);
    void CloseHumanInfo();
    // The full window of the person the info shows; nothing without one.
    void OpenHumanWindow();
    void OpenGameMenu();
    void ShowObjectInfo(CObject& object);
    void CloseObjectInfo();
    // The walker after the one the info shows, round the list; none when that one is inside a
    // building or there is no info.
    CHumanEntity* GetNextHuman() const;
    bool IsMouseOverTaskButton() const;
    // Over the task button or the skip-tutorial button while it shows: a press there is the
    // button's, never the island's, and the edge beneath does not scroll.
    bool IsMouseOverButton() const;
    // Over one of the panel's buttons that shows, or the skip-tutorial button.
    bool IsMouseOverPanelButton() const;
    // Over the Menu button, whether or not a window covers the island.
    bool IsMouseOverMenuButton() const;
    // An edge arrow scrolls the view at the player's mouse.
    bool IsEdgeArrowScrolling() const;
    bool IsAnyHumanSelected() const;

    // Each is none while it is not open (or gone).
    CInfoHumanScreen* GetHumanInfo() const;
    CStatusObjectEntity* GetObjectInfo() const;
    CMyButtonEntity* GetDestroyButton() const;
    CMyButtonEntity* GetNextHumanButton() const;
    CMyButtonEntity* GetInfoButton() const;
    CPanelScreen* GetPanel() const;
    // A child of the game controller, which hint windows show while they are open.
    CMyButtonEntity* GetSkipTutorialButton() const;
    // Shows the skip-tutorial button while a hint window is open and no window of the island lies
    // over the screen, else hides it: under a window it would show through the window's frame or
    // band. Called as hint windows come and go and as the screen gains and loses the top.
    void ShowSkipTutorialButtonWhenWanted();
    // In the order of kEdgeArrows; null for an arrow that is gone.
    std::vector<CMovePointerEntity*> GetEdgeArrows() const;

    // The island world, a child of the screen.
    CTerrainEntity* m_pWorld = nullptr;

private:
    void CreateButtons();
    void ScrollByArrowKeys(float dt);
    void FollowSelectedHuman();
    void FollowSelectedObject();
    // The glide of "Locate" and "CurrHuman", the player's own.
    void GlideToHuman(const CHumanEntity& person);
    void PressMap();
    void PressBuild();
    void PressTools();
    void PressNextHuman();
    void PressCurrHuman();
    void SkipTutorial();

    // Every one of these is a child of the screen (the skip-tutorial button of the controller)
    // that the entity manager owns; each is checked for life before use.
    CEntityRef<CMyButtonEntity> m_pInfoButton;
    CEntityRef<CMyButtonEntity> m_pCurrHumanButton;
    CEntityRef<CMyButtonEntity> m_pNextHumanButton;
    CEntityRef<CTaskButtonEntity> m_pTaskButton;
    CEntityRef<CMyButtonEntity> m_pMenuButton;
    CEntityRef<CMyButtonEntity> m_pMapButton;
    CEntityRef<CMyButtonEntity> m_pBuildButton;
    CEntityRef<CMyButtonEntity> m_pToolsButton;
    CEntityRef<CMyButtonEntity> m_pDestroyButton;
    CEntityRef<CInfoHumanScreen> m_pHumanInfo;
    CEntityRef<CStatusObjectEntity> m_pObjectInfo;
    CEntityRef<CMyButtonEntity> m_pLocateButton;
    CEntityRef<CPanelScreen> m_pPanel;
    CEntityRef<CMyButtonEntity> m_pSkipTutorialButton;
    CEntityRef<CTimer> m_pTaskTimer;
    // The task timer came round and its window has not opened yet.
    bool m_bTaskWindowDue = false;
    CEntityRef<CTimer> m_pSaveTimer;
    std::vector<CEntityRef<CMovePointerEntity>> m_EdgeArrows;
    // Not a child: it runs whatever window covers the island.
    CEntityRef<CPlayerAttention> m_pAttention;
};

} // namespace QLMFramework
