#include "world/TerrainEntity.h"

#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/gui/GUIEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/util/StringManager.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Object.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "objects/Totem.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoHumanScreen.h"
#include "ui/PanelScreen.h"
#include "world/MovePointerEntity.h"
#include "world/Net.h"
#include "world/PlayerAttention.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace QLMFramework
{

namespace
{

// A focus point this far right could not come to the screen centre: the view stops at the
// island's edge, 3072 pixels less half the 800-pixel screen.
constexpr float kFocusLimitX = 2672.0f;
constexpr float kPlainHintLayer = 24.0f;
constexpr float kPointerHintLayer = 35.0f;
constexpr float kSaveCorruptLayer = 43.0f;
constexpr float kToolIdeaSeconds = 5.0f;
constexpr float kCellSize = static_cast<float>(CTerrainEntity::kCellSize);

// The hints a new game teaches, in the order the player meets them.
constexpr std::int32_t kTutorialHints[] = {
    HINT_TOTEM_1_RETURN_TO_GAME,
    HINT_FAST_LEFT_BUTTON,
    HINT_FAST_RIGHT_BUTTON,
    HINT_FAST_HUMAN_PANEL,
    HINT_FAST_NEXT_HUMAN_BTTN,
    HINT_FAST_NEXT_HUMAN_QUICKLY,
    HINT_FAST_OWN_NEEDS,
    HINT_FAST_INFORMATION_BUTTON,
    HINT_FAST_SHAMAN_SYMBOL,
    HINT_FAST_ILL_SYMBOL,
    HINT_NEST_GOLD,
    HINT_BTTN_SCORE,
    HINT_FAST_RESOURCE_PANEL,
    HINT_FAST_ENOUGH_RESOURCE,
    HINT_FAST_MAGIC_FLOWER,
    HINT_FAST_KINDER_GROWTH,
    HINT_FAST_YOUTH_GROWTH,
    HINT_FAST_BTTN_BUILD,
    HINT_FAST_BUILD_SWING,
    HINT_FAST_BTTN_MAP,
    HINT_FAST_BTTN_TOOL,
    HINT_BTTN_TASK,
    HINT_FAST_BTTN_DUSTBIN,
    HINT_FAST_INFO_MAIN_HUMAN_SCREEN,
    HINT_FAST_RENAME_HUMAN,
    HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK,
    HINT_FAST_TOOL_SCREEN,
    HINT_FAST_NEW_TASK_SCREEN,
    HINT_FAST_CERTAIN_MATERAIL,
    HINT_FAST_SHAMAN_HUT,
    HINT_FAST_BASKET,
    HINT_FAST_FRUIT_TREE,
    HINT_FAST_COCONUT_TREE,
    HINT_FAST_SELECT_ANOTHER_HUMAN,
    HINT_FAST_SHAMAN_HUT_HELP,
    HINT_FAST_DESELECT_HUMAN,
    HINT_FAST_LOOK_AROUND,
    HINT_FAST_HOLD_LEFT_CLICK,
    HINT_FAST_EDGE_SCREEN,
    HINT_FAST_MOVE_AROUND,
    HINT_FAST_MAP_QUICKLY_MOVE,
    HINT_FAST_MAP_QUICKLY_GO,
    HINT_FAST_HAVE_FUN,
    HINT_FAST_NO_BUILD,
    HINT_FAST_NO_TOOLS,
    HINT_FAST_NO_INTERCOURSE,
    HINT_FAST_SELECT_SWING,
    HINT_FAST_DELETE_SWING,
    HINT_FAST_SKILLS,
};

// While one of these is the world's current hint the view stays free to drag: the player has to
// move about to act on it. The panel's buttons need a selected person, who may be out of view once
// the player has let go of the one the lesson opened on. The hammer and the hut ask for people who
// may stand out of view, under the panel once the view has come down to make room for the hut's
// board.
constexpr std::int32_t kDragHints[] = {
    HINT_FAST_BASKET,       HINT_FAST_FRUIT_TREE,  HINT_FAST_COCONUT_TREE,    HINT_FAST_HOLD_LEFT_CLICK,
    HINT_FAST_TOTEM_1,      HINT_FAST_WATER_TOWER, HINT_FAST_NEXT_HUMAN_BTTN, HINT_FAST_INFORMATION_BUTTON,
    HINT_FAST_RIGHT_BUTTON, HINT_FAST_SHAMAN_HUT,  HINT_FAST_SHAMAN_HUT_HELP,
};

// A tool a job needs, and the idea bubble of a person who finds it missing.
struct SToolNeed
{
    std::int32_t tool;
    const char* idea;
};

constexpr SToolNeed kChopNeeds[] = {{TOOLS_AX, "IdeasNoToolsAx"}, {TOOLS_BASKET, "IdeasNoToolsBasket"}};
constexpr SToolNeed kBasketNeeds[] = {{TOOLS_BASKET, "IdeasNoToolsBasket"}};
constexpr SToolNeed kHammerNeeds[] = {{TOOLS_MOLOT, "IdeasNoToolsMolot"}};
constexpr SToolNeed kLassoNeeds[] = {{TOOLS_LASSO, "IdeasNoToolsLasso"}};
constexpr SToolNeed kBagNeeds[] = {{TOOLS_BAG, "IdeasNoToolsBag"}};
constexpr SToolNeed kStoneNeeds[] = {{TOOLS_PICK, "IdeasNoToolsPick"}, {TOOLS_BASKET, "IdeasNoToolsBasket"}};
constexpr SToolNeed kFishingNeeds[] = {{TOOLS_BASKET, "IdeasNoToolsBasket"},
                                       {TOOLS_LANCE, "IdeasNoToolsLance"}};

// In the order they are checked; the first one missing is the one the person thinks of.
std::span<const SToolNeed> ToolsNeededFor(std::int32_t kind)
{
    switch (kind)
    {
    case PALM_1_EMPTY:
    case PALM_2_EMPTY:
    case PALM_3_EMPTY:
        return kChopNeeds;
    case PALM_1_BANAN:
    case PALM_1_COCO:
    case PALM_2_BANAN:
    case PALM_2_COCO:
    case PALM_3_BANAN:
    case PALM_3_COCO:
    case SKINS:
        return kBasketNeeds;
    // The first stages, the shaman hut's second and, of the third totem, only its second.
    case HUT_1_BASIS_1:
    case HUT_2_BASIS_1:
    case HUT_3_BASIS_1:
    case HUT_SHAMAN_BASIS_1:
    case HUT_SHAMAN_BASIS_2:
    case HUT_DEPOT_EAT_BASIS_1:
    case HUT_DEPOT_WOOD_BASIS_1:
    case WELL_BASIS_1:
    case KINDER_GARTEN_BASIS_1:
    case STABLE_BASIS_1:
    case GARTEN_BASIS_1:
    case MILL_BASIS_1:
    case OVEN_BASIS_1:
    case BRIDGE_BASIS_1:
    case TOTEM_1_BASIS_1:
    case TOTEM_2_BASIS_1:
    case TOTEM_3_BASIS_2:
    case SHIPYARD_BASIS_1:
    case WATER_TOWER_BASIS_1:
        return kHammerNeeds;
    case STABLE:
    case STABLE_NEST:
    case STABLE_LASSO:
        return kLassoNeeds;
    case GARTEN:
        return kBagNeeds;
    case STONE:
        return kStoneNeeds;
    case DEEP_WATER:
        return kFishingNeeds;
    default:
        return {};
    }
}

CVector CellToPixels(const CVector& cell)
{
    return cell * kCellSize;
}

// One hint window at a time, only for a running game's island (an island left fades out while
// another game may have begun), and only while the player's attention is free.
bool MayOpenHint(const CTerrainEntity& world, std::int32_t id, bool movesView)
{
    const CPlayerAttention* attention = GetPlayerAttention();
    return GetGameDataManager().GetTerrain() == &world && ManagerOf(world) &&
           CHintGlobalScreen::GetOpenCount() == 0 && world.IsHintPending(id) && world.m_pProfile &&
           world.m_pProfile->use_hint && attention && attention->MayLessonCome(movesView);
}

// A window the player clicks away closes itself; the others the world closes when their lesson is
// learnt.
CHintGlobalScreen* Admit(CTerrainEntity& world, CHintGlobalScreen* window, std::int32_t id,
                         bool clickToContinue)
{
    window->m_nHintId = id;
    ManagerOf(world)->AddEntity(window);
    if (clickToContinue)
        window->SetClickToContinue(true);
    else
        world.m_OpenHints.push_back(window);
    if (CPlayerAttention* attention = GetPlayerAttention())
        attention->Came(*window);
    return window;
}

// A window of the plain hints' layer, placed by `place`; null when it may not open.
template <class Place>
CHintGlobalScreen* OpenPlainHint(CTerrainEntity& world, std::int32_t id, const std::string& textKey,
                                 const CVector& textOffset, bool clickToContinue, float scale, bool movesView,
                                 const Place& place)
{
    if (!MayOpenHint(world, id, movesView))
        return nullptr;
    auto* window = new CHintGlobalScreen();
    place(*window);
    window->SetText(textKey, textOffset, scale);
    window->SetLayer(kPlainHintLayer);
    return Admit(world, window, id, clickToContinue);
}

// What a row of the tutorial found: where the view goes, what the window then follows and where
// that is drawn on the screen, for its arrow to point at.
struct SHintSubject
{
    CVector focus{0.0f, 0.0f};
    CEntity* target = nullptr;
    CRect box;
};

// A cell round a point of the screen, for what has no picture to measure.
CRect CellRound(const CVector& point)
{
    const float half = kCellSize / 2.0f;
    return CRect(point.x - half, point.y - half, point.x + half, point.y + half);
}

// What the tutorial step looks up once a frame.
struct STutorialState
{
    CTerrainEntity& world;
    const SPlayerProfile& profile;
    CHumanEntity* shaman;
    // The shaman hut's second construction stage.
    CObject* hutStage;
};

bool Subject(CObject* object, SHintSubject& subject)
{
    if (!object)
        return false;
    subject.focus = CellToPixels(object->m_Cell);
    subject.target = object;
    subject.box = object->m_pSprite ? object->GetDrawnBox(*object->m_pSprite)
                                    : CellRound(CVector(object->GetWorldX(), object->GetWorldY()));
    return true;
}

bool Subject(CHumanEntity* person, SHintSubject& subject)
{
    if (!person)
        return false;
    subject.focus = CellToPixels(person->GetCell());
    subject.target = person;
    if (!person->GetBodyBox(subject.box))
        subject.box = CellRound(CVector(person->GetWorldX(), person->GetWorldY()));
    return true;
}

bool Pending(const STutorialState& state, std::int32_t id)
{
    return state.world.IsHintPending(id);
}

// Tools count once revealed and their golden burst is over, so the arrow does not cover it.
bool ShownTools(const STutorialState& state, std::int32_t tool, SHintSubject& subject)
{
    CToolsEntity* tools = state.world.FindToolsById(tool);
    return tools && !tools->IsWorldHidden() && !tools->IsAppearing() && Subject(tools, subject);
}

// The conditions of the tutorial's rows, besides their own hint being pending.
using RowCondition = bool (*)(STutorialState&, SHintSubject&);

// The first hint waits for the player to touch the mouse; it then comes at the first moment the
// player's attention is free.
bool MouseMovedAndShamanLives(STutorialState& state, SHintSubject& subject)
{
    const CPlayerAttention* attention = GetPlayerAttention();
    return attention && attention->HasMouseMoved() && Subject(state.shaman, subject);
}

bool HammerShown(STutorialState& state, SHintSubject& subject)
{
    return ShownTools(state, TOOLS_MOLOT, subject);
}

template <std::int32_t previous> bool After(STutorialState& state, SHintSubject&)
{
    return !Pending(state, previous);
}

bool ShamanLives(STutorialState& state, SHintSubject& subject)
{
    return Subject(state.shaman, subject);
}

bool HammerTaken(STutorialState& state, SHintSubject&)
{
    return !Pending(state, HINT_FAST_RIGHT_BUTTON) && !state.world.FindToolsById(TOOLS_MOLOT);
}

// The lesson tells the player to send the shaman: it waits while someone else is selected.
bool HutStageAfterResources(STutorialState& state, SHintSubject& subject)
{
    const CHumanEntity* selected = state.world.FindSelectedHuman();
    return !Pending(state, HINT_FAST_ENOUGH_RESOURCE) && (!selected || selected == state.shaman) &&
           Subject(state.hutStage, subject);
}

bool UnselectedAfterHut(STutorialState& state, SHintSubject& subject)
{
    return !Pending(state, HINT_FAST_SHAMAN_HUT) && Subject(state.world.FindUnselectedHuman(), subject);
}

bool HutStageWithHelper(STutorialState& state, SHintSubject& subject)
{
    return state.world.FindSelectedHuman() && !Pending(state, HINT_FAST_SELECT_ANOTHER_HUMAN) &&
           Subject(state.hutStage, subject);
}

bool FreeCellToDragTo(STutorialState& state, SHintSubject& subject)
{
    CVector cell(0.0f, 0.0f);
    if (Pending(state, HINT_FAST_LOOK_AROUND) ||
        !state.world.m_pNet->FindNearestFreeCell(CVector(96.0f, 57.0f), cell))
        return false;
    subject.focus = CellToPixels(cell);
    subject.target = &state.world;
    subject.box = CellRound(subject.focus + CVector(kCellSize / 2.0f, kCellSize / 2.0f) +
                            CVector(state.world.GetWorldX(), state.world.GetWorldY()));
    return true;
}

bool NestAfterMap(STutorialState& state, SHintSubject& subject)
{
    CObject* nest = dynamic_cast<CNestPterodactlyEntity*>(state.world.GetObjectAt(35, 58));
    return !Pending(state, HINT_FAST_MAP_QUICKLY_GO) && Subject(nest, subject);
}

bool ExperienceAfterNest(STutorialState& state, SHintSubject&)
{
    return state.profile.GetExperience() != 0 && !Pending(state, HINT_NEST_GOLD);
}

// The lessons on the person that one another lead the player through, from the shaman's first.
constexpr std::int32_t kPersonLessons[] = {
    HINT_FAST_LEFT_BUTTON,
    HINT_FAST_HUMAN_PANEL,
    HINT_FAST_NEXT_HUMAN_BTTN,
    HINT_FAST_NEXT_HUMAN_QUICKLY,
    HINT_FAST_OWN_NEEDS,
    HINT_FAST_INFORMATION_BUTTON,
    HINT_FAST_INFO_MAIN_HUMAN_SCREEN,
};

// The last word of the opening waits for its other lessons, the person's among them.
bool HutStageAfterNest(STutorialState& state, SHintSubject& subject)
{
    return !Pending(state, HINT_NEST_GOLD) &&
           std::none_of(std::begin(kPersonLessons), std::end(kPersonLessons),
                        [&state](std::int32_t id) { return Pending(state, id); }) &&
           Subject(state.hutStage, subject);
}

bool Always(STutorialState&, SHintSubject&)
{
    return true;
}

bool BasketShown(STutorialState& state, SHintSubject& subject)
{
    return ShownTools(state, TOOLS_BASKET, subject);
}

// Where the campaign's list holds the task file; without it, where the list first had it. Lessons
// tied to a task follow it by name when the campaign is reordered.
int TaskIndexOf(std::string_view file, int asFirstListed)
{
    const std::vector<std::string>& paths = GetTaskManager().GetTaskPaths();
    const auto found = std::find_if(paths.begin(), paths.end(),
                                    [file](const std::string& path) { return path.ends_with(file); });
    return found != paths.end() ? static_cast<int>(found - paths.begin()) : asFirstListed;
}

// Fruit goes only to a food store: before one stands, a gatherer would wander off with the load.
// The first object of the kind that the view, glided to bring the point that far from its cell to
// the screen's middle, shows whole above the panel; none when no such object is so shown. The view
// stops at the island's edges: what stands at an edge may stay under the panel or off the screen,
// and a lesson about it waits for another.
CObject* FirstInSightOfAGlide(const CTerrainEntity& world, std::int32_t kind, const CVector& lift)
{
    const float width = world.m_pEngine ? world.m_pEngine->m_fWidth : 800.0f;
    const float height = world.m_pEngine ? world.m_pEngine->m_fHeight : 600.0f;
    for (CObject* object : world.m_Objects)
    {
        if (object->GetKind() != kind)
            continue;
        const CVector focus = CellToPixels(object->m_Cell) + lift;
        CVector view(width / 2.0f - focus.x, height / 2.0f - focus.y);
        CTerrainEntity::ClampScrollOffset(view);
        const CVector move = view - CVector(world.m_fX, world.m_fY);
        const CRect box = object->m_pSprite ? object->GetDrawnBox(*object->m_pSprite)
                                            : CellRound(CVector(object->GetWorldX(), object->GetWorldY()));
        if (box.x1 + move.x >= 0.0f && box.x2 + move.x <= width && box.y1 + move.y >= 0.0f &&
            box.y2 + move.y <= CTerrainEntity::kIslandBottom)
            return object;
    }
    return nullptr;
}

bool BananaPalmWithBasket(STutorialState& state, SHintSubject& subject)
{
    return state.profile.GetTask() > TaskIndexOf("task_shaman_hut.xml", 0) &&
           state.profile.HasTool(TOOLS_BASKET) && state.world.FindObjectOfKind(HUT_DEPOT_EAT) &&
           Subject(FirstInSightOfAGlide(state.world, PALM_1_BANAN, CVector(0.0f, 0.0f)), subject);
}

// The crown of this palm stands right of and above its cell.
const CVector kCoconutCrown(15.0f, -20.0f);

bool CoconutPalmAfterBananas(STutorialState& state, SHintSubject& subject)
{
    if (Pending(state, HINT_FAST_FRUIT_TREE) ||
        !Subject(FirstInSightOfAGlide(state.world, PALM_3_COCO, kCoconutCrown), subject))
        return false;
    subject.focus += kCoconutCrown;
    return true;
}

bool BuildingPermitted(STutorialState& state, SHintSubject&)
{
    const SPlayerProfile& profile = state.profile;
    return profile.IsBuildPermitted(HUT_1) || profile.IsBuildPermitted(HUT_DEPOT_EAT) ||
           profile.IsBuildPermitted(HUT_DEPOT_WOOD) || profile.IsBuildPermitted(SWING);
}

// Once the task that raises the first totem and opens its game is won.
bool FirstTotemLater(STutorialState& state, SHintSubject& subject)
{
    return state.profile.GetTask() > TaskIndexOf("task_totem_1.xml", 3) &&
           Subject(state.world.FindObjectOfKind(TOTEM_1), subject);
}

bool HasCurrentTask()
{
    return GetTaskManager().GetCurrentTask() != nullptr;
}

// A stage's lesson waits until its task has opened the stage: the order it asks for is refused
// before, and the task's window waits for an open lesson, so neither would ever come.
bool FirstTotemStage(STutorialState& state, SHintSubject& subject)
{
    CObject* totem = dynamic_cast<CTotemEntity*>(state.world.FindObjectOfKind(TOTEM_1_BASIS_1));
    return HasCurrentTask() && state.profile.IsBuildPermitted(TOTEM_1_BASIS_1) && Subject(totem, subject);
}

bool WaterTowerStage(STutorialState& state, SHintSubject& subject)
{
    return HasCurrentTask() && state.profile.IsBuildPermitted(WATER_TOWER_BASIS_1) &&
           Subject(state.world.FindObjectOfKind(WATER_TOWER_BASIS_1), subject);
}

enum class EHintForm
{
    Plain, // glides the view to the subject
    Arrow, // stands on the screen with its arrow
};

// What a hint window shows: every text is centred across the window.
struct SHintText
{
    const char* key;
    float offsetY;
    bool clickToContinue;
    float scale;
};

// Where an arrow form's window points on the screen: true with the box of what it points at.
using ScreenThing = bool (*)(CRect&);

// The island screen's button of that name; one hidden for a moment shows again as the lesson does.
bool IslandButton(const char* name, CRect& box)
{
    for (CGUIEntity* button : CGUIEntity::GetAll())
    {
        if (button->GetName() == name && !button->m_bDead)
        {
            box = button->m_Rect;
            return true;
        }
    }
    return false;
}

bool ToolsButton(CRect& box)
{
    return IslandButton("Tools", box);
}

bool TaskButton(CRect& box)
{
    return IslandButton("Task", box);
}

bool MapButton(CRect& box)
{
    return IslandButton("Map", box);
}

bool BuildButton(CRect& box)
{
    return IslandButton("Build", box);
}

// The stores lie at both ends of the panel: food on the left, the rest on the right.
bool FoodCounters(CRect& box)
{
    box = CPanelScreen::GetCounterGroups()[0];
    return true;
}

bool StoreCounters(CRect& box)
{
    box = CPanelScreen::GetCounterGroups()[1];
    return true;
}

bool ScoreCounter(CRect& box)
{
    box = CPanelScreen::GetScoreSlot();
    return true;
}

// Where the mouse resting at the screen's left edge moves the view.
bool LeftEdge(CRect& box)
{
    const auto left =
        std::find_if(kEdgeArrows.begin(), kEdgeArrows.end(),
                     [](const SEdgeArrowRecord& arrow) { return arrow.scroll == EEdgeScroll::LEFT; });
    const SEdgeZone& zone = left->zone;
    box = CRect(zone.x, zone.y, zone.x + zone.width, zone.y + zone.height);
    return true;
}

// The bars stand in the middle of the panel while a person is selected, under the status line.
bool PersonPanel(CRect& box)
{
    const CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
    const CPanelScreen* panel = screen ? screen->GetPanel() : nullptr;
    box = panel ? panel->GetPersonArea() : CInfoHumanScreen::GetArea();
    return true;
}

// Where a window's arrow stands until it is placed, and an arrow form's board.
const CVector kDefaultArrow(0.0f, 50.0f);
const CVector kScreenMiddle(400.0f, 300.0f);

struct STutorialRow
{
    std::int32_t id;
    RowCondition applies;
    EHintForm form;
    SHintText text;
    // Plain: the window's offset from the screen centre; arrow: where its board stands until it
    // is placed.
    CVector place;
    // An arrow form's things on the screen; none for a board about nothing, placed clear of what
    // the island shows.
    ScreenThing aim;
    ScreenThing secondAim;
    // A plain window that stays where it opened and shows no arrow.
    bool unattached;
};

STutorialRow Plain(std::int32_t id, RowCondition applies, const SHintText& text, const CVector& offset)
{
    return {id, applies, EHintForm::Plain, text, offset, nullptr, nullptr, false};
}

STutorialRow PlainUnattached(std::int32_t id, RowCondition applies, const SHintText& text,
                             const CVector& offset)
{
    return {id, applies, EHintForm::Plain, text, offset, nullptr, nullptr, true};
}

STutorialRow Arrow(std::int32_t id, RowCondition applies, const SHintText& text, ScreenThing aim,
                   ScreenThing secondAim = nullptr)
{
    return {id, applies, EHintForm::Arrow, text, kScreenMiddle, aim, secondAim, false};
}

// A pointer window without an arrow: it points at nothing in particular.
STutorialRow ArrowRemoved(std::int32_t id, RowCondition applies, const SHintText& text, const CVector& window)
{
    return {id, applies, EHintForm::Arrow, text, window, nullptr, nullptr, false};
}

// Where the window of a row that opened stands and points: a plain window follows its subject and
// points at it once the glide is over; an arrow form's board takes its place from its things.
void PlaceRowWindow(const STutorialRow& row, const SHintSubject& subject, CHintGlobalScreen& window)
{
    if (row.form == EHintForm::Plain)
    {
        if (row.unattached)
        {
            window.HidePointer();
            return;
        }
        window.m_pTarget = subject.target;
        window.AimAt(subject.box);
        return;
    }
    CRect box, second;
    if (!row.aim || !row.aim(box))
    {
        window.StandClear();
        return;
    }
    window.PointAt(box, row.secondAim && row.secondAim(second) ? std::optional(second) : std::nullopt);
}

// The first row whose hint can open wins the frame.
const STutorialRow kTutorialRows[] = {
    Plain(HINT_FAST_LEFT_BUTTON, MouseMovedAndShamanLives,
          {"TEXT_HINT_FAST_LEFT_BUTTON", -15.0f, false, 0.55f}, {10.0f, -60.0f}),
    Plain(HINT_FAST_RIGHT_BUTTON, HammerShown, {"TEXT_HINT_FAST_RIGHT_BUTTON", -35.0f, false, 0.55f},
          {0.0f, 0.0f}),
    Arrow(HINT_FAST_BTTN_TOOL, After<HINT_FAST_RIGHT_BUTTON>,
          {"TEXT_HINT_FAST_BTTN_TOOL", -20.0f, false, 0.6f}, ToolsButton),
    Plain(HINT_FAST_SELECT_HUMAN, ShamanLives, {"TEXT_HINT_FAST_LEFT_BUTTON", -15.0f, false, 0.55f},
          {10.0f, -60.0f}),
    Arrow(HINT_BTTN_TASK, HammerTaken, {"HINT_BTTN_TASK", -45.0f, false, 0.6f}, TaskButton),
    Arrow(HINT_FAST_RESOURCE_PANEL, After<HINT_BTTN_TASK>,
          {"TEXT_HINT_FAST_RESOURCE_PANEL", -45.0f, true, 0.6f}, FoodCounters, StoreCounters),
    ArrowRemoved(HINT_FAST_ENOUGH_RESOURCE, After<HINT_FAST_RESOURCE_PANEL>,
                 {"TEXT_HINT_FAST_ENOUGH_RESOURCE", -25.0f, true, 0.55f}, {400.0f, 400.0f}),
    Plain(HINT_FAST_SHAMAN_HUT, HutStageAfterResources, {"TEXT_HINT_FAST_SHAMAN_HUT", -55.0f, false, 0.6f},
          {0.0f, 0.0f}),
    Plain(HINT_FAST_SELECT_ANOTHER_HUMAN, UnselectedAfterHut,
          {"TEXT_HINT_FAST_SELECT_ANOTHER_HUMAN", -35.0f, false, 0.6f}, {10.0f, -60.0f}),
    Plain(HINT_FAST_SHAMAN_HUT_HELP, HutStageWithHelper,
          {"TEXT_HINT_FAST_SHAMAN_HUT_HELP", -55.0f, false, 0.6f}, {0.0f, 0.0f}),
    ArrowRemoved(HINT_FAST_DESELECT_HUMAN, After<HINT_FAST_SHAMAN_HUT_HELP>,
                 {"TEXT_HINT_FAST_DESELECT_HUMAN", -35.0f, false, 0.6f}, {400.0f, 300.0f}),
    ArrowRemoved(HINT_FAST_LOOK_AROUND, After<HINT_FAST_DESELECT_HUMAN>,
                 {"TEXT_HINT_FAST_LOOK_AROUND", -45.0f, true, 0.55f}, {400.0f, 400.0f}),
    Plain(HINT_FAST_HOLD_LEFT_CLICK, FreeCellToDragTo,
          {"TEXT_HINT_FAST_HOLD_LEFT_CLICK", -45.0f, false, 0.6f}, {0.0f, 0.0f}),
    Arrow(HINT_FAST_EDGE_SCREEN, After<HINT_FAST_HOLD_LEFT_CLICK>,
          {"TEXT_HINT_FAST_EDGE_SCREEN", -55.0f, false, 0.6f}, LeftEdge),
    ArrowRemoved(HINT_FAST_MOVE_AROUND, After<HINT_FAST_EDGE_SCREEN>,
                 {"TEXT_HINT_FAST_MOVE_AROUND", -45.0f, true, 0.55f}, {400.0f, 400.0f}),
    Arrow(HINT_FAST_BTTN_MAP, After<HINT_FAST_MOVE_AROUND>, {"TEXT_HINT_FAST_BTTN_MAP", -25.0f, false, 0.55f},
          MapButton),
    Plain(HINT_NEST_GOLD, NestAfterMap, {"TEXT_HINT_NEST_GOLD", -25.0f, false, 0.6f}, {0.0f, 0.0f}),
    Arrow(HINT_BTTN_SCORE, ExperienceAfterNest, {"TEXT_HINT_BTTN_SCORE", -50.0f, true, 0.65f}, ScoreCounter),
    PlainUnattached(HINT_FAST_HAVE_FUN, HutStageAfterNest, {"TEXT_HINT_FAST_HAVE_FUN", -45.0f, true, 0.55f},
                    {0.0f, 0.0f}),
    Arrow(HINT_FAST_EAT_PANEL, Always, {"TEXT_HINT_FAST_EAT_PANEL", -50.0f, true, 0.6f}, PersonPanel),
    Plain(HINT_FAST_BASKET, BasketShown, {"TEXT_HINT_FAST_BASKET", -35.0f, false, 0.55f}, {10.0f, 0.0f}),
    Plain(HINT_FAST_FRUIT_TREE, BananaPalmWithBasket, {"TEXT_HINT_FAST_FRUIT_TREE", -35.0f, false, 0.55f},
          {0.0f, -70.0f}),
    Plain(HINT_FAST_COCONUT_TREE, CoconutPalmAfterBananas,
          {"TEXT_HINT_FAST_COCONUT_TREE", -35.0f, false, 0.55f}, {0.0f, -70.0f}),
    Arrow(HINT_FAST_BTTN_BUILD, BuildingPermitted, {"TEXT_HINT_FAST_BTTN_BUILD", -25.0f, false, 0.55f},
          BuildButton),
    Plain(HINT_TOTEM_1_RETURN_TO_GAME, FirstTotemLater,
          {"TEXT_HINT_TOTEM_1_RETURN_TO_GAME", -65.0f, true, 0.55f}, {0.0f, -100.0f}),
    Plain(HINT_FAST_TOTEM_1, FirstTotemStage, {"TEXT_HINT_FAST_TOTEM_1", -15.0f, false, 0.55f},
          {0.0f, -100.0f}),
    Plain(HINT_FAST_WATER_TOWER, WaterTowerStage, {"TEXT_HINT_FAST_WATER_TOWER", -15.0f, false, 0.55f},
          {-30.0f, 0.0f}),
};

} // namespace

bool CTerrainEntity::IsHintPending(std::int32_t id) const
{
    return std::find(m_PendingHints.begin(), m_PendingHints.end(), id) != m_PendingHints.end();
}

void CTerrainEntity::RemovePendingHint(std::int32_t id)
{
    const auto found = std::find(m_PendingHints.begin(), m_PendingHints.end(), id);
    if (found != m_PendingHints.end())
        m_PendingHints.erase(found);
}

void CTerrainEntity::ResetPendingHints()
{
    if (!GetGameDataManager().m_pGameController)
        return;
    m_PendingHints.insert(m_PendingHints.end(), std::begin(kTutorialHints), std::end(kTutorialHints));
}

CHintGlobalScreen* CTerrainEntity::ShowHint(std::int32_t id, const std::string& textKey,
                                            const CVector& textOffset, bool clickToContinue, float scale,
                                            const CVector& focus, const CVector& windowOffset)
{
    if (focus.x >= kFocusLimitX)
        return nullptr;
    return OpenPlainHint(*this, id, textKey, textOffset, clickToContinue, scale, true,
                         [&](CHintGlobalScreen& window)
                         { window.FocusOn(focus, windowOffset.x, windowOffset.y); });
}

void CTerrainEntity::BringLesson(std::int32_t id, bool movesView, std::function<CHintGlobalScreen*()> show)
{
    CPlayerAttention* attention = GetPlayerAttention();
    if (!attention || !IsHintPending(id) || !m_pProfile || !m_pProfile->use_hint)
        return;
    attention->Bring(
        "lesson " + std::to_string(id), [show = std::move(show)]() -> CEntity* { return show(); },
        movesView ? CPlayerAttention::kMovingView : CPlayerAttention::kInPlace);
}

CHintGlobalScreen* CTerrainEntity::ShowHintInPlace(std::int32_t id, const std::string& textKey,
                                                   const CVector& textOffset, bool clickToContinue,
                                                   float scale, const CVector& screenPoint,
                                                   const CVector& windowOffset)
{
    return OpenPlainHint(*this, id, textKey, textOffset, clickToContinue, scale, false,
                         [&](CHintGlobalScreen& window)
                         { window.ShowBy(screenPoint, windowOffset.x, windowOffset.y); });
}

CHintGlobalScreen* CTerrainEntity::ShowHintWithPointer(std::int32_t id, const std::string& textKey,
                                                       const CVector& textOffset, bool clickToContinue,
                                                       float scale, const CVector& windowPosition,
                                                       const CVector& arrowPosition, float arrowAngle,
                                                       float arrowLength)
{
    if (!MayOpenHint(*this, id, false))
        return nullptr;
    auto* window = new CHintGlobalScreen();
    window->SetWindowPosition(windowPosition);
    window->SetText(textKey, textOffset, scale);
    window->ShowPointer(arrowPosition, arrowAngle, arrowLength);
    window->SetLayer(kPointerHintLayer);
    return Admit(*this, window, id, clickToContinue);
}

bool CTerrainEntity::CloseHint(std::int32_t id)
{
    const auto found =
        std::find_if(m_OpenHints.begin(), m_OpenHints.end(),
                     [id](const CHintGlobalScreen* window) { return window->m_nHintId == id; });
    if (found == m_OpenHints.end())
        return false;
    CHintGlobalScreen* window = *found;
    m_OpenHints.erase(found);
    // A window that never showed has nothing to fade out.
    if (window->GetWorldAlpha() == 0.0f)
        window->Remove();
    else
        window->Close();
    return true;
}

CHintGlobalScreen* CTerrainEntity::GetCurrentHint() const
{
    return m_OpenHints.empty() ? nullptr : m_OpenHints.front();
}

bool CTerrainEntity::IsInputAllowed() const
{
    const CHintGlobalScreen* current = GetCurrentHint();
    if (current &&
        std::find(std::begin(kDragHints), std::end(kDragHints), current->m_nHintId) != std::end(kDragHints))
        return true;
    return CHintGlobalScreen::GetOpenCount() == 0;
}

bool CTerrainEntity::IsToolsHintDone() const
{
    return !m_pProfile || !m_pProfile->use_hint || !IsHintPending(HINT_FAST_BTTN_TOOL);
}

bool CTerrainEntity::CheckToolsForWork(CHumanEntity& person, std::int32_t kind, CObject* object)
{
    if (!m_pProfile)
        return true;
    // Fish is only carried home once there is a well to clean it at.
    if (kind == DEEP_WATER && CountObjectsOfKind(WELL) == 0)
        return true;
    for (const SToolNeed& need : ToolsNeededFor(kind))
    {
        if (m_pProfile->HasTool(need.tool))
            continue;
        person.Refuse(need.idea, "REFUSED_NO_TOOL", kToolIdeaSeconds);
        if (need.tool == TOOLS_MOLOT && object && !m_pProfile->IsBuildPermitted(kind))
            object->ShowNoBuildMark();
        return false;
    }
    return true;
}

void CTerrainEntity::UpdateTutorialHints(float /*dt*/)
{
    if (!GetGameDataManager().GetTerrainScreen())
        return;
    const bool shown = GetWorldAlpha() == 1.0f;
    if (m_bSaveCorrupt && shown)
    {
        if (EntityManager* manager = ManagerOf(*this))
        {
            const StringManager* strings = m_pEngine->m_pStringManager;
            auto* message = new CWinMiniGameScreen("SaveFileIsCorrupted", nullptr);
            message->SetText(strings ? strings->GetText("M_SAVE_FILE_IS_CORRUPTED") : "", 0.0f, -60.0f);
            message->SetLayer(kSaveCorruptLayer);
            manager->AddEntity(message);
        }
        m_bSaveCorrupt = false;
        return;
    }
    if (EntityManager* manager = ManagerOf(*this);
        shown && manager && ShowUntoldSaveFailure(*manager, m_pEngine->m_pStringManager, kSaveCorruptLayer))
        return;
    if (m_bNewGame)
    {
        if (shown)
        {
            m_bNewGame = false;
            if (CPlayScreen* controller = GetGameDataManager().m_pGameController)
                controller->AskUseHints();
        }
        return;
    }
    // Without a profile there is no hint switch to allow a hint.
    if (!m_pProfile)
        return;

    const CPlayerAttention* attention = GetPlayerAttention();
    if (!attention || !attention->MayCome(CPlayerAttention::kInPlace))
        return;
    STutorialState state{*this, *m_pProfile, FindShaman(), FindObjectOfKind(HUT_SHAMAN_BASIS_2)};
    // The shaman's lesson opens the tutorial: until it has come no later row is tried.
    const std::span<const STutorialRow> rows = IsHintPending(kTutorialRows[0].id) && state.shaman
                                                   ? std::span(kTutorialRows).first(1)
                                                   : std::span(kTutorialRows);
    for (const STutorialRow& row : rows)
    {
        // Checked first so that the costlier conditions only run for hints still to come.
        SHintSubject subject;
        if (!IsHintPending(row.id) || !row.applies(state, subject))
            continue;
        const SHintText& text = row.text;
        const CVector textOffset(0.0f, text.offsetY);
        CHintGlobalScreen* window =
            row.form == EHintForm::Plain
                ? ShowHint(row.id, text.key, textOffset, text.clickToContinue, text.scale, subject.focus,
                           row.place)
                : ShowHintWithPointer(row.id, text.key, textOffset, text.clickToContinue, text.scale,
                                      row.place, kDefaultArrow, 0.0f);
        if (!window)
            continue;
        PlaceRowWindow(row, subject, *window);
        return;
    }
}

} // namespace QLMFramework
