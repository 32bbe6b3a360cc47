#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/Listeners.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CFieldListener;
class CPuzzleEntity;
class CTimer;

// The pieces of one puzzle: links them to their grid neighbours, scatters them, turns the mouse
// buttons into dragging, dropping and turning, and notices when the picture is whole. Tells its
// owner OnLevelComplete 3 s after the last join and OnFieldClosed once every piece has faded out.
// Draws nothing itself; the pieces are its children.
class CPuzzleField : public CEntity, public CTimerListener
{
public:
    // The owner must outlive the field.
    explicit CPuzzleField(CFieldListener& owner);
    ~CPuzzleField() override;

    // The closing check, then this frame's presses and releases of both mouse buttons unless the
    // picture is complete. The owner may kill the field from OnFieldClosed.
    void Update(float dt) override;
    // Only the completion timer's event reports the level complete.
    void OnTimer(int timerId, int eventId) override;

    // Null when the texture is not there or no entity manager would own the piece; the level's
    // reader tells of it.
    CPuzzleEntity* AddPiece(const std::string& texture, int kx, int ky);
    // Once every piece is added: neighbours, random places and turns, and depths in list order.
    void LinkAndScatter();
    // The first piece with those grid indices, or null.
    CPuzzleEntity* FindPiece(int kx, int ky) const;
    // Called by a piece after each join: a whole picture snaps into place and starts the timer.
    void CheckComplete();
    // No piece has a neighbour left to join; true for a field without pieces.
    bool IsComplete() const;
    // Every piece fades out; the owner hears OnFieldClosed when they are gone.
    void FadeOutAll();
    // The deepest of the pieces under the mouse; of equal depths the one added first.
    CPuzzleEntity* GetPieceUnderMouse() const;
    // The first dragged piece in list order, or null.
    CPuzzleEntity* GetDraggedPiece() const;
    // 0 without pieces.
    float GetMaxDepth() const;
    // Brings the piece's group to the top and keeps the point under the mouse where it took the
    // piece, whatever its turn.
    void StartDrag(CPuzzleEntity* piece);

    // In the order they were added; the entity manager owns them.
    const std::vector<CPuzzleEntity*>& GetPieces() const { return m_Pieces; }
    bool IsClosing() const { return m_bClosing; }
    // From the last join on: the field takes no more input.
    bool HasCompletionTimer() const { return m_pCompletionTimer != nullptr; }

private:
    // A pressed button drags the piece under the mouse: the piece, or null when there is none.
    CPuzzleEntity* PickUnderMouse();
    void DropDragged();

    std::vector<CPuzzleEntity*> m_Pieces;
    CFieldListener& m_Owner;
    // A child, kept after its event as the mark of a complete picture.
    CTimer* m_pCompletionTimer = nullptr;
    bool m_bClosing = false;
    // The owner hears of the close once.
    bool m_bClosedReported = false;
};

} // namespace QLMFramework
