#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "minigames/frame/FieldScreen.h"

#include <string>

namespace QLMFramework
{

class CBricksField;
class CMyButtonEntity;

// The screen one bricks level is played on: the background, the level label, "Back", and the field,
// whose end it turns into the result window, the profile's progress and the way back to the level
// map. Modal from its construction. A screen entity only so that the game controller can hold it
// among the mini-games' screens: it never fades.
class CTheGameScreenBrick : public CScreenEntity,
                            public CButtonListener,
                            public CFieldListener,
                            public CQuestionListener
{
public:
    // Makes "Back" and pushes the screen on the stack; the opener sets the layer and hands the
    // screen to the entity manager.
    explicit CTheGameScreenBrick(const std::string& name);
    ~CTheGameScreenBrick() override;

    // Makes the field, a child of the screen; null without an entity manager.
    virtual CBricksField* CreateField() = 0;

    void Render() override;
    void Resume() override;
    void OnActivate() override;
    // Any window on top (the result, a message) stops the field, its timer and its bricks.
    void OnDeactivate() override;

    // "Back" clears the field without a result; the screen goes once the bricks have vanished.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Kills the field and the screen and opens the level map again, through the controller when
    // there is one. Safe from inside the field's update.
    void OnFieldClosed() override;
    void OnLevelComplete() override;
    void OnLevelFailed() override;
    // The result window's OK leaves as "Back" does.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    // The level file could not be read in full: logged, and back to the map without a result, so
    // the level is neither won nor lost. Called by the opener before the field's first update.
    void OnLevelUnreadable();

    // The result window "WinScreen"; a won level pays its stock (with a controller only) and moves
    // the active profile's progress on.
    void ShowResult(bool won);

    CBricksField* GetField() const { return m_pField; }
    CMyButtonEntity* GetBackButton() const { return m_pBack; }

protected:
    // Kills the field and forgets it.
    void RemoveField();

    // A child of the screen, owned by the entity manager; forgotten before it is killed.
    CBricksField* m_pField = nullptr;

private:
    // A child, owned by the entity manager.
    CMyButtonEntity* m_pBack = nullptr;
};

// The bricks game screen; the level reader names it "BricksScreen".
class CBricksScreen : public CTheGameScreenBrick
{
public:
    // On layer 30 until the level reader moves it.
    explicit CBricksScreen(const std::string& name);

    // The field "BricksField" on layer 30, listening to the screen; replaces a field made before.
    CBricksField* CreateField() override;
};

} // namespace QLMFramework
