/*
 * Runs the main menu: it builds the buttons, text lines and totems over the background, and turns
 * presses and window answers into the next screen. The constructor makes the children and puts the
 * menu on the screen stack; from then on Update opens pending messages once the fade is over, and
 * OnActivate and OnDeactivate wake and still the children as windows come and go. Button names
 * lead through OnButtonPress to a window, and the window's own name comes back in
 * OnQuestionAnswer, so the name constants tie the two together. Leaving for the game happens only
 * there, whether or not a question was asked.
 */
#include "frontend/MenuScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/RefTextEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/ResGroupCounter.h"
#include "framework/util/StringManager.h"
#include "frontend/MenuBGScreen.h"
#include "frontend/MiniGameScreen.h"
#include "frontend/OptionsScreen.h"
#include "frontend/PNameScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/PlayersScreen.h"
#include "frontend/QuestionContScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/TotemMenuEntity.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "platform/InputState.h"
#include "world/TerrainEntity.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace QLMFramework
{

namespace
{

// Only the menu draws the art of its group, so it loads the group while it is open.
constexpr int kResourceGroup = 115;
constexpr float kQuestionLayer = 15.0f;
constexpr float kWindowLayer = 15.0f;
constexpr float kPlayerListLayer = 10.0f;
constexpr float kExitQuestionLayer = 1024.0f;
constexpr float kMessageLayer = 43.0f;
constexpr float kMiniGameListLayer = 10.0f;
const char* const kPlay = "Play";
const char* const kMiniGame = "MiniGame";
const char* const kOptions = "Options";
const char* const kExit = "Exit";
// A window gets its name from here when it is made, and OnQuestionAnswer compares against the same
// constant. A name spelled apart in one place would make the answer fall through unheard.
const char* const kContinueQuestion = "CONT";
const char* const kExitQuestion = "Q_EXIT";
const char* const kPlayers = "Players";
const char* const kPlayerList = "PlayersScreen";
const char* const kNameScreen = "NP";

// Where the totems stand on the island, and how a lit one looks.
const CVector kTotemBase(0.0f, 68.0f);
// One place for each totem, and RebuildTotems loops over this array's size, so kTotemSprites needs
// an entry for every point. kTotemBase has to stay defined above, as it is read while this array
// is initialised.
const std::array<CVector, 3> kTotemPoints = {kTotemBase + CVector(615.0f, 208.0f),
                                             kTotemBase + CVector(440.0f, 390.0f),
                                             kTotemBase + CVector(352.0f, 256.0f)};
const char* const kTotemSprites[] = {"MenuTotem_1", "MenuTotem_2", "MenuTotem_3"};
// Over the background at 100 and its palms, which reach 100.067, but under its clouds at 100.6. An
// unlit place, at 101, lies over the clouds.
constexpr float kTotemDepth = 100.5f;
constexpr float kTotemPlaceDepth = 101.0f;
constexpr float kStarReach = 40.0f;

// One button's look, filled by position from the braces in the constructor. In MINIGAME's row 107
// is the depth, 0.2 the angle and -10 the caption's offset; swapping two float fields here would
// still compile and quietly mix these up.
struct SMenuButton
{
    const char* pName;
    const char* pCaption;
    float x, y;
    float depth;
    float angle;
    float captionY;
    float captionScale;
    std::vector<int> Hotkeys;
};

// The name given to the button is the one OnButtonPress compares, and the menu is both its
// listener and its parent. The manager owns the button after AddEntity; the returned pointer is
// for the menu's own lists and may only be used while the button lives.
CMyButtonEntity* AddMenuButton(CMenuScreen& menu, EntityManager& manager, const SMenuButton& look)
{
    auto* button = new CMyButtonEntity(look.pName, &menu);
    button->SetParent(&menu);
    button->SetSprites("Button");
    button->SetLabel(look.pCaption);
    button->SetFont("Zombi_0");
    button->m_fCaptionY = look.captionY;
    button->m_fCaptionScale = look.captionScale;
    button->SetPosition(look.x, look.y);
    button->SetDepth(look.depth);
    button->SetAngle(look.angle);
    button->SetRectCentered(138.0f, 83.0f);
    button->m_Hotkeys = look.Hotkeys;
    manager.AddEntity(button);
    return button;
}

} // namespace

// A new menu opens before the one it replaces has gone, and takes the same pictures: they are
// counted, so the old one's going leaves them to the new one.
CMenuScreen::CMenuScreen(const std::string& name, EOffers offers) : CScreenEntity(name), m_Offers(offers)
{
    // Taken before any child asks for its sprites, and given back once in the destructor.
    GetResGroupCounter().Acquire(kResourceGroup);
    // Without an entity manager nobody would own the children, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pBackground = new CMenuBGScreen();
        m_pBackground->SetParent(this);
        m_pBackground->SetDepth(100.0f);
        manager->AddEntity(m_pBackground);
        // The buttons and the player line stand over the background's swaying twigs (up to 5 over
        // its depth), so no frond crosses their words.
        const bool everything = offers == EOffers::Everything;
        // With ExitOnly the other buttons and both text lines stay null, so code that walks over
        // the parts has to test each one.
        if (everything)
        {
            m_pPlay =
                AddMenuButton(*this, *manager, {kPlay, "PLAY", 84.0f, 234.0f, 108.0f, -0.2f, 0.0f, 1.0f, {}});
            m_pMiniGame = AddMenuButton(
                *this, *manager, {kMiniGame, "MINIGAME", 117.0f, 320.0f, 107.0f, 0.2f, -10.0f, 1.0f, {}});
            m_pOptions = AddMenuButton(*this, *manager,
                                       {kOptions, "OPTIONS", 90.0f, 420.0f, 106.0f, 0.2f, 0.0f, 0.8f, {}});
        }
        // Made for both kinds of menu, and the only button with a hotkey: Escape leads to the same
        // exit question as a click.
        m_pExit = AddMenuButton(
            *this, *manager,
            {kExit, "EXIT", 113.0f, 506.0f, 105.0f, -0.2f, 0.0f, 1.0f, {QLMPlatform::KEY_ESCAPE}});
        if (everything)
        {
            m_pPlayerLine = new CRefTextEntity(kPlayers, this);
            m_pPlayerLine->SetParent(this);
            m_pPlayerLine->m_sTextKey = "IFNOTYOU";
            m_pPlayerLine->SetPosition(400.0f, 580.0f);
            m_pPlayerLine->SetDepth(110.0f);
            m_pPlayerLine->SetRectCentered(350.0f, 20.0f);
            manager->AddEntity(m_pPlayerLine);
        }
        // Runs without a profile too, and then sets three unlit places.
        RebuildTotems();
        if (everything)
        {
            m_pWelcome = new CBestTextEntity();
            m_pWelcome->SetParent(this);
            m_pWelcome->SetPosition(400.0f, 540.0f);
            m_pWelcome->SetDepth(110.0f);
            if (ResourceManager* resources = ResourcesOf(*this))
                m_pWelcome->m_pScriptFont = resources->GetFont("Main");
            manager->AddEntity(m_pWelcome);
        }
    }
    // The menu draws nothing itself; its children make up the whole picture.
    SetRenderable(false);
    if (m_pEngine && m_pEngine->m_pCore)
        m_pEngine->m_pCore->System_SetState(QLMPlatform::CORE_DONTSUSPEND, false);
    // The fade starts from half, and until it has reached full alpha Update holds back its
    // messages and the profile creation.
    SetAlpha(0.5f);
    FadeIn();
    // Pushed after the children exist, so that activating the menu finds them all. The creator
    // sets the layer only after this.
    if (EntityManager* manager = ManagerOf(*this))
        manager->PushScreen(this);
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    // Without an active profile the volumes stay as they were.
    if (AudioManager* audio = AudioOf(*this); audio && profile)
    {
        audio->SetMusicVolume(profile->m_Options.m_fMusicVolume);
        audio->SetSoundVolume(profile->m_Options.m_fSoundVolume);
    }
}

CMenuScreen::~CMenuScreen()
{
    GetResGroupCounter().Release(kResourceGroup);
}

// Entries can be null. The welcome line is missing because it is only ever hidden or shown, and
// the totems have a list of their own because they are replaced while the menu lives.
std::array<CEntity*, 6> CMenuScreen::GetParts() const
{
    return {m_pPlay, m_pMiniGame, m_pOptions, m_pExit, m_pPlayerLine, m_pBackground};
}

void CMenuScreen::ShowPlayerLines(bool shown)
{
    // The casts give both pointers one type, which the braced list needs. Hiding works through
    // alpha alone, so the lines keep their text and place.
    for (CEntity* line : {static_cast<CEntity*>(m_pPlayerLine), static_cast<CEntity*>(m_pWelcome)})
    {
        if (line)
            line->SetAlpha(shown ? 1.0f : 0.0f);
    }
}

// The notices are tried in a fixed order, and each one that opens ends the call, so at most one
// opens in a frame and the rest wait for a later one. The welcome text and the controller's
// disposal are put off with them.
void CMenuScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    GameDataManager& data = GetGameDataManager();
    // The background's world alpha carries the menu's fade, so exactly 1 means the menu is fully
    // there. Without a manager there is no background and this stays false.
    const bool shown = m_pBackground && m_pBackground->GetWorldAlpha() == 1.0f;
    EntityManager* manager = ManagerOf(*this);
    if (data.m_bProfilesCorrupted && shown && manager)
    {
        auto* message = new CWinMiniGameScreen("ProfilesIsCorrupted", nullptr);
        const StringManager* strings = m_pEngine->m_pStringManager;
        message->SetText(strings ? strings->GetText("M_PROFILES_IS_CORRUPTED") : "", 0.0f, -60.0f);
        message->SetLayer(kMessageLayer);
        manager->AddEntity(message);
        // Cleared as soon as the message is handed over, or the next frame would open another.
        data.m_bProfilesCorrupted = false;
        return;
    }
    if (!data.m_sUnwritableUserFolder.empty() && shown && manager)
    {
        ShowUnwritableFolder(*manager);
        return;
    }
    if (!s_sProgressBroughtBackTo.empty() && shown && manager)
    {
        const StringManager* strings = m_pEngine->m_pStringManager;
        // std::exchange empties the string while handing its path to the message. The string is
        // static, so a menu opened later does not tell the same news again.
        OpenPathMessage(*manager, "ProgressBroughtBack", nullptr,
                        (strings ? strings->GetText("M_PROGRESS_BROUGHT_BACK") : std::string()) + "\n" +
                            BreakPathForMessage(std::exchange(s_sProgressBroughtBackTo, std::string())),
                        kMessageLayer);
        return;
    }
    if (shown && manager && ShowUntoldSaveFailure(*manager, m_pEngine->m_pStringManager, kMessageLayer))
        return;
    const SPlayerProfile* profile = data.GetActiveProfile();
    // An ExitOnly menu never asks for a profile, even when none is active.
    if (!profile && m_Offers == EOffers::Everything && !m_bInactive && shown && manager)
    {
        // The creation pushes itself, so the menu goes inactive and this happens once.
        auto* creation = new CPNameScreen(kNameScreen, this);
        creation->SetLayer(kWindowLayer);
        manager->AddEntity(creation);
        ShowPlayerLines(false);
    }
    if (profile && m_pWelcome)
    {
        const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
        // Set anew each frame, so a renamed or newly chosen player shows up without anyone telling
        // the menu. Without a string table only the name appears.
        m_pWelcome->SetText((strings ? strings->GetText("WELCOME") : std::string()) + profile->GetName());
    }
    // A menu on its way out has just made the controller, which may not have its island yet.
    if (CPlayScreen* controller = data.m_pGameController; controller && !m_bClosing)
        controller->KillIfIdle();
}

std::string CMenuScreen::s_sProgressBroughtBackTo;

// The working directory took the place of the per-user folder: the player hears which folder
// could not be written and where the progress goes.
void CMenuScreen::ShowUnwritableFolder(EntityManager& manager)
{
    GameDataManager& data = GetGameDataManager();
    const StringManager* strings = m_pEngine->m_pStringManager;
    std::error_code failed;
    // The error_code form does not throw when the directory cannot be read.
    const std::string here = std::filesystem::current_path(failed).string() + "/";
    const auto text = [strings](const char* key)
    { return std::string(strings ? strings->GetText(key) : ""); };
    OpenPathMessage(manager, "UserFolderNotWritable", nullptr,
                    text("M_USER_FOLDER_NOT_WRITABLE") + "\n" +
                        BreakPathForMessage(data.m_sUnwritableUserFolder) + "\n" +
                        text("M_PROGRESS_SAVED_HERE") + "\n" + BreakPathForMessage(here),
                    kMessageLayer);
    // Only now, since the message text above is still built from this string.
    data.m_sUnwritableUserFolder.clear();
}

void CMenuScreen::OnActivate()
{
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    for (CEntity* part : GetParts())
    {
        if (part)
            part->Resume();
    }
    for (CTotemMenuEntity* totem : m_Totems)
        totem->Resume();
    m_bInactive = false;
    // The callers that hide the lines never show them again themselves; the menu's return to the
    // top does it for all of them.
    ShowPlayerLines(true);
}

void CMenuScreen::OnDeactivate()
{
    for (CEntity* part : GetParts())
    {
        if (part)
            part->Pause();
    }
    for (CTotemMenuEntity* totem : m_Totems)
        totem->Pause();
    // Besides marking the state, this keeps Update from opening a second profile creation over the
    // first.
    m_bInactive = true;
}

// Play, the mini-games and the options need an active profile and do nothing without one; the
// player list and the exit question open regardless.
void CMenuScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    if (name == kPlay && profile)
    {
        if (!profile->HasSave())
        {
            // With no save there is nothing to ask, so the press counts as a "no" to the continue
            // question and starts a new game. That call closes the menu, hence the return right
            // after it.
            OnQuestionAnswer(kContinueQuestion, false);
            return;
        }
        auto* question = new CQuestionContScreen(kContinueQuestion, this);
        question->SetLayer(kQuestionLayer);
        manager->AddEntity(question);
        // The island announces the current task again.
        profile->SetShowTask(false);
    }
    else if (name == kMiniGame && profile)
    {
        auto* list = new CMiniGameScreen(kPlayerList);
        list->SetLayer(kMiniGameListLayer);
        manager->AddEntity(list);
    }
    else if (name == kOptions && profile)
    {
        auto* options = new COptionsScreen();
        options->SetLayer(kWindowLayer);
        manager->AddEntity(options);
    }
    else if (name == kPlayers)
    {
        auto* list = new CPlayersScreen(kPlayerList, this);
        list->SetLayer(kPlayerListLayer);
        manager->AddEntity(list);
        ShowPlayerLines(false);
    }
    else if (name == kExit)
    {
        auto* question = new CQuestionScreen(kExitQuestion, this);
        question->SetLayer(kExitQuestionLayer);
        question->SetTextKey("Q_QUIT");
        manager->AddEntity(question);
    }
}

void CMenuScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CMenuScreen::OnQuestionAnswer(const std::string& question, bool yes)
{
    EntityManager* manager = ManagerOf(*this);
    if (question == kExitQuestion)
    {
        if (yes && m_pEngine)
            m_pEngine->OnExit();
        return;
    }
    // The answer's value does not matter here: the list has closed, and the active player may have
    // changed.
    if (question == kPlayerList)
    {
        RebuildTotems();
        return;
    }
    if (question != kContinueQuestion || !manager)
        return;
    // The menu leaves the stack before the controller opens the terrain screen, so the new screen
    // does not come to lie on top of it.
    manager->RemoveScreen(this);
    GameDataManager& data = GetGameDataManager();
    // "No" means starting over: the save mark is dropped and written out before the terrain opens.
    // After "yes" the profile stays as it is.
    if (!yes)
    {
        if (SPlayerProfile* profile = data.GetActiveProfile())
            profile->SetHasSave(false);
        data.SaveUsers();
    }
    auto* controller = new CPlayScreen();
    controller->OpenTerrainScreen();
    manager->AddEntity(controller);
    // A starting island that did not load has only its message to show.
    if (!yes && controller->m_pTerrainScreen)
    {
        controller->ShowStartStory();
        if (CTerrainEntity* world = data.GetTerrain())
            world->ResetPendingHints();
    }
    // Reached even when the island did not load. The menu may live on for a while as it closes,
    // which is why Update tests m_bClosing before it touches the controller.
    Close();
}

void CMenuScreen::RebuildTotems()
{
    for (CTotemMenuEntity* totem : m_Totems)
        totem->Close();
    // The old totems are still fading out, but the list forgets them at once, so pausing and
    // resuming never reach one that has died.
    m_Totems.clear();
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    for (std::size_t i = 0; i < kTotemPoints.size(); ++i)
    {
        // Totems count from 1 and the profile's value must be past the number: a value of 2 lights
        // the first (2 > 1) and leaves the second and third as places. A won campaign lights all
        // three whatever the value.
        const auto number = static_cast<std::int32_t>(i + 1);
        if (profile && (profile->GetTotem() > number || profile->win))
            AddTotem(kTotemPoints[i], kTotemSprites[i]);
        else
            AddTotemPlace(kTotemPoints[i]);
    }
}

// Both callers check for a manager first, so the list never gets a totem that nobody would own.
// They still have to dress it and hand it over.
CTotemMenuEntity* CMenuScreen::NewTotem(const CVector& point, float depth)
{
    auto* totem = new CTotemMenuEntity();
    totem->SetParent(this);
    totem->SetWorldPosition(point.x, point.y);
    totem->SetDepth(depth);
    m_Totems.push_back(totem);
    return totem;
}

void CMenuScreen::AddTotem(const CVector& point, const std::string& sprite)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    CTotemMenuEntity* totem = NewTotem(point, kTotemDepth);
    totem->SetSprite(sprite);
    manager->AddEntity(totem);
}

void CMenuScreen::AddTotemPlace(const CVector& point)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    CTotemMenuEntity* totem = NewTotem(point, kTotemPlaceDepth);
    // Set before SpawnStars, which needs the area to fill: a square of 80 by 80 centred on the
    // place.
    totem->SetStarArea(CRect(-kStarReach, -kStarReach, kStarReach, kStarReach));
    totem->SpawnStars();
    manager->AddEntity(totem);
}

// The constructor has already put the menu on the screen stack; the layer and the owner come only
// here. The returned pointer is for looking on, since the manager owns the menu.
CMenuScreen* OpenMainMenu(EntityManager& manager, float layer, CMenuScreen::EOffers offers)
{
    auto* menu = new CMenuScreen("MenuScreen", offers);
    menu->SetLayer(layer);
    manager.AddEntity(menu);
    // A watcher of the running game knows by this row that loading is over.
    if (menu->m_pEngine && menu->m_pEngine->m_pCore)
        menu->m_pEngine->m_pCore->System_Log("----HINT: The main menu is open.");
    return menu;
}

} // namespace QLMFramework
