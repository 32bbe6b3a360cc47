/*
 * Puts idle adults, children and the selected person's panel through a headless game and checks
 * which command, thought bubble or hint window follows. Chance is made repeatable: the tests seed
 * the core's generator, replay the draws that the person's code is about to make, seed it again
 * and then trigger the timer or the child's update. The number and order of those draws are
 * therefore part of what the tests hold fixed. The first fixture has no island screen and calls
 * the people directly; the second builds one, waits until the needs window and the status line
 * have settled, then fills the world's list of pending hints and steps frames to see which windows
 * open.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "objects/GameIsland.h"
#include "objects/Hut.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "tribe/HumanRules.h"
#include "tribe/IdeasEntity.h"
#include "tribe/PartBodyEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoHumanScreen.h"
#include "ui/PanelScreen.h"
#include "ui/StatusHumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

constexpr int kBodyFps = 20;
constexpr std::int32_t kWoodLoad = 2;

// The arguments are columns first, but the outer list is rows: OpenIsland(60, 40) gives 40 strings
// of 60 cells.
std::vector<std::string> OpenIsland(int columns, int rows)
{
    return std::vector<std::string>(static_cast<std::size_t>(rows),
                                    std::string(static_cast<std::size_t>(columns), '.'));
}

// Cuts the coordinates to whole cells, so (12.7, 8.2) becomes "(12,8)". Comparing the texts asks
// whether two places lie in the same cell and gives a readable message when they do not.
std::string Text(const CVector& cell)
{
    return "(" + std::to_string(static_cast<int>(cell.x)) + "," + std::to_string(static_cast<int>(cell.y)) +
           ")";
}

// Columns left to right and rows top to bottom, both ends included.
struct SBox
{
    // The ends go straight into Random_Int, which can return either of its bounds as well.
    int left, right, top, bottom;
};

// The live hint windows of the entity manager.
std::vector<CHintGlobalScreen*> OpenHintWindows(const EntityManager& manager)
{
    std::vector<CHintGlobalScreen*> windows;
    for (CEntity* entity : manager.GetEntities())
    {
        // A removed window stays in the manager's list until a later frame deletes it, so the ones
        // marked dead are left out here.
        if (auto* window = dynamic_cast<CHintGlobalScreen*>(entity); window && !window->m_bDead)
            windows.push_back(window);
    }
    return windows;
}

// A running game without an island screen on an open island of 60 x 40 cells: nothing but the
// tests opens a hint window. People stamp and walk in two frames at 20 a second.
class HumanIdleTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr std::int32_t kKindergartenPrototype = 95032;
    static constexpr std::int32_t kSwingPrototype = 95022;
    // The kindergarten's ground: columns 28 to 30, rows 18 to 21 (its footprint hangs 21 columns
    // left of its anchor).
    const CVector kKindergartenAnchor{49.0f, 18.0f};
    // The anchor's 49 less 21 columns is 28, so this cell, column 29 and row 20, lies within the
    // ground and not on its rim of columns.
    const CVector kInKindergarten{29.0f, 20.0f};
    const CVector kSwingCell{40.0f, 10.0f};

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script = PersonScript();
        for (const char* body : {"Man", "Woman", "Baby12"})
        {
            for (const char* action : {"Walk", "Stamp"})
                script += BodyAnimations(std::string(body) + action + "Body", kBodyFps);
        }
        ASSERT_TRUE(BootOnScript(script));
        GameDataManager& data = GetGameDataManager();
        // The profile has to be created first, because it is then chosen by its name.
        ASSERT_TRUE(data.CreateProfile("Idle", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Idle"));
        // The manager takes the entities; of the two, the fixture keeps a pointer to the world
        // only.
        Manager().AddEntity(new CPlayScreen());
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(60, 40));
        m_Session.Step();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    QLMPlatform::CHeadlessCore& Core() { return m_Session.Core(); }

    // The sex is fixed to female here, so tests vary only the cell and the age. Adding somebody
    // lets the world run on, which is why tests place everybody before giving orders that must not
    // be carried out yet.
    CHumanEntity* AddPerson(const CVector& cell, float age = 25.0f)
    {
        return QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, age, false);
    }

    // The three strings are columns and their four characters rows, which gives the ground of
    // columns 28 to 30 and rows 18 to 21. The cast returns null if nothing was placed, so the
    // tests check the result.
    CKinderGartenEntity* PlaceKindergarten()
    {
        QLMTest::AddTestPrototype(kKindergartenPrototype, KINDER_GARTEN, {"KKKK", "KKKK", "KKKK"})
            .m_nCurrStateBuild = 1;
        return dynamic_cast<CKinderGartenEntity*>(
            m_pWorld->PlaceObject(kKindergartenPrototype, kKindergartenAnchor, false));
    }

    CSwingEntity* PlaceSwing()
    {
        QLMTest::AddTestPrototype(kSwingPrototype, SWING, {"XG"}).m_nCurrStateBuild = 1;
        return dynamic_cast<CSwingEntity*>(m_pWorld->PlaceObject(kSwingPrototype, kSwingCell, false));
    }

    // A seed whose first draw from 0 to 99 gives the value.
    int SeedDrawing(int percent)
    {
        for (int seed = 1; seed < 100000; ++seed)
        {
            // Tries seeds in turn; one in about a hundred should fit. The search leaves the
            // generator one draw past the seed it returns, so the caller has to seed again before
            // using it.
            Core().Random_Seed(seed);
            if (Core().Random_Int(0, 99) == percent)
                return seed;
        }
        // A function with a return value cannot stop the test, so the failure is recorded and some
        // seed is returned anyway.
        ADD_FAILURE() << "no seed draws " << percent;
        return 1;
    }

    // The cell a walk drawing from the box picks after the seed's first draws (none, or the one
    // from 0 to 99) and the idle text the emptied queue draws; the core is seeded again, so the
    // walk draws the same.
    CVector SeedWalk(int seed, bool afterPercent, const SBox& box)
    {
        // Replays the draws in the order in which the person's code makes them: the percentage if
        // there is one, the idle text, the column and then the row. Only the first cell drawn is
        // foretold, which suffices on open ground, where that cell can be reached.
        Core().Random_Seed(seed);
        if (afterPercent)
            Core().Random_Int(0, 99);
        // The result is thrown away, but the draw moves the generator on; without it, the column
        // and the row would each be off by one draw.
        Core().Random_Int(1, 5);
        const int column = Core().Random_Int(box.left, box.right);
        const int row = Core().Random_Int(box.top, box.bottom);
        Core().Random_Seed(seed);
        return CVector(static_cast<float>(column), static_cast<float>(row));
    }

    // A hint window as the tutorial opens it; the tests remove it themselves.
    CHintGlobalScreen* OpenHintWindow()
    {
        auto* window = new CHintGlobalScreen();
        Manager().AddEntity(window);
        return window;
    }

    // The stamping of the child's facing comes round to its first frame, a new cycle, after the
    // child saw it at its last frame; it was busy then, so it drew nothing. Leaves the queue empty.
    static void EnterStampCycle(CHumanEntity& child)
    {
        // The animation depends on the facing, so the one for the child's present direction is
        // wound, as that is the cycle its update looks at.
        CAnimEntity* stamp = child.GetBody()->GetPartAnimation(STAMP, child.GetDirection());
        ASSERT_NE(stamp, nullptr);
        CAnimation* cycle = stamp->GetAnimation();
        ASSERT_NE(cycle, nullptr);
        // Any queued command makes the child busy. The update below can then take note of the last
        // frame without spending a draw.
        ASSERT_TRUE(child.AddCommand(std::make_unique<SHumanCommand>(kOrder, CHILD_THINK, child.GetCell())));
        cycle->SetFrame(-1);
        child.UpdateChild(0.01f);
        child.ClearCommands();
        // One divided by the speed is the length of a single frame, 0.05 seconds at 20 a second,
        // so the cycle goes from its last frame to frame 0 and no further.
        cycle->Update(1.0f / cycle->GetSpeed());
        ASSERT_EQ(cycle->GetFrame(), 0);
    }

    static const SHumanCommand* Head(const CHumanEntity& person)
    {
        // The queue still owns the command, so the pointer is good only until the queue is emptied
        // or moves on. Null stands for an empty queue.
        return person.GetCommands().empty() ? nullptr : person.GetCommands().front().get();
    }

    // A test's objects go with the game data it found.
    QLMTest::CGameDataScope m_DataScope;
    CTerrainEntity* m_pWorld = nullptr;
};

// The idle-walk timer ----------------------------------------------------------------------------

TEST_F(HumanIdleTest, TheIdleWalkTimerRunsWhileTheBodyStandsOrStampsAndEndsWithAnyOtherAction)
{
    CHumanEntity* person = AddPerson(CVector(30.0f, 20.0f));
    struct SCase
    {
        const char* name;
        std::int32_t state;
        bool withLoad;
        bool timer;
    } const cases[] = {
        {"standing", NONE_STATE, false, true},
        {"stamping", STAMP, false, true},
        {"stamping with a load shown", STAMP, true, true},
        {"walking", WALK_STATE, false, false},
        {"chopping with a load shown", CHOP_STATE, true, false},
        {"bending down", CURTSEY_DOWN, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Walking ends any timer left by the case before, so each case starts with none and a
        // timer found afterwards comes from the action under test.
        person->SetBodyAction(WALK_STATE, kPlayLoop);
        ASSERT_EQ(person->GetIdleWalkTimer(), nullptr);
        // The body's action can be set in two ways, with and without a load shown, and the timer
        // has to follow the same rule in both.
        if (c.withLoad)
            person->SetBodyActionFrame(c.state, kPlayLoop, kWoodLoad);
        else
            person->SetBodyAction(c.state, kPlayLoop);
        CTimer* timer = person->GetIdleWalkTimer();
        ASSERT_EQ(timer != nullptr, c.timer);
        if (!timer)
            continue;
        EXPECT_EQ(timer->m_nTimerId, kIdleWalkTimerId);
        EXPECT_EQ(timer->m_pListener, person);
        EXPECT_EQ(timer->m_nMode, CTimer::MODE_LOOP);
        EXPECT_FALSE(timer->m_bPaused);
        EXPECT_EQ(timer->m_fTime, 0.0f);
        ASSERT_EQ(timer->GetEventCount(), 1u);
        ASSERT_NE(timer->FindEvent(kPersonTimerEvent), nullptr);
        // The period is drawn for each timer, so only its range can be checked, not one value.
        EXPECT_GE(timer->FindEvent(kPersonTimerEvent)->m_fTime, 60.0f);
        EXPECT_LE(timer->FindEvent(kPersonTimerEvent)->m_fTime, 90.0f);
    }

    // Standing still after stamping is a new idle spell with a timer of its own.
    person->SetBodyAction(STAMP, kPlayLoop);
    // Kept across the change of action. No frame runs in between, so the old timer can still be
    // read once it is marked dead.
    CTimer* stamping = person->GetIdleWalkTimer();
    person->SetBodyAction(NONE_STATE, kPlayLoop);
    EXPECT_TRUE(stamping->m_bDead);
    EXPECT_NE(person->GetIdleWalkTimer(), nullptr);
    EXPECT_NE(person->GetIdleWalkTimer(), stamping);
}

TEST_F(HumanIdleTest, AnIdlePersonWandersOffWhenItsTimerComesButNotWhileAHintWindowIsOpen)
{
    constexpr float kDt = 0.25f;
    m_Session.SetDt(kDt);
    CHumanEntity* person = AddPerson(CVector(30.0f, 20.0f));
    // Walking and then standing gives a new timer at time 0, so the times below count from here
    // and not from the frames spent on adding the person.
    person->SetBodyAction(WALK_STATE, kPlayLoop);
    person->SetBodyAction(NONE_STATE, kPlayLoop);
    CTimer* timer = person->GetIdleWalkTimer();
    ASSERT_NE(timer, nullptr);
    const float period = timer->FindEvent(kPersonTimerEvent)->m_fTime;

    CHintGlobalScreen* hint = OpenHintWindow();
    // One second past the period: the timer comes round once while the window is open, and the
    // walk it would have started is dropped, not put off.
    m_Session.Advance(period + 1.0f);
    EXPECT_TRUE(person->GetCommands().empty()) << "the hint window holds everybody where they are";
    // It is still the same looping timer, now about one second into its second round, so its time
    // is below the period again.
    ASSERT_EQ(person->GetIdleWalkTimer(), timer);
    EXPECT_LT(timer->m_fTime, period) << "the timer came round and goes on";

    hint->Remove();
    // The limit is one more period in frames and a few to spare; for a period of 60 seconds that
    // is 240 + 8 = 248.
    const int more = m_Session.StepUntil([person] { return person->HasCommand(WALK_STATE); },
                                         static_cast<int>(period / kDt) + 8);
    ASSERT_NE(more, -1);
    // Counted from the start of the timer. With a period of 60 the walk is due at 120 and has to
    // come by 120.75, three frames later at most.
    const float walkAt = (period + 1.0f) + static_cast<float>(more) * kDt;
    EXPECT_GE(walkAt, 2.0f * period);
    EXPECT_LE(walkAt, 2.0f * period + 3.0f * kDt) << "one period after the missed one";
    EXPECT_EQ(person->GetIdea(), "IdeasWalk");

    // The command is only queued so far; it takes one frame to set the body walking, and that ends
    // the idle timer.
    m_Session.Step();
    EXPECT_EQ(person->GetBodyAction(), WALK_STATE);
    EXPECT_EQ(person->GetIdleWalkTimer(), nullptr);
}

// Some commands set the standing action again in every frame while they cannot go on (a worker
// whose two nearest palms are both out of reach turns between them): the idle walk must still come.
TEST_F(HumanIdleTest, StandingSetAgainEveryFrameDoesNotPutTheIdleWalkOffForEver)
{
    constexpr float kDt = 0.25f;
    m_Session.SetDt(kDt);
    CHumanEntity* person = AddPerson(CVector(30.0f, 20.0f));
    person->SetBodyAction(WALK_STATE, kPlayLoop);
    int frames = 0;
    // 400 frames of 0.25 are 100 seconds, past the longest period of 90. If each call started the
    // timer afresh it would never get beyond one frame, the loop would run out and the upper bound
    // would fail.
    for (; frames < 400 && !person->HasCommand(WALK_STATE); ++frames)
    {
        person->SetBodyAction(NONE_STATE, kPlayLoop);
        m_Session.Step();
    }
    const float walkAt = static_cast<float>(frames) * kDt;
    EXPECT_GE(walkAt, 60.0f);
    EXPECT_LE(walkAt, 90.0f + 2.0f * kDt);
}

// Lying down in a hut sets the sleep without a body action call, so the idle-walk timer of the
// standing person goes on running inside.
TEST_F(HumanIdleTest, AnIdlePersonWhoLiesDownInAHutIsNotSentOffByItsIdleTimer)
{
    m_Session.SetDt(0.25f);
    CHumanEntity* person = AddPerson(CVector(30.0f, 20.0f));
    person->SetTiredness(1.0f);
    person->SetBodyAction(NONE_STATE, kPlayLoop);
    ASSERT_TRUE(
        person->AddCommand(std::make_unique<SHumanCommand>(kUrgent, SLEEPING_STATE, CVector(31.0f, 19.0f))));
    // Started and hidden by hand, without a call to SetBodyAction. The timer from the standing
    // action above therefore stays alive, which is the situation under test.
    person->GetCommands().front()->SetStarted(true);
    person->SetHidden(true);

    // The longest period is 90 seconds, so by now the timer has come round at least once and must
    // have left the sleeper alone.
    m_Session.Advance(95.0f);
    EXPECT_TRUE(person->IsHidden());
    ASSERT_NE(Head(*person), nullptr);
    EXPECT_EQ(Head(*person)->humanState, SLEEPING_STATE);
}

TEST_F(HumanIdleTest, InTheKindergartenAnIdlePersonWandersOffOnlyOnADrawAbove95)
{
    ASSERT_NE(PlaceKindergarten(), nullptr);
    CHumanEntity* inside = AddPerson(kInKindergarten);
    CHumanEntity* outside = AddPerson(CVector(45.0f, 30.0f));
    ASSERT_TRUE(inside->IsInKindergarten());
    // Boxes of 20 and 70 cells round the two, the larger one cut at three edges of the grid.
    const SBox nearInside{19, 39, 10, 30};
    // Half the size goes to each side. Round (29, 20) a box of 20 gives columns 19 to 39 and rows
    // 10 to 30. Round (45, 30) a box of 70 gives 10 to 80 and -5 to 65, cut to 59 on the right and
    // to 0 and 39 above and below.
    const SBox aroundOutside{10, 59, 0, 39};
    // The draws 95 and 96 stand on either side of the limit, so inside the kindergarten four draws
    // of a hundred, 96 to 99, lead to a walk. An empty walk means that the person must stay.
    struct SCase
    {
        const char* name;
        bool inKindergarten;
        int timerId;
        int eventId;
        int draw;
        std::optional<SBox> walk;
        bool hintOpen;
    } const cases[] = {
        {"in the kindergarten, 0", true, kIdleWalkTimerId, kPersonTimerEvent, 0, std::nullopt, false},
        {"in the kindergarten, 95", true, kIdleWalkTimerId, kPersonTimerEvent, 95, std::nullopt, false},
        {"in the kindergarten, 96", true, kIdleWalkTimerId, kPersonTimerEvent, 96, nearInside, false},
        {"in the kindergarten, 99", true, kIdleWalkTimerId, kPersonTimerEvent, 99, nearInside, false},
        {"elsewhere, whatever the draw", false, kIdleWalkTimerId, kPersonTimerEvent, 0, aroundOutside, false},
        {"the yawn, which nobody does", false, kYawnTimerId, kPersonTimerEvent, 0, std::nullopt, false},
        {"another event of the idle timer", false, kIdleWalkTimerId, kPersonTimerEvent + 1, 0, std::nullopt,
         false},
        // Last: a removed window counts as open until the next frame deletes it.
        {"elsewhere with a hint window open", false, kIdleWalkTimerId, kPersonTimerEvent, 0, std::nullopt,
         true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanEntity* person = c.inKindergarten ? inside : outside;
        // The two people serve several cases, and no frame runs between these, so they stay in
        // their cells and the boxes stay right; only a walk queued earlier has to go.
        person->ClearCommands();
        // A new idea would bring a new bubble object, so the same pointer afterwards shows that
        // the person had none.
        const CIdeasEntity* oldBubble = person->GetIdeaBubble();
        CHintGlobalScreen* hint = c.hintOpen ? OpenHintWindow() : nullptr;
        const int seed = SeedDrawing(c.draw);
        // Only somebody inside the kindergarten spends a percentage draw. For the person outside,
        // the seed's first draw already goes to the idle text, and the replay has to leave the
        // percentage out as well.
        const std::optional<CVector> target =
            c.walk ? std::optional<CVector>(SeedWalk(seed, c.inKindergarten, *c.walk)) : std::nullopt;
        // Seeded here for the cases without a walk too: the search in SeedDrawing has moved the
        // generator on, and SeedWalk, which seeds it again, ran only for the others.
        Core().Random_Seed(seed);

        // The timer's answer is called directly, which saves waiting for the period and leaves no
        // frame in which something else could draw.
        person->OnTimer(c.timerId, c.eventId);

        if (hint)
            hint->Remove();
        if (!target)
        {
            EXPECT_TRUE(person->GetCommands().empty());
            EXPECT_EQ(person->GetIdeaBubble(), oldBubble);
            continue;
        }
        ASSERT_NE(Head(*person), nullptr);
        EXPECT_EQ(Head(*person)->humanState, WALK_STATE);
        EXPECT_EQ(Text(Head(*person)->pos), Text(*target));
        EXPECT_EQ(person->GetIdea(), "IdeasWalk");
    }
}

TEST_F(HumanIdleTest, ARandomWalkGivesUpAfterNineUnreachableDrawsAndLeavesTheQueueEmpty)
{
    // The person stands walled in: only its own cell and the walls round it can be reached (a walk
    // may end next to a blocked goal). The box of 70 cells is the whole grid.
    QLMTest::BuildIsland(*m_pWorld, {"###.....", "#.#.....", "###.....", "........", "........", "........"});
    // The grid has 8 columns and 6 rows, and the walled block takes columns 0 to 2 and rows 0 to
    // 2: 9 of the 48 cells end the search.
    CHumanEntity* person = AddPerson(CVector(1.0f, 1.0f));
    // The try on which a seed first draws a cell of the block round the person, after the idle
    // text of the emptied queue.
    const auto firstHit = [this](int seed)
    {
        Core().Random_Seed(seed);
        Core().Random_Int(1, 5);
        // Answers the number of the first try that hits the block. Zero means no hit in a hundred
        // tries and matches neither of the seeds looked for.
        for (int attempt = 1; attempt <= 100; ++attempt)
        {
            const int x = Core().Random_Int(0, 7);
            const int y = Core().Random_Int(0, 5);
            if (x <= 2 && y <= 2)
                return attempt;
        }
        return 0;
    };
    // One seed for either side of the limit: a first hit on the ninth try must still give a walk,
    // and one on the tenth must come too late.
    int seedNine = 0, seedTen = 0;
    for (int seed = 1; seed < 20000 && (seedNine == 0 || seedTen == 0); ++seed)
    {
        const int hit = firstHit(seed);
        // The first seed found is kept; later hits do not replace it, and the loop ends as soon as
        // both are known.
        seedNine = seedNine == 0 && hit == 9 ? seed : seedNine;
        seedTen = seedTen == 0 && hit == 10 ? seed : seedTen;
    }
    ASSERT_NE(seedNine, 0);
    ASSERT_NE(seedTen, 0);

    // Gives the person something to drop. Emptying the queue is what draws the idle text, so the
    // replay above begins with that draw.
    ASSERT_TRUE(person->AddCommand(std::make_unique<SHumanCommand>(kOrder, WALK_STATE, CVector(5.0f, 4.0f))));
    Core().Random_Seed(seedNine);
    // A box of 70 reaches 35 cells to each side of (1, 1) and is cut to the whole grid, the
    // columns 0 to 7 and rows 0 to 5 that the replay draws from.
    person->WalkToRandomCell(70, 70);
    ASSERT_NE(Head(*person), nullptr) << "the ninth try still counts";
    EXPECT_EQ(Head(*person)->humanState, WALK_STATE);
    EXPECT_EQ(person->GetIdea(), "IdeasWalk");

    const CIdeasEntity* oldBubble = person->GetIdeaBubble();
    Core().Random_Seed(seedTen);
    // One draw for the idle text and two for each of nine tries make 1 + 9 * 2 = 19, so the next
    // value is the twentieth. The count relies on a draw moving the generator on by one step
    // whatever its range.
    for (int draw = 0; draw < 19; ++draw)
        Core().Random_Int(0, 1000);
    const int twentieth = Core().Random_Int(0, 1000);
    Core().Random_Seed(seedTen);
    // The walk from the ninth-try part is still queued, so this call has a queue to empty and
    // draws an idle text again.
    person->WalkToRandomCell(70, 70);
    EXPECT_TRUE(person->GetCommands().empty()) << "what the person was doing is dropped all the same";
    EXPECT_EQ(person->GetIdeaBubble(), oldBubble);
    EXPECT_EQ(Core().Random_Int(0, 1000), twentieth)
        << "the emptied queue's idle text, then a column and a row for each of nine tries";
}

TEST_F(HumanIdleTest, TheYawnTimerWaitsPausedAndAnOrderRewindsIt)
{
    CHumanEntity* person = AddPerson(CVector(30.0f, 20.0f));
    CTimer* yawn = person->GetYawnTimer();
    ASSERT_NE(yawn, nullptr);
    EXPECT_EQ(yawn->m_nTimerId, kYawnTimerId);
    EXPECT_EQ(yawn->m_pListener, person);
    EXPECT_EQ(yawn->m_nMode, CTimer::MODE_LOOP);
    ASSERT_NE(yawn->FindEvent(kPersonTimerEvent), nullptr);
    EXPECT_GE(yawn->FindEvent(kPersonTimerEvent)->m_fTime, 500.0f);
    EXPECT_LE(yawn->FindEvent(kPersonTimerEvent)->m_fTime, 600.0f);

    // A running timer would now stand at about one second; this one has not moved.
    m_Session.Advance(1.0f);
    EXPECT_TRUE(yawn->m_bPaused);
    EXPECT_EQ(yawn->m_fTime, 0.0f);

    // Moved on by hand, as a paused timer gains no time of its own. The rewind has to put back
    // both the time and the next event.
    yawn->SetTime(250.0f);
    person->RestartIdleTimer();
    EXPECT_EQ(yawn->m_fTime, 0.0f);
    EXPECT_EQ(yawn->GetNextEvent(), 0);
    EXPECT_TRUE(yawn->m_bPaused) << "rewound, not started";
}

// Children ---------------------------------------------------------------------------------------

TEST_F(HumanIdleTest, AChildWithoutKindergartenOrSwingPlaysByItsDrawAtTheStartOfAStampingCycle)
{
    CHumanEntity* adult = AddPerson(CVector(45.0f, 30.0f));
    const CVector home(10.0f, 8.0f);
    CHumanEntity* child = AddPerson(home, 5.0f);
    // The adult is there so that a draw of 35, which can send a child to pester somebody, does not
    // fail here merely for want of a working adult.
    ASSERT_TRUE(
        adult->AddCommand(std::make_unique<SHumanCommand>(kOrder, CHOP_STATE, CVector(50.0f, 30.0f))));
    ASSERT_TRUE(adult->CanBeDiverted());
    // A walk of 20 cells round the child, cut at the grid's top and left.
    const SBox nearHome{0, 20, 0, 18};
    // The draws stand at the ends of the bands and just outside them: 1 to 4 is a walk, 11 to 19
    // the dummy and 41 to 49 thinking. 35 and 52 fall where the next test finds pestering and
    // swinging, which do not come about on this island.
    struct SCase
    {
        int draw;
        std::int32_t state;
        const char* idea;
    } const cases[] = {
        {0, NONE_STATE, ""},   {1, WALK_STATE, "IdeasWalk"}, {4, WALK_STATE, "IdeasWalk"},
        {5, NONE_STATE, ""},   {10, NONE_STATE, ""},         {11, SUCK_DUMMY, ""},
        {19, SUCK_DUMMY, ""},  {20, NONE_STATE, ""},         {30, NONE_STATE, ""},
        {35, NONE_STATE, ""},  {40, NONE_STATE, ""},         {41, CHILD_THINK, ""},
        {49, CHILD_THINK, ""}, {50, NONE_STATE, ""},         {52, NONE_STATE, ""},
        {55, NONE_STATE, ""},  {99, NONE_STATE, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        // Comes before the seeding, because emptying the queue can itself draw from the generator
        // and would shift the replay.
        EnterStampCycle(*child);
        const CIdeasEntity* oldBubble = child->GetIdeaBubble();
        const int seed = SeedDrawing(c.draw);
        // Called for every draw, even where no walk is expected, since it also leaves the
        // generator seeded afresh for the update below.
        const CVector walkTarget = SeedWalk(seed, true, nearHome);

        child->UpdateChild(0.01f);

        if (c.state == NONE_STATE)
        {
            EXPECT_TRUE(child->GetCommands().empty());
            EXPECT_EQ(child->GetIdeaBubble(), oldBubble);
            continue;
        }
        ASSERT_EQ(child->GetCommands().size(), 1u);
        EXPECT_EQ(Head(*child)->humanState, c.state);
        EXPECT_EQ(Head(*child)->state, kOrder);
        // The box round (10, 8) is 10 cells to each side: columns 0 to 20, and rows -2 to 18 cut
        // to 0. The other two commands keep the child in its own cell.
        EXPECT_EQ(Text(Head(*child)->pos), Text(c.state == WALK_STATE ? walkTarget : home));
        if (*c.idea)
        {
            EXPECT_EQ(child->GetIdea(), c.idea);
        }
        else
        {
            EXPECT_EQ(child->GetIdeaBubble(), oldBubble);
        }
    }

    // Between the starts of two cycles, and while busy, the child does not draw at all.
    EnterStampCycle(*child);
    // A draw of 0 leads to nothing, but it uses up the one draw of this cycle. The draw of 12 that
    // follows would bring the dummy if the child drew again.
    Core().Random_Seed(SeedDrawing(0));
    child->UpdateChild(0.01f);
    ASSERT_TRUE(child->GetCommands().empty());
    Core().Random_Seed(SeedDrawing(12));
    child->UpdateChild(0.01f);
    EXPECT_TRUE(child->GetCommands().empty()) << "again in the same stamping cycle";

    EnterStampCycle(*child);
    // A new cycle has begun, so only the queued command can keep the child from drawing; the same
    // draw of 12 must not add a second command.
    ASSERT_TRUE(child->AddCommand(std::make_unique<SHumanCommand>(kOrder, WALK_STATE, CVector(12.0f, 8.0f))));
    Core().Random_Seed(SeedDrawing(12));
    child->UpdateChild(0.01f);
    ASSERT_EQ(child->GetCommands().size(), 1u);
    EXPECT_EQ(Head(*child)->humanState, WALK_STATE) << "with a command queued";
}

TEST_F(HumanIdleTest, WithAKindergartenAndAFreeSwingAChildWalksThereSwingsAndPestersAWorkingAdult)
{
    CKinderGartenEntity* kindergarten = PlaceKindergarten();
    ASSERT_NE(kindergarten, nullptr);
    ASSERT_NE(PlaceSwing(), nullptr);
    CHumanEntity* adult = AddPerson(CVector(45.0f, 30.0f));
    // Well away from the kindergarten's ground, so this child counts as outside while the second
    // one stands on it.
    const CVector outsideCell(10.0f, 8.0f);
    CHumanEntity* outside = AddPerson(outsideCell, 5.0f);
    CHumanEntity* inside = AddPerson(kInKindergarten, 5.0f);
    ASSERT_TRUE(
        adult->AddCommand(std::make_unique<SHumanCommand>(kOrder, CHOP_STATE, CVector(50.0f, 30.0f))));
    // Away from the kindergarten a child walks within 50 cells.
    const SBox farFromHome{0, 35, 0, 33};
    // The box of 50 is 25 cells to each side of (10, 8): -15 to 35 and -17 to 33, cut at 0.
    // Without a kindergarten the same child keeps to a box of 20.
    struct SCase
    {
        const char* name;
        bool inKindergarten;
        int draw;
        std::int32_t state;
        const char* idea;
    } const cases[] = {
        {"away, 2", false, 2, WALK_STATE, "IdeasWalk"},
        {"inside, 3", true, 3, WALK_KINDERGARTEN_STATE, "IdeasWalkKindergarten"},
        {"away, 31", false, 31, DIVERT_STATE, "IdeasDivert"},
        {"away, 39", false, 39, DIVERT_STATE, "IdeasDivert"},
        {"inside, 35", true, 35, NONE_STATE, ""},
        {"away, 51", false, 51, SWING_STATE, ""},
        {"inside, 54", true, 54, SWING_STATE, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanEntity* child = c.inKindergarten ? inside : outside;
        EnterStampCycle(*child);
        const CIdeasEntity* oldBubble = child->GetIdeaBubble();
        const int seed = SeedDrawing(c.draw);
        // The target matters only for the walk outside, but the call also seeds the generator for
        // the other cases.
        const CVector walkTarget = SeedWalk(seed, true, farFromHome);

        child->UpdateChild(0.01f);

        const SHumanCommand* head = Head(*child);
        if (c.state == NONE_STATE)
        {
            // A draw that makes a child outside pester an adult does nothing for the one inside
            // the kindergarten.
            EXPECT_EQ(head, nullptr);
            EXPECT_EQ(child->GetIdeaBubble(), oldBubble);
            continue;
        }
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->humanState, c.state);
        if (*c.idea)
        {
            EXPECT_EQ(child->GetIdea(), c.idea);
        }
        else
        {
            EXPECT_EQ(child->GetIdeaBubble(), oldBubble);
        }
        switch (c.state)
        {
        case WALK_STATE:
            EXPECT_EQ(Text(head->pos), Text(walkTarget));
            break;
        case WALK_KINDERGARTEN_STATE:
            // The exact cell is not foretold; any cell on the kindergarten's ground will do.
            EXPECT_TRUE(kindergarten->ContainsCell(head->pos)) << Text(head->pos);
            break;
        case SWING_STATE:
            EXPECT_EQ(Text(head->pos), Text(kSwingCell));
            break;
        // Only pestering is left here. Unlike the commands a child draws when it plays alone,
        // which are plain orders, this one is urgent and names the adult.
        default:
            EXPECT_EQ(head->state, kUrgent);
            EXPECT_EQ(head->partnerId, adult->GetId());
            break;
        }
    }
}

TEST_F(HumanIdleTest, AChildPestersTheFirstAdultInTheIslandsOrderThatWorksAndNobodyBusyOtherwise)
{
    // Each row gives one reason why an adult cannot be pestered: no work, a mere walk, an age of
    // exactly 16, or an urgent command on top of the work.
    struct SAdult
    {
        const char* name;
        float age;
        std::int32_t work;
        std::optional<std::int32_t> urgent;
        bool withPartner;
    } const busy[] = {
        {"idle", 30.0f, NONE_STATE, std::nullopt, false},
        {"walking", 30.0f, WALK_STATE, std::nullopt, false},
        {"a youth of 16 gathering", 16.0f, GATHER_FRUITS_BANANAS, std::nullopt, false},
        {"working and off to eat", 30.0f, CHOP_STATE, EAT_STATE, false},
        {"working and in love", 30.0f, CHOP_STATE, IN_LOVE_STATE, true},
        {"working and pestered already", 30.0f, QUARRY_STONE, DIVERT_STATE, false},
    };
    // Everybody first: a frame would carry out the adults' commands.
    std::vector<CHumanEntity*> adults;
    // They stand side by side in row 30, at columns 40 to 45, and are all added before the two who
    // work later, so they come earlier in the island's order and must be passed over.
    for (std::size_t i = 0; i < std::size(busy); ++i)
        adults.push_back(AddPerson(CVector(40.0f + static_cast<float>(i), 30.0f), busy[i].age));
    CHumanEntity* worker = AddPerson(CVector(40.0f, 32.0f));
    CHumanEntity* later = AddPerson(CVector(41.0f, 32.0f));
    CHumanEntity* child = AddPerson(CVector(10.0f, 8.0f), 5.0f);
    for (std::size_t i = 0; i < std::size(busy); ++i)
    {
        const SAdult& a = busy[i];
        SCOPED_TRACE(a.name);
        CHumanEntity& adult = *adults[i];
        // Every frame ages the tribe a little.
        adult.SetAge(a.age);
        if (a.work != NONE_STATE)
        {
            ASSERT_TRUE(
                adult.AddCommand(std::make_unique<SHumanCommand>(kOrder, a.work, CVector(50.0f, 35.0f))));
        }
        if (a.urgent)
        {
            // A command can be built with a partner's id or with a target cell. Wrapping the id in
            // an optional picks the first form, and the child's id serves as a partner that
            // exists.
            auto urgent = a.withPartner
                              ? std::make_unique<SHumanCommand>(kUrgent, *a.urgent,
                                                                std::optional<std::int32_t>(child->GetId()))
                              : std::make_unique<SHumanCommand>(kUrgent, *a.urgent, adult.GetCell());
            ASSERT_TRUE(adult.AddCommand(std::move(urgent)));
        }
        EXPECT_FALSE(adult.CanBeDiverted());
    }

    const CIdeasEntity* oldBubble = child->GetIdeaBubble();
    // Called directly, which skips the draw and the stamping cycle, so only the choice of the
    // adult is tested. With nobody suitable it must leave both the queue and the bubble alone.
    child->QueueDivert();
    EXPECT_TRUE(child->GetCommands().empty()) << "nobody works";
    EXPECT_EQ(child->GetIdeaBubble(), oldBubble);

    // Both get the same work and no frame runs before the child chooses, so the worker, who was
    // added first, has to be the one.
    for (CHumanEntity* adult : {worker, later})
        ASSERT_TRUE(
            adult->AddCommand(std::make_unique<SHumanCommand>(kOrder, BUILD_STATE, CVector(50.0f, 35.0f))));
    child->QueueDivert();
    const SHumanCommand* head = Head(*child);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->humanState, DIVERT_STATE);
    EXPECT_EQ(head->state, kUrgent);
    EXPECT_EQ(head->partnerId, worker->GetId());
    EXPECT_EQ(child->GetIdea(), "IdeasDivert");
    EXPECT_EQ(child->GetIdeaTime(), kIdeaSeconds);
}

// The selected person's panel hints ------------------------------------------------------------

// How each panel hint looks: its text, the text's height, whether a click closes it, where the
// window stands on the screen and where its arrow points from the window.
struct SPanelHintLook
{
    std::int32_t id;
    // Serves as the expected text as well, because the fixture's string table maps each key to
    // itself.
    const char* key;
    float textY;
    // False for the two hints about a button of the panel, true for the other five.
    bool clickToContinue;
    // Whether it points at something; where its board and arrow stand is judged on the lessons'
    // pictures, with the art that gives them their sizes.
    bool arrow;
};

// The rows stand in the order in which the windows should open. The order test pushes the ids from
// here and then finds the row of each opened window by its id, so moving a row changes what is
// pending first.
const SPanelHintLook kPanelHintLooks[] = {
    {HINT_FAST_HUMAN_PANEL, "TEXT_HINT_FAST_HUMAN_PANEL", -65.0f, true, true},
    {HINT_FAST_SHAMAN_SYMBOL, "TEXT_HINT_FAST_SHAMAN_SYMBOL", -45.0f, true, true},
    {HINT_FAST_NEXT_HUMAN_BTTN, "TEXT_HINT_FAST_NEXT_HUMAN_BTTN", -40.0f, false, true},
    {HINT_FAST_NEXT_HUMAN_QUICKLY, "TEXT_HINT_FAST_NEXT_HUMAN_QUICKLY", -80.0f, true, true},
    {HINT_FAST_OWN_NEEDS, "TEXT_HINT_FAST_OWN_NEEDS", -35.0f, true, false},
    {HINT_FAST_INFORMATION_BUTTON, "TEXT_HINT_FAST_INFORMATION_BUTTON", -45.0f, false, true},
    {HINT_FAST_ILL_SYMBOL, "TEXT_HINT_FAST_ILL_SYMBOL", -85.0f, true, true},
};

// A running game with its island screen on an open island of 20 x 15 cells, hints on and no
// task: the selected woman's needs window has faded in and the status line has slid up. Every
// text is its own key, so a window names the key it was opened with.
class HumanIdlePanelHintsTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script = PersonScript();
        for (const char* action : {"Walk", "Stamp"})
            script += BodyAnimations(std::string("Woman") + action + "Body", kBodyFps);
        ASSERT_TRUE(BootOnScript(script));
        std::string table = "[HGESTRINGTABLE]\n";
        // Writes lines of the form KEY="KEY". The file has to be complete before it is loaded, and
        // the load has to come before the first window looks up its text.
        for (const SPanelHintLook& look : kPanelHintLooks)
            table += std::string(look.key) + "=\"" + look.key + "\"\n";
        const std::string strings = m_Session.Folder() + "strings.txt";
        QLMTest::WriteTextFile(strings, table);
        m_Session.Engine().m_pStringManager->LoadTable(strings);

        GameDataManager& data = GetGameDataManager();
        // Remembered before it is changed, so TearDown can put it back. The new folder is set
        // before the profile is created.
        m_sOldUserFolder = data.m_sUserFolder;
        data.m_sUserFolder = m_Session.Folder();
        ASSERT_TRUE(data.CreateProfile("Ayla", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Ayla"));
        // Hints are switched on in the active profile, which exists only after the two calls
        // above.
        data.GetActiveProfile()->use_hint = true;
        data.GetActiveProfile()->SetTask(-1);

        auto* controller = new CPlayScreen();
        Manager().AddEntity(controller);
        // The screen brings a world of its own, so none is created here; the fixture takes the
        // pointer from it once the screen has been added.
        m_pScreen = new CTerrainScreen("terrain");
        m_pScreen->SetLayer(30.0f);
        controller->m_pTerrainScreen = m_pScreen;
        Manager().AddEntity(m_pScreen);
        m_pWorld = m_pScreen->m_pWorld;
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(20, 15));
        // Emptied so that no window opens while the panel is still settling; the last check of
        // this method relies on it.
        m_pWorld->m_PendingHints.clear();
        m_pPerson = m_pWorld->AddHuman(CVector(10.0f, 8.0f), m_pWorld->GetNextHumanId(), 25.0f, false,
                                       SHumanLook(), "Ena", 1);
        m_Session.Step();
        // Selecting the woman is what brings up the needs window and the status line, and Settle
        // then waits for both to come to rest.
        m_pPerson->SetSelected(true);
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(OpenHintWindows(Manager()).empty());
    }

    // The base is torn down first, while the data still points to the session's folder; the old
    // folder is put back last.
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        GetGameDataManager().m_sUserFolder = m_sOldUserFolder;
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CInfoHumanScreen* Needs() const { return m_pScreen->GetHumanInfo(); }
    CStatusHumanEntity* StatusLine() const
    {
        // There may be no panel yet, so null is passed on and Settle goes on waiting.
        return m_pScreen->GetPanel() ? m_pScreen->GetPanel()->GetStatusLine() : nullptr;
    }

    // Until the needs window is fully in and the status line rests up.
    bool Settle()
    {
        // Both parts are looked up again in each frame, because either may not exist yet when the
        // waiting starts. False means that they had not come to rest after 300 frames.
        return m_Session.StepUntil(
                   [this]
                   {
                       CInfoHumanScreen* needs = Needs();
                       const CStatusHumanEntity* status = StatusLine();
                       return needs && needs->GetWorldAlpha() == 1.0f && status && !status->IsSliding() &&
                              status->m_fY == CStatusHumanEntity::kShownY;
                   },
                   300) != -1;
    }

    // The one hint window open, or null.
    CHintGlobalScreen* OpenWindow()
    {
        const std::vector<CHintGlobalScreen*> windows = OpenHintWindows(Manager());
        // Checked on every call, so a second window open at the same time fails the test wherever
        // it appears.
        EXPECT_LE(windows.size(), 1u);
        return windows.empty() ? nullptr : windows.front();
    }

    QLMTest::CGameDataScope m_DataScope;
    std::string m_sOldUserFolder;
    CTerrainScreen* m_pScreen = nullptr;
    CTerrainEntity* m_pWorld = nullptr;
    CHumanEntity* m_pPerson = nullptr;
};

TEST_F(HumanIdlePanelHintsTest, ThePanelHintsWaitForTheShownNeedsWindowTheRestingStatusLineAndTheFirstHint)
{
    // The first function of a case sets up what holds the hint back; the second takes it away and
    // answers whether the panel is ready again. Where the line has to slide back or the window has
    // to fade in, the answer comes from Settle.
    struct SCase
    {
        const char* name;
        std::function<void()> hold;
        std::function<bool()> release;
    } const cases[] = {
        {"the first hint of the tutorial is still to come",
         [this] { m_pWorld->m_PendingHints.push_back(HINT_FAST_LEFT_BUTTON); },
         [this]
         {
             m_pWorld->RemovePendingHint(HINT_FAST_LEFT_BUTTON);
             return true;
         }},
        {"the needs window is not quite faded in", [this] { Needs()->SetAlpha(0.99f); },
         [this]
         {
             Needs()->SetAlpha(1.0f);
             return true;
         }},
        {"the needs window is hidden", [this] { Needs()->Hide(); },
         [this]
         {
             Needs()->Show();
             return true;
         }},
        {"the status line slides", [this] { StatusLine()->SlideDown(); }, [this] { return Settle(); }},
        {"nobody is selected", [this] { m_pPerson->SetSelected(false); },
         [this]
         {
             m_pPerson->SetSelected(true);
             return Settle();
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Assigned before the hold, as the first case adds its own hint to this list. There the
        // panel hint stands in front of the other one and still has to wait for it.
        m_pWorld->m_PendingHints = {HINT_FAST_HUMAN_PANEL};
        c.hold();
        // Two frames in which the hint could open; none may open while the hold lasts.
        m_Session.Step(2);
        EXPECT_EQ(OpenWindow(), nullptr);
        ASSERT_TRUE(c.release());
        ASSERT_NE(m_Session.StepUntil([this] { return OpenWindow() != nullptr; }, 5), -1);
        CHintGlobalScreen* window = OpenWindow();
        EXPECT_EQ(window->m_nHintId, HINT_FAST_HUMAN_PANEL);
        // Removing only marks the window; the frame after it lets the manager delete it, so the
        // next case starts without one.
        window->Remove();
        m_Session.Step();
    }
}

TEST_F(HumanIdlePanelHintsTest, ThePanelHintsOpenOneAtATimeInTheirOrderWhereTheyApply)
{
    // All seven hints are pending in each case, and the order lists those that should open. The
    // shaman of 50 gets the shaman hint but not the one for the ill symbol, although she is ill;
    // without the buttons the two hints about them drop out, which leaves three.
    struct SCase
    {
        const char* name;
        bool shaman;
        float age;
        bool ill;
        bool buttonsShown;
        std::vector<std::int32_t> order;
    } const cases[] = {
        {"a healthy woman",
         false,
         25.0f,
         false,
         true,
         {HINT_FAST_HUMAN_PANEL, HINT_FAST_NEXT_HUMAN_BTTN, HINT_FAST_NEXT_HUMAN_QUICKLY, HINT_FAST_OWN_NEEDS,
          HINT_FAST_INFORMATION_BUTTON}},
        {"an ill woman",
         false,
         25.0f,
         true,
         true,
         {HINT_FAST_HUMAN_PANEL, HINT_FAST_NEXT_HUMAN_BTTN, HINT_FAST_NEXT_HUMAN_QUICKLY, HINT_FAST_OWN_NEEDS,
          HINT_FAST_INFORMATION_BUTTON, HINT_FAST_ILL_SYMBOL}},
        {"the shaman, ill with age",
         true,
         50.0f,
         true,
         true,
         {HINT_FAST_HUMAN_PANEL, HINT_FAST_SHAMAN_SYMBOL, HINT_FAST_NEXT_HUMAN_BTTN,
          HINT_FAST_NEXT_HUMAN_QUICKLY, HINT_FAST_OWN_NEEDS, HINT_FAST_INFORMATION_BUTTON}},
        {"without the person buttons",
         false,
         25.0f,
         false,
         false,
         {HINT_FAST_HUMAN_PANEL, HINT_FAST_NEXT_HUMAN_QUICKLY, HINT_FAST_OWN_NEEDS}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One person serves all cases, so shaman, age and illness are each set every time;
        // otherwise the shaman's state would carry over into the next case.
        m_pPerson->SetShaman(c.shaman);
        m_pPerson->SetAge(c.age);
        m_pPerson->SetIll(c.ill);
        for (CMyButtonEntity* button : {m_pScreen->GetNextHumanButton(), m_pScreen->GetInfoButton()})
        {
            ASSERT_NE(button, nullptr);
            if (c.buttonsShown)
                button->Show();
            else
                button->Hide();
        }
        // Hints that did not apply are still in the list from the case before and would come up
        // twice.
        m_pWorld->m_PendingHints.clear();
        for (const SPanelHintLook& look : kPanelHintLooks)
            m_pWorld->m_PendingHints.push_back(look.id);

        std::vector<std::int32_t> opened;
        // Ten rounds are more than the seven hints, so the loop normally ends when no window
        // opens. A hint that kept coming back would fill all ten and fail the comparison of the
        // order.
        for (int round = 0; round < 10; ++round)
        {
            // The frame clears away the window removed in the round before and opens the next one.
            // A hint that does not apply must not block those behind it: a healthy woman goes from
            // the first row straight to the third.
            m_Session.Step();
            CHintGlobalScreen* window = OpenWindow();
            if (!window)
                break;
            opened.push_back(window->m_nHintId);
            const auto look =
                std::find_if(std::begin(kPanelHintLooks), std::end(kPanelHintLooks),
                             [window](const SPanelHintLook& l) { return l.id == window->m_nHintId; });
            // Guards the reads through the iterator below, which must not happen at the end of the
            // table.
            ASSERT_NE(look, std::end(kPanelHintLooks));
            SCOPED_TRACE(look->key);
            ASSERT_NE(window->GetTextEntity(), nullptr);
            EXPECT_EQ(window->GetTextEntity()->m_sText, look->key);
            EXPECT_EQ(window->GetTextEntity()->m_fY, look->textY);
            EXPECT_EQ(window->IsClickToContinue(), look->clickToContinue);
            EXPECT_EQ(window->GetPointer() != nullptr, look->arrow);
            // The next hint waits for this window to go, so leaving it open would stop the
            // sequence at the first entry.
            window->Remove();
        }
        EXPECT_EQ(opened, c.order);
    }
}

} // namespace
