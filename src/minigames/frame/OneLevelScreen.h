#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CSkipButtonEntity;
class CSpriteEntity;
class CTimer;

// The base of the single-level mini-games (footprints, sliding board, compare): the background,
// the Skip button with its give-up question, the win window with its reward and the way back to
// the island, or without a game controller to the screen below. The derived screen adds the board
// and decides when the picture is solved.
class COneLevelScreen : public CScreenEntity,
                        public CButtonListener,
                        public CQuestionListener,
                        public CTimerListener
{
public:
    // Builds the Skip button (clickable at once and reading "EXIT" without a game controller),
    // pushes itself on the screen stack and fades in. The opener sets the layer and hands it to
    // the entity manager.
    explicit COneLevelScreen(std::int32_t miniGame);
    ~COneLevelScreen() override;

    // The fade only; derived screens call it first in their own update.
    void Update(float dt) override;
    // Draws nothing itself: the background, the board and the button are children.
    void Render() override;
    // Plays the windows' music and lets the game run again.
    void OnActivate() override;
    // The game stands still under a question or the win window; a closing screen fades on.
    void OnDeactivate() override;
    // Derived screens pass every press here before their own handling. A screen that is closing
    // takes no more presses.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // "WinScreen" and a yes to "Q_ESCAPE_MINI_GAME" close the game and, with a game controller,
    // open the island.
    void OnQuestionAnswer(const std::string& question, bool yes) override;
    // Only the win timer's event opens the win window.
    void OnTimer(int timerId, int eventId) override;

    // The message "WinScreen" one layer above the game; with a game controller it pays the
    // experience at once, before the player reads it.
    virtual void ShowWin();
    // The named resource sprite, copied, full-screen behind everything else; replaces the old one.
    void SetBackground(const std::string& spriteName);
    // After a win: the button is gone and its filling stops.
    void HideSkipButton();

    std::int32_t GetMiniGame() const { return m_nMiniGame; }
    // Each null once gone.
    CSkipButtonEntity* GetSkipButton() const;
    CSpriteEntity* GetBackground() const;
    // True from the moment a solved game starts waiting for its win window.
    bool HasWinTimer() const;

protected:
    // A solved game shows its win window after the delay; nothing when the timer already runs.
    void StartWinTimer(float seconds);

    // A child, made by StartWinTimer; it stays after its event, so that the game knows it is won.
    CEntityRef<CTimer> m_pWinTimer;

private:
    // Children: they die with the screen.
    CEntityRef<CSpriteEntity> m_pBackground;
    CEntityRef<CSkipButtonEntity> m_pSkip;
    std::int32_t m_nMiniGame;
};

} // namespace QLMFramework
