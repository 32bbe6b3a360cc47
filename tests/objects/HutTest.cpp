/*
 * Plays out what people do inside huts, the kindergarten and the swing, frame by frame on a small
 * open island. Each test places buildings, adds people and gives them commands or needs, then
 * steps the session until a condition holds and converts the frames into seconds. Results are read
 * from both sides: the person's hidden flag, commands and cell, and the building's occupants,
 * effects and sound, which have to agree. Several tests also take away a person or a building, or
 * save and load the island, while somebody is inside. Pointers to people and buildings are fetched
 * anew after a load.
 */
#include "objects/Hut.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/Track.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/UniqueObject.h"
#include "objects/DeleteWindows.h"
#include "objects/GameIsland.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "tribe/HumanEntity.h"
#include "tribe/LoveEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The two modes are passed as the first argument of a command: the tests send people into huts
// with kUrgent and children to the swing with kOrder.
constexpr std::int32_t kUrgent = 0;
constexpr std::int32_t kOrder = 1;

// The caller gets sole ownership and hands it on to AddCommand. Without a partner argument
// partnerId stays empty, which is different from a partner with the id 0.
std::unique_ptr<SHumanCommand> Command(std::int32_t mode, std::int32_t state, const CVector& target,
                                       std::optional<std::int32_t> partner = std::nullopt)
{
    auto command = std::make_unique<SHumanCommand>(mode, state, target);
    command->partnerId = partner;
    return command;
}

// Takes its list by value and so leaves the caller's in its order; it serves comparisons in which
// the order of the ids does not matter.
std::vector<std::int32_t> Sorted(std::vector<std::int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A running game on an open island of 30 x 14 cells, with the sounds as quarter-second tones, an
// island screen for the builders and a game controller so that people may wander.
// The huts and the swing take one cell with their approach cell below it; the kindergarten's ground
// is the 3 x 4 block of columns 2 to 4, rows 8 to 11. Frames last a sixteenth of a second, so timers
// land exactly on whole seconds.
class HutTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr float kDt = 0.0625f;
    // The approach cell is the one below, (16, 6), so AddCouple and AddSleeper start their people
    // a few columns to the left of it.
    const CVector kHutCell{16.0f, 5.0f};
    const CVector kSwingCell{7.0f, 8.0f};
    // The kindergarten's footprint hangs 21 columns left of its anchor.
    const CVector kKindergartenAnchor{23.0f, 8.0f};

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        QLMTest::WriteTextFile("data/Resource/main.res",
                               PersonScript() + QLMTest::WhiteSpriteScript("Cordage", 10, 30, 5, 15));
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nQ_HUT_DELETE=\"Pull down?\"\n"
                               "TEXT_IN_OBJECT_EXIST_HUMAN=\"Somebody is inside\"\n");
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"Sleeping_Man", "Sleeping_Woman", "Kiss", "RollSwing"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));

        GameDataManager& data = GetGameDataManager();
        // The number is the prototype's build state, 1 for the finished buildings and 0 for the
        // building sites. Each string of the footprint is one column read downward: "XG" is a cell
        // with its approach below, and three strings of four letters make the kindergarten's block
        // of 3 x 4 cells.
        AddPrototype(HUT_1, 1, {"XG"});
        AddPrototype(HUT_1_BASIS_2, 0, {"XG"});
        AddPrototype(HUT_SHAMAN, 1, {"XG"});
        AddPrototype(HUT_SHAMAN_BASIS_1, 0, {"XG"});
        AddPrototype(HUT_SHAMAN_BASIS_2, 0, {"XG"});
        AddPrototype(SWING, 1, {"XG"});
        AddPrototype(KINDER_GARTEN, 1, {"KKKK", "KKKK", "KKKK"});
        ASSERT_TRUE(data.CreateProfile("Tester", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Tester"));

        m_pWorld = QLMTest::OpenGameIsland(Manager());
        // Fourteen rows of thirty dots, so nothing stands in anybody's way at first and the walks
        // in the tests stay short enough for their frame limits.
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(14, std::string(30, '.')));
        m_Session.Step();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    void AddPrototype(std::int32_t kind, std::int32_t currState, const std::vector<std::string>& field)
    {
        // Adds the kind to the base id, the same sum that Place uses to find the prototype, so a
        // kind must be added here before it can be placed.
        QLMTest::AddTestPrototype(kFirstPrototype + kind, kind, field).m_nCurrStateBuild = currState;
    }

    // As the island places a finished building, or a site that starts building toward its next stage.
    CObject* Place(std::int32_t kind, const CVector& cell, bool site = false)
    {
        // The last argument decides what arises from the same prototype: false gives a finished
        // building, true a site that BuildStep can carry on.
        CObject* object = m_pWorld->PlaceObject(kFirstPrototype + kind, cell, site);
        EXPECT_NE(object, nullptr);
        return object;
    }
    CHutEntity* PlaceHut() { return dynamic_cast<CHutEntity*>(Place(HUT_1, kHutCell)); }
    CSwingEntity* PlaceSwing() { return dynamic_cast<CSwingEntity*>(Place(SWING, kSwingCell)); }
    CKinderGartenEntity* PlaceKindergarten()
    {
        return dynamic_cast<CKinderGartenEntity*>(Place(KINDER_GARTEN, kKindergartenAnchor));
    }

    CHumanEntity* AddPerson(const CVector& cell, float age = 25.0f, bool man = false)
    {
        return QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, age, man);
    }

    struct SCouple
    {
        CHumanEntity* husband;
        CHumanEntity* wife;
    };
    // A husband and his wife, left of the hut's cell.
    SCouple AddCouple()
    {
        CHumanEntity* husband = AddPerson(CVector(11.0f, 6.0f), 25.0f, true);
        CHumanEntity* wife = AddPerson(CVector(11.0f, 10.0f));
        // One call pairs both of them: later the wife is recognised as his and he as hers,
        // whichever of the two comes to the door.
        husband->PairWith(*wife, false);
        return {husband, wife};
    }

    // Returns the number of frames it took, or -1 when the limit passed first. At a sixteenth of a
    // second a frame, 200 frames are 12.5 seconds and 400 are 25.
    int StepUntil(const std::function<bool()>& done, int limit) { return m_Session.StepUntil(done, limit); }
    // The spouse walks into the hut for a child with the partner; false when it never got in.
    bool GoesInForAChild(CHumanEntity& spouse, const CHumanEntity& partner)
    {
        // A refused command ends the expression at once, so no frames are spent waiting for
        // somebody who will not walk. Being hidden is the sign of having got in.
        return spouse.AddCommand(Command(kUrgent, SEX_STATE, kHutCell, partner.GetId())) &&
               StepUntil([&spouse] { return spouse.IsHidden(); }, 200) != -1;
    }
    // A tired man who walked into the hut at its cell and fell asleep; null when he never got in.
    CHumanEntity* AddSleeper()
    {
        CHumanEntity* sleeper = AddPerson(CVector(11.0f, 6.0f), 25.0f, true);
        // Low values mean tired, and sleep ends at 7. Starting at 3 leaves a long sleep, so the
        // sleeper does not wake by itself while a test is still looking at it.
        sleeper->SetTiredness(3.0f);
        sleeper->QueueSleep(&kHutCell);
        return StepUntil([sleeper] { return sleeper->IsHidden(); }, 200) == -1 ? nullptr : sleeper;
    }
    static float Seconds(int frames) { return static_cast<float>(frames) * kDt; }

    std::int32_t KindAt(const CVector& cell) const
    {
        // Reads the cell grid and not the people, so it shows whether somebody who came out has
        // really taken the cell. The coordinates must be whole and not negative, because they are
        // cast to unsigned.
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y))
            .kind;
    }
    static std::string TrackOf(const CObject& object)
    {
        return object.m_pAmbientTrack ? object.m_pAmbientTrack->GetName() : "";
    }

    // The window on top of the screen stack, taken off and killed; null without one.
    static constexpr std::int32_t kFirstPrototype = 96000;
    // Owned by the entity manager once OpenGameIsland has added it. ClearWorld and LoadFromFile
    // replace what is on the island but keep this world.
    CTerrainEntity* m_pWorld = nullptr;

private:
    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
};

// Huts ------------------------------------------------------------------------------------------

TEST_F(HutTest, AnOccupiedHutLetsInOnlyTheHusbandOrWifeOfSomebodyInside)
{
    CHumanEntity* man = AddPerson(CVector(4.0f, 4.0f), 25.0f, true);
    CHumanEntity* wife = AddPerson(CVector(6.0f, 4.0f));
    CHumanEntity* stranger = AddPerson(CVector(8.0f, 4.0f), 30.0f, true);
    CHumanEntity* son = AddPerson(CVector(10.0f, 4.0f), 17.0f, true);
    man->PairWith(*wife, false);
    // The son is family but not a spouse, which makes him the case that a check for any relation
    // would wrongly let in.
    man->AddMember({KINDER, son->GetId()});
    CHutEntity* hut = PlaceHut();
    ASSERT_NE(hut, nullptr);
    struct SCase
    {
        const char* name;
        std::vector<CHumanEntity*> inside;
        CHumanEntity* newcomer;
        bool accepted;
    };
    // The last case has a stranger first in the list and the wife second: one spouse among the
    // occupants is enough, so the search must not stop at the first.
    const SCase cases[] = {
        {"an empty hut", {}, stranger, true},
        {"her husband inside", {man}, wife, true},
        {"his wife inside", {wife}, man, true},
        {"a stranger", {man}, stranger, false},
        {"a son of the man inside", {man}, son, false},
        {"the husband of the second one inside", {stranger, wife}, man, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The occupants are written straight into the list, without anybody walking in, so each
        // case starts from exactly the people it names.
        hut->m_Occupants.clear();
        for (const CHumanEntity* person : c.inside)
            hut->m_Occupants.push_back(person->GetId());
        EXPECT_EQ(hut->AcceptsHuman(*c.newcomer), c.accepted);
    }
    hut->m_Occupants.clear();
}

// The hut is built after the people came, so a frame updates it after them. A spouse sent to sleep
// too is turned away all the same: a sleeper wants the hut to itself.
TEST_F(HutTest, ATiredPersonSleepsAloneUntilRestedAndWakesOnAFreeCell)
{
    struct SCase
    {
        bool man;
        const char* snoring;
    };
    const SCase cases[] = {{true, "Sleeping_Man"}, {false, "Sleeping_Woman"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.snoring);
        // Clears away the people and the hut of the round before; otherwise the hut's cell would
        // be taken when the next one is placed.
        m_pWorld->ClearWorld();
        CHumanEntity* sleeper = AddPerson(CVector(11.0f, 6.0f), 25.0f, c.man);
        CHumanEntity* spouse = AddPerson(CVector(11.0f, 9.0f), 25.0f, !c.man);
        sleeper->PairWith(*spouse, false);
        CHutEntity* hut = PlaceHut();
        ASSERT_NE(hut, nullptr);
        // Just under the 7 at which a sleeper is rested, so the whole sleep fits within the 200
        // frames allowed below.
        sleeper->SetTiredness(6.9f);
        // Selected on purpose: going to sleep has to take the selection away, which is checked
        // once the sleeper is inside.
        sleeper->SetSelected(true);
        sleeper->QueueSleep(&kHutCell);
        ASSERT_TRUE(sleeper->HasCommand(SLEEPING_STATE));

        ASSERT_NE(StepUntil([&] { return sleeper->IsHidden(); }, 200), -1);
        EXPECT_EQ(hut->m_Occupants, std::vector<std::int32_t>{sleeper->GetId()});
        ASSERT_NE(hut->GetSleepingEffect(), nullptr);
        EXPECT_EQ(hut->GetSleepingEffect()->m_pParent, hut);
        EXPECT_EQ(TrackOf(*hut), c.snoring);
        EXPECT_FALSE(sleeper->IsSelected());
        // The cell on which the sleeper vanished. It is kept so that the spouse can be put there
        // and the sleeper made to come out somewhere else.
        const CVector bed = sleeper->GetCell();

        ASSERT_TRUE(spouse->AddCommand(Command(kUrgent, SLEEPING_STATE, kHutCell)));
        // Waits for the command to go and not for the spouse to hide, because being turned away at
        // the door shows as a dropped command.
        ASSERT_NE(StepUntil([&] { return !spouse->HasCommand(SLEEPING_STATE); }, 200), -1);
        EXPECT_FALSE(spouse->IsHidden());
        EXPECT_EQ(hut->m_Occupants, std::vector<std::int32_t>{sleeper->GetId()});
        // Somebody stands where the sleeper lay down.
        spouse->ClearCommands();
        spouse->MoveToCell(bed);

        // The condition also checks each frame on the way: the sleeper must be hidden exactly as
        // long as its tiredness is below 7, so waking too early or too late fails at the frame
        // where it happens.
        const int frames = StepUntil(
            [&]
            {
                EXPECT_EQ(sleeper->IsHidden(), sleeper->m_fTiredness < 7.0f) << sleeper->m_fTiredness;
                return !sleeper->IsHidden();
            },
            200);
        ASSERT_NE(frames, -1);
        // The comparison is exact, so the recovery has to stop at 7 and not run past it by the
        // part of a step that was left over.
        EXPECT_EQ(sleeper->m_fTiredness, 7.0f);
        EXPECT_FALSE(sleeper->HasCommand(SLEEPING_STATE));
        EXPECT_TRUE(hut->IsEmpty());
        EXPECT_EQ(hut->GetSleepingEffect(), nullptr);
        EXPECT_EQ(TrackOf(*hut), "");
        EXPECT_NE(sleeper->GetCell(), bed);
        EXPECT_EQ(KindAt(sleeper->GetCell()), HUMAN);
        // Coming out must put the picture on the new cell as well; a person whose position stayed
        // behind would be drawn away from the cell it occupies.
        EXPECT_EQ(sleeper->m_fX, sleeper->GetCellAnchor().x);
        EXPECT_EQ(sleeper->m_fY, sleeper->GetCellAnchor().y);
    }
}

TEST_F(HutTest, AWifeJoiningHerHusbandBringsSixHeartsAndTheCoupleComesOutWithABaby)
{
    const SCouple couple = AddCouple();
    CHumanEntity* husband = couple.husband;
    CHumanEntity* wife = couple.wife;
    CHutEntity* hut = PlaceHut();
    ASSERT_NE(hut, nullptr);
    // He goes in first and alone. Her coming in is what sets off the hearts, so nothing may show
    // in the hut until then.
    ASSERT_TRUE(GoesInForAChild(*husband, *wife));
    // Alone in the hut he waits for her.
    EXPECT_EQ(hut->GetLove(), nullptr);
    EXPECT_EQ(hut->GetSleepingEffect(), nullptr);

    ASSERT_TRUE(GoesInForAChild(*wife, *husband));
    EXPECT_EQ(hut->m_Occupants, (std::vector<std::int32_t>{husband->GetId(), wife->GetId()}));
    EXPECT_EQ(TrackOf(*hut), "Kiss");
    CLoveEntity* love = hut->GetLove();
    ASSERT_NE(love, nullptr);
    // Each heart plays for seven seconds after its start.
    std::vector<float> ends;
    for (const CEntity* heart : love->m_Children)
    {
        // The effector that moves a heart is its first child, and its duration includes the wait
        // before the start.
        const auto* effector = dynamic_cast<const CAnimationEffector*>(heart->m_Children.front());
        ASSERT_NE(effector, nullptr);
        ends.push_back(effector->m_fDuration);
    }
    // The hearts start three seconds apart, at 0, 3, 6, 9, 12 and 15 seconds, and each plays for
    // 7. The last one therefore ends at 5 x 3 + 7 = 22, which is when the couple may leave.
    EXPECT_EQ(ends, (std::vector<float>{7.0f, 10.0f, 13.0f, 16.0f, 19.0f, 22.0f}));

    // 400 frames are 25 seconds, a little more than the 22 the hearts need, so a couple that stays
    // inside fails here.
    const int frames = StepUntil([&] { return !husband->IsHidden(); }, 400);
    ASSERT_NE(frames, -1);
    // The hearts rise from the frame after she went in, and the hut sees the last one end a frame
    // after it has.
    EXPECT_NEAR(Seconds(frames), 22.0f, 2.0f * kDt);
    EXPECT_FALSE(wife->IsHidden());
    EXPECT_FALSE(husband->HasCommand(SEX_STATE));
    EXPECT_FALSE(wife->HasCommand(SEX_STATE));
    EXPECT_TRUE(hut->IsEmpty());
    EXPECT_EQ(hut->GetLove(), nullptr);
    ASSERT_EQ(m_pWorld->m_Humans.size(), 3u);
    // A new person is added at the end of the list, behind the two parents, so the third entry is
    // the baby.
    const CHumanEntity* baby = m_pWorld->m_Humans.back();
    std::vector<std::int32_t> parents;
    for (const SFamilyMember& member : baby->m_Members)
    {
        EXPECT_EQ(member.m_nRelation, PARENT);
        parents.push_back(member.m_nId);
    }
    EXPECT_EQ(Sorted(parents), Sorted({husband->GetId(), wife->GetId()}));
    // The family tie is kept on both sides: the baby lists its parents, and each parent has to
    // list the baby under its id.
    for (const CHumanEntity* parent : {husband, wife})
    {
        EXPECT_TRUE(std::any_of(parent->m_Members.begin(), parent->m_Members.end(),
                                [baby](const SFamilyMember& member)
                                { return member.m_nRelation == KINDER && member.m_nId == baby->GetId(); }));
    }
}

// Alone in the hut for a child, a wife whose husband never came in waited there for ever, hidden and
// of no use to the tribe.
TEST_F(HutTest, ASpouseWhoseHusbandOrWifeNeverComesInLeavesTheHutAfterAMinute)
{
    const SCouple couple = AddCouple();
    CHumanEntity* husband = couple.husband;
    CHumanEntity* wife = couple.wife;
    CHutEntity* hut = PlaceHut();
    ASSERT_NE(hut, nullptr);
    ASSERT_TRUE(GoesInForAChild(*wife, *husband));

    // Her husband gets no command at all. The limit of 1200 frames is 75 seconds, beyond the
    // minute she waits, so a wife who stays for ever ends in -1 and not in an endless loop.
    const int frames = StepUntil([&] { return !wife->IsHidden(); }, 1200);
    ASSERT_NE(frames, -1) << "she is still waiting";
    EXPECT_NEAR(Seconds(frames), 60.0f, 2.0f * kDt);
    EXPECT_FALSE(wife->HasCommand(SEX_STATE));
    EXPECT_TRUE(hut->IsEmpty());
    EXPECT_EQ(hut->GetLove(), nullptr);
    EXPECT_EQ(m_pWorld->m_Humans.size(), 2u) << "no child";
}

TEST_F(HutTest, FinishingTheShamanHutStirsTheWholeTribeAndNoOtherBuildingDoes)
{
    // A man, a woman and a child of five: the stirring must reach people whatever their age or
    // sex.
    const std::vector<CHumanEntity*> tribe = {AddPerson(CVector(4.0f, 4.0f), 25.0f, true),
                                              AddPerson(CVector(6.0f, 4.0f)),
                                              AddPerson(CVector(8.0f, 4.0f), 5.0f)};
    struct SCase
    {
        std::int32_t site;
        std::int32_t built;
        bool stirs;
    };
    // Each row is one step from a site to its next stage. The first row ends in another stage of
    // the shaman's hut, which must not count as finishing it, and the last finishes an ordinary
    // hut.
    const SCase cases[] = {
        {HUT_SHAMAN_BASIS_1, HUT_SHAMAN_BASIS_2, false},
        {HUT_SHAMAN_BASIS_2, HUT_SHAMAN, true},
        {HUT_1_BASIS_2, HUT_1, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.built);
        for (CHumanEntity* person : tribe)
        {
            // Set anew for each case, because the shaman's hut takes vivacity to 0 and clears the
            // selection, and the case after it has to start from 7 again.
            person->SetVivacity(7.0f);
            person->SetSelected(true);
        }
        CObject* site = Place(c.site, kHutCell, true);
        ASSERT_NE(site, nullptr);
        std::string idea;
        // A full step of 1.0 completes the stage in one call. The result is the object that now
        // stands on the cell, so it is used from here on and the pointer to the site is not.
        CObject* built = site->BuildStep(1.0f, idea);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetKind(), c.built);
        for (const CHumanEntity* person : tribe)
        {
            EXPECT_EQ(person->m_fVivacity, c.stirs ? 0.0f : 7.0f);
            EXPECT_EQ(person->IsSelected(), !c.stirs);
        }
        // All the cases build on the same cell, so it has to be free again before the next site is
        // placed.
        m_pWorld->RemoveObjectAt(kHutCell);
    }
}

// People who leave the island are forgotten by the hut they were in.
TEST_F(HutTest, AnOccupantWhoLeftTheIslandIsDroppedFromTheHut)
{
    const SCouple couple = AddCouple();
    CHumanEntity* husband = couple.husband;
    CHumanEntity* wife = couple.wife;
    CHutEntity* hut = PlaceHut();
    ASSERT_NE(hut, nullptr);
    for (CHumanEntity* person : {husband, wife})
    {
        // No partner is named in these commands; the hearts still begin once both spouses are
        // inside.
        ASSERT_TRUE(person->AddCommand(Command(kUrgent, SEX_STATE, kHutCell)));
        ASSERT_NE(StepUntil([&] { return person->IsHidden(); }, 200), -1);
    }
    ASSERT_NE(hut->GetLove(), nullptr);

    m_pWorld->RemoveHuman(wife->GetId());
    // The hut learns of the loss only when it is updated, so one frame has to pass before its
    // occupants are checked. The wife's pointer is not used after her removal.
    m_Session.Step();
    EXPECT_EQ(hut->m_Occupants, std::vector<std::int32_t>{husband->GetId()});
    // Alone when the hearts have risen, he comes out without a child.
    ASSERT_NE(StepUntil([&] { return !husband->IsHidden(); }, 400), -1);
    EXPECT_FALSE(husband->HasCommand(SEX_STATE));
    EXPECT_TRUE(hut->IsEmpty());
    EXPECT_EQ(m_pWorld->m_Humans.size(), 1u);
}

// However a sleeper stops being one, the hut lets it go and goes quiet: one who left the island,
// and one whose queue was cleared inside (a growth hint clears it).
TEST_F(HutTest, ASleeperWhoStopsSleepingInsideLeavesTheHutQuiet)
{
    struct SCase
    {
        const char* name;
        bool leavesIsland;
    };
    const SCase cases[] = {{"left the island", true}, {"queue cleared", false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->ClearWorld();
        CHutEntity* hut = PlaceHut();
        ASSERT_NE(hut, nullptr);
        CHumanEntity* sleeper = AddSleeper();
        ASSERT_NE(sleeper, nullptr);
        ASSERT_NE(hut->GetSleepingEffect(), nullptr);

        if (c.leavesIsland)
            m_pWorld->RemoveHuman(sleeper->GetId());
        else
            sleeper->ClearCommands();
        // One frame has to be enough for the hut to notice, whichever way the sleep ended.
        m_Session.Step();
        EXPECT_TRUE(hut->IsEmpty());
        EXPECT_EQ(hut->GetSleepingEffect(), nullptr);
        // Only the sleeper whose queue was cleared is still on the island; after RemoveHuman the
        // pointer must not be followed.
        if (!c.leavesIsland)
        {
            EXPECT_FALSE(sleeper->IsHidden());
        }
    }
}

// Occupants are not saved: the hut is empty after loading, so the sleeper must not walk on unseen.
TEST_F(HutTest, ASleeperSavedInsideItsHutComesOutWhenItsCommandRunsAfterLoading)
{
    for (const bool pulledDown : {false, true})
    {
        SCOPED_TRACE(pulledDown ? "hut pulled down after loading" : "hut standing");
        m_pWorld->ClearWorld();
        ASSERT_NE(PlaceHut(), nullptr);
        CHumanEntity* sleeper = AddSleeper();
        ASSERT_NE(sleeper, nullptr);
        // The id is what survives saving and loading. The pointers to the sleeper and the hut from
        // before the load are not used again.
        const std::int32_t id = sleeper->GetId();
        const std::string save = m_Session.Folder() + "asleep.xml";
        ASSERT_TRUE(m_pWorld->SaveToFile(save));

        ASSERT_TRUE(m_pWorld->LoadFromFile(save));
        auto* hut = dynamic_cast<CHutEntity*>(
            m_pWorld->GetObjectAt(static_cast<int>(kHutCell.x), static_cast<int>(kHutCell.y)));
        ASSERT_NE(hut, nullptr);
        EXPECT_TRUE(hut->IsEmpty());
        CHumanEntity* loaded = m_pWorld->FindHumanById(id);
        ASSERT_NE(loaded, nullptr);
        // Loading keeps the sleeper hidden and its command in place while the hut starts out
        // empty, and this mismatch is what the first update has to settle.
        ASSERT_TRUE(loaded->IsHidden());
        ASSERT_TRUE(loaded->HasCommand(SLEEPING_STATE));
        if (pulledDown)
        {
            // Removed before any frame runs, so the sleep command finds no hut at its target when
            // it is first carried out.
            ASSERT_TRUE(m_pWorld->RemoveObjectAt(kHutCell));
        }

        // People loaded between frames are first updated in the second frame after.
        m_Session.Step(2);
        EXPECT_FALSE(loaded->IsHidden());
        EXPECT_EQ(KindAt(loaded->GetCell()), HUMAN);
        // With the hut standing the command is kept, and the sleeper walks back in and goes to bed
        // again. Without the hut there is nowhere to go, so the command is dropped.
        EXPECT_EQ(loaded->HasCommand(SLEEPING_STATE), !pulledDown);
        if (pulledDown)
            continue;
        ASSERT_NE(StepUntil([&] { return loaded->IsHidden(); }, 200), -1);
        EXPECT_EQ(hut->m_Occupants, std::vector<std::int32_t>{id});
        EXPECT_NE(hut->GetSleepingEffect(), nullptr);
    }
}

TEST_F(HutTest, PullingDownAnOccupiedHutOrSwingTellsThePlayerSomebodyIsInside)
{
    CHumanEntity* adult = AddPerson(CVector(11.0f, 6.0f), 25.0f, true);
    CHumanEntity* child = AddPerson(CVector(11.0f, 10.0f), 6.0f);
    CHutEntity* hut = PlaceHut();
    CSwingEntity* swing = PlaceSwing();
    ASSERT_TRUE(hut && swing);
    struct SCase
    {
        const char* name;
        CObject* object;
        std::function<void()> occupy;
    };
    // The cases without anybody inside come first because the test does not undo an occupation. An
    // empty function marks them, and the same test for emptiness picks the window expected below.
    const SCase cases[] = {
        {"an empty hut", hut, nullptr},
        {"a free swing", swing, nullptr},
        {"a hut with a sleeper", hut, [&] { hut->m_Occupants.push_back(adult->GetId()); }},
        {"a swing with a child", swing, [&] { ASSERT_TRUE(swing->SeatChild(child->GetId())); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.occupy)
            c.occupy();
        c.object->AskDelete();

        EXPECT_TRUE(QLMTest::IsDeleteWindow(QLMTest::TakeTopWindow(Manager()), c.occupy ? "human" : nullptr,
                                            "Somebody is inside", -80.0f));
        m_Session.Step();
    }
}

// Kindergarten and swing ---------------------------------------------------------------------------

TEST_F(HutTest, TheKindergartenSendsItsChildrenOffWhenNoAdultOfSixteenMindsThem)
{
    struct SCase
    {
        const char* name;
        float minderAge;
        CVector minderCell;
        bool runOff;
    };
    // The kindergarten covers columns 2 to 4 and rows 8 to 11, so (4, 11) is its last cell and (5,
    // 11) lies just outside. The ages on both sides of 16 pin the limit: 15.9 is not enough, and
    // an adult of 30 does not count from outside.
    const SCase cases[] = {
        {"an adult of 16 inside", 16.0f, CVector(4.0f, 11.0f), false},
        {"a youth of 15.9 inside", 15.9f, CVector(4.0f, 11.0f), true},
        {"an adult next to it", 30.0f, CVector(5.0f, 11.0f), true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->ClearWorld();
        CKinderGartenEntity* kindergarten = PlaceKindergarten();
        ASSERT_NE(kindergarten, nullptr);
        const std::vector<CHumanEntity*> children = {AddPerson(CVector(2.0f, 8.0f), 5.0f),
                                                     AddPerson(CVector(3.0f, 9.0f), 9.9f, true)};
        // At 10.5 this one is too old to be sent off and too young to mind the others, so its
        // commands must stay empty in all three cases.
        CHumanEntity* youngster = AddPerson(CVector(4.0f, 10.0f), 10.5f);
        AddPerson(c.minderCell, c.minderAge, true);
        CTimer* check = nullptr;
        // The check has no getter here, so its timer is looked up among the kindergarten's
        // children by type and by its id of 13.
        for (CEntity* child : kindergarten->m_Children)
        {
            if (auto* timer = dynamic_cast<CTimer*>(child); timer && timer->m_nTimerId == 13)
                check = timer;
        }
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->m_fDuration, 500.0f);
        // Waiting out 500 seconds would take 8000 frames, so the clock is set half a frame before
        // its end. The next frame then carries it past 500 without relying on an exact hit.
        check->SetTime(500.0f - kDt / 2.0f);

        m_Session.Step(2);
        for (const CHumanEntity* child : children)
        {
            EXPECT_EQ(child->GetIdea(), c.runOff ? "IdeasWalk" : "");
            if (!c.runOff)
            {
                EXPECT_TRUE(child->GetCommands().empty());
            }
        }
        EXPECT_TRUE(youngster->GetCommands().empty());
    }
}

// Without a kindergarten to go back to, the ride still ends.
TEST_F(HutTest, AChildSwingsTenSecondsThenWalksBackIntoTheKindergarten)
{
    for (const bool kindergartenStands : {true, false})
    {
        SCOPED_TRACE(kindergartenStands ? "kindergarten standing" : "kindergarten pulled down");
        m_pWorld->ClearWorld();
        // The kindergarten stands at the start of both rounds and is pulled down only during the
        // ride, so the way back is gone when the swing lets the child off.
        ASSERT_NE(PlaceKindergarten(), nullptr);
        CSwingEntity* swing = PlaceSwing();
        ASSERT_NE(swing, nullptr);
        // The hanging rope is shown while the swing is free. During a ride the swinging body takes
        // its place, and afterwards the two change back.
        ASSERT_NE(swing->GetCordage(), nullptr);
        CHumanEntity* child = AddPerson(CVector(12.0f, 10.0f), 6.0f, true);
        CHumanEntity* second = AddPerson(CVector(12.0f, 12.0f), 7.0f);
        ASSERT_TRUE(child->AddCommand(Command(kOrder, SWING_STATE, kSwingCell)));

        ASSERT_NE(StepUntil([&] { return !swing->IsFree(); }, 200), -1);
        EXPECT_TRUE(child->IsHidden());
        EXPECT_EQ(swing->m_nChildId, child->GetId());
        EXPECT_EQ(swing->GetCordage(), nullptr);
        EXPECT_NE(swing->GetSwingingBody(), nullptr);
        EXPECT_EQ(TrackOf(*swing), "RollSwing");
        // The seat is taken: the second child asks.
        ASSERT_TRUE(second->AddCommand(Command(kOrder, SWING_STATE, kSwingCell)));
        // One frame is enough for the refusal: the second child gives up where it stands and does
        // not walk to the swing first.
        m_Session.Step();
        EXPECT_FALSE(second->HasCommand(SWING_STATE));
        EXPECT_EQ(second->GetIdea(), "IdeasQuestion");
        if (!kindergartenStands)
        {
            ASSERT_TRUE(m_pWorld->RemoveObjectAt(kKindergartenAnchor));
        }

        // One frame of the ride already went into the second child's question, so the count may be
        // 159 and not 160 frames. That is 9.9375 seconds, still within the tolerance of one frame.
        const int frames = StepUntil([&] { return swing->IsFree(); }, 400);
        ASSERT_NE(frames, -1);
        EXPECT_NEAR(Seconds(frames), 10.0f, kDt);
        EXPECT_FALSE(child->IsHidden());
        EXPECT_FALSE(child->HasCommand(SWING_STATE));
        EXPECT_NE(swing->GetCordage(), nullptr);
        EXPECT_EQ(swing->GetSwingingBody(), nullptr);
        EXPECT_EQ(TrackOf(*swing), "");
        if (!kindergartenStands)
        {
            EXPECT_TRUE(child->GetCommands().empty());
            continue;
        }
        EXPECT_TRUE(child->HasCommand(WALK_KINDERGARTEN_STATE));
        // The walk has to end with an empty queue as well as inside, so the child is free for new
        // commands afterwards.
        ASSERT_NE(StepUntil([&] { return child->GetCommands().empty(); }, 400), -1);
        EXPECT_TRUE(child->IsInKindergarten());
    }
}

TEST_F(HutTest, ASwingSavedAtFourSecondsResumesThereAndReleasesItsChildSixSecondsAfterLoading)
{
    ASSERT_NE(PlaceKindergarten(), nullptr);
    CSwingEntity* swing = PlaceSwing();
    ASSERT_NE(swing, nullptr);
    CHumanEntity* child = AddPerson(CVector(12.0f, 10.0f), 6.0f);
    const std::int32_t id = child->GetId();
    ASSERT_TRUE(child->AddCommand(Command(kOrder, SWING_STATE, kSwingCell)));
    ASSERT_NE(StepUntil([&] { return !swing->IsFree(); }, 200), -1);
    ASSERT_NE(StepUntil([&] { return swing->GetSwingTimer()->m_fTime >= 4.0f; }, 200), -1);
    // The exact comparison holds because a sixteenth has an exact binary form: 64 frames add up to
    // 4.0 without rounding, both here and in the time read back after loading.
    ASSERT_EQ(swing->GetSwingTimer()->m_fTime, 4.0f);
    const std::string save = m_Session.Folder() + "swinging.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(save));

    ASSERT_TRUE(m_pWorld->LoadFromFile(save));
    auto* loaded = dynamic_cast<CSwingEntity*>(
        m_pWorld->GetObjectAt(static_cast<int>(kSwingCell.x), static_cast<int>(kSwingCell.y)));
    ASSERT_NE(loaded, nullptr);
    // Unlike a hut, the swing saves who is on it, so the ride goes on with the same child, still
    // hidden, and nobody has to sit down again.
    ASSERT_FALSE(loaded->IsFree());
    EXPECT_EQ(loaded->m_nChildId, id);
    EXPECT_EQ(loaded->GetSwingTimer()->m_fTime, 4.0f);
    CHumanEntity* rider = m_pWorld->FindHumanById(id);
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(rider->IsHidden());

    // 10 - 4 = 6 seconds are left, 96 frames. A ride that started afresh would take 160, which is
    // within the limit of 200 but fails the check of the time.
    const int frames = StepUntil([&] { return loaded->IsFree(); }, 200);
    ASSERT_NE(frames, -1);
    EXPECT_NEAR(Seconds(frames), 6.0f, kDt);
    EXPECT_FALSE(rider->IsHidden());
    EXPECT_TRUE(rider->HasCommand(WALK_KINDERGARTEN_STATE));
}

TEST_F(HutTest, ASwingCommandWhoseSwingWasPulledDownIsDropped)
{
    ASSERT_NE(PlaceSwing(), nullptr);
    CHumanEntity* child = AddPerson(CVector(12.0f, 10.0f), 6.0f);
    ASSERT_TRUE(child->AddCommand(Command(kOrder, SWING_STATE, kSwingCell)));
    // The command was accepted while the swing still stood; the swing goes before the child has
    // had a frame to act on it, so the command has to look for its swing again when it runs.
    ASSERT_TRUE(m_pWorld->RemoveObjectAt(kSwingCell));
    m_Session.Step();
    EXPECT_TRUE(child->GetCommands().empty());
    EXPECT_FALSE(child->IsHidden());
}

} // namespace
