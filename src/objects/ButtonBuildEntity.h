#pragma once

#include "framework/gui/MyButtonEntity.h"

#include <cstdint>
#include <memory>
#include <string>

namespace QLMFramework
{

class CSprite;

// A card of the build window that offers one building: its picture, caption and what the whole
// building takes in wood, stones and skins. While the active profile does not permit the building,
// the card shows a lock instead and does not react.
class CButtonBuildEntity : public CMyButtonEntity
{
public:
    // The listener is not owned and must outlive the button. The card is "ButtonBuildScreen".
    CButtonBuildEntity(const std::string& name, CButtonListener* listener);
    ~CButtonBuildEntity() override;

    // The card, then (unless locked) the picture, the caption and the three costs, each in red
    // while the active profile's stock holds less, or the lock.
    void Render() override;
    // Ignored while locked or pressed.
    void OnMouseOver(bool over) override;
    // Ignored while locked. Releases are dropped, so a pressed card stays pressed.
    void OnLeftButton(bool down) override;

    // Places the button and gives it a hit rectangle of the card's size, centred on it.
    void SetPosition(float x, float y);
    // The building is the first prototype of the kind the name gives. A name that gives none
    // leaves the button without picture and costs, offering no building.
    void SetObject(const std::string& unitName, float previewScale);
    // Locks the button, or unlocks it.
    void SetPermitted(bool permitted);

    // The unique id of the offered prototype; 0 without one.
    std::int32_t GetUnitId() const { return m_nUnitId; }
    bool IsLocked() const { return m_bLocked; }
    bool HasPreview() const { return m_pPreview != nullptr; }

private:
    CSprite* m_pBackground = nullptr; // the resource manager's
    std::unique_ptr<CSprite> m_pPreview;
    float m_fPreviewScale = 1.0f;
    std::int32_t m_nUnitId = 0;
    std::unique_ptr<CSprite> m_pLock;
    // Kept apart from the lock's picture: a missing picture must not unlock the button.
    bool m_bLocked = false;
};

} // namespace QLMFramework
