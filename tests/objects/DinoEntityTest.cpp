/*
 * Runs real dinosaurs on a headless game island and checks what they do frame by frame. The
 * fixture boots an engine on a generated resource script, opens an island that does not update
 * itself, and hands out helpers that add a dinosaur, place the stable and read back grid marks,
 * commands and animations. A test gives a dinosaur a command, steps the session and looks at the
 * command now at the head of its list, its action, its cell and the sounds heard. Choices made at
 * random are pinned by seeding the core right before the dinosaur draws, then replaying the same
 * seed to learn the cell or the number of draws. Table-driven tests share one island between their
 * cases, so a case takes away what it placed and steps once before the next begins.
 */
#include "objects/Animals.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "kit/Animation.h"
#include "objects/GameIsland.h"
#include "objects/Palm.h"
#include "objects/Stable.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "tribe/BodyDinoEntity.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Both go in as the first argument of SHumanCommand and come back from its field state; the action
// asked for is the second argument and comes back as humanState. The tests rely on keeping the two
// apart.
constexpr std::int32_t kOwnChoice = 1;
constexpr std::int32_t kLured = 0;
// Frames of the ground-feeding animation of each kind: the first reaches the barrier's frame 7 and
// the bite at frame 10, the second ends before either.
constexpr int kLongMealFrames = 12;
constexpr int kShortMealFrames = 6;

// Names a cell in the trace of a failing case. The casts cut off any fraction, so it suits whole
// cells only.
std::string Text(const CVector& cell)
{
    return "(" + std::to_string(static_cast<int>(cell.x)) + "," + std::to_string(static_cast<int>(cell.y)) +
           ")";
}

// The four parts of the kind, in every facing, each a strip of white frames at 20 a second.
std::string DinoAnimations(int type, int mealFrames)
{
    // The prefix carries the kind, so kind 1 gets names such as Dino1_WalkBodyLeft and two kinds
    // can have meals of different length in one script.
    const std::string base = "Dino" + std::to_string(type) + "_";
    const struct
    {
        // With 20 frames a second and a twentieth of a second per step, a strip of n frames lasts
        // about n steps: 4 for laying eggs, 12 for the long meal. Expected durations in the tests
        // come from these counts.
        const char* part;
        int frames;
    } parts[] = {{"WalkBody", 2}, {"FeedTreeBody", 4}, {"FeedGroundBody", mealFrames}, {"LayEggBody", 4}};
    std::string lines;
    for (const auto& part : parts)
    {
        // Five facings times four parts give 20 animations a kind. Dinosaurs face eight
        // directions, but no strip is written under a name for the right-hand ones.
        for (const char* facing : {"Left", "Up", "Down", "LeftUp", "LeftDown"})
            lines += "Animation " + base + part.part + facing +
                     " { texture = BodyTex rect = 0, 0, 4, 4 frames = " + std::to_string(part.frames) +
                     " fps = 20 }\n";
    }
    return lines;
}

// Builds a command as a test wants to hand it over; SetCommand then takes the ownership. The cell
// is where the dinosaur is to stand, apart from the target it acts on, and is set afterwards
// because the constructor called here takes only the other three values.
std::unique_ptr<SHumanCommand> Command(std::int32_t mode, std::int32_t state, const CVector& target,
                                       const CVector& cell = CVector(0.0f, 0.0f))
{
    auto command = std::make_unique<SHumanCommand>(mode, state, target);
    command->cell = cell;
    return command;
}

// Columns left to right and rows top to bottom, both ends included.
struct SBox
{
    // Handed as they are to Random_Int as its lowest and highest value, so a box must have left <=
    // right and top <= bottom.
    int left, right, top, bottom;
};

// A seed of the core and the cell its first two draws give.
struct SSeededCell
{
    // Kept so that a test can seed the core a second time and count the draws; 0 if the search
    // found none.
    int seed;
    CVector cell;
};

// A running game on an open island of 60 x 40 cells whose world stands still, so that only the
// dinosaurs draw random numbers. Kind 1 eats from the ground for 12 frames, kind 2 for 6. The
// dinosaurs' sounds are quarter-second tones: one heard at a place started there in the last five
// frames. Frames last a twentieth of a second, as long as an animation frame.
class DinoEntityTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr float kDt = 0.05f;
    // A test prototype's number is this plus its object type, so each type used here has its own
    // number and PlaceObject can be given the same sum.
    static constexpr std::int32_t kFirstPrototype = 96000;
    // These three cells belong together: the decoy and the eggs lie where they do because the
    // stable is anchored at (30, 5). Moving the stable means working out the other two again.
    const CVector kStableCell{30.0f, 5.0f};
    const CVector kDecoyCell{16.0f, 18.0f};
    const CVector kEggCell{20.0f, 10.0f};

    void SetUp() override
    {
        // The order matters: the base fixture comes first, the resource script must be on disk
        // before the boot that is pointed at it, and the world can be opened only with the engine
        // running.
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        QLMTest::WriteTextFile("data/Resource/main.res", PersonScript() + DinoAnimations(1, kLongMealFrames) +
                                                             DinoAnimations(2, kShortMealFrames));
        // The four tones are the sounds the tests later ask for by name. A fatal failure here
        // makes GoogleTest skip the test body, so no test runs with m_pWorld still null.
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"DinoRoar", "DinoEat", "CloseDecoy", "HatshEgg"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        ASSERT_NE(QLMTest::StartTestPlayer("Tester"), nullptr);
        // A bare palm and a banana palm, each with its gathering cell below it.
        QLMTest::AddTestPrototype(kFirstPrototype + PALM_1_EMPTY, PALM_1_EMPTY, {"XG"});
        QLMTest::AddTestPrototype(kFirstPrototype + PALM_1_BANAN, PALM_1_BANAN, {"XG"});
        m_pWorld = QLMTest::OpenGameIsland(Manager());
        // Switched off before the first frame. Tests predict cells and count draws from a seed,
        // and a single draw made by the world in between would shift the sequence.
        m_pWorld->m_bUpdatable = false;
        // One string per row and one character per cell, hence 40 strings of 60; '.' is open
        // ground and '#', used further down, is wall.
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(40, std::string(60, '.')));
        m_Session.Step();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    QLMPlatform::CHeadlessCore& Core() { return m_Session.Core(); }

    // As the island adds it; the frame after joins it to the updated entities.
    CDinoEntity* AddDino(const CVector& cell, std::int32_t type = 1)
    {
        // The frame stepped here is run before the dinosaur has been given a command. Tests seed
        // the core after this call, not before it, so that nothing drawn in that frame counts.
        CDinoEntity* dino = m_pWorld->AddDino(cell, type);
        m_Session.Step();
        return dino;
    }

    // Changes the grid alone and places no object, so a stone can appear in the middle of a walk.
    // Building the island anew clears it.
    void Block(int x, int y) { m_pWorld->m_CellGrid.At(x, y).kind = IMPASSABILITY; }

    // The stable as the game draws it, anchored at (30, 5): its paddock covers columns 10 to 26 and
    // rows 6 to 19, its barrier columns 17 to 20 of row 20. The decoy stands at (16, 18), the eggs
    // lie at (20, 10).
    CStableEntity* PlaceStable()
    {
        const std::vector<std::string>& picture = QLMTest::StableFootprintRows();
        // The footprint is held column by column.
        std::vector<std::string> columns(picture.front().size(), std::string(picture.size(), '0'));
        // Turns the picture on its side: the character in row y and column x goes to string x,
        // place y. Three rows of five characters would become five strings of three. No row may be
        // longer than the first, which sets the number of columns.
        for (std::size_t y = 0; y < picture.size(); ++y)
        {
            for (std::size_t x = 0; x < picture[y].size(); ++x)
                columns[x][y] = picture[y][x];
        }
        QLMTest::AddTestPrototype(kFirstPrototype + STABLE, STABLE, columns);
        auto* stable =
            dynamic_cast<CStableEntity*>(m_pWorld->PlaceObject(kFirstPrototype + STABLE, kStableCell, false));
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so
        // cannot stand in a function that returns one. On failure the caller still gets the null
        // pointer.
        EXPECT_NE(stable, nullptr);
        // The dinosaurs' tests reach the stable through the world as well, so placing it must also
        // have registered it there.
        EXPECT_EQ(m_pWorld->m_pStable, stable);
        m_Session.Step();
        return stable;
    }

    // The cells marked DINO, row by row.
    std::vector<CVector> DinoCells() const
    {
        // Scans the whole grid, so a mark left behind anywhere makes the comparison fail, not just
        // one missing around the dinosaur.
        std::vector<CVector> cells;
        for (int y = 0; y < m_pWorld->GetRows(); ++y)
        {
            for (int x = 0; x < m_pWorld->GetColumns(); ++x)
            {
                if (m_pWorld->m_CellGrid.At(x, y).kind == DINO)
                    cells.emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
        }
        return cells;
    }

    // The nine cells a dinosaur standing on (x, y) covers. They are listed row by row, as
    // DinoCells lists them, because the two vectors are compared element by element. For (10, 10)
    // the list runs from (9, 9) over (11, 9) to (11, 11).
    static std::vector<CVector> BlockAround(int x, int y)
    {
        std::vector<CVector> cells;
        for (int j = y - 1; j <= y + 1; ++j)
        {
            for (int i = x - 1; i <= x + 1; ++i)
                cells.emplace_back(static_cast<float>(i), static_cast<float>(j));
        }
        return cells;
    }

    // The command being carried out, or null if the list is empty. The pointer is borrowed from
    // the list, so it is asked for again after each step instead of being kept.
    static const SHumanCommand* Head(const CDinoEntity& dino)
    {
        return dino.GetCommands().empty() ? nullptr : dino.GetCommands().front().get();
    }

    // Looks up the animation for the direction faced at the moment of the call. A pointer kept
    // while the dinosaur turns would go on showing the old facing.
    static CAnimation* Part(const CDinoEntity& dino, std::int32_t action)
    {
        CAnimEntity* part = dino.GetBody()->GetPartAnimation(action, dino.GetDirection());
        return part ? part->GetAnimation() : nullptr;
    }

    // A seed whose first draw of a cell from the box lies more than three cells from the centre,
    // where a dinosaur standing on the centre can walk; the core is seeded with it again.
    SSeededCell SeedWalkFrom(const SBox& box, const CVector& centre)
    {
        for (int seed = 1; seed < 100000; ++seed)
        {
            Core().Random_Seed(seed);
            // Column first, then row, in the order the dinosaur draws them. Swapping the two lines
            // would predict a different cell from the same seed.
            const int x = Core().Random_Int(box.left, box.right);
            const int y = Core().Random_Int(box.top, box.bottom);
            // The distance is columns plus rows. From (30, 20) the cell (31, 22) is 1 + 2 = 3 away
            // and refused, while (32, 22) is 4 away and taken.
            if (std::abs(x - static_cast<int>(centre.x)) + std::abs(y - static_cast<int>(centre.y)) > 3)
            {
                // The trial has used up two draws; seeding again winds the generator back so that
                // the dinosaur makes those same two.
                Core().Random_Seed(seed);
                return {seed, CVector(static_cast<float>(x), static_cast<float>(y))};
            }
        }
        // Marks the test as failed but does not stop it, so a value still has to be returned.
        ADD_FAILURE() << "no seed draws a cell away from the centre";
        return {0, centre};
    }

    // Seeds the core so that its first draw from 0 to 999 gives a roar.
    void SeedRoar()
    {
        for (int seed = 1; seed < 100000; ++seed)
        {
            Core().Random_Seed(seed);
            // 49 of the 1000 values, 951 to 999, pass, so a fitting seed turns up after few
            // trials.
            if (Core().Random_Int(0, 999) > 950)
            {
                Core().Random_Seed(seed);
                return;
            }
        }
        ADD_FAILURE() << "no seed roars";
    }

    // Null until SetUp has opened the island; the helpers that touch the world depend on it.
    CTerrainEntity* m_pWorld = nullptr;

private:
    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
};

// Standing and walking -------------------------------------------------------------------------

TEST_F(DinoEntityTest, ANewDinosaurStandsFacingDownOnItsMarkedBlockBetweenItsShadowAndItsBody)
{
    CDinoEntity* dino = AddDino(CVector(10.0f, 10.0f));

    EXPECT_FLOAT_EQ(dino->m_fX, 210.0f);
    EXPECT_FLOAT_EQ(dino->m_fY, 220.0f);
    EXPECT_EQ(dino->GetDirection(), 3);
    EXPECT_EQ(dino->GetAction(), NONE_STATE);
    // Stops the test here if the animation is missing, since the next line dereferences it.
    ASSERT_NE(Part(*dino, WALK_STATE), nullptr);
    EXPECT_FALSE(Part(*dino, WALK_STATE)->IsPlaying()) << "a standing dinosaur does not walk on the spot";
    EXPECT_EQ(DinoCells(), BlockAround(10, 10));

    ASSERT_NE(dino->m_pShadow, nullptr);
    EXPECT_FLOAT_EQ(dino->m_pShadow->m_fX, 0.0f);
    EXPECT_FLOAT_EQ(dino->m_pShadow->m_fY, 10.0f);
    EXPECT_FLOAT_EQ(dino->m_pShadow->GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(dino->m_pShadow->GetScaleY(), 1.5f);
    // Drawn by summed depth: the shadow under the dinosaur, the body over it, all under the next row.
    EXPECT_FLOAT_EQ(dino->GetWorldDepth(), 1.0001f);
    // The shadow lies 0.0001 below the dinosaur and the body 0.0001 above it. Near 1 that is far
    // more than the four units in the last place EXPECT_FLOAT_EQ forgives, so a changed order is
    // noticed.
    EXPECT_FLOAT_EQ(dino->m_pShadow->GetWorldDepth(), 1.0f);
    EXPECT_FLOAT_EQ(dino->GetBody()->GetWorldDepth(), 1.0002f);
}

TEST_F(DinoEntityTest, GetDirectionToFacesTheNeighbourAndKeepsTheFacingForItsOwnCell)
{
    CDinoEntity* dino = AddDino(CVector(10.0f, 10.0f));
    // Any facing other than 3, the one a new dinosaur has, so that the last case tells a kept
    // facing from a default one.
    dino->SetDirection(5);
    // Rows grow downwards, and the directions run left, right, up, down, left-up, right-up,
    // left-down, right-down from 0 to 7. Only the signs of the differences count: (3, 20) is 7
    // columns left and 10 rows down, which gives 6 just as (9, 11) does.
    const struct
    {
        CVector to;
        int direction;
    } cases[] = {
        {{9.0f, 10.0f}, 0}, {{11.0f, 10.0f}, 1}, {{10.0f, 9.0f}, 2}, {{10.0f, 11.0f}, 3},
        {{9.0f, 9.0f}, 4},  {{11.0f, 9.0f}, 5},  {{9.0f, 11.0f}, 6}, {{11.0f, 11.0f}, 7},
        {{3.0f, 20.0f}, 6}, {{10.0f, 10.0f}, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Text(c.to));
        EXPECT_EQ(dino->GetDirectionTo(CVector(10.0f, 10.0f), c.to), c.direction);
    }
}

TEST_F(DinoEntityTest, TheHeavyKindTwoWalksThirtyFivePixelsASecondAndEveryOtherKindSeventyFive)
{
    const struct
    {
        std::int32_t type;
        // Speed times frame length: 75 x 0.05 = 3.75 and 35 x 0.05 = 1.75.
        float pixels; // in one frame
    } cases[] = {{1, 3.75f}, {2, 1.75f}, {3, 3.75f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Kinds 1, 2 and 3 start on rows 10, 20 and 30. The dinosaurs stay on the island through
        // the whole test, and sharing a row would put one in another's way.
        CDinoEntity* dino = AddDino(CVector(10.0f, 10.0f * static_cast<float>(c.type)), c.type);
        const float startX = dino->m_fX;
        dino->SetCommand(Command(kOwnChoice, WALK_STATE, dino->m_Cell + CVector(10.0f, 0.0f)));
        // The path, the first step, then the first frame of the move.
        m_Session.Step(3);
        EXPECT_EQ(dino->GetAction(), WALK_STATE);
        EXPECT_TRUE(dino->IsStepping());
        EXPECT_NEAR(dino->m_fX - startX, c.pixels, 0.05f);
    }
}

TEST_F(DinoEntityTest, TheMarksOfItsBlockGoWithTheDinosaurStepByStep)
{
    CDinoEntity* dino = AddDino(CVector(10.0f, 10.0f));
    dino->SetCommand(Command(kOwnChoice, WALK_STATE, CVector(13.0f, 11.0f)));
    // One frame finds the path and the next begins the step. The cell and its marks change as the
    // step begins, before the dinosaur has moved over, so the ground ahead is claimed in advance.
    m_Session.Step(2);
    EXPECT_EQ(dino->m_Cell, CVector(11.0f, 11.0f));
    EXPECT_EQ(DinoCells(), BlockAround(11, 11));

    // Ends on arrival in column 13 or when the command is gone, whichever comes first; the block
    // is then checked around the target.
    ASSERT_GT(m_Session.StepUntil([&] { return Head(*dino) == nullptr || dino->m_Cell.x == 13.0f; }, 100), 0);
    EXPECT_EQ(DinoCells(), BlockAround(13, 11));
}

TEST_F(DinoEntityTest, ABlockedStepStandsAndSearchesTheWayAgainInTheNextFrame)
{
    CDinoEntity* dino = AddDino(CVector(10.0f, 10.0f));
    dino->SetCommand(Command(kOwnChoice, WALK_STATE, CVector(20.0f, 10.0f)));
    m_Session.Step(2);
    ASSERT_EQ(dino->m_Cell, CVector(11.0f, 10.0f));
    // The next block would cover column 13.
    Block(13, 10);

    // The dinosaur first finishes the step to (11, 10) it had begun. The next one, to (12, 10),
    // needs columns 11 to 13 and meets the stone.
    ASSERT_GT(m_Session.StepUntil([&] { return dino->GetAction() == NONE_STATE; }, 100), 0);
    EXPECT_EQ(dino->m_Cell, CVector(11.0f, 10.0f));
    ASSERT_NE(Head(*dino), nullptr);
    // The command stays at the head and still runs, but no longer counts as started, and its route
    // is empty. That combination is what makes the next frame plan the walk afresh instead of
    // dropping it.
    EXPECT_FALSE(Head(*dino)->started);
    EXPECT_TRUE(Head(*dino)->running);
    EXPECT_EQ(dino->m_Route.GetCount(), 0);
    EXPECT_FALSE(Part(*dino, WALK_STATE)->IsPlaying());

    m_Session.Step();
    ASSERT_NE(Head(*dino), nullptr);
    EXPECT_EQ(Head(*dino)->humanState, WALK_STATE);
    EXPECT_TRUE(Head(*dino)->started);
    EXPECT_GT(dino->m_Route.GetCount(), 0) << "a way around the stone";
    EXPECT_EQ(dino->GetAction(), WALK_STATE);
}

// Choosing where to go ---------------------------------------------------------------------------

TEST_F(DinoEntityTest, ExploringSearchesAtMostNineTimesAndNeedsAGameUnderWay)
{
    const CVector centre(30.0f, 20.0f);
    // Each try draws a column and a row. An open island is content with the first try, 2 draws; in
    // the pocket all nine fail, 9 x 2 = 18; without a game the call returns before drawing.
    const struct
    {
        const char* name;
        bool walled; // a pocket just big enough for the dinosaur
        bool game;
        int draws;
        std::int32_t head; // NONE_STATE for none
    } cases[] = {
        {"open island", false, true, 2, WALK_STATE},
        {"nothing in reach", true, true, 18, NONE_STATE},
        {"no game under way", false, false, 0, FEED_GROUND},
    };
    CPlayScreen* game = GetGameDataManager().m_pGameController;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines(40, std::string(60, c.walled ? '#' : '.'));
        // Opens columns 29 to 31 of rows 19 to 21, exactly the block of a dinosaur on (30, 20). On
        // the open island this changes nothing.
        for (int y = 19; y <= 21; ++y)
            lines[static_cast<std::size_t>(y)].replace(29, 3, "...");
        QLMTest::BuildIsland(*m_pWorld, lines);
        CDinoEntity* dino = AddDino(centre);
        // An earlier command shows what became of the list: a walk replaces it, a failed search
        // leaves the list empty, and a call without a game leaves the command untouched.
        dino->SetCommand(Command(kOwnChoice, FEED_GROUND, centre));
        GetGameDataManager().m_pGameController = c.game ? game : nullptr;

        // The window of 40 x 40 reaches 20 cells each way: columns 30 - 20 = 10 to 50, rows 0 to
        // 40, the latter cut to 39, the island's last row.
        const SSeededCell drawn = SeedWalkFrom({10, 50, 0, 39}, centre);
        dino->CreateCommandExploreIsland(40, 40);
        // Put back at once, before the checks and before another frame runs.
        GetGameDataManager().m_pGameController = game;

        // Counts draws without a counter: the next number after the call must equal the next
        // number after the same seed and the expected draws. This holds because a draw moves the
        // generator on equally whatever range is asked for.
        const int next = Core().Random_Int(0, 1000);
        Core().Random_Seed(drawn.seed);
        for (int i = 0; i < c.draws; ++i)
            Core().Random_Int(0, 1000);
        EXPECT_EQ(next, Core().Random_Int(0, 1000)) << "the draws made";
        EXPECT_EQ(Head(*dino) ? Head(*dino)->humanState : NONE_STATE, c.head);
        if (c.head == WALK_STATE)
        {
            EXPECT_EQ(Head(*dino)->state, kOwnChoice);
            EXPECT_EQ(Head(*dino)->pos, drawn.cell);
        }
        m_pWorld->RemoveDinoAt(centre);
        m_Session.Step();
    }
}

TEST_F(DinoEntityTest, FeedingFromAPalmChoppedDownOrBearingFruitExploresButOnItsStandingCellItFeeds)
{
    // The palm's gathering cell is (20, 11); a bare palm is fed from four cells left of it.
    const CVector palmCell(20.0f, 10.0f);
    // The standing cell follows from the gathering cell: 20 - 4 = 16, in the same row 11.
    // Exploring shows after one frame as a walk at the head that has not begun, hence the action
    // NONE_STATE.
    const struct
    {
        const char* name;
        std::int32_t palm; // NONE for a palm chopped down
        CVector start;
        std::int32_t head;
        std::int32_t action;
    } cases[] = {
        {"bare palm", PALM_1_EMPTY, {10.0f, 11.0f}, FEED_TREE, WALK_STATE},
        {"banana palm", PALM_1_BANAN, {10.0f, 11.0f}, WALK_STATE, NONE_STATE},
        {"chopped down", NONE, {10.0f, 11.0f}, WALK_STATE, NONE_STATE},
        {"chopped down with the dinosaur beside it", NONE, {16.0f, 11.0f}, FEED_TREE, FEED_TREE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.palm != NONE)
        {
            ASSERT_NE(m_pWorld->PlaceObject(kFirstPrototype + c.palm, palmCell, false), nullptr);
        }
        CDinoEntity* dino = AddDino(c.start);
        auto command = Command(kOwnChoice, FEED_TREE, palmCell, palmCell);
        // Only the last case starts beside the palm. Its command is handed over with the standing
        // cell and the gathering cell filled in, as if the way had been found already, so the
        // dinosaur feeds although no palm is there.
        if (c.start != CVector(10.0f, 11.0f))
        {
            command->cell = c.start;
            command->approach = CVector(20.0f, 11.0f);
        }
        dino->SetCommand(std::move(command));
        m_Session.Step();

        ASSERT_NE(Head(*dino), nullptr);
        EXPECT_EQ(Head(*dino)->humanState, c.head);
        EXPECT_EQ(dino->GetAction(), c.action);
        if (c.head == FEED_TREE)
        {
            EXPECT_EQ(Head(*dino)->cell, CVector(16.0f, 11.0f));
            EXPECT_EQ(Head(*dino)->approach, CVector(20.0f, 11.0f));
        }
        if (c.action == FEED_TREE)
        {
            // Direction 1 is right: the dinosaur stands in column 16 and the gathering cell lies
            // in column 20.
            EXPECT_EQ(dino->GetDirection(), 1) << "facing the palm";
        }
        m_pWorld->RemoveDinoAt(c.start);
        // The result is not checked, because nothing stands there in the chopped-down cases.
        m_pWorld->RemoveObjectAt(palmCell);
        m_Session.Step();
    }
}

TEST_F(DinoEntityTest, TheDecoyIsEatenFromTwoCellsRightOfItOrElseTwoCellsAbove)
{
    const CVector decoy(30.0f, 20.0f);
    // The whole 3 x 3 block must fit. On (32, 20) it covers columns 31 to 33 and rows 19 to 21, so
    // the stone on (33, 21) rules it out. On (30, 18) it covers columns 29 to 31 and rows 17 to
    // 19, which the second stone on (29, 17) spoils as well.
    const struct
    {
        const char* name;
        std::vector<CVector> stones;
        std::int32_t head; // NONE_STATE for none
        CVector standing;
    } cases[] = {
        {"open ground", {}, GO_IN_DECOY_STATE, {32.0f, 20.0f}},
        {"a stone right of it", {{33.0f, 21.0f}}, GO_IN_DECOY_STATE, {30.0f, 18.0f}},
        {"stones right of it and above", {{33.0f, 21.0f}, {29.0f, 17.0f}}, NONE_STATE, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the stones of the case before.
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(40, std::string(60, '.')));
        for (const CVector& stone : c.stones)
            Block(static_cast<int>(stone.x), static_cast<int>(stone.y));
        CDinoEntity* dino = AddDino(CVector(10.0f, 10.0f));

        dino->AddCommandDecoy(decoy);
        // No frame is stepped in between: the standing cell is chosen within the call itself, and
        // if neither place is free no command is added.
        EXPECT_EQ(dino->HasCommand(GO_IN_DECOY_STATE), c.head == GO_IN_DECOY_STATE);
        if (c.head == GO_IN_DECOY_STATE)
        {
            EXPECT_EQ(Head(*dino)->pos, decoy);
            EXPECT_EQ(Head(*dino)->cell, c.standing);
            EXPECT_EQ(Head(*dino)->state, kLured);
        }
        m_pWorld->RemoveDinoAt(CVector(10.0f, 10.0f));
        m_Session.Step();
    }
}

TEST_F(DinoEntityTest, ExploringNeverPicksACellInsideTheStable)
{
    // A dinosaur in the paddock, whose window of 10 x 10 cells lies wholly in it.
    const CVector inside(18.0f, 12.0f);
    PlaceStable();
    CDinoEntity* dino = AddDino(inside);
    ASSERT_TRUE(m_pWorld->m_pStable->IsEnclosureCell(inside));
    // The order of the cases matters, as the second takes down the stable the first needs. With it
    // standing, all nine tries are refused, 18 draws; without it the first cell drawn is taken.
    const struct
    {
        const char* name;
        bool stable;
        int draws;
    } cases[] = {{"stable standing", true, 18}, {"stable taken down", false, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.stable)
        {
            ASSERT_TRUE(m_pWorld->RemoveObjectAt(kStableCell));
        }
        // Five cells each way from (18, 12) give columns 13 to 23 and rows 7 to 17, all inside the
        // paddock's columns 10 to 26 and rows 6 to 19.
        const SSeededCell drawn = SeedWalkFrom({13, 23, 7, 17}, inside);
        dino->CreateCommandExploreIsland(10, 10);

        const int next = Core().Random_Int(0, 1000);
        Core().Random_Seed(drawn.seed);
        for (int i = 0; i < c.draws; ++i)
            Core().Random_Int(0, 1000);
        EXPECT_EQ(next, Core().Random_Int(0, 1000)) << "the draws made";
        if (c.stable)
            EXPECT_EQ(Head(*dino), nullptr);
        else
        {
            ASSERT_NE(Head(*dino), nullptr);
            EXPECT_EQ(Head(*dino)->pos, drawn.cell);
        }
    }
}

TEST_F(DinoEntityTest, TheBarrierShutsBehindTheMealFromItsEighthFrameOnAndOnlyWhenOpen)
{
    const CVector standing = kDecoyCell + CVector(2.0f, 0.0f);
    // Frames count from 0, so the eighth is 7. At three times the frame length the animation goes
    // 0, 3, 6, 9 and passes 7 unseen; the barrier then shuts at 9. The meal of six frames ends at
    // 5 and never gets there.
    const struct
    {
        const char* name;
        std::int32_t type;
        bool open;
        float dt;
        int shutAtFrame; // -1: it stays as it was
    } cases[] = {
        {"open barrier", 1, true, kDt, 7},
        // Frames too long to show every picture of the meal must not leave the stable open.
        {"a slow frame passing the eighth picture", 1, true, 3.0f * kDt, 9},
        {"barrier shut already", 1, false, kDt, -1},
        {"a meal of six frames", 2, true, kDt, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Session.SetDt(c.dt);
        CStableEntity* stable = PlaceStable();
        CLassoEntity* lasso = stable->GetLasso();
        ASSERT_NE(lasso, nullptr);
        lasso->ShowDecoy();
        stable->SetBarrierState(c.open);
        CDinoEntity* dino = AddDino(standing, c.type);
        // The dinosaur is already on the standing cell of its command, so it can begin the meal
        // without walking.
        dino->SetCommand(Command(kLured, GO_IN_DECOY_STATE, kDecoyCell, standing));

        int shutAt = -1;
        const int frames = m_Session.StepUntil(
            [&]
            {
                // Notes the meal's frame the first time the barrier is found shut. Without the
                // check of c.open, a barrier shut from the start would be noted in the first
                // frame.
                if (c.open && !stable->IsBarrierOpen() && shutAt < 0)
                    shutAt = Part(*dino, FEED_GROUND)->GetFrame();
                return !dino->HasCommand(GO_IN_DECOY_STATE);
            },
            50);
        ASSERT_GT(frames, 0);
        EXPECT_EQ(dino->GetDirection(), 0) << "facing the decoy";
        EXPECT_EQ(shutAt, c.shutAtFrame);
        EXPECT_EQ(stable->IsBarrierOpen(), c.open && c.shutAtFrame < 0);
        // The decoy goes together with the shutting: where the barrier is not shut by this meal,
        // the decoy is still there and no sound is heard at the lasso.
        EXPECT_EQ(lasso->HasDecoy(), c.shutAtFrame < 0);
        EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *lasso), c.shutAtFrame < 0 ? "" : "CloseDecoy");
        ASSERT_NE(Head(*dino), nullptr);
        // The lured dinosaur goes on to lay its eggs in each of these cases, whether or not its
        // meal shut the barrier.
        EXPECT_EQ(Head(*dino)->humanState, LAY_EGG_STATE);
        EXPECT_EQ(Head(*dino)->pos, kEggCell);
        EXPECT_EQ(Head(*dino)->state, kLured);

        m_pWorld->RemoveDinoAt(standing);
        m_pWorld->RemoveObjectAt(kStableCell);
        // A tone still sounding would otherwise be heard in the next case, which may expect
        // silence. The frame length is put back for the same reason.
        m_pWorld->ClearAmbientSounds();
        m_Session.SetDt(kDt);
        m_Session.Step();
    }
}

TEST_F(DinoEntityTest, LayingOpensTheBarrierAndFillsTheNestOnlyWhenItIsEmpty)
{
    const struct
    {
        const char* name;
        bool eggsBefore;
    } cases[] = {{"empty nest", false}, {"eggs in the nest", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CStableEntity* stable = PlaceStable();
        CNestEntity* nest = stable->GetNest();
        ASSERT_NE(nest, nullptr);
        if (c.eggsBefore)
            nest->AddEggs();
        // Kept only to compare addresses afterwards: the same pointer means that no second clutch
        // has replaced the first.
        const CSpriteEntity* eggs = nest->m_pEggs;
        stable->SetBarrierState(false);
        CDinoEntity* dino = AddDino(kEggCell);
        dino->SetCommand(Command(kLured, LAY_EGG_STATE, kEggCell));

        // After one frame the laying has begun but the barrier is still shut. It must open when
        // the laying ends, not when it starts.
        m_Session.Step();
        EXPECT_EQ(dino->GetAction(), LAY_EGG_STATE);
        EXPECT_EQ(dino->GetDirection(), 3);
        EXPECT_FALSE(stable->IsBarrierOpen());
        ASSERT_GT(m_Session.StepUntil([&] { return !dino->HasCommand(LAY_EGG_STATE); }, 50), 0);
        EXPECT_TRUE(stable->IsBarrierOpen());
        EXPECT_TRUE(nest->HasEggs());
        if (c.eggsBefore)
        {
            EXPECT_EQ(nest->m_pEggs, eggs) << "the clutch there stays as it was";
        }
        // The sound belongs to new eggs, so a nest already filled stays silent although the
        // barrier opens all the same.
        EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *nest), c.eggsBefore ? "" : "HatshEgg");

        m_pWorld->RemoveDinoAt(kEggCell);
        m_pWorld->RemoveObjectAt(kStableCell);
        m_pWorld->ClearAmbientSounds();
        m_Session.Step();
    }
}

// Without a stable -------------------------------------------------------------------------------

TEST_F(DinoEntityTest, ADecoyOrEggsWithoutAStableAreGivenUpForAWalkInTheWindowOfForty)
{
    const CVector centre(30.0f, 20.0f);
    // A restored command is given up as soon as it is looked at. One under way first plays its
    // animation to the end, 12 frames for the meal and 4 for the laying, and only then finds no
    // stable to go on with.
    const struct
    {
        const char* name;
        std::int32_t state;
        std::int32_t action; // NONE_STATE: restored, not begun
        int frames;          // until the command goes
    } cases[] = {
        {"restored decoy", GO_IN_DECOY_STATE, NONE_STATE, 1},
        {"restored eggs", LAY_EGG_STATE, NONE_STATE, 1},
        {"meal under way", GO_IN_DECOY_STATE, FEED_GROUND, kLongMealFrames},
        {"laying under way", LAY_EGG_STATE, LAY_EGG_STATE, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDinoEntity* dino = AddDino(centre);
        dino->SetCommand(Command(kLured, c.state, CVector(40.0f, 30.0f), CVector(42.0f, 30.0f)));
        if (c.action != NONE_STATE)
        {
            // Puts the dinosaur in the middle of its action by hand. Flags of 0 leave out
            // ANIM_LOOP; a looping animation would not come to the end that finishes the command.
            dino->GetCommands().front()->SetStarted(true);
            dino->SetAction(c.action, 0);
        }
        // The seed is set before the action plays out, yet the walk must go to the first cell
        // drawn. The test therefore also holds the dinosaur to drawing nothing while it eats or
        // lays.
        const SSeededCell drawn = SeedWalkFrom({10, 50, 0, 39}, centre);

        const int frames = m_Session.StepUntil([&] { return !dino->HasCommand(c.state); }, 50);
        EXPECT_GE(frames, c.frames);
        EXPECT_LE(frames, c.frames + 1);
        ASSERT_NE(Head(*dino), nullptr);
        EXPECT_EQ(Head(*dino)->humanState, WALK_STATE);
        EXPECT_EQ(Head(*dino)->pos, drawn.cell);
        // The new walk has been chosen but no step begun, and the dinosaur did not set out for the
        // old target either.
        EXPECT_EQ(dino->m_Cell, centre);
        m_pWorld->RemoveDinoAt(centre);
        m_Session.Step();
    }
}

// Sounds ----------------------------------------------------------------------------------------

TEST_F(DinoEntityTest, OnlyAWalkingDinosaurRoars)
{
    const struct
    {
        std::int32_t action;
        const char* heard;
    } cases[] = {{WALK_STATE, "DinoRoar"}, {NONE_STATE, ""}, {FEED_TREE, ""}, {LAY_EGG_STATE, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        CDinoEntity* dino = AddDino(CVector(10.0f, 10.0f));
        // A command under way that has nothing left to do in these actions.
        dino->SetCommand(Command(kLured, GO_IN_DECOY_STATE, CVector(5.0f, 5.0f)));
        // Marked as started so that the frame does not plan the command anew and change the action
        // set below.
        dino->GetCommands().front()->SetStarted(true);
        dino->SetAction(c.action, CAnimation::ANIM_LOOP);
        // Right before the frame, so that the dinosaur's first draw is the one that roars. With
        // the same seed in the other actions, silence shows that the action decides and not luck.
        SeedRoar();
        m_Session.Step();
        EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *dino), c.heard);
        m_pWorld->RemoveDinoAt(dino->m_Cell);
        m_Session.Step();
    }
}

TEST_F(DinoEntityTest, AGrazingDinosaurIsHeardEatingFromTheEleventhFrameOfItsBite)
{
    CDinoEntity* dino = AddDino(CVector(10.0f, 10.0f));
    dino->SetCommand(Command(kOwnChoice, FEED_GROUND, dino->m_Cell));
    m_Session.Step();
    ASSERT_EQ(dino->GetAction(), FEED_GROUND);
    // The pointer may be kept here, since a grazing dinosaur does not turn.
    CAnimation* bite = Part(*dino, FEED_GROUND);
    ASSERT_NE(bite, nullptr);

    // Frame 9 is the tenth picture and still silent; one step later the animation shows frame 10
    // and the sound starts. Kind 1 is needed, as the six frames of kind 2 never get that far.
    ASSERT_GT(m_Session.StepUntil([&] { return bite->GetFrame() == 9; }, 50), 0);
    EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *dino), "");
    m_Session.Step();
    ASSERT_EQ(bite->GetFrame(), 10);
    EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *dino), "DinoEat");
}

// The island document -----------------------------------------------------------------------------

TEST_F(DinoEntityTest, LoadingKeepsOnlyTheLastSavedCommandAndRefusesOneADinosaurDoesNotDo)
{
    // In the last case the walk is read before the refused command, so loading reports failure and
    // yet leaves the walk at the head.
    const struct
    {
        const char* name;
        std::vector<std::int32_t> states; // empty: no "commands" element
        bool loads;
        std::int32_t head; // NONE_STATE for none
    } cases[] = {
        {"three commands", {WALK_STATE, FEED_GROUND, LAY_EGG_STATE}, true, LAY_EGG_STATE},
        {"no commands", {}, true, NONE_STATE},
        {"a person's work", {WALK_STATE, CHOP_STATE}, false, WALK_STATE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TiXmlElement element("dino");
        if (!c.states.empty())
        {
            // TinyXML inserts a copy and returns a pointer to it. Children must be added through
            // that pointer, as the temporary passed in is gone after the statement.
            TiXmlElement* commands = element.InsertEndChild(TiXmlElement("commands"))->ToElement();
            for (std::size_t i = 0; i < c.states.size(); ++i)
            {
                // Each command has its own column, 20, 21, 22, so the position read back tells
                // which one was kept: the third has 20 + 2 = 22.
                const SHumanCommand saved(kLured, c.states[i], CVector(20.0f + static_cast<float>(i), 12.0f));
                saved.SaveToXml(*commands->InsertEndChild(TiXmlElement("com"))->ToElement());
            }
        }
        CDinoEntity* dino = AddDino(CVector(10.0f, 10.0f));

        EXPECT_EQ(dino->LoadFromXml(element), c.loads);
        EXPECT_EQ(Head(*dino) ? Head(*dino)->humanState : NONE_STATE, c.head);
        // At most one command may remain, even when three were saved.
        EXPECT_EQ(dino->GetCommands().size(), c.head == NONE_STATE ? 0u : 1u);
        if (c.head == LAY_EGG_STATE)
        {
            EXPECT_EQ(Head(*dino)->pos, CVector(22.0f, 12.0f));
            EXPECT_FALSE(Head(*dino)->started) << "searched again when it runs";
        }
        m_pWorld->RemoveDinoAt(dino->m_Cell);
        m_Session.Step();
    }
}

} // namespace
