#pragma once

#include "framework/scene/EntityManager.h"
#include "islandgen/IslandGenerator.h"
#include "objects/Animals.h"
#include "support/HeadlessSession.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <string>

namespace QLMTest
{

// A booted headless engine with the game's data lists of the repository's data folder and one empty
// island world in the entity manager.
class CIslandFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot());
        // The lists append to the process-wide game data: load them once per test program.
        static std::string error;
        static const bool loaded = QLMIslandGen::LoadGameData(VELMORIN_DATA_DIR, error);
        ASSERT_TRUE(loaded) << error;
        // The gopher points outlive every world.
        QLMFramework::ClearGopherSpawnPoints();
        m_pWorld = new QLMFramework::CTerrainEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pWorld);
    }

    CHeadlessSession m_Session;
    QLMFramework::CTerrainEntity* m_pWorld = nullptr;
};

} // namespace QLMTest
