/*
 * Shows the window from which a player starts a mini-game outside the campaign. The kGames table
 * drives it: the constructor turns each row into a picture button whose name is its texture, a
 * press hands that name back, FindGame finds the row again and OpenGame asks the registry for the
 * screen to create. The active profile decides which buttons start locked. Locking a button also
 * clears m_bMessageDone, which Update reads to show its one message after the fade-in.
 */
#include "frontend/MiniGameScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/MiniGameRegistry.h"
#include "kit/Geometry.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

const char* const kOk = "OK";
// Given to entry screens only; a game opened directly at a level does not get it from here.
constexpr float kGameLayer = 47.0f;
constexpr float kMessageLayerAbove = 0.1f;

const SWindowPlate kPlate{510.0f, 320.0f, -1.0f, 0.65f, 0.87f};
const SWindowButton kOkLook{kOk,  0.0f,       140.0f, 1.0f,  "ButtonWhite",
                            "OK", 0xFFB0DE18, 130.0f, 50.0f, 1.0f,
                            1.0f, 0.9f,       0.0f,   0.0f,  {QLMPlatform::KEY_ENTER}};

struct SGameButton
{
    // Picture, button name and search key in one: FindGame compares a pressed button's name with
    // it, so it must stay unique in the table and differ from kOk.
    const char* pTexture;
    // Looks up both the player's progress and the game's makers in the registry.
    std::int32_t nMiniGame;
    float x, y;
    float width, height;
    // The game's screens die with the list.
    bool bChildOfList;
};
// Positions count from the window, the buttons' parent: with the window at (510, 320), the first
// row's y of -100 puts its button at height 220, plus whatever offset the screen itself has.
const SGameButton kGames[] = {
    {"ButtonMiniGameMatch3", MAGIC_PLACE_REPLACE, 0.0f, -100.0f, 100.0f, 100.0f, false},
    {"ButtonMiniGameTails", MAGIC_PLACE_TAILS, 0.0f, 20.0f, 100.0f, 100.0f, true},
    {"ButtonMiniGamePuzzle", MAGIC_PLACE_PUZZLE, -120.0f, -120.0f, 110.0f, 100.0f, false},
    {"ButtonMiniGameSprout", MAGIC_PLACE_SPROUT, -120.0f, -24.0f, 120.0f, 80.0f, false},
    {"ButtonMiniGameCompare", MAGIC_PLACE_COMPARE, -120.0f, 64.0f, 90.0f, 80.0f, true},
    {"ButtonMiniGameGomoku", MAGIC_PLACE_GOMOKU, 120.0f, -115.0f, 100.0f, 100.0f, false},
    {"ButtonMiniGameAnimals", MAGIC_PLACE_ANIMALS, 120.0f, -20.0f, 100.0f, 90.0f, true},
    {"ButtonMiniGameBrick", MAGIC_PLACE_BRICK, 120.0f, 70.0f, 100.0f, 100.0f, true},
};

// Compares the text, not the pointers. The result points into the static table and stays valid; a
// name without a row gives null.
const SGameButton* FindGame(const std::string& texture)
{
    const auto found = std::find_if(std::begin(kGames), std::end(kGames),
                                    [&texture](const SGameButton& game) { return texture == game.pTexture; });
    return found != std::end(kGames) ? found : nullptr;
}

} // namespace

CMiniGameScreen::CMiniGameScreen(const std::string& name) : CScreenEntity(name)
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    // Without an entity manager nobody would own the children, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pWindow = AddWindowPlate(*this, kPlate);
        m_pOk = AddWindowButton(kOkLook, this, *m_pWindow);
        for (const SGameButton& game : kGames)
        {
            // No profile, or no progress for this game, counts as locked.
            const SLevelProgress* progress = profile ? profile->GetLevelProgress(game.nMiniGame) : nullptr;
            m_GameButtons.push_back(AddGameButton(game.pTexture, CVector(game.x, game.y), game.width,
                                                  game.height, progress && progress->open,
                                                  CVector(0.0f, 0.0f)));
        }
        // A won campaign overrides the locks just set. The flag must be set again too, because
        // AddGameButton cleared it for each locked game and the message would otherwise still
        // appear.
        if (profile && profile->win)
        {
            for (CButtonMiniGameEntity* button : m_GameButtons)
                button->Unlock();
            m_bMessageDone = true;
        }
        // Pushed after the window and buttons exist, so an activation that follows finds them.
        manager->PushScreen(this);
    }
    SetAlpha(0.2f);
    FadeIn();
}

CMiniGameScreen::~CMiniGameScreen() = default;

// Needs m_pWindow, so the constructor calls it only after the plate is made. One locked button is
// enough to call for the message; with none locked, m_bMessageDone keeps its initial true.
CButtonMiniGameEntity* CMiniGameScreen::AddGameButton(const std::string& texture, const CVector& position,
                                                      float width, float height, bool open,
                                                      const CVector& lockPoint)
{
    auto* button = new CButtonMiniGameEntity(texture, this);
    button->SetParent(m_pWindow);
    button->SetSprites(texture);
    button->SetPosition(position.x, position.y);
    button->SetDepth(1.0f);
    button->SetRectCentered(width, height);
    AddWindowEntity(button);
    if (!open)
    {
        button->Lock(lockPoint);
        m_bMessageDone = false;
    }
    return button;
}

void CMiniGameScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    EntityManager* manager = ManagerOf(*this);
    // The comparison is exact: at a world alpha of 0.99 the message still waits. Without a manager
    // there is nobody to hand it to.
    if (GetWorldAlpha() != 1.0f || m_bMessageDone || !manager)
        return;
    // Set before the message is made, so later frames return above and no second one appears.
    m_bMessageDone = true;
    auto* message = new CWinMiniGameScreen("", nullptr);
    message->SetText(GetWindowText("MESSAGE_OPEN_CASTLE_MINI_GAME"), 0.0f, -100.0f);
    // The message is not made a child of the list, so its layer is worked out from the list's: a
    // list at 15 puts it at 15.1, just above.
    message->SetLayer(GetWorldLayer() + kMessageLayerAbove);
    // Over the list's window, which stands right of the screen's middle.
    message->SetPosition(100.0f, 0.0f);
    manager->AddEntity(message);
}

void CMiniGameScreen::OnActivate()
{
    // Null when the screen was built without an entity manager.
    if (m_pWindow)
        m_pWindow->Resume();
}

void CMiniGameScreen::OnDeactivate()
{
    if (m_pWindow)
        m_pWindow->Pause();
    // The picture just clicked would keep its look under the mouse beneath the game and its result
    // window, and after them until the mouse next moved.
    for (CButtonMiniGameEntity* button : m_GameButtons)
        button->ForgetMouse();
}

void CMiniGameScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    EntityManager* manager = ManagerOf(*this);
    // The click has already sounded, but a press during closing neither closes the list twice nor
    // opens a game beneath it.
    if (m_bClosing || !manager)
        return;
    if (name == kOk)
    {
        manager->RemoveScreen(this);
        Close();
    }
    else if (const SGameButton* game = FindGame(name))
        OpenGame(game->nMiniGame);
}

// Tries the entry screen first, then the first level. A game registered with neither maker opens
// nothing and logs nothing.
void CMiniGameScreen::OpenGame(std::int32_t miniGame)
{
    // The puzzle always starts with the first picture of its list; without one there is nothing to play.
    if (miniGame == MAGIC_PLACE_PUZZLE && !GetGameDataManager().GetLevelEntry(miniGame, 0))
        return;
    const SMiniGameMakers* makers = GetMiniGameRegistry().Find(miniGame);
    // Every game of the list registers at start-up; only a test that cleared the registry lands here.
    if (!makers)
    {
        if (QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr)
            core->System_Log("ERROR: Mini-game %d is not registered; the list opens nothing.",
                             static_cast<int>(miniGame));
        return;
    }
    // A game without an entry screen opens at its first level, which places itself.
    if (!makers->entry)
    {
        // Levels count from 0.
        if (makers->level)
            makers->level(0);
        return;
    }
    CScreenEntity* entry = makers->entry();
    // Only the number arrives here, so the row is searched again for its lifetime flag.
    const auto game =
        std::find_if(std::begin(kGames), std::end(kGames),
                     [miniGame](const SGameButton& button) { return button.nMiniGame == miniGame; });
    // Tails, for example, becomes a child and goes when the list goes; Match3 gets no parent here
    // and does not depend on the list's life.
    if (game != std::end(kGames) && game->bChildOfList)
        entry->SetParent(this);
    entry->SetLayer(kGameLayer);
    AddWindowEntity(entry);
}

void CMiniGameScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
