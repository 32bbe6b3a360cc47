/*
 * Runs the island screen: the world, the buttons and panels over it, the task windows and the
 * regular save. Update compares the selection flags in the world with the open panels and opens or
 * closes panels to match, so other code has just to set a flag. Presses arrive by button name in
 * OnButtonPress and timer rounds in OnTimer. Children are held through references and looked up
 * with LiveChild before use, as they may be gone before the screen. The screen manager's
 * activation and deactivation calls resume and pause the world, the buttons and the save countdown
 * together.
 */
#include "world/TerrainScreen.h"

#include "campaign/MapScreen.h"
#include "campaign/NewTaskScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskButtonEntity.h"
#include "campaign/TaskManager.h"
#include "campaign/VictoryTaskScreen.h"
#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/Timer.h"
#include "framework/sound/AudioManager.h"
#include "frontend/PlayMenuScreen.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Object.h"
#include "platform/InputState.h"
#include "tribe/HumanEntity.h"
#include "ui/BuildScreen.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoHumanScreen.h"
#include "ui/InfoMainHumanScreen.h"
#include "ui/PanelScreen.h"
#include "ui/PanelSmileEntity.h"
#include "ui/StatusHumanEntity.h"
#include "ui/StatusObjectEntity.h"
#include "ui/ToolsScreen.h"
#include "ui/WindowSupport.h"
#include "world/ChooseRegionEntity.h"
#include "world/MovePointerEntity.h"
#include "world/PlayerAttention.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace QLMFramework
{

namespace
{

// The layers form one order from the island at 1 up to the game menu at 45. New layers have to
// keep their place in it: tooltips at 32.1 lie just over the info panels at 32 and under the
// windows at 35.
constexpr float kWorldLayer = 1.0f;
constexpr float kPanelLayer = 25.0f;
constexpr float kInfoLayer = 32.0f;
constexpr float kTooltipLayer = 32.1f;
constexpr float kWindowLayer = 35.0f;
constexpr float kMenuLayer = 45.0f;
// Over the island and its panels, under every window the island opens: a window covers it.
constexpr float kSkipTutorialLayer = 34.0f;
constexpr float kButtonDepth = 1.0f;
// The screen fades in from here, and OnButtonPress carries out no button's action until the alpha
// has reached exactly 1.
constexpr float kStartAlpha = 0.2f;
constexpr float kArrowKeySpeed = 350.0f; // pixels per second of scaled time
const CVector kTaskWindowPoint{400.0f, 300.0f};

// One button of the island screen: a null sprite makes an invisible button, a null caption none.
struct SIslandButton
{
    // The name is also the key that OnButtonPress compares, so renaming a button here means
    // changing the comparison there.
    const char* pName;
    const char* pSprite;
    std::uint32_t nColor;
    const char* pCaption;
    CVector position; // screen pixels
    CVector hitSize;
    CVector scale;
    float fCaptionScale;
    CVector captionOffset;
    bool bHidden; // created hidden and paused
};

constexpr std::uint32_t kPlain = 0xFFFFFFFF;
const CVector kNoOffset{0.0f, 0.0f};
const CVector kFullSize{1.0f, 1.0f};
const CVector kBarScale{0.65f, 0.55f};

const SIslandButton kMenuButton{"Menu",   "ButtonWhite", 0xFFFF7200, "MENU",  {75, 586},
                                {90, 30}, kBarScale,     0.7f,       {-2, 7}, false};
const SIslandButton kMapButton{"Map",    "ButtonWhite", 0xFF8D70BF, "MAP",   {182, 586},
                               {80, 26}, kBarScale,     0.7f,       {-2, 7}, false};
const SIslandButton kBuildButton{"Build",  "ButtonWhite", 0xFFB0DE18, "BUILD", {631, 586},
                                 {90, 30}, kBarScale,     0.6f,       {-1, 8}, false};
const SIslandButton kToolsButton{"Tools",  "ButtonWhite", 0xFFBF4899, "TOOLS", {737, 586},
                                 {90, 30}, kBarScale,     0.6f,       {-1, 8}, false};
const SIslandButton kInfoButton{"Info",   "ButtonInfo", kPlain, nullptr,   {543, 517},
                                {30, 30}, kFullSize,    1.0f,   kNoOffset, true};
// Drawn turned half round at half size.
const SIslandButton kNextHumanButton{"NextHuman", "ButtonCorner", kPlain, nullptr,   {340, 547},
                                     {18, 18},    {-0.5f, -0.5f}, 1.0f,   kNoOffset, true};
// Over the person's portrait.
const SIslandButton kCurrHumanButton{"CurrHuman", nullptr,   kPlain, nullptr,   {284, 547},
                                     {54, 70},    kFullSize, 1.0f,   kNoOffset, false};
const SIslandButton kTaskButton{"Task",   "ButtonWhite", 0xFF46A1D0, "TASK", {50, 20},
                                {90, 30}, kBarScale,     0.7f,       {0, 7}, true};
const SIslandButton kSkipTutorialButton{"SkipTutorial", "ButtonWhite", 0xFFF9DF00, "SKIP_TUTORIAL", {730, 30},
                                        {130, 60},      kFullSize,     0.6f,       kNoOffset,       true};
const SIslandButton kLocateButton{"Locate", "ButtonLocate", kPlain, nullptr,   {543, 547},
                                  {30, 30}, kFullSize,      1.0f,   kNoOffset, true};
// Not made by CreateButtons: ShowObjectInfo makes it anew for an object that can be destroyed, and
// CloseObjectInfo removes it.
const SIslandButton kDestroyButton{"DestroyObject", "ButtonWhite",  0xFFFF0000, "DESTROY", {524, 554},
                                   {70, 26},        {0.55f, 0.47f}, 0.47f,      {0, 11},   false};

// The hover area of a button's tooltip: a screen rectangle (left, top, right, bottom).
struct STooltip
{
    float left, top, right, bottom;
    const char* pKey;
};

// These rectangles are written out by hand around the button centres, so they must be moved along
// with the buttons. Info is centred on (543, 517) with a size of 30, which gives 528 to 558 across
// and 502 to 532 down.
const STooltip kInfoTooltip{528, 502, 558, 532, "CHARACTER_INFO"};
const STooltip kNextHumanTooltip{331, 536, 349, 558, "TEXT_NEXT_HUMAN"};
const STooltip kLocateTooltip{528, 532, 558, 562, "LOCATE"};

// Listener and parent are separate because the skip button reports to this screen but may hang
// under the game controller. TButton must accept a name and a listener.
template <class TButton>
TButton* MakeButton(const SIslandButton& look, CButtonListener* listener, CEntity* parent)
{
    auto* button = new TButton(look.pName, listener);
    button->SetParent(parent);
    button->SetDepth(kButtonDepth);
    if (look.pSprite)
        button->SetSprites(look.pSprite);
    if (look.pCaption)
        button->SetLabel(look.pCaption);
    button->m_nColor = look.nColor;
    button->m_fCaptionScale = look.fCaptionScale;
    button->m_fCaptionX = look.captionOffset.x;
    button->m_fCaptionY = look.captionOffset.y;
    button->SetScaleX(look.scale.x);
    button->SetScaleY(look.scale.y);
    button->SetWorldPosition(look.position.x, look.position.y);
    button->SetRectCentered(look.hitSize.x, look.hitSize.y);
    // Done before the button is handed over, so a button that starts hidden is neither seen nor
    // clickable in between.
    if (look.bHidden)
        button->HideAndPause();
    AddWindowEntity(button);
    return button;
}

void AddTooltip(CMyButtonEntity& button, const STooltip& tip)
{
    auto* area = new CPanelSmileEntity(tip.left, tip.top, tip.right, tip.bottom);
    area->SetParent(&button);
    area->SetLayer(kTooltipLayer);
    area->SetDetailText(GetWindowText(tip.pKey));
    AddWindowEntity(area);
}

// Entities that are gone are passed as null and left alone.
void ShowAndResumeEntity(CEntity* entity)
{
    if (entity)
        entity->ShowAndResume();
}

void HideAndPauseEntity(CEntity* entity)
{
    if (entity)
        entity->HideAndPause();
}

void HideEntity(CEntity* entity)
{
    if (entity)
        entity->Hide();
}

void ShowEntity(CEntity* entity)
{
    if (entity)
        entity->Show();
}

void PauseEntity(CEntity* entity)
{
    if (entity)
        entity->Pause();
}

void ResumeEntity(CEntity* entity)
{
    if (entity)
        entity->Resume();
}

// A paused button takes no click, so a window that comes meanwhile swallows none.
bool IsClickable(CMyButtonEntity& button, float x, float y)
{
    return button.IsWorldVisible() && !button.IsWorldPaused() && button.HitTest(x, y);
}

// No hint at all counts as not open, so callers can pass the current hint without testing it.
bool IsHintOpen(const CHintGlobalScreen* hint, std::int32_t id)
{
    return hint && hint->m_nHintId == id;
}

// Without an active profile the tutorial counts as off.
bool IsTutorialOn()
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    return profile && profile->use_hint;
}

// Modal windows push themselves on the screen stack; the layer is the opener's.
void OpenWindow(CEntity* window, float layer)
{
    window->SetLayer(layer);
    AddWindowEntity(window);
}

} // namespace

// The world is made before the panel, which receives it, and before the edge arrows, which scroll
// it. The screen is pushed on the manager's stack after its buttons, panel and timers exist, so an
// activation that follows finds them in place.
CTerrainScreen::CTerrainScreen(const std::string& name) : CScreenEntity(name)
{
    // First of everything the screen makes, so it sees each frame's input before anything acts on it.
    auto* attention = new CPlayerAttention(*this);
    AddWindowEntity(attention);
    m_pAttention = attention;

    m_pWorld = new CTerrainEntity();
    m_pWorld->SetParent(this);
    m_pWorld->SetLayer(kWorldLayer);
    AddWindowEntity(m_pWorld);

    CreateButtons();

    auto* panel = new CPanelScreen(m_pWorld);
    panel->SetParent(this);
    panel->SetLayer(kPanelLayer);
    AddWindowEntity(panel);
    m_pPanel = panel;

    ScheduleTaskWindow();

    // Loops for as long as the screen lives, and OnTimer answers each round with SaveGame. The
    // reference is kept because a covered screen pauses this countdown and OnActivate lets it go
    // on.
    auto* saveTimer = new CTimer(kSaveTimerId, this);
    saveTimer->SetParent(this);
    saveTimer->m_nMode = CTimer::MODE_LOOP;
    saveTimer->AddEvent(kTimerEvent, kSaveSeconds);
    saveTimer->Resume();
    AddWindowEntity(saveTimer);
    m_pSaveTimer = saveTimer;

    SetAlpha(kStartAlpha);
    FadeIn();
    if (EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr)
        manager->PushScreen(this);

    // The callback holds the bare screen pointer, so it must not be called once the screen is
    // gone.
    const std::vector<CMovePointerEntity*> arrows =
        CreateEdgeArrows(*this, *m_pWorld, [this] { return IsAnyHumanSelected(); });
    m_EdgeArrows.assign(arrows.begin(), arrows.end());
}

// Builds the attention and nothing else: no world, buttons, panel or timers are made here, and the
// screen is marked as not updatable.
CTerrainScreen::CTerrainScreen()
{
    m_bUpdatable = false;
    auto* attention = new CPlayerAttention(*this);
    AddWindowEntity(attention);
    m_pAttention = attention;
}

CTerrainScreen::~CTerrainScreen()
{
    if (CPlayScreen* controller = GetGameDataManager().m_pGameController)
    {
        // Cleared just when it still points here; if another terrain screen has already taken the
        // place, its pointer must survive this one's end.
        if (controller->m_pTerrainScreen == this)
            controller->m_pTerrainScreen = nullptr;
        // This button hangs under the controller, not under the screen, so it would outlive the
        // screen and report its clicks to a listener that no longer exists.
        if (CMyButtonEntity* skip = LiveChild(*controller, m_pSkipTutorialButton))
            skip->Kill();
    }
    CTaskManager& tasks = GetTaskManager();
    if (tasks.GetCurrentTask())
        tasks.DeleteCurrentTask();
    // The attention was given no parent, so it has to be ended by hand. It is stopped first
    // because it works on this screen.
    if (CPlayerAttention* attention = GetAttention())
    {
        attention->Stop();
        // Without an entity manager nobody else would delete it.
        if (ManagerOf(*attention))
            attention->Kill();
        else
            delete attention;
    }
}

// Keeps a reference to each button, since most other methods show, pause or hit-test the buttons
// one by one.
void CTerrainScreen::CreateButtons()
{
    CMyButtonEntity* menu = MakeButton<CMyButtonEntity>(kMenuButton, this, this);
    menu->m_Hotkeys = {QLMPlatform::KEY_ESCAPE};
    m_pMenuButton = menu;
    m_pMapButton = MakeButton<CMyButtonEntity>(kMapButton, this, this);
    m_pBuildButton = MakeButton<CMyButtonEntity>(kBuildButton, this, this);
    m_pToolsButton = MakeButton<CMyButtonEntity>(kToolsButton, this, this);
    CMyButtonEntity* info = MakeButton<CMyButtonEntity>(kInfoButton, this, this);
    AddTooltip(*info, kInfoTooltip);
    m_pInfoButton = info;
    CMyButtonEntity* nextHuman = MakeButton<CMyButtonEntity>(kNextHumanButton, this, this);
    AddTooltip(*nextHuman, kNextHumanTooltip);
    m_pNextHumanButton = nextHuman;
    m_pCurrHumanButton = MakeButton<CMyButtonEntity>(kCurrHumanButton, this, this);
    m_pTaskButton = MakeButton<CTaskButtonEntity>(kTaskButton, this, this);
    // Without a game controller the button stays with the screen, so it never outlives its
    // listener.
    CEntity* controller = GetGameDataManager().m_pGameController;
    CMyButtonEntity* skip =
        MakeButton<CMyButtonEntity>(kSkipTutorialButton, this, controller ? controller : this);
    skip->SetLayer(kSkipTutorialLayer);
    m_pSkipTutorialButton = skip;
    CMyButtonEntity* locate = MakeButton<CMyButtonEntity>(kLocateButton, this, this);
    AddTooltip(*locate, kLocateTooltip);
    m_pLocateButton = locate;
}

// Without a world just the base class runs. The order matters little between frames, but selection
// is followed last, so a panel opened here reflects the state after scrolling and a due task
// window.
void CTerrainScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (!m_pWorld)
        return;
    // A round of the task timer that found the player busy does not wait for the next round, which
    // may find the player busy again: the window comes at the first frame nothing holds it.
    if (m_bTaskWindowDue)
        OpenTaskWindow(0, false);
    ScrollByArrowKeys(dt);
    // Only a change is applied: resuming a button every frame would drop its pressed look.
    if (CTaskButtonEntity* task = LiveChild(*this, m_pTaskButton))
    {
        // OnDeactivate pauses this button and OnActivate does not resume it; the test of both
        // flags here brings it back on the next update.
        const bool wanted = m_pWorld->IsToolsHintDone();
        if (wanted && (task->m_bHidden || task->m_bPaused))
            task->ShowAndResume();
        else if (!wanted && (!task->m_bHidden || !task->m_bPaused))
            task->HideAndPause();
    }
    // Panels follow the selection by polling. PressNextHuman, for one, changes flags alone and
    // leaves the switch of panels to this step.
    FollowSelectedHuman();
    FollowSelectedObject();
}

// Does nothing while the world glides, a region is being dragged or an edge arrow scrolls, so two
// sources of movement do not add up. The directions are those of the world's offset: pressing up
// moves the island down.
void CTerrainScreen::ScrollByArrowKeys(float dt)
{
    if (!m_pEngine || !m_pEngine->m_pCore || m_pWorld->GetGlideEffector() ||
        CChooseRegionEntity::GetDragCount() != 0 || IsEdgeArrowScrolling())
        return;
    struct SArrowKey
    {
        int nKey;
        CVector direction; // of the offset
    };
    static const SArrowKey kArrowKeys[] = {
        {QLMPlatform::KEY_UP, CVector(0.0f, 1.0f)},
        {QLMPlatform::KEY_DOWN, CVector(0.0f, -1.0f)},
        {QLMPlatform::KEY_RIGHT, CVector(-1.0f, 0.0f)},
        {QLMPlatform::KEY_LEFT, CVector(1.0f, 0.0f)},
    };
    // Each held key acts by itself. With dt = 0.02 a key moves the island 7 pixels; up and right
    // together move it 7 on both axes, and opposite keys cancel out.
    for (const SArrowKey& key : kArrowKeys)
    {
        if (m_pEngine->m_pCore->Input_GetKeyState(key.nKey))
            m_pWorld->ScrollBy(key.direction * (kArrowKeySpeed * dt));
    }
}

bool CTerrainScreen::IsEdgeArrowScrolling() const
{
    return std::any_of(m_EdgeArrows.begin(), m_EdgeArrows.end(),
                       [this](const CEntityRef<CMovePointerEntity>& held)
                       {
                           const CMovePointerEntity* arrow = LiveChild(*this, held);
                           return arrow && arrow->GetScrollTime() > 0.0f;
                       });
}

// Compares ids, so nothing happens while the panel already shows the selected person. A change of
// selection replaces the panel, and no selection closes it.
void CTerrainScreen::FollowSelectedHuman()
{
    CHumanEntity* selected = m_pWorld->FindSelectedHuman();
    const CInfoHumanScreen* info = GetHumanInfo();
    if (selected && (!info || info->GetHumanId() != selected->GetId()))
        ShowHumanInfo(*selected);
    else if (!selected && info)
        CloseHumanInfo();
}

// The same rule as for people, but compared by pointer. If several objects are flagged, the first
// in m_Objects counts.
void CTerrainScreen::FollowSelectedObject()
{
    const auto found = std::find_if(m_pWorld->m_Objects.begin(), m_pWorld->m_Objects.end(),
                                    [](const CObject* object) { return object->m_bSelected; });
    CObject* selected = found != m_pWorld->m_Objects.end() ? *found : nullptr;
    const CStatusObjectEntity* info = GetObjectInfo();
    if (selected && (!info || info->GetObject() != selected))
        ShowObjectInfo(*selected);
    else if (!selected && info)
        CloseObjectInfo();
}

void CTerrainScreen::OnActivate()
{
    // A screen on its way out may still be activated by the manager's sweep.
    if (m_bClosing || m_bDead)
        return;
    if (m_pEngine && m_pEngine->m_pCore && m_pEngine->m_pAudioManager)
    {
        // "Music1" is drawn for 0 and 3, so it plays twice as often as each of the others.
        const int draw = m_pEngine->m_pCore->Random_Int(0, 3);
        // Draw 1 gives Music2, draw 2 gives Music3, and draws 0 and 3 both fall through to Music1.
        const char* music = draw == 1 ? "Music2" : draw == 2 ? "Music3" : "Music1";
        m_pEngine->m_pAudioManager->PlayMusic(music, true);
    }
    Resume();
    if (m_pWorld)
        m_pWorld->Resume();
    // These four belong to the person panel. With no panel open they stay paused, as
    // CloseHumanInfo left them.
    if (GetHumanInfo())
    {
        for (const auto* button :
             {&m_pInfoButton, &m_pNextHumanButton, &m_pCurrHumanButton, &m_pLocateButton})
            ResumeEntity(LiveChild(*this, *button));
    }
    for (const auto* button : {&m_pMenuButton, &m_pMapButton, &m_pBuildButton, &m_pToolsButton})
        ResumeEntity(LiveChild(*this, *button));
    // The window that went was closed by a click whose mouse may rest in an edge zone.
    for (const CEntityRef<CMovePointerEntity>& held : m_EdgeArrows)
    {
        if (CMovePointerEntity* arrow = LiveChild(*this, held))
            arrow->WaitForMouseMove();
    }
    // The timer's own Resume would start the 180 seconds again, and a player who opens a window
    // now and then would never be saved; lifting the pause lets the countdown go on.
    if (CTimer* save = LiveChild(*this, m_pSaveTimer))
        save->CEntity::Resume();
    ShowSkipTutorialButtonWhenWanted();
}

// Pauses the world as well as the screen, and the save countdown with them, so time spent in a
// covering window does not count towards the next save.
void CTerrainScreen::OnDeactivate()
{
    if (m_bClosing || m_bDead)
        return;
    Pause();
    if (m_pWorld)
        m_pWorld->Pause();
    CEntity* const waiting[] = {LiveChild(*this, m_pInfoButton),  LiveChild(*this, m_pCurrHumanButton),
                                LiveChild(*this, m_pTaskButton),  LiveChild(*this, m_pMenuButton),
                                LiveChild(*this, m_pMapButton),   LiveChild(*this, m_pBuildButton),
                                LiveChild(*this, m_pToolsButton), LiveChild(*this, m_pLocateButton),
                                LiveChild(*this, m_pSaveTimer)};
    // Buttons that are gone come out of LiveChild as null, which PauseEntity skips.
    for (CEntity* child : waiting)
        PauseEntity(child);
    // The window that covers the screen is not on the stack yet.
    HideAndPauseEntity(GetSkipTutorialButton());
}

void CTerrainScreen::Close()
{
    CScreenEntity::Close();
    if (!m_pWorld)
        return;
    // The game was saved as it stands: its island holds still while it fades out.
    m_pWorld->Pause();
    // Loops over a copy, so a hint that leaves m_OpenHints while it closes does not disturb the
    // loop.
    const std::vector<CHintGlobalScreen*> hints = m_pWorld->m_OpenHints;
    for (CHintGlobalScreen* hint : hints)
        hint->Close();
    // Stopped here already, since the screen lives on through its fade and nothing new should be
    // brought up over it.
    if (CPlayerAttention* attention = GetAttention())
        attention->Stop();
}

// The click sound and the end of a placement come even while the screen is fading; the button's
// own action needs the full alpha. Names that match nothing are ignored.
void CTerrainScreen::OnButtonPress(const std::string& name)
{
    PlayWindowSound("ButtonPress");
    if (!m_pWorld)
        return;
    // Any press ends a building placement.
    if (m_pWorld->m_pPlacementGhost)
    {
        m_pWorld->m_pPlacementGhost->Kill();
        m_pWorld->m_pPlacementGhost = nullptr;
    }
    if (GetWorldAlpha() != 1.0f)
        return;
    // The destroy button exists just while a destroyable object is shown, so its name is read from
    // the live button. The object is asked about its deletion through AskDelete rather than
    // removed here.
    if (CMyButtonEntity* destroy = GetDestroyButton(); destroy && name == destroy->GetName())
    {
        if (CStatusObjectEntity* info = GetObjectInfo())
        {
            if (CObject* object = info->GetObject())
                object->AskDelete();
            return;
        }
    }

    if (name == "Menu")
        OpenGameMenu();
    else if (name == "Map")
        PressMap();
    else if (name == "Build")
        PressBuild();
    else if (name == "Tools")
        PressTools();
    else if (name == "Info")
    {
        m_pWorld->CloseHint(HINT_FAST_INFORMATION_BUTTON);
        OpenHumanWindow();
    }
    else if (name == "Locate")
    {
        if (const CHumanEntity* person = m_pWorld->FindSelectedHuman())
            GlideToHuman(*person);
    }
    else if (name == "Task")
    {
        m_pWorld->CloseHint(HINT_BTTN_TASK);
        // OpenTaskWindow ends the timer too, but not when it refuses to open the window. Ending it
        // here makes sure that a press by the player stops the waiting in both cases.
        if (CTimer* timer = LiveChild(*this, m_pTaskTimer))
            timer->Kill();
        m_pTaskTimer.Reset();
        OpenTaskWindow(0, true);
    }
    else if (name == "SkipTutorial")
        SkipTutorial();
    else if (name == "NextHuman")
        PressNextHuman();
    else if (name == "CurrHuman")
        PressCurrHuman();
}

void CTerrainScreen::OnButtonOver(const std::string&)
{
    PlayWindowSound("MouseOver");
}

// Refused while the map hint is still pending with the tutorial on, unless that hint is the one
// now open. Once it is no longer pending, or without the tutorial, the map opens freely.
void CTerrainScreen::PressMap()
{
    const CHintGlobalScreen* current = m_pWorld->GetCurrentHint();
    // The tutorial keeps the map for its own lesson.
    if (m_pWorld->IsHintPending(HINT_FAST_BTTN_MAP) && IsTutorialOn() &&
        !IsHintOpen(current, HINT_FAST_BTTN_MAP))
        return;
    OpenWindow(new CMapScreen(), kWindowLayer);
    m_pWorld->CloseHint(HINT_FAST_BTTN_MAP);
}

// Stricter than PressTools: with the tutorial on, a current hint other than the build hint refuses
// the window even when the build lesson is long past.
void CTerrainScreen::PressBuild()
{
    const CHintGlobalScreen* current = m_pWorld->GetCurrentHint();
    if (IsTutorialOn() && current && current->m_nHintId != HINT_FAST_BTTN_BUILD)
        return;
    // A hint window that the world did not open holds the island.
    if (CHintGlobalScreen::GetOpenCount() != 0 && !current)
        return;
    m_pWorld->CloseHint(HINT_FAST_BTTN_BUILD);
    OpenWindow(new CBuildScreen(), kWindowLayer);
}

// Another current hint refuses the window just as long as the tools hint is pending. With no
// current hint it opens even during the tutorial, provided no other hint window is up.
void CTerrainScreen::PressTools()
{
    const CHintGlobalScreen* current = m_pWorld->GetCurrentHint();
    if (IsTutorialOn() && m_pWorld->IsHintPending(HINT_FAST_BTTN_TOOL) && current &&
        current->m_nHintId != HINT_FAST_BTTN_TOOL)
        return;
    if (CHintGlobalScreen::GetOpenCount() != 0 && !current)
        return;
    m_pWorld->CloseHint(HINT_FAST_BTTN_TOOL);
    OpenWindow(new CToolsScreen(), kWindowLayer);
}

void CTerrainScreen::PressNextHuman()
{
    if (!GetHumanInfo())
        return;
    if (CHumanEntity* next = GetNextHuman())
    {
        // Everybody is deselected first because FindSelectedHuman takes the first flagged person;
        // a flag left on somebody earlier in the list would hide the new choice.
        for (CHumanEntity* person : m_pWorld->m_Humans)
            person->SetSelected(false);
        next->SetSelected(true);
    }
    // Closed even when there was no next person to go to, since the player has done what the hint
    // is about.
    if (IsHintOpen(m_pWorld->GetCurrentHint(), HINT_FAST_NEXT_HUMAN_BTTN))
        m_pWorld->CloseHint(HINT_FAST_NEXT_HUMAN_BTTN);
}

// Glides just when the person in the panel still exists, is not hidden and is still selected; the
// panel may lag behind the selection until the next update.
void CTerrainScreen::PressCurrHuman()
{
    const CInfoHumanScreen* info = GetHumanInfo();
    const CHumanEntity* person = info ? m_pWorld->FindHumanById(info->GetHumanId()) : nullptr;
    if (person && !person->m_bHidden && person->IsSelected())
        GlideToHuman(*person);
}

// People stand on cells and the glide takes a point in the world, so cell (10, 4) becomes (10, 4)
// times kCellSize.
void CTerrainScreen::GlideToHuman(const CHumanEntity& person)
{
    if (CPlayerAttention* attention = GetAttention())
        attention->GlideForPlayer(person.GetCell() * static_cast<float>(CTerrainEntity::kCellSize));
}

void CTerrainScreen::SkipTutorial()
{
    // The flag goes down before the hint is closed, so code that reacts to the closing already
    // finds the tutorial off.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->use_hint = false;
    if (const CHintGlobalScreen* current = m_pWorld->GetCurrentHint())
        m_pWorld->CloseHint(current->m_nHintId);
}

// Kind 1 is the victory window and kind 0 the new task; the result tells whether a window was
// opened. A forced call skips the wait for free attention, the tutorial's order and the test for a
// task already announced. It is still refused when the screen is paused or closing, when the task
// is done, when there is no task, or when a task window is already open.
bool CTerrainScreen::OpenTaskWindow(int kind, bool forced)
{
    if (m_bClosing)
        return false;
    const bool paused = IsWorldPaused();
    CTaskManager& tasks = GetTaskManager();
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    // The task is loaded before the refusals below, so it can be running while its window still
    // waits for the player's attention.
    if (kind == 0 && !tasks.GetCurrentTask() && !paused && profile)
        tasks.LoadTask(profile->GetTask());
    CPlayerAttention* attention = GetAttention();
    // Unasked, a window waits until the player's attention is free: the band would also lie over
    // an open hint's board and their texts would run into each other.
    const bool mayCome = forced || (attention && attention->MayCome(CPlayerAttention::kWindow));
    // Without an attention object the lesson counts as in the way, and unasked windows stay away.
    const bool lessonInTheWay = !attention || attention->IsLessonInTheWay();
    if (kind == 1)
    {
        // A task met before its window was seen (loaded early, or met as a game continued) is
        // announced first, then hailed.
        const bool unseen = !forced && profile && !profile->IsShowTask();
        // A refusal here changes nothing, so the caller can ask again later with the same
        // arguments.
        if (paused || !mayCome || unseen || lessonInTheWay)
            return false;
        auto* victory = new CVictoryTaskScreen();
        OpenWindow(victory, kWindowLayer);
        if (attention)
            attention->Came(*victory);
        return true;
    }

    if (paused || !m_pWorld || !mayCome)
        return false;
    // A task won while its band slides away: the next task's window comes once the campaign has
    // moved on.
    if (const CTask* current = tasks.GetCurrentTask(); current && current->IsDone())
        return false;
    // While the tutorial is on, an unasked window waits for the tools hint to be done, the task
    // hint to be no longer pending and no other lesson to be in the way. With the tutorial off
    // this result is not used.
    const bool tutorialDone =
        m_pWorld->IsToolsHintDone() && !m_pWorld->IsHintPending(HINT_BTTN_TASK) && !lessonInTheWay;
    if (!tutorialDone && !forced && IsTutorialOn())
        return false;
    if (CNewTaskScreen::GetOpenCount() != 0)
        return false;
    // Announced already, or nothing to announce: a round of the timer that asked is answered.
    if ((!forced && profile && profile->IsShowTask()) || !tasks.GetCurrentTask())
    {
        // Ends the asking from Update. The refusals further up leave the flag set, so those are
        // tried again each frame.
        m_bTaskWindowDue = false;
        return false;
    }

    // The round is answered, so the looping timer and the due flag both go; otherwise the next
    // round would ask again for the same task. ScheduleTaskWindow starts a new wait.
    if (kind == 0)
    {
        if (CTimer* timer = LiveChild(*this, m_pTaskTimer))
            timer->Kill();
        m_pTaskTimer.Reset();
        m_bTaskWindowDue = false;
    }
    auto* window = new CNewTaskScreen();
    window->SetPosition(kTaskWindowPoint.x, kTaskWindowPoint.y);
    OpenWindow(window, kWindowLayer);
    if (!attention)
        return true;
    if (forced)
        attention->Watch(*window);
    else
        attention->Came(*window);
    return true;
}

// Replaces an earlier timer and forgets a window still due, so two calls in a row leave one timer
// with its full time ahead.
void CTerrainScreen::ScheduleTaskWindow()
{
    m_bTaskWindowDue = false;
    if (CTimer* old = LiveChild(*this, m_pTaskTimer))
        old->Kill();
    auto* timer = new CTimer(kTaskTimerId, this);
    timer->SetParent(this);
    timer->m_nMode = CTimer::MODE_LOOP;
    timer->AddEvent(kTimerEvent, kTaskTimerSeconds);
    timer->Resume();
    AddWindowEntity(timer);
    m_pTaskTimer = timer;
}

// Hands the attention a function that makes the window instead of making it here. The tool is
// captured by value, so the function stays usable after this call returns. For tool 4 the key is
// "tool 4".
void CTerrainScreen::OpenTakeToolsWindow(std::int32_t tool)
{
    if (CPlayerAttention* attention = GetAttention())
        attention->Bring(
            "tool " + std::to_string(tool),
            [tool]() -> CEntity*
            {
                auto* window = new CTakeToolsScreen(tool);
                OpenWindow(window, kWindowLayer);
                return window;
            },
            CPlayerAttention::kWindow);
}

// Read straight from the reference and not through LiveChild, because the attention is no child of
// this screen.
CPlayerAttention* CTerrainScreen::GetAttention() const
{
    return m_pAttention.Get();
}

void CTerrainScreen::OnTimer(int timerId, int eventId)
{
    if (eventId != kTimerEvent)
        return;
    if (timerId == kTaskTimerId)
    {
        // A refused window is asked for again each frame until it opens (see Update); the looping
        // timer asks again too when it comes round.
        m_bTaskWindowDue = true;
        OpenTaskWindow(0, false);
    }
    else if (timerId == kSaveTimerId)
        SaveGame();
}

// The has-save flag follows only a save that was written, so a failed write never leaves the
// profile pointing at a saved game that is not there.
void CTerrainScreen::SaveGame()
{
    GameDataManager& data = GetGameDataManager();
    SPlayerProfile* profile = data.GetActiveProfile();
    if (!profile || !m_pWorld)
        return;
    const std::string path = profile->GetSaveFile();
    if (!m_pWorld->SaveToFile(path))
    {
        // A failed save is noted with its own path and ends here: the profile keeps the flag it
        // had, and the profile file is not written.
        data.NoteGameSave(false, path);
        return;
    }
    // Set before SaveUsers, so the profile file written in the next step already carries the flag.
    profile->SetHasSave(true);
    data.NoteGameSave(data.SaveUsers(), data.GetProfileFilePath());
}

// The row of buttons is hidden without being paused, and hidden buttons take no hit because
// IsClickable asks for visibility. The object panel and its destroy button are paused as well, and
// ShowButtons resumes them.
void CTerrainScreen::HideButtons()
{
    CEntity* const buttons[] = {LiveChild(*this, m_pInfoButton),  LiveChild(*this, m_pNextHumanButton),
                                LiveChild(*this, m_pTaskButton),  LiveChild(*this, m_pMenuButton),
                                LiveChild(*this, m_pMapButton),   LiveChild(*this, m_pBuildButton),
                                LiveChild(*this, m_pToolsButton), LiveChild(*this, m_pLocateButton)};
    for (CEntity* button : buttons)
        HideEntity(button);
    HideEntity(GetHumanInfo());
    HideEntity(GetPanel());
    HideAndPauseEntity(GetObjectInfo());
    HideAndPauseEntity(GetDestroyButton());
}

// Not a plain reverse of HideButtons: the task button returns just when the tools hint is done,
// and the person buttons just when a person panel is open. The button over the portrait has no
// sprite and is left out of both.
void CTerrainScreen::ShowButtons()
{
    if (m_pWorld && m_pWorld->IsToolsHintDone())
        ShowAndResumeEntity(LiveChild(*this, m_pTaskButton));
    for (const auto* button : {&m_pMenuButton, &m_pMapButton, &m_pBuildButton, &m_pToolsButton})
        ShowEntity(LiveChild(*this, *button));
    CInfoHumanScreen* info = GetHumanInfo();
    ShowEntity(info);
    for (const auto* button : {&m_pInfoButton, &m_pLocateButton, &m_pNextHumanButton})
    {
        // Without a panel these buttons would act on nobody, so they are put away even if they
        // were visible before.
        if (info)
            ShowAndResumeEntity(LiveChild(*this, *button));
        else
            HideAndPauseEntity(LiveChild(*this, *button));
    }
    ShowEntity(GetPanel());
    ShowAndResumeEntity(GetObjectInfo());
    ShowAndResumeEntity(GetDestroyButton());
}

void CTerrainScreen::ShowHumanInfo(CHumanEntity& person)
{
    // Closing first also resets the status line and hides the person buttons; the lines below set
    // them again for the new person.
    CloseHumanInfo();
    auto* info = new CInfoHumanScreen(person);
    info->SetParent(this);
    OpenWindow(info, kInfoLayer);
    m_pHumanInfo = info;
    if (CPanelScreen* panel = GetPanel())
    {
        if (CStatusHumanEntity* status = panel->GetStatusLine())
            status->SetHuman(&person);
    }
    for (const auto* button : {&m_pInfoButton, &m_pLocateButton, &m_pNextHumanButton})
        ShowAndResumeEntity(LiveChild(*this, *button));
    ResumeEntity(LiveChild(*this, m_pCurrHumanButton));
}

// Works with no panel open as well, and then just brings the buttons and the status line to their
// empty state.
void CTerrainScreen::CloseHumanInfo()
{
    if (CInfoHumanScreen* info = GetHumanInfo())
        info->Close();
    m_pHumanInfo.Reset();
    if (CPanelScreen* panel = GetPanel())
    {
        // The status line was given a pointer to the person, so it is told to let go once nobody
        // is shown.
        if (CStatusHumanEntity* status = panel->GetStatusLine())
            status->SetHuman(nullptr);
    }
    for (const auto* button : {&m_pInfoButton, &m_pLocateButton, &m_pNextHumanButton})
        HideAndPauseEntity(LiveChild(*this, *button));
    PauseEntity(LiveChild(*this, m_pCurrHumanButton));
}

void CTerrainScreen::OpenHumanWindow()
{
    // Passes the id of the person in the panel; with no panel there is nobody to show and no
    // window opens.
    if (const CInfoHumanScreen* info = GetHumanInfo())
        OpenWindow(new CInfoMainHumanScreen(info->GetHumanId()), kWindowLayer);
}

void CTerrainScreen::OpenGameMenu()
{
    if (!m_bClosing)
        OpenWindow(new CPlayMenuScreen("MENU"), kMenuLayer);
}

void CTerrainScreen::ShowObjectInfo(CObject& object)
{
    // The old panel and its destroy button go first, so a button made for one object is not left
    // standing beside another.
    CloseObjectInfo();
    auto* info = new CStatusObjectEntity(&object);
    info->SetParent(this);
    OpenWindow(info, kInfoLayer);
    m_pObjectInfo = info;
    // For other objects the reference stays empty, and GetDestroyButton then gives null.
    if (object.CanBeDestroyed())
        m_pDestroyButton = MakeButton<CMyButtonEntity>(kDestroyButton, this, this);
}

void CTerrainScreen::CloseObjectInfo()
{
    if (CStatusObjectEntity* info = GetObjectInfo())
        info->Close();
    m_pObjectInfo.Reset();
    if (CMyButtonEntity* destroy = GetDestroyButton())
        destroy->Remove();
    m_pDestroyButton.Reset();
}

// Steps through the people who are not hidden, in list order, and wraps round: with ids 4, 7 and
// 9, the one after 9 is 4. A lone walker is his own next. Null when no panel is open or the person
// shown is hidden or gone.
CHumanEntity* CTerrainScreen::GetNextHuman() const
{
    const CInfoHumanScreen* info = GetHumanInfo();
    if (!info || !m_pWorld)
        return nullptr;
    std::vector<CHumanEntity*> walkers;
    for (CHumanEntity* person : m_pWorld->m_Humans)
    {
        if (!person->m_bHidden)
            walkers.push_back(person);
    }
    const auto shown =
        std::find_if(walkers.begin(), walkers.end(),
                     [info](const CHumanEntity* person) { return person->GetId() == info->GetHumanId(); });
    if (shown == walkers.end())
        return nullptr;
    const auto next = std::next(shown);
    return next == walkers.end() ? walkers.front() : *next;
}

bool CTerrainScreen::IsMouseOverTaskButton() const
{
    // The backdrop stays in its corner while the tutorial hides the button: the island never takes
    // a click there.
    CTaskButtonEntity* task = LiveChild(*this, m_pTaskButton);
    return task && m_pEngine && task->IsOverBackground(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
}

// The skip button counts here whenever it is visible, paused or not, while IsMouseOverPanelButton
// wants it clickable.
bool CTerrainScreen::IsMouseOverButton() const
{
    if (IsMouseOverTaskButton())
        return true;
    CMyButtonEntity* skip = GetSkipTutorialButton();
    return skip && m_pEngine && skip->IsWorldVisible() &&
           skip->HitTest(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
}

// Tells whether a click at the mouse would reach a button. Paused or hidden ones do not count, and
// the destroy button is included while it exists. The task button is left to
// IsMouseOverTaskButton.
bool CTerrainScreen::IsMouseOverPanelButton() const
{
    if (!m_pEngine)
        return false;
    const float x = m_pEngine->m_fMouseX, y = m_pEngine->m_fMouseY;
    for (const CEntityRef<CMyButtonEntity>* button :
         {&m_pInfoButton, &m_pCurrHumanButton, &m_pNextHumanButton, &m_pMenuButton, &m_pMapButton,
          &m_pBuildButton, &m_pToolsButton, &m_pDestroyButton, &m_pLocateButton})
    {
        if (CMyButtonEntity* live = LiveChild(*this, *button); live && IsClickable(*live, x, y))
            return true;
    }
    CMyButtonEntity* skip = GetSkipTutorialButton();
    return skip && IsClickable(*skip, x, y);
}

// Asks for visibility alone, so a paused menu button still counts.
bool CTerrainScreen::IsMouseOverMenuButton() const
{
    CMyButtonEntity* menu = LiveChild(*this, m_pMenuButton);
    return menu && m_pEngine && menu->IsWorldVisible() &&
           menu->HitTest(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
}

bool CTerrainScreen::IsAnyHumanSelected() const
{
    return m_pWorld && std::any_of(m_pWorld->m_Humans.begin(), m_pWorld->m_Humans.end(),
                                   [](const CHumanEntity* person) { return person->IsSelected(); });
}

// Null once the panel is gone, even if the stored reference has not been reset; a null result is
// how the rest of the screen knows that no person is shown.
CInfoHumanScreen* CTerrainScreen::GetHumanInfo() const
{
    return LiveChild(*this, m_pHumanInfo);
}

CStatusObjectEntity* CTerrainScreen::GetObjectInfo() const
{
    return LiveChild(*this, m_pObjectInfo);
}

CMyButtonEntity* CTerrainScreen::GetDestroyButton() const
{
    return LiveChild(*this, m_pDestroyButton);
}

CMyButtonEntity* CTerrainScreen::GetNextHumanButton() const
{
    return LiveChild(*this, m_pNextHumanButton);
}

CMyButtonEntity* CTerrainScreen::GetInfoButton() const
{
    return LiveChild(*this, m_pInfoButton);
}

CPanelScreen* CTerrainScreen::GetPanel() const
{
    return LiveChild(*this, m_pPanel);
}

void CTerrainScreen::ShowSkipTutorialButtonWhenWanted()
{
    CMyButtonEntity* skip = GetSkipTutorialButton();
    const EntityManager* manager = ManagerOf(*this);
    if (!skip || !manager)
        return;
    // Hint windows that take the stack belong to the tutorial; any other screen above this one
    // covers it.
    const auto& stack = manager->GetScreenStack();
    const auto self = std::find(stack.begin(), stack.end(), this);
    // Just the screens above this one are looked at. If this screen is not on the stack, it counts
    // as uncovered.
    const bool covered =
        self != stack.end() &&
        std::any_of(std::next(self), stack.end(),
                    [](CEntity* screen) { return !dynamic_cast<CHintGlobalScreen*>(screen); });
    // The button shows while a hint window is open, nothing but hints lies above the island and
    // the screen is not closing.
    if (CHintGlobalScreen::GetOpenCount() != 0 && !covered && !m_bClosing)
        skip->ShowAndResume();
    else
        skip->HideAndPause();
}

CMyButtonEntity* CTerrainScreen::GetSkipTutorialButton() const
{
    // Searches under both parents that CreateButtons can have used: the game controller first,
    // then this screen.
    const CEntity* controller = GetGameDataManager().m_pGameController;
    if (CMyButtonEntity* skip = controller ? LiveChild(*controller, m_pSkipTutorialButton) : nullptr)
        return skip;
    return LiveChild(*this, m_pSkipTutorialButton);
}

// An arrow that is gone leaves a null in its place, so positions in the list stay the same and
// callers must test each entry.
std::vector<CMovePointerEntity*> CTerrainScreen::GetEdgeArrows() const
{
    std::vector<CMovePointerEntity*> arrows;
    for (const CEntityRef<CMovePointerEntity>& arrow : m_EdgeArrows)
        arrows.push_back(LiveChild(*this, arrow));
    return arrows;
}

// Null when there is no game controller, or when no terrain screen is registered with it; the
// destructor of the screen takes its own entry out.
CTerrainScreen* GameDataManager::GetTerrainScreen() const
{
    return m_pGameController ? m_pGameController->m_pTerrainScreen : nullptr;
}

// Null under the same conditions, and also when the screen has no world.
CTerrainEntity* GameDataManager::GetTerrain() const
{
    const CTerrainScreen* screen = GetTerrainScreen();
    return screen ? screen->m_pWorld : nullptr;
}

} // namespace QLMFramework
