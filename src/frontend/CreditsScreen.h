#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>

namespace QLMFramework
{

class CMyButtonEntity;
class CSpriteEntity;
class CWindowEntity;

// The game's credits: logos and roles scrolling up without end inside a framed window, with one OK
// button (or Enter) to leave.
class CCreditsScreen : public CScreenEntity, public CButtonListener
{
public:
    // Loads the credits' art group, builds the window with its backdrop and OK, pushes itself on the
    // screen stack and fades in. The opener sets the layer (and the owner, if any) and hands it to
    // the entity manager.
    explicit CCreditsScreen(const std::string& name);
    ~CCreditsScreen() override;

    // Fades and moves the content up at 30 pixels a second of scaled time; past its end it starts
    // over from below.
    void Update(float dt) override;
    // The fixed title, then the content cut to the window's inside.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // OK closes the credits, takes them off the stack and only then tells the owner; a closing
    // screen takes no more presses.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // The content's offset in pixels: 520 at the start, falling.
    float GetScroll() const { return m_fScroll; }
    CWindowEntity* GetWindow() const { return m_pWindow; }

    // Told "credits closed" (the screen's name and no); not owned, null for nobody.
    CQuestionListener* m_pOwner = nullptr;

private:
    // Children: they die with the screen.
    CWindowEntity* m_pWindow = nullptr;
    CSpriteEntity* m_pBackdrop = nullptr;
    CMyButtonEntity* m_pOk = nullptr;
    float m_fScroll;
};

} // namespace QLMFramework
