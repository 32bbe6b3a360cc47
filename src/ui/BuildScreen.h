#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

class CButtonBuildEntity;
class CMyButtonEntity;
class CWindowEntity;

// The window in which the player chooses a building to place: a card for each of the four
// buildings the tribe can put up, locked while the profile does not permit it, and OK to leave
// without a choice. A choice puts the building's placement ghost under the mouse on the island.
// Modal: it sits on the screen stack while open.
class CBuildScreen : public CScreenEntity, public CButtonListener
{
public:
    // Loads the cards' pictures and pushes itself on the screen stack, fading in from 0.2. The
    // opener sets the layer and adds it.
    CBuildScreen();
    // Leaves the screen stack and lets go of the cards' pictures.
    ~CBuildScreen() override;

    // At full opacity, offers the tutorial's lesson on the swing while the swing is permitted.
    void Update(float dt) override;
    // The title plate and the title over the frame.
    void Render() override;
    // Both do nothing while the window closes.
    void OnActivate() override;
    void OnDeactivate() override;
    // "Ok" closes the window unless a hint window is open; a card puts its building's ghost on the
    // island and closes the window.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // One per building in the window's order; null for a card that is gone.
    std::vector<CButtonBuildEntity*> GetBuildButtons() const;

private:
    void AddBuildButton(CWindowEntity& frame, float x, float y, const char* kindName, float previewScale,
                        const char* captionKey);
    // The ghost of the prototype the card stands for; the hut card places the hut style the island
    // has fewest of.
    void PlaceGhost(std::int32_t unitId);

    CEntityRef<CWindowEntity> m_pFrame;                    // a child, the parent of everything else
    CEntityRef<CMyButtonEntity> m_pOkButton;               // on the frame
    std::vector<CEntityRef<CButtonBuildEntity>> m_Buttons; // on the frame, one per building
};

} // namespace QLMFramework
