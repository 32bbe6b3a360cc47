#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimEntity;
class CAnimationEffector;

// The last screen of the boot chain: once fully shown it loads the game's resource groups, one a
// frame, while a bar grows along the bottom; then the title logo comes in and plays its four
// animations in turn, and three seconds later, or at a mouse button once loading is over, the main
// menu opens. Added to the entity manager, never pushed; closing the window ends the program at
// once until it is destroyed.
class CLoadScreen : public CScreenEntity, public CTimerListener
{
public:
    enum EState : int
    {
        STATE_LOADING,
        STATE_LOGO_ANIMATION,
        STATE_WAITING,
    };

    // Loads its own resource group (freed with it) and fades in from half alpha on layer 1.2.
    CLoadScreen();
    // Frees the screen's resource group; the boot is over from here on.
    ~CLoadScreen() override;

    void Update(float dt) override;
    void Render() override;
    // The waiting timer's end opens the main menu.
    void OnTimer(int timerId, int eventId) override;

    // The main menu on layer 1.2 in place of this screen, which dies at once with its logo and
    // timer.
    void OpenMainMenu();
    // The animated title logo with its entrance, its glow and the game's name under it.
    void BuildLogo();

    int GetState() const { return m_nState; }
    int GetGroupIndex() const { return m_nGroupIndex; }
    int GetAnimationIndex() const { return m_nAnimationIndex; }
    CAnimEntity* GetLogo() const { return m_pLogo; }

private:
    // Sets the animation of that index on the logo and plays it.
    void PlayLogoAnimation(int index);
    void UpdateLogoAnimation();
    void StartWaiting();

    int m_nGroupIndex = 0;
    // Children, owned by the entity manager: forgotten once dead.
    CAnimationEffector* m_pLogoEffector = nullptr;
    std::vector<int> m_Groups;
    std::vector<std::string> m_AnimationNames;
    int m_nAnimationIndex = 0;
    CAnimEntity* m_pLogo = nullptr;
    int m_nState = STATE_LOADING;
};

} // namespace QLMFramework
