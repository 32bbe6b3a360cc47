#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "kit/Geometry.h"

#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CMyButtonEntity;
class CRegionMapEntity;
class CTimer;

// The overview map: the live island world shrunk into a framed window over the island screen. A
// rectangle under the mouse shows what the view would cover; a click there moves the island view
// and closes the map. The island screen and its world are looked up through the game controller
// whenever they are needed: the island may go while the map is open.
class CMapScreen : public CEntity, public CButtonListener, public CTimerListener
{
public:
    // The map area on the screen: where the shrunk island's top-left corner goes, and how far the
    // view rectangle may reach (a width and a height from that corner).
    static constexpr float kLeft = 35.0f;
    static constexpr float kTop = 40.0f;
    static constexpr float kWidth = 737.0f;
    static constexpr float kHeight = 500.0f;
    static constexpr float kScale = 0.24f;
    static constexpr int kIslandFadeTimerId = 1;

    // Loads the map's resource group, pushes the map on the screen stack (the island pauses), fades
    // it in and hides the island's open hint window. The island screen then sets layer 35 and hands
    // it to the entity manager.
    CMapScreen();
    // The entity manager has already taken the map off the screen stack, which lets the island go
    // on; this frees the map's resource group and shows the island's open hint window again.
    ~CMapScreen() override;

    // The fades, the island put on the map, a click on the map and the map's tutorial hints.
    void Update(float dt) override;
    // The frame and the heading; the island draws itself below them.
    void Render() override;
    void OnActivate() override;
    // Only while the map is alive.
    void OnDeactivate() override;
    // "Done" (or Enter) closes the map unless the tutorial waits for a click on it.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Fades the map out and gives the island back its size, place, buttons and full alpha at once;
    // the map kills itself once the fade is over. Nothing while already closing.
    void Close();
    // Closes the map and moves the island view to what the view rectangle covers with the mouse
    // at that screen point; the island keeps the view inside its limits.
    void MoveViewTo(float x, float y);
    // False while the tutorial's lesson on the map is pending: then only its own click counts.
    bool IsClickAllowed() const;

    bool IsClosing() const { return m_pClosing != nullptr; }
    // Whether the map's fade or the island's fade-in on it runs: clicks wait, and the view
    // rectangle stays hidden.
    bool IsFading() const { return m_pOpening || m_pClosing || m_pIslandFade; }

private:
    // An alpha fade of the map over 0.4 seconds.
    CAnimationEffector* Fade(float from, float to);
    // The island world shrunk into the frame, drawn below it, and fading in.
    void ShowIsland();
    void RestoreIsland();
    void UpdateIslandFade();
    void OfferHints();
    // The click the tutorial's last hint on the map asks for.
    void TakeHintClick();

    // Children: they die with the map.
    CMyButtonEntity* m_pDoneButton = nullptr;
    CRegionMapEntity* m_pRegion = nullptr;
    // Null until closing.
    CAnimationEffector* m_pClosing = nullptr;
    // Null once the map is fully shown.
    CAnimationEffector* m_pOpening = nullptr;
    // Runs while the island fades in on the map.
    CTimer* m_pIslandFade = nullptr;
    // The island view when the map opened; closing without a click puts it back.
    CVector m_SavedOffset{0.0f, 0.0f};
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
