#include "ui/HintGlobalScreen.h"

#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/GUIEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/FamilyMember.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "kit/TextWatch.h"
#include "minigames/frame/HintMiniGameScreen.h"
#include "minigames/match3/CellEntity.h"
#include "minigames/match3/ItemEntity.h"
#include "minigames/match3/Match3Screen.h"
#include "minigames/match3/ReplaceField.h"
#include "objects/Object.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "ui/InfoFamilyEntity.h"
#include "ui/InfoMainHumanScreen.h"
#include "ui/ToolsScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// What a lesson needs on the new game's island before the tutorial opens it; false when the island
// cannot give it. Set up by hand: the picture is what is tested here, not the way to it.
using Prepare = bool (*)(CTerrainEntity&, SPlayerProfile&);

bool AsTheGameStarts(CTerrainEntity&, SPlayerProfile&)
{
    return true;
}

CObject* Ensure(CTerrainEntity& world, std::int32_t kind)
{
    CObject* object = world.FindObjectOfKind(kind);
    return object ? object : QLMTest::BuildNearMiddle(world, kind);
}

// As the task that brings the tool shows it.
bool ToolShown(CTerrainEntity& world, std::int32_t tool)
{
    CToolsEntity* tools = world.FindToolsById(tool);
    if (!tools || tools->m_SpawnPositions.empty())
        return false;
    tools->RelocateRandomly();
    if (tools->m_bHidden)
        tools->ShowAtCell(tools->m_SpawnPositions.front());
    return !tools->m_bHidden;
}

bool HammerShown(CTerrainEntity& world, SPlayerProfile&)
{
    return ToolShown(world, TOOLS_MOLOT);
}

bool HammerTaken(CTerrainEntity& world, SPlayerProfile&)
{
    if (CToolsEntity* hammer = world.FindToolsById(TOOLS_MOLOT))
        world.RemoveToolsAtCell(hammer->m_Cell);
    return world.FindToolsById(TOOLS_MOLOT) == nullptr;
}

bool HutStage(CTerrainEntity& world, SPlayerProfile&)
{
    return Ensure(world, HUT_SHAMAN_BASIS_2) != nullptr;
}

bool HutStageAndAHelper(CTerrainEntity& world, SPlayerProfile& profile)
{
    for (CHumanEntity* person : world.m_Humans)
    {
        if (!person->IsShaman())
        {
            person->SetSelected(true);
            return HutStage(world, profile);
        }
    }
    return false;
}

bool Nest(CTerrainEntity& world, SPlayerProfile&)
{
    return dynamic_cast<CNestPterodactlyEntity*>(world.GetObjectAt(35, 58)) != nullptr;
}

bool Experience(CTerrainEntity&, SPlayerProfile& profile)
{
    profile.AddExperience(50);
    return true;
}

bool BasketShown(CTerrainEntity& world, SPlayerProfile&)
{
    return ToolShown(world, TOOLS_BASKET);
}

bool BananasToStore(CTerrainEntity& world, SPlayerProfile& profile)
{
    profile.SetTask(1);
    profile.SetToolOwned(TOOLS_BASKET, true);
    return Ensure(world, HUT_DEPOT_EAT) && world.FindObjectOfKind(PALM_1_BANAN);
}

bool Coconuts(CTerrainEntity& world, SPlayerProfile&)
{
    return world.FindObjectOfKind(PALM_3_COCO) != nullptr;
}

bool HutPermitted(CTerrainEntity&, SPlayerProfile& profile)
{
    profile.SetBuildPermission(HUT_1, true);
    return true;
}

// A grown person in view turned down for a tool the tribe lacks: the refusal's lesson stands by
// them, the view left where the click was.
bool RefusedForATool(CTerrainEntity& world, SPlayerProfile&)
{
    for (CHumanEntity* person : world.m_Humans)
    {
        const float x = person->GetWorldX(), y = person->GetWorldY();
        if (!person->IsShaman() && person->GetAge() >= HumanRules::kAdultAge && x > 100.0f && x < 700.0f &&
            y > 100.0f && y < 440.0f)
        {
            world.ShowNoToolsLesson(*person);
            return true;
        }
    }
    return false;
}

bool UnderATask(SPlayerProfile& profile, int task)
{
    profile.SetTask(task);
    return GetTaskManager().LoadTask(task) && GetTaskManager().GetCurrentTask();
}

// A stage's lesson comes once its task's window has opened the stage.
bool StageOpenedByTask(CTerrainEntity& world, SPlayerProfile& profile, int task, std::int32_t stage)
{
    profile.SetBuildPermission(stage, true);
    return UnderATask(profile, task) && Ensure(world, stage);
}

bool TotemStage(CTerrainEntity& world, SPlayerProfile& profile)
{
    return StageOpenedByTask(world, profile, 4, TOTEM_1_BASIS_1);
}

// The task after the one that raises the first totem.
bool TotemStands(CTerrainEntity& world, SPlayerProfile& profile)
{
    const std::vector<std::string>& paths = GetTaskManager().GetTaskPaths();
    const auto totemTask =
        std::find_if(paths.begin(), paths.end(),
                     [](const std::string& path) { return path.ends_with("task_totem_1.xml"); });
    if (totemTask == paths.end())
        return false;
    profile.SetTask(static_cast<std::int32_t>(totemTask - paths.begin()) + 1);
    return Ensure(world, TOTEM_1) != nullptr;
}

bool WaterTowerStage(CTerrainEntity& world, SPlayerProfile& profile)
{
    return StageOpenedByTask(world, profile, 10, WATER_TOWER_BASIS_1);
}

bool SwingStands(CTerrainEntity& world, SPlayerProfile&)
{
    return Ensure(world, SWING) != nullptr;
}

// A person of the tribe a moment short of the age: the next frames take them past it.
bool GrowsPast(CTerrainEntity& world, float age)
{
    for (CHumanEntity* person : world.m_Humans)
    {
        if (!person->IsShaman())
        {
            person->SetAge(age - 0.00001f);
            return true;
        }
    }
    return false;
}

bool ChildGrowsUp(CTerrainEntity& world, SPlayerProfile&)
{
    return GrowsPast(world, HumanRules::kChildAge);
}

bool YouthGrowsUp(CTerrainEntity& world, SPlayerProfile&)
{
    return GrowsPast(world, HumanRules::kAdultAge);
}

template <class T> T* Opened(T* window, float layer)
{
    window->SetLayer(layer);
    GetEngine()->m_pEntityManager->AddEntity(window);
    return window;
}

// The Tools button's window, as it opens once the hammer has been picked up.
bool ToolsBoardWithTheHammer(CTerrainEntity&, SPlayerProfile& profile)
{
    profile.SetToolOwned(TOOLS_MOLOT, true);
    return Opened(new CToolsScreen(), 35.0f) != nullptr;
}

// The shaman selected: the panel shows the shaman's needs and the person buttons.
bool ShamanSelected(CTerrainEntity& world, SPlayerProfile&)
{
    CHumanEntity* shaman = world.FindShaman();
    if (shaman)
        shaman->SetSelected(true);
    return shaman != nullptr;
}

// The shaman's window, as the Info button opens it, with experience to spend on skills and the
// spouse's card under the needs.
bool ShamansWindow(CTerrainEntity& world, SPlayerProfile& profile)
{
    CHumanEntity* shaman = world.FindShaman();
    if (!shaman)
        return false;
    const auto spouse =
        std::find_if(world.m_Humans.begin(), world.m_Humans.end(),
                     [shaman](const CHumanEntity* person) { return person->IsMale() != shaman->IsMale(); });
    if (spouse == world.m_Humans.end())
        return false;
    shaman->Clear();
    shaman->AddMember(SFamilyMember(shaman->IsMale() ? WIFE : HUSBAND, (*spouse)->GetId()));
    profile.SetExperience(40);
    return Opened(new CInfoMainHumanScreen(shaman->GetId()), 35.0f) != nullptr;
}

// Where the arrow's tip is on the screen: its picture points down from its hot spot at its tail,
// and is turned about it and stretched along its length with the pulse.
CVector TipOf(CSpriteEntity& pointer)
{
    const CSprite* sprite = pointer.GetSprite();
    float hotX = 0.0f, hotY = 0.0f;
    sprite->GetHotSpot(&hotX, &hotY);
    const float reach = (sprite->GetHeight() - hotY) * pointer.GetWorldScaleY();
    const float angle = pointer.GetWorldAngle();
    return CVector(pointer.GetWorldX() - reach * std::sin(angle),
                   pointer.GetWorldY() + reach * std::cos(angle));
}

// Where the thing a lesson's arrow points at is drawn on the screen, with its window shown; false
// for a lesson that points at nothing.
using Thing = std::function<bool(CHintGlobalScreen&, CRect&)>;

bool Nothing(CHintGlobalScreen&, CRect&)
{
    return false;
}

// The screen boxes of everything on the island a lesson may mean, as the picture is kept.
using Candidates = std::function<std::vector<CRect>(CTerrainEntity&)>;

float Distance(const CRect& box, const CVector& point)
{
    return std::hypot(std::max({box.x1 - point.x, 0.0f, point.x - box.x2}),
                      std::max({box.y1 - point.y, 0.0f, point.y - box.y2}));
}

// A lesson about the island means the one of its candidates nearest the arrow's tip: looked up on
// the island, not taken from the window, so a board that follows the wrong thing is caught. Without
// an arrow any of them will do: the test stops at the missing arrow.
Thing OnTheIsland(Candidates candidates)
{
    return [candidates](CHintGlobalScreen& window, CRect& box)
    {
        CTerrainEntity* world = CHintGlobalScreen::GetTerrain();
        const std::vector<CRect> boxes = world ? candidates(*world) : std::vector<CRect>{};
        if (boxes.empty())
        {
            ADD_FAILURE() << "nothing the lesson talks about is on the island";
            return true;
        }
        CSpriteEntity* pointer = window.GetPointer();
        const CVector tip = pointer ? TipOf(*pointer) : CVector(boxes.front().x1, boxes.front().y1);
        box = *std::min_element(boxes.begin(), boxes.end(),
                                [&tip](const CRect& a, const CRect& b)
                                { return Distance(a, tip) < Distance(b, tip); });
        return true;
    };
}

template <class Which> Candidates People(Which which)
{
    return [which](CTerrainEntity& world)
    {
        std::vector<CRect> boxes;
        CRect body;
        for (CHumanEntity* person : world.m_Humans)
        {
            if (which(*person) && person->GetBodyBox(body))
                boxes.push_back(body);
        }
        return boxes;
    };
}

template <class Which> Candidates Objects(Which which)
{
    return [which](CTerrainEntity& world)
    {
        std::vector<CRect> boxes;
        for (CObject* object : world.m_Objects)
        {
            if (object->m_pSprite && which(*object))
                boxes.push_back(object->GetDrawnBox(*object->m_pSprite));
        }
        return boxes;
    };
}

Candidates ObjectsOf(std::vector<std::int32_t> kinds)
{
    return Objects([kinds](CObject& object)
                   { return std::find(kinds.begin(), kinds.end(), object.GetKind()) != kinds.end(); });
}

Candidates ToolsOf(std::int32_t tool)
{
    return [tool](CTerrainEntity& world)
    {
        CToolsEntity* tools = world.FindToolsById(tool);
        return tools && tools->m_pSprite ? std::vector<CRect>{tools->GetDrawnBox(*tools->m_pSprite)}
                                         : std::vector<CRect>{};
    };
}

// The ground a press and a drag move the view from: every free cell.
std::vector<CRect> FreeCells(CTerrainEntity& world)
{
    const float size = static_cast<float>(CTerrainEntity::kCellSize);
    std::vector<CRect> cells;
    for (int row = 0; row < world.GetRows(); ++row)
    {
        for (int column = 0; column < world.GetColumns(); ++column)
        {
            const float left = world.GetWorldX() + column * size, top = world.GetWorldY() + row * size;
            if (world.IsCellFree(column, row))
                cells.emplace_back(left, top, left + size, top + size);
        }
    }
    return cells;
}

const Thing kShaman = OnTheIsland(People([](const CHumanEntity& person) { return person.IsShaman(); }));
// Someone to help the shaman.
const Thing kHelper = OnTheIsland(
    People([](const CHumanEntity& person) { return !person.IsShaman() && !person.IsSelected(); }));
const Thing kShamanHut = OnTheIsland(ObjectsOf({HUT_SHAMAN_BASIS_1, HUT_SHAMAN_BASIS_2, HUT_SHAMAN}));
const Thing kNest = OnTheIsland(
    Objects([](CObject& object) { return dynamic_cast<CNestPterodactlyEntity*>(&object) != nullptr; }));
// The one who has lately grown past the age.
Thing JustGrownPast(float age)
{
    return OnTheIsland(People([age](const CHumanEntity& person)
                              { return person.GetAge() >= age && person.GetAge() < age + 0.1f; }));
}
const Thing kBananaPalm = OnTheIsland(ObjectsOf({PALM_1_BANAN, PALM_2_BANAN, PALM_3_BANAN}));
const Thing kCoconutPalm = OnTheIsland(ObjectsOf({PALM_1_COCO, PALM_2_COCO, PALM_3_COCO}));

// A button, or any other entity that takes clicks, by its name.
Thing Button(const char* name)
{
    return [name](CHintGlobalScreen& window, CRect& box)
    {
        for (CEntity* entity : window.m_pEngine->m_pEntityManager->GetEntities())
        {
            auto* button = dynamic_cast<CGUIEntity*>(entity);
            if (button && button->GetName() == name && !button->m_bDead)
            {
                box = button->m_Rect;
                return true;
            }
        }
        return false;
    };
}

// A part of the screen that no entity of its own marks.
Thing Area(float left, float top, float right, float bottom)
{
    return [=](CHintGlobalScreen&, CRect& box)
    {
        box = CRect(left, top, right, bottom);
        return true;
    };
}

// Where a picture is drawn on the screen.
CRect DrawnBox(CSpriteEntity& picture)
{
    const CSprite* sprite = picture.GetSprite();
    float hotX = 0.0f, hotY = 0.0f;
    sprite->GetHotSpot(&hotX, &hotY);
    const float left = picture.GetWorldX() - hotX * std::abs(picture.GetWorldScaleX());
    const float top = picture.GetWorldY() - hotY * std::abs(picture.GetWorldScaleY());
    return CRect(left, top, left + sprite->GetWidth() * std::abs(picture.GetWorldScaleX()),
                 top + sprite->GetHeight() * std::abs(picture.GetWorldScaleY()));
}

// What else a lesson's text names on the screen, for its board to leave in sight.
using Named = std::function<std::vector<CRect>(CHintGlobalScreen&)>;

std::vector<CRect> NothingMore(CHintGlobalScreen&)
{
    return {};
}

Named Areas(std::vector<CRect> areas)
{
    return [areas](CHintGlobalScreen&) { return areas; };
}

// The pictures of the tools the tribe owns, on the Tools button's board.
std::vector<CRect> ToolsOnTheBoard(CHintGlobalScreen& window)
{
    std::vector<CRect> boxes;
    for (CEntity* entity : window.m_pEngine->m_pEntityManager->GetEntities())
    {
        auto* board = dynamic_cast<CToolsScreen*>(entity);
        if (!board || board->m_bDead)
            continue;
        for (CEntity* child : board->m_Children)
        {
            auto* picture = dynamic_cast<CSpriteEntity*>(child);
            if (picture && picture->GetSprite())
                boxes.push_back(DrawnBox(*picture));
        }
    }
    return boxes;
}

// The food counters at the panel's left end, and those of stones, wood, precious stones and skins
// at its right.
const CRect kFoodCounters(25.0f, 495.0f, 200.0f, 580.0f);
const CRect kStoreCounters(590.0f, 495.0f, 770.0f, 570.0f);

// On the person's window: the portrait, the four needs with their bars, and the column of the
// skills' icons.
const CRect kPortrait(378.0f, 95.0f, 490.0f, 215.0f);
const CRect kNeeds(328.0f, 230.0f, 522.0f, 300.0f);
const CRect kSkillIcons(538.0f, 155.0f, 580.0f, 410.0f);

// The family's cards on the person's window: each portrait in its ring, and the plate with the name
// and the relation to its right.
std::vector<CRect> FamilyCards(CHintGlobalScreen& window)
{
    constexpr float kRingRadius = 46.0f, kPlateX = 100.0f;
    const CSprite* plate = GetWindowSprite("BilletFamily");
    std::vector<CRect> boxes;
    for (CEntity* entity : window.m_pEngine->m_pEntityManager->GetEntities())
    {
        auto* person = dynamic_cast<CInfoMainHumanScreen*>(entity);
        for (CInfoFamilyEntity* card : person ? person->GetFamilyCards() : std::vector<CInfoFamilyEntity*>{})
        {
            const float x = card->GetWorldX(), y = card->GetWorldY();
            const float halfWidth = plate ? plate->GetWidth() / 2.0f : 0.0f;
            const float halfHeight = plate ? plate->GetHeight() / 2.0f : 0.0f;
            boxes.emplace_back(x - kRingRadius, std::min(y - kRingRadius, y - halfHeight),
                               x + kPlateX + halfWidth, std::max(y + kRingRadius, y + halfHeight));
        }
    }
    return boxes;
}

Named WithTheFamily(Named named)
{
    return [named](CHintGlobalScreen& window)
    {
        std::vector<CRect> boxes = named(window);
        const std::vector<CRect> cards = FamilyCards(window);
        boxes.insert(boxes.end(), cards.begin(), cards.end());
        return boxes;
    };
}

// The skills' icons and the buttons that spend experience on them.
std::vector<CRect> SkillsToSpendOn(CHintGlobalScreen& window)
{
    std::vector<CRect> boxes{kSkillIcons};
    for (CEntity* entity : window.m_pEngine->m_pEntityManager->GetEntities())
    {
        auto* person = dynamic_cast<CInfoMainHumanScreen*>(entity);
        for (int profession = 0; person && profession < CInfoMainHumanScreen::PROFESSION_COUNT; ++profession)
        {
            if (const CMyButtonEntity* button =
                    person->GetProfessionButton(static_cast<CInfoMainHumanScreen::EProfession>(profession)))
                boxes.push_back(button->m_Rect);
        }
    }
    return boxes;
}

struct SLesson
{
    const char* file;
    std::int32_t id;
    Prepare prepare;
    Thing thing;
    Named named = NothingMore;
    // What a lesson about two things points its second arrow at.
    Thing second = Nothing;
};

// The tutorial's lessons in the order a game meets them, then those that come with what happens on
// the island: a swing built, a person grown. The first, which waits for the mouse to move, looks as
// the shaman's lesson that stands for it here.
const SLesson kLessons[] = {
    {"lesson_01_select_shaman.png", HINT_FAST_SELECT_HUMAN, AsTheGameStarts, kShaman},
    {"lesson_02_hammer.png", HINT_FAST_RIGHT_BUTTON, HammerShown, OnTheIsland(ToolsOf(TOOLS_MOLOT))},
    {"lesson_03_tools_button.png", HINT_FAST_BTTN_TOOL, AsTheGameStarts, Button("Tools")},
    {"lesson_04_task_button.png", HINT_BTTN_TASK, HammerTaken, Button("Task")},
    {"lesson_05_resource_panel.png", HINT_FAST_RESOURCE_PANEL, AsTheGameStarts,
     Area(kFoodCounters.x1, kFoodCounters.y1, kFoodCounters.x2, kFoodCounters.y2),
     Areas({kFoodCounters, kStoreCounters}),
     Area(kStoreCounters.x1, kStoreCounters.y1, kStoreCounters.x2, kStoreCounters.y2)},
    {"lesson_06_enough_resources.png", HINT_FAST_ENOUGH_RESOURCE, AsTheGameStarts, Nothing},
    {"lesson_07_shaman_hut.png", HINT_FAST_SHAMAN_HUT, HutStage, kShamanHut},
    {"lesson_08_select_another.png", HINT_FAST_SELECT_ANOTHER_HUMAN, AsTheGameStarts, kHelper},
    {"lesson_09_hut_help.png", HINT_FAST_SHAMAN_HUT_HELP, HutStageAndAHelper, kShamanHut},
    {"lesson_10_deselect.png", HINT_FAST_DESELECT_HUMAN, AsTheGameStarts, Nothing},
    {"lesson_11_look_around.png", HINT_FAST_LOOK_AROUND, AsTheGameStarts, Nothing},
    {"lesson_12_hold_left_click.png", HINT_FAST_HOLD_LEFT_CLICK, AsTheGameStarts, OnTheIsland(FreeCells)},
    {"lesson_13_edge_screen.png", HINT_FAST_EDGE_SCREEN, AsTheGameStarts, Area(0.0f, 40.0f, 30.0f, 480.0f)},
    {"lesson_14_move_around.png", HINT_FAST_MOVE_AROUND, AsTheGameStarts, Nothing},
    {"lesson_15_map_button.png", HINT_FAST_BTTN_MAP, AsTheGameStarts, Button("Map")},
    {"lesson_16_nest.png", HINT_NEST_GOLD, Nest, kNest},
    {"lesson_17_score.png", HINT_BTTN_SCORE, Experience, Area(440.0f, 555.0f, 550.0f, 590.0f)},
    {"lesson_18_have_fun.png", HINT_FAST_HAVE_FUN, HutStage, Nothing},
    {"lesson_19_eat_panel.png", HINT_FAST_EAT_PANEL, AsTheGameStarts, Area(235.0f, 480.0f, 565.0f, 600.0f)},
    {"lesson_20_basket.png", HINT_FAST_BASKET, BasketShown, OnTheIsland(ToolsOf(TOOLS_BASKET))},
    {"lesson_21_bananas.png", HINT_FAST_FRUIT_TREE, BananasToStore, kBananaPalm},
    {"lesson_22_coconuts.png", HINT_FAST_COCONUT_TREE, Coconuts, kCoconutPalm},
    {"lesson_23_build_button.png", HINT_FAST_BTTN_BUILD, HutPermitted, Button("Build")},
    {"lesson_24_totem_stage.png", HINT_FAST_TOTEM_1, TotemStage, OnTheIsland(ObjectsOf({TOTEM_1_BASIS_1}))},
    {"lesson_25_totem_return.png", HINT_TOTEM_1_RETURN_TO_GAME, TotemStands,
     OnTheIsland(ObjectsOf({TOTEM_1}))},
    {"lesson_26_water_tower.png", HINT_FAST_WATER_TOWER, WaterTowerStage,
     OnTheIsland(ObjectsOf({WATER_TOWER_BASIS_1}))},
    {"lesson_27_swing.png", HINT_FAST_SELECT_SWING, SwingStands, OnTheIsland(ObjectsOf({SWING}))},
    {"lesson_28_child_grown.png", HINT_FAST_KINDER_GROWTH, ChildGrowsUp,
     JustGrownPast(HumanRules::kChildAge)},
    {"lesson_29_youth_grown.png", HINT_FAST_YOUTH_GROWTH, YouthGrowsUp, JustGrownPast(HumanRules::kAdultAge)},
    {"lesson_30_tools_board.png", HINT_FAST_TOOL_SCREEN, ToolsBoardWithTheHammer, Nothing, ToolsOnTheBoard},
    {"lesson_31_next_person.png", HINT_FAST_NEXT_HUMAN_BTTN, ShamanSelected, Button("NextHuman")},
    {"lesson_32_every_person.png", HINT_FAST_NEXT_HUMAN_QUICKLY, ShamanSelected, Button("NextHuman")},
    {"lesson_33_person_window.png", HINT_FAST_INFO_MAIN_HUMAN_SCREEN, ShamansWindow, Nothing,
     WithTheFamily(Areas({kPortrait, kNeeds}))},
    {"lesson_34_name.png", HINT_FAST_RENAME_HUMAN, ShamansWindow, Button("Rename"),
     WithTheFamily(Areas({kPortrait, kNeeds}))},
    {"lesson_35_skills.png", HINT_FAST_SKILLS, ShamansWindow, Button("Getter"),
     WithTheFamily(SkillsToSpendOn)},
    {"lesson_36_no_tools.png", HINT_FAST_NO_TOOLS, RefusedForATool,
     OnTheIsland(People([](const CHumanEntity& person) { return !person.IsShaman(); }))},
};

// The game on the real core over a new game's island with hints on and one lesson to come: the
// tutorial opens it by its own rule, and the picture is kept once its window has come fully in.
class CLessonCamera : public QLMTest::CScreenshotCamera
{
public:
    explicit CLessonCamera(const SLesson& lesson) : m_Lesson(lesson) {}

    CHintGlobalScreen* m_pWindow = nullptr;

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenNewGameIsland();
        SPlayerProfile* profile = world ? static_cast<SPlayerProfile*>(world->m_pProfile) : nullptr;
        if (!profile)
            return false;
        profile->use_hint = true;
        world->m_bNewGame = false;
        world->m_PendingHints = {m_Lesson.id};
        return m_Lesson.prepare(*world, *profile);
    }

    bool IsReadyToKeep() override
    {
        m_pWindow = nullptr;
        for (CEntity* entity : m_pEntityManager->GetEntities())
        {
            auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
            if (hint && hint->m_nHintId == m_Lesson.id && !hint->m_bClosing && hint->GetWorldAlpha() == 1.0f)
                m_pWindow = hint;
        }
        return m_pWindow && CScreenshotCamera::IsReadyToKeep();
    }

private:
    SLesson m_Lesson;
};

// Points spread over the arrow's picture as it is drawn: its shaft and its head, in the picture's
// pixels from its top left, turned about its hot spot at the tail. Stretched along its length, the
// arrow grows only its shaft: the head keeps the picture's size.
std::vector<CVector> ArrowBody(CSpriteEntity& pointer)
{
    // The picture's shaft spans 16 to 32 across down to 40, straight down to the shoulders at 36;
    // the head below it narrows from 2 to 46 down to its point at 70.
    constexpr float kShaftLeft = 16.0f, kShaftRight = 32.0f, kShoulders = 36.0f, kHeadTop = 40.0f,
                    kPoint = 70.0f, kMiddle = 24.0f;
    constexpr float kHeadHalf = 22.0f, kStep = 2.0f;
    const CSprite* sprite = pointer.GetSprite();
    float hotX = 0.0f, hotY = 0.0f;
    sprite->GetHotSpot(&hotX, &hotY);
    const float angle = pointer.GetWorldAngle();
    const float across = std::abs(pointer.GetWorldScaleX()), along = pointer.GetWorldScaleY();
    const float shoulders =
        (sprite->GetHeight() - hotY) * along - (sprite->GetHeight() - kShoulders) * across;
    const float shaft = shoulders / (kShoulders - hotY);
    std::vector<CVector> points;
    for (float y = kStep; y < kPoint; y += kStep)
    {
        const float half =
            y < kHeadTop ? (kShaftRight - kShaftLeft) / 2.0f : kHeadHalf * (kPoint - y) / (kPoint - kHeadTop);
        const float distance = y < hotY         ? (y - hotY) * across
                               : y < kShoulders ? (y - hotY) * shaft
                                                : shoulders + (y - kShoulders) * across;
        for (float x = kMiddle - half; x <= kMiddle + half; x += kStep)
        {
            CVector local((x - hotX) * across, distance);
            local.Rotate(angle);
            points.push_back(local + CVector(pointer.GetWorldX(), pointer.GetWorldY()));
        }
    }
    return points;
}

bool Holds(const CRect& box, const CVector& point, float margin)
{
    return point.x >= box.x1 - margin && point.x <= box.x2 + margin && point.y >= box.y1 - margin &&
           point.y <= box.y2 + margin;
}

// The arrow's tip may stop this short of its thing.
constexpr float kTipReach = 6.0f;

using LessonsScreenshotTest = QLMTest::CScreenshotTest;

// The tutorial's lessons in the order a game meets them, each kept as a picture to be looked at: the
// board on the screen, clear of everything its text names, and, for a lesson that points at
// something, the arrow's tip on that thing and outside the board, which leaves the thing clear.
TEST_F(LessonsScreenshotTest, EveryLessonOfTheTutorialShowsItsArrowOnItsThingOutsideItsBoard)
{
    for (const SLesson& lesson : kLessons)
    {
        SCOPED_TRACE(lesson.file);
        auto* game = new CLessonCamera(lesson);
        std::vector<std::uint32_t> frame;
        CRect board(-1.0f, -1.0f, -1.0f, -1.0f), thing, secondThing;
        std::optional<CVector> tip, secondTip;
        std::vector<CRect> named;
        std::vector<CVector> arrows;
        bool points = false, pointsTwice = false;
        ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/" + lesson.file, frame,
                          [&]
                          {
                              if (!game->m_pWindow)
                                  return;
                              CHintGlobalScreen& window = *game->m_pWindow;
                              board = DrawnBox(*window.GetBackground());
                              if (CSpriteEntity* pointer = window.GetPointer())
                                  tip = TipOf(*pointer);
                              if (CSpriteEntity* pointer = window.GetSecondPointer())
                                  secondTip = TipOf(*pointer);
                              for (CSpriteEntity* pointer : {window.GetPointer(), window.GetSecondPointer()})
                              {
                                  const std::vector<CVector> body =
                                      pointer ? ArrowBody(*pointer) : std::vector<CVector>{};
                                  arrows.insert(arrows.end(), body.begin(), body.end());
                              }
                              points = lesson.thing(window, thing);
                              pointsTwice = lesson.second(window, secondThing);
                              named = lesson.named(window);
                          }));
        EXPECT_GE(board.x1, 0.0f);
        EXPECT_GE(board.y1, 0.0f);
        EXPECT_LE(board.x2, 800.0f);
        EXPECT_LE(board.y2, 600.0f);
        for (const CRect& part : named)
        {
            EXPECT_FALSE(board.Intersect(part))
                << "the board from " << board.x1 << ", " << board.y1 << " to " << board.x2 << ", " << board.y2
                << " covers what the lesson names from " << part.x1 << ", " << part.y1 << " to " << part.x2
                << ", " << part.y2;
            // An arrow on its way covers none of them either; the one it ends on it may touch.
            if ((points && part.Intersect(thing)) || (pointsTwice && part.Intersect(secondThing)))
                continue;
            const auto over = std::count_if(arrows.begin(), arrows.end(),
                                            [&part](const CVector& at) { return Holds(part, at, 0.0f); });
            EXPECT_EQ(over, 0) << "an arrow covers what the lesson names from " << part.x1 << ", " << part.y1
                               << " to " << part.x2 << ", " << part.y2;
        }
        // A text line on the way to the thing stays clear of the arrows: the board's own lines, the
        // lines they point at and unseen ones aside.
        for (const STextDrawn& text : m_LastTexts)
        {
            const CRect line(text.x1, text.y1, text.x2, text.y2);
            const CVector middle((line.x1 + line.x2) / 2.0f, (line.y1 + line.y2) / 2.0f);
            const bool unseen = text.text.empty() || (text.color >> 24) == 0;
            if (unseen || Holds(board, middle, 0.0f) || (points && Holds(thing, middle, 0.0f)) ||
                (pointsTwice && Holds(secondThing, middle, 0.0f)))
                continue;
            const auto crossing =
                std::count_if(arrows.begin(), arrows.end(),
                              [&line](const CVector& at) { return line.TestPoint(at.x, at.y); });
            EXPECT_EQ(crossing, 0) << "an arrow crosses \"" << text.text << "\" from " << line.x1 << ", "
                                   << line.y1 << " to " << line.x2 << ", " << line.y2;
        }
        EXPECT_EQ(secondTip.has_value(), pointsTwice) << "a second arrow for a lesson about two things";
        if (secondTip && pointsTwice)
        {
            EXPECT_FALSE(Holds(board, *secondTip, 0.0f));
            EXPECT_TRUE(Holds(secondThing, *secondTip, kTipReach))
                << "the second tip at " << secondTip->x << ", " << secondTip->y << ", its thing from "
                << secondThing.x1 << ", " << secondThing.y1 << " to " << secondThing.x2 << ", "
                << secondThing.y2;
        }
        if (!points)
        {
            EXPECT_FALSE(tip.has_value()) << "an arrow pointing at nothing";
            continue;
        }
        ASSERT_TRUE(tip.has_value()) << "a lesson about a thing shows no arrow";
        EXPECT_FALSE(Holds(board, *tip, 0.0f))
            << "the tip at " << tip->x << ", " << tip->y << " lies under the board";
        EXPECT_TRUE(Holds(thing, *tip, kTipReach))
            << "the tip at " << tip->x << ", " << tip->y << ", the thing from " << thing.x1 << ", "
            << thing.y1 << " to " << thing.x2 << ", " << thing.y2;
        EXPECT_FALSE(board.Intersect(thing))
            << "the board from " << board.x1 << ", " << board.y1 << " to " << board.x2 << ", " << board.y2
            << " covers the thing from " << thing.x1 << ", " << thing.y1 << " to " << thing.x2 << ", "
            << thing.y2;
    }
}

// The match-three board's lessons, each on the first level that shows what it talks about: the
// cell of the piece or stone it means, found on the board by the test.
using FindOnBoard = bool (*)(CReplaceField&, SMatch3Pos&);

bool FirstStone(CReplaceField& field, SMatch3Pos& at)
{
    for (int row = 0; row < field.GetRows(); ++row)
    {
        for (int column = 0; column < field.GetColumns(); ++column)
        {
            if (field.GetStone(column, row))
            {
                at = {column, row};
                return true;
            }
        }
    }
    return false;
}

template <int Kind> bool FirstOfKind(CReplaceField& field, SMatch3Pos& at)
{
    for (int row = 0; row < field.GetRows(); ++row)
    {
        for (int column = 0; column < field.GetColumns(); ++column)
        {
            if (CItemEntity* item = field.GetItem(column, row); item && item->GetKind() == Kind)
            {
                at = {column, row};
                return true;
            }
        }
    }
    return false;
}

// Set up by hand: the walker has reached the chest and opened it.
void OpenTheChest(CReplaceField& field)
{
    const SMatch3Pos& chest = field.GetChestCell();
    if (auto* aim = dynamic_cast<CAimItem*>(field.GetItem(chest.m_nColumn, chest.m_nRow)))
        aim->Open();
}

struct SBoardLesson
{
    const char* file;
    EHint id;
    std::int32_t level;
    FindOnBoard thing;
    std::function<void(CReplaceField&)> prepare = nullptr;
};

constexpr int kWalkerKind = 2;
constexpr int kOneLockLeft = 4;

const SBoardLesson kBoardLessons[] = {
    {"lesson_match3_stone.png", HINT_MATCH3_HINT_STONE_DESTROY, 0, FirstStone},
    {"lesson_match3_chain.png", HINT_MATCH3_CHAIN, 4, FirstOfKind<kOneLockLeft>},
    {"lesson_match3_walker.png", HINT_MATCH3_MOTION, 10, FirstOfKind<kWalkerKind>},
    {"lesson_match3_chest_open.png", HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY, 10, FirstStone, OpenTheChest},
};

CRect CellBox(CCellEntity& cell)
{
    const float half = GetCellPitch(cell) / 2.0f;
    return CRect(cell.GetWorldX() - half, cell.GetWorldY() - half, cell.GetWorldX() + half,
                 cell.GetWorldY() + half);
}

// Each lesson of the match-three board kept as a picture to be looked at: its board on the screen
// and clear of the whole field, where everything it talks about lies (the piece, the path, the
// chest, the stones), its text legible inside it, and the arrow's tip, outside the board, on the cell
// of the thing it means.
TEST_F(LessonsScreenshotTest, EveryLessonOfTheMatchThreeBoardLeavesTheFieldInSight)
{
    for (const SBoardLesson& lesson : kBoardLessons)
    {
        SCOPED_TRACE(lesson.file);
        auto* game = new QLMTest::CBoardLessonCamera(lesson.level, lesson.id, lesson.prepare);
        std::vector<std::uint32_t> frame;
        CRect board, field, thing;
        CVector tip;
        bool found = false;
        std::string text;
        ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/" + lesson.file, frame,
                          [&]
                          {
                              CReplaceField& cells = *game->m_pScreen->GetField();
                              for (int row = 0; row < cells.GetRows(); ++row)
                              {
                                  for (int column = 0; column < cells.GetColumns(); ++column)
                                  {
                                      if (CCellEntity* cell = cells.GetCell(column, row))
                                      {
                                          const CRect box = CellBox(*cell);
                                          field.Encapsulate(box.x1, box.y1);
                                          field.Encapsulate(box.x2, box.y2);
                                      }
                                  }
                              }
                              SMatch3Pos at;
                              found = lesson.thing(cells, at);
                              if (found)
                                  thing = CellBox(*cells.GetCell(at.m_nColumn, at.m_nRow));
                              board = DrawnBox(*game->m_pHint->GetPanel());
                              tip = TipOf(*game->m_pHint->GetPointer());
                              text = game->m_pHint->GetText()->m_sText;
                          }));
        ASSERT_TRUE(found) << "the level shows what the lesson talks about";
        EXPECT_GE(board.x1, 0.0f);
        EXPECT_GE(board.y1, 0.0f);
        EXPECT_LE(board.x2, 800.0f);
        EXPECT_LE(board.y2, 600.0f);
        EXPECT_FALSE(board.Intersect(field))
            << "the board from " << board.x1 << ", " << board.y1 << " to " << board.x2 << ", " << board.y2
            << " covers the field from " << field.x1 << ", " << field.y1 << " to " << field.x2 << ", "
            << field.y2;
        EXPECT_FALSE(Holds(board, tip, 0.0f))
            << "the tip at " << tip.x << ", " << tip.y << " lies under the board";
        EXPECT_TRUE(Holds(thing, tip, 0.0f))
            << "the tip at " << tip.x << ", " << tip.y << ", the cell from " << thing.x1 << ", " << thing.y1
            << " to " << thing.x2 << ", " << thing.y2;
        EXPECT_TRUE(TheTextReadsAndFits(text.substr(0, 12)));
    }
}

} // namespace
