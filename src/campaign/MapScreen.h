#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CMyButtonEntity;
class CRegionMapEntity;

// The overview map: the whole island shrunk into a framed window over the island screen. A
// rectangle under the mouse shows what the view would cover; a click there moves the island view
// and closes the map.
class CMapScreen : public CEntity, public CButtonListener
{
public:
    // The map area on the screen: the island's top-left corner, and how far the view rectangle
    // may reach (a width and a height from that corner).
    static constexpr float kLeft = 35.0f;
    static constexpr float kTop = 40.0f;
    static constexpr float kWidth = 737.0f;
    static constexpr float kHeight = 500.0f;
    static constexpr float kScale = 0.24f;

    // Loads the map's resource group, pushes the map on the screen stack (the island pauses) and
    // fades it in. The island screen then sets layer 35 and hands it to the entity manager.
    CMapScreen();
    // The entity manager has already taken the map off the screen stack, which lets the island go
    // on; this frees the map's resource group.
    ~CMapScreen() override;

    // Ends the fades and takes a click on the map once they are over.
    void Update(float dt) override;
    // The frame, the shrunk island and the heading.
    void Render() override;
    void OnActivate() override;
    // Only while the map is alive.
    void OnDeactivate() override;
    // "Done" (or Enter) closes the map.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Fades the map out; it kills itself once the fade is over. Nothing while already closing.
    void Close();
    // Closes the map and moves the island view to what the view rectangle covers with the mouse
    // at that screen point; the island keeps the view inside its limits.
    void MoveViewTo(float x, float y);

    bool IsClosing() const { return m_pClosing != nullptr; }
    // Whether the map's own fade runs: clicks wait, and the view rectangle stays hidden.
    bool IsFading() const { return m_pOpening || m_pClosing; }

private:
    // An alpha fade of the map over 0.4 seconds.
    CAnimationEffector* Fade(float from, float to);

    // Children: they die with the map.
    CMyButtonEntity* m_pDoneButton = nullptr;
    CRegionMapEntity* m_pRegion = nullptr;
    // Null until closing.
    CAnimationEffector* m_pClosing = nullptr;
    // Null once the map is fully shown.
    CAnimationEffector* m_pOpening = nullptr;
};

// The view rectangle of the overview map: follows the mouse, kept inside the map area, and fades
// in and out as the map tells it.
class CRegionMapEntity : public CScreenEntity
{
public:
    // Starts invisible (alpha 0).
    CRegionMapEntity();

    // A double black outline the size of the screen shrunk to the map's scale.
    void Render() override;
};

} // namespace QLMFramework
