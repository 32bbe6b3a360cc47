#include "campaign/NewTaskScreen.h"

#include "campaign/PanelTaskEntity.h"
#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/SceneryEntities.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "ui/HintGlobalScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

// Only this window draws the art of its group, so it loads the group while it is open.
constexpr int kResourceGroup = 109;
constexpr float kPanelDepth = 0.5f;
// The twigs frame the screen over the backdrop but under the panel, whose texts they would hide.
constexpr float kTwigDepthScale = 0.1f;

// The flowered corners of the screen, relative to the window at its place in the screen's middle.
struct SCorner
{
    const char* sprite;
    float x, y;
};
constexpr SCorner kCorners[] = {
    {"FlowersTaskBackground_1", -400.0f, -300.0f},
    {"FlowersTaskBackground_2", 400.0f, -300.0f},
    {"FlowersTaskBackground_3", -400.0f, 300.0f},
    {"FlowersTaskBackground_4", 400.0f, 300.0f},
};
constexpr float kCornerDepth = 10.0f;
constexpr float kStartAlpha = 0.2f;

// The boards the player reads, relative to the window: the task's picture, its text and its hint.
struct SBoard
{
    float left, top, right, bottom;
};
constexpr SBoard kBoards[] = {
    {60.0f, -222.0f, 240.0f, -78.0f}, {-192.0f, -92.0f, 322.0f, 2.0f}, {-219.0f, 0.0f, 359.0f, 300.0f}};

// The tutorial's lessons on this window. The first explains the window and needs no arrow; the
// second points at the materials of a build task.
struct SLesson
{
    std::int32_t id;
    const char* text;
    CVector window;
    CVector textOffset;
};
const SLesson kWindowLesson{
    HINT_FAST_NEW_TASK_SCREEN, "TEXT_HINT_FAST_NEW_TASK_SCREEN", {250.0f, 250.0f}, {0.0f, -45.0f}};
const SLesson kMaterialsLesson{
    HINT_FAST_CERTAIN_MATERAIL, "TEXT_HINT_FAST_CERTAIN_MATERAIL", {460.0f, 470.0f}, {0.0f, -55.0f}};
constexpr float kLessonTextScale = 0.55f;
const CVector kLessonArrow{0.0f, 50.0f};

const char* const kBuildType = "build";

bool IsBuildTask()
{
    const CTask* task = GetTaskManager().GetCurrentTask();
    return task && task->GetTypeName() == kBuildType;
}

// A lesson whose board fades out has been read, though it stays pending until the board is gone.
bool IsLessonBeingDismissed(const CEntity& window, std::int32_t id)
{
    const EntityManager* manager = ManagerOf(window);
    return manager && std::any_of(manager->GetEntities().begin(), manager->GetEntities().end(),
                                  [id](const CEntity* entity)
                                  {
                                      const auto* hint = dynamic_cast<const CHintGlobalScreen*>(entity);
                                      return hint && hint->m_nHintId == id && hint->m_bClosing;
                                  });
}

// OK waits for the lesson on the materials only while that lesson can still open. It opens only
// for a build task and while no other hint window is open, and an island hint window under which
// the Task button opened this window stays as long as the island waits for this window.
bool IsMaterialsLessonAwaited(const CEntity& window)
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    const CTerrainEntity* world = GetGameWorld();
    return IsBuildTask() && profile && profile->use_hint && world &&
           world->IsHintPending(HINT_FAST_CERTAIN_MATERAIL) &&
           !IsLessonBeingDismissed(window, HINT_FAST_CERTAIN_MATERAIL) &&
           !CHintGlobalScreen::IsOtherStaying({HINT_FAST_NEW_TASK_SCREEN, HINT_FAST_CERTAIN_MATERAIL});
}

CHintGlobalScreen* OfferLesson(CTerrainEntity& world, const SLesson& lesson)
{
    return world.ShowHintWithPointer(lesson.id, lesson.text, lesson.textOffset, true, kLessonTextScale,
                                     lesson.window, kLessonArrow, 0.0f);
}

// Okay is greyed while a lesson on this window is still to come and holds it: a click on it then
// does nothing, and a bright button would look as if the click were lost.
constexpr std::uint32_t kOkColor = 0xFFD3F900;
constexpr std::uint32_t kOkWaitingColor = 0xFF9C9C94;

// Under the window's middle; Enter presses it.
CMyButtonEntity* MakeOkButton(CNewTaskScreen& window)
{
    auto* button = new CMyButtonEntity("OK", &window);
    button->SetParent(&window);
    button->SetSprites("ButtonWhite");
    button->SetLabel("OK");
    button->m_nColor = kOkColor;
    button->m_fCaptionScale = 0.9f;
    button->m_fCaptionX = -2.0f;
    button->m_fCaptionY = 2.0f;
    button->SetPosition(0.0f, 250.0f);
    button->SetDepth(110.0f);
    button->SetRectCentered(120.0f, 50.0f);
    button->m_Hotkeys = {QLMPlatform::KEY_ENTER};
    return button;
}

} // namespace

int CNewTaskScreen::s_nOpenCount = 0;

CNewTaskScreen::CNewTaskScreen()
{
    ++s_nOpenCount;
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    // Without an entity manager nobody would own the button, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pOkButton = MakeOkButton(*this);
        manager->AddEntity(m_pOkButton);

        m_pPanel = new CPanelTaskEntity();
        m_pPanel->SetParent(this);
        m_pPanel->SetDepth(kPanelDepth);
        manager->AddEntity(m_pPanel);

        m_Twigs = AddFramingTwigs(*this, *manager, kTwigDepthScale);

        ResourceManager* resources = ResourcesOf(*this);
        for (const SCorner& place : kCorners)
        {
            auto* corner = new CSpriteEntity();
            corner->SetParent(this);
            corner->UseSprite(resources ? resources->GetSprite(place.sprite) : nullptr);
            corner->m_nColor = 0xFFFFFFFF;
            corner->SetDepth(kCornerDepth);
            corner->SetPosition(place.x, place.y);
            manager->AddEntity(corner);
        }
        manager->PushScreen(this);
    }
    SetAlpha(kStartAlpha);
    FadeIn();

    PlaySound(*this, "TaskCreate");
}

CNewTaskScreen::~CNewTaskScreen()
{
    --s_nOpenCount;
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
}

void CNewTaskScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (m_pOkButton)
        m_pOkButton->m_nColor = IsMaterialsLessonAwaited(*this) ? kOkWaitingColor : kOkColor;
    if (GetWorldAlpha() != 1.0f || !GetGameDataManager().GetTerrainScreen())
        return;
    CTerrainEntity* world = GetGameWorld();
    if (!world)
        return;
    // A hint window does not take the screen stack: this window goes on under it, and the lesson
    // shows above it.
    if (CHintGlobalScreen* hint = OfferLesson(*world, kWindowLesson))
    {
        hint->SetLayer(GetWorldLayer() + 1.0f);
        hint->HidePointer();
        return;
    }
    if (!IsBuildTask())
        return;
    if (CHintGlobalScreen* hint = OfferLesson(*world, kMaterialsLesson))
    {
        hint->SetLayer(GetWorldLayer() + 1.0f);
        // The texts the lesson asks the player to read stay in sight, and so does OK.
        SKeepClear clear;
        if (m_pPanel)
            clear.board = m_pPanel->GetTextAreas();
        if (m_pOkButton)
            clear.board.push_back(m_pOkButton->m_Rect);
        clear.arrows = clear.board;
        if (m_pPanel)
            hint->PointAt(m_pPanel->GetMaterialsBox(), clear);
    }
}

void CNewTaskScreen::Render()
{
    CSprite* backdrop = GetWindowSprite("WindowTaskBackground");
    CSprite* plate = GetWindowSprite("WindowOptimal");
    const float x = GetWorldX(), y = GetWorldY();
    const std::uint32_t white = ColorWithAlpha(GetWorldAlpha());
    if (backdrop)
    {
        backdrop->SetColor(white);
        backdrop->Render(x, y);
    }
    if (plate)
    {
        plate->SetColor(white);
        plate->RenderEx(x - 670.0f, y, 0.0f, 1.0f, 1.1f);
        // Our frame is wood to its edges, with no clear margin: the strip under the window keeps
        // below the screen, as the one beside it keeps left of it, instead of showing its top beside
        // the panel's parchment.
        plate->Render(x, y + 560.0f);
    }
}

void CNewTaskScreen::OnActivate()
{
    if (m_bClosing)
        return;
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    Resume();
    if (m_pOkButton)
        m_pOkButton->Resume();
}

void CNewTaskScreen::OnDeactivate()
{
    if (m_bClosing)
        return;
    Pause();
    if (m_pOkButton)
        m_pOkButton->Pause();
}

bool CNewTaskScreen::IsOnFrame(float x, float y)
{
    const float left = GetWorldX(), top = GetWorldY();
    for (const SBoard& board : kBoards)
    {
        if (x >= left + board.left && x < left + board.right && y >= top + board.top &&
            y < top + board.bottom)
            return true;
    }
    return false;
}

void CNewTaskScreen::Reappear()
{
    SetAlpha(kStartAlpha);
    FadeIn();
}

// The task starts as the window goes, each time it goes, and the game is saved with it. A window
// that goes without its OK (the game left under it) has started nothing, and the task is announced
// again.
void CNewTaskScreen::OnButtonPress(const std::string& name)
{
    if (name != "OK" || m_bClosing || IsMaterialsLessonAwaited(*this))
        return;
    PlaySound(*this, "ButtonPress");
    Close();
    // Keeps the island's scheduled requests from announcing the same task again.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->SetShowTask(true);
    if (CTask* task = GetTaskManager().GetCurrentTask())
        task->RunStartCommands();
    if (CPlayScreen* controller = GetGameDataManager().m_pGameController)
        controller->SaveGame();
}

void CNewTaskScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
