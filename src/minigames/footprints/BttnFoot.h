#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"

#include <memory>
#include <string>

namespace QLMFramework
{

class CButtonListener;
class CSprite;
class CSpriteEntity;

// One footprint tile of the sorting game: reports the mouse by name to its listener, greys while
// chosen for a swap, slides to a neighbour's place, and glows while it rests on its own slot.
class CBttnFoot : public CGUIEntity
{
public:
    CBttnFoot(const std::string& name, CButtonListener* listener);
    ~CBttnFoot() override;

    // The mouse; forgets a finished move.
    void Update(float dt) override;
    // The picture, grey while selected; the glowing copy, a child, draws above it.
    void Render() override;
    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;

    // Keeps a copy; the hit rectangle becomes the picture's size, centred on the tile.
    void SetSprite(const CSprite* sprite);
    // The glowing copy, pulsing from 0.7 to full and back every 2.6 seconds.
    void SetLitSprite(CSprite* sprite);
    // Clearing always works; a moving tile cannot be chosen.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    bool IsOnCorrectSlot() const { return m_nSlot == m_nCorrectSlot; }
    bool IsMoving() const { return m_pMove.IsSet(); }
    // The glowing copy shows.
    bool IsLit() const;
    // Only with a neighbour: both tiles slide to each other's place in half a second and exchange
    // slots.
    bool TrySwap(CBttnFoot& other);
    // At once, without a move.
    void PlaceOnSlot(int slot);

    int m_nSlot = 0;
    int m_nCorrectSlot = 0;

    // The slots' screen points, from the left.
    static constexpr int kSlotCount = 6;
    static float SlotX(int slot);
    static constexpr float kSlotY = 300.0f;

private:
    void MoveTo(float x, float y);

    CButtonListener* m_pListener;
    bool m_bSelected = false;
    std::unique_ptr<CSprite> m_pSprite;
    // Children: they die with the tile.
    CSpriteEntity* m_pLit = nullptr;
    CEntity* m_pGlow = nullptr;
    CEntityRef<CEntity> m_pMove;
};

} // namespace QLMFramework
