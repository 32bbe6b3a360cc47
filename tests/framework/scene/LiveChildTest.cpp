/*
 * Checks that a reference to a child yields the entity only while that same entity is alive and in
 * the right place in the tree. Looking for a pointer in the parent's list is not enough, because a
 * new entity may occupy a deleted one's address. The first test forces that case with storage that
 * is used again; the second follows one child through a move to another parent and its death.
 */
#include "framework/scene/LiveChild.h"

#include "framework/scene/EntityRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

namespace
{

using QLMFramework::CEntity;
using QLMFramework::CEntityRef;

// Room for one entity, so that a newcomer takes the very address of one deleted before it, as the
// allocator may do in the game at any time.
class CReusedPlace
{
public:
    CReusedPlace() = default;
    // A copy would hold a pointer into the other object's storage, and both would destroy the same
    // entity.
    CReusedPlace(const CReusedPlace&) = delete;
    CReusedPlace& operator=(const CReusedPlace&) = delete;
    ~CReusedPlace() { Delete(); }

    CEntity* Make(CEntity* parent)
    {
        // The storage holds one entity at a time, so the old one must be destroyed before the new
        // one is built over it.
        Delete();
        m_pEntity = new (m_Storage) CEntity();
        m_pEntity->SetParent(parent);
        return m_pEntity;
    }
    void Delete()
    {
        // The destructor is called directly because the storage is a member and was not allocated
        // with new.
        if (m_pEntity)
            m_pEntity->~CEntity();
        // Clearing the pointer makes a second Delete, or the destructor after a Delete, do
        // nothing.
        m_pEntity = nullptr;
    }

private:
    alignas(CEntity) unsigned char m_Storage[sizeof(CEntity)];
    CEntity* m_pEntity = nullptr;
};

// Compares addresses alone, so it cannot tell a newcomer from the entity that was there before.
bool ListsTheAddress(const CEntity& parent, const CEntity* entity)
{
    return std::find(parent.m_Children.begin(), parent.m_Children.end(), entity) != parent.m_Children.end();
}

// Entities in these tests live outside any engine: deleting one is what the manager's sweep does.
TEST(LiveChildTest, AHeldChildDeletedAndReplacedAtItsAddressIsNoLongerLive)
{
    CEntity root;
    CEntity parent;
    parent.SetParent(&root);
    CReusedPlace place;
    CEntity* held = place.Make(&parent);
    const CEntityRef<CEntity> ref(held);
    ASSERT_EQ(LiveChild(parent, ref), held);
    ASSERT_EQ(LiveDescendant(root, ref), held);

    place.Delete();
    CEntity* newcomer = place.Make(&parent);
    // Without the same address the checks below would prove nothing about reuse.
    ASSERT_EQ(newcomer, held);
    ASSERT_TRUE(ListsTheAddress(parent, held)) << "a search by address takes the newcomer for the held child";

    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(ref.GetUndeleted(), nullptr);
    EXPECT_EQ(LiveChild(parent, ref), nullptr);
    EXPECT_FALSE(IsLiveChild(parent, ref));
    EXPECT_EQ(LiveDescendant(root, ref), nullptr);
    EXPECT_FALSE(IsLiveDescendant(root, ref));
    // IsSet tells that the reference was given an entity, not that the entity still exists.
    EXPECT_TRUE(ref.IsSet());
    EXPECT_EQ(LiveChild(parent, CEntityRef<CEntity>(newcomer)), newcomer) << "held afresh, it is live";
}

TEST(LiveChildTest, AChildIsLiveOnlyWhileAliveUnderItsParent)
{
    CEntity root, parent, other;
    parent.SetParent(&root);
    CEntity child;
    child.SetParent(&parent);
    const CEntityRef<CEntity> ref(&child);
    EXPECT_EQ(LiveChild(root, ref), nullptr) << "a grandchild is no child";
    EXPECT_EQ(LiveDescendant(root, ref), &child);
    EXPECT_EQ(LiveDescendant(other, ref), nullptr);

    // The reference itself is not changed by the move; the answers follow the child's present
    // parent.
    child.SetParent(&other);
    EXPECT_EQ(LiveChild(parent, ref), nullptr) << "moved to another parent";
    EXPECT_EQ(LiveChild(other, ref), &child);
    EXPECT_EQ(LiveDescendant(root, ref), nullptr);

    child.Kill();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(LiveChild(other, ref), nullptr);
    EXPECT_EQ(ref.GetUndeleted(), &child) << "killed, it waits for the sweep";

    // An empty reference is accepted and gives null.
    const CEntityRef<CEntity> none;
    EXPECT_FALSE(none.IsSet());
    EXPECT_EQ(LiveChild(root, none), nullptr);
    EXPECT_EQ(LiveDescendant(root, none), nullptr);
}

} // namespace
