#include "objects/Pterodactyl.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Animals.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{

using namespace QLMFramework;

constexpr unsigned kSeed = 34;
constexpr std::int32_t kStonePoints = 3;

// The starting island as a new game opens it, hints off.
class IslandAnimalsEndToEndTest : public QLMTest::CSeededIslandGameTest<kSeed>
{
protected:
    bool IsFlying()
    {
        const auto& entities = m_Session.Engine().m_pEntityManager->GetEntities();
        return std::any_of(entities.begin(), entities.end(),
                           [](CEntity* entity)
                           { return !entity->m_bDead && dynamic_cast<CGoldPterodactylEntity*>(entity); });
    }

    // The view on the nest and the mouse over an opaque texel of its picture.
    bool PointAt(CNestPterodactlyEntity& nest)
    {
        m_pWorld->CenterViewOn(CVector(nest.m_fX, nest.m_fY));
        m_Session.Step();
        for (float dy = -20.0f; dy <= 20.0f; dy += 4.0f)
        {
            for (float dx = -30.0f; dx <= 30.0f; dx += 4.0f)
            {
                m_Session.MoveMouse(nest.GetWorldX() + dx, nest.GetWorldY() + dy);
                m_Session.Step();
                if (nest.IsMouseOver())
                    return true;
            }
        }
        return false;
    }
};

TEST_F(IslandAnimalsEndToEndTest, TheNewGamesStoneIsTakenWithAClickAndItsPointsStay)
{
    auto* nest = dynamic_cast<CNestPterodactlyEntity*>(m_pWorld->FindObjectOfKind(PTERODACTYL_NEST));
    ASSERT_NE(nest, nullptr);
    ASSERT_TRUE(nest->HasStone()) << "a new game puts a stone in every nest";
    const std::int32_t experience = m_pProfile->GetExperience();
    ASSERT_TRUE(PointAt(*nest));
    m_Session.Click(m_Session.Core().Input().GetMouseX(), m_Session.Core().Input().GetMouseY());
    m_Session.Step(2);
    EXPECT_FALSE(nest->HasStone());
    EXPECT_TRUE(IsFlying());
    EXPECT_EQ(m_pProfile->GetExperience(), experience + kStonePoints) << "counted at the click";
    const float landed = GameSecondsUntil([this] { return !IsFlying(); }, 4.0f);
    EXPECT_NEAR(landed, 2.5f, 0.1f);
    EXPECT_EQ(m_pProfile->GetExperience(), experience + kStonePoints) << "and only once";
}

TEST_F(IslandAnimalsEndToEndTest, ASaveAndLoadKeepsTheTopLeftCellAndTheGopher)
{
    // The island's corner is sea, which a gopher read at (0, 0) first used to wipe.
    const std::int32_t corner = m_pWorld->m_CellGrid.At(0, 0).kind;
    ASSERT_EQ(corner, DEEP_WATER);
    ASSERT_EQ(m_pWorld->m_Gophers.size(), 1u);
    const CGopherEntity& gopher = *m_pWorld->m_Gophers.front();
    const CVector cell = gopher.m_Cell;
    const float facing = gopher.m_fScaleX;
    const float depth = gopher.m_fDepth;
    const std::string save = m_Session.Folder() + "animals.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(save));
    ASSERT_TRUE(m_pWorld->LoadFromFile(save));
    m_Session.Step();
    EXPECT_EQ(m_pWorld->m_CellGrid.At(0, 0).kind, corner);
    ASSERT_EQ(m_pWorld->m_Gophers.size(), 1u);
    const CGopherEntity& loaded = *m_pWorld->m_Gophers.front();
    EXPECT_EQ(loaded.m_Cell, cell);
    EXPECT_EQ(loaded.m_fScaleX, facing);
    EXPECT_FLOAT_EQ(loaded.m_fDepth, depth);
    EXPECT_EQ(
        m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y)).kind,
        GOPHER);
}

} // namespace
