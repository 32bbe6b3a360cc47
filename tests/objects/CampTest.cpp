/*
 * Tests the camp and the bridge in a running headless game: the grass on the camp's rack, its fire
 * with sound and particles, its illness clock, and how the bridge answers the mouse. SetUp writes
 * the pictures and scripts, boots the engine on them, adds prototypes and a player, and then opens
 * a still island. The tests place an object, change the cargo, the saved element or the people
 * around it, and read the result from drawn quads, saved attributes and entity state. Illness
 * depends on the core's random sequence, so those tests seed it right before the draw that counts.
 */
#include "objects/Camp.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/Track.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "objects/GameIsland.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr std::int32_t kUrgent = 0;
// The first two draws from 0 to 100 after this seed are both 99.
constexpr int kTwoHighDraws = 88;
// The first draw after this seed is 82, the second 100.
constexpr int kLowThenHigh = 2;

// A running game on an open island of 30 x 14 cells whose world stands still, so nothing but the
// camp draws random numbers. The camp is a 40 x 20 picture with its hot spot in the middle, a tuft
// of grass 6 x 8 with its hot spot at the top-left corner, both on textures of their own. The bridge
// covers a block of 2 x 2 cells with a picture that is opaque only in its top-left 10 x 10 texels.
// "FireCamp" is a quarter-second tone, which a lit camp starts again once it has ended.
// Frames last half a second.
class CampTest : public QLMTest::CScriptedEngineTest
{
protected:
    // Illness times in the tests are multiples of this frame, so a clock lands exactly on 900
    // seconds and a single frame after a reset reads 0.5.
    static constexpr float kDt = 0.5f;
    // A prototype's id is this base plus its kind. PlaceCamp and the bridge test form the same sum
    // again, so both places must change together.
    static constexpr std::int32_t kFirstPrototype = 98000;
    const CVector kCampCell{10.0f, 8.0f};
    const CVector kBridgeCell{20.0f, 5.0f};

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        // Starts fully clear, then fills ten texels in each of the first ten rows; a row begins at
        // y * 40. The clear rest is what lets the bridge test tell a hit on the footprint from a
        // hit on the picture.
        std::vector<std::uint32_t> bridge(40 * 40, 0x00000000u);
        for (int y = 0; y < 10; ++y)
            std::fill_n(bridge.begin() + y * 40, 10, 0xFFFFFFFFu);
        QLMTest::WritePng("Bridge.png", 40, 40, bridge.data());
        QLMTest::WriteTextFile("data/Resource/main.res",
                               PersonScript() + QLMTest::WhiteSpriteScript("Camp", 40, 20, 20, 10) +
                                   QLMTest::WhiteSpriteScript("CampGrass", 6, 8, 0, 0) +
                                   QLMTest::WhiteSpriteScript("PartFireCamp", 4, 4, 2, 2) +
                                   "Texture Bridge { filename = \"Bridge.png\" }\n"
                                   "Sprite Bridge { texture = Bridge rect = 0, 0, 40, 40 }\n");
        QLMTest::WriteParticleFile("data/Particle/fire_camp.psi", -1.0f);
        // The pictures, the resource script and the particle file are written before this, because
        // the engine is given the script's name while it boots.
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"FireCamp"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));

        QLMTest::AddTestPrototype(kFirstPrototype + CAMP, CAMP, {"X"}, "Camp");
        // Two rows of two marks make the footprint. Placed at column 20, row 5, it takes columns
        // 20 and 21 and rows 5 and 6.
        QLMTest::AddTestPrototype(kFirstPrototype + BRIDGE, BRIDGE, {"X0", "00"}, "Bridge");
        m_pProfile = QLMTest::StartTestPlayer("Tester");
        ASSERT_NE(m_pProfile, nullptr);

        m_pWorld = QLMTest::OpenGameIsland(Manager());
        m_pWorld->m_bUpdatable = false;
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(14, std::string(30, '.')));
        m_Session.Step();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // As the island places the finished camp; the frame after joins its timer to the running ones.
    CCampEntity* PlaceCamp(const CVector& cell)
    {
        // The cast gives null for an object of another class. A function that returns a value
        // cannot use ASSERT, so this only records the failure and callers check the pointer again
        // before using it.
        auto* camp = dynamic_cast<CCampEntity*>(m_pWorld->PlaceObject(kFirstPrototype + CAMP, cell, false));
        EXPECT_NE(camp, nullptr);
        m_Session.Step();
        return camp;
    }

    // An adult woman who does nothing by herself: paused, she neither walks nor draws.
    CHumanEntity* AddIdlePerson(const CVector& cell)
    {
        CHumanEntity* person = QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, 25.0f, false);
        person->Pause();
        return person;
    }

    // The top-left and bottom-right corners of the quads drawn from the named texture, and their
    // colour, in the last picture.
    struct SDrawn
    {
        std::vector<std::pair<CVector, CVector>> corners;
        std::vector<std::uint32_t> colours;
    };
    SDrawn DrawnFrom(const char* texture)
    {
        // Quads are told apart by texture handle, which works because the sprites in the script
        // have textures of their own. The matches keep their drawing order, and the grass test
        // relies on that when it compares tufts by index.
        const HTEXTURE wanted = m_Session.Engine().m_pResourceManager->GetTexture(texture);
        SDrawn drawn;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex != wanted)
                continue;
            // Vertex 0 is the top-left corner and vertex 2 the one diagonally opposite. The colour
            // is read from vertex 0 alone.
            drawn.corners.emplace_back(CVector(quad.v[0].x, quad.v[0].y), CVector(quad.v[2].x, quad.v[2].y));
            drawn.colours.push_back(quad.v[0].col);
        }
        return drawn;
    }

    static std::string TrackOf(const CObject& object)
    {
        // An object without a track gives an empty string, so a silent camp can be compared in the
        // same way as a burning one.
        return object.m_pAmbientTrack ? object.m_pAmbientTrack->GetName() : "";
    }

    CTerrainEntity* m_pWorld = nullptr;
    SPlayerProfile* m_pProfile = nullptr;

private:
    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
};

// "object" with a "camp" child of those attributes, as the island document holds it.
TiXmlElement CampElement(const std::vector<std::pair<const char*, const char*>>& attributes)
{
    TiXmlElement object("object");
    TiXmlElement camp("camp");
    for (const auto& [name, value] : attributes)
        camp.SetAttribute(name, value);
    // TinyXML inserts a copy of the child, so the attributes must be set before this line, and the
    // local element may go out of scope afterwards.
    object.InsertEndChild(camp);
    return object;
}

// Grass on the rack --------------------------------------------------------------------------------

// The camp stands at (200, 160). Its picture is drawn first, then the tufts over it.
TEST_F(CampTest, EachBundleOfGrassInStockHangsOnTheRackFiveAtMost)
{
    CCampEntity* camp = PlaceCamp(kCampCell);
    ASSERT_NE(camp, nullptr);
    struct SCase
    {
        std::int32_t stock;
        float scale;
        float alpha;
        std::vector<float> lefts;
        float top;
        CVector size;
        std::uint32_t colour;
    };
    // At scale 1 the first tuft is 90 left of the camp and 35 above it, 200 - 90 = 110 and 160 -
    // 35 = 125, and the next ones follow 20 apart. Scale 2 doubles offsets, spacing and size: 200
    // - 180 = 20, 160 - 70 = 90, then 20 + 40 = 60. A stock of 7 still shows five tufts. Alpha 0.5
    // gives 127.5 of 255, cut to 0x7F.
    const SCase cases[] = {
        {0, 1.0f, 1.0f, {}, 125.0f, {6.0f, 8.0f}, 0xFFFFFFFFu},
        {3, 1.0f, 1.0f, {110.0f, 130.0f, 150.0f}, 125.0f, {6.0f, 8.0f}, 0xFFFFFFFFu},
        {7, 1.0f, 0.5f, {110.0f, 130.0f, 150.0f, 170.0f, 190.0f}, 125.0f, {6.0f, 8.0f}, 0x7FFFFFFFu},
        {2, 2.0f, 1.0f, {20.0f, 60.0f}, 90.0f, {12.0f, 16.0f}, 0xFFFFFFFFu},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stock " << c.stock << ", scale " << c.scale);
        // AddGrass adds to what is there. Without the clearing, the last case would hold 12
        // bundles instead of 2 and show a full rack.
        m_pProfile->m_Cargo.Clear();
        m_pProfile->m_Cargo.AddGrass(c.stock);
        camp->SetScale(c.scale);
        camp->SetAlpha(c.alpha);
        m_Session.Step();
        ASSERT_EQ(DrawnFrom("Camp").corners.size(), 1u);
        const SDrawn tufts = DrawnFrom("CampGrass");
        // Has to stop the test on a mismatch, as the loop below indexes the tufts by the expected
        // count.
        ASSERT_EQ(tufts.corners.size(), c.lefts.size());
        for (std::size_t i = 0; i < c.lefts.size(); ++i)
        {
            const auto& [topLeft, bottomRight] = tufts.corners[i];
            EXPECT_EQ(topLeft, CVector(c.lefts[i], c.top)) << "tuft " << i;
            EXPECT_EQ(bottomRight, CVector(c.lefts[i] + c.size.x, c.top + c.size.y)) << "tuft " << i;
            EXPECT_EQ(tufts.colours[i], c.colour) << "tuft " << i;
        }
    }
}

// The fire ---------------------------------------------------------------------------------------

TEST_F(CampTest, ACampLoadedLitBurnsAtOnceWithItsCrackleAndOneLoadedDarkStaysSilent)
{
    struct SCase
    {
        const char* fire; // null: no attribute
        bool lit;
    };
    const SCase cases[] = {{"1", true}, {"true", true}, {"0", false}, {"false", false}, {nullptr, false}};
    // The camps of earlier cases stay on the island, so each new one goes three columns further
    // right, at 2, 5, 8, 11 and 14.
    float column = 2.0f;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.fire ? c.fire : "no fire attribute");
        CCampEntity* camp = PlaceCamp(CVector(column, 3.0f));
        column += 3.0f;
        ASSERT_NE(camp, nullptr);
        std::vector<std::pair<const char*, const char*>> attributes = {{"ill", "0"}};
        if (c.fire)
            attributes.emplace_back("fire", c.fire);
        ASSERT_TRUE(camp->LoadFromXml(CampElement(attributes)));
        m_Session.Step();
        EXPECT_EQ(camp->HasFire(), c.lit);
        EXPECT_EQ(TrackOf(*camp), c.lit ? "FireCamp" : "");
        EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *camp), c.lit ? "FireCamp" : "");
        // The load sets the clock to 0 and the single frame since then adds half a second, hence
        // 0.5 whether or not the fire burns.
        EXPECT_EQ(QLMTest::SavedChild(*camp, "camp"), c.lit ? "fire=1 ill=0.5" : "fire=0 ill=0.5");
        CParticleEntityEx* fire = camp->GetFire();
        if (!c.lit)
        {
            EXPECT_EQ(fire, nullptr);
            continue;
        }
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->m_pParent, camp);
        // The fire's position is relative to the camp, its parent, so the same numbers hold for
        // camps in different columns.
        EXPECT_EQ(CVector(fire->m_fX, fire->m_fY), CVector(77.0f, 2.0f));
        EXPECT_FLOAT_EQ(fire->m_fDepth, 0.0001f);
        EXPECT_TRUE(fire->m_bMoveParticles);
        ASSERT_NE(fire->GetSystem(), nullptr);
    }
}

// No frame runs between the two calls, so the first fire can still be read through its old
// pointer: it is marked dead at once, and the camp already holds another one.
TEST_F(CampTest, LightingTheFireAgainPutsTheOldFireOut)
{
    CCampEntity* camp = PlaceCamp(kCampCell);
    ASSERT_NE(camp, nullptr);
    EXPECT_FALSE(camp->HasFire());
    camp->LightFire();
    CParticleEntityEx* first = camp->GetFire();
    ASSERT_NE(first, nullptr);
    camp->LightFire();
    EXPECT_TRUE(first->m_bDead);
    EXPECT_NE(camp->GetFire(), first);
    EXPECT_TRUE(camp->HasFire());
}

// Illness ------------------------------------------------------------------------------------------

TEST_F(CampTest, AnIllnessClockSavedAt850DrawsFiftySecondsAfterLoading)
{
    CCampEntity* saved = PlaceCamp(kCampCell);
    ASSERT_NE(saved, nullptr);
    // The frame inside PlaceCamp only joins the timer to the running ones and does not count, so
    // the clock reads 30 here and not 30.5.
    m_Session.Advance(30.0f);
    TiXmlElement element("object");
    ASSERT_TRUE(saved->SaveToXml(element));
    EXPECT_EQ(QLMTest::SavedChild(*saved, "camp"), "fire=0 ill=30");

    CHumanEntity* person = AddIdlePerson(CVector(4.0f, 4.0f));
    CCampEntity* loaded = PlaceCamp(CVector(20.0f, 10.0f));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->LoadFromXml(element));
    EXPECT_EQ(QLMTest::SavedChild(*loaded, "camp"), "fire=0 ill=30");
    // Leaves one camp on the island. A second illness clock could draw from the same random
    // sequence and make the person ill at another time.
    saved->Kill();

    ASSERT_TRUE(loaded->LoadFromXml(CampElement({{"fire", "0"}, {"ill", "850"}})));
    EXPECT_EQ(QLMTest::SavedChild(*loaded, "camp"), "fire=0 ill=850");
    // Seeded after the people and camps are in place, so the camp's check gets the first draw.
    // From 850 the clock stands at 899.5 after 49.5 seconds, when nobody is ill yet, and reaches
    // 900 with the next frame.
    m_Session.Core().Random_Seed(kTwoHighDraws);
    m_Session.Advance(49.5f);
    EXPECT_FALSE(person->IsIll());
    m_Session.Advance(0.5f);
    EXPECT_TRUE(person->IsIll()) << "the draw of 99 came at 900 seconds";
    m_Session.Step();
    EXPECT_EQ(QLMTest::SavedChild(*loaded, "camp"), "fire=0 ill=0.5")
        << "the clock comes round, a frame into the next round";
}

// The document is untrusted: a clock beyond reason fails the load before the fire is lit.
TEST_F(CampTest, ADamagedIllnessClockFailsTheLoadAndLeavesTheCampAsItWas)
{
    struct SCase
    {
        const char* ill;
        bool loads;
        const char* kept;
    };
    // The first value is refused outright, and the fire stays out although its attribute says 1.
    // The other two are brought into the range of 0 to 900: -5 becomes 0 and 2000 becomes 900, and
    // the fire is lit.
    const SCase cases[] = {
        {"1e30", false, "fire=0 ill=0"},
        {"-5", true, "fire=1 ill=0"},
        {"2000", true, "fire=1 ill=900"},
    };
    float column = 2.0f;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.ill);
        CCampEntity* camp = PlaceCamp(CVector(column, 3.0f));
        column += 3.0f;
        ASSERT_NE(camp, nullptr);
        // Gives the clock a known start, so that the 0 expected after the refused load means
        // "unchanged". No frame runs before the camp is saved again.
        camp->GetIllnessTimer()->SetTime(0.0f);
        EXPECT_EQ(camp->LoadFromXml(CampElement({{"fire", "1"}, {"ill", c.ill}})), c.loads);
        EXPECT_EQ(QLMTest::SavedChild(*camp, "camp"), c.kept);
    }
}

// The check goes through the people in list order, passes over those who may not fall ill, draws
// for the others and ends with the first one whose draw is high enough. Whoever falls ill is sent
// walking.
TEST_F(CampTest, AnIllnessCheckMakesAtMostOnePersonIllAndDrawsOnlyForThoseWhoMayFallIll)
{
    CCampEntity* camp = PlaceCamp(kCampCell);
    ASSERT_NE(camp, nullptr);
    CHumanEntity* first = AddIdlePerson(CVector(4.0f, 4.0f));
    CHumanEntity* second = AddIdlePerson(CVector(6.0f, 4.0f));
    CHumanEntity* third = AddIdlePerson(CVector(8.0f, 4.0f));
    CHumanEntity* const people[] = {first, second, third};

    enum class EFirst
    {
        HEALTHY,
        ILL,
        CHILD_OF_TEN,
        SHAMAN,
        HUNGRY,
    };
    struct SCase
    {
        const char* name;
        int seed;
        EFirst first;
        bool everybodyLikeTheFirst;
        std::vector<bool> ill; // afterwards, in list order
        // The one who falls ill in this check, or null if nobody does. Someone who was ill before
        // does not count, so in the third case only the second person walks.
        CHumanEntity* walksOff;
    };
    // With the second seed the first person draws 82 and stays healthy, then the second draws 100
    // and falls ill. With the other seed the first person who may fall ill draws 99, and nobody
    // after that one is touched.
    const SCase cases[] = {
        {"everybody may fall ill", kTwoHighDraws, EFirst::HEALTHY, false, {true, false, false}, first},
        {"the first draws low", kLowThenHigh, EFirst::HEALTHY, false, {false, true, false}, second},
        {"the first is ill already", kTwoHighDraws, EFirst::ILL, false, {true, true, false}, second},
        {"the first is a child", kTwoHighDraws, EFirst::CHILD_OF_TEN, false, {false, true, false}, second},
        {"the first is the shaman", kTwoHighDraws, EFirst::SHAMAN, false, {false, true, false}, second},
        {"the first goes to eat", kTwoHighDraws, EFirst::HUNGRY, false, {false, true, false}, second},
        {"everybody is ill", kTwoHighDraws, EFirst::ILL, true, {true, true, true}, nullptr},
        {"only children", kTwoHighDraws, EFirst::CHILD_OF_TEN, true, {false, false, false}, nullptr},
        {"everybody goes to eat", kTwoHighDraws, EFirst::HUNGRY, true, {false, false, false}, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < std::size(people); ++i)
        {
            CHumanEntity& person = *people[i];
            // The same people serve all the cases, so the walk, illness, rank and age left by the
            // previous one are taken back before the new state is set.
            person.ClearCommands();
            person.SetIll(false);
            person.SetShaman(false);
            person.SetAge(25.0f);
            const EFirst state = i == 0 || c.everybodyLikeTheFirst ? c.first : EFirst::HEALTHY;
            person.SetIll(state == EFirst::ILL);
            person.SetShaman(state == EFirst::SHAMAN);
            if (state == EFirst::CHILD_OF_TEN)
                person.SetAge(10.0f);
            if (state == EFirst::HUNGRY)
            {
                ASSERT_TRUE(
                    person.AddCommand(std::make_unique<SHumanCommand>(kUrgent, EAT_STATE, person.GetCell())));
                // Makes sure the command really counts as a need; otherwise the case would be
                // testing a healthy person with nothing to do.
                ASSERT_EQ(person.FindNeedCommand(), EAT_STATE);
            }
        }
        m_Session.Core().Random_Seed(c.seed);

        // Calls the timer's handler directly instead of waiting for the clock. No frame passes, so
        // the commands read below are just as the check left them.
        camp->OnTimer(2, kObjectTimerEvent);

        for (std::size_t i = 0; i < std::size(people); ++i)
        {
            EXPECT_EQ(people[i]->IsIll(), c.ill[i]) << "person " << i;
            const bool walking = !people[i]->GetCommands().empty() &&
                                 people[i]->GetCommands().front()->humanState == WALK_STATE;
            EXPECT_EQ(walking, people[i] == c.walksOff) << "person " << i;
        }
        if (!c.walksOff)
        {
            // When nobody may fall ill the sequence is still at its start, so the next draw is the
            // seed's first, 99.
            EXPECT_EQ(m_Session.Core().Random_Int(0, 100), 99) << "nobody drew";
        }
    }
}

// The bridge ---------------------------------------------------------------------------------------

// The bridge stands at (400, 100) over columns 20 and 21, rows 5 and 6.
TEST_F(CampTest, TheBridgeIsOutlinedAndHitAnywhereOverItsFootprint)
{
    auto* bridge =
        dynamic_cast<CBridgeEntity*>(m_pWorld->PlaceObject(kFirstPrototype + BRIDGE, kBridgeCell, false));
    ASSERT_NE(bridge, nullptr);
    struct SCase
    {
        const char* name;
        CVector mouse;
        bool paused;
        bool over;
        bool outlined;
    };
    // The picture covers x 400 to 440 and y 100 to 140, and its opaque part ends at 410 and 110.
    // So (415, 115) and (435, 135) lie on clear texels but inside the footprint, while x 445 falls
    // in column 22 and y 145 in row 7. Pausing takes away the outline but not the hit.
    const SCase cases[] = {
        {"an opaque texel", {405.0f, 105.0f}, false, true, true},
        {"a clear texel of the last footprint cell", {435.0f, 135.0f}, false, true, true},
        {"a clear texel of the first footprint cell", {415.0f, 115.0f}, false, true, true},
        {"right of the footprint", {445.0f, 115.0f}, false, false, false},
        {"below the footprint", {405.0f, 145.0f}, false, false, false},
        {"the footprint while paused", {435.0f, 135.0f}, true, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        bridge->m_bPaused = c.paused;
        m_Session.Engine().m_fMouseX = c.mouse.x;
        m_Session.Engine().m_fMouseY = c.mouse.y;
        EXPECT_EQ(bridge->IsMouseOver(), c.over);

        // Opens a picture by hand and renders the bridge alone, so a line among the draw calls can
        // only be its outline. The mouse was set on the engine directly and no frame runs to
        // replace it.
        m_Session.Core().Gfx_BeginScene();
        bridge->Render();
        const auto& calls = m_Session.Core().GetDrawCalls();
        const bool outlined = std::any_of(calls.begin(), calls.end(),
                                          [](const QLMPlatform::SDrawCall& call)
                                          { return call.kind == QLMPlatform::SDrawCall::LINE; });
        EXPECT_EQ(outlined, c.outlined);
    }
    bridge->m_bPaused = false;
}

} // namespace
