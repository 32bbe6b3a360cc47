#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>

namespace QLMFramework
{

class CGomokuField;
class CSkipButtonEntity;
class CWinGomokuScreen;

// The gomoku game: the background, the rules once per player, the choice of the player's dinosaur,
// the board with its Skip button, the result window that pays the eggs won, and the way back to the
// island, or without a game controller to the screen below.
class CGomokuScreen : public CScreenEntity, public CButtonListener, public CQuestionListener
{
public:
    // Holds the game's pictures while it runs, pushes itself on the screen stack, fades in and
    // plays the dagger side until the player chooses. The opener sets the layer and hands it to
    // the entity manager.
    explicit CGomokuScreen(const std::string& name);
    ~CGomokuScreen() override;

    // Once fully shown: the rules the first time, otherwise the side choice until there is a board.
    void Update(float dt) override;
    void Render() override;
    // Plays the windows' music and lets the game and a Skip button still in play run again; a
    // closing screen is left to its fade-out.
    void OnActivate() override;
    // The game stands still under a window.
    void OnDeactivate() override;
    // Skip: at once without a game controller, otherwise after the leave question.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // The choice window, the board, the result window and the leave question report here. Every
    // answer comes from inside their own handlers, so the screen may close from any of them.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    // The result window over the game, with the eggs the player's lines won; with a game controller
    // they go into the player's food at once.
    void ShowWin();

    // Null until the player has chosen a side.
    // Each null once gone.
    CGomokuField* GetBoard() const;
    CSkipButtonEntity* GetSkipButton() const;
    // Null once its OK was pressed.
    CWinGomokuScreen* GetResultWindow() const { return m_pResult; }
    const std::string& GetPlayerHatch() const { return m_sPlayerHatch; }
    const std::string& GetComputerHatch() const { return m_sComputerHatch; }
    const std::string& GetPlayerEgg() const { return m_sPlayerEgg; }
    const std::string& GetComputerEgg() const { return m_sComputerEgg; }

private:
    void StartBoard();
    void AddSkipButton();
    // Off the screen stack, fading out, and with a game controller the island opens again.
    void Leave();

    // Children: they die with the screen.
    CEntityRef<CSkipButtonEntity> m_pSkip;
    CEntityRef<CGomokuField> m_pBoard;
    // A screen of its own, on the stack above the game until its OK.
    CWinGomokuScreen* m_pResult = nullptr;
    std::string m_sPlayerHatch, m_sComputerHatch;
    std::string m_sPlayerEgg, m_sComputerEgg;
};

// As the game controller and the main menu's list open the game: named "gomoku", on the game's
// layer, handed to the entity manager. Null without an entity manager.
CGomokuScreen* OpenGomokuScreen();

} // namespace QLMFramework
