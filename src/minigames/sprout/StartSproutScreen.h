#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QLMFramework
{

class CAnimEntity;
class CAnimationEffector;
class CMyButtonEntity;
class CParticleEntity;

// One level's flower on the sprout meadow, named by the level's index from 0. Only an open
// flower takes the mouse; the chosen one carries the butterfly marker.
class CFlowerIcon : public CGUIEntity
{
public:
    // The listener is not owned; it hears the flower's name.
    CFlowerIcon(const std::string& name, CButtonListener* listener);
    ~CFlowerIcon() override;

    // A closed flower gets no mouse events; a finished fly-in is dropped.
    void Update(float dt) override;
    // Slightly smaller while pressed, larger while hovered.
    void Render() override;
    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;

    // The hit rectangle takes the sprite's size, centred on the world position, so the creator
    // places the flower first.
    void SetFlowerSprite(const std::string& sprite);
    // A stalk down from the flower's centre; a negative length makes none.
    void AddStalk(float length);
    // The chosen flower wears the butterfly and sheds pollen; a flight in is dropped either way.
    void SetSelected(bool selected);
    // The butterfly flies in a straight line from the point (world coordinates) to this flower in
    // one second. Only on a selected flower.
    void FlyInFrom(float x, float y);

    bool IsSelected() const { return m_bSelected; }
    bool IsHovered() const { return m_bOver; }
    bool IsPressed() const { return m_bPressed; }
    const std::string& GetFlowerSprite() const { return m_sFlowerSprite; }
    float GetMirror() const { return m_fMirror; }
    CAnimEntity* GetMarker() const;
    // Null when the marker is not flying in.
    CAnimationEffector* GetFlyIn() const;

    // Set by the meadow for the levels the player has reached.
    bool m_bOpen = false;

private:
    CButtonListener* m_pListener;
    CEntityRef<CAnimEntity> m_pMarker;
    CEntityRef<CAnimationEffector> m_pFlyIn;
    // The chosen flower's pollen, stopped when the choice moves on.
    CEntityRef<CParticleEntity> m_pPollen;
    bool m_bOver = false;
    bool m_bPressed = false;
    bool m_bSelected = false;
    std::string m_sFlowerSprite;
    float m_fRotation = 0.0f;
    float m_fMirror = 1.0f;
};

// A flower's stalk: the part of the stalk picture from the flower's centre down to its length.
// Created paused; it only draws.
class CStalk : public CEntity
{
public:
    explicit CStalk(float length);
    ~CStalk() override;

    void Update(float dt) override;
    void Render() override;

    float GetLength() const { return m_fLength; }

private:
    float m_fLength;
};

// The sprout game's entry: a meadow with a flower on a stalk for every level of the sprout list,
// the reached ones open and the chosen one under the butterfly (flying in from the previous
// flower after a newly won level). "Play" or a second click on the chosen flower plays it, "Back"
// leaves for the island or, without a game controller, for the screen below. It holds the sprout
// resource group from its construction; only "Back" gives it back, because the level played from
// here returns to a new meadow.
class CStartSproutScreen : public CScreenEntity, public CButtonListener, public CQuestionListener
{
public:
    // Builds the meadow from the level list and the active profile's progress and pushes itself on
    // the screen stack. The opener sets the layer (47) and hands it to the entity manager.
    explicit CStartSproutScreen(const std::string& name);
    // Gives the resource group back after "Back".
    ~CStartSproutScreen() override;

    // The fade, then the rules and the all-levels message once.
    void Update(float dt) override;
    // The meadow's picture; the sky lies beneath it, the flowers above.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // "Play", "Back" and the flowers. A screen that is closing takes no more presses; it may close
    // itself from here.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Opens level number level (from 0): through the game controller when there is one, else the
    // game screen directly.
    static void PlayLevel(int level);
    // The flower of a level's group of seven and the line its stalk reaches down to.
    static std::pair<std::string, float> GetFlowerForLevel(int level);

    // In level order; the flowers are the entity manager's.
    const std::vector<CFlowerIcon*>& GetIcons() const { return m_Icons; }
    CMyButtonEntity* GetPlayButton() const { return m_pPlay; }
    CMyButtonEntity* GetBackButton() const { return m_pBack; }
    // The first chosen flower's level, or -1.
    int GetSelectedLevel() const;

private:
    void AddGrass(float x, float y, float scaleX);

    void ShowRulesAndMessage();

    CMyButtonEntity* m_pPlay = nullptr;
    CMyButtonEntity* m_pBack = nullptr;
    std::vector<CFlowerIcon*> m_Icons;
    bool m_bReleaseGroup = false;
};

} // namespace QLMFramework
