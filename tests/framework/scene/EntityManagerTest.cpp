/*
 * Checks the order in which the entity manager takes in, updates, draws and deletes entities, and
 * how its screen stack and path lookup behave. Entities that log their calls write into one global
 * list, and a test compares that list with the exact sequence it expects. A frame deletes the
 * dead, then updates the entities listed before it, then draws, newcomers included. Hooks on
 * update and deletion let a test change the scene in the middle of a frame.
 */
#include "framework/scene/EntityManager.h"

#include "framework/scene/Entity.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using QLMFramework::CEntity;
using QLMFramework::EntityManager;

// The list outlives the fixtures, so the setup clears it before a test logs anything.
std::vector<std::string> g_Events;

// Writes what happens to it into g_Events.
class CLoggingEntity : public CEntity
{
public:
    explicit CLoggingEntity(const std::string& name) { SetName(name); }
    ~CLoggingEntity() override
    {
        g_Events.push_back("delete " + m_sName);
        // The hook runs while the manager is still sweeping, which is how a test kills other
        // entities in the middle of a deletion.
        if (onDelete)
            onDelete();
    }
    void Update(float) override
    {
        g_Events.push_back("update " + m_sName);
        if (onUpdate)
            onUpdate();
    }
    void Render() override { g_Events.push_back("render " + m_sName); }
    void OnActivate() override { g_Events.push_back("activate " + m_sName); }
    void OnDeactivate() override { g_Events.push_back("deactivate " + m_sName); }
    void OnAdded() override { g_Events.push_back("added " + m_sName); }

    std::function<void()> onUpdate;
    std::function<void()> onDelete;
};

class EntityManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Events.clear();
        ASSERT_TRUE(m_Session.Boot());
        m_pManager = m_Session.Engine().m_pEntityManager;
    }
    // The manager owns the entity from here on and deletes it. Until the next frame the entity is
    // only pending.
    CLoggingEntity* Add(const std::string& name, float layer = 0, float depth = 0)
    {
        auto* e = new CLoggingEntity(name);
        e->SetLayer(layer);
        e->SetDepth(depth);
        m_pManager->AddEntity(e);
        return e;
    }
    // The events of one more frame.
    std::vector<std::string> Frame()
    {
        // Clearing first drops what was logged between frames, such as the "added" lines, so the
        // result holds this frame alone.
        g_Events.clear();
        m_Session.Step();
        return g_Events;
    }

    QLMTest::CHeadlessSession m_Session;
    EntityManager* m_pManager = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(EntityManagerTest, NewcomersAreDrawnAtOnceAndUpdatedFromTheNextFrame)
{
    CLoggingEntity* a = Add("a");
    a->onUpdate = [this, a]()
    {
        if (!m_pManager->FindEntityByPath("b"))
        {
            Add("b");
            a->onUpdate = nullptr;
        }
    };
    // The notice of being added comes from AddEntity itself, before any frame has run.
    EXPECT_EQ(g_Events, (Events{"added a"}));
    EXPECT_EQ(Frame(), (Events{"render a"}));
    EXPECT_EQ(Frame(), (Events{"update a", "added b", "render a", "render b"}));
    EXPECT_EQ(Frame(), (Events{"update a", "update b", "render a", "render b"}));
}

TEST_F(EntityManagerTest, TheDeadLeaveThePictureAtOnceAndAreDeletedNextFrame)
{
    CLoggingEntity* a = Add("a");
    CLoggingEntity* b = Add("b", 1);
    auto* child = new CLoggingEntity("c");
    child->SetParent(b);
    m_pManager->AddEntity(child);
    m_Session.Step();

    b->onUpdate = [b]() { b->Kill(); };
    // The child comes after b in the list but is not updated, since it died along with b earlier
    // in the same frame.
    EXPECT_EQ(Frame(), (Events{"update a", "update b", "render a"}));
    EXPECT_EQ(Frame(), (Events{"delete b", "delete c", "update a", "render a"}));
    EXPECT_EQ(m_pManager->GetEntities(), (std::vector<CEntity*>{a}));
    EXPECT_EQ(m_pManager->GetRenderList(), (std::vector<CEntity*>{a}));
}

TEST_F(EntityManagerTest, WhatADeletionKillsGoesInTheSameSweepAfterItsPlaceAndInTheNextBefore)
{
    CLoggingEntity* before = Add("before");
    CLoggingEntity* dying = Add("dying");
    CLoggingEntity* after = Add("after");
    Add("alive");
    m_Session.Step();

    // The sweep goes through the list from front to back. When "dying" is deleted, "before" has
    // already been passed and waits for the next frame, while "after" still lies ahead and goes at
    // once.
    dying->onDelete = [before, after]()
    {
        before->Kill();
        after->Kill();
    };
    dying->Kill();
    // Killed while still pending, this entity is missed by the first sweep and deleted in the
    // next, without being updated or drawn in between.
    Add("pending")->Kill();
    EXPECT_EQ(Frame(), (Events{"delete dying", "delete after", "update alive", "render alive"}));
    EXPECT_EQ(Frame(), (Events{"delete before", "delete pending", "update alive", "render alive"}));
    EXPECT_EQ(m_pManager->GetEntities().size(), 1u);
    EXPECT_EQ(m_pManager->GetRenderList().size(), 1u);
}

TEST_F(EntityManagerTest, DrawsByLayerThenSummedDepth)
{
    Add("top", 20, 0);
    Add("deep", 10, 2);
    Add("shallow", 10, 1);
    CLoggingEntity* parent = Add("parent", 10, 5);
    auto* child = new CLoggingEntity("child");
    // The child's depth adds to its parent's, 5 + 1 = 6, which puts it behind all others of layer
    // 10 in drawing order. It is given no layer itself and is drawn in its parent's.
    child->SetDepth(1);
    child->SetParent(parent);
    m_pManager->AddEntity(child);
    Add("under", 5, 100);

    g_Events.clear();
    m_Session.Step();
    std::vector<std::string> renders;
    for (const std::string& e : g_Events)
    {
        if (e.rfind("render ", 0) == 0)
            renders.push_back(e.substr(7));
    }
    EXPECT_EQ(renders, (Events{"under", "shallow", "deep", "parent", "child", "top"}));

    // A layer change re-sorts the next picture.
    parent->SetLayer(30);
    // Updates keep the order of adding whatever the layers are. Only the drawing changes: layer 30
    // now comes after "top" at 20, and the child moves along with its parent.
    EXPECT_EQ(Frame(), (Events{"update top", "update deep", "update shallow", "update parent", "update child",
                               "update under", "render under", "render shallow", "render deep", "render top",
                               "render parent", "render child"}));
}

TEST_F(EntityManagerTest, PausedParentsStopUpdatesHiddenOnesDoNot)
{
    CLoggingEntity* paused = Add("paused");
    CLoggingEntity* hidden = Add("hidden");
    auto* pausedChild = new CLoggingEntity("pausedChild");
    auto* hiddenChild = new CLoggingEntity("hiddenChild");
    // The extra depth fixes the drawing order of the two that stay visible.
    pausedChild->SetDepth(1);
    pausedChild->SetParent(paused);
    hiddenChild->SetParent(hidden);
    m_pManager->AddEntity(pausedChild);
    m_pManager->AddEntity(hiddenChild);
    m_Session.Step();
    paused->Pause();
    hidden->Hide();
    // Pausing stops updates for the entity and its child but leaves both in the picture; hiding
    // does the reverse.
    EXPECT_EQ(Frame(),
              (Events{"update hidden", "update hiddenChild", "render paused", "render pausedChild"}));
}

TEST_F(EntityManagerTest, TheScreenStackTellsWhoLosesAndWhoGainsTheTop)
{
    CLoggingEntity* menu = Add("menu");
    CLoggingEntity* dialog = Add("dialog");
    CLoggingEntity* other = Add("other");
    g_Events.clear();

    m_pManager->RemoveScreen(menu);
    EXPECT_TRUE(g_Events.empty()) << "an empty stack tells no one";

    m_pManager->PushScreen(menu);
    m_pManager->PushScreen(dialog);
    // Removing the top tells it first and then wakes the screen below.
    m_pManager->RemoveScreen(dialog);
    EXPECT_EQ(g_Events, (Events{"activate menu", "deactivate menu", "activate dialog", "deactivate dialog",
                                "activate menu"}));

    g_Events.clear();
    m_pManager->PushScreen(dialog);
    // Here the screen removed lies below the top. It is told a second time that it is inactive,
    // while the dialog stays on top and hears nothing.
    m_pManager->RemoveScreen(menu);
    EXPECT_EQ(g_Events, (Events{"deactivate menu", "activate dialog", "deactivate menu"}));
    EXPECT_EQ(m_pManager->GetScreenStack(), (std::list<CEntity*>{dialog}));

    g_Events.clear();
    m_pManager->RemoveScreen(other);
    EXPECT_EQ(g_Events, (Events{"deactivate other"})) << "told even though it was never on the stack";
    EXPECT_EQ(m_pManager->GetScreenStack(), (std::list<CEntity*>{dialog}));
}

TEST_F(EntityManagerTest, KillingTheTopScreenActivatesTheOneBelowWithoutDeactivatingTheDead)
{
    CLoggingEntity* menu = Add("menu");
    CLoggingEntity* dialog = Add("dialog");
    CLoggingEntity* hint = Add("hint");
    // The entities must be listed by now, because the sweep that follows deletes listed ones only.
    m_Session.Step();
    m_pManager->PushScreen(menu);
    m_pManager->PushScreen(hint);
    m_pManager->PushScreen(dialog);
    dialog->Kill();
    hint->Kill();
    // Each dead screen leaves the stack just before its deletion, and the one below is activated
    // even when it is dead itself: hint is woken and then deleted in the same sweep. The order is
    // that of the list, where dialog comes before hint.
    EXPECT_EQ(Frame(), (Events{"activate hint", "delete dialog", "activate menu", "delete hint",
                               "update menu", "render menu"}));
    EXPECT_EQ(m_pManager->GetScreenStack(), (std::list<CEntity*>{menu}));
}

TEST_F(EntityManagerTest, FindsAndKillsByPathAmongListedEntitiesOnly)
{
    CLoggingEntity* menu = Add("menu");
    auto* ok = new CLoggingEntity("ok");
    ok->SetParent(menu);
    m_pManager->AddEntity(ok);
    auto* unnamed = new CLoggingEntity("");
    m_pManager->AddEntity(unnamed);
    EXPECT_EQ(m_pManager->FindEntityByPath("menu"), nullptr) << "still pending";
    m_Session.Step();

    // A path joins the names from the parent down with dots, and upper and lower case differ. An
    // empty path finds nothing, even with an unnamed entity in the list.
    EXPECT_EQ(m_pManager->FindEntityByPath("menu.ok"), ok);
    EXPECT_EQ(m_pManager->FindEntityByPath("menu.OK"), nullptr);
    EXPECT_EQ(m_pManager->FindEntityByPath(""), nullptr);

    m_pManager->KillEntityByPath("menu.ok");
    EXPECT_FALSE(ok->IsAlive());
    EXPECT_TRUE(menu->IsAlive());
    // Paths that match nothing are ignored, and the empty one must not hit the unnamed entity.
    m_pManager->KillEntityByPath("nothing");
    m_pManager->KillEntityByPath("");
    EXPECT_TRUE(unnamed->IsAlive());

    auto* pending = new CLoggingEntity("pending");
    m_pManager->AddEntity(pending);
    // Killing through the manager passes over an entity that is still pending, unlike a call to
    // its own Kill.
    m_pManager->KillEntity(pending);
    EXPECT_TRUE(pending->IsAlive());
    m_pManager->KillEntity(menu);
    EXPECT_FALSE(menu->IsAlive());
}

TEST_F(EntityManagerTest, ShutdownDeletesListedAndPendingEntities)
{
    Add("listed");
    m_Session.Step();
    Add("pending");
    g_Events.clear();
    m_Session.Shutdown();
    // Listed entities are deleted before pending ones, and no other notice is sent on the way.
    EXPECT_EQ(g_Events, (Events{"delete listed", "delete pending"}));
}

} // namespace
