#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "gamedata/Options.h"

#include <optional>
#include <string>

namespace QLMFramework
{

class CCheckBoxEntity;
class CSliderEntity;
class CWindowEntity;

// The options window: music and sound volume, full screen and the system cursor. Every change acts
// at once; OK keeps the values in the active profile and the ini file, CANCEL puts back what was in
// force when the window opened. CREDITS shows the credits over it.
class COptionsScreen : public CScreenEntity,
                       public CButtonListener,
                       public CSliderListener,
                       public CCheckBoxListener
{
public:
    // Builds the window, pushes itself on the screen stack, puts the ini's settings into effect,
    // fades in and remembers those settings for CANCEL. The opener sets the layer (15 from the main
    // menu, 55 from the in-game menu) and hands it to the entity manager.
    COptionsScreen();
    ~COptionsScreen() override;

    // Fades; then, when the window mode was changed from outside, the "windowed" box follows it.
    void Update(float dt) override;
    // The title and the four labels; the controls draw themselves.
    void Render() override;
    void OnActivate() override;
    // Nothing reacts while the credits are on top.
    void OnDeactivate() override;
    // OK and CANCEL close the window and take it off the stack, so the screen below is on top
    // again at once; leaving the stack pauses the controls, so nothing is pressed twice.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // While a slider is pressed or dragged: the volume changes at once, with no floor.
    void OnSliderChange(const std::string& slider, float value) override;
    // The window mode or the cursor changes at once.
    void OnCheckBoxChange(const std::string& box, bool checked) override;

    // Reads the settings from the ini (the live window mode wins over the ini's), shows them on
    // the controls and puts them into effect.
    void ApplySettings();
    // Into the active profile (written to the profile file at once) and the ini; without an
    // active profile into the ini only.
    void StoreSettings();

    const SOptions& GetCurrent() const { return m_Current; }
    CWindowEntity* GetWindow() const { return m_pWindow; }

private:
    // The values shown and in force, and those found at opening.
    SOptions m_Current;
    SOptions m_Saved;
    // The active profile's options at opening: a mode switched in the window reaches the profile
    // through the application's next frame, and CANCEL takes that back too.
    std::optional<SOptions> m_ProfileAtOpening;
    // Children: they die with the screen.
    CWindowEntity* m_pWindow = nullptr;
    CSliderEntity* m_pMusic = nullptr;
    CSliderEntity* m_pSound = nullptr;
    CCheckBoxEntity* m_pWindowed = nullptr;
    CCheckBoxEntity* m_pSysCursor = nullptr;
};

} // namespace QLMFramework
