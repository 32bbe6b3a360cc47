/*
 * Checks a person's command queue: which orders are taken, where a new command goes, what is
 * undone when one is dropped or cancelled, and whom the person picks as a partner. The fixture
 * boots an engine with one sound and lays out a small island, and the tests put people on it
 * through the terrain entity. An order replaces the queue, while an urgent command goes to its
 * front, so the tests build up queues by giving the order first and the urgent commands after it.
 * No frames pass between a call and its check, so what is checked is the immediate effect on
 * queue, body action, route and idea.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "support/HeadlessSession.h"
#include "support/Tones.h"
#include "tribe/HumanRules.h"
#include "world/AmbientSound.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

// The default cell serves tests in which the target does not matter.
std::unique_ptr<SHumanCommand> Command(std::int32_t mode, std::int32_t state,
                                       const CVector& cell = {5.0f, 3.0f})
{
    return std::make_unique<SHumanCommand>(mode, state, cell);
}

// The partner is named by id, not by pointer. Wrapping the id in an optional picks the constructor
// that takes a partner instead of a cell.
std::unique_ptr<SHumanCommand> CommandWith(std::int32_t mode, std::int32_t state, const CHumanEntity& partner)
{
    return std::make_unique<SHumanCommand>(mode, state, std::optional<std::int32_t>(partner.GetId()));
}

// Lists the queue front first, so the first entry is the current command. Just the actions are
// compared; modes, cells and partners need checks of their own.
std::vector<std::int32_t> StatesOf(const CHumanEntity& person)
{
    std::vector<std::int32_t> states;
    for (const auto& command : person.GetCommands())
        states.push_back(command->humanState);
    return states;
}

// A booted engine with a "Question" sound and a 12 x 6 island of open ground. Nothing is stepped:
// the queue answers at once, and the sound plays on.
class HumanCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"Question"}));
        m_pWorld = new CTerrainEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pWorld);
        // Six rows of twelve open cells, so columns run from 0 to 11 and rows from 0 to 5.
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(6, std::string(12, '.')));
    }

    // By default a woman of 20: old enough for the work orders, so a test that is not about age
    // need not mention it. Ids come from the island, which keeps them apart for commands and
    // family records that refer to people by id.
    CHumanEntity* AddPerson(const CVector& cell, float age = 20.0f, bool man = false)
    {
        SHumanLook look;
        look.m_bSex = man;
        return m_pWorld->AddHuman(cell, m_pWorld->GetNextHumanId(), age, false, look, "Ura", 1);
    }

    // The person is heard asking.
    bool HeardQuestion(const CHumanEntity& person)
    {
        return QLMTest::HeardAt(*m_pWorld, person) == "Question";
    }

    QLMTest::CHeadlessSession m_Session;
    CTerrainEntity* m_pWorld = nullptr;
};

// Acceptance ---------------------------------------------------------------------------------------

// Illness decides before the needs, the needs before the age; only the age rule asks aloud.
TEST_F(HumanCommandsTest, AnOrderIsCheckedForIllnessThenNeedsThenAge)
{
    // One person and one order, with the answer and the idea the person must be left with. An
    // empty idea means that the order raised no objection.
    struct SCase
    {
        const char* what;
        float age;
        bool ill;
        bool shaman;
        float hunger;
        float thirst;
        float vivacity;
        float tiredness;
        // Goes into m_nWantEat. It decides which fruit a hungry person may still gather.
        std::int32_t craving;
        std::int32_t state;
        bool accepted;
        const char* idea;
    };
    // Well above the limit of the needs. A need counts as lacking below 2: 1.5 and 1.0 refuse
    // unrelated orders, while exactly 2.0 in all four still lets the person chop.
    constexpr float kFull = 7.0f;
    constexpr std::int32_t kNone = WANT_EAT_NONE;
    // Some rows break two rules at once to fix the order of the checks. Hunger and thirst both at
    // 1 still allow the craved coconuts, so thirst was not asked. Thirst and tiredness both at 1
    // refuse sleep with IdeasDrink. An ill adult with hunger 0 may eat health grass, so illness
    // settles it before hunger. By age, BUILD_STATE is taken at exactly 10, refused at 12 and
    // taken again at 16.5, while chopping is still refused at exactly 16.
    const SCase cases[] = {
        {"ill child walks", 5.0f, true, false, kFull, kFull, kFull, kFull, kNone, WALK_STATE, true, ""},
        {"ill child eats health grass", 5.0f, true, false, kFull, kFull, kFull, kFull, kNone,
         EAT_HEALTH_GRASS, true, ""},
        {"ill child eats longevity grass", 5.0f, true, false, kFull, kFull, kFull, kFull, kNone,
         EAT_LONGEVITY_GRASS, true, ""},
        {"ill child takes its gathering", 5.0f, true, false, kFull, kFull, kFull, kFull, kNone,
         TAKE_GATHER_STATE, true, ""},
        {"ill child courts", 5.0f, true, false, kFull, kFull, kFull, kFull, kNone, INTERCOURSE_STATE, true,
         ""},
        {"ill child picks grass", 5.0f, true, false, kFull, kFull, kFull, kFull, kNone, CURTSEY_GRASS, true,
         ""},
        {"ill child picks tools", 5.0f, true, false, kFull, kFull, kFull, kFull, kNone, CURTSEY_TOOLS, true,
         ""},
        {"ill child sucks its dummy", 5.0f, true, false, kFull, kFull, kFull, kFull, kNone, SUCK_DUMMY, false,
         "IdeasIll"},
        {"ill starving adult eats grass", 20.0f, true, false, 0.0f, kFull, kFull, kFull, kNone,
         EAT_HEALTH_GRASS, true, ""},
        {"ill adult chops", 20.0f, true, false, kFull, kFull, kFull, kFull, kNone, CHOP_STATE, false,
         "IdeasIll"},
        {"ill shaman eats", 50.0f, true, true, kFull, kFull, kFull, kFull, kNone, EAT_STATE, false,
         "IdeasIllShaman"},
        {"hungry gathers the craved bananas", 20.0f, false, false, 1.5f, kFull, kFull, kFull, WANT_EAT_BANAN,
         GATHER_FRUITS_BANANAS, true, ""},
        {"hungry gathers coconuts", 20.0f, false, false, 1.5f, kFull, kFull, kFull, WANT_EAT_BANAN,
         GATHER_FRUITS_COCO, false, "IdeasWantEat"},
        {"hungry without a craving walks", 20.0f, false, false, 1.5f, kFull, kFull, kFull, kNone, WALK_STATE,
         false, "IdeasWantEat"},
        {"thirsty drinks from the river", 20.0f, false, false, kFull, 1.0f, kFull, kFull, kNone,
         DRINK_FROM_RIVER, true, ""},
        {"thirsty chops", 20.0f, false, false, kFull, 1.0f, kFull, kFull, kNone, CHOP_STATE, false,
         "IdeasDrink"},
        {"lonely courts", 20.0f, false, false, kFull, kFull, 1.0f, kFull, kNone, INTERCOURSE_STATE, true, ""},
        {"lonely eats", 20.0f, false, false, kFull, kFull, 1.0f, kFull, kNone, EAT_STATE, false,
         "SmileIntercourse"},
        {"tired sleeps", 20.0f, false, false, kFull, kFull, kFull, 1.0f, kNone, SLEEPING_STATE, true, ""},
        {"tired drinks", 20.0f, false, false, kFull, kFull, kFull, 1.0f, kNone, DRINK_STATE, false,
         "IdeasSleep"},
        {"hunger decides over thirst", 20.0f, false, false, 1.0f, 1.0f, kFull, kFull, WANT_EAT_COCO,
         GATHER_FRUITS_COCO, true, ""},
        {"thirst decides over tiredness", 20.0f, false, false, kFull, 1.0f, kFull, 1.0f, kNone,
         SLEEPING_STATE, false, "IdeasDrink"},
        {"every need at exactly 2", 20.0f, false, false, 2.0f, 2.0f, 2.0f, 2.0f, kNone, CHOP_STATE, true, ""},
        {"thirsty child chops", 5.0f, false, false, kFull, 1.0f, kFull, kFull, kNone, CHOP_STATE, false,
         "IdeasDrink"},
        {"child swings", 5.0f, false, false, kFull, kFull, kFull, kFull, kNone, SWING_STATE, true, ""},
        {"child goes to the kindergarten", 5.0f, false, false, kFull, kFull, kFull, kFull, kNone,
         WALK_KINDERGARTEN_STATE, true, ""},
        {"child thinks", 9.9f, false, false, kFull, kFull, kFull, kFull, kNone, CHILD_THINK, true, ""},
        {"child eats", 9.9f, false, false, kFull, kFull, kFull, kFull, kNone, EAT_STATE, false,
         "IdeasQuestion"},
        {"ten builds", 10.0f, false, false, kFull, kFull, kFull, kFull, kNone, BUILD_STATE, true, ""},
        {"twelve builds", 12.0f, false, false, kFull, kFull, kFull, kFull, kNone, BUILD_STATE, false,
         "IdeasQuestion"},
        {"twelve chops", 12.0f, false, false, kFull, kFull, kFull, kFull, kNone, CHOP_STATE, false,
         "IdeasQuestion"},
        {"twelve quarries", 12.0f, false, false, kFull, kFull, kFull, kFull, kNone, QUARRY_STONE, false,
         "IdeasQuestion"},
        {"twelve gathers", 12.0f, false, false, kFull, kFull, kFull, kFull, kNone, GATHER_FRUITS_BANANAS,
         true, ""},
        {"sixteen chops", 16.0f, false, false, kFull, kFull, kFull, kFull, kNone, CHOP_STATE, false,
         "IdeasQuestion"},
        {"past sixteen builds", 16.5f, false, false, kFull, kFull, kFull, kFull, kNone, BUILD_STATE, true,
         ""},
    };
    // Gives each person a cell of its own, filling the rows of twelve in turn: case 12 stands at
    // column 0 of row 1.
    int column = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CHumanEntity* person =
            AddPerson(CVector(static_cast<float>(column % 12), static_cast<float>(column / 12)), c.age);
        ++column;
        ASSERT_NE(person, nullptr);
        // Illness, needs and craving are set by hand after the person is created, so the row alone
        // decides the answer and not the values a new person starts with.
        person->SetIll(c.ill);
        person->SetShaman(c.shaman);
        person->SetHunger(c.hunger);
        person->SetThirst(c.thirst);
        person->SetVivacity(c.vivacity);
        person->SetTiredness(c.tiredness);
        person->m_nWantEat = c.craving;
        // Asking is not free of effects: the call leaves an idea on the person and may play the
        // question, though nothing is queued. The two checks below read those effects, so they
        // must come after it.
        EXPECT_EQ(person->CanAcceptCommand(*Command(kOrder, c.state)), c.accepted);
        EXPECT_EQ(person->GetIdea(), c.idea);
        // The sound goes with the age refusal alone. Refusals for illness or a need show their
        // idea in silence.
        EXPECT_EQ(HeardQuestion(*person), std::string(c.idea) == "IdeasQuestion");
    }
}

// Adding ---------------------------------------------------------------------------------------------

TEST_F(HumanCommandsTest, AnUrgentCommandOnAnIdlePersonIsFollowedByAWalkBackToItsCell)
{
    CHumanEntity* person = AddPerson(CVector(3.0f, 2.0f));
    EXPECT_TRUE(person->AddCommand(Command(kUrgent, DRINK_STATE, CVector(9.0f, 4.0f))));
    // The person had nothing to do, so the queue gets a second entry that brings it home from (9,
    // 4) to (3, 2).
    ASSERT_EQ(StatesOf(*person), (std::vector<std::int32_t>{DRINK_STATE, WALK_STATE}));
    const SHumanCommand& back = *person->GetCommands().back();
    // In a command, state holds the mode and humanState the action. The walk back is an ordinary
    // order, so it has to pass the same acceptance rules.
    EXPECT_EQ(back.state, kOrder);
    EXPECT_EQ(back.GetTargetPoint(), CVector(3.0f, 2.0f));

    // An order then clears everything, the urgent command included.
    EXPECT_TRUE(person->AddCommand(Command(kOrder, CHOP_STATE)));
    EXPECT_EQ(StatesOf(*person), std::vector<std::int32_t>{CHOP_STATE});
}

// A starving person without a craving refuses even the walk back, so only the urgent one stays.
TEST_F(HumanCommandsTest, AWalkBackThePersonRefusesLeavesTheUrgentCommandAlone)
{
    CHumanEntity* person = AddPerson(CVector(3.0f, 2.0f));
    person->SetHunger(0.5f);
    // The result speaks for the urgent command alone: it is true even though the walk back is
    // refused.
    EXPECT_TRUE(person->AddCommand(Command(kUrgent, EAT_STATE)));
    EXPECT_EQ(StatesOf(*person), std::vector<std::int32_t>{EAT_STATE});
    // The idea is left behind by the refused walk back: hunger 0.5 is below 2 and there is no
    // craving to gather for.
    EXPECT_EQ(person->GetIdea(), "IdeasWantEat");
}

TEST_F(HumanCommandsTest, AnUrgentCommandOnABusyPersonGoesFirstAndTheRestStartAfresh)
{
    CHumanEntity* person = AddPerson(CVector(3.0f, 2.0f));
    ASSERT_TRUE(person->AddCommand(Command(kOrder, CHOP_STATE)));
    // The reference stays good when another command is put in front, because the queue holds its
    // commands by pointer.
    SHumanCommand& chop = *person->GetCommands().front();
    // Puts the chopping in the middle of its work, with one point still to walk, so there is
    // something to reset.
    chop.SetStarted(true);
    chop.SetRunning(true);
    person->GetRoute().AddPoint(4, 2);

    EXPECT_TRUE(person->AddCommand(Command(kUrgent, SLEEPING_STATE)));
    // No walk back is added here, unlike for an idle person: the interrupted order already says
    // what comes next.
    EXPECT_EQ(StatesOf(*person), (std::vector<std::int32_t>{SLEEPING_STATE, CHOP_STATE}));
    // With both flags cleared the chopping starts from its beginning when its turn comes again,
    // instead of going on from a place the person has left.
    EXPECT_FALSE(chop.started);
    EXPECT_FALSE(chop.running);
    // The route led to the chopping, so it must not be followed for the sleep.
    EXPECT_EQ(person->GetRoute().GetCount(), 0);
}

TEST_F(HumanCommandsTest, ARefusedOrderEndsWhatThePersonWasDoing)
{
    // At 12 the person is refused building by age, while its needs raise no objection.
    CHumanEntity* youth = AddPerson(CVector(3.0f, 2.0f), 12.0f);
    ASSERT_TRUE(youth->AddCommand(Command(kUrgent, DRINK_STATE)));
    youth->SetBodyAction(DRINK_STATE, 4);
    youth->GetRoute().AddPoint(4, 2);

    // A false result does not mean that nothing changed: the refused order has already cleared the
    // queue, the body action and the route. A caller cannot count on the earlier commands still
    // being there.
    EXPECT_FALSE(youth->AddCommand(Command(kOrder, BUILD_STATE)));
    EXPECT_TRUE(youth->GetCommands().empty());
    EXPECT_EQ(youth->GetBodyAction(), NONE_STATE);
    EXPECT_EQ(youth->GetRoute().GetCount(), 0);
    EXPECT_EQ(youth->GetIdea(), "IdeasQuestion");
    EXPECT_TRUE(HeardQuestion(*youth));
}

TEST_F(HumanCommandsTest, ACommandOfAnUnknownModeIsDroppedAndReportedFalse)
{
    CHumanEntity* person = AddPerson(CVector(3.0f, 2.0f));
    ASSERT_TRUE(person->AddCommand(Command(kOrder, CHOP_STATE)));
    // Values on both sides of the two known modes. Unlike a refused order, such a command leaves
    // the queue as it was.
    for (const std::int32_t mode : {2, -1})
    {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(person->AddCommand(Command(mode, DRINK_STATE)));
        EXPECT_EQ(StatesOf(*person), std::vector<std::int32_t>{CHOP_STATE});
    }
}

TEST_F(HumanCommandsTest, ADyingPersonTakesNothing)
{
    CHumanEntity* person = AddPerson(CVector(3.0f, 2.0f));
    person->Die();
    ASSERT_TRUE(person->IsDying());
    // Both modes are tried, because an urgent command takes another way into the queue than an
    // order.
    for (const std::int32_t mode : {kOrder, kUrgent})
    {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(person->AddCommand(Command(mode, WALK_STATE)));
        EXPECT_TRUE(person->GetCommands().empty());
    }
}

// Queries and removal -------------------------------------------------------------------------------

// A bending body still serves its need, but the need is not looked for until it stands again.
TEST_F(HumanCommandsTest, TheNeedIsNotFoundWhileTheBodyBendsButIsStillQueued)
{
    // Each urgent command goes in front of the one before, so the queue reads WALK_STATE,
    // SLEEPING_STATE, CHOP_STATE.
    CHumanEntity* person = AddPerson(CVector(3.0f, 2.0f));
    ASSERT_TRUE(person->AddCommand(Command(kOrder, CHOP_STATE)));
    ASSERT_TRUE(person->AddCommand(Command(kUrgent, SLEEPING_STATE)));
    ASSERT_TRUE(person->AddCommand(Command(kUrgent, WALK_STATE)));
    // The work is found although it is last: walking and sleeping do not count as work and are
    // passed over.
    EXPECT_EQ(person->FindWorkCommand(), CHOP_STATE);
    struct SCase
    {
        std::int32_t body;
        std::int32_t need;
    };
    // CURTSEY, CURTSEY_DOWN and CURTSEY_UP keep the need from being found. CURTSEY_TOOLS does not,
    // in spite of its name.
    const SCase cases[] = {
        {NONE_STATE, SLEEPING_STATE}, {STAMP, SLEEPING_STATE},  {CURTSEY, NONE_STATE},
        {CURTSEY_DOWN, NONE_STATE},   {CURTSEY_UP, NONE_STATE}, {CURTSEY_TOOLS, SLEEPING_STATE},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.body);
        person->SetBodyAction(c.body, 4);
        // The two queries differ on purpose: FindNeedCommand takes the body's pose into account,
        // HasNeedCommand looks at the queue alone. They must not be swapped for each other.
        EXPECT_EQ(person->FindNeedCommand(), c.need);
        EXPECT_TRUE(person->HasNeedCommand());
    }
}

TEST_F(HumanCommandsTest, DroppingTheCurrentCommandOfAnEmptyQueueChangesNothing)
{
    CHumanEntity* person = AddPerson(CVector(3.0f, 2.0f));
    // A pose that dropping a real command would reset, so the test can tell that the empty queue
    // was left alone.
    person->SetBodyAction(STAMP, 4);
    const std::string idleText = person->GetIdleText();
    person->DropCurrentCommand();
    EXPECT_EQ(person->GetBodyAction(), STAMP);
    EXPECT_EQ(person->GetIdleText(), idleText);

    // On an idle person this queues the drink and the walk back, so dropping the first leaves
    // WALK_STATE.
    ASSERT_TRUE(person->AddCommand(Command(kUrgent, DRINK_STATE)));
    person->GetRoute().AddPoint(4, 2);
    person->DropCurrentCommand();
    EXPECT_EQ(StatesOf(*person), std::vector<std::int32_t>{WALK_STATE});
    // Body action and route belonged to the dropped command. Clearing them lets the next one begin
    // from a standing person.
    EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
    EXPECT_EQ(person->GetRoute().GetCount(), 0);
}

// Only the partners give up their side: one left idle comes out of its hut and stamps, one with
// more to do keeps doing it, and the person's own queue stays for its caller to clear.
TEST_F(HumanCommandsTest, CancellingJointCommandsUndoesOnlyThePartnersSide)
{
    CHumanEntity* person = AddPerson(CVector(3.0f, 2.0f), 20.0f, true);
    CHumanEntity* idle = AddPerson(CVector(6.0f, 2.0f));
    CHumanEntity* busy = AddPerson(CVector(9.0f, 2.0f));
    // The order is given first and the urgent command goes in front of it, so the person's queue
    // is INTERCOURSE_STATE with one partner, then DIVERT_STATE with the other.
    ASSERT_TRUE(person->AddCommand(CommandWith(kOrder, DIVERT_STATE, *idle)));
    ASSERT_TRUE(person->AddCommand(CommandWith(kUrgent, INTERCOURSE_STATE, *busy)));
    ASSERT_TRUE(idle->AddCommand(CommandWith(kOrder, DIVERT_STATE, *person)));
    // Stands for the partner being inside the hut.
    idle->SetHidden(true);
    ASSERT_TRUE(busy->AddCommand(CommandWith(kOrder, IN_LOVE_STATE, *person)));
    // The second partner shares two commands with the person, which shows how many of them are
    // taken away.
    ASSERT_TRUE(busy->AddCommand(CommandWith(kUrgent, INTERCOURSE_STATE, *person)));
    busy->SetBodyAction(WALK_STATE, 4);

    person->CancelJointCommands();

    // The caller's own queue is untouched, in content and in order.
    EXPECT_EQ(StatesOf(*person), (std::vector<std::int32_t>{INTERCOURSE_STATE, DIVERT_STATE}));
    EXPECT_TRUE(idle->GetCommands().empty());
    EXPECT_FALSE(idle->IsHidden());
    EXPECT_EQ(idle->GetBodyAction(), STAMP);
    // Coming out also puts the partner back on the grid: its cell is marked as taken by a person
    // again.
    EXPECT_EQ(m_pWorld->m_CellGrid.At(6, 2).kind, HUMAN);
    // Only the first command shared with the person goes.
    EXPECT_EQ(StatesOf(*busy), std::vector<std::int32_t>{IN_LOVE_STATE});
    // A partner with a command left keeps its body action; just the one whose queue ran empty is
    // made to stamp.
    EXPECT_EQ(busy->GetBodyAction(), WALK_STATE);
}

// Courtship partners -------------------------------------------------------------------------------

TEST_F(HumanCommandsTest, APartnerIsTheSpouseThenAMateInIslandOrderThenTheNearest)
{
    // One more person on the island. The fields with defaults are the exceptions, so a plain row
    // gives cell, age and sex.
    struct SOther
    {
        CVector cell;
        float age;
        bool man;
        bool spouse = false;
        // Means busy with an urgent drink, not a low thirst value.
        bool thirsty = false;
        // The index of the other that this one courts.
        int courts = -1;
    };
    // In the tie row, (2, 1) and (0, 3) are both 3 away when columns and rows are added up, and
    // the earlier one wins. Nearer people drop out first: one of 8, one of exactly 10, and one at
    // (1, 1) who is off to drink. The fallback to the nearest does not look at sex, so a man may
    // be the answer there.
    struct SCase
    {
        const char* what;
        std::vector<SOther> others;
        // -1 for nobody.
        int partner;
    };
    // The seeker is a man of 20 at (0, 0), single unless a spouse is listed.
    const SCase cases[] = {
        {"the spouse before a nearer woman",
         {{{1.0f, 0.0f}, 20.0f, false}, {.cell = {11.0f, 5.0f}, .age = 30.0f, .man = false, .spouse = true}},
         1},
        {"a thirsty spouse gives way to the nearest",
         {{{3.0f, 0.0f}, 40.0f, true},
          {.cell = {11.0f, 5.0f}, .age = 30.0f, .man = false, .spouse = true, .thirsty = true},
          {{2.0f, 0.0f}, 20.0f, false}},
         2},
        {"a mate in island order before a nearer one",
         {{{1.0f, 0.0f}, 25.0f, true}, {{11.0f, 5.0f}, 31.0f, false}, {{2.0f, 0.0f}, 22.0f, false}},
         1},
        {"a courted mate is passed over",
         {{{1.0f, 0.0f}, 22.0f, false},
          {{9.0f, 0.0f}, 25.0f, false},
          {.cell = {2.0f, 0.0f}, .age = 30.0f, .man = true, .courts = 0}},
         1},
        {"twelve years apart is no mate", {{{9.0f, 0.0f}, 32.0f, false}, {{3.0f, 0.0f}, 40.0f, true}}, 1},
        {"the nearest older than ten, the earlier of a tie",
         {{{1.0f, 0.0f}, 8.0f, false},
          {{0.0f, 1.0f}, 10.0f, false},
          {{2.0f, 1.0f}, 30.0f, true},
          {{0.0f, 3.0f}, 35.0f, true},
          {.cell = {1.0f, 1.0f}, .age = 45.0f, .man = true, .thirsty = true}},
         2},
        {"nobody eligible",
         {{{1.0f, 0.0f}, 8.0f, false}, {.cell = {2.0f, 0.0f}, .age = 30.0f, .man = false, .thirsty = true}},
         -1},
    };
    // The removal runs over a copy of the list of people, so taking them off the island cannot
    // disturb the loop.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh island for each case.
        for (CHumanEntity* human : std::vector<CHumanEntity*>(m_pWorld->m_Humans))
            m_pWorld->RemoveHuman(human->GetId());
        // The seeker is added before the others, who follow in the order of the row. That order
        // matters, because mates are chosen by it and not by distance.
        CHumanEntity* seeker = AddPerson(CVector(0.0f, 0.0f), 20.0f, true);
        std::vector<CHumanEntity*> others;
        for (const SOther& o : c.others)
        {
            others.push_back(AddPerson(o.cell, o.age, o.man));
            // Done while the others are still being added, since it needs just the seeker and the
            // newest one.
            if (o.spouse)
                seeker->PairWith(*others.back(), false);
            if (o.thirsty)
            {
                // The urgent need in the queue makes this person unavailable, even as a spouse.
                ASSERT_TRUE(others.back()->AddCommand(Command(kUrgent, DRINK_STATE)));
            }
        }
        // A second pass, because a suitor may refer to anybody in the row by index and needs that
        // person's id, so they must all exist by now.
        for (std::size_t i = 0; i < c.others.size(); ++i)
        {
            if (c.others[i].courts >= 0)
            {
                // The courted one has no command of its own. Being named in somebody else's
                // command is what makes the seeker pass her over.
                ASSERT_TRUE(others[i]->AddCommand(CommandWith(
                    kUrgent, INTERCOURSE_STATE, *others[static_cast<std::size_t>(c.others[i].courts)])));
            }
        }
        // A row with -1 expects null, so callers of FindPartner have to be ready for no partner at
        // all.
        CHumanEntity* expected = c.partner < 0 ? nullptr : others[static_cast<std::size_t>(c.partner)];
        EXPECT_EQ(seeker->FindPartner(), expected);
    }
}

TEST_F(HumanCommandsTest, APossibleMateIsASingleGrownUpOfTheOtherSexLessThanTwelveYearsApart)
{
    struct SCase
    {
        float age;
        bool man;
        float otherAge;
        bool otherMan;
        bool married;
        bool mate;
    };
    // The gap must stay below twelve: 31.9 against 20 is 11.9 and passes, 32.0 is exactly 12 and
    // fails. Grown up begins past 16: 16.0 fails and 16.5 passes against the same woman of 20.
    const SCase cases[] = {
        {20.0f, true, 31.9f, false, false, true}, {20.0f, true, 32.0f, false, false, false},
        {30.0f, false, 18.5f, true, false, true}, {20.0f, true, 25.0f, true, false, false},
        {20.0f, true, 25.0f, false, true, false}, {16.0f, true, 20.0f, false, false, false},
        {16.5f, true, 20.0f, false, false, true},
    };
    int column = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(column / 2);
        CHumanEntity* person = AddPerson(CVector(static_cast<float>(column++), 0.0f), c.age, c.man);
        CHumanEntity* other = AddPerson(CVector(static_cast<float>(column++), 0.0f), c.otherAge, c.otherMan);
        // The family record alone makes her married; no husband is put on the island.
        if (c.married)
            other->AddMember({HUSBAND, 999});
        EXPECT_EQ(person->IsPossibleMate(*other), c.mate);
        // Asked from the other side too, because the answer must not depend on who is asking.
        EXPECT_EQ(other->IsPossibleMate(*person), c.mate);
    }
}

TEST_F(HumanCommandsTest, AYouthOfElevenNeverMarries)
{
    CHumanEntity* youth = AddPerson(CVector(0.0f, 0.0f), 11.0f, true);
    // Nine years apart, single and of the other sex, so the age of 11 is the one thing against the
    // match.
    CHumanEntity* woman = AddPerson(CVector(9.0f, 0.0f), 20.0f, false);
    CHumanEntity* man = AddPerson(CVector(2.0f, 0.0f), 30.0f, true);
    EXPECT_FALSE(youth->IsPossibleMate(*woman));
    EXPECT_FALSE(woman->IsPossibleMate(*youth));
    // With no mate to be had, the nearest person is taken: the man 2 cells away rather than the
    // woman 9 cells away.
    EXPECT_EQ(youth->FindPartner(), man);
}

TEST_F(HumanCommandsTest, AYouthNeverCourtsItsParent)
{
    // At 14 he is too young to be a mate, and the two women are no mates for each other, so both
    // searches fall through to the nearest person. There the parent and child, one cell apart,
    // would be first.
    CHumanEntity* youth = AddPerson(CVector(0.0f, 0.0f), 14.0f, true);
    CHumanEntity* mother = AddPerson(CVector(1.0f, 0.0f), 35.0f, false);
    CHumanEntity* neighbour = AddPerson(CVector(6.0f, 0.0f), 30.0f, false);
    // The tie is entered on both sides by hand, as each search starts from a different one of the
    // two.
    youth->AddMember({PARENT, mother->GetId()});
    mother->AddMember({KINDER, youth->GetId()});
    EXPECT_EQ(youth->FindPartner(), neighbour);
    // The rule holds in the other direction as well: the mother passes over her child for the
    // neighbour.
    EXPECT_EQ(mother->FindPartner(), neighbour);
}

TEST_F(HumanCommandsTest, NobodyCourtsADyingPerson)
{
    CHumanEntity* man = AddPerson(CVector(0.0f, 0.0f), 20.0f, true);
    // Without the death she would win by island order and by distance alike, so finding the other
    // woman proves that she was passed over.
    CHumanEntity* dying = AddPerson(CVector(1.0f, 0.0f), 20.0f, false);
    CHumanEntity* other = AddPerson(CVector(8.0f, 0.0f), 22.0f, false);
    dying->Die();
    // Dying begins at once, without a frame, and she is still on the island when the search runs.
    ASSERT_TRUE(dying->IsDying());
    EXPECT_EQ(man->FindPartner(), other);
}

} // namespace
