#include "campaign/NewTaskScreen.h"
#include "campaign/TaskButtonEntity.h"
#include "campaign/VictoryTaskScreen.h"

#include "campaign/CampaignWindowFixture.h"
#include "campaign/TaskKinds.h"
#include "campaign/TaskManager.h"
#include "framework/scene/Listeners.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "platform/InputState.h"

#include <gtest/gtest.h>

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
    // The mouse rests on the point for a frame, then the left button goes down and up.
    void ClickAt(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Step();
        m_Session.Tap(KEY_LBUTTON);
    }

    CPressRecorder m_Listener;
};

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
        EXPECT_EQ(button->ContainsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;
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

TEST_F(TaskWindowsTest, NewTaskWindowOpensOnTheStackAndShowsBackdropHeadingTextAndButton)
{
    CNewTaskScreen* window = OpenNewTask();
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 1);
    EXPECT_EQ(Manager().GetScreenStack().back(), window);
    EXPECT_EQ(m_pIsland->m_nDeactivations, 1);
    EXPECT_TRUE(Profile().IsShowTask()) << "the island must not announce the task again";
    EXPECT_TRUE(IsMade("WindowTaskBackground")) << "the window's group is loaded as it opens";
    EXPECT_FLOAT_EQ(window->GetWorldAlpha(), 0.2f);

    m_Session.Advance(kSettled);
    EXPECT_FLOAT_EQ(window->GetWorldAlpha(), 1.0f);
    const std::vector<SQuad> backdrops = QuadsOf("WindowTaskBackground");
    ASSERT_EQ(backdrops.size(), 1u);
    ExpectBox(backdrops[0], {0, 0, 800, 600});
    EXPECT_EQ(backdrops[0].v[0].col, kWhite);
    const std::vector<SQuad> strips = QuadsOf("WindowOptimal");
    ASSERT_EQ(strips.size(), 1u);
    ExpectBox(strips[0], {144, 494, 656, 1006});

    // "task" in light green, 0.9 high, centred on x 321 from y 210.
    const std::vector<SQuad> heading = GlyphsIn(0xFF9BFF9B);
    ASSERT_EQ(heading.size(), 4u);
    EXPECT_NEAR(BoxOf(heading.front()).x1, 306.6f, 1.0f);
    EXPECT_NEAR(BoxOf(heading.back()).x2, 335.4f, 1.0f);
    EXPECT_FLOAT_EQ(BoxOf(heading.front()).y1, 210.0f);
    // "a new task" in white inside its box, and "ok" on the button below.
    int text = 0, caption = 0;
    for (const SQuad& glyph : GlyphsIn(kWhite))
    {
        const SBox box = BoxOf(glyph);
        if (box.y1 > 500)
            ++caption;
        else if (box.x1 >= 230 && box.x2 <= 700 && box.y1 >= 210 && box.y2 <= 310)
            ++text;
    }
    EXPECT_EQ(text, 10);
    EXPECT_EQ(caption, 2);
    const std::vector<SQuad> looks = QuadsOf("ButtonWhite");
    ASSERT_EQ(looks.size(), 1u);
    ExpectBox(looks[0], {332, 520, 468, 580});
    EXPECT_EQ(looks[0].v[0].col, 0xFFD3F900u);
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
        m_Session.Advance(kSettled);
        if (c.click)
            ClickAt(400, 550);
        else
            m_Session.Tap(KEY_ENTER);
        EXPECT_TRUE(window->m_bClosing);
        EXPECT_TRUE(IsOnStack(window)) << "the island waits while the window fades out";
        EXPECT_EQ(m_pIsland->m_nActivations, 0);

        m_Session.Advance(kSettled);
        EXPECT_FALSE(IsHeld(window));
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

TEST_F(TaskWindowsTest, VictoryBandSlidesDownOnTheStackWithItsTextAndCloseButton)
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

    const std::vector<SQuad> bands = QuadsOf(HTEXTURE(0));
    ASSERT_EQ(bands.size(), 1u);
    ExpectBox(bands[0], {0, 0, 800, 130});
    EXPECT_EQ(bands[0].v[0].col, 0xA4FFFFFFu);
    // "task won" centred on x 400 from y 15.
    const std::vector<SQuad> text = GlyphsIn(kWhite);
    ASSERT_EQ(text.size(), 8u);
    EXPECT_NEAR(BoxOf(text.front()).x1, 377.6f, 1.0f);
    EXPECT_NEAR(BoxOf(text.back()).x2, 422.4f, 1.0f);
    EXPECT_FLOAT_EQ(BoxOf(text.front()).y1, 15.0f);
    const std::vector<SQuad> crosses = QuadsOf("ButtonCross");
    ASSERT_EQ(crosses.size(), 1u);
    ExpectBox(crosses[0], {671, 104, 729, 156});
}

TEST_F(TaskWindowsTest, VictoryCloseButtonSlidesTheBandUpAndOffTheStack)
{
    CVictoryTaskScreen* window = OpenVictory();
    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ENTER);
    EXPECT_LT(window->GetWorldY(), 0.0f);
    EXPECT_TRUE(IsOnStack(window)) << "the island waits while the band slides up";
    EXPECT_EQ(m_pIsland->m_nActivations, 0);

    m_Session.Advance(kSettled);
    EXPECT_FALSE(IsHeld(window));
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
