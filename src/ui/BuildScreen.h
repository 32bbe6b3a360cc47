#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CMyButtonEntity;
class CWindowEntity;

// The window in which the player chooses a building to place: a button for each of the four
// buildings the tribe can put up that the profile permits, and OK to leave without a choice.
// Modal: it sits on the screen stack while open.
class CBuildScreen : public CScreenEntity, public CButtonListener
{
public:
    // Pushed on the screen stack, fading in from 0.2. The opener sets the layer and adds it.
    CBuildScreen();
    // Leaves the screen stack.
    ~CBuildScreen() override;

    // The title plate and the title over the frame.
    void Render() override;
    // Both do nothing while the window closes.
    void OnActivate() override;
    void OnDeactivate() override;
    // "Ok" and every building close the window.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

private:
    void AddBuildButton(float x, float y, const char* kindName, const char* captionKey);

    CWindowEntity* m_pFrame = nullptr;       // a child, the parent of everything else
    CMyButtonEntity* m_pOkButton = nullptr;  // on the frame
    std::vector<CMyButtonEntity*> m_Buttons; // on the frame; the permitted buildings
};

} // namespace QLMFramework
