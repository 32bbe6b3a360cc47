#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "minigames/frame/FieldScreen.h"

#include <string>

namespace QLMFramework
{

class CMyButtonEntity;
class CReplaceField;

// The screen a level of a board game is played on: the background and the level number, the "Menu"
// button that abandons the level, and the board, whose end it turns into the result window, the
// next level's unlocking and the way back to the level map. Modal from its construction. A screen
// entity only so that the controller can hold it among the mini-games' screens: it never fades.
class CTheGameScreen : public CScreenEntity,
                       public CButtonListener,
                       public CFieldListener,
                       public CQuestionListener
{
public:
    // Makes the "Menu" button and pushes the screen on the stack; the opener sets the layer and
    // hands the screen to the entity manager.
    explicit CTheGameScreen(const std::string& name);
    ~CTheGameScreen() override;

    // Called by the level reader right after it made the screen.
    virtual void OnCreated() = 0;

    // A screen whose level could not be read has no board: it leaves in its first update, as
    // "Menu" would.
    void Update(float dt) override;
    void Render() override;
    void Resume() override;
    void OnActivate() override;
    // Anything on top (a hint, a question, the result) stops the board with the screen.
    void OnDeactivate() override;

    // "Menu" (or Esc) closes the board without paying.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Kills the screen and, through the controller when there is one, opens the level map again.
    void OnFieldClosed() override;
    void OnLevelComplete() override;
    void OnLevelFailed() override;
    void OnTimeCounted() override;
    // The result window's OK closes the board.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    // The result window "WinScreen"; a won level unlocks the next one in the active profile.
    void ShowResult(bool won);
    // The board counts its unspent time down.
    void StartTimeCount();
    // Kills the board and forgets it.
    void RemoveField();

    CReplaceField* GetField() const { return m_pField; }
    CMyButtonEntity* GetMenuButton() const { return m_pMenu; }

protected:
    // A child of the screen, owned by the entity manager; forgotten before it is killed.
    CReplaceField* m_pField = nullptr;

private:
    // Closes the board, paying nothing; without one the screen goes at once.
    void LeaveLevel();

    // A child, owned by the entity manager.
    CMyButtonEntity* m_pMenu = nullptr;
};

// The match-three game screen; the level reader names it "Match3Screen".
class CMatch3Screen : public CTheGameScreen
{
public:
    explicit CMatch3Screen(const std::string& name);

    void OnCreated() override;
    // The board "ReplaceField" on layer 18, a child of the screen; replaces a board made before.
    CReplaceField* CreateField();
};

} // namespace QLMFramework
