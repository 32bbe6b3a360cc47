#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <deque>
#include <string>
#include <utility>

namespace QLMFramework
{

class CMyButtonEntity;
class CSlideHistoryScreen;
class CSprite;

// The campaign's opening or closing story: a queue of slides, each a picture with a paragraph,
// shown one at a time and turned with "Continue" (or Esc) once fully shown. The last one closes
// the window, which answers its owner under the story's name; the closing story ("end_history")
// then opens the credits.
class CHistoryScreen : public CScreenEntity, public CButtonListener, public CQuestionListener
{
public:
    // Loads the story's resource group, pushes the window on the screen stack at layer 40 and fades
    // it in. The caller adds the slides, then hands it to the entity manager.
    CHistoryScreen(const std::string& name, CQuestionListener* owner);
    // Frees the group; after the closing story the credits follow, owned by the story's owner.
    ~CHistoryScreen() override;

    // A (picture sprite, text key) pair at the end of the queue.
    void AddSlide(const std::pair<std::string, std::string>& slide);

    // The first slide in the first frame; Continue works only on a fully shown slide.
    void Update(float dt) override;
    // The frame panels behind the slides.
    void Render() override;
    // Nothing once the window is closing.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // The credits' answer ends the story window too.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    CSlideHistoryScreen* GetSlide() const { return m_pSlide; }
    CMyButtonEntity* GetContinueButton() const { return m_pContinue; }

private:
    void ShowNextSlide();

    CMyButtonEntity* m_pContinue = nullptr; // a child; dies with the window
    CQuestionListener* m_pOwner;
    CSlideHistoryScreen* m_pSlide = nullptr; // a child
    std::deque<std::pair<std::string, std::string>> m_Slides;
};

// One slide of a story: its picture above its paragraph, fading in from 0.2.
class CSlideHistoryScreen : public CScreenEntity
{
public:
    CSlideHistoryScreen(const std::string& picture, const std::string& textKey);

    void Render() override;

    const std::string& GetTextKey() const { return m_sTextKey; }

private:
    std::string m_sTextKey;
    // The resource script's; null for a name the art lacks.
    CSprite* m_pPicture = nullptr;
};

} // namespace QLMFramework
