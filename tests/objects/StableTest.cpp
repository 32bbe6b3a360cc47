/*
 * Exercises a stable placed on a small scripted island: its footprint, swinging barrier, lasso
 * with decoy, egg nest, and saved state. The fixture boots an engine on generated white sprites,
 * loads the stable's prototype from a written file, then opens the island, and that order matters
 * because placing a stable looks its prototype up by id. Tests act through the world or the stable
 * and then step frames, since swings, mouse hover and decoy calls advance with game time. Results
 * are read back from the shared cell grid, from the stable's child entities and, for the lasso,
 * from the game log.
 */
#include "objects/Stable.h"

#include "framework/log/GameLog.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/Sprite.h"
#include "objects/Animals.h"
#include "objects/GameIsland.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The stable as the game's object list describes it.
std::string StableUnit()
{
    // Joins the footprint rows with line breaks between them and none before the first, so the
    // field element's text starts directly with the first row.
    std::string field;
    for (const std::string& row : QLMTest::StableFootprintRows())
        field += (field.empty() ? "" : "\n") + row;
    // The hot spot of 420, 60 has to agree with the one given to the "Stable" sprite in SetUp, and
    // the id with kStableId, or the tests would look up and measure something else.
    return R"(<Map>
<unit>
  <id>140</id>
  <type>STABLE</type>
  <texture>Stable</texture>
  <hot_x>420</hot_x>
  <hot_y>60</hot_y>
  <wood_build>20</wood_build>
  <stones_build>8</stones_build>
  <skines_build>6</skines_build>
  <max_build>1.2</max_build>
  <curr_state_build>1</curr_state_build>
  <max_state_build>2</max_state_build>
  <offProgressBuild_x>-180</offProgressBuild_x>
  <offProgressBuild_y>-90</offProgressBuild_y>
  <field width="24" height="16">)" +
           field + R"(</field>
</unit>
</Map>
)";
}
constexpr std::int32_t kStableId = 140;

// A running game on an open island of 40 x 30 cells holding the game's stable, anchored at
// (25, 5): its paddock covers columns 5 to 21 of rows 6 to 19 and its barrier columns 12 to 15 of
// row 20; the decoy stands at (11, 18), the eggs lie at (15, 10). Its pictures are white: the
// stable's 480 x 380 with the game's hot spot, the lasso's 20 x 20 and the nest's 40 x 20 centred.
// Frames last an eighth of a second, so the barrier's two-second swing takes sixteen.
class StableTest : public QLMTest::CScriptedEngineTest
{
protected:
    // An eighth is exact in binary floating point, so frame times add up without rounding and
    // checkpoints such as 2.0 seconds fall exactly on a frame.
    static constexpr float kDt = 0.125f;
    const CVector kStableCell{25.0f, 5.0f};
    // Lies 14 columns left of and 13 rows below the anchor: 25 - 14 = 11 and 5 + 13 = 18. The
    // offset is fixed, so another anchor moves the decoy with it.
    const CVector kDecoyCell{11.0f, 18.0f};
    // Listed from left to right; one test compares the whole vector with the stable's own, so the
    // order counts as well as the cells.
    const std::vector<CVector> kBarrierCells{{12.0f, 20.0f}, {13.0f, 20.0f}, {14.0f, 20.0f}, {15.0f, 20.0f}};

    // A fatal assertion in here makes GoogleTest skip the test body, so the tests may use the
    // player, the controller and the world without checking them again.
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        ASSERT_TRUE(BootOnScript(PersonScript() + QLMTest::WhiteSpriteScript("Stable", 480, 380, 420, 60) +
                                 QLMTest::WhiteSpriteScript("StableBarrier", 80, 10, 0, 5) +
                                 QLMTest::WhiteSpriteScript("StableLasso", 20, 20, 10, 10) +
                                 QLMTest::WhiteSpriteScript("StableNest", 40, 20, 20, 10) +
                                 QLMTest::WhiteSpriteScript("StableNestEgg", 16, 12, 0, 0)));
        m_Session.Core().Random_Seed(5);
        // The file has to be written before the prototypes are loaded from it, and the prototypes
        // loaded before any stable is placed.
        QLMTest::WriteTextFile("data/Map/stable.xml", StableUnit());
        ASSERT_TRUE(GetGameDataManager().LoadObjectPrototypes("data/Map/stable.xml"));
        m_pPlayer = QLMTest::StartTestPlayer("Tester");
        ASSERT_NE(m_pPlayer, nullptr);
        // Granted before any stable exists, because a lasso made without the tool stays hidden and
        // does not count under the mouse.
        m_pPlayer->SetToolOwned(TOOLS_LASSO, true);
        m_pWorld = QLMTest::OpenGameIsland(Manager(), &m_pController);
        // Thirty rows of forty free cells; row 29 is therefore the last one, which the case
        // reaching beyond the island relies on.
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(30, std::string(40, '.')));
        m_Session.Step();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // As the island places the finished stable.
    CStableEntity* Place(const CVector& cell)
    {
        // The cast gives null both for a failed placement and for an object of another class. The
        // check is an EXPECT because GoogleTest's fatal assertions need a function returning void.
        auto* stable = dynamic_cast<CStableEntity*>(m_pWorld->PlaceObject(kStableId, cell, false));
        EXPECT_NE(stable, nullptr);
        return stable;
    }
    // Takes the stable off the island and runs a frame so that the removal is carried through
    // before the next step of a test. The tests do not touch the stable after this call.
    void PullDown(const CStableEntity& stable)
    {
        ASSERT_TRUE(m_pWorld->RemoveObjectAt(stable.m_Cell));
        m_Session.Step();
    }

    // The cell must lie on the island with no negative coordinate: converting a negative float to
    // an unsigned integer is undefined.
    std::int32_t KindAt(const CVector& cell) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y))
            .kind;
    }
    // Null stands for a cell that no object holds; the same limits on the cell apply as for its
    // kind.
    const CObject* OwnerAt(const CVector& cell) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y))
            .owner;
    }
    // Returned by reference so that a test can close the game again and see whether the next
    // stable opens it.
    SLevelProgress& FootprintsGame() { return *m_pPlayer->GetLevelProgress(MAGIC_PLACE_ANIMALS); }

    // A swing is recognised by the live animation effector under the barrier, not by the angle,
    // which is the same at rest as at the end of a swing.
    static bool IsSwinging(const CStableEntity& stable)
    {
        return QLMTest::FirstLiveChild<CAnimationEffector>(*stable.GetBarrier()) != nullptr;
    }
    static float BarrierAngle(const CStableEntity& stable) { return stable.GetBarrier()->m_fAngle; }
    // Adding a half before the cast rounds to the nearest frame: 10.5 seconds give 84 frames, and
    // 0.125 seconds give one.
    void StepSeconds(float seconds) { m_Session.Step(static_cast<int>(seconds / kDt + 0.5f)); }

    // The mouse over the point of the entity's world position moved by the offset.
    void PointAt(CEntity& entity, const CVector& offset)
    {
        // The position is read at the time of the call, and the frame after the move lets the game
        // take in the new mouse position.
        m_Session.MoveMouse(entity.GetWorldX() + offset.x, entity.GetWorldY() + offset.y);
        m_Session.Step();
    }

    // These three are set in SetUp and never deleted by the fixture.
    SPlayerProfile* m_pPlayer = nullptr;
    CPlayScreen* m_pController = nullptr;
    CTerrainEntity* m_pWorld = nullptr;

private:
    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
};

// Checks that the cell lists are the footprint clipped to the island, while the decoy and egg
// cells are plain offsets from the anchor that are kept even beyond the last row.
TEST_F(StableTest, ItsPaddockAndBarrierAreTheFootprintsCellsOnTheIslandAndItOpensTheFootprintsGame)
{
    struct SCase
    {
        const char* name;
        bool world;
        CVector cell;
        std::size_t paddockCells;
        std::size_t barrierCells;
        bool gameOpened;
        CVector decoy;
        CVector eggs;
    };
    // The whole paddock is 17 columns by 14 rows, 238 cells. Anchored at row 20 it would cover
    // rows 21 to 34, of which rows 21 to 29 exist: 17 x 9 = 153. The barrier would fall on row 35,
    // so none of its cells remain.
    const SCase cases[] = {
        {"made without an island world", false, kStableCell, 0, 0, false, kDecoyCell, {15.0f, 10.0f}},
        {"placed on the island", true, kStableCell, 238, 4, true, kDecoyCell, {15.0f, 10.0f}},
        {"reaching beyond the island's last row",
         true,
         {25.0f, 20.0f},
         153,
         0,
         true,
         {11.0f, 33.0f},
         {15.0f, 25.0f}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Closed again for each case, or the game opened by one stable would hide that the next
        // one did not open it.
        FootprintsGame().open = false;
        CStableEntity* stable = nullptr;
        if (c.world)
            stable = Place(c.cell);
        else
        {
            // A game whose island screen is not there yet.
            CTerrainScreen* screen = m_pController->m_pTerrainScreen;
            // Taken away just while the stable is made and added, then put back before any frame
            // runs, so the rest of the game never steps without its screen.
            m_pController->m_pTerrainScreen = nullptr;
            // The constructor takes a world position, not a cell. A cell is 20 units wide, so (25,
            // 5) becomes (500, 100).
            stable = new CStableEntity(GetGameDataManager().GetPrototypeById(kStableId), 0.5f,
                                       CVector(c.cell.x * 20.0f, c.cell.y * 20.0f));
            Manager().AddEntity(stable);
            m_pController->m_pTerrainScreen = screen;
        }
        ASSERT_NE(stable, nullptr);
        EXPECT_EQ(stable->GetEnclosureCells().size(), c.paddockCells);
        EXPECT_EQ(stable->GetBarrierCells().size(), c.barrierCells);
        EXPECT_EQ(FootprintsGame().open, c.gameOpened);
        EXPECT_EQ(stable->GetLasso()->GetDecoyCell(), c.decoy);
        EXPECT_EQ(stable->GetNest()->GetEggCell(), c.eggs);
        if (c.world)
            PullDown(*stable);
        else
        {
            // This stable was handed to the entity manager directly and not placed by the island,
            // so it is killed as an entity instead of being removed by its cell.
            stable->Kill();
            m_Session.Step();
        }
    }

    CStableEntity* stable = Place(kStableCell);
    EXPECT_EQ(stable->GetBarrierCells(), kBarrierCells);
    struct SCell
    {
        CVector cell;
        bool inside;
    };
    // Opposite corners of the paddock and the decoy and egg cells are inside. The outside cells
    // include direct neighbours of the edges, one beside the barrier in its own row, and the
    // anchor itself, which is not part of the paddock.
    const SCell cells[] = {
        {{5.0f, 6.0f}, true},   {{21.0f, 19.0f}, true},  {{11.0f, 18.0f}, true}, {{15.0f, 10.0f}, true},
        {{4.0f, 6.0f}, false},  {{22.0f, 6.0f}, false},  {{5.0f, 5.0f}, false},  {{11.0f, 20.0f}, false},
        {{25.0f, 5.0f}, false}, {{26.0f, 10.0f}, false},
    };
    for (const SCell& c : cells)
    {
        SCOPED_TRACE(testing::Message() << c.cell.x << ", " << c.cell.y);
        EXPECT_EQ(stable->IsEnclosureCell(c.cell), c.inside);
    }
}

// Built open, so a new stable's barrier swings open first; a state changed afterwards is followed
// by a swing the other way, and the barrier cells block only while it is shut.
TEST_F(StableTest, TheBarrierSwingsForTwoSecondsAfterItsStateAndBlocksItsCellsWhileShut)
{
    CStableEntity* stable = Place(kStableCell);
    ASSERT_TRUE(stable->IsBarrierOpen());
    for (const CVector& cell : kBarrierCells)
        EXPECT_EQ(KindAt(cell), NONE);
    // The opening swing starts by itself within the first frames, so the test waits for it here
    // instead of setting a state.
    ASSERT_NE(m_Session.StepUntil([stable] { return IsSwinging(*stable); }, 3), -1);

    struct SCheckpoint
    {
        float seconds; // since the swing started
        bool halfway;  // else at the angle the swing ends at
        bool swinging;
    };
    // Counted from the start of the swing, these are frames 8, 16 and 18. At 2.0 seconds the angle
    // is already final but the effector is still alive; two frames later it is gone.
    const SCheckpoint checkpoints[] = {{1.0f, true, true}, {2.0f, false, true}, {2.25f, false, false}};
    struct SCase
    {
        const char* name;
        bool open;
        std::int32_t barrierKind;
        float to; // the angle the swing ends at
    };
    // The open barrier rests at angle -1 and the shut one at 0. The first row has to be the
    // opening, because that is the swing a new stable is already making.
    const SCase cases[] = {
        {"opening", true, NONE, -1.0f},
        {"closing", false, IMPASSABILITY, 0.0f},
        {"opening again", true, NONE, -1.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // True for the second and third case, whose predecessors end with the barrier at rest; the
        // first finds the swing under way and must not set the state again.
        if (!IsSwinging(*stable))
        {
            stable->SetBarrierState(c.open);
            ASSERT_NE(m_Session.StepUntil([stable] { return IsSwinging(*stable); }, 2), -1);
        }
        // Checked as the swing starts: the state and the cells change at once and do not wait for
        // the barrier to arrive.
        EXPECT_EQ(stable->IsBarrierOpen(), c.open);
        for (const CVector& cell : kBarrierCells)
        {
            EXPECT_EQ(KindAt(cell), c.barrierKind);
            EXPECT_EQ(OwnerAt(cell), c.open ? nullptr : stable);
        }
        float elapsed = 0.0f;
        for (const SCheckpoint& checkpoint : checkpoints)
        {
            SCOPED_TRACE(checkpoint.seconds);
            // Checkpoints are absolute times, so only the difference is stepped: 8 frames, then 8,
            // then 2.
            StepSeconds(checkpoint.seconds - elapsed);
            elapsed = checkpoint.seconds;
            // Halfway either way is the same angle.
            EXPECT_FLOAT_EQ(BarrierAngle(*stable), checkpoint.halfway ? -0.5f : c.to);
            EXPECT_EQ(IsSwinging(*stable), checkpoint.swinging);
        }
        // A further second without a new state must not set off another swing.
        StepSeconds(1.0f);
        EXPECT_FALSE(IsSwinging(*stable)) << "at rest in its state";
    }
}

// The open gate is free ground, so the placement let a building stand on it, and the barrier
// shutting behind a dinosaur took the building away.
TEST_F(StableTest, NoBuildingMayStandOnTheOpenGateWhereTheShuttingBarrierWouldRemoveIt)
{
    constexpr std::int32_t kHutId = 141;
    // A footprint of a single cell lets each gate cell be tried alone, so a refusal comes from
    // that very cell.
    QLMTest::AddTestPrototype(kHutId, HUT_1, {"X"});
    CStableEntity* stable = Place(kStableCell);
    ASSERT_TRUE(stable->IsBarrierOpen());
    for (const CVector& gate : kBarrierCells)
    {
        SCOPED_TRACE(gate.x);
        EXPECT_FALSE(m_pWorld->IsFootprintVacant(kHutId, gate));
        EXPECT_FALSE(m_pWorld->CanPlaceObject(kHutId, gate));
    }
    // The counterpart to the refusals: the same hut is allowed on ordinary ground, so the
    // prototype itself is not what was refused above.
    EXPECT_TRUE(m_pWorld->CanPlaceObject(kHutId, CVector(13.0f, 22.0f))) << "two cells below the gate";
}

// A shut barrier marks its cells as impassable and owned by the stable. Both marks have to go with
// it, or the island would keep an invisible wall and a pointer to a removed object.
TEST_F(StableTest, PullingDownAStableWithItsBarrierShutLeavesNoBlockedCells)
{
    CStableEntity* stable = Place(kStableCell);
    stable->SetBarrierState(false);
    PullDown(*stable);
    for (const CVector& cell : kBarrierCells)
    {
        EXPECT_EQ(KindAt(cell), NONE);
        EXPECT_EQ(OwnerAt(cell), nullptr);
    }
}

TEST_F(StableTest, APersonIsInsideOnlyOnAPaddockCell)
{
    CStableEntity* stable = Place(kStableCell);
    EXPECT_FALSE(stable->IsHumanInside()) << "nobody on the island";
    struct SCase
    {
        const char* name;
        CVector cell;
        bool inside;
    };
    // The barrier case matters most: its cell belongs to the stable's footprint and can be stood
    // on while open, yet it does not count as inside.
    const SCase cases[] = {
        {"at the decoy", kDecoyCell, true},
        {"in the paddock's far corner", {21.0f, 6.0f}, true},
        {"in the barrier", {13.0f, 20.0f}, false},
        {"outside", {30.0f, 25.0f}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanEntity* person = QLMTest::AddSteppedPerson(m_Session, *m_pWorld, c.cell, 25.0f, true);
        EXPECT_EQ(stable->IsHumanInside(), c.inside);
        // Each person is taken away before the next case, since one left in the paddock would make
        // the later "outside" cases report somebody inside.
        m_pWorld->RemoveHuman(person->GetId());
        m_Session.Step();
    }
}

// The lasso and the nest stand inside the stable's picture; the lasso counts only while it is shown.
TEST_F(StableTest, OverItsLassoOrNestTheStableNamesThatPartButStaysAStable)
{
    struct SCase
    {
        const char* name;
        bool lassoTool;
        // The part the mouse is put over, and where on it.
        CEntity* (*part)(CStableEntity&);
        CVector offset;
        bool over;
        std::int32_t kind;
        bool lassoBlinks;
        bool nestBlinks;
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointers
    // held in the cases.
    const auto lasso = [](CStableEntity& stable) -> CEntity* { return stable.GetLasso(); };
    const auto nest = [](CStableEntity& stable) -> CEntity* { return stable.GetNest(); };
    const auto body = [](CStableEntity& stable) -> CEntity* { return &stable; };
    // With its hot spot at (500, 100), the 480 x 380 picture spans 80 to 560 across and 40 to 420
    // down. Ten units below the anchor is therefore still on it, while 100 to the right, at 600,
    // is past its edge. A hidden lasso leaves the point to the stable itself.
    const SCase cases[] = {
        {"the lasso", true, lasso, {0.0f, 0.0f}, true, STABLE_LASSO, true, false},
        {"the nest", true, nest, {0.0f, 0.0f}, true, STABLE_NEST, false, true},
        {"the stable's yard", true, body, {0.0f, 10.0f}, true, STABLE, false, false},
        {"beside the stable", true, body, {100.0f, 0.0f}, false, STABLE, false, false},
        {"a lasso made without the tool", false, lasso, {0.0f, 0.0f}, true, STABLE, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the stable is placed, so that its lasso is made under the ownership the case
        // asks for.
        m_pPlayer->SetToolOwned(TOOLS_LASSO, c.lassoTool);
        CStableEntity* stable = Place(kStableCell);
        m_Session.Step();
        EXPECT_EQ(stable->GetLasso()->IsWorldVisible(), c.lassoTool);
        PointAt(*c.part(*stable), c.offset);

        EXPECT_EQ(stable->IsMouseOver(), c.over);
        EXPECT_EQ(stable->GetKindUnderMouse(), c.kind);
        // The kind under the mouse is a separate answer. The object's own kind must not change
        // with it, or counting the island's stables would miss this one while the mouse is over a
        // part.
        EXPECT_EQ(stable->GetKind(), STABLE);
        EXPECT_EQ(m_pWorld->CountObjectsOfKind(STABLE), 1);
        // Blinking follows the part under the mouse: the lasso or the nest blinks along with the
        // stable, which blinks in every case, even with the mouse beside it.
        stable->StartBlink();
        EXPECT_EQ(stable->GetLasso()->m_pBlinkTimer != nullptr, c.lassoBlinks);
        EXPECT_EQ(stable->GetNest()->m_pBlinkTimer != nullptr, c.nestBlinks);
        EXPECT_NE(stable->m_pBlinkTimer, nullptr);
        PullDown(*stable);
    }
}

// Every ten seconds a decoy calls one of the dinosaurs, which stand still here so that the call is
// all that moves them; nobody is called while one is coming or a person is inside, and a person
// stepping inside turns the one coming away.
TEST_F(StableTest, TheLassoCallsOneDinosaurAtATimeAndNoneWhileAPersonIsInside)
{
    GetGameLog().SetFile(m_Session.Folder() + "Log.html");
    CStableEntity* stable = Place(kStableCell);
    CLassoEntity* lasso = stable->GetLasso();
    const std::vector<CDinoEntity*> dinos = {m_pWorld->AddDino(CVector(32.0f, 24.0f), 1),
                                             m_pWorld->AddDino(CVector(35.0f, 10.0f), 1)};
    for (CDinoEntity* dino : dinos)
        dino->Pause();
    const auto coming = [&dinos]
    {
        return std::count_if(dinos.begin(), dinos.end(),
                             [](const CDinoEntity* dino) { return dino->HasCommand(GO_IN_DECOY_STATE); });
    };
    // Set by one phase and used by a later one, so the phases depend on running in the order
    // listed.
    CHumanEntity* guard = nullptr;

    // The game log's rows of the lasso looking for a dinosaur and sending one since the last look.
    std::size_t logRead = 0;
    // Counts matches from logRead to the end without moving logRead, so two different texts can be
    // counted over the same stretch of the log.
    const auto newRows = [this, &logRead](const char* text)
    {
        const std::string log = QLMTest::ReadFile(m_Session.Folder() + "Log.html");
        int rows = 0;
        for (std::size_t at = log.find(text, logRead); at != std::string::npos; at = log.find(text, at + 1))
            ++rows;
        return rows;
    };

    struct SPhase
    {
        const char* name;
        std::function<void()> begin;
        float seconds;
        long coming;
        int looks;
        int sends;
    };
    // The extra half second of the first phase keeps the later phase ends away from the ten-second
    // calls, so a ten-second phase holds one call. With a dinosaur already coming, that call still
    // looks for one but sends none; with a person inside it does not even look.
    const SPhase phases[] = {
        {"no decoy", [] {}, 10.5f, 0, 0, 0},
        {"a decoy set", [lasso] { lasso->ShowDecoy(); }, 10.0f, 1, 1, 1},
        {"the next call", [] {}, 10.0f, 1, 1, 0},
        {"a person steps inside",
         [&]
         {
             guard = QLMTest::AddSteppedPerson(m_Session, *m_pWorld, CVector(8.0f, 8.0f), 25.0f, true);
             // Stays where it stands.
             guard->Pause();
         },
         0.125f, 0, 0, 0},
        {"the call while the person stays", [] {}, 10.0f, 0, 0, 0},
        {"the person gone", [&] { m_pWorld->RemoveHuman(guard->GetId()); }, 10.0f, 1, 1, 1},
    };
    for (const SPhase& phase : phases)
    {
        SCOPED_TRACE(phase.name);
        phase.begin();
        StepSeconds(phase.seconds);
        EXPECT_EQ(coming(), phase.coming);
        for (const CDinoEntity* dino : dinos)
        {
            if (dino->HasCommand(GO_IN_DECOY_STATE))
            {
                EXPECT_EQ(dino->GetCommands().front()->pos, kDecoyCell);
            }
        }
        EXPECT_EQ(newRows("FIND DINO"), phase.looks);
        EXPECT_EQ(newRows("AddCommandDecoy"), phase.sends);
        // Moved to the end of the log after both counts, so the next phase sees just its own rows.
        logRead = QLMTest::ReadFile(m_Session.Folder() + "Log.html").size();
    }
    EXPECT_EQ(KindAt(kDecoyCell), HUMAN) << "no dinosaur steps onto the decoy";
    GetGameLog().SetFile("");
}

// The saved state is the opposite of a new stable's in all three parts, so what the second stable
// shows can only have come from the element.
TEST_F(StableTest, SavingAndLoadingKeepTheBarrierTheDecoyAndTheEggs)
{
    CStableEntity* saved = Place(kStableCell);
    saved->SetBarrierState(false);
    saved->GetLasso()->ShowDecoy();
    saved->GetNest()->AddEggs();
    ASSERT_EQ(QLMTest::SavedChild(*saved, "stable"), "state_barrier=0 decoy=1 eggs=1");
    TiXmlElement element("object");
    ASSERT_TRUE(saved->SaveToXml(element));
    // The first stable has to go before the second can be placed on the same cells.
    PullDown(*saved);

    CStableEntity* loaded = Place(kStableCell);
    ASSERT_TRUE(loaded->LoadFromXml(element));
    EXPECT_FALSE(loaded->IsBarrierOpen());
    EXPECT_TRUE(loaded->GetLasso()->HasDecoy());
    ASSERT_TRUE(loaded->GetNest()->HasEggs());
    // Loading must block the cells too, not just remember that the barrier is shut.
    for (const CVector& cell : kBarrierCells)
        EXPECT_EQ(KindAt(cell), IMPASSABILITY);
    // The eggs cover their whole picture round its middle.
    const CSprite* eggs = loaded->GetNest()->m_pEggs->GetSprite();
    ASSERT_NE(eggs, nullptr);
    EXPECT_EQ(eggs->GetWidth(), 16.0f);
    EXPECT_EQ(eggs->GetHeight(), 12.0f);
    float hotX = 0.0f, hotY = 0.0f;
    eggs->GetHotSpot(&hotX, &hotY);
    // Half of 16 and half of 12. The sprite was scripted with its hot spot at 0, 0, so the
    // centring is done by the nest.
    EXPECT_EQ(hotX, 8.0f);
    EXPECT_EQ(hotY, 6.0f);
}

// A stable is loaded in the frame it is built, before its barrier has swung: one loaded shut stays
// at the shut angle it was built with and never swings; what the element leaves out stays as it was.
TEST_F(StableTest, ALoadedStableTakesWhatItsElementHoldsAndAShutBarrierNeverSwings)
{
    struct SState
    {
        bool open;
        bool decoy;
        bool eggs;
    };
    struct SCase
    {
        const char* name;
        const char* document;
        SState before;
        SState after;
    };
    // What a newly placed stable has, followed by its opposite in every part; starting a case from
    // one and ending in the other shows which values the element changed.
    const SState built{true, false, false};
    const SState busy{false, true, true};
    // Flags are accepted as digits and as words. An element without attributes, or without a
    // stable at all, leaves the busy state untouched.
    const SCase cases[] = {
        {"shut with a decoy",
         R"(<object><stable state_barrier="0" decoy="1" eggs="0"/></object>)",
         built,
         {false, true, false}},
        {"open with eggs",
         R"(<object><stable state_barrier="1" decoy="0" eggs="1"/></object>)",
         busy,
         {true, false, true}},
        {"words for flags", R"(<object><stable state_barrier="false" decoy="true" eggs="true"/></object>)",
         built, busy},
        {"no attributes", R"(<object><stable/></object>)", busy, busy},
        {"no stable element", R"(<object/>)", busy, busy},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CStableEntity* stable = Place(kStableCell);
        // No frame runs between placing and loading, so the state set here has not started a swing
        // by the time the element is read.
        stable->SetBarrierState(c.before.open);
        if (c.before.decoy)
            stable->GetLasso()->ShowDecoy();
        if (c.before.eggs)
            stable->GetNest()->AddEggs();
        TiXmlDocument document;
        document.Parse(c.document);
        ASSERT_NE(document.RootElement(), nullptr);
        // Loading reports success even where the stable element is absent; that is not treated as
        // an error.
        ASSERT_TRUE(stable->LoadFromXml(*document.RootElement()));

        EXPECT_EQ(stable->IsBarrierOpen(), c.after.open);
        EXPECT_EQ(stable->GetLasso()->HasDecoy(), c.after.decoy);
        EXPECT_EQ(stable->GetNest()->HasEggs(), c.after.eggs);
        bool swung = false;
        // Three seconds of frames, enough for a two-second swing to start and finish, so the angle
        // read afterwards is one at rest.
        for (int frame = 0; frame < 24; ++frame)
        {
            m_Session.Step();
            swung = swung || IsSwinging(*stable);
        }
        // A stable that ends open swings even if it was shut before loading, because the swing
        // depends on the state found when frames begin to run.
        EXPECT_EQ(swung, c.after.open);
        EXPECT_EQ(BarrierAngle(*stable), c.after.open ? -1.0f : 0.0f);
        PullDown(*stable);
    }
}

} // namespace
