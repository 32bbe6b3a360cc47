#include "world/TerrainEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/sound/Track.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Camp.h"
#include "objects/PreciousStone.h"
#include "objects/Tools.h"
#include "objects/Totem.h"
#include "objects/Well.h"
#include "platform/HeadlessCore.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr unsigned kSeed = 30;
// The camp's illness clock goes round every 900 seconds; each check makes somebody ill only now and
// then, so a few dozen checks are bound to.
constexpr float kIllnessCheckSeconds = 900.0f;
constexpr int kMostIllnessChecks = 40;

// The starting island as a new game opens it, with the random draws seeded and hints off.
class LandmarksOnAPreparedIslandTest : public QLMTest::CSeededIslandGameTest<kSeed>
{
protected:
    bool OnScreen(const CVector& cell)
    {
        return m_pWorld->IsPointOnScreen(CVector(cell.x * 20.0f, cell.y * 20.0f));
    }

    // The grass tufts on the camp's rack in the last picture: quads of the tuft's size from its
    // texture.
    int GrassTufts()
    {
        const CSprite* tuft = m_Session.Engine().m_pResourceManager->GetSprite("CampGrass");
        if (!tuft)
            return -1;
        const std::vector<SQuad> quads = m_Session.Core().GetQuads();
        return static_cast<int>(
            std::count_if(quads.begin(), quads.end(),
                          [tuft](const SQuad& quad)
                          {
                              return quad.tex == tuft->GetTexture() &&
                                     std::fabs(quad.v[2].x - quad.v[0].x - tuft->GetWidth()) < 0.5f &&
                                     std::fabs(quad.v[2].y - quad.v[0].y - tuft->GetHeight()) < 0.5f;
                          }));
    }

    // The ripples a dripping building shows now.
    static int Ripples(const CEntity& building)
    {
        return static_cast<int>(std::count_if(building.m_Children.begin(), building.m_Children.end(),
                                              [](const CEntity* child) {
                                                  return dynamic_cast<const CSkinWellEntity*>(child) &&
                                                         !child->m_bDead;
                                              }));
    }
};

TEST_F(LandmarksOnAPreparedIslandTest, WellsDripToolsCalledByHandTurnUpWhereThereIsRoomAndSkinsMoveOnlyUnseen)
{
    // Both buildings keep two droplets in the air; the quicker first one lands after 0.7 s, is
    // replaced and leaves a ripple.
    for (const std::int32_t kind : {WELL, WATER_TOWER})
    {
        SCOPED_TRACE(kind);
        auto* building = dynamic_cast<CDrippingEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, kind));
        ASSERT_NE(building, nullptr);
        m_Session.Step();
        const std::vector<CDropletEntity*> first = building->GetDroplets();
        ASSERT_EQ(first.size(), 2u);
        const float landed = GameSecondsUntil([&] { return Ripples(*building) > 0; }, 2.0f);
        EXPECT_NEAR(landed, 0.7f, 0.07f);
        const std::vector<CDropletEntity*>& now = building->GetDroplets();
        ASSERT_EQ(now.size(), 2u);
        EXPECT_EQ(std::count(first.begin(), first.end(), now[0]) +
                      std::count(first.begin(), first.end(), now[1]),
                  1)
            << "one droplet replaced";
    }

    // The axe lies hidden at its two places in the woods until it is revealed: then it shows at one
    // of them with its golden burst.
    CToolsEntity* axe = m_pWorld->FindToolsById(TOOLS_AX);
    ASSERT_NE(axe, nullptr);
    ASSERT_TRUE(axe->m_bHidden);
    axe->RelocateRandomly();
    EXPECT_FALSE(axe->m_bHidden);
    EXPECT_TRUE(axe->m_Cell == CVector(60.0f, 34.0f) || axe->m_Cell == CVector(112.0f, 34.0f));
    EXPECT_TRUE(axe->IsAppearing());
    EXPECT_GT(GameSecondsUntil([axe] { return !axe->IsAppearing(); }, 4.0f), 1.0f)
        << "the burst burns out by itself";

    // With the pick's own places walled in it turns up near the middle of the island instead.
    CToolsEntity* pick = m_pWorld->FindToolsById(TOOLS_PICK);
    ASSERT_NE(pick, nullptr);
    for (const CVector& place : pick->m_SpawnPositions)
        ASSERT_TRUE(m_pWorld->SetCellKind(place, IMPASSABILITY));
    pick->RelocateRandomly();
    ASSERT_FALSE(pick->m_bHidden);
    EXPECT_LE(std::fabs(pick->m_Cell.x - 101.0f), 12.0f);
    EXPECT_LE(std::fabs(pick->m_Cell.y - 76.0f), 12.0f);
    EXPECT_TRUE(m_pWorld->IsBlockVacant(static_cast<int>(pick->m_Cell.x), static_cast<int>(pick->m_Cell.y)) ||
                pick->IsAppearing());

    // The skins by the village stay while the player looks at them and move once out of view.
    ASSERT_FALSE(m_pWorld->m_Skins.empty());
    CSkinesEntity* skins = m_pWorld->m_Skins.front();
    const CVector pile = skins->m_Cell;
    ASSERT_TRUE(OnScreen(pile));
    CTimer* timer = QLMTest::FirstLiveChild<CTimer>(*skins);
    ASSERT_NE(timer, nullptr);
    const auto comeDue = [&]
    {
        timer->SetTime(timer->m_fDuration - 0.01f);
        m_Session.Step();
    };
    comeDue();
    EXPECT_EQ(skins->m_Cell, pile) << "in view";
    m_pWorld->SetScrollOffset(CVector(0.0f, 0.0f));
    ASSERT_FALSE(OnScreen(pile));
    comeDue();
    EXPECT_NE(skins->m_Cell, pile);
    EXPECT_FALSE(OnScreen(skins->m_Cell));
}

TEST_F(LandmarksOnAPreparedIslandTest,
       TheFirstTotemWaitsForItsStonesThenLeadsItsVisitorToItsGameOnOrdersGivenByHand)
{
    CObject* site = QLMTest::BuildNearMiddle(*m_pWorld, TOTEM_1_BASIS_2);
    ASSERT_NE(site, nullptr);
    site->StartConstruction(TOTEM_1);
    const CVector cell = site->m_Cell;
    std::vector<CPuzzlePartEntity*> stones;
    for (CPuzzlePartEntity* stone : m_pWorld->m_PuzzleParts)
        if (stone->m_nTotem == 1)
            stones.push_back(stone);
    ASSERT_EQ(stones.size(), 3u);

    // A builder works until one stone is missing: the work stalls and the builder says why.
    for (std::size_t i = 0; i + 1 < stones.size(); ++i)
        stones[i]->MarkFound();
    CHumanEntity* builder = AddPersonNear(cell + CVector(0.0f, 4.0f), 25.0f, true);
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(builder->AddCommand(std::make_unique<SHumanCommand>(HumanRules::kOrder, BUILD_STATE, cell)));
    EXPECT_GE(GameSecondsUntil([builder] { return builder->GetIdea() == "IdeasNoJewel"; }, 30.0f), 0.0f);
    EXPECT_EQ(site->m_pBuildProgress->Building, 0.0f);
    EXPECT_FALSE(m_pProfile->GetLevelProgress(61)->open);

    // The last stone found, the stage goes up: the game is open, the next totem's stones count and
    // the first totem's stones leave the island.
    stones.back()->MarkFound();
    CObject* totem = nullptr;
    for (int step = 0; step < 100 && !totem; ++step)
    {
        std::string idea;
        totem = site->BuildStep(0.05f, idea);
        ASSERT_TRUE(idea.empty()) << idea;
    }
    ASSERT_NE(totem, nullptr);
    EXPECT_EQ(totem->GetKind(), TOTEM_1);
    EXPECT_TRUE(m_pProfile->GetLevelProgress(61)->open);
    EXPECT_EQ(m_pProfile->GetTotem(), 2);
    EXPECT_TRUE(std::none_of(m_pWorld->m_PuzzleParts.begin(), m_pWorld->m_PuzzleParts.end(),
                             [](const CPuzzlePartEntity* stone) { return stone->m_nTotem == 1; }));

    // A person sent to the finished totem walks there and the island is left for its game.
    CPlayScreen* game = GetGameDataManager().m_pGameController;
    ASSERT_NE(game, nullptr);
    builder->ClearCommands();
    ASSERT_TRUE(
        builder->AddCommand(std::make_unique<SHumanCommand>(HumanRules::kOrder, PLAY_TOTEM_STATE, cell)));
    EXPECT_GE(GameSecondsUntil([game] { return game->m_pTerrainScreen == nullptr; }, 60.0f), 0.0f);
}

TEST_F(LandmarksOnAPreparedIslandTest, APersonSentByHandLightsTheCampAndItsIllnessClockRunsOnAfterLoading)
{
    auto* camp = dynamic_cast<CCampEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, CAMP));
    ASSERT_NE(camp, nullptr);
    m_pWorld->CenterViewOn(CVector(camp->m_fX, camp->m_fY));
    m_pProfile->m_Cargo.AddGrass(7 - m_pProfile->m_Cargo.GetGrass());
    m_Session.Step();
    EXPECT_EQ(GrassTufts(), 5) << "the rack holds five";
    EXPECT_FALSE(camp->HasFire());

    // A person sent to the camp walks there and lights it.
    CHumanEntity* person = AddPersonNear(camp->m_Cell + CVector(0.0f, 5.0f), 25.0f, true);
    ASSERT_NE(person, nullptr);
    ASSERT_TRUE(
        person->AddCommand(std::make_unique<SHumanCommand>(HumanRules::kOrder, FIRE_CAMP, camp->m_Cell)));
    EXPECT_GE(GameSecondsUntil([camp] { return camp->HasFire(); }, 60.0f), 0.0f);
    ASSERT_NE(camp->m_pAmbientTrack, nullptr);
    EXPECT_EQ(camp->m_pAmbientTrack->GetName(), "FireCamp");
    m_pProfile->m_Cargo.AddGrass(-4);
    m_Session.Step();
    EXPECT_EQ(GrassTufts(), 3);

    // Saved with its clock at 850 seconds, the loaded camp burns at once and checks for illness 50
    // seconds later.
    ASSERT_NE(camp->GetIllnessTimer(), nullptr);
    camp->GetIllnessTimer()->SetTime(850.0f);
    const std::string save = m_Session.Folder() + "camp.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(save));
    ASSERT_TRUE(m_pWorld->LoadFromFile(save));
    m_Session.Step();
    auto* loaded = dynamic_cast<CCampEntity*>(m_pWorld->FindObjectOfKind(CAMP));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->HasFire());
    CTimer* clock = loaded->GetIllnessTimer();
    ASSERT_NE(clock, nullptr);
    EXPECT_NEAR(clock->m_fTime, 850.0f, 0.1f);
    const auto ill = [this]
    {
        return std::count_if(m_pWorld->m_Humans.begin(), m_pWorld->m_Humans.end(),
                             [](const CHumanEntity* h) { return h->IsIll(); });
    };
    ASSERT_EQ(ill(), 0);
    SetFrameSeconds(0.1f);
    const float check = GameSecondsUntil([clock] { return clock->m_fTime < 10.0f; }, 60.0f);
    EXPECT_NEAR(check, 50.0f, 0.5f);
    // A check draws for each person in turn and makes the first unlucky one ill. The island's
    // animals draw from the same numbers, so which check that is depends on the island: the clock
    // is brought round again until one check does.
    for (int checks = 1; ill() == 0 && checks < kMostIllnessChecks; ++checks)
    {
        clock->SetTime(kIllnessCheckSeconds - 0.05f);
        m_Session.Step();
    }
    EXPECT_EQ(ill(), 1);
}

} // namespace
