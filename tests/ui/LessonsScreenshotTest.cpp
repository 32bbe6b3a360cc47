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
};

// The tutorial's lessons in the order a game meets them. The first, which waits for the mouse to
// move, looks as the shaman's lesson that stands for it here.
const SLesson kLessons[] = {
    {"lesson_01_select_shaman.png", HINT_FAST_SELECT_HUMAN, AsTheGameStarts},
    {"lesson_02_hammer.png", HINT_FAST_RIGHT_BUTTON, HammerShown},
    {"lesson_03_tools_button.png", HINT_FAST_BTTN_TOOL, AsTheGameStarts},
    {"lesson_04_task_button.png", HINT_BTTN_TASK, HammerTaken},
    {"lesson_05_resource_panel.png", HINT_FAST_RESOURCE_PANEL, AsTheGameStarts},
    {"lesson_06_enough_resources.png", HINT_FAST_ENOUGH_RESOURCE, AsTheGameStarts},
    {"lesson_07_shaman_hut.png", HINT_FAST_SHAMAN_HUT, HutStage},
    {"lesson_08_select_another.png", HINT_FAST_SELECT_ANOTHER_HUMAN, AsTheGameStarts},
    {"lesson_09_hut_help.png", HINT_FAST_SHAMAN_HUT_HELP, HutStageAndAHelper},
    {"lesson_10_deselect.png", HINT_FAST_DESELECT_HUMAN, AsTheGameStarts},
    {"lesson_11_look_around.png", HINT_FAST_LOOK_AROUND, AsTheGameStarts},
    {"lesson_12_hold_left_click.png", HINT_FAST_HOLD_LEFT_CLICK, AsTheGameStarts},
    {"lesson_13_edge_screen.png", HINT_FAST_EDGE_SCREEN, AsTheGameStarts},
    {"lesson_14_move_around.png", HINT_FAST_MOVE_AROUND, AsTheGameStarts},
    {"lesson_15_map_button.png", HINT_FAST_BTTN_MAP, AsTheGameStarts},
    {"lesson_16_nest.png", HINT_NEST_GOLD, Nest},
    {"lesson_17_score.png", HINT_BTTN_SCORE, Experience},
    {"lesson_18_have_fun.png", HINT_FAST_HAVE_FUN, HutStage},
    {"lesson_19_eat_panel.png", HINT_FAST_EAT_PANEL, AsTheGameStarts},
    {"lesson_20_basket.png", HINT_FAST_BASKET, BasketShown},
    {"lesson_21_bananas.png", HINT_FAST_FRUIT_TREE, BananasToStore},
    {"lesson_22_coconuts.png", HINT_FAST_COCONUT_TREE, Coconuts},
    {"lesson_23_build_button.png", HINT_FAST_BTTN_BUILD, HutPermitted},
    {"lesson_24_totem_stage.png", HINT_FAST_TOTEM_1, TotemStage},
    {"lesson_25_totem_return.png", HINT_TOTEM_1_RETURN_TO_GAME, TotemStands},
    {"lesson_26_water_tower.png", HINT_FAST_WATER_TOWER, WaterTowerStage},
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

using LessonsScreenshotTest = QLMTest::CScreenshotTest;

// The tutorial's lessons in the order a game meets them, each kept as a picture to be looked at,
// its board on the screen.
TEST_F(LessonsScreenshotTest, EveryLessonOfTheTutorialShowsItsBoardOnTheScreen)
{
    for (const SLesson& lesson : kLessons)
    {
        SCOPED_TRACE(lesson.file);
        auto* game = new CLessonCamera(lesson);
        std::vector<std::uint32_t> frame;
        CVector corner(-1.0f, -1.0f), size;
        ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/" + lesson.file, frame,
                          [&]
                          {
                              if (!game->m_pWindow)
                                  return;
                              CSpriteEntity* board = game->m_pWindow->GetBackground();
                              float hotX = 0.0f, hotY = 0.0f;
                              board->GetSprite()->GetHotSpot(&hotX, &hotY);
                              corner = CVector(board->GetWorldX() - hotX, board->GetWorldY() - hotY);
                              size = CVector(board->GetSprite()->GetWidth(), board->GetSprite()->GetHeight());
                          }));
        EXPECT_GE(corner.x, 0.0f);
        EXPECT_GE(corner.y, 0.0f);
        EXPECT_LE(corner.x + size.x, 800.0f);
        EXPECT_LE(corner.y + size.y, 600.0f);
    }
}

} // namespace
