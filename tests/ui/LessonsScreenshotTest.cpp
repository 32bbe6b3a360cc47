#include "ui/HintGlobalScreen.h"

#include "campaign/TaskManager.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "objects/Object.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

bool UnderATask(SPlayerProfile& profile, int task)
{
    profile.SetTask(task);
    return GetTaskManager().LoadTask(task) && GetTaskManager().GetCurrentTask();
}

bool TotemStage(CTerrainEntity& world, SPlayerProfile& profile)
{
    return UnderATask(profile, 4) && Ensure(world, TOTEM_1_BASIS_1);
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
    return UnderATask(profile, 10) && Ensure(world, WATER_TOWER_BASIS_1);
}

struct SLesson
{
    const char* file;
    std::int32_t id;
    Prepare prepare;
    // Its arrow points at a thing of the island or a button of the screen.
    bool points;
};

// The tutorial's lessons in the order a game meets them. The first, which waits for the mouse to
// move, looks as the shaman's lesson that stands for it here.
const SLesson kLessons[] = {
    {"lesson_01_select_shaman.png", HINT_FAST_SELECT_HUMAN, AsTheGameStarts, true},
    {"lesson_02_hammer.png", HINT_FAST_RIGHT_BUTTON, HammerShown, true},
    {"lesson_03_tools_button.png", HINT_FAST_BTTN_TOOL, AsTheGameStarts, true},
    {"lesson_04_task_button.png", HINT_BTTN_TASK, HammerTaken, true},
    {"lesson_05_resource_panel.png", HINT_FAST_RESOURCE_PANEL, AsTheGameStarts, true},
    {"lesson_06_enough_resources.png", HINT_FAST_ENOUGH_RESOURCE, AsTheGameStarts, false},
    {"lesson_07_shaman_hut.png", HINT_FAST_SHAMAN_HUT, HutStage, true},
    {"lesson_08_select_another.png", HINT_FAST_SELECT_ANOTHER_HUMAN, AsTheGameStarts, true},
    {"lesson_09_hut_help.png", HINT_FAST_SHAMAN_HUT_HELP, HutStageAndAHelper, true},
    {"lesson_10_deselect.png", HINT_FAST_DESELECT_HUMAN, AsTheGameStarts, false},
    {"lesson_11_look_around.png", HINT_FAST_LOOK_AROUND, AsTheGameStarts, false},
    {"lesson_12_hold_left_click.png", HINT_FAST_HOLD_LEFT_CLICK, AsTheGameStarts, true},
    {"lesson_13_edge_screen.png", HINT_FAST_EDGE_SCREEN, AsTheGameStarts, false},
    {"lesson_14_move_around.png", HINT_FAST_MOVE_AROUND, AsTheGameStarts, false},
    {"lesson_15_map_button.png", HINT_FAST_BTTN_MAP, AsTheGameStarts, true},
    {"lesson_16_nest.png", HINT_NEST_GOLD, Nest, true},
    {"lesson_17_score.png", HINT_BTTN_SCORE, Experience, true},
    {"lesson_18_have_fun.png", HINT_FAST_HAVE_FUN, HutStage, false},
    {"lesson_19_eat_panel.png", HINT_FAST_EAT_PANEL, AsTheGameStarts, true},
    {"lesson_20_basket.png", HINT_FAST_BASKET, BasketShown, true},
    {"lesson_21_bananas.png", HINT_FAST_FRUIT_TREE, BananasToStore, true},
    {"lesson_22_coconuts.png", HINT_FAST_COCONUT_TREE, Coconuts, true},
    {"lesson_23_build_button.png", HINT_FAST_BTTN_BUILD, HutPermitted, true},
    {"lesson_24_totem_stage.png", HINT_FAST_TOTEM_1, TotemStage, true},
    {"lesson_25_totem_return.png", HINT_TOTEM_1_RETURN_TO_GAME, TotemStands, true},
    {"lesson_26_water_tower.png", HINT_FAST_WATER_TOWER, WaterTowerStage, true},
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

// Where the pointer's tip is on the screen: its picture points down from its hot spot, turned
// by its angle about the hot spot.
CVector TipOf(CSpriteEntity& pointer)
{
    const CSprite* sprite = pointer.GetSprite();
    float hotX = 0.0f, hotY = 0.0f;
    sprite->GetHotSpot(&hotX, &hotY);
    const float reach = sprite->GetHeight() - hotY;
    const float angle = pointer.GetWorldAngle();
    return CVector(pointer.GetWorldX() - reach * std::sin(angle),
                   pointer.GetWorldY() + reach * std::cos(angle));
}

using LessonsScreenshotTest = QLMTest::CScreenshotTest;

// Every lesson that points at something shows its arrow's tip outside its board and on the screen,
// and a lesson about a thing of the island points near that thing.
TEST_F(LessonsScreenshotTest, EveryLessonOfTheTutorialShowsItsArrowOutsideItsBoardOnItsThing)
{
    for (const SLesson& lesson : kLessons)
    {
        SCOPED_TRACE(lesson.file);
        auto* game = new CLessonCamera(lesson);
        std::vector<std::uint32_t> frame;
        bool arrow = false;
        CVector tip, corner, size, thing;
        bool onIsland = false;
        ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/" + lesson.file, frame,
                          [&]
                          {
                              if (!game->m_pWindow)
                                  return;
                              CHintGlobalScreen& window = *game->m_pWindow;
                              CSpriteEntity* board = window.GetBackground();
                              float hotX = 0.0f, hotY = 0.0f;
                              board->GetSprite()->GetHotSpot(&hotX, &hotY);
                              corner = CVector(board->GetWorldX() - hotX, board->GetWorldY() - hotY);
                              size = CVector(board->GetSprite()->GetWidth(), board->GetSprite()->GetHeight());
                              if (CSpriteEntity* pointer = window.GetPointer())
                              {
                                  arrow = true;
                                  tip = TipOf(*pointer);
                              }
                              CEntity* target = window.m_pTarget;
                              onIsland = target && !dynamic_cast<CTerrainEntity*>(target);
                              if (onIsland)
                                  thing = CVector(target->GetWorldX(), target->GetWorldY());
                          }));
        EXPECT_GE(corner.x, 0.0f);
        EXPECT_GE(corner.y, 0.0f);
        EXPECT_LE(corner.x + size.x, 800.0f);
        EXPECT_LE(corner.y + size.y, 600.0f);
        if (!lesson.points)
            continue;
        ASSERT_TRUE(arrow);
        const bool insideBoard =
            tip.x > corner.x && tip.x < corner.x + size.x && tip.y > corner.y && tip.y < corner.y + size.y;
        EXPECT_FALSE(insideBoard) << "the tip at " << tip.x << ", " << tip.y << " lies under the board";
        EXPECT_TRUE(tip.x >= 0.0f && tip.x <= 800.0f && tip.y >= 0.0f && tip.y <= 600.0f);
        // Within a tall palm's or totem's height of the thing's point: not floating over it.
        if (onIsland)
        {
            EXPECT_LT(std::hypot(tip.x - thing.x, tip.y - thing.y), 140.0f)
                << "the tip at " << tip.x << ", " << tip.y << ", the thing at " << thing.x << ", " << thing.y;
        }
    }
}

} // namespace
