#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimEntity;
class CMyButtonEntity;
class CSpriteEntity;

// One level's picture on the bricks level map, named by the level's number from 1. Only an open
// icon takes the mouse; a press on it, the current one included, reaches the listener.
class CBrickMapIcon : public CGUIEntity
{
public:
    // The listener is not owned; it hears the icon's name.
    CBrickMapIcon(const std::string& name, CButtonListener* listener);

    // The mouse reaches an open icon only.
    void Update(float dt) override;
    // The scale: slightly smaller while pressed, larger while hovered; a level not reached is
    // greyed over. The picture and the marker are children that draw themselves.
    void Render() override;
    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;

    void SetOpen(bool open) { m_bOpen = open; }
    // The current icon wears the "Crayon" marker; the hit rectangle grows to it when it is larger.
    void SetCurrent(bool current);
    // The level's picture, played once at one frame per 1.25 s from the head start (in seconds
    // since the first frame's start); the hit rectangle grows to its frame when that is larger.
    void SetPicture(const std::string& animation, float headStart);
    // The level's picture held at its first frame, still under its bricks.
    void SetCoveredPicture(const std::string& animation);

    bool IsOpen() const { return m_bOpen; }
    bool IsCurrent() const { return m_bCurrent; }
    bool IsHovered() const { return m_bOver; }
    bool IsPressed() const { return m_bPressed; }
    // Children; null when there is none.
    // Each null once gone.
    CSpriteEntity* GetMarker() const;
    CAnimEntity* GetPicture() const;

private:
    // The hit rectangle takes the size when it is larger in both directions.
    void GrowRect(float width, float height);

    CButtonListener* m_pListener;
    bool m_bOver = false;
    bool m_bPressed = false;
    bool m_bOpen = false;
    bool m_bCurrent = false;
    // Children, owned by the entity manager; forgotten when they are killed.
    CEntityRef<CSpriteEntity> m_pMarker;
    CEntityRef<CAnimEntity> m_pPicture;
};

// The bricks level map: one picture per level on a background, the won ones finished, the chosen
// one marked. "Play" or a press on the marked icon plays it, another open icon takes the mark,
// "Back" leaves for the island or, without a game controller, for the screen below. The map's
// resource groups stay held while its levels are played; only "Back" gives them back.
class CStartBrickScreen : public CScreenEntity, public CButtonListener, public CQuestionListener
{
public:
    // Builds the map from the level list and the active profile's progress and pushes itself on
    // the screen stack. The opener sets the layer (47) and hands it to the entity manager.
    CStartBrickScreen();
    // Gives the groups back after "Back" and writes the profile file in any case.
    ~CStartBrickScreen() override;

    // The fade, then the rules and the all-levels message once each.
    void Update(float dt) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // "Play", "Back" and the icons. A screen that is closing takes no more presses; it may close
    // itself from here.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Opens level number level (from 0): through the game controller when there is one, otherwise
    // by reading the level file here.
    void PlayLevel(std::int32_t level);

    // In level order; the icons are the entity manager's.
    const std::vector<CBrickMapIcon*>& GetIcons() const { return m_Icons; }
    CMyButtonEntity* GetPlayButton() const { return m_pPlay; }
    CMyButtonEntity* GetBackButton() const { return m_pBack; }
    // The first current icon's level (from 0), or -1.
    int GetCurrentLevel() const;

private:
    // Closes the screen, takes it off the stack and plays the level.
    void LeaveToPlay(std::int32_t level);

    // Children: they die with the screen.
    CMyButtonEntity* m_pPlay = nullptr;
    CMyButtonEntity* m_pBack = nullptr;
    std::vector<CBrickMapIcon*> m_Icons;
    bool m_bReleaseGroups = false;
};

} // namespace QLMFramework
