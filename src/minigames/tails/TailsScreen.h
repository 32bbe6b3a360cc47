#pragma once

#include "framework/util/d2dArray.h"
#include "kit/Geometry.h"
#include "minigames/frame/OneLevelScreen.h"
#include "minigames/tails/BttnTail.h"

#include <string>

namespace QLMFramework
{

class CAnimEntity;

// The sliding board: eight gem pieces of one carved picture on a three-by-three board with the
// centre left open, shuffled by a hundred slides. A click slides a piece next to the gap into it
// and shakes any other. Once every piece is home the stones sparkle, the centre gem lights up, and
// five seconds later the one-level screen shows the win.
class CTailsScreen : public COneLevelScreen
{
public:
    static constexpr int kBoardSize = 3;

    // Loads the game's pictures while it runs; the board starts shuffled.
    CTailsScreen();
    // Frees the game's pictures.
    ~CTailsScreen() override;

    // The rules once per player; until the game is won, tests every frame whether it is.
    void Update(float dt) override;
    // A tile's press slides it into the gap next to it or shakes it; nothing while a tile slides.
    void OnButtonPress(const std::string& name) override;

    // A tile of the board at the screen point, home at (row, column), with its stone animation at
    // the offset; it is put on the board at its home. Null without an entity manager.
    CBttnTail* CreateTile(const std::string& gemName, CVector position, const std::string& overlayName,
                          CVector overlayOffset, int row, int column);
    // Random slides on the core's generator, never taking back the one before.
    void Shuffle(int moves);

    // These scan the cells row by row; the first two answer (0, 0) when they find nothing.
    STailsCell FindEmptyCell() const;
    STailsCell FindTile(const CBttnTail* tile) const;
    // Null for the gap and for cells off the board.
    CBttnTail* GetTileAt(int row, int column) const;
    // The first tile still sliding, or null.
    CBttnTail* GetMovingTile() const;

    CAnimEntity* GetCentreGem() const { return m_pCentreGem; }
    // The screen point a tile of the cell stands on.
    static CVector CellCentre(int row, int column);

private:
    void SetTileAt(STailsCell cell, CBttnTail* tile);
    // Every piece rests at its home and its stone is not yet alive.
    bool IsSolved() const;

    // Indexed (column, row); the tiles are children and die with the screen.
    d2dArray<CBttnTail*> m_Board;
    // A child: it dies with the screen.
    CAnimEntity* m_pCentreGem = nullptr;
};

} // namespace QLMFramework
