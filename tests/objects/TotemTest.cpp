/*
 * Plays through the life of totems in a running game: building their stages, opening a mini-game
 * when one is finished, and the spark and hint screen that lead the player there. The fixture
 * boots the engine from a script, starts a player and opens an island, and registers three
 * mini-games whose factories note their id in m_OpenedGames. Tests act through BuildStep,
 * StartMiniGame or a hint entity, then read the result from the player's profile, the island's
 * stones and the controller's m_pTerrainScreen, which is null once the island has been left. Rows
 * that place objects share one island, so they end with ClearIsland.
 */
#include "objects/Totem.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/MiniGameRegistry.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "objects/GameIsland.h"
#include "objects/PreciousStone.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "ui/HintGlobalScreen.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// A running game on an island of 40 x 30 cells with the prototypes of the three totems and their
// stages, each one cell without a picture and costing nothing, so one step of work 1 finishes a
// stage. The totems' games open as plain entry screens that note which game they are. Frames last
// half a second.
class TotemTest : public QLMTest::CScriptedEngineTest
{
protected:
    // Equals the spacing of the flight's keys, so a frame lands exactly on a key, and 0.5 adds up
    // in a float without rounding. Frame counts and exact position checks below depend on it.
    static constexpr float kDt = 0.5f;
    // A prototype's id is this base plus its kind. SetUp registers under that sum and the tests
    // place objects by the same sum, so the two must change together.
    static constexpr std::int32_t kFirstPrototype = 98000;
    const CVector kCell{10.0f, 10.0f};

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        QLMTest::WriteTextFile("data/Particle/totem_start_mini_game.psi",
                               std::string(PARTICLE_INFO_SIZE, '\0'));
        ASSERT_TRUE(BootOnScript(QLMTest::WhiteSpriteScript("PartTotemStartMiniGame", 8, 8, 4, 4)));
        m_Session.SetDt(kDt);
        // Relies on the totem kinds and their stages being consecutive values of the enum. A kind
        // outside this range needs a prototype of its own, as WELL gets in the last test.
        for (std::int32_t kind = TOTEM_1; kind <= TOTEM_3_BASIS_2; ++kind)
            QLMTest::AddTestPrototype(kFirstPrototype + kind, kind, {"X"});
        m_pProfile = QLMTest::StartTestPlayer("Tester");
        ASSERT_NE(m_pProfile, nullptr);
        m_pWorld = QLMTest::OpenGameIsland(Manager(), &m_pController);
        m_pWorld->m_bUpdatable = false;
        // In pixels: at 20 to a cell, 800 x 600 gives the 40 x 30 cells.
        m_pWorld->ResizeGrids(800, 600);
        for (const std::int32_t game : {MAGIC_PLACE_REPLACE, MAGIC_PLACE_SPROUT, MAGIC_PLACE_BRICK})
        {
            // The factory runs long after this loop, so it takes the id by value. It also keeps a
            // pointer to the fixture, which ties its life to that of the test.
            GetMiniGameRegistry().Register(game, {[this, game]
                                                  {
                                                      m_OpenedGames.push_back(game);
                                                      return new CScreenEntity("entry");
                                                  },
                                                  nullptr, true});
        }
        m_Session.Step();
    }

    void TearDown() override
    {
        // The registry is reached through a global function and its factories point to this
        // fixture, so they have to go before the fixture does.
        GetMiniGameRegistry().Clear();
        CScriptedEngineTest::TearDown();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // A construction site of that stage, building toward the next one.
    CObject* PlaceSite(std::int32_t kind)
    {
        CObject* site = m_pWorld->PlaceObject(kFirstPrototype + kind, kCell, true);
        // A fatal assertion can't be used in a function that returns a value, so a failure here
        // still returns null and callers check the pointer again before using it.
        EXPECT_NE(site, nullptr);
        return site;
    }
    // The counter makes each stone's name differ. ClearIsland doesn't reset it, so names stay
    // unique across the rows of a test too.
    CPuzzlePartEntity* AddStone(std::int32_t totem, bool found)
    {
        ++m_nStones;
        return m_pWorld->AddPuzzlePart("Stone_" + std::to_string(m_nStones), CVector(20.0f, 15.0f), found,
                                       false, totem);
    }
    // Counts found and hidden stones alike; only the totem they belong to matters.
    int CountStones(std::int32_t totem) const
    {
        return static_cast<int>(std::count_if(m_pWorld->m_PuzzleParts.begin(), m_pWorld->m_PuzzleParts.end(),
                                              [totem](const CPuzzlePartEntity* stone)
                                              { return stone->m_nTotem == totem; }));
    }
    // The island as it was: no object on the cell and no stones.
    void ClearIsland()
    {
        // Clears just the cell that PlaceSite uses, so objects put elsewhere would stay. The
        // profile and m_OpenedGames also keep whatever earlier rows did to them.
        m_pWorld->RemoveObjectAt(kCell);
        for (std::int32_t totem = 1; totem <= CPuzzlePartEntity::kMaxTotem; ++totem)
            m_pWorld->RemovePuzzlePartsOfTotem(totem);
    }

    CTerrainEntity* m_pWorld = nullptr;
    CPlayScreen* m_pController = nullptr;
    SPlayerProfile* m_pProfile = nullptr;
    // Ids in the order in which the factories were called, so comparing the whole vector also
    // shows that no game opened twice.
    std::vector<std::int32_t> m_OpenedGames;

private:
    QLMTest::CGameDataScope m_GameData;
    int m_nStones = 0;
};

TEST_F(TotemTest, OnlyTheSecondStageWaitsForEveryStoneOfItsOwnTotem)
{
    struct SCase
    {
        std::int32_t site;
        std::int32_t hiddenStoneTotem;
        std::int32_t built; // NONE: the step makes no progress
        const char* what;
    };
    const SCase cases[] = {
        {TOTEM_2_BASIS_2, 2, NONE, "a stone of its totem is hidden"},
        {TOTEM_2_BASIS_1, 2, TOTEM_2_BASIS_2, "the first stage is not held up"},
        {TOTEM_2_BASIS_2, 1, TOTEM_2, "only a stone of another totem is hidden"},
        {TOTEM_3_BASIS_2, 3, NONE, "the third totem waits likewise"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Found stones of totems 2 and 3 lie there in every row, so a refusal can only come from
        // the hidden one. In the first row totem 2 has one stone found and one hidden, and that
        // one is enough to stop the work.
        AddStone(2, true);
        AddStone(3, true);
        AddStone(c.hiddenStoneTotem, false);
        CObject* site = PlaceSite(c.site);
        ASSERT_NE(site, nullptr);

        std::string idea;
        // Work of 1 completes a stage, so a step that isn't refused returns the object of the next
        // stage at once. A refused step returns null and names its reason in idea.
        CObject* built = site->BuildStep(1.0f, idea);
        if (c.built == NONE)
        {
            EXPECT_EQ(built, nullptr);
            EXPECT_EQ(idea, "IdeasNoJewel");
            // A refused step must not bank its work either, or the stage would be nearer
            // completion after each vain attempt.
            EXPECT_EQ(site->m_pBuildProgress->Building, 0.0f);
        }
        else
        {
            ASSERT_NE(built, nullptr);
            EXPECT_EQ(built->GetKind(), c.built);
            EXPECT_EQ(idea, "");
        }
        ClearIsland();
    }
}

TEST_F(TotemTest, FinishingATotemOpensItsGameMovesTheCounterOnAndTakesItsStonesAway)
{
    struct SCase
    {
        std::int32_t site;
        std::int32_t totem;
        std::int32_t finished;
        std::int32_t miniGame;
        std::int32_t counterAfter;
    };
    // The counter ends one past the finished totem, so after the third it stands at 4, beyond the
    // last totem.
    const SCase cases[] = {
        {TOTEM_1_BASIS_2, 1, TOTEM_1, 61, 2},
        {TOTEM_2_BASIS_2, 2, TOTEM_2, 640, 3},
        {TOTEM_3_BASIS_2, 3, TOTEM_3, 690, 4},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.finished);
        const SLevelProgress* game = m_pProfile->GetLevelProgress(c.miniGame);
        ASSERT_NE(game, nullptr);
        // The game has to be closed beforehand, or finding it open after the build would prove
        // nothing.
        ASSERT_FALSE(game->open);
        m_pProfile->SetTotem(c.totem);
        CPuzzlePartEntity* found[] = {AddStone(c.totem, true), AddStone(c.totem, true)};
        // Picks the next totem in a ring: 1 gives 2, 2 gives 3 and 3 gives 1. Its stone is hidden,
        // which must neither hold up this site nor be swept away with the finished totem's stones.
        const std::int32_t otherTotem = c.totem % 3 + 1;
        AddStone(otherTotem, false);
        CObject* site = PlaceSite(c.site);
        ASSERT_NE(site, nullptr);

        std::string idea;
        CObject* totem = site->BuildStep(1.0f, idea);
        ASSERT_NE(totem, nullptr);
        EXPECT_EQ(totem->GetKind(), c.finished);
        EXPECT_FALSE(totem->IsUnderConstruction());
        EXPECT_TRUE(game->open);
        EXPECT_EQ(m_pProfile->GetTotem(), c.counterAfter);
        EXPECT_EQ(CountStones(c.totem), 0);
        // No frame has been stepped since the build, so the stones taken off the island's list are
        // still there to be read, already marked dead.
        for (const CPuzzlePartEntity* stone : found)
            EXPECT_TRUE(stone->m_bDead);
        EXPECT_EQ(CountStones(otherTotem), 1) << "another totem's stones stay";
        EXPECT_NE(m_pController->m_pTerrainScreen, nullptr) << "finishing does not leave the island";
        ClearIsland();
    }
}

// The panel counts the stones of the profile's totem: going back would count stones long gone.
TEST_F(TotemTest, ATotemFinishedAfterALaterOneDoesNotTurnTheStoneCountBack)
{
    // Finishing totem 1 would move the counter to 2 if it were simply set to the next one;
    // starting from 3 shows that it only moves forward. The island has no stones here, so nothing
    // holds the site up.
    m_pProfile->SetTotem(3);
    CObject* site = PlaceSite(TOTEM_1_BASIS_2);
    ASSERT_NE(site, nullptr);
    std::string idea;
    ASSERT_NE(site->BuildStep(1.0f, idea), nullptr);
    EXPECT_EQ(m_pProfile->GetTotem(), 3);
}

TEST_F(TotemTest, OnlyAFinishedTotemStartsItsGame)
{
    // StartMiniGame goes by the kind it is given and not by the object it is called on, so this
    // one site serves for all the kinds, even for TOTEM_3 at the end.
    auto* totem = dynamic_cast<CTotemEntity*>(PlaceSite(TOTEM_1_BASIS_1));
    ASSERT_NE(totem, nullptr);
    const std::int32_t refused[] = {TOTEM_1_BASIS_1, TOTEM_1_BASIS_2, TOTEM_2_BASIS_1, TOTEM_2_BASIS_2,
                                    TOTEM_3_BASIS_1, TOTEM_3_BASIS_2, HUT_1,           NONE};
    for (const std::int32_t kind : refused)
    {
        SCOPED_TRACE(kind);
        totem->StartMiniGame(kind);
        EXPECT_NE(m_pController->m_pTerrainScreen, nullptr);
        for (const std::int32_t miniGame : {61, 640, 690})
            EXPECT_FALSE(m_pProfile->GetLevelProgress(miniGame)->open) << miniGame;
        EXPECT_TRUE(m_OpenedGames.empty());
    }

    // Has to come after the refused kinds: it leaves the island, and their checks need
    // m_pTerrainScreen still set.
    totem->StartMiniGame(TOTEM_3);
    EXPECT_TRUE(m_pProfile->GetLevelProgress(690)->open);
    EXPECT_EQ(m_pController->m_pTerrainScreen, nullptr) << "the island is left for the game";
    EXPECT_EQ(m_OpenedGames, std::vector<std::int32_t>{MAGIC_PLACE_BRICK});
}

TEST_F(TotemTest, TheFlightZigzagsDownInHalfSecondStepsAndThenStops)
{
    auto* flight = new CTotemParticleMiniGame();
    Manager().AddEntity(flight);
    // The flight itself draws nothing. It holds the particle as its child, and the particle in
    // turn holds the effector that moves it.
    EXPECT_FALSE(flight->m_bRenderable);
    ASSERT_EQ(flight->m_Children.size(), 1u);
    auto* particle = dynamic_cast<CParticleEntity*>(flight->m_Children.front());
    ASSERT_NE(particle, nullptr);
    ASSERT_NE(particle->GetSystem(), nullptr);
    EXPECT_EQ(particle->GetSystem()->info.sprite,
              m_Session.Engine().m_pResourceManager->GetSprite("PartTotemStartMiniGame"));
    EXPECT_EQ(particle->m_fDepth, 1.0f);
    ASSERT_EQ(particle->m_Children.size(), 1u);
    auto* effector = dynamic_cast<CAnimationEffector*>(particle->m_Children.front());
    ASSERT_NE(effector, nullptr);

    struct SKey
    {
        float time, x, y;
    };
    // Key number i lies at i / 2 seconds, with x at -50 for even i and 50 for odd, and y at -80 +
    // 10 * i. For i = 7 that is 3.5 seconds, x 50 and y -10.
    const SKey keys[] = {
        {0.0f, -50.0f, -80.0f}, {0.5f, 50.0f, -70.0f}, {1.0f, -50.0f, -60.0f}, {1.5f, 50.0f, -50.0f},
        {2.0f, -50.0f, -40.0f}, {2.5f, 50.0f, -30.0f}, {3.0f, -50.0f, -20.0f}, {3.5f, 50.0f, -10.0f},
        {4.0f, -50.0f, 0.0f},   {4.5f, 50.0f, 10.0f},  {5.0f, -50.0f, 20.0f},  {5.5f, 50.0f, 30.0f},
        {6.0f, -50.0f, 40.0f},  {6.5f, 50.0f, 50.0f},  {7.0f, -50.0f, 60.0f},  {7.5f, 50.0f, 70.0f},
    };
    // The lookups below find only keys at the listed times; the counts rule out extra ones in
    // between.
    EXPECT_EQ(effector->GetKeyCount(CAnimationEffector::TRACK_X), 16u);
    EXPECT_EQ(effector->GetKeyCount(CAnimationEffector::TRACK_Y), 16u);
    for (const SKey& key : keys)
    {
        SCOPED_TRACE(key.time);
        const SEffectorKey* x = effector->FindKey(CAnimationEffector::TRACK_X, key.time);
        const SEffectorKey* y = effector->FindKey(CAnimationEffector::TRACK_Y, key.time);
        ASSERT_NE(x, nullptr);
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(x->m_fValue, key.x);
        EXPECT_EQ(y->m_fValue, key.y);
    }

    EXPECT_EQ(particle->m_fX, -50.0f);
    EXPECT_EQ(particle->m_fY, -80.0f);
    // The first frame only joins the new entities to the running ones.
    m_Session.Step();
    // Fourteen frames make 7 seconds, which is the last key but one: x -50, y 60. The next step
    // reaches the final key at 7.5 seconds.
    for (int frame = 0; frame < 14; ++frame)
        m_Session.Step();
    EXPECT_FALSE(flight->IsAnimationFinished());
    EXPECT_EQ(particle->m_fX, -50.0f);
    EXPECT_EQ(particle->m_fY, 60.0f);
    m_Session.Step();
    EXPECT_EQ(particle->m_fX, 50.0f);
    EXPECT_EQ(particle->m_fY, 70.0f);
    // The effector stops in the first frame past its last key.
    EXPECT_FALSE(flight->IsAnimationFinished());
    m_Session.Step();
    EXPECT_TRUE(flight->IsAnimationFinished());
    EXPECT_EQ(particle->m_fX, 50.0f);
    EXPECT_EQ(particle->m_fY, 70.0f);
}

TEST_F(TotemTest, ATotemHintGlidesToItsTotemFliesItsSparkOnTheScreenStackAndOpensTheGame)
{
    // Makes the grid 100 x 60 cells; cell 70, 40 would lie outside the fixture's 40 x 30.
    m_pWorld->ResizeGrids(2000, 1200);
    ASSERT_NE(m_pWorld->PlaceObject(kFirstPrototype + TOTEM_3, CVector(70.0f, 40.0f), false), nullptr);
    m_Session.Step();
    auto* hint = new CHintScreenTotem(TOTEM_3, 0.0f, -60.0f);
    Manager().AddEntity(hint);
    // The view comes to the totem's place 60 pixels up, whatever glide ran before.
    const CEntityRef<CAnimationEffector> glide(m_pWorld->GetGlideEffector());
    ASSERT_NE(glide.Get(), nullptr);

    // The spark sets off once the view has arrived; meanwhile the hint is the top screen.
    int frames = 0;
    int sinceArrival = 0;
    // The limit of 40 frames, 20 seconds, keeps a spark that never starts from hanging the test.
    while (!hint->GetMarker() && frames++ < 40)
    {
        if (!glide.Get() || glide.Get()->m_bPaused)
            ++sinceArrival;
        EXPECT_LE(sinceArrival, 2) << "the glide ended, the spark did not start";
        m_Session.Step();
    }
    ASSERT_NE(hint->GetMarker(), nullptr);
    // The totem's place must end up in the middle of the 800 x 600 screen, at 400, 300. Cell 70,
    // 40 is pixel 1400, 800, and 60 up makes 740, so the world stands at -1000, -440.
    EXPECT_EQ(m_pWorld->m_fX, 400.0f - 70.0f * 20.0f);
    EXPECT_EQ(m_pWorld->m_fY, 300.0f - (40.0f * 20.0f - 60.0f));
    EXPECT_EQ(hint->GetMarker()->GetWorldX(), 400.0f);
    EXPECT_EQ(hint->GetMarker()->GetWorldY(), 300.0f);
    EXPECT_EQ(Manager().GetScreenStack().back(), hint);

    // The flight lasts seven and a half seconds; then the island is left for the bricks game.
    m_Session.Step(14);
    EXPECT_NE(m_pController->m_pTerrainScreen, nullptr);
    m_Session.Step(4);
    EXPECT_TRUE(m_pProfile->GetLevelProgress(690)->open);
    EXPECT_EQ(m_pController->m_pTerrainScreen, nullptr);
    EXPECT_EQ(m_OpenedGames, std::vector<std::int32_t>{MAGIC_PLACE_BRICK});
}

TEST_F(TotemTest, AHintForNoTotemOpensNoGame)
{
    struct SCase
    {
        const char* name;
        std::int32_t placed; // NONE: nothing on the island
        std::int32_t hinted;
        bool flies;
    };
    const SCase cases[] = {
        {"a site of the totem", TOTEM_1_BASIS_1, TOTEM_1_BASIS_1, true},
        {"a kind the island lacks", NONE, TOTEM_2, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.placed != NONE)
        {
            ASSERT_NE(m_pWorld->PlaceObject(kFirstPrototype + c.placed, kCell, false), nullptr);
        }
        auto* hint = new CHintScreenTotem(c.hinted, 0.0f, 0.0f);
        // The hint removes itself during the steps below, so later checks must go through this
        // reference and not through the raw pointer.
        const CEntityRef held(hint);
        Manager().AddEntity(hint);
        m_Session.Step(3);
        const CHintScreenTotem* live = held.Get();
        EXPECT_EQ(live && live->GetMarker() != nullptr, c.flies);
        // Ten seconds outlast the flight of seven and a half, so a spark that flies has landed
        // before the checks that no game opened.
        m_Session.Step(20);
        EXPECT_NE(m_pController->m_pTerrainScreen, nullptr);
        for (const std::int32_t miniGame : {61, 63, 640, 690})
            EXPECT_FALSE(m_pProfile->GetLevelProgress(miniGame)->open) << miniGame;
        EXPECT_TRUE(m_OpenedGames.empty());
        // A flown spark takes its hint with it; the other goes at once, with nothing to lead to.
        EXPECT_FALSE(m_Session.Holds(held));
        ClearIsland();
        m_Session.Step();
    }
}

TEST_F(TotemTest, TheWellHintLeadsToTheWellByTheWesternLakeNotTheFirstWell)
{
    m_pWorld->ResizeGrids(2000, 1200);
    QLMTest::AddTestPrototype(kFirstPrototype + WELL, WELL, {"X"});
    // Placed first, so a search that took the first well would bring the world to 200, 100 instead
    // of the -480, -240 expected for cell 44, 27.
    ASSERT_NE(m_pWorld->PlaceObject(kFirstPrototype + WELL, kCell, false), nullptr);
    ASSERT_NE(m_pWorld->PlaceObject(kFirstPrototype + WELL, CVector(44.0f, 27.0f), false), nullptr);
    m_Session.Step();
    auto* hint = new CHintScreenTotem(WELL, 0.0f, 0.0f);
    Manager().AddEntity(hint);
    for (int frame = 0; frame < 40 && !hint->GetMarker(); ++frame)
        m_Session.Step();
    ASSERT_NE(hint->GetMarker(), nullptr);
    EXPECT_EQ(m_pWorld->m_fX, 400.0f - 44.0f * 20.0f);
    EXPECT_EQ(m_pWorld->m_fY, 300.0f - 27.0f * 20.0f);
}

} // namespace
