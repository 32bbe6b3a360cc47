/*
 * Checks that a use counter loads a resource group for its first user and frees it after the last,
 * against a real engine and resource manager. The fixture boots a headless engine from a small
 * script, and the tests compare the counts with whether the sprites are made. The counter is
 * reached through a global function and outlives each test, so every test has to leave its counts
 * at zero.
 */
#include "framework/util/ResGroupCounter.h"

#include "framework/app/Engine.h"
#include "kit/ResourceManager.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using QLMFramework::CEngine;
using QLMFramework::GetResGroupCounter;
using QLMFramework::ResourceManager;

// An engine whose resource script declares one sprite in each of groups 7 and 8.
class ResGroupCounterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string script = m_Session.Folder() + "groups.res";
        std::ofstream(script) << "Sprite Seven { resgroup = 7 }\nSprite Eight { resgroup = 8 }\n";
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [&](CEngine& engine)
            {
                engine.m_sResourceScript = script;
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
    }
    void TearDown() override
    {
        // Runs while m_Session still holds the engine, so the groups are released with their
        // manager present. Each pass takes one user away until the count is zero.
        for (int group : {0, 7, 8})
        {
            while (GetResGroupCounter().GetCount(group) > 0)
                GetResGroupCounter().Release(group);
        }
    }

    bool IsMade(const std::string& name)
    {
        // The descriptor is used without a null check, so the name must be one declared in the
        // script.
        return m_Session.Engine().m_pResourceManager->FindDescriptor(RES_SPRITE, name)->IsMade();
    }

    QLMTest::CHeadlessSession m_Session;
};

TEST_F(ResGroupCounterTest, GroupStaysMadeUntilItsLastUserReleasesIt)
{
    GetResGroupCounter().Acquire(7);
    EXPECT_TRUE(IsMade("Seven"));
    EXPECT_FALSE(IsMade("Eight"));
    GetResGroupCounter().Acquire(7);
    EXPECT_EQ(GetResGroupCounter().GetCount(7), 2);
    GetResGroupCounter().Release(7);
    EXPECT_TRUE(IsMade("Seven"));
    GetResGroupCounter().Release(7);
    EXPECT_FALSE(IsMade("Seven"));
    EXPECT_EQ(GetResGroupCounter().GetCount(7), 0);
    // Forgotten at zero: the next user loads the group again.
    GetResGroupCounter().Acquire(7);
    EXPECT_TRUE(IsMade("Seven"));
}

TEST_F(ResGroupCounterTest, ReleasingAGroupNobodyAcquiredChangesNothing)
{
    // Precache goes past the counter: the sprite is made while the count is 0. The release must
    // then neither free it nor push the count below zero.
    m_Session.Engine().m_pResourceManager->Precache(8);
    GetResGroupCounter().Release(8);
    EXPECT_TRUE(IsMade("Eight"));
    EXPECT_EQ(GetResGroupCounter().GetCount(8), 0);
}

TEST_F(ResGroupCounterTest, AcquiringGroupZeroPrecachesEveryGroup)
{
    // Group 0 stands for all groups. Groups 7 and 8 have no users of their own here, so releasing
    // 0 frees both.
    GetResGroupCounter().Acquire(0);
    EXPECT_TRUE(IsMade("Seven"));
    EXPECT_TRUE(IsMade("Eight"));
    GetResGroupCounter().Release(0);
    EXPECT_FALSE(IsMade("Seven"));
    EXPECT_FALSE(IsMade("Eight"));
}

// Uses no fixture, so no engine is booted and the counter has to keep its numbers alone.
TEST(ResGroupCounterWithoutManagerTest, CountsWithoutAResourceManager)
{
    GetResGroupCounter().Acquire(3);
    EXPECT_EQ(GetResGroupCounter().GetCount(3), 1);
    GetResGroupCounter().Release(3);
    EXPECT_EQ(GetResGroupCounter().GetCount(3), 0);
}

} // namespace
