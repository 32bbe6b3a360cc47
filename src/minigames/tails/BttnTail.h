#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"
#include "kit/Geometry.h"

#include <memory>
#include <string>

namespace QLMFramework
{

class CAnimEntity;
class CButtonListener;
class CSprite;

// A cell of the sliding board, (row, column) from the top left.
struct STailsCell
{
    int row = 0;
    int column = 0;

    bool operator==(const STailsCell& other) const = default;
};

// One gem piece of the sliding board: reports the mouse by name to its listener, slides into the
// gap, shakes when it cannot, and carries the stone animation that comes alive at the win.
class CBttnTail : public CGUIEntity
{
public:
    CBttnTail(const std::string& name, CButtonListener* listener);
    ~CBttnTail() override;

    // The mouse; forgets a slide or a shake that has ended.
    void Update(float dt) override;
    // The gem piece; the stone animation, a child, draws just above it.
    void Render() override;
    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;

    // Keeps a copy; the hit rectangle becomes the picture's size, centred on the tile.
    void SetSprite(const CSprite* sprite);
    // The named animation over the piece at that offset, set to loop but standing on its first
    // frame until StartOverlay.
    void SetOverlay(const std::string& animationName, CVector offset);
    void StartOverlay();
    bool IsOverlayPlaying() const;
    CAnimEntity* GetOverlay() const;

    void SetHomeCell(int row, int column) { m_HomeCell = {row, column}; }
    const STailsCell& GetHomeCell() const { return m_HomeCell; }

    // A screen point: at once, or as a slide of 0.4 seconds. A slide ends a running shake, which
    // would otherwise pull the tile back to where it shook.
    void MoveTo(CVector point, bool animated);
    // Six jolts towards the lower right, fading; refused while the tile still shakes.
    void Shake();
    bool IsSliding() const { return m_pSlide.IsSet(); }
    bool IsShaking() const { return m_pShake.IsSet(); }

private:
    CButtonListener* m_pListener;
    std::unique_ptr<CSprite> m_pSprite;
    STailsCell m_HomeCell;
    // Children: they die with the tile.
    CEntityRef<CEntity> m_pSlide;
    CEntityRef<CEntity> m_pShake;
    CEntityRef<CAnimEntity> m_pOverlay;
};

} // namespace QLMFramework
