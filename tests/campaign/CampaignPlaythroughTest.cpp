#include "campaign/HistoryScreen.h"
#include "campaign/NewTaskScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "campaign/VictoryTaskScreen.h"
#include "framework/scene/EntityManager.h"
#include "frontend/CreditsScreen.h"
#include "frontend/QuestionScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "minigames/bricks/StartBrickScreen.h"
#include "minigames/frame/OneLevelScreen.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/gomoku/ChoiceGomokuScreen.h"
#include "minigames/gomoku/GomokuScreen.h"
#include "minigames/match3/StartMiniGameScreen.h"
#include "minigames/puzzle/PuzzleScreen.h"
#include "minigames/sprout/StartSproutScreen.h"
#include "objects/Camp.h"
#include "objects/Garden.h"
#include "objects/Object.h"
#include "objects/PreciousStone.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "support/MenuGame.h"
#include "tribe/HumanEntity.h"
#include "ui/NewPairHumanScreen.h"
#include "ui/ToolsScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

// The new-task window comes 9 seconds after the island asks; a little more for the frames.
constexpr float kWindowWait = 12.0f;
// The precious stones of a totem appear 100 seconds apart.
constexpr float kStoneWait = 110.0f;
// A garden ripens in three steps of 120 seconds.
constexpr float kRipeningWait = 400.0f;
// How much faster the game runs while a test waits on a clock.
constexpr float kFastForward = 8.0f;
constexpr unsigned kSeed = 20261215u;

constexpr std::int32_t kEveryGame[] = {MAGIC_PLACE_REPLACE, MAGIC_PLACE_PUZZLE,  MAGIC_PLACE_GOMOKU,
                                       MAGIC_PLACE_SPROUT,  MAGIC_PLACE_ANIMALS, MAGIC_PLACE_TAILS,
                                       MAGIC_PLACE_COMPARE, MAGIC_PLACE_BRICK};

GameDataManager& Data()
{
    return GetGameDataManager();
}

std::int32_t PrototypeId(std::int32_t kind)
{
    const SUniqueObject* prototype = Data().GetPrototypeByKind(kind);
    return prototype ? prototype->m_nId : -1;
}

std::string KindName(std::int32_t kind)
{
    return Data().GetObjectKindName(kind);
}

// The campaign from the main menu's new game to the credits, on the game folder, with hints
// declined. Each task is announced and started, its goal is brought about by the game's own
// operations on the island, and its victory is won and closed.
class CampaignPlaythroughTest : public QLMTest::CMenuGameTest
{
protected:
    void SetUp() override
    {
        CMenuGameTest::SetUp();
        m_Session.Core().Random_Seed(static_cast<int>(kSeed));
        std::srand(kSeed);
        StartNewGame();
    }

    CTask* Task() { return GetTaskManager().GetCurrentTask(); }
    bool IsOnTheIsland() { return World() && TopIs<CTerrainScreen>() != nullptr; }

    // Enter on the window on top, then the frames its fade or slide takes.
    void CloseTheWindow()
    {
        m_Session.Tap(KEY_ENTER);
        m_Session.Advance(1.5f);
    }

    // A message window's OK, clicked once the window has faded in; these windows take no key.
    void ClickOk(float x, float y)
    {
        m_Session.Advance(0.5f);
        m_Session.Click(x, y);
        m_Session.Advance(1.0f);
    }

    // The task's window, read and closed; its start has then run.
    void StartTask(int index)
    {
        ASSERT_TRUE(StepUntil([this] { return TopIs<CNewTaskScreen>() != nullptr; }, kWindowWait))
            << "task " << index << " is never announced";
        ASSERT_EQ(Profile().GetTask(), index);
        ASSERT_NE(Task(), nullptr);
        CloseTheWindow();
        ASSERT_TRUE(IsOnTheIsland());
        for (const STaskCommand& command : Task()->GetStartCommands())
        {
            SCOPED_TRACE(command.command);
            if (command.command == "OPEN_BUILD")
            {
                EXPECT_TRUE(Profile().IsBuildPermitted(command.cell)) << KindName(command.cell);
            }
            else if (command.command == "OPEN_TOOLS")
            {
                const CToolsEntity* tools = World()->FindToolsById(command.tools);
                ASSERT_NE(tools, nullptr);
                EXPECT_FALSE(tools->m_bHidden) << "tool " << command.tools << " is out to be picked up";
            }
            else if (command.command == "OPEN_WANT_EAT")
            {
                const auto wanted = Profile().m_Cargo.GetWantEat().find(command.wantEat);
                EXPECT_TRUE(wanted != Profile().m_Cargo.GetWantEat().end() && wanted->second);
            }
        }
        PickUpTheShownTools();
    }

    // A person sent to each tool lying on the island, as the player sends one, until the tribe owns
    // it; the window that shows the new tool is read and closed.
    void PickUpTheShownTools()
    {
        for (std::int32_t tool = TOOLS_AX; tool <= TOOLS_LASSO; ++tool)
        {
            const CToolsEntity* tools = World()->FindToolsById(tool);
            if (!tools || tools->m_bHidden || Profile().HasTool(tool))
                continue;
            SCOPED_TRACE("tool " + std::to_string(tool));
            CHumanEntity* person = World()->m_Humans.front();
            ASSERT_TRUE(person->AddCommand(std::make_unique<SHumanCommand>(1, CURTSEY_TOOLS, tools->m_Cell)));
            ASSERT_TRUE(StepUntil(
                [&] { return Profile().HasTool(tool) && TopIs<CTakeToolsScreen>() != nullptr; }, 120.0f));
            ClickOk(410.0f, 440.0f);
            ASSERT_TRUE(IsOnTheIsland());
        }
    }

    // The materials a stage takes, as the tribe would have gathered them.
    void FillBuildingMaterials()
    {
        SCargo& stock = Profile().m_Cargo;
        stock.AddWood(std::max(0, 60 - stock.GetWood()));
        stock.AddStones(std::max(0, 60 - stock.GetStones()));
        stock.AddSkins(std::max(0, 20 - stock.GetSkins()));
    }

    // A building the build window offers, placed on the first free ground near the village.
    CVector PlaceFromTheBuildWindow(std::int32_t firstStage)
    {
        const std::int32_t id = PrototypeId(firstStage);
        for (int row = 56; row < 90; ++row)
        {
            for (int column = 70; column < 135; ++column)
            {
                const CVector cell(static_cast<float>(column), static_cast<float>(row));
                if (World()->CanPlaceObject(id, cell))
                {
                    EXPECT_NE(World()->PlaceObject(id, cell, true), nullptr);
                    return cell;
                }
            }
        }
        ADD_FAILURE() << "no room for " << KindName(firstStage);
        return CVector(-1.0f, -1.0f);
    }

    // The builders' work on the site at the cell until the building stands. A first work that
    // opens a game is played: the game is left again and the work goes on on the island it saved.
    void BuildUp(const CVector& cell, std::int32_t finished, std::int32_t gameOfFirstWork = 0)
    {
        ASSERT_TRUE(Profile().HasTool(TOOLS_MOLOT)) << "the hammer builds";
        bool played = false;
        for (int step = 0; step < 50; ++step)
        {
            CObject* stage = World()->GetObjectAt(static_cast<int>(cell.x), static_cast<int>(cell.y));
            ASSERT_NE(stage, nullptr);
            if (stage->GetKind() == finished)
            {
                EXPECT_EQ(played, gameOfFirstWork != 0);
                return;
            }
            ASSERT_TRUE(Profile().IsBuildPermitted(stage->GetKind())) << KindName(stage->GetKind());
            FillBuildingMaterials();
            std::string idea;
            stage->BuildStep(1.0f, idea);
            ASSERT_TRUE(idea.empty()) << KindName(stage->GetKind()) << ": " << idea;
            m_Session.Step();
            if (OpenedGame() != 0)
            {
                ASSERT_FALSE(played);
                PlayAndComeBack(gameOfFirstWork);
                played = true;
            }
        }
        FAIL() << KindName(finished) << " is never finished";
    }

    // The site of a building the build window cannot place, already on the island at its first
    // stage, or for the shaman's hut at its second.
    CVector SiteOf(std::int32_t finished)
    {
        const CObject* site = World()->FindObjectOfKind(finished + 1);
        if (!site)
            site = World()->FindObjectOfKind(finished + 2);
        EXPECT_NE(site, nullptr) << KindName(finished) << " has no site on the island";
        return site ? site->m_Cell : CVector(-1.0f, -1.0f);
    }

    // The mini-game on the screen stack; 0 for none.
    std::int32_t OpenedGame()
    {
        for (CEntity* screen : Manager().GetScreenStack())
        {
            if (const auto* game = dynamic_cast<COneLevelScreen*>(screen))
                return game->GetMiniGame();
            if (dynamic_cast<CStartMiniGameScreen*>(screen))
                return MAGIC_PLACE_REPLACE;
            if (dynamic_cast<CStartSproutScreen*>(screen))
                return MAGIC_PLACE_SPROUT;
            if (dynamic_cast<CStartBrickScreen*>(screen))
                return MAGIC_PLACE_BRICK;
            if (dynamic_cast<CGomokuScreen*>(screen))
                return MAGIC_PLACE_GOMOKU;
            if (dynamic_cast<CTheGameScreenPuzzle*>(screen))
                return MAGIC_PLACE_PUZZLE;
        }
        return 0;
    }

    // The game that opened, then the way back to the island: a level map's Back after its rules, or
    // a game given up through its Skip once that can be pressed, after its rules (and gomoku's side
    // choice).
    void PlayAndComeBack(std::int32_t miniGame)
    {
        ASSERT_TRUE(StepUntil([this] { return OpenedGame() != 0; }, 15.0f))
            << "game " << miniGame << " never opens";
        EXPECT_EQ(OpenedGame(), miniGame);
        const SLevelProgress* progress = Profile().GetLevelProgress(miniGame);
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->open);
        m_Session.Advance(1.0f);
        if (TopIs<CStartHintMiniGameScreen>())
            ClickOk(400.0f, 440.0f);
        if (TopIs<CStartMiniGameScreen>() || TopIs<CStartSproutScreen>() || TopIs<CStartBrickScreen>())
        {
            m_Session.Click(270.0f, 45.0f);
            ASSERT_TRUE(StepUntil([this] { return IsOnTheIsland(); }, 10.0f)) << "back from the level map";
            return;
        }
        CSkipButtonEntity* skip = nullptr;
        ASSERT_TRUE(StepUntil(
            [this] {
                return TopIs<CChoiceGomokuScreen>() || TopIs<COneLevelScreen>() ||
                       TopIs<CTheGameScreenPuzzle>();
            },
            3.0f));
        if (TopIs<CChoiceGomokuScreen>())
        {
            ClickOk(400.0f, 400.0f);
            auto* gomoku = TopIs<CGomokuScreen>();
            ASSERT_NE(gomoku, nullptr);
            skip = gomoku->GetSkipButton();
        }
        else if (auto* puzzle = TopIs<CTheGameScreenPuzzle>())
            skip = puzzle->GetSkipButton();
        else
        {
            auto* game = TopIs<COneLevelScreen>();
            ASSERT_NE(game, nullptr);
            skip = game->GetSkipButton();
        }
        ASSERT_NE(skip, nullptr);
        ASSERT_TRUE(FastForwardUntil([skip] { return !skip->IsFilling(); }, 400.0f));
        m_Session.Tap(KEY_ESCAPE);
        ASSERT_NE(TopIs<CQuestionScreen>(), nullptr) << "giving up is asked first";
        m_Session.Advance(0.6f);
        m_Session.Tap(KEY_ENTER);
        ASSERT_TRUE(StepUntil([this] { return IsOnTheIsland(); }, 10.0f)) << "back from game " << miniGame;
    }

    // Steps until the test holds while the game runs faster, for the long waits on the island's
    // clocks; at most the given game seconds.
    bool FastForwardUntil(const std::function<bool()>& done, float seconds)
    {
        float& scale = m_Session.Engine().m_fTimeScale;
        const float normal = scale;
        scale = normal * kFastForward;
        const bool held = StepUntil(done, seconds / kFastForward);
        scale = normal;
        return held;
    }

    // Each stone of the totem taken up as it appears and brought to the shaman's hut.
    void BringTheStonesOf(std::int32_t totem)
    {
        for (CPuzzlePartEntity* stone : World()->m_PuzzleParts)
        {
            if (stone->m_nTotem != totem || stone->m_bFound)
                continue;
            ASSERT_TRUE(FastForwardUntil([stone] { return stone->IsVisibleAt(stone->m_Cell); }, kStoneWait))
                << "a stone of totem " << totem << " never appears";
            stone->Take();
            stone->MarkFound();
        }
        EXPECT_TRUE(World()->AreAllPuzzlePartsFound(totem));
    }

    // The victory band, opened by the goal, read and closed; its commands then run.
    void WinTask(int index)
    {
        ASSERT_TRUE(StepUntil([this] { return TopIs<CVictoryTaskScreen>() != nullptr; }, kWindowWait))
            << "task " << index << " is not won";
        const std::vector<STaskCommand> victory = Task()->GetVictoryCommands();
        const std::size_t people = World()->m_Humans.size();
        const std::int32_t experience = Profile().GetExperience();
        CloseTheWindow();
        ASSERT_FALSE(TopIs<CVictoryTaskScreen>());
        EXPECT_EQ(Profile().GetExperience(), experience + 50);
        EXPECT_EQ(Profile().GetTask(), index + 1);
        for (const STaskCommand& command : victory)
        {
            SCOPED_TRACE(command.command);
            if (command.command == "CREATE_FAMILY")
            {
                EXPECT_EQ(World()->m_Humans.size(), people + 2);
                ASSERT_TRUE(StepUntil([this] { return TopIs<CNewPairHumanScreen>() != nullptr; }, 2.0f));
                ClickOk(410.0f, 370.0f);
                ASSERT_FALSE(TopIs<CNewPairHumanScreen>());
            }
            else if (command.command == "FAST_HINT")
            {
                EXPECT_TRUE(World()->IsHintPending(command.hint));
            }
            else if (command.command == "MINI_GAME")
            {
                PlayAndComeBack(TotemGameOf(command.cell));
            }
        }
    }

    static std::int32_t TotemGameOf(std::int32_t kind)
    {
        switch (kind)
        {
        case TOTEM_1:
            return MAGIC_PLACE_REPLACE;
        case TOTEM_2:
            return MAGIC_PLACE_SPROUT;
        case TOTEM_3:
            return MAGIC_PLACE_BRICK;
        case STABLE:
            return MAGIC_PLACE_GOMOKU;
        default:
            return 0;
        }
    }

    // The stock given what the task's goal asks for.
    void FillTheStock(const std::function<void(SCargo&)>& fill) { fill(Profile().m_Cargo); }

    void RipenAndHarvestTheGarden()
    {
        auto* garden = dynamic_cast<CGardenEntity*>(World()->FindObjectOfKind(GARTEN));
        auto* mill = dynamic_cast<CMillEntity*>(World()->FindObjectOfKind(MILL));
        ASSERT_NE(garden, nullptr);
        ASSERT_NE(mill, nullptr);
        ASSERT_TRUE(Profile().HasTool(TOOLS_BAG)) << "the bag harvests";
        ASSERT_TRUE(FastForwardUntil([garden] { return garden->IsRipe(); }, kRipeningWait));
        m_Session.Step(3);
        EXPECT_EQ(TopIs<CVictoryTaskScreen>(), nullptr) << "neither a ripe garden nor an empty mill wins";
        // What a harvester does: the garden starts growing again and the grain reaches the mill.
        garden->ResetGrowth();
        mill->SetWheatCount(mill->GetWheatCount() + 1);
    }
};

TEST_F(CampaignPlaythroughTest, EveryTaskIsWonInTurnAndTheCampaignEndsWithTheStoryAndTheCredits)
{
    const std::size_t tasks = GetTaskManager().GetTaskPaths().size();
    ASSERT_EQ(tasks, 21u);
    // The goals, in campaign order, brought about as the player's tribe brings them about.
    const std::vector<std::function<void()>> goals = {
        [&] { BuildUp(SiteOf(HUT_SHAMAN), HUT_SHAMAN); },
        [&] { FillTheStock([](SCargo& stock) { stock.AddBananas(10.0f), stock.AddCoco(10.0f); }); },
        [&] { BuildUp(PlaceFromTheBuildWindow(HUT_DEPOT_EAT_BASIS_1), HUT_DEPOT_EAT); },
        [&]
        {
            BringTheStonesOf(1);
            BuildUp(SiteOf(TOTEM_1), TOTEM_1);
        },
        [&]
        {
            BuildUp(PlaceFromTheBuildWindow(HUT_1_BASIS_1), HUT_1);
            BuildUp(PlaceFromTheBuildWindow(HUT_2_BASIS_1), HUT_2);
        },
        [&] { BuildUp(PlaceFromTheBuildWindow(HUT_DEPOT_WOOD_BASIS_1), HUT_DEPOT_WOOD); },
        [&] { BuildUp(SiteOf(WELL), WELL); },
        [&]
        {
            ASSERT_TRUE(Profile().HasTool(TOOLS_LANCE));
            FillTheStock([](SCargo& stock) { stock.AddFish(15.0f); });
        },
        [&] { BuildUp(SiteOf(STABLE), STABLE, MAGIC_PLACE_ANIMALS); },
        [&]
        {
            ASSERT_TRUE(Profile().HasTool(TOOLS_LASSO));
            FillTheStock([](SCargo& stock) { stock.AddEggs(10.0f); });
        },
        [&]
        {
            BringTheStonesOf(2);
            BuildUp(SiteOf(TOTEM_2), TOTEM_2);
        },
        [&]
        {
            BuildUp(SiteOf(CAMP), CAMP);
            m_Session.Step(3);
            EXPECT_EQ(TopIs<CVictoryTaskScreen>(), nullptr) << "a camp without its fire is not enough";
            auto* camp = dynamic_cast<CCampEntity*>(World()->FindObjectOfKind(CAMP));
            ASSERT_NE(camp, nullptr);
            camp->LightFire();
        },
        [&] { BuildUp(SiteOf(GARTEN), GARTEN); },
        [&] { BuildUp(SiteOf(MILL), MILL, MAGIC_PLACE_TAILS); },
        [&] { RipenAndHarvestTheGarden(); },
        [&]
        {
            BuildUp(SiteOf(OVEN), OVEN);
            FillTheStock([](SCargo& stock) { stock.AddBake(10.0f); });
        },
        [&] { BuildUp(SiteOf(WATER_TOWER), WATER_TOWER, MAGIC_PLACE_COMPARE); },
        [&] { BuildUp(SiteOf(KINDER_GARTEN), KINDER_GARTEN); },
        [&]
        {
            BuildUp(SiteOf(SHIPYARD), SHIPYARD, MAGIC_PLACE_PUZZLE);
            m_Session.Step(3);
            EXPECT_EQ(TopIs<CVictoryTaskScreen>(), nullptr) << "the shipyard alone is not enough";
            BuildUp(SiteOf(BRIDGE), BRIDGE);
        },
        [&]
        {
            BringTheStonesOf(3);
            BuildUp(SiteOf(TOTEM_3), TOTEM_3);
        },
        [&]
        {
            FillTheStock(
                [](SCargo& stock)
                {
                    stock.AddBananas(20.0f);
                    stock.AddCoco(20.0f);
                    stock.AddFish(15.0f);
                    stock.AddEggs(10.0f);
                    stock.AddBake(10.0f);
                    stock.AddWood(50);
                    stock.AddStones(40);
                    stock.AddSkins(15);
                });
        },
    };
    ASSERT_EQ(goals.size(), tasks);

    for (std::size_t index = 0; index + 1 < tasks; ++index)
    {
        SCOPED_TRACE("task " + std::to_string(index));
        StartTask(static_cast<int>(index));
        goals[index]();
        WinTask(static_cast<int>(index));
        if (HasFatalFailure())
            return;
    }

    // The last task's victory ends the campaign: two slides, then the credits, then the menu.
    StartTask(static_cast<int>(tasks - 1));
    goals.back()();
    ASSERT_TRUE(StepUntil([this] { return TopIs<CVictoryTaskScreen>() != nullptr; }, kWindowWait));
    CloseTheWindow();
    std::vector<std::string> slides;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            auto* story = TopIs<CHistoryScreen>();
            CSlideHistoryScreen* slide = story ? story->GetSlide() : nullptr;
            if (slide && (slides.empty() || slides.back() != slide->GetTextKey()))
                slides.push_back(slide->GetTextKey());
            if (slide && slide->GetWorldAlpha() == 1.0f)
                m_Session.Tap(KEY_ESCAPE);
            return TopIs<CCreditsScreen>() != nullptr;
        },
        20.0f));
    EXPECT_EQ(slides, (std::vector<std::string>{"TEXT_HISTORY_5", "TEXT_HISTORY_6"}));
    EXPECT_TRUE(Profile().win) << "won as the closing story begins";
    m_Session.Advance(2.0f);
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 10.0f));

    EXPECT_TRUE(Profile().win);
    EXPECT_FALSE(Profile().HasSave());
    const auto& permissions = Profile().GetBuildPermissions();
    EXPECT_EQ(permissions.size(), 20u);
    for (const auto& [kind, allowed] : permissions)
        EXPECT_TRUE(allowed) << KindName(kind) << " was never opened";
    for (const std::int32_t game : kEveryGame)
    {
        const SLevelProgress* progress = Profile().GetLevelProgress(game);
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->open) << "game " << game << " was never reached";
    }
}

} // namespace
