/*
 * Boots a headless session, puts recording widgets into its entity manager and checks which of
 * them hear the mouse, and in what order. The widgets append to one shared list, which the
 * fixture's frame helper empties before it runs a frame and hands back after it, so an expectation
 * built on it covers one frame. Input is set first and takes effect in the step that follows. A
 * newly added widget needs one step before it can report, which is why the tests step before they
 * listen. The last tests mostly use bare widgets on the stack and look at rectangles and the
 * widget list instead.
 */
#include "framework/gui/GUIEntity.h"

#include "framework/scene/EntityManager.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CGUIEntity;
using QLMPlatform::KEY_LBUTTON;
using QLMPlatform::KEY_RBUTTON;

// One list for all widgets, because the order between reports of different widgets is part of what
// is tested. It outlives a test, so SetUp empties it.
std::vector<std::string> g_Heard;

// Writes "name what" for every mouse report it gets.
class CRecordingWidget : public CGUIEntity
{
public:
    explicit CRecordingWidget(const std::string& name) { SetName(name); }
    // The three overrides only record. The tests still see m_bLeftDown and m_bRightDown change, so
    // those flags are kept outside these handlers.
    void OnMouseOver(bool over) override { g_Heard.push_back(m_sName + (over ? " over" : " out")); }
    void OnLeftButton(bool down) override { g_Heard.push_back(m_sName + (down ? " press" : " release")); }
    void OnRightButton(bool down) override { g_Heard.push_back(m_sName + (down ? " rpress" : " rrelease")); }
};

// Runs a test's code from inside the update pass.
class CHook : public QLMFramework::CEntity
{
public:
    void Update(float) override
    {
        // Calling an empty std::function throws, hence the check. Clearing it afterwards makes the
        // code run once, so captured pointers are not used again in a later frame.
        if (onUpdate)
            onUpdate();
        onUpdate = nullptr;
    }
    std::function<void()> onUpdate;
};

using Heard = std::vector<std::string>;

class GUIEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Heard.clear();
        ASSERT_TRUE(m_Session.Boot());
    }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CRecordingWidget* Add(const std::string& name, float layer, float x, float y, float w, float h)
    {
        // From AddEntity on the widget belongs to the manager's life cycle: tests end it with
        // Kill() and a step, not with delete.
        auto* widget = new CRecordingWidget(name);
        widget->SetLayer(layer);
        widget->SetRect(x, y, w, h);
        Manager().AddEntity(widget);
        return widget;
    }
    // The reports of one more frame.
    Heard Frame()
    {
        g_Heard.clear();
        m_Session.Step();
        return g_Heard;
    }

    QLMTest::CHeadlessSession m_Session;
};

TEST_F(GUIEntityTest, HigherLayerTakesOverAndPressWhereBothAreHit)
{
    // The screen covers 0..200 by 0..100 and the dialog 50..150 by 50..150. So (60, 60) hits both
    // and layer 15 beats 10, while (10, 10) hits the screen alone.
    Add("screen", 10, 0, 0, 200, 100);
    Add("dialog", 15, 50, 50, 100, 100);
    m_Session.MoveMouse(60, 60);
    m_Session.Step();
    EXPECT_EQ(Frame(), (Heard{"dialog over"}));
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"dialog press"}));
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"dialog release"}));

    m_Session.MoveMouse(10, 10);
    // Within a frame the reports follow the order in which the widgets were added, so the new
    // widget's over can come before the old one's out.
    EXPECT_EQ(Frame(), (Heard{"screen over", "dialog out"}));
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"screen press"}));
}

TEST_F(GUIEntityTest, PausedWidgetTakesNoClick)
{
    CRecordingWidget* button = Add("button", 10, 0, 0, 100, 100);
    m_Session.Step();
    button->Pause();
    m_Session.Click(50, 50);
    // Nothing has emptied the list since SetUp, so this also shows that no over report was sent.
    EXPECT_TRUE(g_Heard.empty());
    EXPECT_FALSE(button->m_bLeftDown);
}

TEST_F(GUIEntityTest, WithinALayerTheHigherWorldDepthWinsAndEqualKeysBothReact)
{
    struct SCase
    {
        float depthA, depthB;
        Heard heard;
    };
    const SCase cases[] = {
        {1, 2, {"b press"}},
        {3, 2, {"a press"}},
        {2, 2, {"a press", "b press"}},
    };
    for (const SCase& c : cases)
    {
        CRecordingWidget* a = Add("a", 10, 0, 0, 100, 100);
        CRecordingWidget* b = Add("b", 10, 0, 0, 100, 100);
        a->SetDepth(c.depthA);
        b->SetDepth(c.depthB);
        m_Session.MoveMouse(50, 50);
        // The first step takes the widgets in and the second delivers their over reports, which
        // leaves the press alone in the frame that is compared.
        m_Session.Step(2);
        m_Session.Press(KEY_LBUTTON);
        EXPECT_EQ(Frame(), c.heard) << c.depthA << " " << c.depthB;
        m_Session.Release(KEY_LBUTTON);
        // Both widgets must be gone before the next case, or the old pair would compete for the
        // same click.
        a->Kill();
        b->Kill();
        m_Session.Step();
    }
}

TEST_F(GUIEntityTest, ChildWithLayerZeroTakesItsParentsLayerAndSummedDepth)
{
    CRecordingWidget* parent = Add("parent", 10, 500, 500, 10, 10);
    parent->SetDepth(5);
    Add("other", 10, 0, 0, 100, 100)->SetDepth(5.5f);
    // The child's own values would lose: layer 0 against 10, depth 1 against 5.5. With the
    // parent's layer 10 and the summed depth 5 + 1 = 6 it beats the other widget. The parent
    // itself lies far from the mouse.
    CRecordingWidget* child = Add("child", 0, 0, 0, 100, 100);
    child->SetParent(parent);
    child->SetDepth(1);
    m_Session.MoveMouse(50, 50);
    m_Session.Step();
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"child over", "child press"}));
}

TEST_F(GUIEntityTest, ReleaseReachesThePressedWidgetWhereverTheMouseIs)
{
    Add("button", 10, 0, 0, 100, 100);
    m_Session.MoveMouse(50, 50);
    m_Session.Step(2);
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"button press"}));
    m_Session.MoveMouse(300, 300);
    // Leaving the widget reports the out but does not end the press. The release still arrives
    // later, at (300, 300).
    EXPECT_EQ(Frame(), (Heard{"button out"}));
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"button release"}));
}

TEST_F(GUIEntityTest, ReleaseUnderACoveringWidgetIsHeldBackUntilALaterRelease)
{
    CRecordingWidget* button = Add("button", 10, 0, 0, 100, 100);
    Add("cover", 15, 50, 0, 100, 100);
    m_Session.MoveMouse(20, 50);
    m_Session.Step(2);
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"button press"}));
    // The button spans 0..100 and the cover 50..150 across, so x = 70 hits both and the cover
    // wins. The release is then kept from the button, whose flag stays set.
    m_Session.MoveMouse(70, 50);
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"button out", "cover over"}));
    EXPECT_TRUE(button->m_bLeftDown);

    m_Session.MoveMouse(200, 200);
    // A release is reported when the mouse button goes up, so it has to go down once more first.
    // At (200, 200) neither widget is hit and nothing stands in the way.
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"button release"}));
    EXPECT_FALSE(button->m_bLeftDown);
}

TEST_F(GUIEntityTest, HoldingTheButtonOverAnotherWidgetPressesNothing)
{
    Add("a", 10, 0, 0, 100, 100);
    Add("b", 10, 200, 0, 100, 100);
    m_Session.MoveMouse(250, 50);
    m_Session.Step();
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"b over", "b press"}));
    m_Session.MoveMouse(50, 50);
    // A press counts when the mouse button goes down, not while it is held, so entering the first
    // widget gives an over and no press. The second one still owns the press and gets the release.
    EXPECT_EQ(Frame(), (Heard{"a over", "b out"}));
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"b release"}));
}

TEST_F(GUIEntityTest, RightButtonIsReportedLikeTheLeft)
{
    CRecordingWidget* button = Add("button", 10, 0, 0, 100, 100);
    m_Session.MoveMouse(50, 50);
    m_Session.Step(2);
    m_Session.Press(KEY_RBUTTON);
    EXPECT_EQ(Frame(), (Heard{"button rpress"}));
    EXPECT_TRUE(button->m_bRightDown);
    m_Session.Release(KEY_RBUTTON);
    EXPECT_EQ(Frame(), (Heard{"button rrelease"}));
    EXPECT_FALSE(button->m_bRightDown);
}

TEST_F(GUIEntityTest, OnlyVisibleLivingUnpausedWidgetsCoverOthers)
{
    struct SCase
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*make)(CGUIEntity&);
        bool covers;
    };
    const SCase cases[] = {
        {"plain", [](CGUIEntity&) {}, true},
        {"hidden", [](CGUIEntity& e) { e.Hide(); }, false},
        {"paused", [](CGUIEntity& e) { e.Pause(); }, false},
        {"not renderable", [](CGUIEntity& e) { e.SetRenderable(false); }, false},
        {"dead", [](CGUIEntity& e) { e.Kill(); }, false},
    };
    for (const SCase& c : cases)
    {
        // Runs first in the update pass, so a killed cover is dead but not yet deleted.
        auto* hook = new CHook();
        Manager().AddEntity(hook);
        CRecordingWidget* button = Add("button", 10, 0, 0, 100, 100);
        CRecordingWidget* cover = Add("cover", 15, 0, 0, 100, 100);
        m_Session.MoveMouse(50, 50);
        m_Session.Step();
        // The change is made inside the update pass of the frame that also carries the press. The
        // cover was still a plain widget in the frame before.
        hook->onUpdate = [&c, cover]() { c.make(*cover); };
        m_Session.Press(KEY_LBUTTON);
        m_Session.Step();
        EXPECT_EQ(button->m_bLeftDown, !c.covers) << c.what;
        m_Session.Release(KEY_LBUTTON);
        hook->Kill();
        button->Kill();
        cover->Kill();
        m_Session.Step();
    }
}

TEST_F(GUIEntityTest, HiddenWidgetStillTakesTheMouse)
{
    CRecordingWidget* button = Add("button", 10, 0, 0, 100, 100);
    button->Hide();
    m_Session.MoveMouse(50, 50);
    m_Session.Step();
    m_Session.Press(KEY_LBUTTON);
    // Hiding stops a widget from covering others, as the table above shows, but not from being hit
    // itself.
    EXPECT_EQ(Frame(), (Heard{"button over", "button press"}));
}

TEST_F(GUIEntityTest, WidgetPausedWhileHoveredAndPressedKeepsItsFlags)
{
    CRecordingWidget* button = Add("button", 10, 0, 0, 100, 100);
    m_Session.MoveMouse(50, 50);
    m_Session.Step();
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    button->Pause();
    m_Session.MoveMouse(300, 300);
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_TRUE(button->m_bHovered);
    EXPECT_TRUE(button->m_bLeftDown);
    button->Resume();
    // Hover is compared with where the mouse is now, so it catches up after the pause. The release
    // passed while the widget was paused and is not made up for here.
    EXPECT_EQ(Frame(), (Heard{"button out"}));
}

TEST_F(GUIEntityTest, RectangleSetBeforeThePositionIsCentredOnIt)
{
    CGUIEntity widget;
    widget.SetRect(0, 0, 100, 20);
    EXPECT_FALSE(widget.m_Rect.bClean);
    // The first SetPosition moves the rectangle's centre to the position: 400 - 50 = 350 and 300 -
    // 10 = 290. Callers therefore set the size first and the place second.
    widget.SetPosition(400, 300);
    EXPECT_EQ(widget.m_Rect.x1, 350);
    EXPECT_EQ(widget.m_Rect.y1, 290);
    EXPECT_EQ(widget.m_Rect.x2, 450);
    EXPECT_EQ(widget.m_Rect.y2, 310);
}

TEST_F(GUIEntityTest, RectangleCentredAfterPlacingSurroundsThePosition)
{
    CGUIEntity widget;
    widget.SetPosition(400, 300);
    widget.SetRectCentered(100, 20);
    EXPECT_EQ(widget.m_Rect.x1, 350);
    EXPECT_EQ(widget.m_Rect.y1, 290);
    EXPECT_EQ(widget.m_Rect.x2, 450);
    EXPECT_EQ(widget.m_Rect.y2, 310);
}

TEST_F(GUIEntityTest, ChildWidgetsRectangleFollowsItsMovingParent)
{
    QLMFramework::CEntity parent;
    CGUIEntity widget;
    widget.SetParent(&parent);
    widget.SetRect(0, 0, 10, 10);
    widget.SetPosition(20, 0);
    // The parent moves last and nothing more is called on the widget. Its world position becomes
    // 120, 100, and half of 10 taken off gives 115, 95.
    parent.SetPosition(100, 100);
    EXPECT_EQ(widget.m_Rect.x1, 115);
    EXPECT_EQ(widget.m_Rect.y1, 95);
}

TEST_F(GUIEntityTest, RightAndBottomEdgesAreOutsideTheRectangle)
{
    struct SCase
    {
        float x, y;
        bool hit;
    };
    const SCase cases[] = {
        {10, 20, true},  {59.9f, 39.9f, true}, {60, 30, false},
        {30, 40, false}, {9.9f, 30, false},    {30, 19.9f, false},
    };
    CGUIEntity widget;
    // The rectangle runs from 10 to 60 and from 20 to 40. The left and top edges belong to it, so
    // two rectangles that share an edge are not both hit on it.
    widget.SetRect(10, 20, 50, 20);
    for (const SCase& c : cases)
        EXPECT_EQ(widget.HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST_F(GUIEntityTest, ProcessWideListFollowsConstructionAndDestruction)
{
    // Other widgets may already be listed, so the test counts from here. New ones are appended in
    // the order of construction.
    const std::size_t before = CGUIEntity::GetAll().size();
    {
        CGUIEntity first, second;
        ASSERT_EQ(CGUIEntity::GetAll().size(), before + 2);
        EXPECT_EQ(CGUIEntity::GetAll()[before], &first);
        EXPECT_EQ(CGUIEntity::GetAll()[before + 1], &second);
    }
    EXPECT_EQ(CGUIEntity::GetAll().size(), before);

    CRecordingWidget* killed = Add("killed", 10, 0, 0, 10, 10);
    m_Session.Step();
    killed->Kill();
    m_Session.Step();
    // The search compares pointer values and does not look into the widget, which may no longer
    // exist after the step.
    EXPECT_EQ(std::find(CGUIEntity::GetAll().begin(), CGUIEntity::GetAll().end(), killed),
              CGUIEntity::GetAll().end());
}

} // namespace
