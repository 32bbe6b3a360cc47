#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "kit/Geometry.h"

#include <array>
#include <string>
#include <vector>

namespace QLMFramework
{

class CBestTextEntity;
class CMenuBGScreen;
class CMyButtonEntity;
class CRefTextEntity;
class CTotemMenuEntity;
class EntityManager;

// The main menu: the screen the boot opens and every game leaves to. From it the player starts or
// continues a game (through the continue question and a new game controller), opens the options or
// the player list, or quits; a line below welcomes the active player, and three totems on the
// island show how far the player's campaign has come. It also tells of a damaged profile file, asks
// for a first profile when none is active and disposes of the controller of a game just left.
class CMenuScreen : public CScreenEntity, public CButtonListener, public CQuestionListener
{
public:
    // What the menu offers. The map editor runs beside the game on the same per-user folder with
    // the players and settings it read at its start: its menu offers Exit only, no path that would
    // write them over what the game wrote since.
    enum class EOffers
    {
        Everything,
        ExitOnly,
    };

    // Loads the menu's resource group, builds the background and the buttons, pushes the menu on
    // the screen stack and fades it in. The creator gives the layer (1.2 after the boot, 1 after a
    // game) and hands it to the entity manager.
    explicit CMenuScreen(const std::string& name, EOffers offers = EOffers::Everything);
    // Frees the menu's resource group.
    ~CMenuScreen() override;

    // The damaged profile file's message once fully shown; the profile creation when no profile is
    // active; the welcome line; the left game's controller disposed of.
    void Update(float dt) override;
    void OnActivate() override;
    // Nothing in the menu reacts while a window is above it.
    void OnDeactivate() override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // "CONT" starts or continues the game and leaves the menu; "Q_EXIT" quits on yes; the player
    // list's closing shows the totems of the player it leaves active.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    // The three totems anew from the active profile: totem N is lit once its "totem" value is past
    // N or the campaign is won; the others are places with stars. The old ones fade out.
    void RebuildTotems();
    // A lit totem showing the sprite, or a place, at a point of the screen.
    void AddTotem(const CVector& point, const std::string& sprite);
    void AddTotemPlace(const CVector& point);

    CMenuBGScreen* GetBackground() const { return m_pBackground; }
    CRefTextEntity* GetPlayerLine() const { return m_pPlayerLine; }
    CBestTextEntity* GetWelcome() const { return m_pWelcome; }
    bool IsInactive() const { return m_bInactive; }
    // In the order of the totem points.
    const std::vector<CTotemMenuEntity*>& GetTotems() const { return m_Totems; }

    // The per-user folder when the start-up brought back into it the progress the working
    // directory kept while it could not be written; the menu tells the player once and empties it.
    static std::string s_sProgressBroughtBackTo;

private:
    // A totem of the menu at that point and depth, in the list; the caller dresses it and hands it
    // to the entity manager.
    CTotemMenuEntity* NewTotem(const CVector& point, float depth);
    // The player line and the welcome line, hidden while the player list or the profile creation
    // is open.
    void ShowPlayerLines(bool shown);
    void ShowUnwritableFolder(EntityManager& manager);
    std::array<CEntity*, 6> GetParts() const;

    // Children: they die with the menu.
    CMyButtonEntity* m_pPlay = nullptr;
    CMyButtonEntity* m_pMiniGame = nullptr;
    CMyButtonEntity* m_pOptions = nullptr;
    CMyButtonEntity* m_pExit = nullptr;
    CRefTextEntity* m_pPlayerLine = nullptr;
    CBestTextEntity* m_pWelcome = nullptr;
    CMenuBGScreen* m_pBackground = nullptr;
    EOffers m_Offers;
    bool m_bInactive = false;
    std::vector<CTotemMenuEntity*> m_Totems; // children
};

// A new main menu named "MenuScreen" on that layer, handed to the entity manager.
CMenuScreen* OpenMainMenu(EntityManager& manager, float layer,
                          CMenuScreen::EOffers offers = CMenuScreen::EOffers::Everything);

} // namespace QLMFramework
