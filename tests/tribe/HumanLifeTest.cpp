/*
 * Runs a small tribe in a headless engine and checks how people fill their needs, age, die and
 * carry out queued commands. A fixture writes an animation script, boots the engine with test
 * tones, makes a profile active and puts one terrain world under the entity manager. The tests
 * build an island from text rows, add people and buildings, then either call one update method
 * with a chosen time or step whole frames until a condition holds. Results are read from the
 * person's needs, command queue, body action and idea bubble, and from the sounds heard at its
 * place. The profile and building prototypes live in global game data, so the teardown has to take
 * them out again.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Camp.h"
#include "objects/Object.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "tribe/AngelEntity.h"
#include "tribe/HumanRules.h"
#include "tribe/PartBodyEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/AmbientSound.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

// Gives one string per row, each filled with '.', the free cell; tests that need walls write their
// rows by hand with '#'. OpenIsland(8, 6) is six strings of eight dots, so cells run from (0, 0)
// to (7, 5).
std::vector<std::string> OpenIsland(int columns, int rows)
{
    return std::vector<std::string>(static_cast<std::size_t>(rows),
                                    std::string(static_cast<std::size_t>(columns), '.'));
}

// A command aimed at a cell. The mode, kOrder or kUrgent in these tests, is separate from the
// state, which says what the person is to do.
std::unique_ptr<SHumanCommand> Command(std::int32_t mode, std::int32_t state, const CVector& target)
{
    return std::make_unique<SHumanCommand>(mode, state, target);
}

// A command aimed at a person. It carries the partner's id and no pointer, so it can outlive the
// partner; the explicit optional sets the argument's type apart from the target cell that Command
// passes.
std::unique_ptr<SHumanCommand> Meeting(std::int32_t mode, std::int32_t state, const CHumanEntity& partner)
{
    return std::make_unique<SHumanCommand>(mode, state, std::optional<std::int32_t>(partner.GetId()));
}

// The need commands of the queue in queue order; the walks back are left out.
std::vector<std::int32_t> QueuedNeeds(const CHumanEntity& person)
{
    // Comparing this list with an expected one checks the order of the needs as well as which of
    // them were queued.
    std::vector<std::int32_t> states;
    for (const auto& command : person.GetCommands())
    {
        if (command->humanState != WALK_STATE)
            states.push_back(command->humanState);
    }
    return states;
}

// All four values count satisfaction, so a low number is the bad one: tiredness 0 is an exhausted
// person and 7 a rested one. Vivacity is the need that the cases below call love.
void SetNeeds(CHumanEntity& person, float hunger, float thirst, float vivacity, float tiredness)
{
    person.SetHunger(hunger);
    person.SetThirst(thirst);
    person.SetVivacity(vivacity);
    person.SetTiredness(tiredness);
}

// The island of one tribe, with the sounds as quarter-second tones, so the world's positional sounds
// show who said what in the last five frames. Every body action a test needs plays
// two frames at 20 frames a second, so a single run lasts a tenth of a second. The active profile
// wants only bananas, and a game controller without an island screen lets people wander.
class HumanLifeTest : public QLMTest::CScriptedEngineTest
{
protected:
    // The expected durations depend on this rate: two frames at 20 a second make the 0.1 seconds
    // that the dummy test waits for.
    static constexpr int kBodyFps = 20;

    // The order matters: the script must be on disk before the boot reads it, the profile must be
    // active before its stock is touched, and the world joins the entity manager last. One frame
    // then runs before the test body starts.
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script = PersonScript();
        // The action names are joined to the sex to form animation names such as ManWalkBody, so
        // an action that a test newly needs has to be added here.
        for (const char* sex : {"Man", "Woman"})
        {
            for (const char* action : {"Walk", "Stamp", "Curtsey", "Eat", "Drink", "Intercourse"})
                script += BodyAnimations(std::string(sex) + action + "Body", kBodyFps);
        }
        for (const char* action : {"Walk", "Stamp", "SuckDummy"})
            script += BodyAnimations(std::string("Baby12") + action + "Body", kBodyFps);
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        // The callback points the engine at the script just written, the same path spelled with
        // backslashes. The listed names are the sounds the tests expect to hear, so a test for
        // another voice needs its name here too.
        ASSERT_TRUE(QLMTest::BootWithTones(
            m_Session, {"Death", "Alarm", "Drink", "DivertAdult", "Man_1_go_1", "Man_1_dialog_1"},
            [](CEngine& engine) { engine.m_sResourceScript = "data\\Resource\\main.res"; }));

        GameDataManager& data = GetGameDataManager();
        ASSERT_TRUE(data.CreateProfile("Life", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Life"));
        // Stock() goes through the active profile, so this can't move above SetActiveProfile. With
        // coconuts switched off, bananas are the one food a person can come to crave.
        Stock().Clear();
        Stock().SetWantEat(WANT_EAT_COCO, false);

        Manager().AddEntity(new CPlayScreen());
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        m_Session.Step();
    }

    // The game data is reached through a global function and outlasts the fixture, so what a test
    // added to it is removed by hand. Prototypes are picked by the ids this test gave out and
    // others stay. Left behind, they would clash with the next test, whose numbering starts at the
    // same first id.
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        GetGameDataManager().ClearProfiles();
        std::erase_if(GetGameDataManager().m_Prototypes,
                      [this](const std::unique_ptr<SUniqueObject>& prototype) {
                          return std::find(m_Prototypes.begin(), m_Prototypes.end(), prototype->m_nId) !=
                                 m_Prototypes.end();
                      });
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    AudioManager& Audio() { return *m_Session.Engine().m_pAudioManager; }
    // Looks the profile up on each call, so it needs an active profile and follows a change of it.
    static SCargo& Stock() { return GetGameDataManager().GetActiveProfile()->m_Cargo; }

    // Without further arguments this is a woman of 25, old enough for the needs check to apply to
    // her.
    CHumanEntity* AddPerson(const CVector& cell, float age = 25.0f, bool man = false)
    {
        return QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, age, man);
    }

    // A building of one cell with its approach cell below it.
    CObject* Place(std::int32_t kind, const CVector& cell)
    {
        // Each call registers a prototype of its own, even for a kind already placed. Ids count up
        // from kFirstPrototype: the first building of a test gets 94000, the second 94001.
        auto prototype = std::make_unique<SUniqueObject>();
        prototype->m_nId = kFirstPrototype + static_cast<std::int32_t>(m_Prototypes.size());
        prototype->m_nKind = kind;
        prototype->m_Field = {"XG"};
        prototype->m_nFieldRows = 1;
        prototype->m_nFieldRowLength = 2;
        // The id is noted before the move, which leaves the local pointer empty. PlaceObject is
        // then given that id, so the prototype has to be in the game data first.
        m_Prototypes.push_back(prototype->m_nId);
        GetGameDataManager().m_Prototypes.push_back(std::move(prototype));
        CObject* object = m_pWorld->PlaceObject(m_Prototypes.back(), cell, false);
        // A failed placement marks the test as failed but still returns null, so a caller that
        // goes on to use the object has to check it.
        EXPECT_NE(object, nullptr);
        return object;
    }

    // The person at the spot of a need, its serving action under way.
    static void Serve(CHumanEntity& person, std::int32_t state)
    {
        // Skips the walk and the bending down by setting up their outcome directly. front() is the
        // command just added only if the queue was empty, so call this on a person with nothing to
        // do.
        person.AddCommand(Command(kUrgent, state, person.GetCell()));
        person.GetCommands().front()->SetStarted(true);
        person.SetBodyAction(state, kPlayLoop);
    }

    std::string Heard(const CEntity& emitter) const { return QLMTest::HeardAt(*m_pWorld, emitter); }

    // Asks the sound's own stream, wherever it plays, while Heard goes by the emitter's place. The
    // result of FindSound is used unchecked, so the name has to be one of the tones loaded in
    // SetUp.
    bool IsPlaying(const char* sound) { return Audio().FindSound(sound)->GetStream()->IsPlaying(); }

    // The coordinates are cast to unsigned, so the cell must lie on the map; a negative one would
    // turn into a huge index.
    std::int32_t KindAt(const CVector& cell) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y))
            .kind;
    }

    // An angel already marked dead can still be among the world's children, so it is left out here
    // and an empty result means that the last one has finished.
    std::vector<CAngelEntity*> LiveAngels() const
    {
        std::vector<CAngelEntity*> angels;
        for (CEntity* child : m_pWorld->m_Children)
        {
            if (auto* angel = dynamic_cast<CAngelEntity*>(child); angel && !angel->m_bDead)
                angels.push_back(angel);
        }
        return angels;
    }

    // Returns the number of frames stepped, or -1 if the condition did not come true within the
    // limit, which counts frames and not seconds. Callers compare with -1 before they use the
    // number.
    int StepUntil(const std::function<bool()>& done, int limit) { return m_Session.StepUntil(done, limit); }
    float Seconds(int frames) const { return static_cast<float>(frames) * m_Session.GetDt(); }

    static constexpr std::int32_t kFirstPrototype = 94000;
    CTerrainEntity* m_pWorld = nullptr;
    std::vector<std::int32_t> m_Prototypes;
};

// Refilling ---------------------------------------------------------------------------------------

TEST_F(HumanLifeTest, TheCravedFoodFillsTwiceAsFastAsAnotherAndAnotherBringsTheNoFoodIdea)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    struct SCase
    {
        const char* name;
        float bananas;
        float coco;
        const char* bubble;
        float hunger;
        float bananasLeft;
        float cocoLeft;
        const char* idea;
    };
    // One second of eating takes 1.2 from the stock whichever food it is, 10 down to 8.8, but
    // gives 0.2 hunger for the craved food and 0.1 for the other: 3.0 becomes 3.2 or 3.1. The last
    // case shows that a bubble already up is not replaced.
    const SCase cases[] = {
        {"bananas, craved", 10.0f, 0.0f, nullptr, 3.2f, 8.8f, 0.0f, ""},
        {"coconuts instead", 0.0f, 10.0f, nullptr, 3.1f, 0.0f, 8.8f, "IdeasNoEatBanan"},
        {"coconuts under a bubble", 0.0f, 10.0f, "IdeasWalk", 3.1f, 0.0f, 8.8f, "IdeasWalk"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Stock().Clear();
        Stock().AddBananas(c.bananas);
        Stock().AddCoco(c.coco);
        CHumanEntity* person = AddPerson(CVector(4.0f, 3.0f));
        person->SetHunger(3.0f);
        person->m_nWantEat = WANT_EAT_BANAN;
        Serve(*person, EAT_STATE);
        if (c.bubble)
            person->ShowIdea(c.bubble, 3.0f);

        // Called directly instead of stepping frames, so exactly one second is counted and the
        // float results can be compared closely.
        person->UpdateNeeds(1.0f);
        EXPECT_FLOAT_EQ(person->m_fHunger, c.hunger);
        EXPECT_FLOAT_EQ(Stock().GetBananas(), c.bananasLeft);
        EXPECT_FLOAT_EQ(Stock().GetCoco(), c.cocoLeft);
        EXPECT_EQ(person->GetIdea(), c.idea);
        // Eating the other food doesn't settle the craving, and the person keeps eating.
        EXPECT_EQ(person->m_nWantEat, WANT_EAT_BANAN);
        EXPECT_EQ(person->GetBodyAction(), EAT_STATE);
        m_pWorld->RemoveHuman(person->GetId());
    }
}

TEST_F(HumanLifeTest, DrinkingEndsInTheFrameThirstReachesSevenAndStopsTheDrinkingSound)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    struct SCase
    {
        float thirst;
        float reached;
        bool standsUp;
    };
    // 2.5 seconds at 0.4 a second give one whole point.
    const SCase cases[] = {{5.99f, 6.99f, false}, {6.0f, 7.0f, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.thirst);
        CHumanEntity* person = AddPerson(CVector(4.0f, 3.0f));
        person->SetThirst(c.thirst);
        Serve(*person, DRINK_STATE);
        // Starts the drinking sound without letting time pass. Without it there would be no sound
        // to stop, and the check after the drink would prove nothing.
        person->UpdateAction(0.0f);
        ASSERT_EQ(Heard(*person), "Drink");

        person->UpdateNeeds(2.5f);
        EXPECT_FLOAT_EQ(person->m_fThirst, c.reached);
        // 5.99 reaches 6.99 and the drinking goes on, sound included; 6.0 reaches 7.0 exactly,
        // which already counts as full.
        EXPECT_EQ(person->GetBodyAction(), c.standsUp ? CURTSEY_UP : DRINK_STATE);
        EXPECT_EQ(IsPlaying("Drink"), !c.standsUp);
        m_pWorld->RemoveHuman(person->GetId());
        // The world forgets a sound that stopped.
        m_Session.Step();
    }
}

TEST_F(HumanLifeTest, AnEaterFindingTheStockEmptyThinksOfItSoundsTheAlarmAndStandsUp)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    struct SCase
    {
        const char* name;
        std::int32_t craving;
        float hunger;
        const char* idea;
        std::int32_t cravingAfter;
    };
    // Still hungry above 3.5, the person picks the one food the profile wants.
    const SCase cases[] = {
        {"craving bananas", WANT_EAT_BANAN, 2.0f, "IdeasNoEatBanan", WANT_EAT_BANAN},
        {"no craving at 3.5", WANT_EAT_NONE, 3.5f, "", WANT_EAT_NONE},
        {"no craving above 3.5", WANT_EAT_NONE, 3.6f, "", WANT_EAT_BANAN},
    };
    // The stock is empty from SetUp on. Only a person with a craving shows the idea, while the
    // alarm and the standing up come in every case.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanEntity* person = AddPerson(CVector(4.0f, 3.0f));
        person->SetHunger(c.hunger);
        person->m_nWantEat = c.craving;
        Serve(*person, EAT_STATE);

        // A hundredth of a second is enough, since the empty stock is noticed in the first update.
        // Hunger is compared exactly afterwards: this update neither feeds the person nor makes it
        // hungrier.
        person->UpdateNeeds(0.01f);
        EXPECT_EQ(person->GetIdea(), c.idea);
        EXPECT_EQ(Heard(*person), "Alarm");
        EXPECT_EQ(person->GetBodyAction(), CURTSEY_UP);
        EXPECT_EQ(person->m_fHunger, c.hunger);
        EXPECT_EQ(person->m_nWantEat, c.cravingAfter);
        m_pWorld->RemoveHuman(person->GetId());
    }
}

// The needs check -----------------------------------------------------------------------------

// Critical needs (below 2) come first, hunger before thirst before love before sleep, and only the
// first of them is queued; with nothing else to do, hunger, thirst and tiredness below 5 are seen to
// as well, but love is not.
TEST_F(HumanLifeTest, TheNeedsCheckQueuesTheFirstCriticalNeedAndLowNeedsOnlyWhenIdle)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(16, 10));
    // The surroundings give the needs something to aim at: a food depot, a hut, and below a man as
    // partner for the woman. No well is placed, and the thirst cases expect DRINK_FROM_RIVER where
    // the meal test with its well expects DRINK_STATE.
    Place(HUT_DEPOT_EAT, CVector(14.0f, 1.0f));
    Place(HUT_1, CVector(14.0f, 6.0f));
    Stock().AddBananas(10.0f);
    CHumanEntity* person = AddPerson(CVector(5.0f, 5.0f));
    AddPerson(CVector(9.0f, 5.0f), 25.0f, true);
    struct SCase
    {
        const char* name;
        float hunger;
        float thirst;
        float vivacity;
        float tiredness;
        bool busy;
        std::vector<std::int32_t> queued;
    };
    // Both limits are strict: 2.0 and 5.0 queue nothing, 1.99 and 4.99 do. When several low needs
    // are seen to at once, the queue holds them in reverse, sleep first and hunger last, and the
    // love value of 4 adds nothing.
    const SCase cases[] = {
        {"satisfied", 7.0f, 7.0f, 7.0f, 7.0f, false, {}},
        {"hunger at 2, busy", 2.0f, 7.0f, 7.0f, 7.0f, true, {}},
        {"hunger below 2, busy", 1.99f, 7.0f, 7.0f, 7.0f, true, {EAT_STATE}},
        {"hunger at 5, idle", 5.0f, 7.0f, 7.0f, 7.0f, false, {}},
        {"hunger below 5, idle", 4.99f, 7.0f, 7.0f, 7.0f, false, {EAT_STATE}},
        {"thirst at 5, idle", 7.0f, 5.0f, 7.0f, 7.0f, false, {}},
        {"all critical", 1.0f, 1.0f, 1.0f, 1.0f, false, {EAT_STATE}},
        {"thirst, love and sleep critical", 7.0f, 1.0f, 1.0f, 1.0f, false, {DRINK_FROM_RIVER}},
        {"love and sleep critical", 7.0f, 7.0f, 1.0f, 1.0f, false, {INTERCOURSE_STATE}},
        {"sleep critical", 7.0f, 7.0f, 7.0f, 1.0f, false, {SLEEPING_STATE}},
        {"love low, idle", 7.0f, 7.0f, 4.0f, 7.0f, false, {}},
        {"all low, idle", 4.0f, 4.0f, 4.0f, 4.0f, false, {SLEEPING_STATE, DRINK_FROM_RIVER, EAT_STATE}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        person->ClearCommands();
        person->Fill();
        // Any command makes the person busy. A walk is used because QueuedNeeds leaves walks out,
        // so the expected lists hold needs alone.
        if (c.busy)
        {
            ASSERT_TRUE(person->AddCommand(Command(kOrder, WALK_STATE, CVector(2.0f, 2.0f))));
        }
        SetNeeds(*person, c.hunger, c.thirst, c.vivacity, c.tiredness);
        // A timer at 0 makes the check due at once, and an update of 0 seconds keeps the needs
        // from falling first, so a value set right at a limit is still there when it is compared.
        // The timer then starts again at 5 seconds, even if nothing was queued.
        person->m_fCheckTime = 0.0f;

        person->UpdateNeeds(0.0f);
        EXPECT_EQ(QueuedNeeds(*person), c.queued);
        EXPECT_EQ(person->m_fCheckTime, 5.0f);
    }
}

TEST_F(HumanLifeTest, AChildOfTenOrLessKeepsItsNeedsAndNeverAsksForThem)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    struct SCase
    {
        float age;
        float thirst;
        float checkTime;
    };
    // A second of idle decay takes 0.0015 and a second off the check.
    const SCase cases[] = {{5.0f, 1.0f, 5.0f}, {10.0f, 1.0f, 5.0f}, {10.01f, 0.9985f, 4.0f}};
    // The limit includes 10: at 10.0 neither thirst nor the timer moves, while at 10.01 thirst
    // falls from 1 to 0.9985 and the timer from 5 to 4.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.age);
        CHumanEntity* person = AddPerson(CVector(4.0f, 3.0f), c.age);
        person->SetThirst(1.0f);
        person->UpdateNeeds(1.0f);
        EXPECT_FLOAT_EQ(person->m_fThirst, c.thirst);
        EXPECT_FLOAT_EQ(person->m_fCheckTime, c.checkTime);
        m_pWorld->RemoveHuman(person->GetId());
    }

    CHumanEntity* child = AddPerson(CVector(4.0f, 3.0f), 5.0f);
    SetNeeds(*child, 1.0f, 1.0f, 1.0f, 1.0f);
    // 80 steps of a quarter second make 20 seconds, four times the 5 seconds between checks. With
    // every need at 1, an adult would have queued something by then.
    for (int quarter = 0; quarter < 80; ++quarter)
        child->UpdateNeeds(0.25f);
    EXPECT_TRUE(child->GetCommands().empty());
    EXPECT_EQ(child->m_fThirst, 1.0f);
}

// Ageing ------------------------------------------------------------------------------------------

TEST_F(HumanLifeTest, GrowingPastSixteenLeavesTheParentsFamilies)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    CHumanEntity* mother = AddPerson(CVector(1.0f, 1.0f), 40.0f);
    struct SCase
    {
        float from;
        float to;
        bool leaves;
    };
    // Leaving needs a step that starts at 16 or less and ends above it. From 16.0 to 16.01 counts,
    // stopping at 16.0 doesn't yet, and from 16.01 on the step has already been made.
    const SCase cases[] = {
        {15.9f, 16.01f, true}, {16.0f, 16.01f, true}, {15.9f, 16.0f, false}, {16.01f, 16.5f, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        CHumanEntity* youth = AddPerson(CVector(4.0f, 3.0f), c.from, true);
        youth->AddMember({PARENT, mother->GetId()});
        // The mother is shared by all cases, so her family is set up afresh with two entries. The
        // husband's entry shows that only the youth's own is taken out.
        mother->Clear();
        mother->AddMember({HUSBAND, 77});
        mother->AddMember({KINDER, youth->GetId()});

        youth->SetAge(c.to);
        EXPECT_EQ(youth->GetAge(), c.to);
        EXPECT_EQ(youth->m_Members.empty(), c.leaves);
        ASSERT_EQ(mother->m_Members.size(), c.leaves ? 1u : 2u);
        EXPECT_EQ(mother->m_Members.front().m_nId, 77);
        m_pWorld->RemoveHuman(youth->GetId());
    }
}

// The shaman's illness follows the age it had before the step.
TEST_F(HumanLifeTest, TheShamanFallsIllPastFortyThreeAndOutlivesItsSpanWhileOthersDieAtTheirs)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    struct SCase
    {
        const char* name;
        bool shaman;
        bool needQueued;
        float from;
        float to;
        bool ill;
        bool dying;
        float age;
    };
    // From 43.0 to 43.5 the shaman stays well because the old age is tested, and the next step
    // makes it ill. For the others the new age counts: 45.0 is still alive, 45.1 kills and the age
    // is held at the span of 45. A queued need holds the age there too but puts the death off.
    const SCase cases[] = {
        {"shaman at 43", true, false, 43.0f, 43.5f, false, false, 43.5f},
        {"shaman past 43", true, false, 43.5f, 44.0f, true, false, 44.0f},
        {"shaman past the span", true, false, 44.9f, 60.0f, true, false, 60.0f},
        {"reaching the span", false, false, 44.9f, 45.0f, false, false, 45.0f},
        {"past the span", false, false, 44.9f, 45.1f, false, true, 45.0f},
        {"past the span with a drink queued", false, true, 44.9f, 45.1f, false, false, 45.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanEntity* person = AddPerson(CVector(4.0f, 3.0f), c.from);
        person->SetShaman(c.shaman);
        // A fixed span keeps the cases independent of whatever span the person was created with.
        person->SetLifeSpan(45.0f);
        if (c.needQueued)
            person->QueueDrink(nullptr);

        person->SetAge(c.to);
        EXPECT_EQ(person->IsIll(), c.ill);
        EXPECT_EQ(person->IsDying(), c.dying);
        EXPECT_EQ(person->GetAge(), c.age);
        if (c.needQueued)
        {
            // The death put off comes with the first ageing after the drink.
            person->ClearCommands();
            // The age stands at 45.0 after being held back, so even this small step passes the
            // span. With the queue now empty nothing delays the death, and the age is again cut to
            // 45.
            person->SetAge(person->GetAge() + 0.0015f);
            EXPECT_TRUE(person->IsDying());
            EXPECT_EQ(person->GetAge(), 45.0f);
        }
        m_pWorld->RemoveHuman(person->GetId());
    }
}

// Death -------------------------------------------------------------------------------------------

TEST_F(HumanLifeTest, ExhaustedNeedsOrMoreThanAThousandSecondsOfIllnessKillButNeverTheShaman)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    struct SCase
    {
        const char* name;
        float tiredness;
        float illTime;
        bool shaman;
        bool dies;
        float illAfter;
    };
    // The other three needs are at 0 in every case.
    const SCase cases[] = {
        {"every need at 0", 0.0f, 0.0f, false, true, 0.0f},
        {"one need left", 0.01f, 0.0f, false, false, 0.0f},
        {"ill for 10 s", 0.01f, 10.0f, false, false, 10.01f},
        {"illness reaching 1000 s", 0.01f, 999.99f, false, false, 1000.0f},
        {"illness passing 1000 s", 0.01f, 999.995f, false, true, 1000.005f},
        {"the shaman exhausted and ill long", 0.0f, 5000.0f, true, false, 5000.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanEntity* person = AddPerson(CVector(4.0f, 3.0f));
        SetNeeds(*person, 0.0f, 0.0f, 0.0f, c.tiredness);
        person->SetShaman(c.shaman);
        person->SetIllTime(c.illTime);

        person->CheckDeath(0.01f);
        EXPECT_EQ(person->IsDying(), c.dies);
        EXPECT_FLOAT_EQ(person->GetIllTime(), c.illAfter);
        m_pWorld->RemoveHuman(person->GetId());
    }
}

TEST_F(HumanLifeTest, APersonStarvingOnItsWayToEatDiesOnlyOnceTheMealIsGivenUp)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(20, 8));
    Place(HUT_DEPOT_EAT, CVector(17.0f, 3.0f));
    Stock().AddBananas(10.0f);
    CHumanEntity* person = AddPerson(CVector(2.0f, 4.0f));
    SetNeeds(*person, 0.0f, 0.0f, 0.0f, 0.0f);
    person->QueueEat(nullptr);
    ASSERT_TRUE(person->HasCommand(EAT_STATE));

    // Each frame is checked, as all needs are at 0 and a single death check that ignored the
    // queued meal would end it. The 15 columns to the depot are long enough for the person to be
    // still walking after 40 frames.
    for (int frame = 0; frame < 40; ++frame)
    {
        m_Session.Step();
        ASSERT_FALSE(person->IsDying()) << frame;
    }
    EXPECT_EQ(person->GetBodyAction(), WALK_STATE);
    EXPECT_NE(person->GetCell(), CVector(2.0f, 4.0f));

    // With the meal gone nothing holds the death back, so the very next frame brings it.
    person->ClearCommands();
    m_Session.Step();
    EXPECT_TRUE(person->IsDying());
}

TEST_F(HumanLifeTest, ADyingPersonLetsGoOfEverythingFadesOutAndAnAngelRisesAndVanishes)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(12, 8));
    CHumanEntity* person = AddPerson(CVector(5.0f, 6.0f));
    // Selection, a walk order and the occupied cell are all set up beforehand, so that the checks
    // after the death have something to see released.
    person->SetSelected(true);
    ASSERT_TRUE(person->AddCommand(Command(kOrder, WALK_STATE, CVector(1.0f, 6.0f))));
    SetNeeds(*person, 0.0f, 0.0f, 0.0f, 0.0f);

    m_Session.Step();
    ASSERT_TRUE(person->IsDying());
    EXPECT_FALSE(person->IsSelected());
    EXPECT_TRUE(person->GetCommands().empty());
    EXPECT_EQ(person->GetRoute().GetCount(), 0);
    EXPECT_EQ(person->GetBodyAction(), DEATH);
    EXPECT_EQ(KindAt(person->GetCell()), NONE);
    EXPECT_EQ(Heard(*person), "Death");
    // A dying person takes no new orders, so nothing can bring it back to walking while it fades.
    EXPECT_FALSE(person->AddCommand(Command(kOrder, WALK_STATE, CVector(1.0f, 6.0f))));
    const std::vector<CAngelEntity*> angels = LiveAngels();
    ASSERT_EQ(angels.size(), 1u);
    EXPECT_FLOAT_EQ(angels[0]->m_fX, person->m_fX);
    // Y grows downwards, so the angel starts 40 above the person and its rise makes m_fY smaller.
    EXPECT_FLOAT_EQ(angels[0]->m_fY, person->m_fY - 40.0f);
    EXPECT_FLOAT_EQ(angels[0]->GetWorldLayer(), person->GetWorldLayer() + 0.1f);

    const float start = angels[0]->m_fY;
    float risen = start;
    // Half of the five seconds, so the person is half faded.
    m_Session.Advance(2.5f);
    EXPECT_NEAR(person->GetWorldAlpha(), 0.5f, 0.02f);
    const int frames = StepUntil(
        [&]
        {
            const std::vector<CAngelEntity*> live = LiveAngels();
            // In the frame that ends the wait the angel is no longer in the list, so its height is
            // noted while it lives. The last value seen is the top of its rise, about 100 above
            // the start.
            if (!live.empty())
                risen = live[0]->m_fY;
            return live.empty();
        },
        400);
    ASSERT_NE(frames, -1);
    EXPECT_NEAR(Seconds(frames) + 2.5f, 5.0f, 0.05f);
    EXPECT_NEAR(risen, start - 100.0f, 1.0f);
}

TEST_F(HumanLifeTest, TheDeadLeaveTheIslandFiveSecondsAfterDyingAndATribeBelowTenGetsANewFamily)
{
    struct SCase
    {
        int people;
        std::size_t left;
        std::size_t newcomers;
    };
    // The tribe is counted after the dead person has gone: 10 people leave 9, below ten, and two
    // newcomers arrive; 11 leave 10 and none come.
    const SCase cases[] = {{10, 9u, 2u}, {11, 10u, 0u}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.people);
        m_pWorld->ClearWorld();
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(14, 6));
        std::vector<std::int32_t> tribe;
        for (int i = 0; i < c.people; ++i)
            tribe.push_back(AddPerson(CVector(static_cast<float>(i), 2.0f))->GetId());
        CHumanEntity* dying = m_pWorld->FindHumanById(tribe.front());
        SetNeeds(*dying, 0.0f, 0.0f, 0.0f, 0.0f);
        m_Session.Step();
        ASSERT_TRUE(dying->IsDying());

        // The person is looked up by id because the pointer must not be used once the world has
        // removed it.
        const int frames = StepUntil([&] { return m_pWorld->FindHumanById(tribe.front()) == nullptr; }, 600);
        ASSERT_NE(frames, -1);
        EXPECT_NEAR(Seconds(frames), 5.0f, 0.05f);
        // Checked in the very frame of the removal, so the newcomers have to be there by then.
        // They are told apart below by ids that were not in the first tribe.
        ASSERT_EQ(m_pWorld->m_Humans.size(), c.left + c.newcomers);
        for (const CHumanEntity* human : m_pWorld->m_Humans)
        {
            if (std::find(tribe.begin(), tribe.end(), human->GetId()) == tribe.end())
            {
                EXPECT_FLOAT_EQ(human->GetAge(), 16.1f);
            }
        }
        EXPECT_TRUE(std::none_of(m_pWorld->m_AmbientSounds.begin(), m_pWorld->m_AmbientSounds.end(),
                                 [](const auto& sound) { return sound->GetTrack()->GetName() == "Death"; }));
    }
}

TEST_F(HumanLifeTest, TwoDeathsFallingInOneFrameComeOneAfterTheOther)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(12, 6));
    std::vector<std::int32_t> ids;
    for (const CVector& cell : {CVector(2.0f, 2.0f), CVector(8.0f, 2.0f)})
    {
        CHumanEntity* person = AddPerson(cell);
        SetNeeds(*person, 0.0f, 0.0f, 0.0f, 0.0f);
        // The needs check would queue a drink and put the death off; it stays out of the way here.
        person->m_fCheckTime = 100.0f;
        ids.push_back(person->GetId());
    }

    m_Session.Step();
    // Which of the two is updated first is left open. The test finds out who died and treats the
    // other as the second.
    const bool firstOfTwo = m_pWorld->FindHumanById(ids[0])->IsDying();
    const std::int32_t first = firstOfTwo ? ids[0] : ids[1];
    CHumanEntity* second = m_pWorld->FindHumanById(firstOfTwo ? ids[1] : ids[0]);
    ASSERT_TRUE(m_pWorld->FindHumanById(first)->IsDying());
    EXPECT_FALSE(second->IsDying());
    const int removed = StepUntil(
        [&]
        {
            const bool firstGone = m_pWorld->FindHumanById(first) == nullptr;
            // Checked in every frame of the wait: the second may start dying only when the first
            // is off the island, though its needs are at 0 all along.
            EXPECT_TRUE(firstGone || !second->IsDying());
            return firstGone;
        },
        600);
    ASSERT_NE(removed, -1);
    // Within the frame of the removal, or the next when the second was updated first.
    if (!second->IsDying())
        m_Session.Step();
    EXPECT_TRUE(second->IsDying());
}

// The executor ------------------------------------------------------------------------------------

TEST_F(HumanLifeTest, AWalkToThePersonsOwnCellEndsInTheSameFrame)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    CHumanEntity* person = AddPerson(CVector(4.0f, 3.0f));
    ASSERT_TRUE(person->AddCommand(Command(kOrder, WALK_STATE, CVector(4.0f, 3.0f))));
    m_Session.Step();
    EXPECT_TRUE(person->GetCommands().empty());
    EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
}

// Walled in all round but for the cell below right, the person steps there instead of to the walled
// cell, and the walk ends on arrival.
TEST_F(HumanLifeTest, AWalkOutOfReachEndsOnTheFreeCellNextToThePerson)
{
    // Cells are column, then row. The person at (2, 2) has (3, 3) as its one free neighbour, while
    // the goal at (7, 2) is closed on all eight sides, so no route can reach it.
    QLMTest::BuildIsland(*m_pWorld, {".........", ".###..###", ".#.#..#.#", ".##...###", "........."});
    CHumanEntity* person = AddPerson(CVector(2.0f, 2.0f));
    ASSERT_TRUE(person->AddCommand(Command(kOrder, WALK_STATE, CVector(7.0f, 2.0f))));

    // The first frame only changes the target of the existing command. The person hasn't moved yet
    // and the queue still holds that one command.
    m_Session.Step();
    ASSERT_EQ(person->GetCommands().size(), 1u);
    EXPECT_EQ(person->GetCommands().front()->GetTargetPoint(), CVector(3.0f, 3.0f));
    EXPECT_EQ(person->GetCell(), CVector(2.0f, 2.0f));
    EXPECT_EQ(person->GetBodyAction(), NONE_STATE);

    ASSERT_NE(StepUntil([&] { return person->GetCommands().empty(); }, 200), -1);
    EXPECT_EQ(person->GetCell(), CVector(3.0f, 3.0f));
}

TEST_F(HumanLifeTest, AMealWithoutFoodIsTriedThreeTimesThreeSecondsApartThenGivenUp)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(14, 8));
    Place(HUT_DEPOT_EAT, CVector(10.0f, 5.0f));
    // The stock is empty, yet QueueEat still queues the meal; the lack of food shows only at the
    // depot.
    CHumanEntity* person = AddPerson(CVector(7.0f, 6.0f));
    person->QueueEat(nullptr);
    ASSERT_TRUE(person->HasCommand(EAT_STATE));

    std::vector<float> ideas;
    float time = 0.0f;
    // A bubble replaced in a frame is still alive then, so a new one never shares its address.
    const CIdeasEntity* before = person->GetIdeaBubble();
    const int frames = StepUntil(
        [&]
        {
            time += m_Session.GetDt();
            // The idea has the same name each time, so a new attempt is told by a new bubble.
            // Between attempts the person stands idle while the command stays queued.
            if (person->GetIdeaBubble() != before && person->GetIdea() == "IdeasNoEatBanan")
            {
                ideas.push_back(time);
                EXPECT_EQ(person->GetBodyAction(), NONE_STATE);
                EXPECT_EQ(Heard(*person), "Alarm");
            }
            before = person->GetIdeaBubble();
            return !person->HasCommand(EAT_STATE);
        },
        1500);
    ASSERT_NE(frames, -1);
    ASSERT_EQ(ideas.size(), 3u);
    EXPECT_NEAR(ideas[1] - ideas[0], 3.0f, 0.05f);
    EXPECT_NEAR(ideas[2] - ideas[1], 3.0f, 0.05f);
    // The third failure also waits its three seconds before the command is dropped, so the
    // attempts take about nine seconds from the first idea to the end.
    EXPECT_NEAR(time - ideas[2], 3.0f, 0.05f);
}

// Farther than 3 cells the suitor walks up to the partner, closer it steps back; either way the
// courting starts 3 cells apart, the partner stamping and answering.
TEST_F(HumanLifeTest, CourtingPartnersMeetExactlyThreeCellsApart)
{
    struct SCase
    {
        const char* name;
        CVector suitor;
        CVector partner;
    };
    // One pair starts ten cells apart and has to close up; the other touches at a corner, one cell
    // apart, and has to make room.
    const SCase cases[] = {{"far apart", {2.0f, 5.0f}, {12.0f, 5.0f}},
                           {"side by side", {5.0f, 5.0f}, {6.0f, 6.0f}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->ClearWorld();
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(16, 11));
        CHumanEntity* man = AddPerson(c.suitor, 25.0f, true);
        CHumanEntity* woman = AddPerson(c.partner);
        ASSERT_NE(man->QueueIntercourse(woman), nullptr);

        ASSERT_NE(StepUntil([&] { return man->GetBodyAction() == INTERCOURSE_STATE; }, 600), -1);
        const CVector apart = man->GetCell() - woman->GetCell();
        // Distance is the larger of the column and row differences, so a diagonal step counts as
        // one: from (5, 5) to (6, 6) it is 1, not 2.
        EXPECT_EQ(std::max(std::abs(apart.x), std::abs(apart.y)), 3.0f);
        EXPECT_TRUE(man->GetCommands().front()->started);
        EXPECT_EQ(man->GetIdea(), "SmileIntercourse");
        EXPECT_EQ(Heard(*man), "Man_1_dialog_1");
        // Nothing was queued for the woman by the test. Her command comes from the man's side and
        // names him as partner, already started.
        ASSERT_FALSE(woman->GetCommands().empty());
        const SHumanCommand& answer = *woman->GetCommands().front();
        EXPECT_EQ(answer.humanState, INTERCOURSE_STATE);
        EXPECT_EQ(answer.partnerId, man->GetId());
        EXPECT_TRUE(answer.started);
        EXPECT_EQ(woman->GetBodyAction(), STAMP);
    }
}

// The island takes a dead person off through RemoveHuman, whoever still courts it.
TEST_F(HumanLifeTest, ACourtingCommandWhosePartnerHasDiedIsDropped)
{
    for (const bool courting : {false, true})
    {
        SCOPED_TRACE(courting ? "while courting" : "before meeting");
        m_pWorld->ClearWorld();
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(16, 11));
        CHumanEntity* man = AddPerson(CVector(2.0f, 5.0f), 25.0f, true);
        CHumanEntity* woman = AddPerson(CVector(12.0f, 5.0f));
        ASSERT_NE(man->QueueIntercourse(woman), nullptr);
        if (courting)
        {
            // Waits until the courting is under way, so that the removal hits a started command
            // and not one still walking to the meeting.
            ASSERT_NE(StepUntil([&] { return man->GetBodyAction() == INTERCOURSE_STATE; }, 600), -1);
        }

        m_pWorld->RemoveHuman(woman->GetId());
        // The limit of 20 frames is far below what a meeting takes, so the command has to go
        // because the partner is missing and not because it ran its course. The woman's pointer is
        // not used after the removal.
        EXPECT_NE(StepUntil([&] { return !man->HasCommand(INTERCOURSE_STATE); }, 20), -1);
        EXPECT_NE(man->GetBodyAction(), INTERCOURSE_STATE);
    }
}

TEST_F(HumanLifeTest, AFireCampCommandWhoseCampIsGoneIsDropped)
{
    // The standing camp is the control case: the same order from the same cell does light the
    // fire, so the order vanishing in the other case is due to the missing camp.
    for (const bool pulledDown : {false, true})
    {
        SCOPED_TRACE(pulledDown ? "camp pulled down" : "camp standing");
        m_pWorld->ClearWorld();
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(14, 8));
        const CVector campCell(10.0f, 5.0f);
        auto* camp = dynamic_cast<CCampEntity*>(Place(CAMP, campCell));
        ASSERT_NE(camp, nullptr);
        CHumanEntity* person = AddPerson(CVector(6.0f, 6.0f));
        ASSERT_TRUE(person->AddCommand(Command(kOrder, FIRE_CAMP, campCell)));
        if (pulledDown)
        {
            ASSERT_TRUE(m_pWorld->RemoveObjectAt(campCell));
            m_Session.Step();
            EXPECT_TRUE(person->GetCommands().empty());
            continue;
        }
        ASSERT_NE(StepUntil([&] { return !person->HasCommand(FIRE_CAMP); }, 300), -1);
        EXPECT_TRUE(camp->HasFire());
        // Then the person wanders off.
        ASSERT_EQ(person->GetCommands().size(), 1u);
        EXPECT_EQ(person->GetCommands().front()->humanState, WALK_STATE);
    }
}

TEST_F(HumanLifeTest, AChildsCallToPlayBecomesTheAdultsOrder)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(16, 11));
    CHumanEntity* child = AddPerson(CVector(2.0f, 5.0f), 5.0f);
    CHumanEntity* adult = AddPerson(CVector(5.0f, 6.0f), 25.0f, true);
    // Gives the adult work to be called away from. After one frame the chopping is gone and the
    // call is the only command left.
    ASSERT_TRUE(adult->AddCommand(Command(kOrder, CHOP_STATE, CVector(12.0f, 2.0f))));
    ASSERT_TRUE(child->AddCommand(Meeting(kUrgent, DIVERT_STATE, *adult)));

    m_Session.Step();
    ASSERT_EQ(adult->GetCommands().size(), 1u);
    const SHumanCommand& order = *adult->GetCommands().front();
    EXPECT_EQ(order.humanState, DIVERT_STATE);
    // The child's own command was urgent, but the adult receives it as a plain order that names
    // the child as partner.
    EXPECT_EQ(order.state, kOrder);
    EXPECT_EQ(order.partnerId, child->GetId());
    EXPECT_EQ(child->GetBodyAction(), STAMP);
    EXPECT_EQ(child->GetIdea(), "IdeasDivert");
    EXPECT_EQ(Heard(*child), "DivertAdult");
    EXPECT_EQ(adult->GetBodyAction(), DIVERT_STATE);

    // Once the adult has played, both wander off.
    ASSERT_NE(StepUntil([&] { return !adult->HasCommand(DIVERT_STATE); }, 100), -1);
    EXPECT_FALSE(child->HasCommand(DIVERT_STATE));
    for (const CHumanEntity* person : {child, adult})
    {
        ASSERT_EQ(person->GetCommands().size(), 1u);
        EXPECT_EQ(person->GetCommands().front()->humanState, WALK_STATE);
    }
}

// Actions -----------------------------------------------------------------------------------------

// The person walks to the building, bends down, is served looping until full, stands up, and the
// command ends; the drinking is heard only at the water.
TEST_F(HumanLifeTest, AMealIsWalkedToBentOverServedLoopingAndStoodUpFrom)
{
    struct SCase
    {
        std::int32_t state;
        std::int32_t building;
        float StructNeeds::*need;
        bool drinks;
    };
    // The pointer to member lets one loop run both needs. Each starts at 6.6, 0.4 short of full:
    // about two seconds of eating at 0.2 a second, or one of drinking at 0.4.
    const SCase cases[] = {{EAT_STATE, HUT_DEPOT_EAT, &StructNeeds::m_fHunger, false},
                           {DRINK_STATE, WELL, &StructNeeds::m_fThirst, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        m_pWorld->ClearWorld();
        QLMTest::BuildIsland(*m_pWorld, OpenIsland(14, 8));
        Stock().Clear();
        Stock().SetWantEat(WANT_EAT_COCO, false);
        // Both cases start with ten bananas, so the drinking case can show that the stock isn't
        // touched.
        Stock().AddBananas(10.0f);
        Place(c.building, CVector(10.0f, 5.0f));
        CHumanEntity* person = AddPerson(CVector(4.0f, 6.0f));
        person->*c.need = 6.6f;
        if (c.drinks)
            person->QueueDrink(nullptr);
        else
            person->QueueEat(nullptr);
        ASSERT_TRUE(person->HasCommand(c.state));

        std::vector<std::int32_t> actions;
        bool heardOnTheWay = false;
        bool heardAtTheWater = false;
        const int frames = StepUntil(
            [&]
            {
                // An action is noted only when it changes, so a looping one appears once however
                // long it runs. This comes before the test for the end, which is why the final
                // NONE_STATE is in the list as well.
                if (actions.empty() || actions.back() != person->GetBodyAction())
                    actions.push_back(person->GetBodyAction());
                const bool walking = person->GetBodyAction() == WALK_STATE;
                (walking ? heardOnTheWay : heardAtTheWater) |= Heard(*person) == "Drink";
                return !person->HasCommand(c.state);
            },
            1000);
        ASSERT_NE(frames, -1);
        EXPECT_EQ(actions,
                  (std::vector<std::int32_t>{WALK_STATE, CURTSEY_DOWN, c.state, CURTSEY_UP, NONE_STATE}));
        // Standing up serves no need, so thirst falls again for that tenth of a second.
        EXPECT_NEAR(person->*c.need, 7.0f, 0.001f);
        EXPECT_FALSE(heardOnTheWay);
        EXPECT_EQ(heardAtTheWater, c.drinks);
        // 0.4 hunger at 0.2 a second takes two seconds of eating, 1.2 bananas each.
        EXPECT_NEAR(Stock().GetBananas(), c.drinks ? 10.0f : 7.6f, 0.02f);
    }
}

// Sucking the dummy lasts one run of its animation, a tenth of a second here; thinking lasts 3 s
// with the stamping stopped.
TEST_F(HumanLifeTest, AChildsDummyLastsItsAnimationAndItsThinkingThreeSeconds)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    struct SCase
    {
        std::int32_t state;
        float seconds;
    };
    const SCase cases[] = {{SUCK_DUMMY, 0.1f}, {CHILD_THINK, 3.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        CHumanEntity* child = AddPerson(CVector(4.0f, 3.0f), 5.0f);
        ASSERT_TRUE(child->AddCommand(Command(kOrder, c.state, child->GetCell())));
        m_Session.Step();
        EXPECT_EQ(child->GetBodyAction(), c.state);
        if (c.state == CHILD_THINK)
        {
            // A child that thinks has a body action without a running animation, so the stamp must
            // not be left playing in the direction it faces.
            EXPECT_FALSE(child->GetBody()->IsPlaying(STAMP, child->GetDirection()));
        }

        const int frames = StepUntil([&] { return child->GetCommands().empty(); }, 400);
        ASSERT_NE(frames, -1);
        // With the frame that started it.
        EXPECT_NEAR(Seconds(frames + 1), c.seconds, 0.03f);
        m_pWorld->RemoveHuman(child->GetId());
    }
}

TEST_F(HumanLifeTest, AManOfTenCallsTheAdultsWhenSentButAnswersWithHisOwnVoice)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(8, 6));
    struct SCase
    {
        float age;
        const char* go;
        const char* dialog;
    };
    // The two voices change on different sides of 10: being sent uses the child's call up to and
    // including 10, while answering uses the man's voice from 10 on. At exactly 10.0 they
    // therefore differ.
    const SCase cases[] = {{9.5f, "DivertAdult", "DivertAdult"},
                           {10.0f, "DivertAdult", "Man_1_dialog_1"},
                           {10.5f, "Man_1_go_1", "Man_1_dialog_1"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.age);
        CHumanEntity* man = AddPerson(CVector(4.0f, 3.0f), c.age, true);
        man->PlayGoVoice();
        EXPECT_EQ(Heard(*man), c.go);
        man->PlayDialogVoice();
        EXPECT_EQ(Heard(*man), c.dialog);
        m_pWorld->RemoveHuman(man->GetId());
    }
}

TEST_F(HumanLifeTest, ADyingPersonEndsUnselectedEvenUnderTheSwingHint)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(12, 8));
    CHumanEntity* person = AddPerson(CVector(5.0f, 6.0f));
    person->SetSelected(true);
    auto* hint = new CHintGlobalScreen();
    hint->m_nHintId = HINT_FAST_SELECT_SWING;
    Manager().AddEntity(hint);
    // The hint is put in the world's list of open hints by hand, so that the death happens while
    // the world counts it as showing.
    m_pWorld->m_OpenHints.push_back(hint);
    SetNeeds(*person, 0.0f, 0.0f, 0.0f, 0.0f);
    m_Session.Step();
    ASSERT_TRUE(person->IsDying());
    EXPECT_FALSE(person->IsSelected());
    // The list holds plain pointers, so the hint is taken out before the teardown.
    m_pWorld->m_OpenHints.clear();
}

TEST_F(HumanLifeTest, TheDrinkingSoundStaysStoppedWhileAFullDrinkerStandsUp)
{
    QLMTest::BuildIsland(*m_pWorld, OpenIsland(14, 8));
    Place(WELL, CVector(10.0f, 5.0f));
    CHumanEntity* person = AddPerson(CVector(8.0f, 6.0f));
    // 0.1 short of full, a quarter of a second of drinking at 0.4 a second, so most of the run is
    // the walk and the standing up.
    person->SetThirst(6.9f);
    person->QueueDrink(nullptr);
    bool full = false;
    int playingAfterFull = 0;
    ASSERT_NE(StepUntil(
                  [&]
                  {
                      // Remembers that 7.0 was reached, because thirst falls again while the
                      // person stands up and the comparison would then no longer hold. The sound
                      // is checked from that very frame on.
                      full = full || person->m_fThirst == 7.0f;
                      if (full && IsPlaying("Drink"))
                          ++playingAfterFull;
                      return !person->HasCommand(DRINK_STATE);
                  },
                  1000),
              -1);
    EXPECT_EQ(playingAfterFull, 0);
}

} // namespace
