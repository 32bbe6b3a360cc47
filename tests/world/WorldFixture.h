#pragma once

#include "framework/scene/EntityManager.h"
#include "support/HeadlessSession.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <string>

namespace QLMTest
{

// A booted headless engine holding one island world, with the core's log in the temporary folder.
class CWorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot());
        m_Session.Core().System_SetState(QLMPlatform::CORE_LOGFILE, LogPath());
        m_pWorld = new QLMFramework::CTerrainEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pWorld);
    }

    std::string LogPath() const { return m_Session.Folder() + "app.log"; }
    std::string Log() const { return ReadFile(LogPath()); }

    CHeadlessSession m_Session;
    QLMFramework::CTerrainEntity* m_pWorld = nullptr;
};

} // namespace QLMTest
