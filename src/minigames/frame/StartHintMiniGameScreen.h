#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <array>
#include <cstdint>
#include <string>

namespace QLMFramework
{

class CMyButtonEntity;
class CWindowEntity;

// The rules of a mini-game: a framed text with an OK button, shown over the game the first time a
// player reaches it. Modal: the game below stays paused until the window is deleted.
class CStartHintMiniGameScreen : public CScreenEntity, public CButtonListener
{
public:
    // Builds the frame and OK, takes layer 50 and pushes itself on the screen stack, shown at full
    // alpha at once. The opener sets the text and hands it to the entity manager.
    explicit CStartHintMiniGameScreen(const std::string& name);
    // Leaves the screen stack only now, after the fade-out.
    ~CStartHintMiniGameScreen() override;

    // The rules text; the frame and OK draw themselves.
    void Render() override;
    // A closing window is left to its fade-out.
    void OnActivate() override;
    void OnDeactivate() override;
    // OK closes the window; a press of any name sounds.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Already looked up in the string table; drawn as it stands. Without one only the frame and OK
    // show.
    void SetText(const std::string& text) { m_sText = text; }
    const std::string& GetText() const { return m_sText; }
    CWindowEntity* GetWindow() const { return m_pWindow; }
    CMyButtonEntity* GetOkButton() const { return m_pOk; }

private:
    // What pauses while another window is on top: the window itself and its parts.
    std::array<CEntity*, 3> GetParts();

    // Children: they die with the window. The window carries the frame and OK.
    CWindowEntity* m_pWindow = nullptr;
    CMyButtonEntity* m_pOk = nullptr;
    std::string m_sText;
};

// Called by a mini-game every frame: once the game is fully faded in and the active player has not
// yet seen its rules, marks them seen and opens the rules window with the text of the key. True
// when it opened the window.
bool OpenRulesOnce(CEntity& game, std::int32_t miniGame, const std::string& textKey);

} // namespace QLMFramework
