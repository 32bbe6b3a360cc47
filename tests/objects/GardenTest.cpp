/*
 * Runs gardens, ovens and mills on a headless engine and checks how they grow, bake and grind
 * against game time, and how they write themselves to and read themselves from XML. ProductionTest
 * writes the resource files, boots the engine, registers one prototype for each kind and opens an
 * island; Place then builds an object and steps one frame. A test sets counts or advances the
 * clock and reads the result from getters, from the quads of the last picture or from the saved
 * child element. Most timings are pinned by looking one half-second frame before the change and
 * again on it.
 */
#include "objects/Garden.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/Track.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/Animation.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "objects/GameIsland.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "ui/PanelSmileEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;

// A white animation of four 8 x 8 frames at two frames a second, on a texture of the same name.
std::string AnimationScript(const std::string& name)
{
    // Four frames of 8 pixels lie side by side, 4 x 8 = 32, so the width must grow with the frame
    // count or frame width written in the script below.
    QLMTest::WriteWhiteTexture("data/Texture/" + name + ".png", 32, 8);
    return "Texture " + name + " { filename = \"data\\Texture\\" + name + ".png\" }\n" + "Animation " + name +
           " { texture = " + name + " rect = 0, 0, 8, 8 hotspot = 0, 0 frames = 4 fps = 2 }\n";
}

// A running game on an island of 40 x 30 cells with the prototypes of the garden, the oven and the
// mill, each one cell and drawn as "Building", and "MillWork" as a quarter-second tone. The smoke
// and fire files emit for 5 seconds, the sprays without end. Frames last half a second, so timers
// end on whole frames.
class ProductionTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr float kDt = 0.5f;
    // A prototype's id is this base plus its kind, in SetUp and in Place alike, so a kind is
    // enough to find the prototype again.
    static constexpr std::int32_t kFirstPrototype = 97000;

    // The files are written before the boot, because the engine is pointed at main.res while it
    // starts. A fatal assertion in SetUp keeps the test body from running, so the tests can use
    // the world and the profile without checking them.
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        std::string script;
        for (const char* sprite : {"Building", "Maize_0", "Maize_1", "ToolsBagMini", "InterfaceBread"})
            script += QLMTest::WhiteSpriteScript(sprite, 16, 16, 0, 0);
        // These four names are animations and not sprites because the tests look at their frames
        // or their paused flag: Maize_2 is the ripe garden's picture, the other three belong to
        // the mill.
        for (const char* animation : {"Maize_2", "Blades", "Interior", "Wheel"})
            script += AnimationScript(animation);
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nTEXT_MEAL=\"Meal\"\nTEXT_BREAD=\"Bread\"\n");
        // Five seconds of emission is deliberately different from the 50 seconds a meal bakes, so
        // bread that came with the end of the smoke would miss the times the oven tests expect.
        QLMTest::WriteParticleFile("data/Particle/smoke_oven.psi", 5.0f);
        QLMTest::WriteParticleFile("data/Particle/fire_oven.psi", 5.0f);
        QLMTest::WriteParticleFile("data/Particle/part_spray_mill.psi", -1.0f);
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"MillWork"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));

        GameDataManager& data = GetGameDataManager();
        // m_GameData noted the size of the prototype list when the fixture was constructed, before
        // SetUp ran, so its destructor cuts off exactly what is added from here on.
        for (const std::int32_t kind : {GARTEN, OVEN, MILL})
            QLMTest::AddTestPrototype(kFirstPrototype + kind, kind, {"X"}, "Building");
        ASSERT_TRUE(data.CreateProfile("Tester", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Tester"));
        m_pProfile = data.GetActiveProfile();

        m_pWorld = QLMTest::OpenGameIsland(Manager(), &m_pController);
        m_pWorld->m_bUpdatable = false;
        // The size is given in world units: at 20 units a cell, 800 x 600 makes the 40 x 30 cells
        // that Place counts its columns in.
        m_pWorld->ResizeGrids(800, 600);
        m_Session.Step();
    }
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }

    // As the island places a finished building, on the next free column of row 10; the frame
    // after joins its timers to the entity manager's, so they count from here on.
    template <class T> T* Place(std::int32_t kind)
    {
        // Columns run 3, 6, 9 and so on, which leaves two free cells between neighbours. With 40
        // columns, numbered from 0, a single test can place 13 buildings, the last one on column
        // 39.
        m_nNextColumn += 3;
        auto* object = dynamic_cast<T*>(m_pWorld->PlaceObject(
            kFirstPrototype + kind, CVector(static_cast<float>(m_nNextColumn), 10.0f), false));
        // A wrong type and a failed placement both come out as null here. The check does not end
        // the test, so callers assert the pointer themselves before they use it.
        EXPECT_NE(object, nullptr);
        m_Session.Step();
        return object;
    }
    CGardenEntity* PlaceGarden() { return Place<CGardenEntity>(GARTEN); }
    COvenEntity* PlaceOven() { return Place<COvenEntity>(OVEN); }
    CMillEntity* PlaceMill() { return Place<CMillEntity>(MILL); }

    // Whether the last picture drew the sprite or animation of that name (each has its own texture).
    bool Drew(const char* name)
    {
        // The comparison is by texture, so it tells names apart only while no two sprites or
        // animations share one. It sees the picture of the last frame: after a change, step once
        // before asking.
        const HTEXTURE texture = Resources().GetTexture(name);
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == texture)
                return true;
        }
        return false;
    }

    static std::string HintText(const CPanelSmileEntity* hint)
    {
        // A missing hint and a hint without a detail both give an empty text, so the tables of
        // cases can write "" for no hint.
        return hint && hint->GetDetail() ? hint->GetDetail()->GetText() : "";
    }
    static std::string TrackOf(const CObject& object)
    {
        return object.m_pAmbientTrack ? object.m_pAmbientTrack->GetName() : "";
    }

    CTerrainEntity* m_pWorld = nullptr;
    CPlayScreen* m_pController = nullptr;
    // The profile belongs to the game data manager, and m_GameData clears the profiles when it is
    // destroyed, so this pointer must not be kept beyond the test.
    SPlayerProfile* m_pProfile = nullptr;

private:
    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
    // Holds the column used last, not the next one, since Place adds to it before placing.
    int m_nNextColumn = 0;
};

// The three empty fixtures add nothing to ProductionTest; they give the tests of each building a
// suite name of their own, by which they can be filtered.
class GardenTest : public ProductionTest
{
};
class OvenTest : public ProductionTest
{
};
class MillTest : public ProductionTest
{
};

// "object" with the child element and its attributes, as the island document holds it.
TiXmlElement ObjectElement(const char* child,
                           const std::vector<std::pair<const char*, const char*>>& attributes)
{
    TiXmlElement object("object");
    TiXmlElement element(child);
    for (const auto& [name, value] : attributes)
        element.SetAttribute(name, value);
    // InsertEndChild stores a copy, so the attributes have to be set before this call, and the
    // local element may go out of scope afterwards.
    object.InsertEndChild(element);
    return object;
}

// Garden -------------------------------------------------------------------------------------------

TEST_F(GardenTest, AGardenGrowsThroughItsStatesIn360SecondsAndStaysRipe)
{
    CGardenEntity* garden = PlaceGarden();
    ASSERT_NE(garden, nullptr);
    // The garden takes no updates of its own, so its growth has to come from the timer that the
    // entity manager runs.
    EXPECT_FALSE(garden->m_bUpdatable);
    struct SCheckpoint
    {
        float seconds; // since it was placed
        std::uint32_t state;
        const char* drawn; // the picture in place of the building's
        bool ripeShown;
    };
    // Each state lasts 120 seconds, so the changes fall at 120, 240 and 360. The entries at 119.5,
    // 239.5 and 359.5 are one frame earlier and prove that nothing changes too soon; the one at
    // 1000 proves that a ripe garden stays as it is.
    const SCheckpoint checkpoints[] = {
        {119.5f, 0, "Building", false}, {120.0f, 1, "Maize_0", false}, {239.5f, 1, "Maize_0", false},
        {240.0f, 2, "Maize_1", false},  {359.5f, 2, "Maize_1", false}, {360.0f, 3, "Building", true},
        {1000.0f, 3, "Building", true},
    };
    float elapsed = 0.0f;
    for (const SCheckpoint& c : checkpoints)
    {
        SCOPED_TRACE(c.seconds);
        // The checkpoints count from the placing, so only the difference to the previous one is
        // advanced, for example 120.0 - 119.5 = 0.5 seconds, a single frame.
        m_Session.Advance(c.seconds - elapsed);
        elapsed = c.seconds;
        EXPECT_EQ(garden->GetState(), c.state);
        EXPECT_EQ(garden->IsRipe(), c.state == 3);
        // The timer exists just as long as there is a next state to grow into; at state 3 it is
        // gone.
        EXPECT_EQ(garden->GetGrowthTimer() == nullptr, c.state == 3);
        EXPECT_TRUE(Drew(c.drawn));
        // In states 1 and 2 the maize sprite takes the place of the building's picture. In state 3
        // the building is drawn again, together with the ripe animation.
        EXPECT_EQ(Drew("Building"), c.state == 0 || c.state == 3);
        EXPECT_EQ(Drew("Maize_2"), c.ripeShown);
        EXPECT_EQ(garden->GetRipeAnimation()->m_bPaused, !c.ripeShown);
    }

    garden->ResetGrowth();
    // This frame draws the reset garden and lets its new timer join the entity manager's, so that
    // the 120 seconds advanced below are counted in full.
    m_Session.Step();
    EXPECT_EQ(garden->GetState(), 0u);
    ASSERT_NE(garden->GetGrowthTimer(), nullptr);
    EXPECT_FALSE(Drew("Maize_2"));
    m_Session.Advance(120.0f);
    EXPECT_EQ(garden->GetState(), 1u);
}

TEST_F(GardenTest, AGardenLoadedWithAStateAboveRipeIsRipeWithoutATimerAndIgnoresItsTime)
{
    CGardenEntity* garden = PlaceGarden();
    ASSERT_NE(garden, nullptr);
    // States above 3 are brought down to 3, so 5 reads as ripe. The time of 50 has no timer to go
    // to and is left out when the garden is saved again.
    ASSERT_TRUE(garden->LoadFromXml(ObjectElement("garden", {{"state", "5"}, {"time", "50"}})));
    EXPECT_TRUE(garden->IsRipe());
    EXPECT_EQ(garden->GetGrowthTimer(), nullptr);
    EXPECT_EQ(QLMTest::SavedChild(*garden, "garden"), "state=3");
    // Not even a damaged clock counts against a ripe garden.
    EXPECT_TRUE(garden->LoadFromXml(ObjectElement("garden", {{"state", "4"}, {"time", "1e30"}})));
    m_Session.Step();
    EXPECT_TRUE(Drew("Maize_2"));
}

TEST_F(GardenTest, AGardenSavedMidGrowthGrowsOnFromItsClock)
{
    CGardenEntity* saved = PlaceGarden();
    ASSERT_NE(saved, nullptr);
    // 220 seconds are the 120 of state 0 and 100 of state 1, and the saved time is that of the
    // current state alone, hence time=100 and not 220.
    m_Session.Advance(220.0f);
    TiXmlElement element("object");
    ASSERT_TRUE(saved->SaveToXml(element));
    EXPECT_EQ(QLMTest::SavedChild(*saved, "garden"), "state=1 time=100");

    CGardenEntity* loaded = PlaceGarden();
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->LoadFromXml(element));
    // The loaded clock's timer joins the entity manager's in this frame and counts from the next.
    m_Session.Step();
    // 100 saved seconds and 19.5 more make 119.5, one frame short of the change; the next half
    // second completes the 120.
    m_Session.Advance(19.5f);
    EXPECT_EQ(loaded->GetState(), 1u);
    m_Session.Advance(0.5f);
    EXPECT_EQ(loaded->GetState(), 2u);
}

// Oven ---------------------------------------------------------------------------------------------

TEST_F(OvenTest, OvenCountsNeverFallBelowNoneAndTheirHintsShowWhatWaits)
{
    COvenEntity* oven = PlaceOven();
    ASSERT_NE(oven, nullptr);
    struct SCase
    {
        std::int32_t meal, bread;
        std::int32_t storedMeal, storedBread;
        const char* mealHint; // empty for none
        const char* breadHint;
    };
    // The meal in the fire is not counted in the hint.
    const SCase cases[] = {
        {1, 0, 1, 0, "", ""},
        {3, 1, 3, 1, "2*Meal", "1*Bread"},
        {-4, -1, 0, 0, "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.meal) + " meal, " + std::to_string(c.bread) + " bread");
        oven->SetMealCount(c.meal);
        oven->SetBreadCount(c.bread);
        EXPECT_EQ(oven->GetMealCount(), c.storedMeal);
        EXPECT_EQ(oven->GetBreadCount(), c.storedBread);
        EXPECT_EQ(HintText(oven->GetMealHint()), c.mealHint);
        EXPECT_EQ(HintText(oven->GetBreadHint()), c.breadHint);
    }

    // The hints are drawn over their sprites at their places on the oven.
    oven->SetMealCount(0);
    oven->SetBreadCount(2);
    CPanelSmileEntity* hint = oven->GetBreadHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_FLOAT_EQ(hint->m_fX, 0.0f);
    EXPECT_FLOAT_EQ(hint->m_fY, 66.0f);
    // The picture is made anew in this frame; without it Drew would still look at the quads from
    // before the bread was set.
    m_Session.Step();
    EXPECT_TRUE(Drew("InterfaceBread"));

    oven->SetBreadCount(oven->GetBreadCount() - 1);
    EXPECT_EQ(HintText(oven->GetBreadHint()), "1*Bread");
    oven->SetBreadCount(oven->GetBreadCount() - 1);
    EXPECT_EQ(oven->GetBreadHint(), nullptr) << "taking the last bread removes its hint";
    m_Session.Step();
    EXPECT_FALSE(Drew("InterfaceBread"));
}

// The bread once came when the smoke's emission ran out on the particle clock, which took 0.03 s a
// frame, so longer frames baked slower. At 0.7 s the bakings do not end on whole frames: each
// hands the time beyond it to the next meal.
TEST_F(OvenTest, ThreeMealsAreBakedBackToBackInFiftyGameSecondsEachEvenAtLongFrames)
{
    constexpr float kFrame = 0.7f;
    // The longer frame replaces the fixture's half second for this test and is set before the oven
    // is placed, so all of its frames are alike.
    m_Session.SetDt(kFrame);
    COvenEntity* oven = PlaceOven();
    ASSERT_NE(oven, nullptr);
    oven->SetMealCount(3);
    EXPECT_EQ(HintText(oven->GetMealHint()), "2*Meal");
    m_Session.Step();
    CParticleEntityEx* smoke = oven->GetSmoke();
    CParticleEntityEx* fire = oven->GetFire();
    ASSERT_NE(smoke, nullptr);
    ASSERT_NE(fire, nullptr);
    struct SBake
    {
        float seconds; // since the meals went in
        std::int32_t mealLeft;
        const char* mealHint;
        const char* breadHint;
    };
    // At 0.7 seconds a frame the breads come after 72, 143 and 215 frames, at 50.4, 100.1 and
    // 150.5 seconds. An oven that dropped the 0.4 seconds left over from the first meal would need
    // 72 frames again and deliver the second at 100.8, outside the window of one frame checked
    // below.
    const SBake bakes[] = {
        {50.0f, 2, "1*Meal", "1*Bread"}, {100.0f, 1, "", "2*Bread"}, {150.0f, 0, "", "3*Bread"}};
    // Starts at one frame, not at zero, because the Step that lit the fire already counted toward
    // the first meal.
    float elapsed = kFrame;
    std::int32_t bread = 0;
    for (const SBake& bake : bakes)
    {
        SCOPED_TRACE(bake.seconds);
        // The limit of 200 seconds ends the loop if no bread comes; the checks after it then fail,
        // and the test does not run for ever.
        while (oven->GetBreadCount() == bread && elapsed < 200.0f)
        {
            EXPECT_EQ(oven->GetSmoke(), smoke) << "the fire burns on from one meal to the next";
            EXPECT_FALSE(smoke->m_bDead);
            m_Session.Step();
            elapsed += kFrame;
        }
        EXPECT_GE(elapsed, bake.seconds);
        EXPECT_LT(elapsed, bake.seconds + kFrame);
        ++bread;
        EXPECT_EQ(oven->GetBreadCount(), bread);
        EXPECT_EQ(oven->GetMealCount(), bake.mealLeft);
        EXPECT_EQ(HintText(oven->GetMealHint()), bake.mealHint);
        EXPECT_EQ(HintText(oven->GetBreadHint()), bake.breadHint);
    }
    EXPECT_EQ(oven->GetSmoke(), nullptr) << "no meal left to bake";
    // The oven no longer hands out its smoke and fire, so the pointers taken at the start show
    // that the entities were really ended and not merely forgotten, which would leave them
    // burning.
    EXPECT_TRUE(smoke->m_bDead);
    EXPECT_TRUE(fire->m_bDead);
    // Further frames with no meal must neither light the fire again nor turn out a fourth bread.
    m_Session.Step(2);
    EXPECT_EQ(oven->GetSmoke(), nullptr);
    EXPECT_EQ(oven->GetBreadCount(), 3);
}

TEST_F(OvenTest, AnOvenSavedMidBakingFinishesTheMealInTheTimeLeftAndAnOldDocumentBakesItAfresh)
{
    COvenEntity* saved = PlaceOven();
    ASSERT_NE(saved, nullptr);
    saved->SetMealCount(2);
    m_Session.Advance(30.0f);
    TiXmlElement element("object");
    ASSERT_TRUE(saved->SaveToXml(element));
    // The bread count is written under the name Patty, and time holds the seconds the current meal
    // has baked, not those it still needs.
    EXPECT_EQ(QLMTest::SavedChild(*saved, "oven"), "Meal=2 Patty=0 time=30");

    struct SCase
    {
        const char* name;
        TiXmlElement document;
        float secondsLeft;
    };
    // Both documents hold two meals. With time=30 the first needs 50 - 30 = 20 more seconds;
    // without a time attribute the baking starts at zero and takes all 50.
    const SCase cases[] = {{"saved 30 seconds into the baking", element, 20.0f},
                           {"saved before the oven kept its clock",
                            ObjectElement("oven", {{"Meal", "2"}, {"Patty", "0"}}), 50.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        COvenEntity* loaded = PlaceOven();
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(loaded->LoadFromXml(c.document));
        // Stops one frame before the bread is due, after 19.5 or 49.5 seconds, so the single Step
        // below has to bring it.
        m_Session.Advance(c.secondsLeft - kDt);
        EXPECT_EQ(loaded->GetBreadCount(), 0);
        EXPECT_NE(loaded->GetSmoke(), nullptr) << "the loaded oven's fire is lit again";
        m_Session.Step();
        EXPECT_EQ(loaded->GetBreadCount(), 1);
        EXPECT_EQ(loaded->GetMealCount(), 1);
    }
}

// Mill ---------------------------------------------------------------------------------------------

// Whether the mill's animations and sprays move (or all stand still).
void ExpectWorking(CMillEntity& mill, bool working)
{
    // The assertions in this helper leave only the helper, not the calling test. It returns void
    // because gtest's fatal assertions demand that.
    for (const CAnimEntity* animation : {mill.GetBlades(), mill.GetInterior(), mill.GetWheel()})
    {
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->m_bPaused, !working);
    }
    ASSERT_EQ(mill.GetSprays().size(), 2u);
    for (const CParticleEntity* spray : mill.GetSprays())
    {
        EXPECT_EQ(spray->m_bPaused, !working);
        // A resting mill's sprays are hidden as well as paused, since paused particles alone would
        // still stand in the picture.
        EXPECT_EQ(spray->m_bHidden, !working);
    }
}

TEST_F(MillTest, AMillGrindsAWheatEvery25SecondsAndALateDeliveryDoesNotDelayTheCycle)
{
    CMillEntity* mill = PlaceMill();
    ASSERT_NE(mill, nullptr);
    ExpectWorking(*mill, false);
    EXPECT_EQ(mill->GetWorkTimer(), nullptr);
    EXPECT_EQ(TrackOf(*mill), "");

    // The first wheat starts the timer, the animations and the sound at once inside SetWheatCount,
    // before another frame has run.
    mill->SetWheatCount(mill->GetWheatCount() + 1);
    ASSERT_NE(mill->GetWorkTimer(), nullptr);
    ExpectWorking(*mill, true);
    EXPECT_EQ(TrackOf(*mill), "MillWork");
    // The new timer counts from the frame after the delivery.
    m_Session.Step();
    m_Session.Advance(10.0f);
    // The pointer is kept to show that the second wheat leaves the running timer in place; a
    // restarted one would be another object or show a time below 10.
    CTimer* cycle = mill->GetWorkTimer();
    mill->SetWheatCount(mill->GetWheatCount() + 1);
    EXPECT_EQ(mill->GetWorkTimer(), cycle);
    EXPECT_FLOAT_EQ(cycle->m_fTime, 10.0f);

    // 10 + 14.5 = 24.5 seconds since the first delivery, one frame before the meal. Had the second
    // delivery restarted the cycle, the meal would come ten seconds later.
    m_Session.Advance(14.5f);
    EXPECT_EQ(mill->GetMealCount(), 0);
    m_Session.Advance(0.5f);
    EXPECT_EQ(mill->GetMealCount(), 1) << "25 seconds after the first delivery";
    EXPECT_EQ(mill->GetWheatCount(), 1);
    EXPECT_EQ(HintText(mill->GetMealHint()), "1*Meal");
    ExpectWorking(*mill, true);

    // The second cycle begins as soon as the first ends, so its 25 seconds are counted from the
    // first meal without an extra frame for a new timer.
    m_Session.Advance(24.5f);
    EXPECT_EQ(mill->GetMealCount(), 1);
    m_Session.Advance(0.5f);
    EXPECT_EQ(mill->GetMealCount(), 2);
    EXPECT_EQ(mill->GetWheatCount(), 0);
    EXPECT_EQ(HintText(mill->GetMealHint()), "2*Meal");
    EXPECT_EQ(mill->GetWorkTimer(), nullptr);
    ExpectWorking(*mill, false);
    EXPECT_EQ(TrackOf(*mill), "");

    // Taking meal away goes through the same setter, and a count of zero removes the hint. Unlike
    // the oven, the mill shows each of its meals in the hint.
    mill->SetMealCount(mill->GetMealCount() - 2);
    EXPECT_EQ(mill->GetMealHint(), nullptr);
}

TEST_F(MillTest, ASecondMillNeitherStopsNorHurriesTheFirstMillsWheel)
{
    CMillEntity* first = PlaceMill();
    CMillEntity* second = PlaceMill();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto frames = [](const CMillEntity& mill)
    {
        std::vector<int> shown;
        for (const CAnimEntity* animation : {mill.GetBlades(), mill.GetInterior(), mill.GetWheel()})
            shown.push_back(animation->GetAnimation()->GetFrame());
        return shown;
    };
    const std::vector<int> standing{0, 0, 0};

    // Two frames a second: one a step, from the first step on. Shared animations would show the
    // idle mill the working one's frames, and step twice as fast while both work.
    first->SetWheatCount(1);
    m_Session.Step(3);
    // Three steps move the first mill from frame 0 to frame 3, the last of four. Two more wrap it
    // round to 0 and then 1, while the second mill, started later, reaches 2.
    EXPECT_EQ(frames(*first), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(frames(*second), standing);

    second->SetWheatCount(1);
    m_Session.Step(2);
    EXPECT_EQ(frames(*first), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(frames(*second), (std::vector<int>{2, 2, 2}));

    // The stopped wheel holds its frame.
    first->SetWheatCount(0);
    m_Session.Step(1);
    EXPECT_EQ(frames(*first), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(frames(*second), (std::vector<int>{3, 3, 3}));
    // The mill must own a copy of the animation: the resource manager's object is shared by
    // whoever asks for it by name, and pausing or stepping it would reach the other mills.
    EXPECT_NE(first->GetWheel()->GetAnimation(), Resources().GetAnimation("Wheel"));
}

TEST_F(MillTest, AMillUnlocksTheSlidingBoardGameOnlyWhileAGameRuns)
{
    SLevelProgress* game = m_pProfile->GetLevelProgress(MAGIC_PLACE_TAILS);
    // The entry has to exist and be locked beforehand, otherwise finding it open after the placing
    // would prove nothing.
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->open);
    ASSERT_NE(PlaceMill(), nullptr);
    EXPECT_TRUE(game->open);
    EXPECT_NE(m_pController->m_pTerrainScreen, nullptr) << "the island is not left for the game";

    // Locked again by hand, so that the second mill has something it could open. The frame after
    // Kill is needed before the game data manager has no controller any more.
    game->open = false;
    m_pController->Kill();
    m_Session.Step();
    ASSERT_EQ(GetGameDataManager().m_pGameController, nullptr);
    ASSERT_NE(PlaceMill(), nullptr);
    EXPECT_FALSE(game->open);
}

// The island document ------------------------------------------------------------------------------

TEST_F(ProductionTest, EachBuildingReadsBackWhatItWrote)
{
    struct SCase
    {
        const char* name;
        std::int32_t kind;
        std::function<void(CObject&)> set;
        const char* child;
        const char* written;
    };
    // A garden that still grows writes its time, a ripe one does not. The oven's time is 0 because
    // no frame runs between setting the meals and saving, and the mill writes its two counts
    // without any clock.
    const SCase cases[] = {
        {"a garden sown 30 seconds ago", GARTEN, [this](CObject&) { m_Session.Advance(30.0f); }, "garden",
         "state=0 time=30"},
        {"a ripe garden", GARTEN, [](CObject& o) { dynamic_cast<CGardenEntity&>(o).SetState(3); }, "garden",
         "state=3"},
        {"an oven", OVEN,
         [](CObject& o)
         {
             dynamic_cast<COvenEntity&>(o).SetMealCount(3);
             dynamic_cast<COvenEntity&>(o).SetBreadCount(2);
         },
         "oven", "Meal=3 Patty=2 time=0"},
        {"a mill", MILL,
         [](CObject& o)
         {
             dynamic_cast<CMillEntity&>(o).SetWheatCount(4);
             dynamic_cast<CMillEntity&>(o).SetMealCount(1);
         },
         "mill", "Wheat=4 Meal=1"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CObject* saved = Place<CObject>(c.kind);
        ASSERT_NE(saved, nullptr);
        c.set(*saved);
        TiXmlElement element("object");
        ASSERT_TRUE(saved->SaveToXml(element));
        EXPECT_EQ(QLMTest::SavedChild(*saved, c.child), c.written);

        CObject* loaded = Place<CObject>(c.kind);
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(loaded->LoadFromXml(element));
        // The loaded building is compared before another frame runs, so growing timers cannot move
        // the text away from what was written.
        EXPECT_EQ(QLMTest::SavedChild(*loaded, c.child), c.written);
    }
}

TEST_F(ProductionTest, ADamagedElementFailsTheLoadAndANegativeCountIsNone)
{
    struct SCase
    {
        const char* name;
        std::int32_t kind;
        const char* child;
        std::vector<std::pair<const char*, const char*>> attributes;
        bool loads;
        const char* kept; // what the building writes afterwards
    };
    // A refused oven or mill keeps nothing, not even the counts that were readable: Meal=2 without
    // a bread count leaves Meal=0. A garden takes its state before it looks at the time, so a bad
    // clock leaves state=1 with the time at 0. Negative counts are accepted as 0, and a document
    // without the building's element loads and changes nothing.
    const SCase cases[] = {
        {"a negative state", GARTEN, "garden", {{"state", "-1"}}, false, "state=0 time=0"},
        {"a clock beyond reason",
         GARTEN,
         "garden",
         {{"state", "1"}, {"time", "1e30"}},
         false,
         "state=1 time=0"},
        {"no state", GARTEN, "garden", {{"time", "30"}}, false, "state=0 time=0"},
        {"no bread", OVEN, "oven", {{"Meal", "2"}}, false, "Meal=0 Patty=0"},
        {"negative oven counts", OVEN, "oven", {{"Meal", "-4"}, {"Patty", "-1"}}, true, "Meal=0 Patty=0"},
        {"a negative baking time",
         OVEN,
         "oven",
         {{"Meal", "1"}, {"Patty", "0"}, {"time", "-5"}},
         false,
         "Meal=0 Patty=0"},
        {"more wheat than an island holds",
         MILL,
         "mill",
         {{"Wheat", "2000000"}, {"Meal", "1"}},
         false,
         "Wheat=0 Meal=0"},
        {"negative wheat", MILL, "mill", {{"Wheat", "-3"}, {"Meal", "2"}}, true, "Wheat=0 Meal=2"},
        {"no mill element", MILL, "other", {}, true, "Wheat=0 Meal=0"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CObject* object = Place<CObject>(c.kind);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->LoadFromXml(ObjectElement(c.child, c.attributes)), c.loads);
        // The name follows from the kind and not from c.child, because the last case reads an
        // element called "other" while the mill still writes "mill".
        const char* written = c.kind == GARTEN ? "garden" : c.kind == OVEN ? "oven" : "mill";
        EXPECT_EQ(QLMTest::SavedChild(*object, written), c.kept);
    }
}

} // namespace
