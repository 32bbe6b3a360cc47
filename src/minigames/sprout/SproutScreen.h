#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "gamedata/Cargo.h"
#include "minigames/frame/FieldScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimationEffector;
class CBestTextEntity;
class CMyButtonEntity;
class CPieceEntity;

// One level of the sprout game: the grid of pieces read from the level file, the sprout growing
// from the seed through every pair of facing ends from the first click on, and the result once it
// fills the flower cell or runs into a dead end. With a game controller the score (two a second of
// play) becomes experience and the units picked up on the way go into the stock.
class CMiniGame_1_Screen : public CScreenEntity,
                           public CButtonListener,
                           public CQuestionListener,
                           public CFieldListener
{
public:
    // Fades in, pushes itself on the screen stack and makes its field, sky, butterflies and start
    // text. The opener then sets layer 40, the field's level number, calls LoadLevel and hands the
    // screen to the entity manager.
    explicit CMiniGame_1_Screen(const std::string& name);
    ~CMiniGame_1_Screen() override;

    // Clicks turn the piece under the mouse; from the first click on the sprout grows and moves on
    // from a full piece to the neighbour that faces it. Nothing once the level has ended.
    void Update(float dt) override;
    // The background and the panel; the pieces are drawn by the entity tree over it.
    void Render() override;
    // Under a window (rules, result) the screen and its pieces stand still.
    void OnActivate() override;
    void OnDeactivate() override;

    // Back (or Esc) leaves at once, without a question.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // "WinScreen" either way and "Q_ESCAPE_MINI_GAME" with yes close the level and open the start
    // screen, through the controller when there is one.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    // Reads the level file of the field's level number, scrambles the pieces and turns the first
    // piece towards the seed. A level number without a file builds nothing.
    void LoadLevel();
    // The level reader's calls. Pieces in the cells kept stay.
    void ResizeGrid(int columns, int rows);
    void CreatePiece(int column, int row, int role, int type);
    // Nothing for an empty cell or one outside the grid.
    void SetBonus(int column, int row, const std::string& key);
    // Null for an empty cell or a point outside the grid.
    CPieceEntity* GetPieceAt(float column, float row) const;
    // What the first click does besides turning a piece: the invitation goes and the sprout grows
    // from then on.
    void Start();
    // The result window "WinScreen"; a win pays the score and the units with a controller.
    void ShowResult(bool won);
    void CreateField();

    int GetColumnCount() const { return static_cast<int>(m_Grid.size()); }
    int GetRowCount() const { return m_Grid.empty() ? 0 : static_cast<int>(m_Grid.front().size()); }
    CFieldScreen* GetField() const { return m_pField; }
    CPieceEntity* GetCurrentPiece() const { return m_pCurrent; }
    // Each null once gone.
    CMyButtonEntity* GetBackButton() const;
    CBestTextEntity* GetStartText() const;
    const SCargo& GetCargo() const { return m_Cargo; }
    float GetScore() const { return m_fScore; }
    bool IsStarted() const { return m_bStarted; }
    bool IsWon() const { return m_bWon; }
    bool IsLost() const { return m_bLost; }

    // Written by the level reader.
    float m_fSpeed = 10.0f;
    float m_fCentreX = 400.0f;
    float m_fCentreY = 300.0f;

private:
    // Turns the piece under the mouse, if any, and starts the growth.
    void HandleClick();
    // The current piece is full: the flower wins, a facing neighbour takes the sprout on, anything
    // else loses.
    void MoveOn(float excess);
    void Win();
    // Takes the piece's bonus once: it floats up, and with a controller goes into the cargo.
    void CollectBonus(CPieceEntity& piece);
    bool FindCell(const CPieceEntity& piece, int& column, int& row) const;
    void RenderPanel(float alpha);

    CEntityRef<CMyButtonEntity> m_pBackButton;
    bool m_bLost = false;
    bool m_bWon = false;
    bool m_bStarted = false;
    float m_fScore = 0.0f;
    CFieldScreen* m_pField = nullptr;
    CEntityRef<CBestTextEntity> m_pStartText;
    SCargo m_Cargo;
    // Columns of rows; the pieces are children owned by the entity manager.
    std::vector<std::vector<CPieceEntity*>> m_Grid;
    CPieceEntity* m_pCurrent = nullptr;
};

// "+1 wood" and the like, fading in over a collected piece, rising 50 pixels and fading out; it
// kills itself at the end.
class CTextBonusEntity : public CEntity
{
public:
    CTextBonusEntity(float x, float y, const std::string& key);
    ~CTextBonusEntity() override;

    void Update(float dt) override;
    void Render() override;

    const std::string& GetKey() const { return m_sKey; }

private:
    std::string m_sKey;
    CEntityRef<CAnimationEffector> m_pEffector;
};

// Opens level number level (from 0) of the sprout list as both openers do: the screen "sprout" on
// layer 40 with the level read, handed to the entity manager. Null without an entity manager. A
// level the list lacks opens an empty grid that Back leaves.
CMiniGame_1_Screen* OpenSproutLevel(std::int32_t level);

} // namespace QLMFramework
