#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <array>
#include <cstdint>
#include <string>

namespace QLMFramework
{

class CBestTextEntity;
class CMyButtonEntity;
class CWindowEntity;

// The door to a mini-game whose screens are not in the game yet: the game's name, a line that it
// comes later, and a button back (Enter or Esc) to the island with a game controller, else to the
// screen below, the list it was opened from. Pushes itself on the screen stack; the opener gives
// the layer.
class CMiniGameStandInScreen : public CScreenEntity, public CButtonListener
{
public:
    explicit CMiniGameStandInScreen(std::int32_t miniGame);
    ~CMiniGameStandInScreen() override;

    void OnActivate() override;
    // Nothing reacts while a window is on top.
    void OnDeactivate() override;
    // Closes the door, once.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    std::int32_t GetMiniGame() const { return m_nMiniGame; }
    CBestTextEntity* GetTitle() const { return m_pTitle; }
    CBestTextEntity* GetLine() const { return m_pLine; }

private:
    CBestTextEntity* AddText(const std::string& key, float y, float scale);
    std::array<CEntity*, 2> GetParts() const;

    std::int32_t m_nMiniGame;
    // Children: they die with the screen. The anchor carries the frame, the texts and the button.
    CWindowEntity* m_pAnchor = nullptr;
    CBestTextEntity* m_pTitle = nullptr;
    CBestTextEntity* m_pLine = nullptr;
    CMyButtonEntity* m_pBack = nullptr;
};

} // namespace QLMFramework
