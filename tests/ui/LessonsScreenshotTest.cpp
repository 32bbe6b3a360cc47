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
#include "gamedata/GameDataManager.h"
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
#include "support/LessonCheck.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "ui/InfoFamilyEntity.h"
#include "ui/InfoMainHumanScreen.h"
#include "ui/PanelScreen.h"
#include "ui/RenameHumanScreen.h"
#include "ui/StatusHumanEntity.h"
#include "ui/ToolsScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::DrawnBox;
using QLMTest::TipOf;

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

bool HutPermittedWithTheShamanSelected(CTerrainEntity& world, SPlayerProfile& profile)
{
    return HutPermitted(world, profile) && ShamanSelected(world, profile);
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

// The rename window over the person's window, a name typed in it, as a click on the name opens it.
bool RenameWindow(CTerrainEntity&, SPlayerProfile&)
{
    for (CEntity* entity : GetEngine()->m_pEntityManager->GetEntities())
    {
        if (auto* person = dynamic_cast<CInfoMainHumanScreen*>(entity))
            return Opened(new CRenameHumanScreen(person, "Tomo"), 36.0f) != nullptr;
    }
    return false;
}

// The first task's window, which asks for a building, as the Task button opens it.
bool BuildTasksWindow(CTerrainEntity&, SPlayerProfile& profile)
{
    if (!UnderATask(profile, 0))
        return false;
    CTerrainScreen* island = GetGameDataManager().GetTerrainScreen();
    return island && island->OpenTaskWindow(0, true);
}

struct SLesson
{
    const char* file;
    std::int32_t id;
    Prepare prepare;
    // A window opened over the one the preparation opened, once that one is shown.
    Prepare then = nullptr;
};

// The tutorial's lessons in the order a game meets them, then those that come with what happens on
// the island: a swing built, a person grown. The first, which waits for the mouse to move, looks as
// the shaman's lesson that stands for it here. Where a game has someone selected when the lesson
// comes, the shaman is.
const SLesson kLessons[] = {
    {"lesson_01_select_shaman.png", HINT_FAST_SELECT_HUMAN, AsTheGameStarts},
    {"lesson_02_hammer.png", HINT_FAST_RIGHT_BUTTON, HammerShown},
    {"lesson_03_tools_button.png", HINT_FAST_BTTN_TOOL, ShamanSelected},
    {"lesson_04_task_button.png", HINT_BTTN_TASK, HammerTaken},
    {"lesson_05_resource_panel.png", HINT_FAST_RESOURCE_PANEL, ShamanSelected},
    {"lesson_06_enough_resources.png", HINT_FAST_ENOUGH_RESOURCE, ShamanSelected},
    {"lesson_07_shaman_hut.png", HINT_FAST_SHAMAN_HUT, HutStage},
    {"lesson_08_select_another.png", HINT_FAST_SELECT_ANOTHER_HUMAN, ShamanSelected},
    {"lesson_09_hut_help.png", HINT_FAST_SHAMAN_HUT_HELP, HutStageAndAHelper},
    {"lesson_10_deselect.png", HINT_FAST_DESELECT_HUMAN, ShamanSelected},
    {"lesson_11_look_around.png", HINT_FAST_LOOK_AROUND, AsTheGameStarts},
    {"lesson_12_hold_left_click.png", HINT_FAST_HOLD_LEFT_CLICK, AsTheGameStarts},
    {"lesson_13_edge_screen.png", HINT_FAST_EDGE_SCREEN, AsTheGameStarts},
    {"lesson_14_move_around.png", HINT_FAST_MOVE_AROUND, AsTheGameStarts},
    {"lesson_15_map_button.png", HINT_FAST_BTTN_MAP, ShamanSelected},
    {"lesson_16_nest.png", HINT_NEST_GOLD, Nest},
    {"lesson_17_score.png", HINT_BTTN_SCORE, Experience},
    {"lesson_18_have_fun.png", HINT_FAST_HAVE_FUN, HutStage},
    {"lesson_19_eat_panel.png", HINT_FAST_EAT_PANEL, ShamanSelected},
    {"lesson_20_basket.png", HINT_FAST_BASKET, BasketShown},
    {"lesson_21_bananas.png", HINT_FAST_FRUIT_TREE, BananasToStore},
    {"lesson_22_coconuts.png", HINT_FAST_COCONUT_TREE, Coconuts},
    {"lesson_23_build_button.png", HINT_FAST_BTTN_BUILD, HutPermittedWithTheShamanSelected},
    {"lesson_24_totem_stage.png", HINT_FAST_TOTEM_1, TotemStage},
    {"lesson_25_totem_return.png", HINT_TOTEM_1_RETURN_TO_GAME, TotemStands},
    {"lesson_26_water_tower.png", HINT_FAST_WATER_TOWER, WaterTowerStage},
    {"lesson_27_swing.png", HINT_FAST_SELECT_SWING, SwingStands},
    {"lesson_28_child_grown.png", HINT_FAST_KINDER_GROWTH, ChildGrowsUp},
    {"lesson_29_youth_grown.png", HINT_FAST_YOUTH_GROWTH, YouthGrowsUp},
    {"lesson_30_tools_board.png", HINT_FAST_TOOL_SCREEN, ToolsBoardWithTheHammer},
    {"lesson_31_next_person.png", HINT_FAST_NEXT_HUMAN_BTTN, ShamanSelected},
    {"lesson_32_every_person.png", HINT_FAST_NEXT_HUMAN_QUICKLY, ShamanSelected},
    {"lesson_33_person_window.png", HINT_FAST_INFO_MAIN_HUMAN_SCREEN, ShamansWindow},
    {"lesson_34_name.png", HINT_FAST_RENAME_HUMAN, ShamansWindow},
    {"lesson_35_skills.png", HINT_FAST_SKILLS, ShamansWindow},
    {"lesson_36_no_tools.png", HINT_FAST_NO_TOOLS, RefusedForATool},
    {"lesson_37_person_panel.png", HINT_FAST_HUMAN_PANEL, ShamanSelected},
    {"lesson_38_shamans_sign.png", HINT_FAST_SHAMAN_SYMBOL, ShamanSelected},
    {"lesson_39_own_needs.png", HINT_FAST_OWN_NEEDS, ShamanSelected},
    {"lesson_40_info_button.png", HINT_FAST_INFORMATION_BUTTON, ShamanSelected},
    {"lesson_41_okay.png", HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK, ShamansWindow, RenameWindow},
    {"lesson_42_materials.png", HINT_FAST_CERTAIN_MATERAIL, BuildTasksWindow},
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
        // The window on top has come in fully before the window the lesson is about opens over it.
        if (m_Lesson.then)
        {
            const auto& stack = m_pEntityManager->GetScreenStack();
            CTerrainEntity* world = GetGameDataManager().GetTerrain();
            if (stack.empty() || stack.back()->GetWorldAlpha() != 1.0f || !world || !world->m_pProfile)
                return false;
            const Prepare then = std::exchange(m_Lesson.then, nullptr);
            m_bStaged = then(*world, *static_cast<SPlayerProfile*>(world->m_pProfile));
            return false;
        }
        m_pWindow = nullptr;
        for (CEntity* entity : m_pEntityManager->GetEntities())
        {
            auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
            if (hint && hint->m_nHintId == m_Lesson.id && !hint->m_bClosing && hint->GetWorldAlpha() == 1.0f)
                m_pWindow = hint;
        }
        // The status line of a person selected as the scene was laid has risen in full.
        CTerrainScreen* island = GetGameDataManager().GetTerrainScreen();
        CPanelScreen* panel = island ? island->GetPanel() : nullptr;
        CStatusHumanEntity* status = panel ? panel->GetStatusLine() : nullptr;
        return m_pWindow && !(status && status->IsSliding()) && CScreenshotCamera::IsReadyToKeep();
    }

private:
    SLesson m_Lesson;
};

using LessonsScreenshotTest = QLMTest::CScreenshotTest;

// The tutorial's lessons as a game opens them, each kept as a picture to be looked at and judged by
// the lessons' rules (see JudgeLesson): the board on the screen, clear of what its text names, of
// the selected person and of what the panel tells, and, for a lesson that points at something, the
// arrow's tip on that thing and outside the board, which leaves the thing clear.
TEST_F(LessonsScreenshotTest, EveryLessonOfTheTutorialShowsItsArrowOnItsThingOutsideItsBoard)
{
    for (const SLesson& lesson : kLessons)
    {
        SCOPED_TRACE(lesson.file);
        auto* game = new CLessonCamera(lesson);
        std::vector<std::uint32_t> frame;
        std::vector<std::string> faults{"the lesson never came in"};
        ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/" + lesson.file, frame,
                          [&]
                          {
                              if (game->m_pWindow)
                                  faults = QLMTest::JudgeLesson(*game->m_pWindow,
                                                                QLMTest::TextsInSight(*game->m_pEntityManager,
                                                                                      game->m_Texts,
                                                                                      game->m_TextLayers));
                          }));
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
    }
}

bool Holds(const CRect& box, const CVector& point)
{
    return point.x >= box.x1 && point.x <= box.x2 && point.y >= box.y1 && point.y <= box.y2;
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
        EXPECT_FALSE(Holds(board, tip)) << "the tip at " << tip.x << ", " << tip.y << " lies under the board";
        EXPECT_TRUE(Holds(thing, tip))
            << "the tip at " << tip.x << ", " << tip.y << ", the cell from " << thing.x1 << ", " << thing.y1
            << " to " << thing.x2 << ", " << thing.y2;
        EXPECT_TRUE(TheTextReadsAndFits(text.substr(0, 12)));
    }
}

} // namespace
