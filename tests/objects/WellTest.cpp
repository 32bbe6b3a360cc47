#include "objects/Well.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/Track.h"
#include "gamedata/Enums.h"
#include "objects/GameIsland.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "world/AmbientSound.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// What tells the well and the water tower apart.
struct SBuilding
{
    const char* name;
    std::int32_t kind;
    CVector dropletStart;
    float fallDistance;
    // Where a droplet that falls for a second is half a second after it set off.
    float halfwayY;
    float shortestFall;
    float longestFall;
    CVector rippleAt;
    float rippleScale;
};

const SBuilding kBuildings[] = {
    {"well", WELL, {-38.0f, -50.0f}, 75.0f, 37.5f, 0.9f, 1.1f, {-38.0f, 30.0f}, 1.0f},
    {"water tower", WATER_TOWER, {50.0f, -92.0f}, 140.0f, 70.0f, 0.8f, 1.0f, {50.0f, 62.0f}, 0.5f},
};

// A running game on an island of 40 x 30 cells with the prototypes of the well and the water tower,
// one cell each, and "FlowWater" as a quarter-second tone. Frames last an eighth of a second, so
// every time below falls on a whole frame.
class WellTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr float kDt = 0.125f;
    static constexpr std::int32_t kFirstPrototype = 98000;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        std::string script;
        for (const char* sprite : {"Building", "WellDroplet", "WellSkin"})
            script += QLMTest::WhiteSpriteScript(sprite, 8, 8, 4, 4);
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"FlowWater"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        m_Session.Core().Random_Seed(7);
        for (const SBuilding& building : kBuildings)
            QLMTest::AddTestPrototype(kFirstPrototype + building.kind, building.kind, {"X"}, "Building");
        ASSERT_NE(QLMTest::StartTestPlayer("Tester"), nullptr);
        m_pWorld = QLMTest::OpenGameIsland(Manager());
        m_pWorld->m_bUpdatable = false;
        m_pWorld->ResizeGrids(800, 600);
        m_Session.Step();
    }
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // As the island places the finished building, on the next free column of row 10. The frame
    // after lets its droplets join the entity manager: their fall starts from here.
    CDrippingEntity* Place(const SBuilding& building)
    {
        m_nNextColumn += 3;
        auto* object = dynamic_cast<CDrippingEntity*>(m_pWorld->PlaceObject(
            kFirstPrototype + building.kind, CVector(static_cast<float>(m_nNextColumn), 10.0f), false));
        EXPECT_NE(object, nullptr);
        m_Session.Step();
        return object;
    }
    void StepSeconds(float seconds) { m_Session.Step(static_cast<int>(seconds / kDt + 0.5f)); }

    // The ripples of the building that have not removed themselves.
    static std::vector<CSkinWellEntity*> Ripples(CEntity& building)
    {
        std::vector<CSkinWellEntity*> ripples;
        for (CEntity* child : building.m_Children)
        {
            if (auto* ripple = dynamic_cast<CSkinWellEntity*>(child); ripple && !ripple->m_bDead)
                ripples.push_back(ripple);
        }
        return ripples;
    }
    // A landed droplet's replacement is added behind those still falling and may be given the
    // landed one's memory, so only the first droplets, before the replacements, are still the
    // ones that were falling before.
    static bool InAir(const CDrippingEntity& building, const CDropletEntity* droplet, std::size_t landings)
    {
        const std::vector<CDropletEntity*>& droplets = building.GetDroplets();
        const auto falling = droplets.begin() + static_cast<std::ptrdiff_t>(droplets.size() - landings);
        return std::find(droplets.begin(), falling, droplet) != falling;
    }

    CTerrainEntity* m_pWorld = nullptr;

private:
    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
    int m_nNextColumn = 0;
};

TEST_F(WellTest, TheFirstDropletsLandAfterSevenTenthsAndOneSecondEachLeavingARipple)
{
    struct SCheckpoint
    {
        float seconds; // since the building was placed
        std::size_t ripples;
        bool slowInAir;  // the droplet that falls for a second
        bool quickInAir; // the one that falls for 0.7 seconds
        // The slow droplet's height below its start; null where it is not looked at.
        float SBuilding::*slowY;
    };
    const SCheckpoint checkpoints[] = {
        {0.5f, 0, true, true, &SBuilding::halfwayY},
        {0.625f, 0, true, true, nullptr},
        {0.75f, 1, true, false, nullptr},
        {1.0f, 1, true, false, &SBuilding::fallDistance},
        {1.125f, 2, false, false, nullptr},
    };
    for (const SBuilding& building : kBuildings)
    {
        SCOPED_TRACE(building.name);
        CDrippingEntity* dripping = Place(building);
        ASSERT_NE(dripping, nullptr);
        ASSERT_EQ(dripping->GetDroplets().size(), 2u);
        CDropletEntity* slow = dripping->GetDroplets()[0];
        CDropletEntity* quick = dripping->GetDroplets()[1];
        CSpriteEntity* slowSprite = slow->GetSprite();
        for (const CDropletEntity* droplet : {slow, quick})
        {
            EXPECT_EQ(droplet->m_pParent, dripping);
            EXPECT_FLOAT_EQ(droplet->m_fX, building.dropletStart.x);
            EXPECT_FLOAT_EQ(droplet->m_fY, building.dropletStart.y);
            ASSERT_NE(droplet->GetSprite(), nullptr);
            EXPECT_FLOAT_EQ(droplet->GetSprite()->m_fY, 0.0f);
        }

        float elapsed = 0.0f;
        for (const SCheckpoint& checkpoint : checkpoints)
        {
            SCOPED_TRACE(checkpoint.seconds);
            StepSeconds(checkpoint.seconds - elapsed);
            elapsed = checkpoint.seconds;
            EXPECT_EQ(dripping->GetDroplets().size(), 2u);
            EXPECT_EQ(InAir(*dripping, slow, checkpoint.ripples), checkpoint.slowInAir);
            EXPECT_EQ(InAir(*dripping, quick, checkpoint.ripples), checkpoint.quickInAir);
            if (checkpoint.slowY)
            {
                EXPECT_FLOAT_EQ(slowSprite->m_fY, building.*checkpoint.slowY);
            }
            const std::vector<CSkinWellEntity*> ripples = Ripples(*dripping);
            ASSERT_EQ(ripples.size(), checkpoint.ripples);
            for (const CSkinWellEntity* ripple : ripples)
            {
                EXPECT_FLOAT_EQ(ripple->m_fX, building.rippleAt.x);
                EXPECT_FLOAT_EQ(ripple->m_fY, building.rippleAt.y);
                EXPECT_FLOAT_EQ(ripple->GetScaleX(), building.rippleScale);
                EXPECT_FLOAT_EQ(ripple->GetScaleY(), building.rippleScale);
            }
        }
    }
}

// Over a dozen seconds: every droplet that lands is replaced by one falling the building's
// distance for a time of its range, never two in a frame, and each landing leaves one ripple.
TEST_F(WellTest, EachLandedDropletIsReplacedByOneOfTheBuildingsFallTimes)
{
    for (const SBuilding& building : kBuildings)
    {
        SCOPED_TRACE(building.name);
        CDrippingEntity* dripping = Place(building);
        ASSERT_NE(dripping, nullptr);
        std::vector<CDropletEntity*> before = dripping->GetDroplets();
        int replaced = 0;
        for (int frame = 0; frame < 96; ++frame)
        {
            m_Session.Step();
            const std::vector<CDropletEntity*>& now = dripping->GetDroplets();
            ASSERT_EQ(now.size(), 2u);
            int added = 0;
            for (const CDropletEntity* droplet : now)
            {
                if (std::find(before.begin(), before.end(), droplet) != before.end())
                    continue;
                ++added;
                const CAnimationEffector* fall = droplet->GetEffector();
                ASSERT_NE(fall, nullptr);
                EXPECT_GE(fall->m_fDuration, building.shortestFall);
                EXPECT_LE(fall->m_fDuration, building.longestFall);
                EXPECT_FLOAT_EQ(droplet->GetSprite()->m_fY, 0.0f) << "starts at the spout";
            }
            EXPECT_LE(added, 1) << "frame " << frame;
            replaced += added;
            // A ripple made in this frame has not started to widen yet.
            const std::vector<CSkinWellEntity*> ripples = Ripples(*dripping);
            EXPECT_EQ(std::count_if(ripples.begin(), ripples.end(),
                                    [](const CSkinWellEntity* ripple)
                                    { return ripple->GetEffector()->m_fTime == 0.0f; }),
                      added)
                << "frame " << frame;
            before = now;
        }
        // The two first droplets and about ten replacements land in twelve seconds.
        EXPECT_GE(replaced, 10);
    }
}

TEST_F(WellTest, TwoDropletsLandingInOneFrameAreReplacedInTwoFrames)
{
    for (const SBuilding& building : kBuildings)
    {
        SCOPED_TRACE(building.name);
        CDrippingEntity* dripping = Place(building);
        ASSERT_NE(dripping, nullptr);
        CDropletEntity* slow = dripping->GetDroplets()[0];
        CDropletEntity* quick = dripping->GetDroplets()[1];

        m_Session.SetDt(1.5f);
        m_Session.Step();
        m_Session.SetDt(kDt);
        EXPECT_FALSE(InAir(*dripping, slow, 1)) << "the first of the list goes first";
        EXPECT_TRUE(InAir(*dripping, quick, 1));
        EXPECT_TRUE(quick->IsFinished());
        EXPECT_EQ(Ripples(*dripping).size(), 1u);

        m_Session.Step();
        EXPECT_FALSE(InAir(*dripping, quick, 2));
        EXPECT_EQ(dripping->GetDroplets().size(), 2u);
        EXPECT_EQ(Ripples(*dripping).size(), 2u);
    }
}

TEST_F(WellTest, ARippleWidensFadesAndRemovesItselfAfterTwoAndAHalfSeconds)
{
    auto* pond = new CEntity();
    Manager().AddEntity(pond);
    auto* ripple = new CSkinWellEntity();
    ripple->SetParent(pond);
    Manager().AddEntity(ripple);
    m_Session.Step();
    ASSERT_EQ(ripple->m_Children.size(), 1u);
    const CEntity* sprite = ripple->m_Children.front();

    struct SLook
    {
        float seconds; // since the ripple began
        float scale;
        float alpha;
    };
    const SLook looks[] = {
        {0.0f, 0.0f, 0.0f},
        {1.0f, 0.5f, 0.5f},
        {2.0f, 1.0f, 1.0f},
        {2.25f, 1.15f, 0.5f},
    };
    float elapsed = 0.0f;
    for (const SLook& look : looks)
    {
        SCOPED_TRACE(look.seconds);
        StepSeconds(look.seconds - elapsed);
        elapsed = look.seconds;
        EXPECT_FLOAT_EQ(sprite->GetScaleX(), look.scale);
        EXPECT_FLOAT_EQ(sprite->GetScaleY(), look.scale);
        EXPECT_FLOAT_EQ(sprite->m_fAlpha, look.alpha);
    }

    StepSeconds(2.375f - elapsed);
    ASSERT_EQ(pond->m_Children.size(), 1u);
    EXPECT_FALSE(ripple->m_bDead);
    // It kills itself in the first frame past its end and is deleted in the next.
    StepSeconds(0.375f);
    EXPECT_TRUE(pond->m_Children.empty());
}

TEST_F(WellTest, OnlyTheWaterTowerGlintsAtANewPlaceEveryTwoAndAHalfSeconds)
{
    CDrippingEntity* well = Place(kBuildings[0]);
    ASSERT_NE(well, nullptr);
    for (const CEntity* child : well->m_Children)
        EXPECT_EQ(dynamic_cast<const CAmoebaEntity*>(child), nullptr);

    auto* tower = dynamic_cast<CWaterTowerEntity*>(Place(kBuildings[1]));
    ASSERT_NE(tower, nullptr);
    CAmoebaEntity* glint = tower->GetGlint();
    ASSERT_NE(glint, nullptr);
    EXPECT_EQ(glint->m_pParent, tower);
    EXPECT_FLOAT_EQ(glint->m_fX, -20.0f);
    EXPECT_FLOAT_EQ(glint->m_fY, -115.0f);

    // Each pulse: its place, brightness and size. The next one starts once it has ended, in the
    // first frame past its 2.5 seconds or, where the pulse moved after the glint, in the frame after.
    for (int pulse = 0; pulse < 4; ++pulse)
    {
        SCOPED_TRACE(pulse);
        CAnimationEffector* effector = glint->GetEffector();
        const CSpriteEntity* sprite = glint->GetSprite();
        ASSERT_NE(effector, nullptr);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(effector->m_pParent, sprite);
        EXPECT_GE(sprite->m_fX, -15.0f);
        EXPECT_LE(sprite->m_fX, 15.0f);
        EXPECT_GE(sprite->m_fY, -5.0f);
        EXPECT_LE(sprite->m_fY, 5.0f);
        const SEffectorKey* alpha = effector->FindKey(CAnimationEffector::TRACK_ALPHA, 2.0f);
        const SEffectorKey* scale = effector->FindKey(CAnimationEffector::TRACK_SCALE, 2.0f);
        ASSERT_NE(alpha, nullptr);
        ASSERT_NE(scale, nullptr);
        EXPECT_GE(alpha->m_fValue, 0.2f);
        EXPECT_LE(alpha->m_fValue, 0.9f);
        EXPECT_GE(scale->m_fValue, 0.2f);
        EXPECT_LE(scale->m_fValue, 0.5f);
        EXPECT_FLOAT_EQ(effector->m_fDuration, 2.5f);

        const float x = sprite->m_fX;
        const int frames = m_Session.StepUntil([&] { return glint->GetEffector() != effector; }, 40);
        EXPECT_GE(frames, 21);
        EXPECT_LE(frames, 22);
        EXPECT_TRUE(effector->m_bDead);
        EXPECT_NE(sprite->m_fX, x) << "a new place";
    }
}

// The building plays "FlowWater" at its place while it stands; pulling it down takes it out of the
// world's sounds and takes its water with it, leaving no entity behind.
TEST_F(WellTest, FlowWaterComesFromTheBuildingUntilItGoesWithItsWater)
{
    for (const SBuilding& building : kBuildings)
    {
        SCOPED_TRACE(building.name);
        const int entitiesBefore = CCountBase::GetCount();
        CDrippingEntity* dripping = Place(building);
        ASSERT_NE(dripping, nullptr);
        ASSERT_NE(dripping->m_pAmbientTrack, nullptr);
        EXPECT_EQ(dripping->m_pAmbientTrack->GetName(), "FlowWater");
        StepSeconds(1.5f);
        const auto flowing =
            std::find_if(m_pWorld->m_AmbientSounds.begin(), m_pWorld->m_AmbientSounds.end(),
                         [&](const auto& sound) { return sound->GetTrack() == dripping->m_pAmbientTrack; });
        ASSERT_NE(flowing, m_pWorld->m_AmbientSounds.end());
        const CAmbientSound& sound = **flowing;
        EXPECT_EQ(sound.GetEmitters(), std::vector<CEntity*>{dripping});

        std::vector<CEntity*> water(dripping->GetDroplets().begin(), dripping->GetDroplets().end());
        for (CSkinWellEntity* ripple : Ripples(*dripping))
            water.push_back(ripple);
        if (auto* tower = dynamic_cast<CWaterTowerEntity*>(dripping))
            water.push_back(tower->GetGlint());
        EXPECT_GE(water.size(), 3u);
        ASSERT_TRUE(m_pWorld->RemoveObjectAt(dripping->GetCellRef()));
        EXPECT_FALSE(sound.HasEmitters());
        for (const CEntity* entity : water)
            EXPECT_TRUE(entity->m_bDead);
        m_Session.Step(2);
        EXPECT_FALSE(sound.HasEmitters()) << "never registered again";
        EXPECT_EQ(CCountBase::GetCount(), entitiesBefore);
    }
}

} // namespace
