#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"

#include <memory>

namespace QLMFramework
{

class CAnimationEffector;
class CCellListener;
class CSprite;
class CSpriteEntity;

// The side of a board cell in pixels: the width of the resource sprite "Cell", which the pieces'
// pictures are made to fit. 50 when the sprite is missing, logged once.
float GetCellPitch(const CEntity& entity);

// One cell of the match-three board: it draws the cell, the hover light, the selection mark and
// the walker's path, turns the mouse into cell reports, and flies in and out with the board.
class CCellEntity : public CGUIEntity
{
public:
    // At its place on the board; Open swings it in from the field's corner.
    CCellEntity(CCellListener* listener, int column, int row);
    ~CCellEntity() override;

    // The mouse, then the ends of the fly-in and of the close; a closed cell kills itself, and
    // its stone with it.
    void Update(float dt) override;
    void Render() override;
    // The hit square of one pitch follows the cell, also when it joins the field.
    void OnAttached() override;
    void OnPositionChanged() override;
    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;

    // Nothing while a fly-in exists.
    void Open(float delay);
    // Fades the cell out, sooner for a larger delay; nothing while a close exists.
    void Close(float delay);
    void SetSelected(bool selected);

    bool IsSelected() const { return m_bSelected; }
    bool IsHovered() const { return m_bHovered; }
    int GetColumn() const { return m_nColumn; }
    int GetRow() const { return m_nRow; }

    // "L", "R", "U" or "D" where the path goes on from here; 0 off the path.
    char m_cDirection = 0;
    // Nothing falls or grows into the cell.
    bool m_bPathCleared = false;
    // Which path piece the cell draws, and turned how; 0 draws none.
    int m_nPathShape = 0;

private:
    CCellListener* m_pListener;
    int m_nColumn, m_nRow;
    float m_fPitch;
    bool m_bSelected = false;
    CEntityRef<CAnimationEffector> m_pOpen;
    CEntityRef<CAnimationEffector> m_pClose;
    CEntityRef<CSpriteEntity> m_pMark;
    std::unique_ptr<CSprite> m_pHighlight;
};

} // namespace QLMFramework
