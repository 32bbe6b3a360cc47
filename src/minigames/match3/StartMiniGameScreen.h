#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimEntity;
class CAnimationEffector;
class CMyButtonEntity;
class CSprite;
class CSpriteEntity;
class CTimer;

// One level's spot on the match-three map, named by the level's index from 0. Only an open spot
// takes the mouse, and the current one, which wears the glowing marker, ignores clicks.
class CMiniGameMapIcon : public CGUIEntity
{
public:
    // The listener is not owned; it hears the spot's name.
    CMiniGameMapIcon(const std::string& name, CButtonListener* listener);
    ~CMiniGameMapIcon() override;

    // The mouse reaches an open spot only.
    void Update(float dt) override;
    // Slightly smaller while pressed, larger while hovered.
    void Render() override;
    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;

    // Owns a copy of the resource sprite; the hit rectangle takes its size times the base scale,
    // centred on the world position, so the creator places the spot first.
    void SetSprite(const CSprite* sprite);
    // The current spot wears a glowing marker, a child that dies with it.
    void SetCurrent(bool current);

    bool IsCurrent() const { return m_bCurrent; }
    bool IsHovered() const { return m_bOver; }
    bool IsPressed() const { return m_bPressed; }
    CSpriteEntity* GetMarker() const;

    // Set by the map for the levels the player has reached.
    bool m_bOpen = false;
    float m_fBaseScale = 1.0f;

private:
    CButtonListener* m_pListener;
    bool m_bOver = false;
    bool m_bPressed = false;
    bool m_bCurrent = false;
    CEntityRef<CSpriteEntity> m_pMarker;
    std::unique_ptr<CSprite> m_pSprite;
};

// The match-three level map: the levels as spots on a mountain, the reached ones open, the tiger
// above the chosen one (walking there from the previous spot after a won level). "Play" or a click
// on the tiger plays the chosen level, "Back" leaves for the island or, without a game controller,
// for the screen below. It holds the map's resource group from its construction; only "Back" gives
// it back, because the level played from here returns to a new map.
class CStartMiniGameScreen : public CScreenEntity,
                             public CButtonListener,
                             public CTimerListener,
                             public CQuestionListener
{
public:
    // Builds the map from the level list and the active profile's progress and pushes itself on
    // the screen stack. The opener sets the layer (47) and hands it to the entity manager.
    explicit CStartMiniGameScreen(const std::string& name);
    // Gives the resource group back after "Back" and writes the profile file in any case.
    ~CStartMiniGameScreen() override;

    // The fade, the rules and the all-levels message once, the end of the tiger's walk and a click
    // on the tiger.
    void Update(float dt) override;
    // The sky behind everything.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // "Play", "Back" and the spots. A screen that is closing takes no more presses; it may close
    // itself from here.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // The start timer's event sets the prepared walk going.
    void OnTimer(int timerId, int eventId) override;

    // Prepares the tiger's walk between two spots, not yet started; facing left for a walk to the
    // left.
    void MoveTiger(const CMiniGameMapIcon& from, const CMiniGameMapIcon& to);

    // In level order; the spots are the entity manager's.
    const std::vector<CMiniGameMapIcon*>& GetIcons() const { return m_Icons; }
    CAnimEntity* GetTiger() const { return m_pTiger; }
    // Null when no walk is prepared or running.
    CAnimationEffector* GetTigerWalk() const;
    CMyButtonEntity* GetPlayButton() const { return m_pPlay; }
    CMyButtonEntity* GetBackButton() const { return m_pBack; }
    // The first current spot's level, or -1.
    int GetCurrentLevel() const;

private:
    // The tiger above the spot at once, a walk dropped.
    void PlaceTiger(const CMiniGameMapIcon& spot);
    void DropTigerWalk();
    void SetTigerAnimation(const char* name);
    void Play();
    void Back();

    // Children: they die with the screen.
    CMyButtonEntity* m_pPlay = nullptr;
    CMyButtonEntity* m_pBack = nullptr;
    CAnimEntity* m_pTiger = nullptr;
    CEntityRef<CAnimationEffector> m_pTigerWalk;
    CEntityRef<CTimer> m_pStartTimer;
    std::vector<CMiniGameMapIcon*> m_Icons;
    bool m_bReleaseGroup = false;
};

} // namespace QLMFramework
