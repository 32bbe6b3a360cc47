#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

class CButtonMiniGameEntity;
class CMyButtonEntity;
class CVector;
class CWindowEntity;

// The main menu's list of the eight mini-games: a picture button each, locked until the campaign
// has sent the active player into that game (all open once the campaign is won). A game started
// here has no game controller, so it pays nothing and comes back to this list when it ends.
class CMiniGameScreen : public CScreenEntity, public CButtonListener
{
public:
    // Builds the window and its buttons with the locks the active profile calls for, pushes itself
    // on the screen stack and fades in. The main menu sets the layer; a profile must be active.
    explicit CMiniGameScreen(const std::string& name);
    ~CMiniGameScreen() override;

    // Fades; once fully shown, tells once that the locked games open in the campaign.
    void Update(float dt) override;
    void OnActivate() override;
    // No game button reacts while a game or the message is on top.
    void OnDeactivate() override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // In the order of the games' table.
    const std::vector<CButtonMiniGameEntity*>& GetGameButtons() const { return m_GameButtons; }
    CMyButtonEntity* GetOkButton() const { return m_pOk; }

private:
    CButtonMiniGameEntity* AddGameButton(const std::string& texture, const CVector& position, float width,
                                         float height, bool open, const CVector& lockPoint);
    // The game's entry, without a controller; nothing but a log line for a game the registry lacks.
    void OpenGame(std::int32_t miniGame);

    // Children: they die with the list, and so do the games made its children.
    CWindowEntity* m_pWindow = nullptr;
    CMyButtonEntity* m_pOk = nullptr;
    std::vector<CButtonMiniGameEntity*> m_GameButtons;
    bool m_bMessageDone = true;
};

} // namespace QLMFramework
