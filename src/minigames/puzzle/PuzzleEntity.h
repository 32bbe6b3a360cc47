#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "kit/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimationEffector;
class CPuzzleField;
class CSprite;

// One piece of the jigsaw puzzle: its picture, its place in the finished picture, the grid
// neighbours it has still to join and the pieces joined to it. Joined pieces move together and
// never turn again. The piece's position is where its sprite's hot spot is drawn.
class CPuzzleEntity : public CEntity
{
public:
    // A quarter turn as the pieces add it up in single precision; the other angles a piece can
    // have are the sums of it.
    static constexpr float kQuarterTurn = 1.5707964f;
    static constexpr float kHalfTurn = kQuarterTurn + kQuarterTurn;
    static constexpr float kThreeQuarterTurn = kHalfTurn + kQuarterTurn;

    // The picture is the whole resource texture (its image, not the padded size), with the hot
    // spot at its middle. The field is the piece's parent and outlives it.
    CPuzzleEntity(CPuzzleField& field, const std::string& texture, int kx, int ky);
    ~CPuzzleEntity() override;

    // Joins at most one neighbour a frame: one that lies, unturned, near its place beside the
    // piece, and snaps the two into place.
    void Update(float dt) override;
    // Called for every picture: a dragged piece first follows the mouse and carries its partners.
    void Render() override;
    // Raises the piece, and every partner lower than it, to the depth.
    virtual void SetDepthGroup(float depth);

    // The piece's top-left corner within the finished picture.
    void SetHome(float x, float y);
    // Null is ignored.
    void AddNeighbour(CPuzzleEntity* piece);
    // One side of a join; the other piece makes the other side.
    void Couple(CPuzzleEntity* piece);
    // Also raises every partner lower than the piece to its depth.
    void SetDragged(bool dragged);
    bool IsDragged() const { return m_bDragged; }
    void SetVisited(bool visited) { m_bVisited = visited; }
    bool IsVisited() const { return m_bVisited; }
    // A quarter turn clockwise, back to 0 after the fourth; nothing for a piece with partners.
    void Rotate();
    // Puts every partner not yet visited at its home offset from this piece, and theirs from them.
    void MoveGroup();

    // The sprite's box at the piece's world position, angle and scale.
    CRect GetBoundingBox();
    // The piece and every piece joined to it, directly or through others.
    std::vector<CPuzzleEntity*> GetWholeGroup();
    // The box round them.
    CRect GetGroupBox();
    // One of them is in the player's hand.
    bool IsGroupHeld();
    // Moves them all by the offset, a held one included.
    void ShiftGroup(float dx, float dy);
    // The top-left corner of that box.
    void GetCorner(float* x, float* y);
    bool ContainsMouse();
    // Fades the piece out over a second; nothing when the fade has already started.
    void StartFadeOut();
    bool IsFadedOut() const;

    int GetKx() const { return m_nKx; }
    int GetKy() const { return m_nKy; }
    float GetHomeX() const { return m_fHomeX; }
    float GetHomeY() const { return m_fHomeY; }
    const std::vector<CPuzzleEntity*>& GetNeighbours() const { return m_Neighbours; }
    const std::vector<CPuzzleEntity*>& GetGroup() const { return m_Group; }
    CSprite* GetSprite() const { return m_pSprite.get(); }

private:
    // The dragged piece's grab point goes where the mouse is, within the margin of the view.
    void FollowMouse();

    bool m_bDragged = false;
    std::unique_ptr<CSprite> m_pSprite;
    int m_nKx;
    int m_nKy;
    float m_fHomeX = 0.0f;
    float m_fHomeY = 0.0f;
    // A child: it dies with the piece.
    CEntityRef<CAnimationEffector> m_pFade;
    CPuzzleField& m_Field;
    // Pieces of the same field; they die together with it.
    std::vector<CPuzzleEntity*> m_Neighbours;
    // Only the pieces joined directly to this one; the whole group is what these lead to.
    std::vector<CPuzzleEntity*> m_Group;
    bool m_bVisited = false;
};

} // namespace QLMFramework
