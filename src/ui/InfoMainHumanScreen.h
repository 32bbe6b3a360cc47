#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CHumanEntity;
class CMyButtonEntity;
class CWindowEntity;
class SPlayerProfile;

// The full window of one person of the tribe: name, age, the shaman and illness marks, the four
// needs and the tribe's experience. Next and previous step through the tribe; OK closes the window,
// selects the person shown on the island and centres the view on it. Modal: while it is on top of
// the screen stack the island is paused, so the person shown cannot change meanwhile.
class CInfoMainHumanScreen : public CScreenEntity, public CButtonListener
{
public:
    // Pushed on the screen stack, fading in from 0.2. The opener sets the layer and adds it.
    explicit CInfoMainHumanScreen(std::int32_t humanId);
    // OK already took the window off the screen stack.
    ~CInfoMainHumanScreen() override;

    // Everything but the frame and the buttons, from the person's live values. A person that is
    // not on the island shows nothing of itself.
    void Render() override;
    // Both do nothing while the window closes.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // "Aged - 3 years" in the English table; up to one year of age the months instead.
    static std::string GetAgeText(float age);

private:
    CMyButtonEntity* AddCornerButton(const char* name, float x, float y, float scaleX);
    // Leaves the stack at once, selects the person shown and centres the view on its cell.
    void Accept();
    // Shows the person after (+1) or before (-1) the one shown, round the tribe's list.
    void Step(int direction);
    void RenderHeader(const CHumanEntity& person, float x, float y, float alpha);
    void RenderNeeds(const CHumanEntity& person, float x, float y, float alpha);
    void RenderExperience(float x, float y, float alpha);

    CWindowEntity* m_pFrame = nullptr; // a child, the parent of every other part
    CMyButtonEntity* m_pOkButton = nullptr;
    CMyButtonEntity* m_pNextButton = nullptr;
    CMyButtonEntity* m_pPreviousButton = nullptr;
    std::int32_t m_nHumanId;
    SPlayerProfile* m_pProfile;
};

} // namespace QLMFramework
