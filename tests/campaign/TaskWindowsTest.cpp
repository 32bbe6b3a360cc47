#include "campaign/NewTaskScreen.h"
#include "campaign/PanelTaskEntity.h"
#include "campaign/TaskButtonEntity.h"
#include "campaign/VictoryTaskScreen.h"

#include "campaign/CampaignWindowFixture.h"
#include "campaign/TaskKinds.h"
#include "campaign/TaskManager.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/SceneryEntities.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "objects/GameIsland.h"
#include "platform/InputState.h"
#include "ui/HintGlobalScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_LBUTTON;
using QLMTest::CIslandStandIn;
using QLMTest::SBox;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The game's dark ink of the light buttons and the victory band, and the band's plum.
constexpr std::uint32_t kDarkInk = 0xFF000000u | QLMFramework::kParchmentInk;
constexpr std::uint32_t kPlum = 0xFF000000u | QLMFramework::kParchmentAccentInk;

// A task's texts as its file gives them, and what the window then shows of its text and hint.
struct STextCase
{
    const char* name;
    const char* texts;
    const char* text;
    const char* hint;
};
// The dark brown of the texts on the panel's parchment, and the deep red of the materials' heading.
constexpr std::uint32_t kInk = 0xFF5A3212;
constexpr std::uint32_t kMaterialsRed = 0xFF9A3418;
// Long enough for any fade or slide of these windows to end, the frame they join in included.
constexpr float kSettled = 1.25f;

class CPressRecorder : public CButtonListener
{
public:
    void OnButtonPress(const std::string& name) override { pressed.push_back(name); }

    std::vector<std::string> pressed;
};

class TaskWindowsTest : public QLMTest::CCampaignWindowTest
{
protected:
    // As the island screen makes it.
    CTaskButtonEntity* AddTaskButton()
    {
        auto* button = new CTaskButtonEntity("Task", &m_Listener);
        button->SetSprites("ButtonWhite");
        button->SetLayer(30);
        button->SetPosition(50, 20);
        button->SetDepth(1);
        button->SetRectCentered(90, 30);
        Manager().AddEntity(button);
        return button;
    }
    // As the island screen opens them.
    CNewTaskScreen* OpenNewTask()
    {
        auto* window = new CNewTaskScreen();
        window->SetLayer(35);
        window->SetPosition(400, 300);
        Manager().AddEntity(window);
        return window;
    }
    CVictoryTaskScreen* OpenVictory()
    {
        auto* window = new CVictoryTaskScreen();
        window->SetLayer(35);
        Manager().AddEntity(window);
        return window;
    }
    // The task file's text becomes the current task, as the island loads it from the task list.
    void LoadTask(const std::string& text)
    {
        const std::string name = "data/Task/task_" + std::to_string(m_nTaskFiles++) + ".xml";
        QLMTest::WriteTextFile(name, text);
        QLMTest::WriteTextFile("data/Task/list.xml", "<locations><task>" + name + "</task></locations>");
        CTaskManager& tasks = GetTaskManager();
        RegisterTaskKinds(tasks);
        ASSERT_TRUE(tasks.LoadLocations("data/Task/list.xml"));
        ASSERT_TRUE(tasks.LoadTask(static_cast<int>(tasks.GetTaskPaths().size()) - 1));
        ASSERT_NE(tasks.GetCurrentTask(), nullptr);
    }
    // A building that costs this much at its last stage; its first stage costs nothing.
    static void Cost(std::int32_t kind, std::int32_t wood, std::int32_t stones, std::int32_t skins)
    {
        QLMTest::AddBuildCost(QLMTest::AddTestPrototype(97000 + kind, kind, {"X"}), wood, stones, skins);
    }
    CPanelTaskEntity* AddPanel()
    {
        auto* panel = new CPanelTaskEntity();
        panel->SetLayer(35);
        panel->SetPosition(400, 300);
        Manager().AddEntity(panel);
        m_Session.Step();
        return panel;
    }
    void TearDown() override
    {
        QLMTest::CCampaignWindowTest::TearDown();
        GetTaskManager().DeleteCurrentTask();
    }

    // The mouse rests on the point for a frame, then the left button goes down and up.
    void ClickAt(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Step();
        m_Session.Tap(KEY_LBUTTON);
    }

    CPressRecorder m_Listener;
    QLMTest::CGameDataScope m_DataScope;
    int m_nTaskFiles = 0;
};

// A task of the kind with the texts of the fixture's table, as its task file writes it.
std::string TaskFile(const std::string& type, const std::string& goal, const std::string& texts)
{
    return "<task type=\"" + type + "\">" + texts + "<types>" + goal + "</types><value>1</value></task>";
}

TEST_F(TaskWindowsTest, TaskButtonContainsThePointsOfItsBackdropPlacedAtTheScreenCorner)
{
    const CTaskButtonEntity* button = AddTaskButton();
    m_Session.Step();
    // The backdrop is 112 x 46 with its hot spot at (2, 1), so it covers x -2..110 and y -1..45,
    // right and bottom edges outside.
    struct SCase
    {
        float x, y;
        bool inside;
    };
    const SCase cases[] = {
        {0, 0, true},       {-2, -1, true}, {109.9f, 44.9f, true}, {110, 20, false}, {20, 45, false},
        {-2.1f, 20, false}, {50, 20, true}, {300, 300, false},     {100, 40, true}, // beyond the button's own
                                                                                    // hit rectangle
                                                                                    // (5..95, 5..35)
    };
    for (const SCase& c : cases)
        EXPECT_EQ(button->IsOverBackground(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST_F(TaskWindowsTest, TaskButtonDrawsItsBackdropAtTheCornerWithItsAlphaBeneathItself)
{
    CTaskButtonEntity* button = AddTaskButton();
    button->SetAlpha(0.5f);
    m_Session.Step();

    const std::vector<SQuad> backdrops = QuadsOf("BgTaskBttn");
    ASSERT_EQ(backdrops.size(), 1u);
    ExpectBox(backdrops[0], {-2, -1, 110, 45});
    EXPECT_EQ(backdrops[0].v[0].col, 0x7FFFFFFFu);
    std::vector<HTEXTURE> order;
    for (const SQuad& quad : m_Session.Core().GetQuads())
        if (quad.tex == Texture("BgTaskBttn") || quad.tex == Texture("ButtonWhite"))
            order.push_back(quad.tex);
    EXPECT_EQ(order, (std::vector<HTEXTURE>{Texture("BgTaskBttn"), Texture("ButtonWhite")}));
}

TEST_F(TaskWindowsTest, NewTaskWindowOpensOnTheStackWithItsBackdropPanelTwigsCornersAndButton)
{
    CNewTaskScreen* window = OpenNewTask();
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 1);
    EXPECT_EQ(Manager().GetScreenStack().back(), window);
    EXPECT_EQ(m_pIsland->m_nDeactivations, 1);
    EXPECT_FALSE(Profile().IsShowTask()) << "announced once its OK starts the task";
    EXPECT_TRUE(IsMade("WindowTaskBackground")) << "the window's group is loaded as it opens";
    EXPECT_FLOAT_EQ(window->GetWorldAlpha(), 0.2f);

    int panels = 0;
    for (const CEntity* child : window->m_Children)
    {
        if (dynamic_cast<const CPanelTaskEntity*>(child))
        {
            ++panels;
            EXPECT_FLOAT_EQ(child->m_fDepth, 0.5f);
        }
    }
    EXPECT_EQ(panels, 1);
    ASSERT_EQ(window->GetTwigs().size(), 11u);
    for (const CTwigEntity* twig : window->GetTwigs())
    {
        EXPECT_EQ(twig->m_pParent, window);
        EXPECT_GT(twig->m_fDepth, 0.0f) << "over the backdrop";
        EXPECT_LT(twig->m_fDepth, 0.5f) << "under the panel and its texts";
        EXPECT_GE(twig->m_fSwing, 0.1f);
        EXPECT_LE(twig->m_fSwing, 0.3f);
        EXPECT_GE(twig->m_fPeriod, 8.0f);
        EXPECT_LE(twig->m_fPeriod, 12.0f);
    }

    m_Session.Advance(kSettled);
    EXPECT_FLOAT_EQ(window->GetWorldAlpha(), 1.0f);
    const std::vector<SQuad> backdrops = QuadsOf("WindowTaskBackground");
    ASSERT_EQ(backdrops.size(), 1u);
    ExpectBox(backdrops[0], {0, 0, 800, 600});
    EXPECT_EQ(backdrops[0].v[0].col, kWhite);
    // The window's two strips, stretched down left of the screen and plain below it, then the
    // panel's parchment under the hint, from under the task's board to the screen's bottom, and the
    // small one under the picture, above the board.
    const std::vector<SQuad> plates = QuadsOf("WindowOptimal");
    ASSERT_EQ(plates.size(), 4u);
    ExpectBox(plates[0], {-526, 18.4f, -14, 581.6f});
    ExpectBox(plates[1], {144, 604, 656, 1116});
    ExpectBox(plates[2], {180.72f, 299.98f, 759.28f, 600.02f});
    ExpectBox(plates[3], {460.4f, 79.09f, 639.6f, 220.91f});
    EXPECT_EQ(QuadsOf("TwigMenu").size(), 11u);
    // Each corner piece in its corner of the screen, over the twigs.
    const std::vector<SQuad> corners = QuadsOf("FlowersTaskBackground_1");
    ASSERT_EQ(corners.size(), 4u);
    ExpectBox(corners[0], {0, 0, 30, 20});
    ExpectBox(corners[1], {770, 0, 800, 20});
    ExpectBox(corners[2], {0, 580, 30, 600});
    ExpectBox(corners[3], {770, 580, 800, 600});
    std::vector<HTEXTURE> order;
    for (const SQuad& quad : m_Session.Core().GetQuads())
        if (quad.tex == Texture("TwigMenu") || quad.tex == Texture("FlowersTaskBackground_1"))
            order.push_back(quad.tex);
    EXPECT_EQ(order.back(), Texture("FlowersTaskBackground_1"));
    EXPECT_EQ(order.front(), Texture("TwigMenu"));

    // "task" in light green, 0.9 high, centred on x 321 from y 210; without a task nothing else.
    const std::vector<SQuad> heading = GlyphsIn(0xFF9BFF9B);
    ASSERT_EQ(heading.size(), 4u);
    EXPECT_NEAR(BoxOf(heading.front()).x1, 306.6f, 1.0f);
    EXPECT_NEAR(BoxOf(heading.back()).x2, 335.4f, 1.0f);
    EXPECT_FLOAT_EQ(BoxOf(heading.front()).y1, 210.0f);
    EXPECT_EQ(TextIn(kWhite, {0, 0, 800, 500}), "") << "no stand-in text";
    EXPECT_EQ(TextIn(kDarkInk, {0, 500, 800, 600}), "??") << "ok on the button";
    const std::vector<SQuad> looks = QuadsOf("ButtonWhite");
    ASSERT_EQ(looks.size(), 1u);
    ExpectBox(looks[0], {332, 520, 468, 580});
    EXPECT_EQ(looks[0].v[0].col, 0xFFD3F900u);
}

// The panel draws a task's texts as they stand: a "%" in a text is no format.
TEST_F(TaskWindowsTest, PanelShowsTheTaskTextsAsTheyStandWithTheHintHeadingAndItsSeparators)
{
    // A task reads its picture through the running game's engine.
    QLMTest::OpenGameIsland(Manager());
    const STextCase cases[] = {
        {"text, hint and picture",
         "<sprite><texture>TaskPicture</texture><scale>2</scale></sprite><text_task>T_TEXT</text_task>"
         "<text_task_hint>T_HINT</text_task_hint>",
         "%d%%", "100%x"},
        {"no hint", "<text_task>T_TEXT</text_task>", "%d%%", ""},
        {"no texts", "", "", ""},
    };
    for (const STextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadTask(TaskFile("collection", "<t>woods</t>", c.texts));
        CPanelTaskEntity* panel = AddPanel();

        // The text white on its board in the middle of its box (230, 210) 470 x 100 at 0.7, the
        // hint dark on the parchment at the top of its box (230, 350) 470 x 200 at 0.62.
        EXPECT_EQ(TextIn(kWhite, {230, 210, 700, 310}), c.text);
        EXPECT_EQ(TextIn(kInk, {230, 350, 700, 550}), c.hint);
        const std::vector<SQuad> text = GlyphsIn(kWhite);
        if (*c.text)
        {
            EXPECT_FLOAT_EQ(BoxOf(text.front()).y1, 256.0f);
            EXPECT_NEAR(BoxOf(text.front()).x1, 465.0f - 2 * 5.6f, 1.0f);
        }
        const std::vector<SQuad> hint = GlyphsIn(kInk);
        if (*c.hint)
        {
            EXPECT_FLOAT_EQ(BoxOf(hint.back()).y1, 350.0f);
            EXPECT_NEAR(BoxOf(hint.back()).x2, 465.0f + 2.5f * 4.96f, 1.0f);
        }
        // The hint's heading and the separators stand whether or not there is a hint.
        const std::vector<SQuad> heading =
            m_Session.QuadsOf(GetFontRegistry().GetFont("Zombi_1")->GetSprite('?')->GetTexture());
        ASSERT_EQ(heading.size(), 4u);
        EXPECT_EQ(heading.front().v[0].col, kInk);
        EXPECT_NEAR(BoxOf(heading.front()).x1, 460.0f - 24.0f, 1.0f);
        EXPECT_FLOAT_EQ(BoxOf(heading.front()).y1, 324.0f);
        const std::vector<SQuad> separators = QuadsOf("SeparatorTask");
        ASSERT_EQ(separators.size(), 2u);
        ExpectBox(separators[0], {320, 333, 340, 337});
        ExpectBox(separators[1], {620, 333, 600, 337});
        const std::vector<SQuad> boards = QuadsOf("TaskTextBg");
        ASSERT_EQ(boards.size(), 1u);
        ExpectBox(boards[0], {320, 221, 360, 241});
        const std::vector<SQuad> pictures = QuadsOf("TaskPicture");
        ASSERT_EQ(pictures.size(), std::string(c.name) == "text, hint and picture" ? 1u : 0u);
        if (!pictures.empty())
            ExpectBox(pictures[0], {530, 130, 570, 170});
        // No materials for a task that builds nothing.
        EXPECT_TRUE(GlyphsIn(kMaterialsRed).empty());
        panel->Kill();
        m_Session.Step();
    }
}

TEST_F(TaskWindowsTest, PanelShowsTheMaterialsOfTheBuildingABuildTaskAsksFor)
{
    Cost(HUT_1, 5, 2, 0);
    Cost(HUT_1_BASIS_2, 1, 3, 4);
    Cost(TOTEM_1, 7, 0, 0);
    Cost(TOTEM_1_BASIS_2, 0, 0, 2);
    Cost(WELL, 0, 0, 0);
    Cost(WELL_BASIS_2, 0, 0, 0);
    struct SIndicator
    {
        const char* sprite;
        float x;
        const char* count;
    };
    struct SCase
    {
        const char* name;
        const char* type;
        const char* goal;
        bool heading;
        std::vector<SIndicator> indicators;
    };
    const SCase cases[] = {
        {"a second hut costs what the first does",
         "build",
         "<k>HUT_2</k>",
         true,
         {{"IndicatorBuildWood", 360, "x6"},
          {"IndicatorBuildStone", 470, "x5"},
          {"IndicatorBuildSkin", 580, "x4"}}},
        {"a totem's gems stand where its stones would",
         "build",
         "<k>TOTEM_1</k>",
         true,
         {{"IndicatorBuildWood", 360, "x7"},
          {"IndicatorBuildSkin", 580, "x2"},
          {"IndicatorBuildGems", 470, "x3"}}},
        {"a building that costs nothing", "build", "<k>WELL</k>", false, {}},
        {"a task that builds nothing", "collection", "<t>woods</t>", false, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadTask(TaskFile(c.type, c.goal, ""));
        CPanelTaskEntity* panel = AddPanel();

        // "needs" in deep red, 0.8 high, centred on x 470 from y 455.
        const std::vector<SQuad> heading = GlyphsIn(kMaterialsRed);
        ASSERT_EQ(heading.size(), c.heading ? 5u : 0u);
        if (c.heading)
        {
            EXPECT_FLOAT_EQ(BoxOf(heading.front()).y1, 455.0f);
            EXPECT_NEAR(BoxOf(heading.front()).x1, 470.0f - 16.0f, 1.0f);
        }
        for (const char* sprite :
             {"IndicatorBuildWood", "IndicatorBuildStone", "IndicatorBuildSkin", "IndicatorBuildGems"})
        {
            const auto shown =
                std::find_if(c.indicators.begin(), c.indicators.end(),
                             [sprite](const SIndicator& i) { return std::string(i.sprite) == sprite; });
            const std::vector<SQuad> icons = QuadsOf(sprite);
            if (shown == c.indicators.end())
            {
                EXPECT_TRUE(icons.empty()) << sprite;
                continue;
            }
            ASSERT_EQ(icons.size(), 1u) << sprite;
            ExpectBox(icons[0], {shown->x - 8, 492, shown->x + 8, 508});
            // The count at half size to the icon's right, its top 10 above the icon's middle.
            EXPECT_EQ(TextIn(kInk, {shown->x + 20, 490, shown->x + 60, 491}), shown->count) << sprite;
        }
        panel->Kill();
        m_Session.Step();
    }
}

TEST_F(TaskWindowsTest, NewTaskWindowClosesWithItsButtonAndTheIslandGoesOn)
{
    struct SCase
    {
        const char* how;
        bool click;
    };
    const SCase cases[] = {{"Enter", false}, {"a click on the button", true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.how);
        m_pIsland->m_nActivations = 0;
        CNewTaskScreen* window = OpenNewTask();
        const CEntityRef held(window);
        m_Session.Advance(kSettled);
        Profile().SetShowTask(false);
        if (c.click)
            ClickAt(400, 550);
        else
            m_Session.Tap(KEY_ENTER);
        EXPECT_TRUE(window->m_bClosing);
        EXPECT_TRUE(Profile().IsShowTask()) << "the island must not announce the task again";

        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 0);
        EXPECT_EQ(Manager().GetScreenStack().back(), m_pIsland);
        EXPECT_EQ(m_pIsland->m_nActivations, 1);
        EXPECT_FALSE(IsMade("WindowTaskBackground")) << "the window's group goes with it";
        EXPECT_TRUE(QuadsOf("ButtonWhite").empty());
    }
}

TEST_F(TaskWindowsTest, NewTaskWindowIgnoresItsButtonWhileAWindowCoversIt)
{
    CNewTaskScreen* window = OpenNewTask();
    m_Session.Advance(kSettled);
    auto* cover = new CIslandStandIn();
    Manager().AddEntity(cover);
    Manager().PushScreen(cover);
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(window->m_bClosing);

    Manager().RemoveScreen(cover);
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(window->m_bClosing);
}

// The window offers its two lessons once it is fully shown: first what the window is, without an
// arrow, then, for a build task, the materials, with the arrow. Each shows above the window, and OK
// waits for the second, greyed until it is read, so a click on it is not taken for lost.
TEST_F(TaskWindowsTest, NewTaskWindowOffersItsLessonsAboveItselfAndOkWaitsForTheMaterials)
{
    CTerrainEntity* world = QLMTest::OpenGameIsland(Manager());
    Profile().use_hint = true;
    world->m_PendingHints = {HINT_FAST_NEW_TASK_SCREEN, HINT_FAST_CERTAIN_MATERAIL};
    LoadTask(TaskFile("build", "<k>HUT_1</k>", ""));
    CNewTaskScreen* window = OpenNewTask();
    m_Session.Step();
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "not while the window fades in";
    constexpr std::uint32_t kGreyed = 0xFF9C9C94;
    const auto okTint = [this, window]
    {
        for (CMyButtonEntity* button : m_Session.Live<CMyButtonEntity>())
        {
            if (button->m_pParent == window && button->GetLabel() == "OK")
                return button->m_nColor;
        }
        return 0u;
    };

    const auto lesson = [this]() -> CHintGlobalScreen*
    {
        for (CEntity* entity : Manager().GetEntities())
            if (auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
                hint && !hint->m_bDead && !hint->m_bClosing)
                return hint;
        return nullptr;
    };
    struct SStep
    {
        std::int32_t id;
        bool arrow;
    };
    for (const SStep& step :
         {SStep{HINT_FAST_NEW_TASK_SCREEN, false}, SStep{HINT_FAST_CERTAIN_MATERAIL, true}})
    {
        SCOPED_TRACE(step.id);
        m_Session.Advance(kSettled);
        CHintGlobalScreen* hint = lesson();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->m_nHintId, step.id);
        EXPECT_FLOAT_EQ(hint->m_fLayer, 36.0f);
        EXPECT_EQ(hint->GetPointer() != nullptr, step.arrow);
        EXPECT_TRUE(hint->IsClickToContinue());
        m_Session.Tap(KEY_ENTER);
        EXPECT_FALSE(window->m_bClosing) << "the lesson on the materials is still to come";
        EXPECT_EQ(okTint(), kGreyed) << "Okay looks out of reach while it waits";
        ClickAt(100, 100);
        m_Session.Advance(kSettled);
    }
    EXPECT_FALSE(world->IsHintPending(HINT_FAST_CERTAIN_MATERAIL));
    EXPECT_NE(okTint(), kGreyed) << "Okay is bright again once the lessons are read";
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(window->m_bClosing);
}

// Okay once needed two clicks right after the lesson on the materials was dismissed: while that
// board faded out its lesson still counted as to come, and OK waited for it. The player reads both
// lessons, each taken away by a click beside the window, and clicks Okay at once.
TEST_F(TaskWindowsTest, NewTaskWindowClosesAtTheFirstClickOnOkayRightAfterTheLastLessonWasDismissed)
{
    CTerrainEntity* world = QLMTest::OpenGameIsland(Manager());
    Profile().use_hint = true;
    world->m_PendingHints = {HINT_FAST_NEW_TASK_SCREEN, HINT_FAST_CERTAIN_MATERAIL};
    LoadTask(TaskFile("build", "<k>HUT_1</k>", ""));
    CNewTaskScreen* window = OpenNewTask();
    const auto lessonShown = [this](std::int32_t id)
    {
        for (CHintGlobalScreen* hint : m_Session.Live<CHintGlobalScreen>())
        {
            if (hint->m_nHintId == id && !hint->m_bClosing && hint->GetWorldAlpha() == 1.0f)
                return true;
        }
        return false;
    };
    for (const std::int32_t id : {HINT_FAST_NEW_TASK_SCREEN, HINT_FAST_CERTAIN_MATERAIL})
    {
        SCOPED_TRACE(id);
        ASSERT_GE(m_Session.StepUntil([&] { return lessonShown(id); }, 600), 0);
        ClickAt(100, 100);
    }
    ClickAt(400, 550);
    EXPECT_TRUE(window->m_bClosing) << "one click on Okay";
}

// OK waited for the lesson on the materials whenever it was pending, yet the lesson opens only for a
// build task and only while no other hint window is open: for any other task, or under an island
// hint window that stays while the island waits, the window could never be closed.
TEST_F(TaskWindowsTest, NewTaskWindowNoLongerStaysShutWhileTheMaterialsLessonCannotOpen)
{
    CTerrainEntity* world = QLMTest::OpenGameIsland(Manager());
    struct SCase
    {
        const char* name;
        const char* type;
        bool useHint;
        bool pending;
        bool islandHint;
        bool closes;
    };
    const SCase cases[] = {
        {"build task, lesson to come", "build", true, true, false, false},
        {"hints off", "build", false, true, false, true},
        {"lesson read", "build", true, false, false, true},
        {"a task that builds nothing", "collection", true, true, false, true},
        {"opened by the Task button under an island hint", "build", true, true, true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Profile().use_hint = c.useHint;
        world->m_PendingHints.clear();
        if (c.pending)
            world->m_PendingHints.push_back(HINT_FAST_CERTAIN_MATERAIL);
        CHintGlobalScreen* islandHint = nullptr;
        if (c.islandHint)
        {
            world->m_PendingHints.push_back(HINT_FAST_BTTN_MAP);
            // It comes once the player has left the screen alone a moment.
            m_Session.StepUntil(
                [&]
                {
                    islandHint = world->ShowHintWithPointer(HINT_FAST_BTTN_MAP, "MAP", {}, false, 0.6f,
                                                            {400, 300}, {}, 0.0f);
                    return islandHint != nullptr;
                },
                40);
            ASSERT_NE(islandHint, nullptr);
        }
        LoadTask(TaskFile(c.type, c.type == std::string("build") ? "<k>HUT_1</k>" : "<t>woods</t>", ""));
        CNewTaskScreen* window = OpenNewTask();
        const CEntityRef held(window);
        m_Session.Advance(kSettled);
        m_Session.Tap(KEY_ENTER);
        EXPECT_EQ(window->m_bClosing, c.closes);

        if (!window->m_bClosing)
            window->Close();
        if (islandHint)
            world->CloseHint(HINT_FAST_BTTN_MAP);
        for (CEntity* entity : Manager().GetEntities())
            if (auto* hint = dynamic_cast<CHintGlobalScreen*>(entity))
                hint->Close();
        m_Session.Advance(kSettled);
        ASSERT_FALSE(m_Session.Holds(held));
        ASSERT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    }
}

TEST_F(TaskWindowsTest, VictoryBandSlidesDownOnTheStackWithItsCloseButton)
{
    Profile().SetShowTask(true);
    CVictoryTaskScreen* window = OpenVictory();
    EXPECT_EQ(Manager().GetScreenStack().back(), window);
    EXPECT_EQ(m_pIsland->m_nDeactivations, 1);
    EXPECT_FALSE(Profile().IsShowTask()) << "the island may announce the next task";
    EXPECT_FLOAT_EQ(window->GetWorldY(), -130.0f);

    m_Session.Advance(0.5f);
    EXPECT_GT(window->GetWorldY(), -130.0f);
    EXPECT_LT(window->GetWorldY(), 0.0f);
    m_Session.Advance(kSettled);
    EXPECT_FLOAT_EQ(window->GetWorldY(), 0.0f) << "the band comes to rest at the top of the screen";

    const std::vector<SQuad> bands = m_Session.QuadsOf(HTEXTURE(0));
    ASSERT_EQ(bands.size(), 1u);
    ExpectBox(bands[0], {0, 0, 800, 130});
    EXPECT_EQ(bands[0].v[0].col, 0xA4FFFFFFu);
    const std::vector<SQuad> crosses = QuadsOf("ButtonCross");
    ASSERT_EQ(crosses.size(), 1u);
    ExpectBox(crosses[0], {671, 104, 729, 156});
    EXPECT_TRUE(GlyphsIn(kWhite).empty()) << "no stand-in text without a task";
    EXPECT_TRUE(QuadsOf("SmileIntercourse").empty());
}

TEST_F(TaskWindowsTest, VictoryBandShowsTheWinTextBetweenSmileysAndTheWinHintAsTheTaskHasThem)
{
    const STextCase cases[] = {
        {"both", "<text_win>T_WIN</text_win><text_win_hint>T_WIN_HINT</text_win_hint>", "???", "50%"},
        {"no win text", "<text_win_hint>T_WIN_HINT</text_win_hint>", "", "50%"},
        {"no win hint", "<text_win>T_WIN</text_win>", "???", ""},
    };
    for (const STextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadTask(TaskFile("collection", "<t>woods</t>", c.texts));
        const CEntityRef window = OpenVictory();
        m_Session.Advance(kSettled);

        // "won" at 0.7 centred on x 400 from y 15, the smileys at the ends of its full width.
        EXPECT_EQ(TextIn(kDarkInk, {0, 15, 800, 16}), c.text);
        const std::vector<SQuad> smileys = QuadsOf("SmileIntercourse");
        ASSERT_EQ(smileys.size(), *c.text ? 2u : 0u);
        if (*c.text)
        {
            EXPECT_NEAR(BoxOf(GlyphsIn(kDarkInk).front()).x1, 400.0f - 8.4f, 1.0f);
            ExpectBox(smileys[0], {383, 20, 393, 30});
            ExpectBox(smileys[1], {407, 20, 417, 30});
        }
        // "50%" at 0.58 in the middle of the box (50, -50) 700 x 200.
        EXPECT_EQ(TextIn(kPlum, {50, -50, 750, 150}), c.hint);
        if (*c.hint)
        {
            const std::vector<SQuad> hint = GlyphsIn(kPlum);
            EXPECT_NEAR(BoxOf(hint.front()).y1, 50.0f - 2.9f, 1.0f);
            EXPECT_NEAR(BoxOf(hint.front()).x1, 400.0f - 7.0f, 1.0f);
        }
        m_Session.Tap(KEY_ENTER);
        m_Session.Advance(kSettled);
        ASSERT_FALSE(m_Session.Holds(window));
    }
}

TEST_F(TaskWindowsTest, VictoryCloseButtonSlidesTheBandUpAndOffTheStack)
{
    CVictoryTaskScreen* window = OpenVictory();
    const CEntityRef held(window);
    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ENTER);
    EXPECT_LT(window->GetWorldY(), 0.0f);

    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(Manager().GetScreenStack().back(), m_pIsland);
    EXPECT_EQ(m_pIsland->m_nActivations, 1);
    EXPECT_TRUE(QuadsOf("ButtonCross").empty());
}

// The program's end deletes the windows that are still open; the quit has saved, so their closing
// steps must neither run the task's commands nor move the campaign on.
TEST_F(TaskWindowsTest, AtTheProgramsEndOpenTaskWindowsStartNothing)
{
    QLMTest::WriteTextFile("data/Task/probe.xml", R"(<task type="collection">
        <start><cell command="OPEN_BUILD" cell="HUT_1"/></start>
        <victory><cell command="OPEN_BUILD" cell="HUT_1"/></victory></task>)");
    QLMTest::WriteTextFile("data/Task/list.xml", "<locations><task>data\\Task\\probe.xml</task></locations>");
    CTaskManager& tasks = GetTaskManager();
    RegisterTaskKinds(tasks);
    ASSERT_TRUE(tasks.LoadLocations("data\\Task\\list.xml"));
    ASSERT_TRUE(tasks.LoadTask(static_cast<int>(tasks.GetTaskPaths().size()) - 1));
    ASSERT_NE(tasks.GetCurrentTask(), nullptr);
    Profile().SetBuildPermission(HUT_1, false);
    Profile().SetExperience(10);
    OpenNewTask();
    OpenVictory();
    m_Session.Step();

    m_Session.Shutdown();

    EXPECT_FALSE(Profile().IsBuildPermitted(HUT_1));
    EXPECT_EQ(Profile().GetTask(), 0);
    EXPECT_EQ(Profile().GetExperience(), 10);
    tasks.DeleteCurrentTask();
}

} // namespace
