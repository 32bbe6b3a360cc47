/*
 * Checks how an entity's world values derive from its parent chain, and how pausing, hiding,
 * killing and destroying spread through the tree. The tree tests build entities on the stack and
 * read results straight after the setters, with no frame run in between. The render list test
 * needs a booted session instead: its entities go to the manager, one frame takes them in, and
 * later changes of visibility must show in the list without another frame.
 */
#include "framework/scene/Entity.h"

#include "framework/scene/EntityManager.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace
{

using QLMFramework::CEntity;

// Entities in these tests live on the stack, outside any engine.
TEST(EntityTreeTest, WorldValuesFollowTheParentChain)
{
    CEntity parent, child, grandchild;
    child.SetParent(&parent);
    grandchild.SetParent(&child);

    // The quarter turn swings the child's offset (10, 0) round to (0, 10), which puts it at (100,
    // 110). The tolerance absorbs the rounding of a float pi / 2.
    parent.SetPosition(100, 100);
    parent.SetAngle(std::numbers::pi_v<float> / 2);
    child.SetPosition(10, 0);
    EXPECT_NEAR(child.GetWorldX(), 100.0f, 1e-4);
    EXPECT_NEAR(child.GetWorldY(), 110.0f, 1e-4);

    parent.SetAngle(0);
    parent.SetScaleX(2);
    parent.SetScaleY(3);
    // The child's own scale does not move the child itself: its offset (10, 10) is scaled by the
    // parent's (2, 3) to give (120, 130). It does count for the grandchild, through the world
    // scale (2 x 0.5, 3 x 0.5).
    child.SetScale(0.5f);
    grandchild.SetPosition(4, 4);
    child.SetPosition(10, 10);
    // The grandchild's offset is scaled by the child's world scale (1 x 1.5).
    EXPECT_FLOAT_EQ(grandchild.GetWorldX(), 100 + 20 + 4);
    EXPECT_FLOAT_EQ(grandchild.GetWorldY(), 100 + 30 + 6);
    EXPECT_FLOAT_EQ(grandchild.GetWorldScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(grandchild.GetWorldScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(grandchild.GetWorldScaleMax(), 1.5f);

    // Alpha is clamped to 0..1 when set, then multiplied down the chain: 1.7 is stored as 1 and
    // gives 0.5 x 1 = 0.5, while -0.2 ends as 0.
    parent.SetAlpha(0.5f);
    child.SetAlpha(1.7f);
    grandchild.SetAlpha(-0.2f);
    EXPECT_FLOAT_EQ(child.m_fAlpha, 1.0f);
    EXPECT_FLOAT_EQ(child.GetWorldAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(grandchild.GetWorldAlpha(), 0.0f);

    // Angles add up: 0.25 + 0.5, plus the grandchild's own 0.
    parent.SetAngle(0.25f);
    child.SetAngle(0.5f);
    EXPECT_FLOAT_EQ(grandchild.GetWorldAngle(), 0.75f);
}

TEST(EntityTreeTest, LayerZeroMeansTheParentsLayerAndDepthsAddUp)
{
    CEntity parent, inherits, own;
    inherits.SetParent(&parent);
    own.SetParent(&parent);
    parent.SetLayer(30);
    parent.SetDepth(5);
    inherits.SetDepth(1);
    // A layer other than zero replaces the parent's, so the result is 5 and not 35. Depths are
    // summed instead: 5 + 1 = 6.
    own.SetLayer(5);
    EXPECT_EQ(inherits.GetWorldLayer(), 30);
    EXPECT_EQ(own.GetWorldLayer(), 5);
    EXPECT_EQ(inherits.GetWorldDepth(), 6);
}

TEST(EntityTreeTest, SetWorldPositionUndoesOnlyTheParentsOwnScale)
{
    CEntity parent, child;
    child.SetParent(&parent);
    parent.SetPosition(100, 0);
    parent.SetScale(2);
    // The local offset is the distance from the parent divided by the parent's scale: (120 - 100)
    // / 2 = 10. The single-axis setters below work alike: (140 - 100) / 2 = 20 and 8 / 2 = 4.
    child.SetWorldPosition(120, 0);
    EXPECT_FLOAT_EQ(child.m_fX, 10);
    EXPECT_FLOAT_EQ(child.m_fY, 0);
    child.SetWorldX(140);
    child.SetWorldY(8);
    EXPECT_FLOAT_EQ(child.m_fX, 20);
    EXPECT_FLOAT_EQ(child.m_fY, 4);

    // Without a parent there is nothing to undo, so world and local coordinates are the same.
    CEntity root;
    root.SetWorldPosition(7, 9);
    EXPECT_FLOAT_EQ(root.m_fX, 7);
    EXPECT_FLOAT_EQ(root.m_fY, 9);
}

TEST(EntityTreeTest, PathsJoinNamesWithDots)
{
    CEntity menu, ok, unnamed;
    menu.SetName("menu");
    ok.SetName("ok");
    ok.SetParent(&menu);
    unnamed.SetParent(&menu);
    EXPECT_EQ(menu.GetPath(), "menu");
    EXPECT_EQ(ok.GetPath(), "menu.ok");
    // An empty name still gets its dot, so the path ends in one.
    EXPECT_EQ(unnamed.GetPath(), "menu.");
}

TEST(EntityTreeTest, ReparentingMovesToTheEndAndNullIsIgnored)
{
    CEntity a, b, first, second;
    first.SetParent(&a);
    second.SetParent(&a);
    // Setting the same parent again takes the entity out of the list and appends it, which
    // reverses the order of the two children.
    first.SetParent(&a);
    EXPECT_EQ(a.m_Children, (std::list<CEntity*>{&second, &first}));

    // A null parent leaves the link as it was; DetachFromParent is the call that makes an entity a
    // root.
    first.SetParent(nullptr);
    EXPECT_EQ(first.m_pParent, &a);
    first.SetParent(&b);
    EXPECT_EQ(a.m_Children, (std::list<CEntity*>{&second}));
    EXPECT_EQ(b.m_Children, (std::list<CEntity*>{&first}));
    first.DetachFromParent();
    EXPECT_EQ(first.m_pParent, nullptr);
    EXPECT_TRUE(b.m_Children.empty());
}

TEST(EntityTreeTest, KillReachesEveryDescendant)
{
    CEntity root, child, grandchild, other;
    child.SetParent(&root);
    grandchild.SetParent(&child);
    // Kill marks the entities dead and frees nothing, so those on the stack can still be read
    // below.
    root.Kill();
    EXPECT_FALSE(grandchild.IsAlive());
    EXPECT_FALSE(child.IsWorldUpdatable());
    EXPECT_FALSE(child.IsWorldVisible());
    EXPECT_TRUE(other.IsAlive());
}

TEST(EntityTreeTest, DestroyingAParentLeavesItsChildrenAsRoots)
{
    CEntity child;
    {
        CEntity parent;
        child.SetParent(&parent);
    }
    EXPECT_EQ(child.m_pParent, nullptr);
    {
        // The opposite order: the child dies first and must take itself out of its parent's list,
        // or the parent would keep a dangling pointer.
        CEntity parent;
        {
            CEntity shortLived;
            shortLived.SetParent(&parent);
        }
        EXPECT_TRUE(parent.m_Children.empty());
    }
}

TEST(EntityTreeTest, PausedAndHiddenAreInherited)
{
    CEntity parent, child;
    child.SetParent(&parent);
    parent.Pause();
    EXPECT_TRUE(child.IsWorldPaused());
    // The parent's pause is found by asking up the chain; the child's own flag stays untouched, so
    // resuming the parent is enough to undo it.
    EXPECT_FALSE(child.m_bPaused);
    EXPECT_FALSE(child.IsWorldUpdatable());
    parent.Resume();
    parent.Hide();
    EXPECT_TRUE(child.IsWorldHidden());
    // Hiding stops drawing but not updates.
    EXPECT_TRUE(child.IsWorldUpdatable());
    parent.ShowAndResume();
    parent.HideAndPause();
    EXPECT_TRUE(parent.m_bHidden && parent.m_bPaused);
}

TEST(EntityCountTest, EveryEntityIsCountedWhileItLives)
{
    // The count is compared with a starting value, so entities alive elsewhere do not matter.
    const int before = QLMFramework::CCountBase::GetCount();
    {
        CEntity a, b;
        EXPECT_EQ(QLMFramework::CCountBase::GetCount(), before + 2);
    }
    EXPECT_EQ(QLMFramework::CCountBase::GetCount(), before);
}

// Notices pass down the tree to every child.
struct SNotedEntity : CEntity
{
    int moved = 0, scaled = 0;
    void OnPositionChanged() override
    {
        ++moved;
        CEntity::OnPositionChanged();
    }
    void OnScaleChanged() override
    {
        ++scaled;
        CEntity::OnScaleChanged();
    }
};

TEST(EntityTreeTest, PositionAndScaleNoticesReachTheChildren)
{
    SNotedEntity parent, child;
    child.SetParent(&parent);
    parent.SetPosition(1, 2);
    parent.SetX(3);
    parent.SetWorldY(4);
    parent.SetScale(2);
    parent.SetAngle(1);
    // Three position setters make three notices, and SetPosition sends one for both axes. SetScale
    // makes one scale notice, and turning the parent adds to neither counter.
    EXPECT_EQ(child.moved, 3);
    EXPECT_EQ(child.scaled, 1);
}

class RenderRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Session.Boot()); }
    bool InRenderList(CEntity* e)
    {
        const auto& list = m_Session.Engine().m_pEntityManager->GetRenderList();
        const bool listed = std::find(list.begin(), list.end(), e) != list.end();
        // The entity's own flag must agree with the list. A mismatch fails the test here, whatever
        // answer the caller expects.
        EXPECT_EQ(listed, e->m_bInRenderList);
        return listed;
    }
    QLMTest::CHeadlessSession m_Session;
};

TEST_F(RenderRegistrationTest, HidingAParentTakesOutItsSubtreeAndShowingRestoresOnlyTheVisible)
{
    auto* manager = m_Session.Engine().m_pEntityManager;
    auto* parent = new CEntity();
    auto* child = new CEntity();
    auto* hiddenChild = new CEntity();
    auto* unrenderable = new CEntity();
    for (CEntity* e : {parent, child, hiddenChild, unrenderable})
        manager->AddEntity(e);
    unrenderable->SetRenderable(false);
    child->SetParent(parent);
    hiddenChild->SetParent(parent);
    unrenderable->SetParent(parent);
    hiddenChild->Hide();
    // One frame lets the manager take in the added entities and list those that can be drawn.
    m_Session.Step();
    EXPECT_TRUE(InRenderList(parent));
    EXPECT_TRUE(InRenderList(child));
    EXPECT_FALSE(InRenderList(hiddenChild));
    EXPECT_FALSE(InRenderList(unrenderable));

    parent->Hide();
    for (CEntity* e : {parent, child, hiddenChild, unrenderable})
        EXPECT_FALSE(InRenderList(e));

    // Showing the parent clears its own flag alone: hiddenChild is still hidden by its own, and
    // unrenderable still may not be drawn.
    parent->Show();
    EXPECT_TRUE(InRenderList(parent));
    EXPECT_TRUE(InRenderList(child));
    EXPECT_FALSE(InRenderList(hiddenChild));
    EXPECT_FALSE(InRenderList(unrenderable));
}

} // namespace
