#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "minigames/gomoku/Field.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

class CGomokuEntity;
class CSprite;
class CTimer;

// The gomoku board of nests: it owns the rules and the opponent, makes one cell entity per nest,
// takes the player's clicks, makes the computer's moves, hatches and marks the lines and tells its
// owner, the gomoku screen, "SkipDisable" when the board is full, "win" five seconds later and
// "Destroy" once every cell has vanished (always with the answer false).
class CGomokuField : public CEntity, public CTimerListener
{
public:
    // The values of the state.
    static constexpr int kGameOver = 0;
    static constexpr int kPlayerTurn = 3;
    static constexpr int kComputerTurn = 4;
    // Seconds after a move before either side may move again.
    static constexpr float kBusyPause = 0.6f;
    // Seconds from the full board to "win".
    static constexpr float kWinDelay = 5.0f;
    // The pitch of the nests on screen.
    static constexpr float kCellWidth = 48.0f;
    static constexpr float kCellHeight = 54.0f;

    // The owner must outlive the board. The player's turn; the line sprites are looked up now.
    explicit CGomokuField(CQuestionListener* owner);
    ~CGomokuField() override;

    // In order: the report of a vanished board, the computer's move, the player's click.
    void Update(float dt) override;
    // The end of a busy pause, and the delayed "win".
    void OnTimer(int timerId, int eventId) override;

    // A new game on an n by n board (cut to the largest the rules take, logged): new rules and a
    // new cell for every nest, fading in by index. The names are the hatch animations and egg sprites
    // of the two sides; the search is one ply deep whatever the difficulty's name. The screen
    // calls it once, before it hands the board to the entity manager.
    void Setup(int n, const std::string& playerHatch, const std::string& computerHatch,
               const std::string& playerEgg, const std::string& computerEgg, const std::string& difficulty);
    // Every cell fades out; "Destroy" follows when all have.
    void StartVanish();
    // The cells in the player's lines, each once.
    int CountCollected() const;
    // The rows of five or more each side has on the board: a row that grew longer, or joined
    // another, is still one.
    int GetPlayerRows() const { return static_cast<int>(m_PlayerRows.size()); }
    int GetComputerRows() const { return static_cast<int>(m_ComputerRows.size()); }

    // The steps of a game.
    // Game over also sends "win" five seconds later.
    void SetState(int state);
    // The first cell with those indices, or null.
    CGomokuEntity* FindCell(int i, int j) const;
    void PlaceEgg(int i, int j, int who);
    void HatchLine(const std::vector<SGomokuPos>& cells);
    // Marks the cells of the player's line of direction dir (1..4, else nothing) in the next colour,
    // and counts the row.
    void DrawLine(const std::vector<SGomokuPos>& cells, int dir);

    int GetState() const { return m_nState; }
    bool IsBusy() const { return m_bBusy; }
    // The rules of the game on the board; null before Setup.
    CField* GetRules() const { return m_pRules.get(); }
    const std::vector<CGomokuEntity*>& GetCells() const { return m_Cells; }
    // The colour of the player's next line.
    std::uint32_t GetLineColour() const;

private:
    // A line of five or more of one side, as it was last hatched.
    struct SRow
    {
        int m_nDir = 0;
        std::vector<SGomokuPos> m_Cells;
    };

    // The line replaces every row of its direction it grew from.
    static void RecordRow(std::vector<SRow>& rows, const std::vector<SGomokuPos>& cells, int dir);
    void ComputerMove();
    void PlayerMove();
    // A move's ending: game over and "SkipDisable" on a full board.
    void EndIfFull();
    // A run-once timer, child of the board, with one event; the old one of that kind dies.
    void StartTimer(CEntityRef<CTimer>& timer, int eventId, float time);
    void Tell(const std::string& name);

    std::unique_ptr<CField> m_pRules;
    // In creation order, i outer; children of the board, owned by the entity manager.
    std::vector<CGomokuEntity*> m_Cells;
    CQuestionListener* m_pOwner;
    // Each killed once it has fired.
    CEntityRef<CTimer> m_pBusyTimer;
    CEntityRef<CTimer> m_pWinTimer;
    int m_nState = kPlayerTurn;
    // Per direction 1..4: the end sprite and the middle sprite; null when the resource is missing.
    std::array<CSprite*, 4> m_LineEnds{};
    std::array<CSprite*, 4> m_LineMiddles{};
    int m_nColourIndex = 0;
    std::vector<SRow> m_PlayerRows;
    std::vector<SRow> m_ComputerRows;
    bool m_bBusy = false;
    // StartVanish was asked; "Destroy" follows once every cell has vanished.
    bool m_bVanishing = false;
};

} // namespace QLMFramework
